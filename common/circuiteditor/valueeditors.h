#pragma once
#include "common/circuiteditor/partseditors.h"

// One exposed value of a circuit: its module-level map name, its default value and, for
// numbers, its (not editable) value transformation. Closing stores the map name and the
// default without applying it and tells the listener "tweak_exposed_value".
class exposedvalue_popup_expanded : public jpseudomodaldialog
{
public:
    enum valueKind
    {
        integerValue = 0,
        decimalValue = 1,
        textValue = 2,
        memoryBlockValue = 3
    };

    exposedvalue_popup_expanded(const juce::String& title, II_circuit* circuit, const juce::String& name,
                                juce::Component* host, genericlistener* listener, int kind);
    ~exposedvalue_popup_expanded() override;

    void dismiss() override;
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;

    juce::Label nameLabel, nameText, globalLabel, defaultLabel, transformLabel, notApplicable, typeText;
    juce::TextEditor globalName, defaultValue;
    juce::GroupComponent typeGroup;
    juce::ImageComponent thumbnail;
    std::unique_ptr<parametertransformation_popup_button> transformButton;

private:
    II_circuit* circuit;
    juce::String name;
    int kind;
};

// Gives a circuit parameter a module-level name through the exposed-value editor.
class parametermap_popup_button : public juce::Component, public juce::TooltipClient
{
public:
    parametermap_popup_button(II_circuit* circuit, const juce::String& parameter, juce::Component* host,
                              genericlistener* listener, const juce::Image& picture);
    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    juce::String getTooltip() override
    {
        return "This parameter can optionally be controlled at the front GUI. Please click here to give it a global "
               "name.";
    }
    // The editor value type of a parameter value: 0 integer, 1 decimal, 2 text.
    static int valueTypeOf(const juce::var& value);

private:
    II_circuit* circuit;
    juce::String parameter;
    juce::Component* host;
    genericlistener* listener;
    juce::Image picture;
    bool hover = false;
};

// Shows the two fields of an internal parameter transformation; closing writes nothing.
class tweak_parameter_transformation : public jpseudomodaldialog
{
public:
    tweak_parameter_transformation(const juce::String& title, II_circuit* circuit, const juce::String& name,
                                   juce::Component* host, genericlistener* listener);
    ~tweak_parameter_transformation() override;
    juce::TextEditor output, statement;

private:
    juce::Label outputLabel, equals, statementLabel;
};

// A first- or second-order filter of a circuit, described by five parameters named
// base + "-cType", "-freq", "-db", "-q", "-gaindb"; every change applies at once.
class tweak_genfilter : public jpseudomodaldialog, private juce::ComboBox::Listener, private juce::Slider::Listener
{
public:
    tweak_genfilter(const juce::String& title, II_circuit* circuit, const juce::String& base, juce::Component* host,
                    genericlistener* listener, int order, const juce::Image& mapPicture);
    ~tweak_genfilter() override;

    // Display name of a type code or name ("Low Shelf" for "ls"); the unknown text otherwise.
    static juce::String displayNameOf(const juce::String& text);
    static juce::String codeOf(const juce::String& displayName);

    juce::ComboBox type;
    juce::Slider sliders[4];   // freq, db, q, gaindb
    juce::Label captions[4];
    juce::OwnedArray<parametermap_popup_button> mapButtons;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void sliderValueChanged(juce::Slider* s) override;
    void refreshSliders();

    II_circuit* circuit;
    juce::String base;
    int order;
};
