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
    const bool known = kind >= 0 && kind <= 3;
    text(*this, typeText, known ? kinds[kind].typeText : "Unknown value type.", 16, 137, 280, 72);
    put(*this, thumbnail, 303, 150, 48, 48);
    if (known)
        if (auto* a = circuit->getArchive())
            thumbnail.setImage(a->loadImage(kinds[kind].thumbnail));

    const auto value = kind == memoryBlockValue ? juce::var("MemoryBlock") : circuit->getParameter(name);
    if (kind == integerValue)
        defaultValue.setInputRestrictions(20, "-0123456789");
    else if (kind == decimalValue)
        defaultValue.setInputRestrictions(20, "-0123456789.");
    if (kind != memoryBlockValue)
        defaultValue.setText(value.toString(), false);
    else
        defaultValue.setVisible(false);
    const bool numeric = kind == integerValue || kind == decimalValue;
    transformButton->setVisible(numeric || ! known);
    notApplicable.setVisible(! numeric);
    fitToChildren(false, true);
    showDialog();
}

exposedvalue_popup_expanded::~exposedvalue_popup_expanded() = default;

void exposedvalue_popup_expanded::dismiss()
{
    closeWithMessage("tweak_exposed_value", name, globalName.getText(), {});
}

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

int parametermap_popup_button::valueTypeOf(const juce::var& v)
{
    return v.isInt() ? 0 : v.isDouble() ? 1 : v.isString() ? 2 : 0;
}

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
