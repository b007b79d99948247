#pragma once
#include "common/editor/moduleview.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

// The hosted plug-in's own editor in a window of its own, which remembers where the
// user put it ("gui_x", "gui_y" in the module's settings) and follows the editor's size.
class editorProxyPseudoModal : public jpseudomodaldialog, private juce::Timer, private juce::ComponentListener
{
public:
    editorProxyPseudoModal(juce::Component* editor, const juce::String& title, juce::Component* host,
                           jSimpleArchive* archive, bool alwaysOnTop, juce::ValueTree moduleSettings);
    ~editorProxyPseudoModal() override;

    void dismiss() override;
    juce::Component* getEditor() const { return editor.getComponent(); }
    juce::Component* getPositioned() const { return positioned.getComponent(); }
    // Where the window opens: the stored place, else the display centre less 250 each way.
    static juce::Point<int> openingPosition(const juce::ValueTree& settings, juce::Rectangle<int> displayArea);
    void timerCallback() override;

private:
    void componentMovedOrResized(juce::Component& c, bool moved, bool resized) override;

    juce::Component::SafePointer<juce::Component> editor;
    juce::ValueTree settings;
    juce::Component::SafePointer<juce::Component> positioned;
    int editorWidth = 0, editorHeight = 0;
};

// The view of an external plug-in's chain position: the selector's plug-in menu and
// the plug-in's editor window.
class jModuleGUI3rdParty : public jModuleGUI
{
public:
    enum pluginMenuItem
    {
        itemScan = -1,
        itemRemove = -2,
        itemManage = -4
    };

    using jModuleGUI::jModuleGUI;
    ~jModuleGUI3rdParty() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void timerCallback(int id) override;

    juce::PopupMenu buildPluginMenu();
    void carryOutPluginChoice(int result);
    // timerFlag: opened by the timer after a load (never closes an open window).
    void openPluginEditor(bool timerFlag);
    editorProxyPseudoModal* getEditorDialog() const;

private:
    juce::Component::SafePointer<juce::Component> editorDialog;
};
