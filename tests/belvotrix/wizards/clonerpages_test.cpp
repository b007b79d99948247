// The cloning wizard's match, refine, skin and save pages, driven through the frame as a user
// would: what each page stores, what reaches the processor and in which encoding, the skin
// grid, and the save into the clone library (its failures leave nothing behind).
#include "belvotrix/capture/cloningcontroller.h"
#include "tests/support/buildpath.h"
#include "belvotrix/wizards/clonerpages.h"
#include "common/archive/attention.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "tests/belvotrix/wizards/fake_cloning.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/ui_controls/controlTestSupport.h"
#include <gtest/gtest.h>

namespace
{
using wizardTest::engineView;
using wizardTest::fakeCloning;

juce::String words(std::initializer_list<float> values)
{
    juce::StringArray v;
    for (float x : values)
        v.add(juce::String(cloningWord(x)));
    return v.joinIntoString(" ");
}

struct ClonerPages : ::testing::Test
{
    engineView view;
    fakeCloning cloning;
    std::unique_ptr<virOrazizuz> frame;
    juce::StringArray boxes;
    juce::File shared = makeTestFolder("tw_cloner_pages_");
    ClonerWizardState& state = getClonerWizardState();

    void SetUp() override
    {
        ASSERT_NE(shared, juce::File());
        view.setBounds(0, 0, 750, 1036);
        getClonerWizardFlags() = {};
        frame.reset(buildClonerWizard(&view, &cloning, nullptr, 0, 36, 750, 1000, 1.0f));
        state.sharedFolder = shared;
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { boxes.add(r.message); });
        frame->setVisible(true);
        frame->postCommandMessage(wizardCommands::restart);
        wizardTest::pump();
        settle();
        getClonerWizardFlags().cloneInProgress = true;   // as after "Let's get started"
        getClonerWizardFlags().globalAudioSetupActive = true;
        cloning.calls.clear();
    }
    void TearDown() override
    {
        setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
        frame.reset();
        getClonerWizardFlags() = {};
        state = {};
        shared.deleteRecursively();
    }
    void settle()
    {
        ASSERT_TRUE(wizardTest::waitFor([this] { return ! frame->isFading(); }, 5000));
    }
    int indexOf(const juce::String& name)
    {
        for (int i = 0; i < frame->getPageCount(); ++i)
            if (frame->getPageName(i) == name)
                return i;
        return -1;
    }
    template <typename Page>
    Page& page(const juce::String& name)
    {
        return *dynamic_cast<Page*>(frame->getPage(indexOf(name)));
    }
    // Shows a page as the page before it would (any pages may sit before it).
    template <typename Page>
    Page& show(const juce::String& name)
    {
        frame->pendingPageIndex = indexOf(name);
        frame->goToPendingPage();
        wizardTest::pump();
        settle();
        wizardTest::pump();
        return page<Page>(name);
    }
    void click(juce::Button& b)
    {
        b.triggerClick();
        wizardTest::pump();
        settle();
        wizardTest::pump();
    }
    // What the refine page starts from: its own last values and the match positions.
    void startValues(float gain, float master, float chug, float sag, float bass, float middle, float treble,
                     float presence)
    {
        state.refineGain = gain;
        state.refineMaster = master;
        state.refineChug = chug;
        state.refineSag = sag;
        state.matchBass = bass;
        state.matchMiddle = middle;
        state.matchTreble = treble;
        state.matchPresence = presence;
    }
    juce::String lastCall() const { return cloning.calls.isEmpty() ? juce::String() : cloning.calls.strings.getLast(); }
};

TEST_F(ClonerPages, TheWizardHoldsItsPagesInOrder)
{
    juce::StringArray names;
    for (int i = 0; i < frame->getPageCount(); ++i)
        names.add(frame->getPageName(i));
    // the pages of this wizard that follow one another here, whatever sits between them
    int last = -1;
    for (auto* n : { "Welcome", "Type", "Match", "Refine", "Skin", "Save" })
    {
        const int i = names.indexOf(n);
        ASSERT_GT(i, last) << n << " in " << names.joinIntoString(",");
        last = i;
    }
    EXPECT_EQ(last, frame->getPageCount() - 1) << "Save is the last page";
}

//==============================================================================
TEST_F(ClonerPages, MatchShowsTheAmpControlsStoresThemAndGoesOn)
{
    state.cloneType = 0;
    state.matchBass = 20;
    state.matchMiddle = 30;
    state.matchTreble = 40;
    state.matchPresence = 60;
    auto& m = show<tqWizMatch>("Match");
    EXPECT_EQ(cloning.calls.joinIntoString(","), "mode 4,showEditor");
    EXPECT_TRUE(m.bass.isVisible() && m.middle.isVisible() && m.treble.isVisible() && m.presence.isVisible());
    EXPECT_FALSE(m.tone.isVisible());
    EXPECT_DOUBLE_EQ(m.bass.getValue(), 20);
    EXPECT_DOUBLE_EQ(m.presence.getValue(), 60);
    EXPECT_EQ(m.bass.getBounds(), juce::Rectangle<int>(159, 276, 192, 58));
    EXPECT_EQ(m.tone.getBounds(), juce::Rectangle<int>(278, 316, 192, 58));
    for (auto* s : { &m.bass, &m.middle, &m.treble, &m.presence, &m.tone })
    {
        EXPECT_EQ(s->commandId, -1);
        EXPECT_DOUBLE_EQ(s->getDoubleClickReturnValue(), 50.0);
        EXPECT_DOUBLE_EQ(s->getInterval(), 0.01);
        EXPECT_DOUBLE_EQ(s->getMaximum(), 100.0);
    }
    wizardTest::saveShot(*frame, "cloner_match");

    m.treble.setValue(85.5);
    m.middle.setValue(12);
    const int here = frame->currentPageIndex;
    click(m.startClone);
    EXPECT_FLOAT_EQ(state.matchTreble, 85.5f);
    EXPECT_FLOAT_EQ(state.matchMiddle, 12.0f);
    EXPECT_FLOAT_EQ(state.matchBass, 20.0f);
    EXPECT_EQ(frame->currentPageIndex, here + 1);
}

TEST_F(ClonerPages, APedalMatchesOneToneThatRefineShowsAsTreble)
{
    state.cloneType = 2;
    state.matchTreble = 35;
    auto& m = show<tqWizMatch>("Match");
    EXPECT_TRUE(m.tone.isVisible());
    for (auto* s : { &m.bass, &m.middle, &m.treble, &m.presence })
        EXPECT_FALSE(s->isVisible());
    EXPECT_DOUBLE_EQ(m.tone.getValue(), 35);
    m.tone.setValue(70);
    m.treble.setValue(5);   // hidden: not the pedal's value
    click(m.back);          // leaving stores as well
    EXPECT_FLOAT_EQ(state.matchTreble, 70.0f);
    EXPECT_FLOAT_EQ(state.matchBass, 50.0f);

    auto& r = show<tqWizRefine>("Refine");
    EXPECT_DOUBLE_EQ(r.treble.getValue(), 70);
    EXPECT_EQ(r.targetButton.getButtonText(), "Target Pedal");
    EXPECT_EQ(r.cloneButton.getButtonText(), "Pedal Clone");
}

TEST_F(ClonerPages, MatchComesBackWithTheLastPositionsAndARestartGivesFifty)
{
    state.cloneType = 1;
    auto& m = show<tqWizMatch>("Match");
    m.bass.setValue(10);
    click(m.back);
    auto& again = show<tqWizMatch>("Match");
    EXPECT_DOUBLE_EQ(again.bass.getValue(), 10);

    frame->postCommandMessage(wizardCommands::restart);
    wizardTest::pump();
    settle();
    state.cloneType = 1;
    auto& fresh = show<tqWizMatch>("Match");
    for (auto* s : { &fresh.bass, &fresh.middle, &fresh.treble, &fresh.presence })
        EXPECT_DOUBLE_EQ(s->getValue(), 50);
}

TEST_F(ClonerPages, MatchOpensAHostedPluginsEditorOnly)
{
    state.cloneType = 0;
    show<tqWizMatch>("Match");
    EXPECT_FALSE(cloning.isPluginEditorShowing()) << "a hardware clone opens no editor";
    show<tqWizSave>("Save");
    cloning.loadPlugin("Some Amp");
    show<tqWizMatch>("Match");
    EXPECT_TRUE(cloning.isPluginEditorShowing());
}

//==============================================================================
TEST_F(ClonerPages, RefineStartsOnTheCloneAndSendsAllEightValuesScaled)
{
    state.cloneType = 0;
    startValues(3, -6, 40, 20, 20, 30, 70, 90);
    auto& r = show<tqWizRefine>("Refine");
    ASSERT_FALSE(cloning.calls.isEmpty());
    EXPECT_EQ(cloning.calls[0], "mode 2") << "the clone is heard first";
    EXPECT_TRUE(r.cloneButton.getToggleState());
    EXPECT_FALSE(r.targetButton.getToggleState());
    EXPECT_EQ(r.targetButton.getButtonText(), "Target Amp");
    EXPECT_EQ(r.cloneButton.getButtonText(), "Amp Clone");
    // gain and master in dB, the tone controls 0 to 10, chug and sag 0 to 1, each a float in its word
    EXPECT_EQ(lastCall(), "settingsB " + words({ 3.0f, -6.0f, 2.0f, 3.0f, 7.0f, 9.0f, 0.4f, 0.2f }));
    EXPECT_TRUE(cloning.calls.size() >= 2);
    for (int i = 1; i < cloning.calls.size(); ++i)
        EXPECT_TRUE(cloning.calls[i].startsWith("settingsB ")) << cloning.calls[i];

    cloning.calls.clear();
    r.sag.setValue(50);   // one slider moved: all eight values go
    wizardTest::pump();
    EXPECT_EQ(cloning.calls.joinIntoString(","),
              "settingsB " + words({ 3.0f, -6.0f, 2.0f, 3.0f, 7.0f, 9.0f, 0.4f, 0.5f }));
    wizardTest::saveShot(*frame, "cloner_refine");
}

TEST_F(ClonerPages, RefineSlidersHaveTheirRangesCommandsAndHomes)
{
    auto& r = show<tqWizRefine>("Refine");
    struct row
    {
        MoldavenHorizontalSlider* s;
        int x, y;
        double low, high, home;
        int command;
    };
    for (const auto& c : { row { &r.gain, 164, 189, -15, 15, 0, 0 }, row { &r.middle, 164, 264, 0, 100, 50, 3 },
                           row { &r.presence, 164, 339, 0, 100, 50, 7 }, row { &r.sag, 164, 414, 0, 100, 0, 6 },
                           row { &r.bass, 403, 189, 0, 100, 50, 2 }, row { &r.treble, 403, 264, 0, 100, 50, 4 },
                           row { &r.chug, 403, 339, 0, 100, 0, 5 }, row { &r.master, 403, 414, -24, 24, 0, 1 } })
    {
        EXPECT_EQ(c.s->getBounds(), juce::Rectangle<int>(c.x, c.y, 192, 55)) << c.command;
        EXPECT_DOUBLE_EQ(c.s->getMinimum(), c.low);
        EXPECT_DOUBLE_EQ(c.s->getMaximum(), c.high);
        EXPECT_DOUBLE_EQ(c.s->getDoubleClickReturnValue(), c.home);
        EXPECT_EQ(c.s->commandId, c.command);
    }
}

TEST_F(ClonerPages, RefineSwitchesBetweenCloneAndTargetAndDrawsTheChoice)
{
    auto& r = show<tqWizRefine>("Refine");
    cloning.calls.clear();
    click(r.targetButton);
    EXPECT_EQ(cloning.calls.joinIntoString(","), "mode 1");
    EXPECT_TRUE(r.targetButton.getToggleState());
    EXPECT_FALSE(r.cloneButton.getToggleState());
    auto shot = wizardTest::render(r);
    EXPECT_EQ(shot.getPixelAt(423 + 20, 128 + 17), juce::Colour(0xFF08D8B0)) << "the chosen button is filled";
    EXPECT_EQ(shot.getPixelAt(183 + 20, 128 + 17), juce::Colour(0xFF30303E));
    // the chosen one's ring is filled black: its middle, h = 35 and m = 35, is at (w - m + 17.5, 17.5)
    EXPECT_EQ(shot.getPixelAt(423 + 150 - 35 + 17, 128 + 13), juce::Colour(0xFF000000));
    click(r.cloneButton);
    EXPECT_EQ(cloning.mode, 2);
    EXPECT_TRUE(r.cloneButton.getToggleState());
    EXPECT_FALSE(r.targetButton.getToggleState());
    const int here = frame->currentPageIndex;
    click(r.next);
    EXPECT_EQ(frame->getPageName(frame->currentPageIndex), "Skin");
    EXPECT_EQ(frame->currentPageIndex, here + 1);
    EXPECT_EQ(cloning.mode, 4) << "the skin page is silent";
}

TEST_F(ClonerPages, RefineKeepsGainMasterChugAndSagButTakesTheToneFromMatch)
{
    state.cloneType = 0;
    auto& r = show<tqWizRefine>("Refine");
    r.gain.setValue(4);
    r.master.setValue(-3);
    r.chug.setValue(60);
    r.sag.setValue(10);
    r.bass.setValue(90);
    click(r.back);
    EXPECT_FLOAT_EQ(state.refineGain, 4.0f);
    EXPECT_FLOAT_EQ(state.refineSag, 10.0f);
    auto& again = show<tqWizRefine>("Refine");
    EXPECT_DOUBLE_EQ(again.gain.getValue(), 4);
    EXPECT_DOUBLE_EQ(again.master.getValue(), -3);
    EXPECT_DOUBLE_EQ(again.chug.getValue(), 60);
    EXPECT_DOUBLE_EQ(again.sag.getValue(), 10);
    EXPECT_DOUBLE_EQ(again.bass.getValue(), 50) << "the match page's position";
    EXPECT_TRUE(again.cloneButton.getToggleState());
}

// The words the page sends are what the processor and the clone model read.
TEST_F(ClonerPages, RefineValuesReachTheProcessorsCloneModel)
{
    CloningController controller;
    controller.prepareCloning(48000.0);
    controller.startSession();
    state.cloning = &controller;
    state.cloneType = 0;
    startValues(6, -12, 50, 25, 80, 10, 55, 0);
    show<tqWizRefine>("Refine");
    EXPECT_EQ(controller.getMode(), 2);
    const auto& p = controller.getSession()->engine.getModelParameters();
    EXPECT_FLOAT_EQ(p.gainDb, 6.0f);
    EXPECT_FLOAT_EQ(p.masterDb, -12.0f);
    EXPECT_FLOAT_EQ(p.tone.bass, 8.0f);
    EXPECT_FLOAT_EQ(p.tone.mid, 1.0f);
    EXPECT_FLOAT_EQ(p.tone.treble, 5.5f);
    EXPECT_FLOAT_EQ(p.tone.presence, 0.0f);
    EXPECT_FLOAT_EQ(p.chug, 0.5f);
    EXPECT_FLOAT_EQ(p.sag, 0.25f);
    show<tqWizSave>("Save");   // leaves the page while the controller still exists
    state.cloning = &cloning;
}

//==============================================================================
struct ClonerSkinPage : ClonerPages
{
    juce::File customizations() const { return shared.getChildFile("presets/customizations"); }
    void addPicture(const juce::String& relative, juce::Colour c, int w = 60, int h = 40)
    {
        const auto f = customizations().getChildFile(relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithData(pngBytes(solidImage(w, h, c)).getData(), pngBytes(solidImage(w, h, c)).getSize());
    }
    juce::StringArray names(const tqWizSkin& s) const
    {
        juce::StringArray n;
        for (auto& p : s.pieces)
            n.add(p->name);
        return n;
    }
};

TEST_F(ClonerSkinPage, AnAmpCloneShowsTheAmpSkinsInThreeColumns)
{
    for (auto* n : { "tq_amps/A.png", "tq_amps/B.png", "tq_amps/more/C.png", "tq_amps/D.png" })
        addPicture(n, juce::Colours::red);
    addPicture("tq_amps/thumbnail A.png", juce::Colours::blue);
    addPicture("tq_amps/GUIx2 B.png", juce::Colours::red);
    customizations().getChildFile("tq_amps/read me.txt").replaceWithText("x");
    addPicture("tq_stomps/P.png", juce::Colours::red);
    state.cloneType = 0;
    auto& s = show<tqWizSkin>("Skin");
    EXPECT_EQ(cloning.calls[0], "mode 4");
    EXPECT_EQ(s.viewport.getBounds(), juce::Rectangle<int>(25, 120, 700, 360));
    EXPECT_EQ(names(s).joinIntoString(","), "tq_amps/A.png,tq_amps/B.png,tq_amps/D.png,tq_amps/more/C.png");
    ASSERT_EQ(s.pieces.size(), 4u);
    EXPECT_EQ(s.pieces[0]->getBounds(), juce::Rectangle<int>(0, 0, 230, 115));
    EXPECT_EQ(s.pieces[2]->getBounds(), juce::Rectangle<int>(460, 0, 230, 115));
    EXPECT_EQ(s.pieces[3]->getBounds(), juce::Rectangle<int>(0, 115, 230, 115));
    EXPECT_EQ(s.content.getBounds().getBottomRight(), juce::Point<int>(690, 230));
    // the thumbnail beside a skin is its preview
    const auto a = wizardTest::render(*s.pieces[0]);
    EXPECT_EQ(a.getPixelAt(115, 57), juce::Colours::blue);
    EXPECT_FALSE(s.next.isEnabled());
    wizardTest::saveShot(*frame, "cloner_skin_amps");
}

TEST_F(ClonerSkinPage, APedalCloneShowsThePedalSkinsInFiveColumns)
{
    for (int i = 0; i < 6; ++i)
        addPicture("tq_stomps/S" + juce::String(i) + ".png", juce::Colours::green, 40, 80);
    addPicture("tq_amps/A.png", juce::Colours::red);
    state.cloneType = 2;
    auto& s = show<tqWizSkin>("Skin");
    ASSERT_EQ(s.pieces.size(), 6u);
    EXPECT_EQ(s.pieces[0]->getBounds(), juce::Rectangle<int>(0, 0, 91, 172));
    EXPECT_EQ(s.pieces[1]->getX(), 138);
    EXPECT_EQ(s.pieces[4]->getX(), 552);
    EXPECT_EQ(s.pieces[5]->getBounds(), juce::Rectangle<int>(0, 172, 91, 172));
    EXPECT_TRUE(names(s)[0].startsWith("tq_stomps/"));
    wizardTest::saveShot(*frame, "cloner_skin_pedals");
}

TEST_F(ClonerSkinPage, ClickingAPieceChoosesItAndEnablesNext)
{
    addPicture("tq_amps/A.png", juce::Colours::red);
    addPicture("tq_amps/B.png", juce::Colours::red);
    customizations().getChildFile("tq_amps/Broken.png").replaceWithText("not a picture");
    state.cloneType = 1;
    auto& s = show<tqWizSkin>("Skin");
    ASSERT_EQ(s.pieces.size(), 3u);
    auto& first = *s.pieces[0];
    first.mouseDown(mouseEvent(first, { 10, 10 }, leftButton()));
    wizardTest::pump();
    EXPECT_EQ(state.skinName, "tq_amps/A.png");
    EXPECT_TRUE(s.next.isEnabled());
    EXPECT_EQ(wizardTest::render(first).getPixelAt(2, 60), juce::Colour(0xFF767B85)) << "the chosen piece is framed";
    auto& second = *s.pieces[1];
    second.mouseDown(mouseEvent(second, { 10, 10 }, leftButton()));
    wizardTest::pump();
    EXPECT_EQ(state.skinName, "tq_amps/B.png");
    EXPECT_NE(wizardTest::render(first).getPixelAt(2, 60), juce::Colour(0xFF767B85));
    // a picture that does not load is drawn as a plain plate
    const auto broken = wizardTest::render(*s.pieces[2]);
    EXPECT_EQ(s.pieces[2]->name, "tq_amps/Broken.png");
    EXPECT_EQ(broken.getPixelAt(20, 20), juce::Colour(0xFF30303E));
    const int here = frame->currentPageIndex;
    click(s.next);
    EXPECT_EQ(frame->currentPageIndex, here + 1);
}

TEST_F(ClonerSkinPage, WithoutSkinsTheGridIsEmptyAndNextWaitsForAnEarlierChoice)
{
    state.cloneType = 0;
    auto& s = show<tqWizSkin>("Skin");
    EXPECT_TRUE(s.pieces.empty());
    EXPECT_FALSE(s.next.isEnabled());
    click(s.back);
    state.skinName = "tq_amps/Gone.png";
    auto& again = show<tqWizSkin>("Skin");
    EXPECT_TRUE(again.next.isEnabled());
}

TEST_F(ClonerSkinPage, TheBakedCloneSkinsAreOffered)
{
    state.sharedFolder = juce::File(TW_SHARED_FOLDER);
    for (const auto& [type, expected] :
         { std::pair { 0, "tq_amps/Default V2.jpg" }, std::pair { 2, "tq_stomps/Generic Style Silver [2].png" } })
    {
        state.cloneType = type;
        auto& s = show<tqWizSkin>("Skin");
        EXPECT_TRUE(names(s).contains(expected)) << names(s).joinIntoString(",");
        for (auto& p : s.pieces)
            EXPECT_TRUE(p->image.isValid()) << p->name;
        wizardTest::saveShot(*frame, type == 2 ? "cloner_skin_baked_pedals" : "cloner_skin_baked_amps");
        click(s.back);
    }
}

//==============================================================================
struct ClonerSavePage : ClonerPages
{
    juce::File clones() const { return shared.getChildFile("clones"); }
    juce::Array<juce::File> cloneFiles() const
    {
        auto f = clones().findChildFiles(juce::File::findFiles, false, "*");
        f.sort();
        return f;
    }
    cloneMetaMap metadataOf(const juce::File& f) const
    {
        juce::MemoryBlock bytes;
        juce::Image image;
        juce::MemoryBlock picture;
        cloneMetaMap meta;
        EXPECT_TRUE(loadCloneData(f.getFullPathName(), bytes, shared));
        EXPECT_TRUE(readCloneInfo(bytes, image, picture, meta));
        return meta;
    }
    // A session whose model the capture engine may write, as after a fitting.
    void useRealProcessor(CloningController& controller)
    {
        controller.prepareCloning(48000.0);
        controller.startSession();
        controller.getSession()->engine.status.cloneLoaded = true;
        state.cloning = &controller;
    }
    void type(juce::TextEditor& e, const juce::String& text)
    {
        e.setText(text, true);
        wizardTest::pump();
    }
};

TEST_F(ClonerSavePage, AnAmpCloneIsWrittenByTheModelNamedAndListed)
{
    CloningController controller;
    useRealProcessor(controller);
    state.cloneType = 0;
    state.skinName = "tq_amps/A.png";
    clones().createDirectory();
    const auto existing = clones().getChildFile("Lead 1_5.tq");
    existing.replaceWithText("somebody's clone");
    auto& s = show<tqWizSave>("Save");
    EXPECT_EQ(controller.getMode(), 4);
    EXPECT_FALSE(s.saveButton.isEnabled());
    type(s.name, "Lead 1.5");
    EXPECT_TRUE(s.saveButton.isEnabled());
    type(s.amp, "Plexi");
    type(s.cab, "4x12");
    click(s.hiGain);
    wizardTest::saveShot(*frame, "cloner_save");
    view.commands.clear();
    click(s.saveButton);

    EXPECT_TRUE(boxes.isEmpty()) << boxes.joinIntoString("|");
    const auto saved = clones().getChildFile("Lead 1_5 (2).tq");
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_EQ(existing.loadFileAsString(), "somebody's clone") << "an existing clone is never replaced";
    EXPECT_EQ(cloneFiles().size(), 2) << "no temporary file is left";
    EXPECT_TRUE(validateCloneContainer(saved.getFullPathName().toStdString()));
    const auto meta = metadataOf(saved);
    EXPECT_EQ(meta.at("name"), "Lead 1.5");
    EXPECT_EQ(meta.at("type"), "Hi-Gain");
    EXPECT_EQ(meta.at("device"), "0");
    EXPECT_EQ(meta.at("amp"), "Plexi");
    EXPECT_EQ(meta.at("cab"), "4x12");
    EXPECT_EQ(meta.at("skin"), "tq_amps/A.png");
    EXPECT_EQ(state.clonePath, saved.getFullPathName());

    // the wizard ran past its last page
    EXPECT_FALSE(isCloneInProgress());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(view.commands, juce::Array<int>({ wizardCommands::finished }));

    cloneLibrary library(shared);
    cloneCacheContents entry;
    ASSERT_TRUE(library.findClone("Lead 1_5 (2).tq", entry));
    EXPECT_EQ(entry.cName, "Lead 1.5");
    EXPECT_EQ(entry.iDeviceType, 0);
    state.cloning = &cloning;
}

TEST_F(ClonerSavePage, TheMetadataFollowsTheCloneType)
{
    struct Case
    {
        int type;
        juce::ToggleButton tqWizSave::*toggle;
        juce::String typeText;
        juce::StringArray present, absent;
    };
    const Case cases[] = {
        { 2, nullptr, "Pedal", { "stomp" }, { "amp", "cab" } },
        { 1, &tqWizSave::crunch, "Crunch", { "amp" }, { "cab" } },
        { 0, nullptr, "", { "amp", "cab" }, {} },
        { 0, &tqWizSave::bassType, "Bass", { "amp", "cab" }, {} },
    };
    for (const auto& c : cases)
    {
        CloningController controller;
        useRealProcessor(controller);
        state.cloneType = c.type;
        auto& s = show<tqWizSave>("Save");
        s.reset();
        type(s.name, "Case " + juce::String(&c - cases));
        type(s.amp, "An amp");
        type(s.cab, "A cab");
        type(s.stomp, "A pedal");
        if (c.toggle != nullptr)
            click(s.*(c.toggle));
        ASSERT_TRUE(s.save()) << boxes.joinIntoString("|");
        const auto meta = metadataOf(juce::File(state.clonePath));
        EXPECT_EQ(meta.at("type"), c.typeText) << c.type;
        EXPECT_EQ(meta.at("device"), juce::String(c.type));
        for (auto& k : c.present)
            EXPECT_EQ(meta.count(k), 1u) << k << " for type " << c.type;
        for (auto& k : c.absent)
            EXPECT_EQ(meta.count(k), 0u) << k << " for type " << c.type;
        state.cloning = &cloning;
    }
}

TEST_F(ClonerSavePage, NamesThatDifferOnlyInReplacedCharactersGetNumberedAndStayInTheClonesFolder)
{
    state.cloneType = 1;
    juce::StringArray files;
    for (auto* n : { "A/B", "A?B", "../../escape", "..\\evil" })
    {
        CloningController controller;
        useRealProcessor(controller);
        auto& s = show<tqWizSave>("Save");
        type(s.name, n);
        ASSERT_TRUE(s.save()) << n;
        const juce::File f(state.clonePath);
        EXPECT_EQ(f.getParentDirectory(), clones()) << n;
        files.add(f.getFileName());
        EXPECT_EQ(metadataOf(f).at("name"), n);
        state.cloning = &cloning;
    }
    EXPECT_EQ(files.joinIntoString(","), "A_B.tq,A_B (2).tq,______escape.tq,___evil.tq");
    EXPECT_FALSE(shared.getChildFile("escape.tq").exists());
    EXPECT_FALSE(shared.getParentDirectory().getChildFile("escape.tq").exists());
}

TEST_F(ClonerSavePage, AFailedSaveIsReportedAndLeavesNoFile)
{
    state.cloneType = 0;
    // the engine wrote part of the file and then said it failed
    cloning.onSave = [](const juce::String& path) {
        juce::File(path).replaceWithText("half a clone");
        return false;
    };
    auto& s = show<tqWizSave>("Save");
    type(s.name, "Broken");
    view.commands.clear();
    click(s.saveButton);
    EXPECT_EQ(boxes, juce::StringArray({ "The clone could not be saved." }));
    EXPECT_TRUE(cloneFiles().isEmpty());
    EXPECT_TRUE(state.clonePath.isEmpty());
    EXPECT_EQ(frame->getPageName(frame->currentPageIndex), "Save") << "the user can try again";
    EXPECT_TRUE(isCloneInProgress());
    EXPECT_TRUE(view.commands.isEmpty());
    // the engine was asked to write a temporary name in the clones folder
    const auto call = cloning.calls[cloning.calls.size() - 1];
    EXPECT_TRUE(call.startsWith("saveClone '" + clones().getFullPathName() + "/")) << call;
    EXPECT_TRUE(
        call.fromLastOccurrenceOf("/", false, false).matchesWildcard("????????????????????????????????.tq'", false))
        << call;

    // an engine that holds no fitted clone refuses: the same report
    boxes.clear();
    CloningController controller;
    controller.prepareCloning(48000.0);
    controller.startSession();
    state.cloning = &controller;
    click(s.saveButton);
    EXPECT_EQ(boxes, juce::StringArray({ "The clone could not be saved." }));
    EXPECT_TRUE(cloneFiles().isEmpty());
    state.cloning = &cloning;
}

TEST_F(ClonerSavePage, TheLayoutFollowsTheCloneTypeAndTheTextsLastUntilARestart)
{
    struct Case
    {
        int type, stompY, d;
        bool amp, cab, category;
    };
    for (const auto& c : { Case { 0, 358, 437, true, true, true }, Case { 1, 285, 360, true, false, true },
                           Case { 2, 211, 287, false, false, false } })
    {
        state.cloneType = c.type;
        auto& s = show<tqWizSave>("Save");
        EXPECT_EQ(s.amp.isVisible(), c.amp) << c.type;
        EXPECT_EQ(s.cab.isVisible(), c.cab) << c.type;
        EXPECT_TRUE(s.stomp.isVisible());
        EXPECT_EQ(s.stompLabel.getPosition(), juce::Point<int>(240, c.stompY)) << c.type;
        EXPECT_EQ(s.stomp.getPosition(), juce::Point<int>(240, c.stompY + 32)) << c.type;
        EXPECT_EQ(s.clean.isVisible(), c.category);
        EXPECT_EQ(s.typeLabel.getPosition(), juce::Point<int>(240, c.d));
        EXPECT_EQ(s.hiGain.getPosition(), juce::Point<int>(432, c.d + 32));
        EXPECT_EQ(s.bassType.getPosition(), juce::Point<int>(546, c.d + 32));
        if (c.type == 2)
            wizardTest::saveShot(*frame, "cloner_save_pedal");
    }
    auto& s = page<tqWizSave>("Save");
    type(s.name, "   ");
    EXPECT_FALSE(s.saveButton.isEnabled()) << "blanks are no name";
    type(s.name, "Keep me");
    click(s.back);
    auto& again = show<tqWizSave>("Save");
    EXPECT_EQ(again.name.getText(), "Keep me");
    EXPECT_TRUE(again.saveButton.isEnabled());

    frame->postCommandMessage(wizardCommands::restart);
    wizardTest::pump();
    settle();
    auto& fresh = show<tqWizSave>("Save");
    EXPECT_TRUE(fresh.name.isEmpty());
    EXPECT_FALSE(fresh.saveButton.isEnabled());
}

TEST_F(ClonerSavePage, ALineBreakInATextCannotAddAMetadataKey)
{
    CloningController controller;
    useRealProcessor(controller);
    state.cloneType = 2;
    state.skinName = "tq_stomps/S.png";
    auto& s = show<tqWizSave>("Save");
    type(s.name, "Fuzz");
    s.stomp.setText("Big\nskin = ../../../etc/x.png", false);
    ASSERT_TRUE(s.save());
    const auto meta = metadataOf(juce::File(state.clonePath));
    EXPECT_EQ(meta.at("skin"), "tq_stomps/S.png");
    EXPECT_EQ(meta.at("stomp"), "Big skin = ../../../etc/x.png");
    state.cloning = &cloning;
}
}   // namespace
