#pragma once
#include "common/circuiteditor/tccbinding.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <memory>

class II_circuit;
class genericlistener;

// The circuit program's dialog: names the source entry ("m_cProgramName"), test-compiles
// it on "Compile..." only, and opens the map of the program's internal parameters.
class tweak_sourcecode : public jpseudomodaldialog, private juce::Button::Listener
{
public:
    tweak_sourcecode(II_circuit* circuit, juce::Component* host, genericlistener* listener);
    ~tweak_sourcecode() override;

    // Compiles the circuit's program once and returns the report ("Compile..." shows it).
    juce::String testCompile();

    juce::TextButton mapping { "Parameter mapping..." }, compileButton { "Compile..." };
    juce::Label fileLabel, hint, warning;
    // The plain statement the page makes above its buttons.
    static const char* const codeWarning;

private:
    void buttonClicked(juce::Button* b) override;
    II_circuit* circuit;
    juce::GroupComponent info;
};

// One row per internal parameter the circuit names, each with its module-level map name;
// closing writes every row.
class tweak_sourcecode_all_parameters : public jpseudomodaldialog
{
public:
    tweak_sourcecode_all_parameters(II_circuit* circuit, juce::Component* host, genericlistener* listener);
    ~tweak_sourcecode_all_parameters() override;
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;

    juce::OwnedArray<juce::TextEditor> editors;

private:
    II_circuit* circuit;
    juce::Label header;
    juce::OwnedArray<juce::Label> names;
};
