/*
 * Puts a dialog in front of the model name held in one circuit parameter, with its texts, boxes
 * and closing message taken from a table row for the part's family. The constructor reads the name
 * into chosen, fills the list from the diode table or the tube library and opens the dialog. A
 * pick in the list replaces chosen and refreshes the description and picture. The circuit is
 * written on dismissal, not before.
 */
#include "common/circuiteditor/deviceeditors.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuits/II_circuit.h"
#include "common/spice/devicelibraries.h"

namespace
{
struct familyRow
{
    const char* heading;
    // Compared with the category of the library entries. The diode row leaves it empty because
    // diodes come from their own table and skip that test.
    const char* category;
    const char* message;
    const char* initialText;
    juce::Rectangle<int> headingBox, listBox, descriptionBox;
};

// One row per family value and in the same order, because the dialog finds its row with
// families[kind]; a new family needs its row at the matching place.
const familyRow families[] = {
    { "Diode model",
      "",
      "tweak_diode",
      "Meta information here...",
      { 16, 16, 150, 24 },
      { 16, 40, 216, 24 },
      { 16, 72, 216, 104 } },
    { "Triode model",
      "triode",
      "tweak_triode",
      "No description available for this subcomponent.",
      { 16, 16, 256, 24 },
      { 16, 40, 312, 24 },
      { 16, 80, 176, 312 } },
    { "Tetrode/pentode model",
      "tetrode",
      "tweak_tetrode",
      "No description \nfor this component",
      { 16, 16, 150, 24 },
      { 16, 40, 312, 24 },
      { 16, 80, 176, 296 } },
    { "Opamp model",
      "opamp",
      "tweak_opamp",
      "Description",
      { 16, 16, 150, 24 },
      { 16, 40, 256, 24 },
      { 16, 152, 256, 112 } },
};
}   // namespace

tweak_devicemodel::tweak_devicemodel(family k, II_circuit* c, const juce::String& p, juce::Component* host,
                                     genericlistener* listener)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), kind(k), circuit(c), part(p)
{
    const auto& row = families[kind];
    setContentSize(600, 400);
    heading.setText(row.heading, juce::dontSendNotification);
    heading.setFont(juce::Font(15.0f));
    addAndMakeVisible(heading);
    heading.setBounds(row.headingBox);
    addAndMakeVisible(models);
    models.setBounds(row.listBox);
    description.setText(row.initialText, juce::dontSendNotification);
    description.setJustificationType(juce::Justification::topLeft);
    description.setFont(juce::Font(kind == triode || kind == tetrode ? 12.0f : 15.0f));
    if (kind == opamp)
        description.setMinimumHorizontalScale(0.95f);
    addAndMakeVisible(description);
    description.setBounds(row.descriptionBox);
    if (kind == triode || kind == tetrode)
    {
        addAndMakeVisible(picture);
        picture.setBounds(200, 80, 125, 200);
    }
    if (kind == opamp)
    {
        fixedText.setText("An operational amp (op-amp) is a small transistor-based device with hi-fi audio qualities.",
                          juce::dontSendNotification);
        addAndMakeVisible(fixedText);
        fixedText.setBounds(16, 72, 192, 72);
    }

    // The stored name is kept even if no list entry matches it: nothing is then selected, and
    // closing without a pick writes the same text back.
    chosen = circuit->getParameter(part).toString();
    if (kind == diode)
    {
        models.setTextWhenNothingSelected("Please select a diode!");
        for (int i = 0; i < getDiodeModelCount(); ++i)
        {
            // Item ids are the table index plus one, since a combo box reserves id 0 for no
            // selection; comboBoxChanged takes the one off again.
            models.addItem(getDiodeModel(i)->displayName, i + 1);
            if (getDiodeModel(i)->key == chosen)
                models.setSelectedItemIndex(i, juce::dontSendNotification);
        }
    }
    else
    {
        tubeModelLibrary::build();
        for (int i = 0; i < tubeModelLibrary::size(); ++i)
        {
            const auto* e = tubeModelLibrary::getEntry(i);
            // Skipped entries leave gaps in the ids: if entries 0 and 2 pass, their ids are 1 and
            // 3. The selection below therefore goes by id and not by position in the list.
            if (e->category != row.category || e->form != "dc")
                continue;
            // Tetrodes are listed under their base name while chosen holds the full one, so
            // comboBoxChanged has to look the full name up again.
            models.addItem(kind == tetrode ? tubeModelLibrary::baseNameOf(e->name) : e->name, i + 1);
            if (e->name == chosen)
                models.setSelectedId(i + 1, juce::dontSendNotification);
        }
    }
    // The selection was made without notification and the listener is added later, so the first
    // description has to be requested here.
    if (models.getSelectedId() != 0)
        describe();
    models.addListener(this);
    fitToChildren(false, true);
    showDialog();
}

tweak_devicemodel::~tweak_devicemodel() = default;

// Rebuilds the description from chosen, and for tubes the picture too. The image is scaled to the
// bounds of picture, which the constructor must set before the first call.
void tweak_devicemodel::describe()
{
    if (kind == diode)
    {
        description.setText("Meta information here...", juce::dontSendNotification);
        return;
    }
    juce::String text;
    if (kind == triode)
    {
        if (chosen.containsIgnoreCase("12ax7"))
            text = "The 12AX7 is interchangable with ECC83. It's a very high gain preamp tube. ";
        if (chosen.containsIgnoreCase("12at7"))
            text = "The 12AT7 is interchangable with ECC81. It's a medium gain preamp tube. ";
        if (chosen.containsIgnoreCase("12au7"))
            text = "The 12AU7 is interchangable with ECC82. It's a medium gain preamp tube. ";
        text << tubeModelLibrary::descriptionOf(chosen);
    }
    else if (kind == tetrode)
        text =
            tubeModelLibrary::descriptionOf(chosen) + "\n Low and high power tubes are generally *not* interchangable.";
    else
        text = tubeModelLibrary::descriptionOf(chosen);
    description.setText(text, juce::dontSendNotification);
    if (kind == triode || kind == tetrode)
    {
        // Stays a null image when there is no archive or no valid image for the model; setting
        // that clears the picture of the model shown before.
        juce::Image image;
        if (auto* a = circuit->getArchive())
            if (auto source = a->loadImage("subcircuit_" + chosen + ".png"); source.isValid())
                image = resampleImageToSize(source, picture.getWidth(), picture.getHeight());
        picture.setImage(image);
    }
}

void tweak_devicemodel::comboBoxChanged(juce::ComboBox*)
{
    const int id = models.getSelectedId();
    if (id <= 0)
        return;
    if (kind == diode)
        chosen = getDiodeModel(id - 1)->key;
    else if (kind == tetrode)
    {
        // A base name that the library does not find is stored as shown.
        const auto* e = tubeModelLibrary::findByBaseName(models.getText());
        chosen = e != nullptr ? e->name : models.getText();
    }
    else
        chosen = models.getText();
    describe();
}

void tweak_devicemodel::paint(juce::Graphics& g)
{
    if (kind != opamp)
        return;
    // The op-amp symbol in its 80 x 80 box.
    juce::Path p;
    // The triangle points right: its left edge runs from y 76 to 140 and its tip lies halfway, at
    // y 108.
    p.startNewSubPath(212, 76), p.lineTo(268, 108), p.lineTo(212, 140), p.closeSubPath();
    g.setColour(findColour(juce::Label::textColourId));
    g.strokePath(p, juce::PathStrokeType(2.0f));
    g.drawText("-", 216, 84, 16, 16, juce::Justification::centred);
    g.drawText("+", 216, 116, 16, 16, juce::Justification::centred);
}

void tweak_devicemodel::dismiss()
{
    // Written before the message goes out, so that a listener reading the parameter in response
    // finds the new model.
    circuit->setParameter(part, chosen, false, false);
    closeWithMessage(families[kind].message, part, {}, {});
}
