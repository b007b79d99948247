/*
 * Builds pop-up dialogs for editing circuit parameters, and the small button that opens one of
 * them. All of them work on an II_circuit passed in by the caller. The exposed-value dialog
 * collects its edits in text fields and writes them to the circuit in aboutToSendResult, whereas
 * the filter dialog writes on each combo box or slider change. The filter dialog derives its
 * parameter names from a base name plus a suffix such as "-freq", and puts a map button beside its
 * controls that opens the exposed-value dialog for that same name. Each dialog constructor fills
 * and places its children first and calls showDialog last.
 */
#include "common/circuiteditor/valueeditors.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuits/II_circuit.h"
#include <cstdlib>

namespace
{
struct kindRow
{
    const char* typeText;
    const char* thumbnail;
};

// Indexed directly by the dialog's kind, so the row order is fixed: 0 integer, 1 floating point, 2
// text, 3 memory block. The first three match the numbers valueTypeOf returns.
const kindRow kinds[] = {
    { "The parameter is of an \"integer\" type and is commonly used with switches & selectors, and appropriate "
      "displays.",
      "typethumbnail_int.png" },
    { "The parameter is of a \"floating point\" type and is commonly used with rotating & sliding controllers, and "
      "appropriate displays.",
      "typethumbnail_float.png" },
    { "The parameter is of a \"textual\" type and is commonly used with controllers & displays passing text "
      "information "
      "such as names and filenames.",
      "typethumbnail_text.png" },
    { "The parameter is of a Read-Only \"MemoryBlock\" type and is commonly used to move large amounts of data to the "
      "GUI.",
      "typethumbnail_memoryblock.png" },
};

// Makes the child visible as a side effect, so any setVisible(false) has to come after this call.
// The parent does not take ownership: the child must be kept alive elsewhere.
void put(juce::Component& owner, juce::Component& c, int x, int y, int w, int h)
{
    owner.addAndMakeVisible(c);
    c.setBounds(x, y, w, h);
}

void text(juce::Component& owner, juce::Label& l, const juce::String& t, int x, int y, int w, int h)
{
    l.setText(t, juce::dontSendNotification);
    put(owner, l, x, y, w, h);
}
}   // namespace

exposedvalue_popup_expanded::exposedvalue_popup_expanded(const juce::String& title, II_circuit* c,
                                                         const juce::String& n, juce::Component* host,
                                                         genericlistener* listener, int k)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), circuit(c), name(n), kind(k)
{
    juce::ignoreUnused(title);
    setContentSize(600, 400);
    text(*this, nameLabel, "Parameter name:", 7, 7, 152, 24);
    text(*this, nameText, name, 159, 7, 184, 24);
    text(*this, globalLabel, "Assigned global name:", 7, 31, 150, 24);
    put(*this, globalName, 159, 31, 190, 24);
    globalName.setText(circuit->getParameterMapEntry(name), false);
    text(*this, defaultLabel, "Assigned default value:", 7, 59, 150, 24);
    put(*this, defaultValue, 159, 58, 190, 24);
    text(*this, transformLabel, "Value transformation:", 7, 86, 152, 24);
    transformButton = std::make_unique<parametertransformation_popup_button>(circuit, name);
    put(*this, *transformButton, 159, 86, 24, 24);
    text(*this, notApplicable, "N/A", 160, 86, 150, 24);
    typeGroup.setText("Parameter type information");
    put(*this, typeGroup, 7, 119, 360, 103);
    typeText.setJustificationType(juce::Justification::topLeft);
    // Guards the index into kinds: a kind outside 0 to 3 gets a fallback text and no thumbnail.
    const bool known = kind >= 0 && kind <= 3;
    text(*this, typeText, known ? kinds[kind].typeText : "Unknown value type.", 16, 137, 280, 72);
    put(*this, thumbnail, 303, 150, 48, 48);
    if (known)
        if (auto* a = circuit->getArchive())
            thumbnail.setImage(a->loadImage(kinds[kind].thumbnail));

    // A memory block is never fetched from the circuit; a placeholder stands in for it and its
    // value field is hidden below.
    const auto value = kind == memoryBlockValue ? juce::var("MemoryBlock") : circuit->getParameter(name);
    // This limits which characters can be typed, not their order, so "1-2" is still possible and
    // the parsing in aboutToSendResult has to cope with it.
    if (kind == integerValue)
        defaultValue.setInputRestrictions(20, "-0123456789");
    else if (kind == decimalValue)
        defaultValue.setInputRestrictions(20, "-0123456789.");
    if (kind != memoryBlockValue)
        defaultValue.setText(value.toString(), false);
    else
        defaultValue.setVisible(false);
    // The transformation button and the "N/A" label occupy the same spot. Integer and decimal
    // kinds show the button; text and memory block kinds show the label.
    const bool numeric = kind == integerValue || kind == decimalValue;
    transformButton->setVisible(numeric || ! known);
    notApplicable.setVisible(! numeric);
    fitToChildren(false, true);
    showDialog();
}

exposedvalue_popup_expanded::~exposedvalue_popup_expanded() = default;

// The message carries the parameter name and the global name, but not the default value; that
// reaches the circuit through aboutToSendResult.
void exposedvalue_popup_expanded::dismiss()
{
    closeWithMessage("tweak_exposed_value", name, globalName.getText(), {});
}

// Ignores its arguments and reads the fields directly. The global name is stored for every kind, a
// default value only for integer, decimal and text. Parsing stops at the first character that does
// not fit: "12-3" is stored as 12, "1.2.3" as 1.2, and an empty field as 0.
void exposedvalue_popup_expanded::aboutToSendResult(const juce::String&, juce::var, juce::var, juce::var)
{
    circuit->setParameterMapEntry(name, globalName.getText(), true);
    const auto t = defaultValue.getText();
    if (kind == integerValue)
        circuit->storeParameter(name, (int) std::strtol(t.toRawUTF8(), nullptr, 10), true);
    else if (kind == decimalValue)
        circuit->storeParameter(name, std::strtod(t.toRawUTF8(), nullptr), true);
    else if (kind == textValue)
        circuit->storeParameter(name, t, true);
}

parametermap_popup_button::parametermap_popup_button(II_circuit* c, const juce::String& p, juce::Component* h,
                                                     genericlistener* l, const juce::Image& image)
    : circuit(c), parameter(p), host(h), listener(l), picture(image)
{
    setSize(24, 24);
}

void parametermap_popup_button::paint(juce::Graphics& g)
{
    // Centres the picture with integer halves: a 16 pixel wide picture in the 24 pixel button
    // starts at 12 - 8 = 4. Without a valid picture the hover frame is still drawn.
    if (picture.isValid())
        g.drawImageAt(picture, getWidth() / 2 - picture.getWidth() / 2, getHeight() / 2 - picture.getHeight() / 2);
    if (hover)
    {
        g.setColour(juce::Colour(0x77FFFFFFu));
        g.drawRect(getLocalBounds(), 1);
    }
}

void parametermap_popup_button::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void parametermap_popup_button::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

// Anything that is not an int, double or string, such as a bool or an empty var, counts as an
// integer. Memory block (3) is never returned.
int parametermap_popup_button::valueTypeOf(const juce::var& v)
{
    return v.isInt() ? 0 : v.isDouble() ? 1 : v.isString() ? 2 : 0;
}

// The kind is worked out at each click from the value the circuit holds at that moment, so it
// follows a parameter whose type has changed.
void parametermap_popup_button::mouseDown(const juce::MouseEvent&)
{
    new exposedvalue_popup_expanded(parameter, circuit, parameter, host, listener,
                                    valueTypeOf(circuit->getParameter(parameter)));
}

tweak_parameter_transformation::tweak_parameter_transformation(const juce::String&, II_circuit* c, const juce::String&,
                                                               juce::Component* host, genericlistener* listener)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters")
{
    setContentSize(600, 400);
    text(*this, outputLabel, "Output parameter name", 12, 8, 176, 24);
    put(*this, output, 16, 40, 160, 24);
    text(*this, equals, "=", 183, 40, 23, 24);
    text(*this, statementLabel, "Transformation statement", 200, 8, 368, 24);
    put(*this, statement, 208, 40, 360, 24);
    fitToChildren(false, true);
    showDialog();
}

tweak_parameter_transformation::~tweak_parameter_transformation() = default;

namespace
{
// Pairs of stored code and display name. Both columns must stay free of duplicates, because
// displayNameOf and codeOf take the first match.
const char* const filterTypes[][2] = { { "eq", "Equalizer" },      { "ls", "Low Shelf" },    { "hs", "High Shelf" },
                                       { "lp", "Low Pass" },       { "hp", "High Pass" },    { "n", "Notch" },
                                       { "bp", "Band Pass" },      { "none", "None" },       { "lsm", "Low Shelf v2" },
                                       { "hsm", "High Shelf v2" }, { "lpm", "Low Pass v2" }, { "hpm", "High Pass v2" },
                                       { "hsm3", "High Shelf v3" } };

struct sliderRow
{
    const char* suffix;
    double minimum, maximum;
    bool logarithmic;
    const char* caption;
};

// The row order matters: refreshSliders treats index 2 as the Q row, and sliders and captions
// share these indices. A logarithmic row needs a minimum above zero for its midpoint calculation.
const sliderRow sliderRows[4] = {
    { "-freq", 1.0, 20000.0, true, "Frequency: %1 Hz." },
    { "-db", -32.0, 32.0, false, "Filter gain: %1 dB." },
    { "-q", 0.01, 10.0, true, "Q-value: %1" },
    { "-gaindb", -32.0, 32.0, false, "Overall gain: %1 dB." },
};
}   // namespace

// Accepts either form: "lp" and "Low Pass" both give "Low Pass". The match is case-sensitive, and
// unknown text comes back inside a readable message instead of failing.
juce::String tweak_genfilter::displayNameOf(const juce::String& text)
{
    for (const auto& t : filterTypes)
        if (text == t[1])
            return t[1];
    for (const auto& t : filterTypes)
        if (text == t[0])
            return t[1];
    return "Unknown filter type \"" + text + "\"";
}

// Exact inverse for names in the table; any other text, including the unknown-type message, gives
// an empty string.
juce::String tweak_genfilter::codeOf(const juce::String& displayName)
{
    for (const auto& t : filterTypes)
        if (displayName == t[1])
            return t[0];
    return {};
}

tweak_genfilter::tweak_genfilter(const juce::String&, II_circuit* c, const juce::String& b, juce::Component* host,
                                 genericlistener* listener, int o, const juce::Image& mapPicture)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), circuit(c), base(b), order(o)
{
    setContentSize(600, 400);
    const juce::StringArray first { "none", "ls", "hs", "lp", "hp", "lsm", "hsm", "lpm", "hpm" };
    const juce::StringArray second { "none", "eq", "ls", "hs", "lp", "hp", "bp", "n", "lsm", "hsm", "lpm", "hpm" };
    // Item ids start at 1 because a JUCE combo box reserves 0 for "nothing selected".
    int id = 1;
    for (const auto& code : order == 1 ? first : second)
        type.addItem(displayNameOf(code), id++);
    put(*this, type, 16, 16, 304, 24);
    const auto current = circuit->getParameter(base + "-cType").toString();
    const auto shown = displayNameOf(current);
    bool listed = false;
    for (int i = 0; i < type.getNumItems(); ++i)
        if (type.getItemText(i) == shown)
        {
            type.setSelectedItemIndex(i, juce::dontSendNotification);
            listed = true;
        }
    // A stored type that this order does not offer, such as "eq" with order 1 or "hsm3" with
    // either, is displayed without selecting an item. The stored parameter stays untouched until
    // the user picks something.
    if (! listed)
        type.setText(shown, juce::dontSendNotification);
    // Registered after the initial selection, so that building the dialog does not write the type
    // back to the circuit.
    type.addListener(this);

    // The type comes first here, so entry i belongs to slider i - 1; entry 3 is therefore the Q
    // button, which is hidden for order 1.
    const char* const mapSuffixes[] = { "-cType", "-freq", "-db", "-q", "-gaindb" };
    const int mapY[] = { 16, 72, 120, 168, 216 };
    for (int i = 0; i < 4; ++i)
    {
        auto& s = sliders[i];
        const auto& r = sliderRows[i];
        s.setSliderStyle(juce::Slider::LinearHorizontal);
        s.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        s.setRange(r.minimum, r.maximum);
        // Puts the geometric mean at the slider's centre: about 141 Hz for 1 to 20000, about 0.32
        // for Q. It is computed against the range, so setRange must come first.
        if (r.logarithmic)
            s.setSkewFactorFromMidPoint(std::sqrt(r.minimum * r.maximum));
        // The slider limits the value to its range: a stored 30000 Hz shows as 20000. Without a
        // notification, the circuit keeps its own value.
        s.setValue((double) circuit->getParameter(base + r.suffix), juce::dontSendNotification);
        put(*this, s, 16, 64 + 48 * i + 16, 304, 20);
        captions[i].setJustificationType(juce::Justification::centredLeft);
        put(*this, captions[i], 16, 64 + 48 * i, 304, 16);
        s.addListener(this);
    }
    for (int i = 0; i < 5; ++i)
    {
        auto* button =
            mapButtons.add(new parametermap_popup_button(circuit, base + mapSuffixes[i], host, listener, mapPicture));
        put(*this, *button, 336, mapY[i], 24, 24);
        if (order == 1 && i == 3)
        {
            button->setEnabled(false);
            button->setVisible(false);
        }
    }
    refreshSliders();
    fitToChildren(false, true);
    showDialog();
}

// Detaches the map buttons while the dialog's own members are still intact.
tweak_genfilter::~tweak_genfilter()
{
    for (auto* b : mapButtons)
        removeChildComponent(b);
}

// Rebuilds enablement and captions from the circuit and the slider positions. A transformation
// takes precedence and locks its slider; otherwise Q is locked unless the order is 2, with a fixed
// caption. An enabled frequency slider at 1000 reads "Frequency: 1000.00 Hz."
void tweak_genfilter::refreshSliders()
{
    for (int i = 0; i < 4; ++i)
    {
        const auto& r = sliderRows[i];
        const bool transformed = circuit->getTransformation(base + r.suffix).isNotEmpty();
        const bool q = i == 2;
        const bool enabled = ! transformed && (! q || order == 2);
        sliders[i].setEnabled(enabled);
        juce::String text = transformed ? juce::String("Parameter is defined through 'value transformation'")
                            : enabled   ? juce::String(r.caption).replace("%1", juce::String(sliders[i].getValue(), 2))
                                        : juce::String("Q-value: 0.5");
        captions[i].setText(text, juce::dontSendNotification);
        captions[i].setFont(juce::Font(enabled ? 14.0f : 12.0f));
    }
}

void tweak_genfilter::comboBoxChanged(juce::ComboBox*)
{
    circuit->setParameter(base + "-cType", codeOf(type.getText()), false, false);
    refreshSliders();
}

// Finds the row by the slider's address, since one listener serves all four. The refresh
// afterwards is what updates the number in the caption, as the sliders have no text box.
void tweak_genfilter::sliderValueChanged(juce::Slider* s)
{
    for (int i = 0; i < 4; ++i)
        if (s == &sliders[i])
            circuit->setParameter(base + sliderRows[i].suffix, s->getValue(), true, false);
    refreshSliders();
}
