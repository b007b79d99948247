// The companion program's window in the test process, used as a user would: the cloning
// wizard walked page by page from the cloner page to a saved clone (routing over stand-in
// devices, the capture of the software amplifier by the real processor with a small fit,
// match, refine, skin, save; the clone file read back and played in the player); presets
// loaded from the browser page through the player chain rule; the RuzudErade assembler's
// preview of a clone in the player.
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/app/mainwindow.h"
#include "belvotrix/wizards/clonebrowser.h"
#include "belvotrix/wizards/clonerclone.h"
#include "belvotrix/wizards/clonerconnect.h"
#include "belvotrix/wizards/clonerpages.h"
#include "belvotrix/wizards/companiontitle.h"
#include "belvotrix/wizards/playerchainrule.h"
#include "belvotrix/wizards/ruzuderadeassembler.h"
#include "belvotrix/wizards/wizardframe.h"
#include "belvotrix/wizards/wizardwidgets.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/cloneplayer/cloneplayer.h"
#include "common/clones/clonefiles.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetcompose.h"
#include "common/engine/presetoperations.h"
#include "common/presets/jPresetManager.h"
#include "tests/belvotrix/capture/simulated_amp.h"
#include "tests/belvotrix/clonefit/small_fit.h"
#include "tests/belvotrix/wizards/fake_devices.h"
#include "tests/belvotrix/wizards/message_dialogs.h"
#include "tests/belvotrix/wizards/clone_folder.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/ui_controls/controlTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <thread>

namespace
{
// Where the player finds its clones in these tests (the player's source is process-wide).
cloneLibrary* playerLibrary = nullptr;
juce::File playerShared;

void servePlayerFrom(cloneLibrary& library)
{
    playerLibrary = &library;
    playerShared = library.getSharedFolder();
    setClonePlayerSource({ [](const juce::String& reference, cloneCacheContents& out) {
                              return playerLibrary != nullptr && playerLibrary->findClone(reference, out);
                          },
                           [](const juce::String& reference, juce::MemoryBlock& out) {
                               return loadCloneData(reference, out, playerShared);
                           } });
}

// Chain A and B as "<chain><sub>:<uuid>" rows.
juce::StringArray chainShape(jcEngine& engine)
{
    juce::StringArray out;
    for (int chain = 0; chain < jcEngine::numChains; ++chain)
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
            for (int i = 0; i < engine.getModuleCount(chain, sub); ++i)
                out.add(juce::String(chain) + juce::String(sub) + ":" + engine.getModule(chain, sub, i)->getUuid());
    return out;
}

// What a page shows, in page units: its visible controls (the busy ring by the part it draws).
std::vector<std::pair<juce::String, juce::Rectangle<int>>> shownControls(genWizardPage& p, bool hiddenToo = false)
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> out;
    for (auto* c : p.getChildren())
    {
        if ((! c->isVisible() && ! hiddenToo) || c->getBounds().isEmpty())
            continue;
        auto r = c->getBounds();
        if (dynamic_cast<wizardRotatingImage*>(c) != nullptr)
            r = juce::Rectangle<int>(22, 3, 70, 70) + r.getPosition();
        juce::String name = c->getName();
        if (auto* b = dynamic_cast<juce::Button*>(c))
            name = b->getButtonText();
        else if (auto* l = dynamic_cast<juce::Label*>(c))
            name = l->getText();
        out.push_back({ name.isEmpty() ? juce::String(typeid(*c).name()) : name, r });
    }
    return out;
}

// The page units the background picture covers.
juce::Rectangle<float> pictureArea(const genWizardPage& p)
{
    const float w = (float) p.backgroundImage.getWidth() / p.imageScale;
    const float h = (float) p.backgroundImage.getHeight() / p.imageScale;
    return { (float) (p.getWidth() / 2) - w * 0.5f, 20.0f, w, h };
}

// Pixels of the background picture's text and drawings (not its panel, not its border) in r.
int pictureInkIn(const genWizardPage& p, juce::Rectangle<int> r)
{
    const auto area = pictureArea(p);
    const auto inside = r.toFloat().getIntersection(area.reduced(4.0f));
    if (inside.isEmpty())
        return 0;
    const float s = p.imageScale;
    const juce::Image::BitmapData pixels(p.backgroundImage, juce::Image::BitmapData::readOnly);
    const auto panel = juce::Colour(0xFF232120);
    int ink = 0;
    for (int y = (int) ((inside.getY() - area.getY()) * s); y < (int) ((inside.getBottom() - area.getY()) * s); ++y)
        for (int x = (int) ((inside.getX() - area.getX()) * s); x < (int) ((inside.getRight() - area.getX()) * s); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            const int d = std::abs(c.getRed() - panel.getRed()) + std::abs(c.getGreen() - panel.getGreen())
                          + std::abs(c.getBlue() - panel.getBlue());
            ink += c.getAlpha() > 128 && d > 60 ? 1 : 0;
        }
    return ink;
}

// Each shown control and the picture are on screen inside the frame, no two controls
// overlap and no control covers the picture's titles, texts or drawings.
void expectClearLayout(genWizard& frame, genWizardPage& p, const juce::String& page)
{
    SCOPED_TRACE(page.toStdString() + " at " + frame.getLocalBounds().toString().toStdString());
    ASSERT_TRUE(p.backgroundImage.isValid());
    const auto screen = frame.getLocalBounds().toFloat().expanded(0.5f);
    EXPECT_TRUE(screen.contains(frame.getLocalArea(&p, pictureArea(p)))) << "the picture is cut off";
    const auto controls = shownControls(p);
    ASSERT_FALSE(controls.empty());
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& [name, r] = controls[i];
        EXPECT_TRUE(screen.contains(frame.getLocalArea(&p, r.toFloat()))) << name << " " << r.toString();
        EXPECT_EQ(pictureInkIn(p, r), 0) << name << " " << r.toString() << " covers the picture's text or drawing";
        const auto panel = pictureArea(p);
        EXPECT_TRUE(panel.contains(r.toFloat()) || ! panel.intersects(r.toFloat()))
            << name << " " << r.toString() << " lies across the picture's edge";
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(r.intersects(controls[j].second)) << name << " and " << controls[j].first;
    }
    // whole components too (the busy ring's reaches past what it draws)
    for (auto* c : p.getChildren())
        if (c->isVisible())
        {
            EXPECT_TRUE(screen.contains(frame.getLocalArea(&p, c->getBounds().toFloat())))
                << typeid(*c).name() << " " << c->getBounds().toString() << " reaches off screen";
        }
}

struct CompanionProgram : ::testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int n = 512, channelCount = 3;
    // the channels the routing page is given: instrument in 0, return in 1; amp out 0, monitors 1 and 2
    static constexpr int instrumentChannel = 0, returnChannel = 1, ampChannel = 0;

    juce::String productBefore, prefixBefore;
    std::unique_ptr<ownShared::scope> own;
    juce::File shared = makeTestFolder("tw_cloner_walk_");
    wizardTest::fakeDevices devices;
    std::map<juce::String, juce::String> settings;
    qevTQ::ProfilerFitter fitter;
    simulatedAmp amp;
    std::unique_ptr<belvotrixProcessor> processor;
    std::unique_ptr<belvotrixWindow> window;
    juce::StringArray messages;
    double now = 100.0;
    int64_t samples = 0, lastTick = 0, lastPoll = 0, playTime = 0;
    std::vector<std::vector<float>> channels =
        std::vector<std::vector<float>>(channelCount, std::vector<float>(n, 0.0f));
    std::vector<float> pendingReturn = std::vector<float>(n, 0.0f);

    void SetUp() override
    {
        setupResourceArchive();   // the shared folder: the module list and the baked skins
        // a mirror of it, as the program's preset store and clone library write into it
        own = std::make_unique<ownShared::scope>();
        ASSERT_TRUE(own->isValid());
        productBefore = getProductName();
        prefixBefore = getSettingsPrefix();
        setProductIdentity("Belvotrix", "TQ");
        // the program's own module list (the clone player among it), whatever an earlier test of
        // this process built the catalogue as; it lists only modules whose circuit types are registered
        registerAllCircuitTypes();
        moduleCatalogue::scanFolderForCompanion(juce::File(getSharedFolderPath()).getChildFile("modules"));
        getClonerWizardFlags() = {};
        getClonerWizardFlags().globalAudioSetupActive = true;
        getClonerWizardState() = {};
        getClonerWizardState().sharedFolder = shared;   // the clone and the skins live here, not in the build
        const auto skin =
            juce::File(getSharedFolderPath()).getChildFile("presets/customizations/tq_amps/Blackface.png");
        ASSERT_TRUE(skin.existsAsFile()) << "the build bakes the clone skins";
        const auto skins = shared.getChildFile("presets/customizations/tq_amps");
        ASSERT_TRUE(skins.createDirectory());
        ASSERT_TRUE(skin.copyFileTo(skins.getChildFile("Blackface.png")));
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)> reply) {
            messages.add(r.message);
            if (r.isQuestion && reply)
                reply(true);
        });

        useSmallFit(fitter);
        processor = std::make_unique<belvotrixProcessor>();
        processor->setClock([this] { return now; });
        processor->setFitter(&fitter);
        processor->setPlayConfigDetails(channelCount, channelCount, rate, n);
        processor->prepareToPlay(rate, n);
        amp.gain = 2.0f;
        amp.clip = true;
        amp.lowpassHz = 6000.0f;
        amp.delay = 300;
        amp.noise = 1e-6f;
        window = std::make_unique<belvotrixWindow>(*processor, noDevices());
        wizardTest::pump();
    }
    void TearDown() override
    {
        window.reset();
        if (processor != nullptr)
        {
            processor->endSession();
            processor->setFitter(nullptr);
        }
        processor.reset();
        setClonePlayerSource({});
        playerLibrary = nullptr;
        setAttentionTestHook({});
        getClonerWizardFlags() = {};
        getClonerWizardState() = {};
        setProductIdentity(productBefore, prefixBefore);
        shared.deleteRecursively();
        own.reset();
    }
    static juce::AudioDeviceManager& noDevices()
    {
        static juce::AudioDeviceManager d;   // never opened: the routing page is given its stand-in
        return d;
    }
    belvotrixMainView& view() { return window->getMainView(); }
    genWizard& wizard() { return *view().getClonerWizard(); }
    template <typename Page>
    Page& page(int index)
    {
        auto* p = dynamic_cast<Page*>(wizard().getPage(index));
        EXPECT_NE(p, nullptr) << index;
        return *p;
    }
    void settle()
    {
        ASSERT_TRUE(wizardTest::waitFor([this] { return ! wizard().isFading(); }, 5000));
    }
    void click(juce::Button& b)
    {
        ASSERT_TRUE(b.isShowing()) << b.getButtonText();
        ASSERT_TRUE(b.isEnabled()) << b.getButtonText();
        b.triggerClick();
        wizardTest::pump();
        settle();
    }
    // What the user sees: the named page is the frame's current one and is on screen.
    void expectPage(const juce::String& name)
    {
        ASSERT_TRUE(wizard().isVisible());
        ASSERT_GE(wizard().currentPageIndex, 0);
        EXPECT_EQ(wizard().getPageName(wizard().currentPageIndex), name);
        EXPECT_TRUE(wizard().getPage(wizard().currentPageIndex)->isShowing()) << name;
        wizardTest::saveShot(view(), "walk_" + name.toLowerCase());
    }
    static void choose(juce::ComboBox& list, int id) { list.setSelectedId(id, juce::sendNotificationSync); }

    // The routing page after the current one, given the stand-in devices and a folder of the test's.
    tqWizConnect& standInRouting()
    {
        auto& routing = page<tqWizConnect>(wizard().currentPageIndex + 1);
        routing.useDevices(&devices);
        routing.profileFile = shared.getChildFile(liveDevicesProfile::fileName);
        routing.readSetting = [this](const juce::String& key, double fallback) {
            auto it = settings.find(key);
            return it != settings.end() ? it->second.getDoubleValue() : fallback;
        };
        routing.writeSetting = [this](const juce::String& key, const juce::String& value) {
            settings[key] = value;
            return true;
        };
        return routing;
    }

    // The cloner at a companion window size: each page keeps its controls apart, on screen
    // and off the picture's texts and drawings.
    void expectClearClonerPagesAt(int width, int height)
    {
        view().setSize(width, height);
        wizardTest::pump();
        ASSERT_EQ(view().getWidth(), width);
        click(*view().getPageButtons()->getButton("CLONER"));
        ASSERT_NE(view().getClonerWizard(), nullptr);
        expectPage("Welcome");
        // the start button inside the picture's frame, not across its edge
        expectClearLayout(wizard(), page<tqWizWelcome>(0), "Welcome");
        click(page<tqWizWelcome>(0).getStartButton());

        expectPage("Type");
        auto& type = page<tqWizSelectCloneType>(wizard().currentPageIndex);
        expectClearLayout(wizard(), type, "Type, hint shown");
        // the backdrop reaches the frame's bottom: no bare black fill below it
        const auto shot = wizard().createComponentSnapshot(wizard().getLocalBounds());
        EXPECT_NE(shot.getPixelAt(4, shot.getHeight() - 2).getARGB(), 0xFF000000u);
        EXPECT_NE(shot.getPixelAt(shot.getWidth() - 4, shot.getHeight() - 2).getARGB(), 0xFF000000u);
        click(*type.pictures[0]);
        click(*type.pictures[3]);
        standInRouting();
        click(type.next);

        expectPage("Routing");
        auto& routing = page<tqWizConnect>(wizard().currentPageIndex);
        expectClearLayout(wizard(), routing, "Routing");
        // the level warnings, as a hot return and instrument show them
        routing.returnWarning.updateLevel(1.0f);
        routing.instrumentWarning.updateLevel(1.0f);
        ASSERT_TRUE(routing.returnWarning.isVisible() && routing.instrumentWarning.isVisible());
        wizardTest::saveShot(view(), "walk_routing_warnings");
        expectClearLayout(wizard(), routing, "Routing, warnings shown");

        jumpTo(wizard(), "Match");
        expectPage("Match");
        expectClearLayout(wizard(), *wizard().getPage(wizard().currentPageIndex), "Match");

        // the capture, the match page's choices kept at their defaults
        jumpTo(wizard(), "Clone");
        expectPage("Clone");
        auto& clone = page<tqWizClone>(wizard().currentPageIndex);
        expectClearLayout(wizard(), clone, "Clone, counting down");
        // the note, and every control the capture shows later (progress, meters, message)
        EXPECT_EQ(pictureInkIn(clone, tqWizClone::noteArea()), 0) << "the note is written over the picture";
        for (const auto& [name, r] : shownControls(clone, true))
            EXPECT_FALSE(r.intersects(tqWizClone::noteArea())) << name << " under the note";
        EXPECT_TRUE(wizard().getLocalBounds().contains(wizard().getLocalArea(&clone, tqWizClone::noteArea())));

        for (const auto* name : { "Refine", "Skin", "Save" })
        {
            jumpTo(wizard(), name);
            expectPage(name);
            expectClearLayout(wizard(), *wizard().getPage(wizard().currentPageIndex), name);
        }

        // the RuzudErade pages in the same window
        click(*view().getPageButtons()->getButton("RUZUDERADE"));
        auto* assembler = view().getAssemblerWizard();
        ASSERT_NE(assembler, nullptr);
        for (int i = 0; i < assembler->getPageCount(); ++i)
        {
            const auto name = assembler->getPageName(i);
            jumpTo(*assembler, name);
            wizardTest::saveShot(view(), "walk_ruzuderade_" + name.toLowerCase());
            expectClearLayout(*assembler, *assembler->getPage(i), "RuzudErade " + name);
        }
    }

    // Straight to the named page of a frame, once its fade is over.
    static void jumpTo(genWizard& frame, const juce::String& name)
    {
        for (int i = 0; i < frame.getPageCount(); ++i)
            if (frame.getPageName(i) == name)
                frame.pendingPageIndex = i;
        frame.goToPendingPage();
        ASSERT_TRUE(wizardTest::waitFor([&] { return ! frame.isFading(); }, 5000));
        ASSERT_EQ(frame.getPageName(frame.currentPageIndex), name);
        ASSERT_TRUE(frame.getPage(frame.currentPageIndex)->isShowing()) << name;
    }

    // One audio block of the program: the software amplifier between the amp output and the return.
    void block(tqWizClone& clonePage)
    {
        for (auto& c : channels)
            std::fill(c.begin(), c.end(), 0.0f);
        std::copy(pendingReturn.begin(), pendingReturn.end(), channels[returnChannel].begin());
        float* p[channelCount];
        for (int c = 0; c < channelCount; ++c)
            p[c] = channels[size_t(c)].data();
        processor->processCloningBlock(p, channelCount, n);
        for (int i = 0; i < n; ++i)
            pendingReturn[size_t(i)] = amp.process(channels[ampChannel][size_t(i)]);
        now += double(n) / rate;
        samples += n;
        if (samples - lastTick >= int64_t(0.05 * rate))
        {
            processor->cloningTimerTick();
            lastTick = samples;
        }
        if (samples - lastPoll >= int64_t(0.015 * rate) && clonePage.isPolling())
        {
            clonePage.poll();
            lastPoll = samples;
        }
    }
    template <typename Pred>
    bool playUntil(tqWizClone& clonePage, Pred pred, double seconds)
    {
        for (int64_t end = samples + int64_t(seconds * rate); samples < end;)
        {
            block(clonePage);
            if (pred())
                return true;
            if (processor->getSessionState() == 4)   // fitting on its own thread
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    // The program playing its player (mode 0): the RMS of a 220 Hz sine at 0.3 through it,
    // past the player's hold and fade-in; -1 when a sample is not finite.
    double playedRms()
    {
        juce::AudioBuffer<float> buffer(channelCount, n);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int64_t counted = 0;
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            for (int i = 0; i < n; ++i, ++playTime)
                for (int c = 0; c < channelCount; ++c)
                    buffer.setSample(c, i, 0.3f * (float) std::sin(2.0 * M_PI * 220.0 * double(playTime) / rate));
            processor->processBlock(buffer, midi);
            if (b < 20)
                continue;
            for (int i = 0; i < n; ++i)
            {
                const float y = buffer.getSample(0, i);
                if (! std::isfinite(y))
                    return -1.0;
                sum += double(y) * double(y);
                ++counted;
            }
        }
        return std::sqrt(sum / double(counted));
    }
    // A clone of the test's folder made from the format's fixture, with its metadata.
    void putClone(const juce::String& file, const juce::String& name, int device, float gainDb)
    {
        wizardTest::putClone(shared, file, name, device, gainDb);
    }
};

TEST_F(CompanionProgram, EveryPageFromTheClonerPageToASavedClonePlayedInThePlayer)
{
    auto& buttons = *view().getPageButtons();
    click(*buttons.getButton("CLONER"));
    ASSERT_NE(view().getClonerWizard(), nullptr);
    EXPECT_EQ(view().getPage(), "tq_cloner");
    EXPECT_TRUE(buttons.getButton("CLONER")->getToggleState());

    // Welcome
    expectPage("Welcome");
    click(page<tqWizWelcome>(0).getStartButton());
    EXPECT_TRUE(isCloneInProgress());

    // Type: an amplifier with its cabinet, played with a guitar, on hardware
    expectPage("Type");
    auto& type = page<tqWizSelectCloneType>(wizard().currentPageIndex);
    EXPECT_FALSE(type.next.isEnabled()) << "nothing chosen yet";
    click(*type.pictures[0]);
    click(*type.pictures[3]);
    EXPECT_TRUE(type.hardware.getToggleState());
    EXPECT_TRUE(type.next.isEnabled());
    // the routing page the program made is given the stand-in devices and a folder of the test's
    auto& routing = standInRouting();
    click(type.next);

    // Routing: Next only once every channel is chosen; it applies the routing at 48 kHz
    expectPage("Routing");
    EXPECT_EQ(processor->getMode(), 4) << "silent until the routing is complete";
    EXPECT_FALSE(routing.next.isEnabled());
    EXPECT_TRUE(routing.hint.isVisible());
    choose(routing.outputDeviceList, 1);
    choose(routing.instrumentInputList, instrumentChannel + 1);
    choose(routing.returnInputList, returnChannel + 1);
    choose(routing.deviceOutputList, ampChannel + 1);
    choose(routing.leftMonitorList, 2);
    EXPECT_FALSE(routing.next.isEnabled()) << "the right monitor is missing";
    choose(routing.rightMonitorList, 3);
    EXPECT_TRUE(routing.next.isEnabled());
    EXPECT_FALSE(routing.hint.isVisible());
    ASSERT_EQ(devices.setups.size(), 1);
    EXPECT_EQ(devices.setups[0], "Card A|Card A|48000|11|111");
    EXPECT_EQ(processor->getMode(), 1) << "the routed devices are heard";
    EXPECT_FALSE(getClonerWizardFlags().globalAudioSetupActive);
    click(routing.next);
    EXPECT_TRUE(routing.profileFile.existsAsFile()) << "the choices are remembered";

    // Match: the amplifier's four tone controls, then the capture starts
    expectPage("Match");
    auto& match = page<tqWizMatch>(wizard().currentPageIndex);
    for (auto* s : { &match.bass, &match.middle, &match.treble, &match.presence })
        EXPECT_TRUE(s->isShowing());
    EXPECT_FALSE(match.tone.isShowing()) << "the pedal's single control";
    EXPECT_EQ(processor->getMode(), 4);
    click(match.startClone);

    // Clone: counts down, records the software amplifier and fits it (the real processor, a small fit)
    expectPage("Clone");
    auto& clone = page<tqWizClone>(wizard().currentPageIndex);
    clone.clock = [this] { return now * 1000.0; };
    EXPECT_EQ(processor->getMode(), 3);
    EXPECT_FALSE(clone.next.isEnabled()) << "nothing to go on with before the clone is made";
    bool recordingShown = false;
    ASSERT_TRUE(playUntil(
        clone,
        [&] {
            if (processor->getSessionState() == 1 && clone.progress.isShowing() && clone.returnMeter.isShowing())
                recordingShown = true;
            return clone.next.isEnabled() || clone.retry.isVisible();
        },
        3000.0))
        << processor->getStatusText();
    EXPECT_TRUE(recordingShown) << "the progress bar and the return meter while recording";
    ASSERT_TRUE(clone.next.isEnabled()) << clone.message.message;
    EXPECT_FALSE(clone.retry.isVisible());
    EXPECT_EQ(clone.status.getText(), "Cloning was successful");
    EXPECT_EQ(processor->getMode(), 2) << "the new clone is heard";
    wizardTest::saveShot(view(), "walk_clone_done");
    click(clone.next);

    // Refine: the clone is heard first; Target and back compare
    expectPage("Refine");
    auto& refine = page<tqWizRefine>(wizard().currentPageIndex);
    EXPECT_TRUE(refine.cloneButton.getToggleState());
    EXPECT_EQ(refine.cloneButton.getButtonText(), "Amp Clone");
    click(refine.targetButton);
    EXPECT_EQ(processor->getMode(), 1) << "the amplifier itself";
    click(refine.cloneButton);
    EXPECT_EQ(processor->getMode(), 2);
    EXPECT_TRUE(refine.next.isEnabled());
    click(refine.next);

    // Skin: Next once a skin is chosen
    expectPage("Skin");
    auto& skin = page<tqWizSkin>(wizard().currentPageIndex);
    ASSERT_EQ(skin.pieces.size(), 1u) << "the skin of the test's folder";
    EXPECT_FALSE(skin.next.isEnabled());
    auto& piece = *skin.pieces[0];
    piece.mouseDown(mouseEvent(piece, { 10, 10 }, leftButton()));
    wizardTest::pump();
    EXPECT_TRUE(skin.next.isEnabled());
    EXPECT_EQ(getClonerWizardState().skinName, "tq_amps/Blackface.png");
    click(skin.next);

    // Save: Save once the clone has a name; the wizard then ends on the player page
    expectPage("Save");
    auto& save = page<tqWizSave>(wizard().currentPageIndex);
    EXPECT_FALSE(save.saveButton.isEnabled()) << "no name yet";
    save.name.setText("Walked Clone", true);
    save.amp.setText("Software Amp", true);
    wizardTest::pump();
    ASSERT_TRUE(wizardTest::waitFor([&save] { return save.saveButton.isEnabled(); }, 5000));
    click(save.saveButton);
    for (const auto& m : messages)
        EXPECT_FALSE(m.contains("not saved") || m.contains("could not be saved")) << m;
    ASSERT_TRUE(wizardTest::waitFor([this] { return view().getPage() == "tq_player"; }, 5000));
    EXPECT_TRUE(wizardTest::waitFor([&buttons] { return buttons.getButton("PLAYER")->getToggleState(); }, 5000));
    EXPECT_FALSE(wizard().isVisible());
    EXPECT_TRUE(view().getPlayerView()->isVisible());
    EXPECT_FALSE(isCloneInProgress());
    EXPECT_EQ(processor->getMode(), 0) << "the program plays its player again";

    // the clone file: in the clones folder under its name, read back by the clone library
    const auto file = shared.getChildFile("clones/Walked Clone.tq");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(shared.getChildFile("clones").getNumberOfChildFiles(juce::File::findFiles, "*.tq"), 1)
        << "no temporary file left";
    cloneLibrary library(shared);
    std::vector<cloneCacheContents> clones;
    library.getClones(true, true, true, clones, false);
    ASSERT_EQ(clones.size(), 1u);
    const auto entry = clones[0];
    EXPECT_EQ(entry.cName, "Walked Clone");
    EXPECT_EQ(entry.iDeviceType, 0);
    EXPECT_EQ(entry.cAmp, "Software Amp");
    EXPECT_EQ(entry.cSkin, "tq_amps/Blackface.png");

    // played in the program's clone player: loaded as a double click in the browser would
    servePlayerFrom(library);
    auto& engine = *processor->getEngine();
    ASSERT_TRUE(playerChainRule::loadCloneIntoPlayer(entry.cCompositedPath, engine, library));
    auto* player = playerChainRule::getPlayerModule(engine, 1);
    ASSERT_NE(player, nullptr) << "the player first in chain A's amps";
    EXPECT_EQ(player->getCircuitParameter("cCloneName").toString(), "Walked Clone");
    EXPECT_GT(playedRms(), 1e-3) << "the clone plays, not silence";
}

TEST_F(CompanionProgram, APresetLoadedFromTheBrowserPagePassesThePlayerChainRule)
{
    auto& engine = *processor->getEngine();
    auto* managerBefore = engine.getPresetManager();
    jPresetManager presets(shared.getFullPathName());
    engine.setPresetManager(&presets);
    const auto bank = presets.createBank("Walk");
    ASSERT_TRUE(bank.isNotEmpty());
    const juce::Image picture(juce::Image::ARGB, 4, 4, true);
    const auto start = chainShape(engine);
    ASSERT_FALSE(start.isEmpty());
    EXPECT_EQ(start[0], juce::String("01:") + playerChainRule::playerUuid) << "the player first in chain A's amps";
    // the player alone keeps the shape; a second player in chain B breaks it
    const auto keeps = presetOperations::savePresetToBank(engine, presets, bank, "Player", true, picture);
    ASSERT_NE(engine.insertModule(nullptr, playerChainRule::playerUuid, 1, 1, {}, {}, -1, false, false), nullptr);
    const auto breaks = presetOperations::savePresetToBank(engine, presets, bank, "Two players", true, picture);
    // a preset without any module: the rule puts the player in and says so
    engine.clearAllModules();
    const auto empty = presetOperations::savePresetToBank(engine, presets, bank, "Nothing", true, picture);
    ASSERT_TRUE(keeps.isNotEmpty());
    ASSERT_TRUE(breaks.isNotEmpty());
    ASSERT_TRUE(empty.isNotEmpty());
    engine.clearEverythingRelatedToPreset();
    ASSERT_EQ(chainShape(engine), start);

    view().say("tq_presetmanager", "presets", 0, {});
    wizardTest::pump();
    auto* browser = view().getBrowserPage();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(wizardTest::waitFor([browser] { return browser->getPresetPage() != nullptr; }, 5000));
    wizardTest::pump();
    auto* rows = dynamic_cast<genericlistener*>(browser->getPresetPage());
    ASSERT_NE(rows, nullptr);
    auto* editor = view().getPlayerView();
    const juce::String refused = "The preset was not compatible with Belvotrix and was not loaded.";

    const struct
    {
        const char* what;
        juce::String preset;
        bool loads;
        juce::String told;   // empty: nothing
    } cases[] = { { "breaks the shape", breaks, false, refused },
                  { "keeps the shape", keeps, true, {} },
                  { "has no player", empty, true, presetMessages::companionIssues },
                  { "breaks the shape after a good one", breaks, false, refused } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int dialogsBefore = wizardTest::dialogsOn(*editor);
        const int messagesBefore = messages.size();
        // what a preset row's double click sends up its bank list
        rows->say("load preset", bank, c.preset, {});
        wizardTest::pump();
        EXPECT_EQ(chainShape(engine), start) << "the player stays first, nothing else";
        // told in the editor's notification dialog, or in the attention box without a shown editor
        juce::String told;
        if (wizardTest::dialogsOn(*editor, &told) == dialogsBefore)
            told = messages.size() > messagesBefore ? messages.strings.getLast() : juce::String();
        EXPECT_EQ(told, c.told);
        if (c.loads)
            EXPECT_EQ(engine.getEngineValue("preset_uuid").toString(), c.preset) << "the preset is the one loaded";
        else
            EXPECT_NE(engine.getEngineValue("preset_uuid").toString(), c.preset) << "not shown as loaded";
        EXPECT_TRUE(browser->isVisible()) << "the browser stays open";
    }
    engine.setPresetManager(managerBefore);

    // a further engine of the program (a gig slot's) keeps the same shape through its loads
    auto further = processor->createEngine();
    further->setPresetManager(&presets);
    EXPECT_EQ(chainShape(*further), start) << "made with the player";
    EXPECT_FALSE(presetOperations::loadPreset(*further, presets, bank, breaks));
    EXPECT_EQ(chainShape(*further), start);
    EXPECT_TRUE(presetOperations::loadPreset(*further, presets, bank, keeps));
    EXPECT_EQ(chainShape(*further), start);
}

TEST_F(CompanionProgram, TheAssemblersPreviewPlaysTheSelectedCloneInThePlayerAndGivesItsCloneBack)
{
    putClone("Clean.tq", "Clean", 0, -20.0f);
    putClone("Lead.tq", "Lead", 0, 20.0f);
    cloneLibrary library(shared);
    servePlayerFrom(library);
    std::vector<cloneCacheContents> clones;
    library.getClones(true, true, true, clones, false);
    ASSERT_EQ(clones.size(), 2u);
    juce::String clean, lead;
    for (const auto& c : clones)
        (c.cName == "Clean" ? clean : lead) = c.cCompositedPath;
    auto& engine = *processor->getEngine();
    ASSERT_TRUE(playerChainRule::loadCloneIntoPlayer(clean, engine, library));
    const auto shape = chainShape(engine);
    auto* player = playerChainRule::getPlayerModule(engine, 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(RuzudEradeAssemblerComponent::getPlayerCloneFile(&engine), clean);
    const double cleanRms = playedRms();

    RuzudEradeAssemblerComponent picker(&view(), getGuiArchive(), &engine, &library);
    picker.setBounds(0, 0, 700, 420);
    picker.resetLists();
    const auto available = picker.availableModel.getVisibleClones();
    ASSERT_EQ(available.size(), 2);
    const int leadRow = available[0].cName == "Lead" ? 0 : 1;
    // a click on the row: the preview is posted, then the player plays the clone
    picker.availableTable.selectRow(leadRow);
    picker.availableModel.cellClicked(leadRow, 1, mouseEvent(picker.availableTable, { 5, 5 }, leftButton()));
    EXPECT_EQ(RuzudEradeAssemblerComponent::getPlayerCloneFile(&engine), clean) << "not inside the click";
    ASSERT_TRUE(
        wizardTest::waitFor([&] { return RuzudEradeAssemblerComponent::getPlayerCloneFile(&engine) == lead; }, 5000));
    EXPECT_EQ(player->getCircuitParameter("cCloneName").toString(), "Lead");
    EXPECT_EQ(picker.previewRestoreFile, clean) << "the clone played before the first preview";
    EXPECT_EQ(chainShape(engine), shape) << "the same player, first in chain A, nothing added";
    EXPECT_EQ(playerChainRule::getPlayerModule(engine, 1), player);
    EXPECT_GT(cleanRms, 1e-4);
    EXPECT_GT(playedRms(), 1e-4) << "the previewed clone plays";

    // a clone the library does not know is not previewed
    EXPECT_FALSE(picker.previewCloneInPlayer("Nowhere.tq", &engine));
    EXPECT_EQ(RuzudEradeAssemblerComponent::getPlayerCloneFile(&engine), lead);

    // leaving the page gives the player its clone back
    picker.stopPreview();
    EXPECT_EQ(RuzudEradeAssemblerComponent::getPlayerCloneFile(&engine), clean);
    EXPECT_EQ(player->getCircuitParameter("cCloneName").toString(), "Clean");
    EXPECT_TRUE(picker.previewRestoreFile.isEmpty());
    EXPECT_EQ(picker.availableTable.getNumSelectedRows(), 0);
    EXPECT_EQ(chainShape(engine), shape);
    EXPECT_GT(playedRms(), 1e-4);
}
// The companion editor under a 1280 x 1024 display, and the smallest its size rule gives (768 high).
TEST_F(CompanionProgram, TheClonerPagesFitALargeCompanionWindowWithoutOverlaps)
{
    expectClearClonerPagesAt(1080, 872);
}

TEST_F(CompanionProgram, TheClonerPagesFitTheSmallestCompanionWindowWithoutOverlaps)
{
    expectClearClonerPagesAt(810, 672);
}
}   // namespace
