/*
 * Declares two dialogs that edit a part's value through a packed code, and the faded button the
 * resistor dialog shows beside a potentiometer's position. Both dialogs keep the parts of the code
 * as plain fields while open and pack them after each edit. The resistor dialog also serves
 * potentiometers, told apart by a taper other than 0.
 */
#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <cstdint>

class II_circuit;
class genericlistener;

// Stands for a parameter's internal value transformation, which the tweak page cannot
// edit: drawn faded, it only explains so.
class parametertransformation_popup_button : public juce::Component, public juce::TooltipClient
{
public:
    // The circuit is used only to load the picture and may be null. The parameter name is not
    // used.
    parametertransformation_popup_button(II_circuit* circuit, const juce::String& parameter);
    void paint(juce::Graphics& g) override;
    juce::String getTooltip() override { return "Internal value transformations can only be programmed from Gantrel."; }

private:
    juce::Image picture;
};

// Editors of a netlist part's preferred value. Closing applies the edit (there is no
// cancel) and tells the listener "tweak_resistor" / "tweak_capacitor" with the part name.
class tweak_resistor : public jpseudomodaldialog,
                       private juce::ComboBox::Listener,
                       private juce::Slider::Listener,
                       private juce::Button::Listener
{
public:
    // The circuit must not be null here: its archive is read before the constructor's body runs.
    tweak_resistor(II_circuit* circuit, const juce::String& part, juce::Component* host, genericlistener* listener);
    ~tweak_resistor() override;

    // Redraws the taper curve, whose image depends on the size of its picture.
    void resized() override;
    void dismiss() override;

    // The code as last packed from the fields. The circuit's parameter keeps its old value until
    // dismiss.
    std::int64_t getCode() const noexcept { return code; }
    juce::String resultText() const;
    bool isPotentiometer() const noexcept { return taper != 0; }

    // The controls, for the tests.
    juce::ComboBox tolerance, value, multiplier, taperList;
    juce::Slider randomness, position;
    juce::TextButton zero { "0" }, randomize { "!?" };
    juce::TextEditor mapName;
    juce::Label result;
    juce::ImageComponent taperPicture;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void sliderValueChanged(juce::Slider* s) override;
    void buttonClicked(juce::Button* b) override;
    void fillValues();
    void store();
    void drawTaper();

    // Not owned, and needed until dismiss has written the result.
    II_circuit* circuit;
    juce::String part;
    // Derived from the fields below by store; changing it alone has no lasting effect, as the next
    // store overwrites it.
    std::int64_t code = 0;
    // The constructor replaces these defaults. index counts within series and decade within the
    // multiplier list: 4.7 with decade 4, "10k", is 47k. trim is in percent, and taper 0 is a
    // fixed resistor.
    int series = 2, index = 0, decade = 3, trim = 0, taper = 0;
    juce::Label toleranceLabel, valueLabel, xLabel, randomnessLabel, mapLabel, positionLabel, transformLabel;
    juce::GroupComponent actual, taperGroup;
    std::unique_ptr<parametertransformation_popup_button> transformButton;
};

class tweak_capacitor : public jpseudomodaldialog,
                        private juce::ComboBox::Listener,
                        private juce::Slider::Listener,
                        private juce::Button::Listener
{
public:
    tweak_capacitor(II_circuit* circuit, const juce::String& part, juce::Component* host, genericlistener* listener);
    ~tweak_capacitor() override;

    void dismiss() override;
    // An int, while the resistor's code has 64 bits; store narrows the packed code to fit.
    int getCode() const noexcept { return code; }

    juce::ComboBox value, multiplier;
    juce::Slider randomness;
    juce::TextButton zero { "0" }, randomize { "!?" };
    juce::Label result;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void sliderValueChanged(juce::Slider* s) override;
    void buttonClicked(juce::Button* b) override;
    void store();

    II_circuit* circuit;
    juce::String part;
    int code = 0;
    // There is no series or taper field here, since the value list is fixed to E24. Decade 3 is
    // the "nF" entry of the multiplier list.
    int index = 0, decade = 3, trim = 0;
    juce::Label valueLabel, xLabel, randomnessLabel;
    juce::GroupComponent actual;
};

// Names of the potentiometer tapers 0..32 ("Fixed value resistor", "Super linear", ...).
juce::String taperName(int type);
