/*
 * Runs the menu and the editor window of a hosted plug-in. Commands reach the view through say():
 * "LOAD" shows the plug-in menu and "GUI" toggles the editor window. Choosing a plug-in sends the
 * load to the module and starts timer 2, which opens the editor shortly afterwards. The window
 * writes its position into the module's settings tree, so the next opening finds it there. View,
 * window and editor can go away in different orders, which is why they hold each other through
 * SafePointers.
 */
#include "common/editor/pluginmoduleview.h"
#include "common/editor/options.h"
#include "common/engine/jcModule.h"
#include "common/pluginhost/doNotUseListEditor.h"
#include "common/pluginhost/knownPluginList.h"
#include "common/pluginhost/pluginScanLauncher.h"
#include "common/ui/controls/contextmenu.h"

// ---- the editor window

juce::Point<int> editorProxyPseudoModal::openingPosition(const juce::ValueTree& settings, juce::Rectangle<int> display)
{
    // Each coordinate falls back by itself. On a display area of 1920 by 1040 with only gui_x
    // stored, x is the stored value and y is 520 - 250 = 270.
    const int x = settings.hasProperty("gui_x") ? (int) settings["gui_x"] : display.getWidth() / 2 - 250;
    const int y = settings.hasProperty("gui_y") ? (int) settings["gui_y"] : display.getHeight() / 2 - 250;
    return { x, y };
}

editorProxyPseudoModal::editorProxyPseudoModal(juce::Component* e, const juce::String& title, juce::Component* host,
                                               jSimpleArchive* archive, bool alwaysOnTop, juce::ValueTree s)
    : jpseudomodaldialog(host, nullptr, archive, title, {}, {}, {}, {}, {}, {}, alwaysOnTop), editor(e),
      settings(std::move(s))
{
    // The dialog may sit in a window of its own; then that window is what gets moved, watched and
    // resized, otherwise the dialog itself is.
    positioned = getOwnWindow() != nullptr ? static_cast<juce::Component*>(getOwnWindow()) : this;
    juce::Rectangle<int> display(0, 0, 1000, 1000);
    if (const auto* d = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        display = d->userArea;
    if (auto* p = positioned.getComponent())
        p->setTopLeftPosition(openingPosition(settings, display));
    if (e != nullptr)
    {
        e->setTopLeftPosition(0, 0);
        addAndMakeVisible(e);
        // This is the baseline from which componentMovedOrResized() works out how much the editor
        // has grown.
        editorWidth = e->getWidth();
        editorHeight = e->getHeight();
        e->addComponentListener(this);
    }
    fitToChildren(false, true);
    setVisible(true);
    // Listening starts only after the window has been placed, so opening at the default position
    // does not store it as if the user had chosen it.
    if (auto* p = positioned.getComponent())
        p->addComponentListener(this);
    // Four times a second the timer checks whether the editor has been deleted from elsewhere, and
    // closes the then empty window.
    startTimer(250);
}

editorProxyPseudoModal::~editorProxyPseudoModal()
{
    stopTimer();
    if (auto* p = positioned.getComponent())
        p->removeComponentListener(this);
    // The window owns the editor and deletes it, unless it is already gone and the SafePointer
    // reads null. The listener comes off first so that the teardown sends no callbacks here.
    if (auto* e = editor.getComponent())
    {
        e->removeComponentListener(this);
        removeChildComponent(e);
        delete e;
    }
}

void editorProxyPseudoModal::dismiss()
{
    // Stopping the timer first keeps it from asking for the close again while this one is under
    // way.
    stopTimer();
    closeWithMessage("Done", {}, {}, {});
}

void editorProxyPseudoModal::timerCallback()
{
    if (editor == nullptr)
        dismiss();
}

void editorProxyPseudoModal::componentMovedOrResized(juce::Component& c, bool moved, bool resized)
{
    if (&c == positioned.getComponent() && moved)
    {
        settings.setProperty("gui_x", c.getX(), nullptr);
        settings.setProperty("gui_y", c.getY(), nullptr);
    }
    if (&c == editor.getComponent() && resized)
    {
        // The window changes by the editor's difference rather than to its size, which preserves
        // the space around it: an editor going from 600 to 700 wide takes a window of 620 to 720.
        const int dw = c.getWidth() - editorWidth, dh = c.getHeight() - editorHeight;
        editorWidth = c.getWidth();
        editorHeight = c.getHeight();
        if (auto* p = positioned.getComponent(); p != nullptr && p != this)
            p->setSize(p->getWidth() + dw, p->getHeight() + dh);
        fitToChildren(false, false);
    }
}

// ---- the view

jModuleGUI3rdParty::~jModuleGUI3rdParty()
{
    if (auto* d = getEditorDialog())
        d->dismiss();
}

editorProxyPseudoModal* jModuleGUI3rdParty::getEditorDialog() const
{
    return dynamic_cast<editorProxyPseudoModal*>(editorDialog.getComponent());
}

juce::var jModuleGUI3rdParty::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    if (name == "jControl" && a.toString() == "LOAD")
    {
        // The menu answers later, and the view may have been deleted by then.
        juce::Component::SafePointer<jModuleGUI3rdParty> self(this);
        buildPluginMenu().showMenuAsync(menuOptionsAtPointer(*this), [self](int result) {
            if (self != nullptr)
                self->carryOutPluginChoice(result);
        });
        return {};
    }
    if (name == "jControl" && a.toString() == "GUI")
    {
        openPluginEditor(false);
        return {};
    }
    return jModuleGUI::say(name, a, b, c);
}

juce::var jModuleGUI3rdParty::query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    if (name != "jControl")
        return {};
    if (a.toString() == "PLUGIN_NAME")
        return getModule()->getPluginName();
    return getModule()->getValue(a.toString());
}

void jModuleGUI3rdParty::timerCallback(int id)
{
    if (id == 2)
    {
        // Stopping the timer makes it a single shot; other ids belong to the base class.
        stopTimer(2);
        openPluginEditor(true);
        return;
    }
    jModuleGUI::timerCallback(id);
}

juce::PopupMenu jModuleGUI3rdParty::buildPluginMenu()
{
    juce::PopupMenu menu;
    const auto name = getModule()->getPluginName();
    if (name.isNotEmpty())
    {
        menu.addItem(itemRemove, "Remove \"" + name + "\"");
        menu.addSeparator();
    }
    menu.addItem(itemScan, "Scan system for (64 bit) VST plug-ins...");
    menu.addItem(itemManage, "Manage scanned plug-ins...");
    menu.addSeparator();
    jKnownPluginList::addPluginsToMenu(menu);
    return menu;
}

// The fixed entries have negative ids, so positive results are left for the known plug-ins. A menu
// dismissed without a choice gives 0, which matches no branch.
void jModuleGUI3rdParty::carryOutPluginChoice(int result)
{
    auto* m = getModule();
    auto settings = m->getSettings();
    if (result == itemScan)
        runPluginScanner("VST", [] { jKnownPluginList::reload(); });
    else if (result == itemRemove)
    {
        m->sendGuiCommand("LOAD", juce::String());
        settings.removeProperty("gui_x", nullptr);
        settings.removeProperty("gui_y", nullptr);
    }
    else if (result == itemManage)
        jDoNotUseListEditor::show(getHost(), getArchive());
    else if (result > 0)
    {
        // The old position belonged to the previous plug-in's window, so it is dropped and the new
        // editor opens at the default place. The settings handle shares its data with the module's
        // tree, so the removal takes effect there.
        settings.removeProperty("gui_x", nullptr);
        settings.removeProperty("gui_y", nullptr);
        m->sendGuiCommand("LOAD", jKnownPluginList::getIdentifierForMenuResult(result));
        // The editor is opened half a second after the load is sent; another choice within that
        // time restarts the wait.
        startTimer(2, 500);
    }
}

void jModuleGUI3rdParty::openPluginEditor(bool timerFlag)
{
    if (auto* open = getEditorDialog())
    {
        if (! timerFlag)
            open->dismiss();
        return;
    }
    auto* pluginEditor = getModule()->createPluginEditor();
    if (pluginEditor == nullptr)
        return;
    // The new window takes over the editor and deletes it in its destructor. The view keeps no
    // ownership, and its pointer turns null once the window is deleted.
    editorDialog =
        new editorProxyPseudoModal(pluginEditor, "Tarnwick hosting \"" + pluginEditor->getName() + "\"", nullptr,
                                   getArchive(), optionsdialog::getAlwaysOnTopPlugins(), getModule()->getSettings());
}
