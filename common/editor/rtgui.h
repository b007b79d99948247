#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"

class II_circuit;
class jEngineGUI;
class rtgui_generic;

// One open real-time GUI request of a circuit, in the editor's registry.
struct rtguiEntry
{
    juce::String name;
    juce::Component::SafePointer<rtgui_generic> panel;
    II_circuit* circuit = nullptr;
    bool dirty = false, closing = false;
    juce::String text, image, progressHeader, progressUnit;
    double progressValue = 0.0, progressFrom = 0.0, progressTo = 1.0;
    juce::String buttons[3];
};

// The in-window panel that shows one entry: polls it through the editor's ask and
// reports the answer (a button's label, or the circuit's closing word) as "RTGUI".
class rtgui_generic : public jpseudomodaldialog
{
public:
    rtgui_generic(jEngineGUI& editor, genericlistener* listener, jSimpleArchive* archive, const juce::String& name,
                  const juce::String& b1, const juce::String& b2, const juce::String& b3);

    void handleCommandMessage(int id) override;
    void aboutToCloseAsync() override { closing = true; }
    void aboutToSendResult(const juce::String& message, juce::var a, juce::var b, juce::var c) override;
    void paint(juce::Graphics& g) override;
    void refresh();

    // The bar's fill fraction and its label for the polled values.
    static double barFraction(double value, double from, double to);
    static juce::String barLabel(double value, double from, double to, const juce::String& unit);
    const juce::String& getEntryName() const { return entryName; }

private:
    jEngineGUI& editor;
    juce::String entryName, text, imageName, progressHeader, progressUnit;
    juce::Image image;
    double progressValue = 0.0, progressFrom = 0.0, progressTo = 1.0;
    bool closing = false;
};
