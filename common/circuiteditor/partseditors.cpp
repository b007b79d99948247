/*
 * Edits a resistor's or capacitor's preferred value as separate fields: position in the series,
 * decade, percentage trim and, for resistors, series and taper. Each constructor unpacks the
 * parameter's code into these fields and sets the controls from them. A control's callback changes
 * a field and calls store, which packs the code again and renews the result text. The circuit gets
 * the code when the dialog is dismissed, and a potentiometer's position and map name are read from
 * their controls at that moment.
 */
#include "common/circuiteditor/partseditors.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuiteditor/schematicfile.h"
#include "common/circuits/II_circuit.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/seriesvalue.h"

namespace
{
// Number of values per decade, indexed by the series field, in the order of the tolerance list.
const int seriesLength[] = { 6, 12, 24, 48 };

// First value of the series not below v, one lower when that is strictly nearer; the
// series length (10.0) when every value is below.
int snapIndex(int series, double v)
{
    const int n = seriesLength[series];
    for (int i = 0; i < n; ++i)
    {
        const double m = seriesMantissa(series, i);
        if (m >= v)
            return i > 0 && std::abs(v - seriesMantissa(series, i - 1)) < std::abs(m - v) ? i - 1 : i;
    }
    return n;
}

void place(juce::Component& owner, juce::Component& c, int x, int y, int w, int h)
{
    owner.addAndMakeVisible(c);
    c.setBounds(x, y, w, h);
}

void label(juce::Component& owner, juce::Label& l, const juce::String& text, int x, int y, int w, int h)
{
    l.setText(text, juce::dontSendNotification);
    l.setFont(juce::Font(15.0f));
    l.setJustificationType(juce::Justification::centredLeft);
    place(owner, l, x, y, w, h);
}

void prepareList(juce::ComboBox& box)
{
    box.setTextWhenNothingSelected({});
    box.setTextWhenNoChoicesAvailable("(no choices)");
}

// Whole percent from -100 to 100. The text box is read-only, so the trim changes by dragging or
// through the two buttons, not by typing.
void randomnessSlider(juce::Slider& s)
{
    s.setSliderStyle(juce::Slider::LinearHorizontal);
    s.setRange(-100.0, 100.0, 1.0);
    s.setTextBoxStyle(juce::Slider::TextBoxLeft, true, 40, 20);
}

void resultLabel(juce::Label& l)
{
    l.setFont(juce::Font(18.0f, juce::Font::bold));
    l.setJustificationType(juce::Justification::centred);
}

// Indexed by the taper code. Entry 0 is the fixed resistor, which the taper list leaves out;
// taperName's upper bound of 32 must follow the size of this table.
const char* const taperNames[] = {
    "Fixed value resistor",  "Super linear",       "Linear 99",          "Linear 95",
    "Audio HV = 30%",        "Audio HV = 25%",     "Audio HV = 20%",     "Audio HV = 15%",
    "Audio HV = 10%",        "Audio HV = 5%",      "Log HV = 30%",       "Log HV = 25%",
    "Log HV = 20%",          "Log HV = 15%",       "Log HV = 10%",       "Log HV = 5%",
    "S-curve strong",        "S-curve medium",     "S-curve little",     "Inv Audio HV = 30%",
    "Inv Audio HV = 25%",    "Inv Audio HV = 20%", "Inv Audio HV = 15%", "Inv Audio HV = 10%",
    "Inv Audio HV = 5%",     "Inv Log HV = 30%",   "Inv Log HV = 25%",   "Inv Log HV = 20%",
    "Inv Log HV = 15%",      "Inv Log HV = 10%",   "Inv Log HV = 5%",    "Dnlop Hot Potz II",
    "Dnlop Hot Potz II (b)",
};
}   // namespace

juce::String taperName(int type)
{
    return type >= 0 && type <= 32 ? juce::String(taperNames[type]) : juce::String();
}

parametertransformation_popup_button::parametertransformation_popup_button(II_circuit* circuit, const juce::String&)
{
    // Both a null circuit and a null archive are accepted; the picture then stays invalid and
    // paint writes "f(x)" instead.
    if (auto* a = circuit != nullptr ? circuit->getArchive() : nullptr)
        if (auto image = a->loadImage("parametertransformation.png"); image.isValid())
            picture = resampleImageToSize(image, 24, 24);
    setSize(24, 24);
}

void parametertransformation_popup_button::paint(juce::Graphics& g)
{
    g.setOpacity(0.33f);
    if (picture.isValid())
        g.drawImageAt(picture, getWidth() / 2 - picture.getWidth() / 2, getHeight() / 2 - picture.getHeight() / 2);
    else
    {
        // Setting a colour replaces the opacity set above, so the fading has to be repeated in the
        // colour's alpha.
        g.setColour(juce::Colours::white.withAlpha(0.33f));
        g.drawText("f(x)", getLocalBounds(), juce::Justification::centred);
    }
}

tweak_resistor::tweak_resistor(II_circuit* c, const juce::String& p, juce::Component* host, genericlistener* listener)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), circuit(c), part(p)
{
    const auto v = circuit->getParameter(part);
    // Only a 64-bit integer or a double is handed on for conversion. Other types, such as a plain
    // int or a string, are replaced by a void value.
    code = toSeriesValueCode(v.isInt64() || v.isDouble() ? v : juce::var());
    const auto f = unpackSeriesCode(code);
    // From here on these fields are the state being edited, and store derives code from them.
    series = f.series, index = f.index, decade = f.decade, trim = f.trim, taper = f.taper;
    setContentSize(600, 400);

    label(*this, toleranceLabel, "Tolerance", 10, 8, 150, 24);
    prepareList(tolerance);
    tolerance.addItemList({ "20% (EIA 6)", "10% (EIA 12)", "5% (EIA 24)", "2% (EIA 48)" }, 1);
    place(*this, tolerance, 10, 32, 224, 24);
    label(*this, valueLabel, "Value", 10, 59, 150, 24);
    prepareList(value);
    place(*this, value, 10, 83, 95, 24);
    label(*this, xLabel, "X", 106, 83, 23, 24);
    prepareList(multiplier);
    multiplier.addItemList({ "1", "10", "100", "1k", "10k", "100k", "1Meg", "10Meg", "100Meg" }, 1);
    place(*this, multiplier, 130, 83, 104, 24);
    label(*this, randomnessLabel, "Randomness (percent)", 10, 110, 160, 24);
    randomnessSlider(randomness);
    place(*this, randomness, 10, 142, 168, 24);
    zero.setTooltip("Set randomness to zero");
    place(*this, zero, 178, 142, 23, 24);
    randomize.setTooltip("Randomize according to tolerance.");
    place(*this, randomize, 210, 142, 23, 24);
    actual.setText("Actual value");
    place(*this, actual, 10, 170, 224, 64);
    resultLabel(result);
    place(*this, result, 26, 194, 192, 24);

    taperGroup.setText("Taper");
    place(*this, taperGroup, 10, 236, 224, 356);
    place(*this, taperPicture, 46, 257, 150, 150);
    prepareList(taperList);
    // Item ids equal the taper codes, so no offset is needed. Code 0 is missing because it means a
    // fixed resistor and could not be an item id either.
    for (int t = 1; t <= 32; ++t)
        taperList.addItem(taperName(t), t);
    place(*this, taperList, 26, 416, 192, 24);
    label(*this, mapLabel, "Global map name", 26, 444, 150, 24);
    place(*this, mapName, 26, 468, 192, 24);
    label(*this, positionLabel, "Default position", 26, 496, 150, 24);
    position.setSliderStyle(juce::Slider::LinearHorizontal);
    position.setRange(0.0, 1.0, 0.01);
    position.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 44, 20);
    place(*this, position, 26, 520, 190, 24);
    label(*this, transformLabel, "Value transformation:", 28, 550, 152, 24);
    transformButton = std::make_unique<parametertransformation_popup_button>(circuit, "POSITION_" + part);
    place(*this, *transformButton, 193, 550, 24, 24);

    tolerance.setSelectedItemIndex(series, juce::dontSendNotification);
    // Needs series and index to be set, as it both lists the values of the series and selects the
    // current one.
    fillValues();
    multiplier.setSelectedItemIndex(decade, juce::dontSendNotification);
    randomness.setValue(trim, juce::dontSendNotification);
    // Whether the part is a potentiometer is settled by its stored taper: the list offers no 0,
    // and a fixed resistor does not show the list at all.
    if (isPotentiometer())
    {
        mapName.setText(circuit->getParameterMapEntry("POSITION_" + part), false);
        position.setValue((double) circuit->getParameter("POSITION_" + part), juce::dontSendNotification);
        taperList.setSelectedId(taper, juce::dontSendNotification);
    }
    else
        for (juce::Component* c2 : std::initializer_list<juce::Component*> {
                 &taperGroup, &taperPicture, &taperList, &mapLabel, &mapName, &positionLabel, &position,
                 &transformLabel, transformButton.get() })
            c2->setVisible(false);

    // Added after the controls have their first values. The position slider and the map name get
    // no listener, because dismiss reads them directly.
    for (auto* box : { &tolerance, &value, &multiplier, &taperList })
        box->addListener(this);
    randomness.addListener(this);
    zero.addListener(this);
    randomize.addListener(this);
    // Gives the result label its first text, since setting the controls above sent no
    // notification.
    store();
    fitToChildren(false, true);
    showDialog();
}

tweak_resistor::~tweak_resistor() = default;

// Rebuilds the value list for the current series and selects index. The list is cleared and set
// without notification, so that comboBoxChanged does not run halfway and overwrite index.
void tweak_resistor::fillValues()
{
    value.clear(juce::dontSendNotification);
    // A series outside 0 to 3 has no length to look up and gives an empty list.
    const int n = series >= 0 && series <= 3 ? seriesLength[series] : 0;
    for (int i = 0; i < n; ++i)
        value.addItem(juce::String(seriesMantissa(series, i), 2), i + 1);
    value.setSelectedItemIndex(index < n ? index : -1, juce::dontSendNotification);
    // An index one past the list, which snapIndex can return, has no item to select, so the box is
    // left blank while index keeps its value.
    if (index >= n)
        value.setSelectedId(0, juce::dontSendNotification);
}

// The one place where code is made from the fields. Whoever changes a field must call it, or
// dismiss writes an outdated code and the result label is wrong.
void tweak_resistor::store()
{
    seriesValueFields f;
    f.series = series, f.index = index, f.decade = decade, f.trim = trim, f.taper = taper;
    code = packSeriesCode(f);
    result.setText(resultText(), juce::dontSendNotification);
}

juce::String tweak_resistor::resultText() const
{
    return formatResistorCode(code);
}

// Plots the taper over positions 0 to 1 in 101 points. It runs again on each resize because the
// image is made at the size of taperPicture.
void tweak_resistor::drawTaper()
{
    if (! isPotentiometer())
        return;
    // The picture can still have no size when a resize arrives during construction; an image needs
    // at least one pixel each way.
    const int w = juce::jmax(1, taperPicture.getWidth()), h = juce::jmax(1, taperPicture.getHeight());
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    juce::Path curve;
    const float m = 3.0f;
    for (int i = 0; i <= 100; ++i)
    {
        // Image y grows downwards, so the curve is flipped. In a 150 by 150 picture with margin 3,
        // position 0 lies at x 3 and position 1 at x 147; a taper value of 0 lies at y 147 and a
        // value of 1 at y 3.
        const double x = i / 100.0;
        const auto px = (float) (m + x * (w - 2 * m)),
                   py = (float) (h - m - taperCache::evaluate(taper, x) * (h - 2 * m));
        i == 0 ? curve.startNewSubPath(px, py) : curve.lineTo(px, py);
    }
    g.setColour(juce::Colour(0xFF000000));
    g.strokePath(curve, juce::PathStrokeType(2.0f));
    taperPicture.setImage(image);
}

void tweak_resistor::resized()
{
    jpseudomodaldialog::resized();
    drawTaper();
}

void tweak_resistor::comboBoxChanged(juce::ComboBox* box)
{
    const int chosen = box->getSelectedItemIndex();
    // Picking the same tolerance again is left out, so the value is not snapped without need.
    if (box == &tolerance && chosen >= 0 && chosen != series)
    {
        // Must be read before series changes, because index has a meaning only within its own
        // series.
        const double nominal = seriesMantissa(series, index);
        series = chosen;
        index = snapIndex(series, nominal);
        fillValues();
    }
    else if (box == &value && chosen >= 0)
        index = chosen;
    else if (box == &multiplier && chosen >= 0)
        decade = chosen;
    else if (box == &taperList && box->getSelectedId() > 0)
    {
        // An item id, not a list position: the first entry is taper 1.
        taper = box->getSelectedId();
        store();
        drawTaper();
    }
    store();
}

void tweak_resistor::sliderValueChanged(juce::Slider* s)
{
    if (s == &randomness)
    {
        trim = (int) s->getValue();
        store();
    }
}

void tweak_resistor::buttonClicked(juce::Button* b)
{
    if (b == &zero)
        trim = 0;
    else if (b == &randomize)
        trim = juce::Random::getSystemRandom().nextInt(200) - 100;
    // Moves the slider without notification, so store is called here and not through
    // sliderValueChanged.
    randomness.setValue(trim, juce::dontSendNotification);
    store();
}

void tweak_resistor::dismiss()
{
    // The cast keeps the value a 64-bit integer, one of the two types the constructor accepts when
    // the part is opened again.
    circuit->setParameter(part, juce::var((juce::int64) code), false, false);
    if (isPotentiometer())
    {
        // Written for potentiometers only, since a fixed resistor's hidden controls were never
        // filled from the circuit.
        circuit->setParameterMapEntry("POSITION_" + part, mapName.getText(), true);
        circuit->setParameter("POSITION_" + part, position.getValue(), false, false);
    }
    closeWithMessage("tweak_resistor", part, {}, {});
}

tweak_capacitor::tweak_capacitor(II_circuit* c, const juce::String& p, juce::Component* host, genericlistener* listener)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), circuit(c), part(p)
{
    // The series and taper in the unpacked code are not taken over: this editor works in E24
    // throughout.
    code = toCapacitorCode(circuit->getParameter(part));
    const auto f = unpackSeriesCode(code);
    index = f.index, decade = f.decade, trim = f.trim;
    setContentSize(600, 400);

    label(*this, valueLabel, "Value", 16, 16, 150, 24);
    prepareList(value);
    for (int i = 0; i < 24; ++i)
        value.addItem(juce::String(seriesMantissa(SERIES_E24, i), 2), i + 1);
    place(*this, value, 16, 40, 95, 24);
    label(*this, xLabel, "X", 112, 40, 23, 24);
    prepareList(multiplier);
    multiplier.addItemList({ "pF", "pF x 10", "pF X 100", "nF", "nF x 10", "nF X 100", "uF", "uF X 10", "uF X 100" },
                           1);
    place(*this, multiplier, 136, 40, 104, 24);
    label(*this, randomnessLabel, "Randomness (percent)", 16, 72, 160, 24);
    randomnessSlider(randomness);
    place(*this, randomness, 16, 104, 168, 24);
    zero.setTooltip("Set randomness to zero");
    place(*this, zero, 184, 104, 23, 24);
    randomize.setTooltip("Randomize!");
    place(*this, randomize, 216, 104, 23, 24);
    actual.setText("Actual value");
    place(*this, actual, 16, 136, 224, 64);
    resultLabel(result);
    place(*this, result, 32, 160, 192, 24);

    // An index or decade beyond the lists leaves its box blank, but the field keeps the number and
    // store packs it again until the user picks another.
    value.setSelectedItemIndex(index < 24 ? index : -1, juce::dontSendNotification);
    multiplier.setSelectedItemIndex(decade < 9 ? decade : -1, juce::dontSendNotification);
    randomness.setValue(trim, juce::dontSendNotification);
    value.addListener(this);
    multiplier.addListener(this);
    randomness.addListener(this);
    zero.addListener(this);
    randomize.addListener(this);
    store();
    fitToChildren(false, true);
    showDialog();
}

tweak_capacitor::~tweak_capacitor() = default;

void tweak_capacitor::store()
{
    seriesValueFields f;
    // Series 2 is E24, matching the 24 values listed. For example, 4.7 with "nF" is index 16 and
    // decade 3.
    f.series = 2, f.index = index, f.decade = decade, f.trim = trim;
    code = (int) packSeriesCode(f);
    result.setText(formatCapacitorCode(code), juce::dontSendNotification);
}

void tweak_capacitor::comboBoxChanged(juce::ComboBox* box)
{
    const int chosen = box->getSelectedItemIndex();
    // No selection gives -1, which must not reach the fields.
    if (chosen < 0)
        return;
    (box == &value ? index : decade) = chosen;
    store();
}

void tweak_capacitor::sliderValueChanged(juce::Slider* s)
{
    // Only the randomness slider is listened to, so the source needs no check.
    trim = (int) s->getValue();
    store();
}

void tweak_capacitor::buttonClicked(juce::Button* b)
{
    // Only two buttons are connected, so one that is not zero must be randomize; it gives -100 to
    // 99.
    trim = b == &zero ? 0 : juce::Random::getSystemRandom().nextInt(200) - 100;
    randomness.setValue(trim, juce::dontSendNotification);
    store();
}

void tweak_capacitor::dismiss()
{
    // Passed as a plain int, unlike the resistor's 64-bit code.
    circuit->setParameter(part, code, false, false);
    closeWithMessage("tweak_capacitor", part, {}, {});
}
