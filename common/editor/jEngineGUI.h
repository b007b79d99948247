#pragma once
#include "common/circuits/II_circuit.h"
#include "common/circuits/genericlistener.h"
#include "common/editor/rtgui.h"
#include "common/engine/engineNeighbours.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <vector>

class jcEngine;
class jcModule;
class jSimpleArchive;
class jTitleGUI;
class jComponentWithPedalBackground;
class jComponentWithAmpBackground;
class jComponentWithRackBackground;

// The companion program's pages around the editor (its main view); Tarnwick has none. The
// editor hands it the page commands ("tq_...") and "Done".
class jCompanionPages : public genericlistener
{
public:
    // The clone store page exists and is shown.
    virtual bool isCloudPageShown() const = 0;
    // Set when the title bar left the cloud page for a dialog that answers "Done", which then
    // shows the cloud page again; cleared otherwise.
    virtual void setCloudReturn(bool on) = 0;
    // Command 1006: the clone library's cache changed.
    virtual void cloneLibraryChanged() = 0;
};

// The processor's editor: the title bar across the top and, below it, the strip of the
// shown sub-chain of the shown chain. The message-thread end of the engine's traffic to
// the user interface; other threads only post command messages to it.
class jEngineGUI : public juce::AudioProcessorEditor,
                   public genericlistener,
                   public juce::MultiTimer,
                   public jEngineEditor,
                   public jRtguiReceiver
{
public:
    // Where the preset browser plugs in: called for "presetmanager" with the editor.
    using presetBrowserFactory = std::function<juce::Component*(jEngineGUI& editor)>;

    // userScale: the scale the options file would give (tests); none reads the file.
    jEngineGUI(jcEngine& engine, juce::AudioProcessor& processor, std::optional<double> userScale = {});
    ~jEngineGUI() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;
    void timerCallback(int id) override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var ask(const juce::String& name) override;

    void showSubChain(int chain, int subChain);
    int getShownChain() const noexcept { return shownChain; }
    int getShownSubChain() const noexcept { return shownSubChain; }
    int getShownModuleCount();
    bool isShownSubChainEnabled();
    jSimpleArchive* getArchive() const;
    jcEngine& getEngine() const noexcept { return engine; }
    // Set by the standalone program's window while its gig panel covers the editor.
    void setGigMode(bool on) noexcept { gigMode = on; }
    bool isGigMode() const noexcept { return gigMode; }
    void queueModuleView(jcModule* module);
    void scheduleTrailingCabType(jcModule* module, int type);

    // jEngineEditor
    void rebuildChainViews() override;
    void startRebuildTimer() override { startTimer(3, 1); }
    bool isForChain(int chain, int subChain) override;
    int getGigModeState() override { return 0; }
    void openProfilingProgress(const juce::String&, const juce::String&, const juce::String&, bool) override {}
    // The KYP profile dialogs (off the message thread they are posted there).
    void offerInputProfileReset(const juce::String& source) override;
    void offerInputProfileSave() override;
    void openOutputProfileBrowser() override;

    // The real-time GUI registry; any thread (they only post to the editor).
    void registerRtgui(II_circuit* circuit, const juce::String& name, const juce::String& image,
                       const juce::String& text, const juce::String& b1, const juce::String& b2,
                       const juce::String& b3);
    void setRtguiValue(const juce::String& name, const juce::String& header, double value, double from, double to,
                       const juce::String& unit);
    void finishRtgui(const juce::String& name, const juce::String& text);
    juce::var askRtgui(const juce::String& name, const juce::String& field);
    // Copies of the entries (tests).
    std::vector<rtguiEntry> getRtguiEntries();

    // jRtguiReceiver: the circuits' calls.
    void rtguiRegister(II_circuit* circuit, const juce::String& name, const juce::String& a, const juce::String& b,
                       const juce::String& c, const juce::String& d, const juce::String& e) override
    {
        registerRtgui(circuit, name, a, b, c, d, e);
    }
    void rtguiStore(II_circuit*, const juce::String& name, const juce::String& text, double value, double x, double y,
                    const juce::String& image) override
    {
        setRtguiValue(name, text, value, x, y, image);
    }
    void rtguiText(II_circuit*, const juce::String& name, const juce::String& text) override
    {
        finishRtgui(name, text);
    }

    // Insert position of a point (in caller's co-ordinates) and the marker of an index.
    jcModule* findInsertPosition(juce::Component* caller, juce::Point<int> point, int& subChain, int& index,
                                 bool autoScroll);
    juce::Rectangle<int> getInsertMarkerArea(juce::Component* target, int index, bool overModule);

    // The insert glows of the placement overlay: the pedal glow (vertical) or the rack glow.
    const juce::Image& getInsertGlow(bool vertical) const { return vertical ? insertPedalGlow : insertRackGlow; }
    // The context menu's replace entry: the title bar opens the picker in replace mode.
    void requestReplaceModule(jcModule* module);
    // The placement overlay opened for "Select a module" (null when none is up).
    juce::Component* getPlacementOverlay() const { return placementOverlay.getComponent(); }

    // Parts, for the views and tests.
    jTitleGUI* getTitleBar() const { return titleBar.get(); }
    juce::Viewport* getViewport(int subChain) const;
    juce::Component* getStrip(int subChain) const;
    juce::Component* getFiller() const { return filler.get(); }
    double getUserScale() const noexcept { return userScale; }

    // The companion program's main view sets itself (null again before it goes).
    void setCompanionPages(jCompanionPages* pages) noexcept { companionPages = pages; }
    jCompanionPages* getCompanionPages() const noexcept { return companionPages; }

    static void setPresetBrowserFactory(presetBrowserFactory f);
    static const presetBrowserFactory& getPresetBrowserFactory();

    // The editor's size for a user scale and a display height; the companion program's editor
    // keeps the player page's proportions (750 x 622 at scale 1).
    static juce::Point<int> editorSize(double scale, int displayHeight, bool companion = false);
    // Test seam: the display height the next editors size themselves for (0: the primary
    // display's).
    static void setDisplayHeightForTests(int height);
    // The options file's user scale: "gui_scaling" limited to [0.5, 2], 1.5 otherwise.
    // Also sets the two editor options from the file.
    static double readUserScale(const juce::File& optionsFile);
    // The GUI-scale prompt (timer 1): keep the scale, or write the normal 1.5 back.
    void askToKeepScale(const juce::File& optionsFile);
    // A message box or an in-window dialog (the devices at a first start) is up in the editor's
    // window: the scale question waits for it rather than lie on top of it.
    bool anotherDialogIsUp();
    // Timer 2: the update check off the message thread; the offer opens when it answers.
    void startUpdateCheck();

private:
    juce::Component* viewOfShown(int index);

    jcEngine& engine;
    std::vector<jcModule*> pendingViews;
    int width = 0, height = 0;
    double userScale = 1.5;
    juce::Image insertPedalGlow, insertRackGlow;
    std::unique_ptr<jTitleGUI> titleBar;
    juce::Component::SafePointer<juce::Component> placementOverlay;
    std::unique_ptr<juce::Viewport> pedalViewport, ampViewport, effectsViewport;
    std::unique_ptr<juce::Component> filler;
    int shownChain = 0, shownSubChain = 1;
    jComponentWithPedalBackground* pedalStrip = nullptr;
    jComponentWithAmpBackground* ampStrip = nullptr;
    jComponentWithRackBackground* effectsStrip = nullptr;
    std::unique_ptr<juce::Thread> updateThread;
    juce::CriticalSection requestLock;
    jcModule* trailingCabModule = nullptr;
    int trailingCabType = 0;
    juce::CriticalSection queueLock;   // the RTGUI lock: message queue and entries
    struct queuedMessage
    {
        juce::String name;
        juce::var a, b, c;
    };
    std::vector<queuedMessage> messageQueue;
    std::vector<rtguiEntry> rtguiEntries;
    void showRtguiPanels();
    // "Insert UUID" / "Replace module" into the shown sub-chain, with parts and the cabinet rule.
    void insertModuleGroup(const juce::String& uuid, int index, bool replace);
    void deliverQueuedMessages();

    bool gigMode = false;
    jCompanionPages* companionPages = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(jEngineGUI)
};
