#pragma once
#include "common/ui/controls/jControlPanel.h"
#include "common/editor/tempocontroller.h"
#include <functional>
#include <map>
#include <memory>

class jcEngine;
class jEngineGUI;
class moduleselect;
class mixerio_forced;

// The strip across the top of the editor, built from "titlegui.xml": picks the shown
// sub-chain and sends every other command on to the engine's named values.
class jTitleGUI : public jControlPanel
{
public:
    // The field that opens the preset browser: the left 65 % takes the mouse.
    class PresetManagerComponent : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        PresetManagerComponent(genericlistener* listener, double scale);
        bool hitTest(int x, int y) override;
        void mouseEnter(const juce::MouseEvent&) override { repaint(); }
        void mouseExit(const juce::MouseEvent&) override { repaint(); }
        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics& g) override;

    private:
        genericlistener* listener;
        float scale;
    };

    jTitleGUI(jEngineGUI& editor, genericlistener* editorListener, jcEngine& engine);
    ~jTitleGUI() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    // The shown sub-chain's selector is filled: the one button of the six that reads as pressed.
    void paintExtras(juce::Graphics& g) override;
    // darker than the accent, so that the button's light word stays readable on it
    static juce::Colour selectedFill() { return juce::Colour(0xffe89a2cu).darker(0.35f); }

    // The chain selectors in the order of the skin ("stomps_a" .. "effects_b"); null when missing.
    jControl* getChainSelector(const juce::String& name) const;
    // Chain and sub-chain of a selector name; false for other names.
    static bool chainOfSelector(const juce::String& name, int& chain, int& subChain);
    StandaloneTempoController& getTempoController() { return *tempo; }
    PresetManagerComponent& getPresetManagerField() { return *presetField; }
    // The companion program's own handling of a command ("presetmanager", "tq_player"), tried
    // first; true when it took the command.
    std::function<bool(const juce::String& command)> companionCommands;
    // Test seam: how files are opened with the system (default xdg-open).
    std::function<juce::String(const juce::StringArray&)> launcher;
    juce::Component* getPresetBrowser() const { return presetBrowser.getComponent(); }
    juce::Component* getOptionsDialog() const { return optionsDialog.getComponent(); }
    // The kept mixer forms: 0 input, 1 output, 2 instrument modeler (null until first opened).
    mixerio_forced* getMixer(int form) const;
    // The kept module picker of a sub-chain kind (null until first opened).
    moduleselect* getModulePicker(int kind) const;
    // Companion: a dialog about to open over the editor would lie under the shown cloud page,
    // so the player page is shown first; returnOnDone: the dialog answers "Done" to the editor,
    // which then shows the cloud page again. Nothing in Tarnwick.
    void leaveCloudPage(bool returnOnDone = true);

private:
    jEngineGUI& editor;
    genericlistener* editorListener;
    jcEngine& engine;
    std::map<juce::String, jControl*> chainSelectors;
    juce::Component::SafePointer<juce::Component> presetBrowser, aboutDialog, optionsDialog;
    juce::Component::SafePointer<juce::Component> pickers[3];
    juce::Component::SafePointer<juce::Component> mixers[3];
    void openMixer(int form);
    void openModulePicker(int replaceIndex);
    double guiScale = 1.0;
    std::unique_ptr<StandaloneTempoController> tempo;
    std::unique_ptr<PresetManagerComponent> presetField;
};
