/*
 * Runs the plug-in's editor window: it picks the size and scale, shows one sub-chain of modules at
 * a time under the title bar, and carries out the commands that dialogs and the title bar send by
 * name through say. Work that other code asks for is put into lists under queueLock and followed
 * by a posted command message, so that views and panels are built later on the message thread.
 * rebuildChainViews is the centre of the layout: it creates the viewports and strips that do not
 * exist yet and places the shown module views anew. The destructor undoes the registrations before
 * it deletes views and viewports.
 */
#include "common/editor/jEngineGUI.h"
#include <functional>
#include "common/archive/guiscale.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/clonelibrary/clonebrowser.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/modulepicker.h"
#include "common/editor/moduleview.h"
#include "common/editor/options.h"
#include "common/editor/updatecheck.h"
#include "common/archive/attention.h"
#include "common/archive/boxscale.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "common/ui/skins/lookandfeel.h"
#include "common/engine/jcEngine.h"
#include "common/editor/kypdialogs.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"

namespace
{
// The factory is a static inside the function, so it is constructed on first use, even if that
// comes from another static's initialisation.
jEngineGUI::presetBrowserFactory& browserFactory()
{
    static jEngineGUI::presetBrowserFactory factory;
    return factory;
}
}   // namespace

void jEngineGUI::setPresetBrowserFactory(presetBrowserFactory f)
{
    browserFactory() = std::move(f);
}

const jEngineGUI::presetBrowserFactory& jEngineGUI::getPresetBrowserFactory()
{
    return browserFactory();
}

// Besides returning the scale this applies two dialog options from the same file. Without a
// readable file the scale is 1.5 and both options keep their present state; a stored scale of 3
// comes back as 2.
double jEngineGUI::readUserScale(const juce::File& file)
{
    auto xml = optionsFile::read(file);
    if (xml == nullptr)
        return 1.5;
    optionsdialog::setRetainTextEditorFocus(xml->getBoolAttribute("bRetainTextEditorFocus", false));
    optionsdialog::setAlwaysOnTopPlugins(xml->getBoolAttribute("bAlwaysOnTopPlugins", false));
    return juce::jlimit(0.5, 2.0, xml->getDoubleAttribute("gui_scaling", 1.5));
}

// The answer may arrive after this editor has closed, so the callback captures the file and the
// wrapper type by value and never touches the editor.
void jEngineGUI::askToKeepScale(const juce::File& file)
{
    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    showAttentionQuestion(
        "You have changed the GUI scale factor.\n\nDo you wish to keep the setting or reset to normal?", "Keep",
        "Reset", {}, [file, standalone](bool keep) {
            // Without a readable options file there is no setting to put back, so the reset ends
            // here without a message.
            if (keep || optionsFile::read(file) == nullptr)
                return;
            optionsFile::update(file, [](juce::XmlElement& e) { e.setAttribute("gui_scaling", 1.5); });
            if (standalone)
            {
                showAttentionBox("The GUI scaling has been reset.\n\nThe program will now quit.");
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            }
            else
                showAttentionBox(
                    "The GUI scaling has been reset.\n\nIt will be applied the next time you open the GUI.");
        });
}

// Looks at JUCE's own modal components first, then searches the visible component tree from the
// top-level window for a pseudo-modal dialog. A hidden component is skipped together with
// everything inside it.
bool jEngineGUI::anotherDialogIsUp()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return true;
    std::function<bool(juce::Component&)> dialogIn = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
            if (child->isVisible() && (dynamic_cast<jpseudomodaldialog*>(child) != nullptr || dialogIn(*child)))
                return true;
        return false;
    };
    return dialogIn(*getTopLevelComponent());
}

// An eighth of the display height is kept free. With scale 2 on a display 1080 high, 135 is cut
// and 945 remains: the normal program becomes 1500 x 945 and just loses height, while the
// companion keeps its proportions and becomes 1139 x 945 instead of 1500 x 1244.
juce::Point<int> jEngineGUI::editorSize(double scale, int displayHeight, bool companion)
{
    const int cut = (int) ((float) displayHeight * 0.125f);
    if (! companion)
        return { (int) (scale * 750.0), juce::jmin(displayHeight - cut, (int) (scale * 800.0)) };
    const int height = juce::jmin(displayHeight - cut, (int) (scale * 622.0));
    return { (int) (scale * 750.0 * height / (scale * 622.0)), height };
}

namespace
{
int displayHeightOverride = 0;
}   // namespace

// Zero or a negative height turns the override off. It is read in the constructor, so an editor
// that is already open keeps its size.
void jEngineGUI::setDisplayHeightForTests(int height)
{
    displayHeightOverride = juce::jmax(0, height);
}

// Sets up scale, images, timers and registrations, but no chain views; those appear with the first
// rebuildChainViews. A scale passed in bypasses the options file, so the two dialog options that
// readUserScale applies are left alone too.
jEngineGUI::jEngineGUI(jcEngine& e, juce::AudioProcessor& processor, std::optional<double> scaleOverride)
    : juce::AudioProcessorEditor(processor), engine(e)
{
    getProperties().set("GUIPLATFORM", 0);
    jModuleGUI::install();
    const auto shared = juce::File(getSharedFolderPath());
    userScale =
        scaleOverride.has_value() ? juce::jlimit(0.5, 2.0, *scaleOverride) : readUserScale(optionsFile::location());
    double scale = userScale;
    // Scales within one percent of 1 become exactly 1, so a rounded stored value does not give odd
    // sizes.
    if (scale >= 0.99 && scale <= 1.01)
        scale = 1.0;
    int displayHeight = 1080;
    if (displayHeightOverride > 0)
        displayHeight = displayHeightOverride;
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayHeight = display->totalArea.getHeight();
    const auto size = editorSize(scale, displayHeight, isCompanionProgram());
    // The factor is 1/750, so the drawing scale follows the width really used and not the user's
    // setting: 1125 wide gives 1.5, and a companion cut down to 1139 gives about 1.52 although the
    // user chose 2.
    double t = size.x * 0.0013333333333333333;
    if (t > 0.999 && t < 1.001)
        t = 1.0;
    if (auto* archive = getArchive())
        archive->setGuiScale(t);
    setGuiScaling(this, t);
    if (auto* archive = getArchive())
    {
        insertPedalGlow = archive->loadImage("insertpedal_glow.png");
        insertRackGlow = archive->loadImage("insertrack_glow.png");
    }
    // The question is asked only if the marker could be deleted; a marker that stays on disk would
    // otherwise bring it up at each opening.
    const auto marker = getSharedFolderPath().isNotEmpty() ? shared.getChildFile("keepguisettings") : juce::File();
    if (marker.existsAsFile() && marker.deleteFile())
        startTimer(1, 1000);
    startTimer(2, 2000);
    // This leads to resized, which stores the width and height that rebuildChainViews works with.
    setSize(size.x, size.y);
    // message boxes have no owner window: while a plug-in's editor is open they follow its scale
    // (its own times its host's) beyond the type size the look-and-feel already gives them; the
    // standalone program sizes its type at its start
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        setBoxScaleSource(this, [this] {
            // With an editor scale of 1.5, a host scale of 2 and type already sized for 1.5, the
            // boxes grow by 2. The floor of 0.5 keeps a tiny or zero type scale from blowing up
            // the quotient.
            const auto* laf = getTarnwickLookAndFeel();
            const float typeScale = laf != nullptr ? juce::jmax(0.5f, laf->guiScale) : 1.0f;
            return (float) getGuiScaling(this) * juce::Component::getApproximateScaleFactorForComponent(this)
                   / typeScale;
        });
    cloneLibrary::get().addListener(this);
    engine.setEditor(this);
    engine.setRtguiReceiver(this);
}

namespace
{
// Runs one update check and hands a found build to the editor on the message thread.
class updateCheckThread : public juce::Thread
{
public:
    updateCheckThread(updateCheck c, juce::Component::SafePointer<jEngineGUI> e)
        : juce::Thread("update check"), check(std::move(c)), editor(e)
    {
    }
    void run() override
    {
        // The check runs on this thread, so the message thread is not held up by the wait for an
        // answer.
        const auto found = check.run();
        if (! found.available || threadShouldExit())
            return;
        // The posted lambda carries copies because this thread object may be gone when it runs.
        // The editor pointer is tested there, on the message thread, where the editor is also
        // deleted.
        auto target = editor;
        juce::MessageManager::callAsync([target, found] {
            if (auto* e = target.getComponent())
                new CheckForUpdatesModal(e, e->getArchive(), found.url, found.message);
        });
    }

private:
    updateCheck check;
    juce::Component::SafePointer<jEngineGUI> editor;
};
}   // namespace

void jEngineGUI::startUpdateCheck()
{
    // No address means there is nothing to ask. The thread object is kept after its run, so an
    // editor makes at most one check.
    auto check = updateCheck::fromSettings();
    if (check.requestAddress().isEmpty() || updateThread != nullptr)
        return;
    updateThread = std::make_unique<updateCheckThread>(std::move(check), this);
    updateThread->startThread();
}

// The order matters: first whatever could still call into the editor is stopped or unregistered,
// then panels and module views go, and the viewports that hold the strips come last.
jEngineGUI::~jEngineGUI()
{
    // The registered scale function captures this editor and must not outlive it.
    clearBoxScaleSource(this);
    // The wait is one second longer than a default check's timeout, so a request that runs into
    // its timeout can still end by itself before JUCE stops the thread by force.
    if (updateThread != nullptr)
        updateThread->stopThread(updateCheck {}.timeoutMs + 1000);
    stopTimer(1);
    stopTimer(2);
    stopTimer(3);
    stopTimer(4);
    // Another editor may have registered in the meantime; its registration must stay.
    if (engine.getEditorComponent() == this)
        engine.setEditor(nullptr);
    // In-window dialogs still open over the editor go with it.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* overlay = dynamic_cast<jInvisibleComponent*>(getChildComponent(i)))
            if (auto* dialog = overlay->getDialog())
                delete dialog;
    if (engine.getRtguiReceiver() == this)
        engine.setRtguiReceiver(nullptr);
    {
        // The panel pointers turn null when a panel is deleted elsewhere, and deleting null does
        // nothing.
        const juce::ScopedLock sl(queueLock);
        for (auto& entry : rtguiEntries)
            delete entry.panel.getComponent();
        rtguiEntries.clear();
        messageQueue.clear();
    }
    // The strips own the module views; the modules forget them first.
    for (int chain = 0; chain < 2; ++chain)
        for (int sub = 0; sub < 3; ++sub)
            for (int i = 0; i < engine.getModuleCount(chain, sub); ++i)
                if (auto* m = engine.getModule(chain, sub, i))
                    if (m->getView() != nullptr)
                    {
                        // The view leaves its parent before it is deleted. The loops cover both
                        // chains and all three sub-chains, since views of sub-chains that are not
                        // shown exist as well.
                        if (auto* parent = m->getView()->getParentComponent())
                            parent->removeChildComponent(m->getView());
                        m->deleteView();
                    }
    titleBar.reset();
    // Each viewport owns its strip and deletes it here, so the raw strip pointers must not be used
    // from this point on.
    pedalViewport.reset();
    ampViewport.reset();
    effectsViewport.reset();
    filler.reset();
    const juce::ScopedLock sl(queueLock);
    pendingViews.clear();
}

jSimpleArchive* jEngineGUI::getArchive() const
{
    return getGuiArchive();
}

void jEngineGUI::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF333333u));
}

void jEngineGUI::paintOverChildren(juce::Graphics& g)
{
    // A disabled sub-chain is dimmed by a half-transparent black layer over its strip. Before the
    // first rebuild there is no title bar and nothing to dim.
    if (isShownSubChainEnabled() || titleBar == nullptr)
        return;
    if (auto* strip = getStrip(shownSubChain))
    {
        // The strip's bounds are relative to its viewport, which starts right below the title bar,
        // hence the shift.
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(strip->getBounds().translated(0, titleBar->getHeight()));
    }
}

void jEngineGUI::resized()
{
    width = getWidth();
    height = getHeight();
}

void jEngineGUI::timerCallback(int id)
{
    // JUCE timers repeat until stopped. Stopping first makes them one-shot: 1 asks about the scale
    // and starts itself again while a dialog is up, 2 checks for updates, 3 rebuilds the views and
    // 4 applies the delayed cabinet type.
    stopTimer(id);
    if (id == 1 && anotherDialogIsUp())
        startTimer(1, 1000);
    else if (id == 1)
        askToKeepScale(optionsFile::location());
    else if (id == 2)
        startUpdateCheck();
    else if (id == 3)
        rebuildChainViews();
    else if (id == 4)
    {
        // The same lock guards scheduleTrailingCabType, so module and type are taken as a pair.
        // Clearing the module marks the request as done.
        const juce::ScopedLock sl(requestLock);
        if (trailingCabModule != nullptr)
            engine.setSpeakerModuleType(trailingCabModule, trailingCabType);
        trailingCabModule = nullptr;
    }
}

// Receives the posted ids on the message thread: queueModuleView sends 1004, the RTGUI methods
// send 999 and 1000. Ids 1001 to 1003 throw away one sub-chain's viewport and have it made again.
void jEngineGUI::handleCommandMessage(int id)
{
    if (id >= 1001 && id <= 1003)
    {
        auto& viewport = id == 1001 ? pedalViewport : id == 1002 ? ampViewport : effectsViewport;
        // This deletes the strip too, so its raw pointer has to be cleared before the rebuild. The
        // filler goes with the pedal viewport because both are created in the same step and the
        // filler takes its position from it.
        viewport.reset();
        if (id == 1001)
            pedalStrip = nullptr, filler.reset();
        else if (id == 1002)
            ampStrip = nullptr;
        else
            effectsStrip = nullptr;
        rebuildChainViews();
    }
    else if (id == 1004)
        rebuildChainViews();
    else if (id == 999)
        showRtguiPanels();
    else if (id == 1000)
        deliverQueuedMessages();
    else if (id == 1006 && companionPages != nullptr)
        companionPages->cloneLibraryChanged();
    // Tarnwick keeps no clone browser to refresh on 1006: its browsers own themselves.
}

void jEngineGUI::registerRtgui(II_circuit* circuit, const juce::String& name, const juce::String& image,
                               const juce::String& text, const juce::String& b1, const juce::String& b2,
                               const juce::String& b3)
{
    {
        // An entry that is closing no longer counts as the holder of its name. A new registration
        // then gets an entry of its own, while the closing one waits for its last message.
        const juce::ScopedLock sl(queueLock);
        auto it = std::find_if(rtguiEntries.begin(), rtguiEntries.end(),
                               [&](const rtguiEntry& e) { return e.name == name && ! e.closing; });
        if (it == rtguiEntries.end())
        {
            rtguiEntry fresh;
            fresh.name = name;
            it = rtguiEntries.insert(rtguiEntries.end(), fresh);
        }
        // A null panel makes showRtguiPanels build a new one, also when a name is registered again
        // with other buttons.
        it->panel = nullptr;
        it->circuit = circuit;
        it->dirty = true;
        it->closing = false;
        it->image = image;
        it->text = text;
        it->buttons[0] = b1;
        it->buttons[1] = b2;
        it->buttons[2] = b3;
    }
    postCommandMessage(999);
}

// An empty unit leaves unit and range as they were. After one call with "%", 0 and 100, later
// calls can pass just header and value.
void jEngineGUI::setRtguiValue(const juce::String& name, const juce::String& header, double value, double from,
                               double to, const juce::String& unit)
{
    int changed = 0;
    {
        const juce::ScopedLock sl(queueLock);
        for (auto& e : rtguiEntries)
            if (e.name == name && ! e.closing)
            {
                e.progressHeader = header;
                e.progressValue = value;
                e.dirty = true;
                if (unit.isNotEmpty())
                {
                    e.progressUnit = unit;
                    e.progressFrom = from;
                    e.progressTo = to;
                }
                ++changed;
            }
    }
    // The messages go out after the lock is released. The first one handles all dirty entries;
    // further ones find the flags cleared.
    for (int i = 0; i < changed; ++i)
        postCommandMessage(999);
}

void jEngineGUI::finishRtgui(const juce::String& name, const juce::String& text)
{
    bool queued = false;
    {
        const juce::ScopedLock sl(queueLock);
        for (auto& e : rtguiEntries)
            if (e.name == name && ! e.closing)
            {
                // Marks the entry as closing, which hides it from the lookups by name but keeps
                // its circuit until the answer has been delivered.
                e.closing = true;
                if (auto* panel = e.panel.getComponent())
                    panel->closeAsync(text);
                else
                {
                    // With no panel to report the end, the answer goes through the message queue.
                    // The "async" mark lets say pick the closing entry and not a newer open one of
                    // the same name.
                    messageQueue.push_back({ "RTGUI", name, text, "async" });
                    queued = true;
                }
            }
    }
    if (queued)
        postCommandMessage(1000);
}

// Reads one field of the open entry with this name. An unknown name or field gives an empty var.
juce::var jEngineGUI::askRtgui(const juce::String& name, const juce::String& field)
{
    const juce::ScopedLock sl(queueLock);
    for (const auto& e : rtguiEntries)
        if (e.name == name && ! e.closing)
        {
            if (field == "TEXT")
                return e.text;
            if (field == "IMAGE")
                return e.image;
            if (field == "PROGRESS_HEADER")
                return e.progressHeader;
            if (field == "PROGRESS_VALUE")
                return e.progressValue;
            if (field == "PROGRESS_FROM")
                return e.progressFrom;
            if (field == "PROGRESS_TO")
                return e.progressTo;
            if (field == "PROGRESS_UNIT")
                return e.progressUnit;
            return {};
        }
    return {};
}

std::vector<rtguiEntry> jEngineGUI::getRtguiEntries()
{
    // The caller gets a copy, so it can go through the entries without holding the lock.
    const juce::ScopedLock sl(queueLock);
    return rtguiEntries;
}

void jEngineGUI::showRtguiPanels()
{
    // Dirty entries are copied and their flags cleared in one locked step. The panels are built
    // afterwards without the lock, and a change made meanwhile sets the flag again and posts its
    // own message.
    std::vector<rtguiEntry> dirty;
    {
        const juce::ScopedLock sl(queueLock);
        for (auto& e : rtguiEntries)
            if (e.dirty)
            {
                dirty.push_back(e);
                e.dirty = false;
            }
    }
    for (auto& copy : dirty)
    {
        if (copy.panel == nullptr)
        {
            auto* panel = new rtgui_generic(*this, this, getArchive(), copy.name, copy.buttons[0], copy.buttons[1],
                                            copy.buttons[2]);
            copy.panel = panel;
            // The list may have changed while the lock was free, so the live entry is looked up
            // again by name.
            const juce::ScopedLock sl(queueLock);
            for (auto& e : rtguiEntries)
                if (e.name == copy.name && ! e.closing)
                    e.panel = panel;
        }
        if (auto* panel = copy.panel.getComponent())
            panel->postCommandMessage(10);
    }
}

void jEngineGUI::deliverQueuedMessages()
{
    // Delivery works on a copy because say can lead to new entries in the queue while it runs. The
    // newest message is delivered first.
    std::vector<queuedMessage> copy;
    {
        const juce::ScopedLock sl(queueLock);
        copy = messageQueue;
    }
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        say(it->name, it->a, it->b, it->c);
    const juce::ScopedLock sl(queueLock);
    // New messages are appended at the end, so removing as many from the front as were copied
    // drops just the delivered ones. With two copied and one added meanwhile, the third stays for
    // its own command message. The minimum covers a queue that has become shorter.
    messageQueue.erase(messageQueue.begin(),
                       messageQueue.begin() + (std::ptrdiff_t) juce::jmin(copy.size(), messageQueue.size()));
}

namespace
{
// Amplifiers that never bring a cabinet along; a shipped one says so itself with the meta
// value "own_cabinet" (it plays the cabinet of what it imitates).
const juce::StringArray ampsWithoutCabinet { "72567205a391445b843917788bd6700e", "9b2d49cca5f74477b7070843faaa2291",
                                             "f540afd2028f48c39547522e44fb7d31", "8bf2f6542f7e4898a8518f5a012f1ec2",
                                             "c74895b6d8814906ac9c985b96cd8ed0" };
// Used when an amplifier names an impulse response of its own; otherwise the composite cabinet
// below is taken.
constexpr const char* impulseCabinet = "9ecf4a05a340c80b1d5aa3c904cfeb76";
constexpr const char* compositeCabinet = "241a1f58bd2e875fa6ae034d39e41034";

// A module counts as a group if the catalogue has both its " [1]" and its " [2]" part: "X" needs
// "X [1]" and "X [2]".
bool comesInParts(const juce::String& name)
{
    return name.isNotEmpty() && moduleCatalogue::findByName(name + " [2]") != nullptr
           && moduleCatalogue::findByName(name + " [1]") != nullptr;
}
}   // namespace

void jEngineGUI::requestReplaceModule(jcModule* module)
{
    int chain = 0, sub = 0, index = 0;
    if (titleBar != nullptr && engine.findModule(module, chain, sub, index))
        titleBar->say("jControl", "replacemodule", index, {});
}

// Puts a module into the shown sub-chain. A group brings its numbered parts along, and a newly
// added amplifier may bring a cabinet; replacing brings no cabinet.
void jEngineGUI::insertModuleGroup(const juce::String& uuid, int index, bool replace)
{
    const auto name = moduleCatalogue::getName(uuid);
    const bool parts = comesInParts(name);
    // The host's callback lock before the engine's: the audio callback takes them in that order.
    std::optional<juce::ScopedLock> callback;
    // Held for a group, so that an audio callback taking this lock waits until all parts are in.
    // It is declared before the engine operation and therefore released after it.
    if (parts)
        callback.emplace(processor.getCallbackLock());
    engineOperation op(engine.getLocks(), false);
    const int c = shownChain, sub = shownSubChain;
    if (parts)
    {
        // All parts use this same index, so a negative one is raised to a real position first.
        index = juce::jmax(0, index);
        engine.insertModule(nullptr, uuid, c, sub, {}, {}, index, replace, false);
        // Going from the highest part down at one index puts each part ahead of the one inserted
        // before it, which ends as [1], [2] and so on, followed by the main module. Numbers
        // missing from the catalogue are skipped, so a group of two simply does nothing for 5, 4
        // and 3.
        for (int part = 5; part >= 1; --part)
        {
            const auto partUuid = moduleCatalogue::getUuidByName(name + " [" + juce::String(part) + "]");
            if (partUuid.isNotEmpty())
                engine.insertModule(nullptr, partUuid, c, sub, {}, {}, index, false, false);
        }
        return;
    }
    auto* module = engine.insertModule(nullptr, uuid, c, sub, {}, {}, index, replace, false);
    if (replace || module == nullptr || sub != 1)
        return;
    const auto* entry = moduleCatalogue::findByUuid(uuid);
    // A cabinet is added only for a module whose single category is "Amps", that is not on the
    // list above and does not bring its own, and only while the chain has no speaker module yet.
    if (entry == nullptr || entry->categories.size() != 1 || entry->categories[0] != "Amps"
        || ampsWithoutCabinet.contains(uuid) || module->getMetaValue("own_cabinet") == "1"
        || engine.chainHasSpeakerModule(c, sub))
        return;
    // The impulse response wins over the cabinet and microphone names. Without it the two names
    // are filled in separately: an amplifier that gives just a microphone gets that one with the
    // "4x12 Closed" cabinet.
    const auto ir = module->getMetaValue("rir_ir");
    const auto cab = module->getMetaValue("rir2cab"), mike = module->getMetaValue("rir2mike");
    if (ir.isNotEmpty())
    {
        if (auto* cabinet = engine.insertModule(nullptr, impulseCabinet, c, sub, {}, {}, -1, false, false))
            cabinet->setCircuitParameter("cFileName", ir);
    }
    else if (auto* cabinet = engine.insertModule(nullptr, compositeCabinet, c, sub, {}, {}, -1, false, false))
    {
        cabinet->setCircuitParameter("cab_name", cab.isNotEmpty() ? cab : juce::String("4x12 Closed"));
        cabinet->setCircuitParameter("mike_name", mike.isNotEmpty() ? mike : juce::String("Dynamic 57"));
    }
}

namespace
{
// Runs f on the message thread while the editor lives.
template <typename F>
void onMessageThread(jEngineGUI* editor, F&& f)
{
    // On the message thread f has finished when this returns; from another thread it runs later,
    // on a copy, so f must not refer to the caller's locals.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        f(*editor);
    else
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<jEngineGUI>(editor), f]() mutable {
            if (auto* e = safe.getComponent())
                f(*e);
        });
}
}   // namespace

void jEngineGUI::offerInputProfileReset(const juce::String&)
{
    onMessageThread(this, [](jEngineGUI& e) { new input_kyp_reset_ir(&e, &e, e.getArchive()); });
}

void jEngineGUI::offerInputProfileSave()
{
    onMessageThread(this, [](jEngineGUI& e) { new kyp_description_entry(&e, &e, e.getArchive()); });
}

void jEngineGUI::openOutputProfileBrowser()
{
    onMessageThread(this, [](jEngineGUI& e) {
        if (auto* title = e.getTitleBar())
            title->say("jControl", "kyp_output_open_browser", {}, {});
    });
}

// Carries out a command by its name; what a, b and c mean depends on that name. Unknown names are
// ignored, and the result is empty unless the companion's pages answer.
juce::var jEngineGUI::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    // The companion's pages come first and take these names completely; nothing below sees them.
    if (companionPages != nullptr && (name.startsWith("tq_") || name == "Done"))
        return companionPages->say(name, a, b, c);
    if (name == "reset_input_kyp_on_reload")
        engine.setEngineValue(name, a, true, true);
    else if (name == "pickupprofilenow")
        engine.setEngineValue(name, 1, true, true);
    else if (name == "user_profile_dropdown_load")
        engine.setEngineValue(name, a.toString(), true, true);
    else if (name == "kyp_input_save_name_description" || name == "kyp_output_open_browser")
    {
        if (titleBar != nullptr)
            titleBar->say("jControl", name, a, b);
    }
    else if (name == "Insert UUID")
        insertModuleGroup(a.toString(), (int) b, false);
    else if (name == "Select a module")
    {
        // At most one placement overlay is kept. If the earlier one has already closed, the
        // pointer is null and the delete does nothing.
        delete placementOverlay.getComponent();
        auto* overlay = new moduleselectoverlay(this, this, getArchive());
        const auto* entry = moduleCatalogue::findByName(a.toString());
        // An unknown name still opens the overlay, with an empty catalogue entry.
        overlay->setModule(this, entry != nullptr ? *entry : moduleCatalogueEntry());
        overlay->showDialog();
        placementOverlay = overlay;
    }
    else if (name == "Replace module")
    {
        const auto uuid = moduleCatalogue::getUuidByName(a.toString());
        if (uuid.isNotEmpty())
            insertModuleGroup(uuid, (int) b, true);
    }
    else if (name == "q6_clonemanager")
    {
        // the clone browser of a clone-player module in the shown sub-chain; it owns itself
        if (auto* module = engine.getModule(shownChain, shownSubChain, static_cast<int>(a)))
            new Q6BelvotrixPresetManager(this, this, getArchive(), module);
    }
    else if (name == "audioMidiSettings")
        engine.openAudioMidiSettings();
    else if (name == "RTGUI")
    {
        const juce::ScopedLock sl(queueLock);
        // The mark has to agree with the entry's state: a plain answer belongs to an open entry,
        // an "async" one to an entry that finishRtgui has closed. Two entries sharing a name
        // during a change-over are kept apart this way.
        const bool async = c.toString() == "async";
        for (auto it = rtguiEntries.begin(); it != rtguiEntries.end(); ++it)
            if (it->name == a.toString() && it->closing == async)
            {
                // Circuit and name are copied out before the erase, which invalidates the
                // iterator. The circuit's reaction may change the list again, so the loop has to
                // end after this entry.
                auto* circuit = it->circuit;
                const auto entryName = it->name;
                rtguiEntries.erase(it);
                // Re-entrant lock: the circuit may register or finish entries from here.
                if (circuit != nullptr)
                    circuit->setParameter(entryName, b.toString(), true, true);
                break;
            }
    }
    return {};
}

juce::var jEngineGUI::ask(const juce::String& name)
{
    if (name == "reset_input_kyp_on_reload" || name == "pickupprofilenowquickenabled")
        return engine.getEngineValue(name);
    return {};
}

void jEngineGUI::showSubChain(int chain, int subChain)
{
    // Values out of range are pulled to the nearest valid one: sub-chain 5 shows sub-chain 2.
    shownChain = juce::jlimit(0, 1, chain);
    shownSubChain = juce::jlimit(0, 2, subChain);
    rebuildChainViews();
    if (titleBar != nullptr)
        titleBar->repaint();   // its fill marks the shown sub-chain
}

int jEngineGUI::getShownModuleCount()
{
    return engine.getModuleCount(shownChain, shownSubChain);
}

bool jEngineGUI::isShownSubChainEnabled()
{
    return engine.isSubChainEnabled(shownChain, shownSubChain);
}

// A value of -1 matches anything: (-1, 1) is true for either chain as long as sub-chain 1 is
// shown.
bool jEngineGUI::isForChain(int chain, int subChain)
{
    return (chain == -1 || chain == shownChain) && (subChain == -1 || subChain == shownSubChain);
}

void jEngineGUI::queueModuleView(jcModule* module)
{
    {
        const juce::ScopedLock sl(queueLock);
        // Nothing is deleted here. The rebuild that the message triggers drops the module's old
        // view and, if the module is in the shown sub-chain, asks for a new one.
        pendingViews.push_back(module);
    }
    postCommandMessage(1004);
}

void jEngineGUI::scheduleTrailingCabType(jcModule* module, int type)
{
    // Each call starts the 100 ms wait again and overwrites the waiting request, so just the last
    // one is applied. Three calls 30 ms apart change the type once, 100 ms after the third.
    const juce::ScopedLock sl(requestLock);
    stopTimer(4);
    trailingCabModule = module;
    trailingCabType = type;
    startTimer(4, 100);
}

juce::Viewport* jEngineGUI::getViewport(int subChain) const
{
    return subChain == 0 ? pedalViewport.get() : subChain == 1 ? ampViewport.get() : effectsViewport.get();
}

// The strips belong to their viewports; these are borrowed pointers, null until the first rebuild
// has made them.
juce::Component* jEngineGUI::getStrip(int subChain) const
{
    if (subChain == 0)
        return pedalStrip;
    return subChain == 1 ? static_cast<juce::Component*>(ampStrip) : effectsStrip;
}

juce::Component* jEngineGUI::viewOfShown(int index)
{
    return engine.getModuleView(shownChain, shownSubChain, index);
}

// Brings the editor in line with the engine. It can be repeated freely: existing viewports are
// kept, while visibility, positions and strip sizes are worked out again for the shown sub-chain.
void jEngineGUI::rebuildChainViews()
{
    auto* archive = getArchive();
    const double s = archive != nullptr ? archive->getGuiScale() : 1.0;
    const int W = width, H = height;
    // The scroll bar takes whatever width exceeds 750 scaled units, but at least 10 of them: at
    // scale 1.5 and a width of 1125 nothing is left over, so it becomes 15.
    const int thickness = juce::jmax(W - (int) (s * 750), (int) (s * 10));
    {
        std::vector<jcModule*> pending;
        {
            const juce::ScopedLock sl(queueLock);
            // The swap empties the list while the lock is held; modules queued after it post
            // another rebuild.
            pending.swap(pendingViews);
        }
        // A module may have been removed since it was queued, so the engine is asked about the
        // pointer before it is used.
        for (auto* m : pending)
            if (engine.containsModule(m))
            {
                if (auto* view = m->getView())
                    if (auto* parent = view->getParentComponent())
                        parent->removeChildComponent(view);
                m->deleteView();
            }
    }
    // The title bar has to come first, because its height sets where the viewports start and the
    // strips are given a pointer to it.
    if (titleBar == nullptr)
    {
        titleBar = std::make_unique<jTitleGUI>(*this, this, engine);
        titleBar->setSize(W, titleBar->getHeight());
        addAndMakeVisible(*titleBar);
    }
    const int titleHeight = titleBar->getHeight();
    if (pedalViewport == nullptr)
    {
        pedalViewport = std::make_unique<ViewportPedals>();
        // the board leaves its sideways scroll bar inside the editor
        const int room = juce::jmax(0, H - titleHeight);
        pedalStrip = new jComponentWithPedalBackground(archive, pedalViewport.get(), titleBar.get(), 0,
                                                       juce::jmax(0, room - thickness));
        // Passing true hands the strip over to the viewport, which deletes it.
        pedalViewport->setViewedComponent(pedalStrip, true);
        pedalViewport->setScrollBarThickness(thickness);
        // a board taller than the editor shows (its tallest face at 2x on a small screen) scrolls upwards too
        if (pedalStrip->getBoardHeight() + thickness > room)
            pedalViewport->setScrollBarsShown(true, true, true, true);
        // The viewport is no taller than the board with its scroll bar; the filler covers what
        // remains down to the editor's bottom edge.
        pedalViewport->setBounds(0, titleHeight, W, juce::jmin(room, pedalStrip->getBoardHeight() + thickness));
        addChildComponent(*pedalViewport);
        filler = std::make_unique<ColouredComponent>(juce::Colour(0xFF000000u));
        filler->setBounds(0, pedalViewport->getBottom(), W, juce::jmax(0, H - pedalViewport->getBottom()));
        addChildComponent(*filler);
    }
    // Creates one rack viewport with its strip, whose type is deduced from the member pointer
    // passed in. An existing viewport is left alone, so after a reset of one rack the other stays
    // as it was.
    auto makeRack = [&](std::unique_ptr<juce::Viewport>& viewport, auto*& strip, auto makeViewport) {
        if (viewport != nullptr)
            return;
        viewport = makeViewport();
        using stripType = std::remove_pointer_t<std::remove_reference_t<decltype(strip)>>;
        strip = new stripType(archive, titleBar.get());
        viewport->setViewedComponent(strip, true);
        viewport->setScrollBarThickness(thickness);
        viewport->setBounds(0, titleHeight, W, H - titleHeight);
        addChildComponent(*viewport);
    };
    makeRack(ampViewport, ampStrip, [] { return std::make_unique<ViewportAmp>("Rack"); });
    makeRack(effectsViewport, effectsStrip, [] { return std::make_unique<ViewportRack>("Rack"); });
    titleBar->setTopLeftPosition(0, 0);
    titleBar->setVisible(true);

    // One viewport is visible at a time, and the black filler is shown with the pedal board alone.
    pedalViewport->setVisible(shownSubChain == 0);
    filler->setVisible(shownSubChain == 0);
    ampViewport->setVisible(shownSubChain == 1);
    effectsViewport->setVisible(shownSubChain == 2);

    auto* strip = static_cast<jChainStrip*>(getStrip(shownSubChain));
    // Both chains share one strip per sub-chain, so views of the other chain may still be in it.
    // All children are hidden, then the button and the current views are shown again.
    for (auto* child : strip->getChildren())
        child->setVisible(false);
    strip->showAddButton();

    engine.renumberModules();
    // Without this reset the views would be placed behind the extent of the previous rebuild.
    strip->totalExtent = 0;
    strip->resized();
    const int count = engine.getModuleCount(shownChain, shownSubChain);
    for (int i = 0; i < count; ++i)
    {
        auto* view = engine.createModuleView(shownChain, shownSubChain, i, this);
        // A module without a view leaves no gap, since the extent grows only with the views that
        // are placed.
        if (view == nullptr)
            continue;
        strip->addAndMakeVisible(view);
        if (shownSubChain == 0)
        {
            // the companion program centres a lone pedal in the editor
            const int left = count == 1 && strip->isCompanion() ? W / 2 - view->getWidth() / 2 : 70;
            // The row starts 70 pixels from the left: two pedals 100 and 150 wide stand at 70 and
            // 170, and the extent becomes 250.
            view->setTopLeftPosition(left + strip->totalExtent, pedalStrip->getPedalRow());
            strip->totalExtent += view->getWidth();
            strip->resized();
        }
        else
        {
            // Racks are stacked from the top: heights of 200 and 150 give the positions 0 and 200.
            view->setTopLeftPosition(0, strip->totalExtent);
            strip->totalExtent += view->getHeight();
        }
    }
    auto* viewport = getViewport(shownSubChain);
    // The box around all visible children, the add button included when it is shown; the strip
    // must be large enough for it.
    juce::Rectangle<int> united;
    for (auto* child : strip->getChildren())
        if (child->isVisible())
            united = united.isEmpty() ? child->getBounds() : united.getUnion(child->getBounds());
    if (shownSubChain == 0)
    {
        const int v = juce::jmax(juce::jmax(viewport->getHeight(), 620), pedalStrip->getBoardHeight());
        // The board extends 200 pixels beyond the last visible child: a right edge at 1000 in a
        // viewport 1125 wide gives a strip 1200 wide.
        const int w = juce::jmax(united.getRight(), 1);
        // The board fills the viewport at least, so no editor background shows under it.
        strip->setSize(juce::jmax(viewport->getWidth(), w + 200), juce::jmax(v, united.getBottom()));
        // This has to follow setSize, as a viewport can scroll only within the size its content
        // has by then.
        pedalStrip->placeFirstView();
    }
    else
    {
        strip->setSize(juce::jmax(W, united.getWidth()), juce::jmax(viewport->getHeight(), united.getHeight()));
        // Leaves 200 scaled units below the last rack, and 64 pixels more once scrolling is
        // needed. At scale 1.5 an extent of 900 needs 1200; in a viewport 900 high the strip
        // becomes 1264 high.
        const int need = (int) (s * 200 + strip->totalExtent);
        if (need > viewport->getHeight())
            strip->setSize(strip->getWidth(), need + 64);
        // setSize does not call resized when the size stays the same, so the strip is told
        // explicitly that its extent has changed.
        strip->resized();
        strip->repaint();
    }
    engine.noteEditorRebuilt();
    repaint();
}

// Finds what lies under a point given in the caller's coordinates. Over a view it returns that
// module and its index; beside all views it returns null with the index one past the last; in an
// empty sub-chain the index is -1. With autoScroll it also moves the view when the point is near
// an edge.
jcModule* jEngineGUI::findInsertPosition(juce::Component* caller, juce::Point<int> point, int& subChain, int& index,
                                         bool autoScroll)
{
    subChain = shownSubChain;
    index = -1;
    const int count = getShownModuleCount();
    if (count == 0)
        return nullptr;
    auto* viewport = getViewport(shownSubChain);
    if (autoScroll && viewport != nullptr)
    {
        const auto inViewport = viewport->getLocalPoint(caller, point);
        const bool pedals = shownSubChain == 0;
        const float d = (float) (pedals ? inViewport.x : inViewport.y);
        const float size = (float) (pedals ? viewport->getWidth() : viewport->getHeight());
        // The speed falls with the square of the distance from the edge, on either side of it: 20
        // pixels per call at the edge, 5 at a distance of 50, and none from 78 on.
        const float nearEdge = juce::jmax(0.0f, 20.0f - 0.2f * std::abs(d));
        const float farEdge = juce::jmax(0.0f, 20.0f - 0.2f * std::abs(size - d));
        const int stepNear = (int) (nearEdge * nearEdge * 0.05f), stepFar = (int) (farEdge * farEdge * 0.05f);
        auto position = viewport->getViewPosition();
        // In a small viewport both edges may pull at once, so the difference decides the
        // direction.
        const int step = stepFar - stepNear;
        if (step != 0)
        {
            if (pedals)
                position.x += step;
            else
                position.y += step;
            viewport->setViewPosition(position);
        }
    }
    // The point is converted for each view after the scrolling, so the hit matches what is now on
    // screen.
    for (int i = 0; i < count; ++i)
        if (auto* view = viewOfShown(i))
            if (view->getLocalBounds().contains(view->getLocalPoint(caller, point)))
            {
                index = i;
                return engine.getModule(shownChain, shownSubChain, i);
            }
    index = count;
    return nullptr;
}

juce::Rectangle<int> jEngineGUI::getInsertMarkerArea(juce::Component* target, int index, bool overModule)
{
    const int count = getShownModuleCount();
    auto* strip = getStrip(shownSubChain);
    if (strip == nullptr)
        return {};
    auto toTarget = [&](juce::Rectangle<int> r) { return target->getLocalArea(strip, r); };
    if (overModule)
    {
        auto* view = index >= 0 && index < count ? viewOfShown(index) : nullptr;
        return view != nullptr ? toTarget(view->getBounds()) : juce::Rectangle<int>();
    }
    auto* viewAt = index >= 0 && index < count ? viewOfShown(index) : nullptr;
    auto* last = count > 0 ? viewOfShown(count - 1) : nullptr;
    if (shownSubChain == 0)
    {
        // The line stands at the left edge of the view at this index, or at the right edge of the
        // last view when the index is past the end. An empty board has it at 0.
        const int x = count == 0 ? 0 : viewAt != nullptr ? viewAt->getX() : last != nullptr ? last->getRight() : 0;
        const double s = getArchive() != nullptr ? getArchive()->getGuiScale() : 1.0;
        return toTarget({ x, pedalStrip->getPedalRow(), 2, (int) (s * 288) });
    }
    const int y = count == 0 ? 0 : viewAt != nullptr ? viewAt->getY() : last != nullptr ? last->getBottom() : 0;
    // A line scrolled out above the viewport is dropped, since it would land over the title bar: a
    // position of 300 with the view scrolled to 400 gives an empty area.
    if (auto* viewport = getViewport(shownSubChain))
        if (y - viewport->getViewPositionY() < 0)
            return {};
    return toTarget({ 0, y, strip->getWidth(), 2 });
}
