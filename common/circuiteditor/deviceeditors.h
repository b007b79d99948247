/*
 * One dialog class serves four device families, and a thin struct per family does no more than fix
 * the family argument.
 */
#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"

class II_circuit;

// The model of a diode, triode, tetrode/pentode or op-amp part, chosen from the built-in
// tables. Closing writes the chosen model name and tells the listener the family's message.
class tweak_devicemodel : public jpseudomodaldialog, private juce::ComboBox::Listener
{
public:
    // The values index the table of texts and boxes in the source file, so their order must match
    // its rows.
    enum family
    {
        diode,
        triode,
        tetrode,
        opamp
    };

    tweak_devicemodel(family kind, II_circuit* circuit, const juce::String& part, juce::Component* host,
                      genericlistener* listener);
    ~tweak_devicemodel() override;

    void dismiss() override;
    void paint(juce::Graphics& g) override;
    // Follows the list while the dialog is open, so it can differ from the circuit's parameter
    // until dismiss writes it.
    const juce::String& getChosenModel() const noexcept { return chosen; }

    juce::ComboBox models;
    // fixedText is filled and shown for op-amps only, as picture is for triodes and tetrodes.
    juce::Label heading, description, fixedText;
    juce::ImageComponent picture;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void describe();

    family kind;
    // Not owned; it must be non-null and outlive the dialog, since dismiss writes to it.
    II_circuit* circuit;
    juce::String part, chosen;
};

struct tweak_diode : tweak_devicemodel
{
    tweak_diode(II_circuit* c, const juce::String& p, juce::Component* h, genericlistener* l)
        : tweak_devicemodel(diode, c, p, h, l)
    {
    }
};
struct tweak_triode : tweak_devicemodel
{
    tweak_triode(II_circuit* c, const juce::String& p, juce::Component* h, genericlistener* l)
        : tweak_devicemodel(triode, c, p, h, l)
    {
    }
};
struct tweak_tetrode : tweak_devicemodel
{
    tweak_tetrode(II_circuit* c, const juce::String& p, juce::Component* h, genericlistener* l)
        : tweak_devicemodel(tetrode, c, p, h, l)
    {
    }
};
struct tweak_opamp : tweak_devicemodel
{
    tweak_opamp(II_circuit* c, const juce::String& p, juce::Component* h, genericlistener* l)
        : tweak_devicemodel(opamp, c, p, h, l)
    {
    }
};
