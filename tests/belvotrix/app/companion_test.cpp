// The companion program's window in the test process: the title bar's page buttons over the
// player page, the cloner page with its wizard, the leave question and the wizard's end; and
// the capture page driving the real processor through the software amplifier.
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/app/mainwindow.h"
#include "belvotrix/wizards/clonebrowser.h"
#include "belvotrix/wizards/clonerclone.h"
#include "belvotrix/wizards/clonestore.h"
#include "belvotrix/wizards/companiontitle.h"
#include "belvotrix/wizards/playerchainrule.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/clonelibrary/clonebrowser.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/clonelibrary/clonesharing.h"
#include "common/clonelibrary/metadataeditor.h"
#include "common/engine/mindlessMessageDialog.h"
#include "common/archive/guiscale.h"
#include "common/engine/moduleCatalogue.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/moduleview.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/ui/controls/controls.h"
#include "common/editor/options.h"
#include "common/editor/optionsdialogs.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/belvotrix/capture/simulated_amp.h"
#include "tests/belvotrix/clonefit/small_fit.h"
#include "tests/belvotrix/wizards/clone_folder.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/support/loopback_http.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace
{
struct CompanionWindow : ::testing::Test
{
    // the program's clone library and preset store write into the shared folder: a mirror of it
    ownShared::scope own;
    std::unique_ptr<belvotrixProcessor> processor;
    std::unique_ptr<belvotrixWindow> window;
    juce::StringArray questions;
    bool answer = false;

    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        getClonerWizardFlags() = {};
        getClonerWizardFlags().globalAudioSetupActive = true;
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)> reply) {
            questions.add(r.message);
            if (r.isQuestion && reply)
                reply(answer);
        });
        processor = std::make_unique<belvotrixProcessor>();
        window = std::make_unique<belvotrixWindow>(*processor, getAudioDeviceManagerForTest());
        wizardTest::pump();
    }
    void TearDown() override
    {
        window.reset();
        processor.reset();
        setAttentionTestHook({});
        getClonerWizardFlags() = {};
        getClonerWizardState() = {};
    }
    static juce::AudioDeviceManager& getAudioDeviceManagerForTest()
    {
        static juce::AudioDeviceManager devices;   // no device opened: the machine has none
        return devices;
    }
    belvotrixMainView& view() { return window->getMainView(); }
    void click(const juce::String& label)
    {
        auto* b = view().getPageButtons()->getButton(label);
        ASSERT_NE(b, nullptr) << label;
        b->triggerClick();
        wizardTest::pump();
    }
    void settle()
    {
        if (auto* w = view().getClonerWizard())
        {
            ASSERT_TRUE(wizardTest::waitFor([w] { return ! w->isFading(); }, 5000));
        }
    }
    bool menuEntryEnabled()
    {
        const auto menu = window->getMenuForIndex(0, "File");
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == "Global Audio & Midi Devices...")
                return it.getItem().isEnabled;
        return false;
    }
};

TEST_F(CompanionWindow, StartsOnThePlayerPageWithThePageButtonsOnTheTitleBar)
{
    auto* engineView = view().getEngineView();
    ASSERT_NE(engineView, nullptr) << "the player page is the program's engine view";
    EXPECT_TRUE(engineView->isVisible());
    auto* title = engineView->getTitleBar();
    ASSERT_NE(title, nullptr);
    for (const auto& p : companionPageButtons::pages)
    {
        auto* b = view().getPageButtons()->getButton(p.label);
        ASSERT_NE(b, nullptr) << p.label;
        EXPECT_EQ(b->getParentComponent(), title) << p.label;
    }
    EXPECT_TRUE(view().getPageButtons()->getButton("PLAYER")->getToggleState());
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_EQ(view().getClonerWizard(), nullptr) << "built on the first visit of the cloner page";
    EXPECT_TRUE(menuEntryEnabled());
    wizardTest::saveShot(view(), "companion_player");
}

TEST_F(CompanionWindow, TheClonerPageShowsTheWizardFromItsFirstPage)
{
    click("CLONER");
    auto* wizard = view().getClonerWizard();
    ASSERT_NE(wizard, nullptr);
    settle();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(view().getPage(), "tq_cloner");
    EXPECT_EQ(wizard->currentPageIndex, 0);
    EXPECT_EQ(wizard->getPageName(0), "Welcome");
    EXPECT_EQ(wizard->getY(), (int) (36.0f * view().getGuiScale())) << "under the title bar";
    EXPECT_EQ(getClonerWizardState().cloning, static_cast<CloningInterface*>(processor.get()));
    EXPECT_FALSE(menuEntryEnabled()) << "the global device set-up is closed while the wizard runs";
    wizardTest::saveShot(view(), "companion_cloner");

    // another page without a clone in progress: no question, the wizard is hidden
    click("PLAYER");
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_TRUE(menuEntryEnabled());

    // the cloner page again restarts the same wizard
    click("CLONER");
    settle();
    EXPECT_EQ(view().getClonerWizard(), wizard);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentPageIndex, 0);
}

TEST_F(CompanionWindow, LeavingAStartedCloneAsksFirst)
{
    click("CLONER");
    settle();
    auto* wizard = view().getClonerWizard();
    auto& welcome = *dynamic_cast<tqWizWelcome*>(wizard->getPage(0));
    welcome.getStartButton().triggerClick();
    wizardTest::pump();
    settle();
    ASSERT_TRUE(isCloneInProgress());

    answer = false;
    click("PLAYER");
    wizardTest::pump();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], belvotrixMainView::leaveClonerQuestion);
    EXPECT_TRUE(wizard->isVisible()) << "No stays on the cloner page";
    EXPECT_EQ(view().getPage(), "tq_cloner");
    EXPECT_TRUE(view().getPageButtons()->getButton("CLONER")->getToggleState());
    EXPECT_EQ(wizard->currentPageIndex, 1) << "the clone goes on where it was";

    answer = true;
    click("PLAYER");
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_FALSE(isCloneInProgress());
}

TEST_F(CompanionWindow, TheWizardsEndShowsThePlayerPage)
{
    click("CLONER");
    settle();
    auto* wizard = view().getClonerWizard();
    wizard->pendingPageIndex = wizard->getPageCount();   // past the last page
    wizard->goToPendingPage();
    wizardTest::pump();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_TRUE(
        wizardTest::waitFor([this] { return view().getPageButtons()->getButton("PLAYER")->getToggleState(); }, 5000));
    EXPECT_TRUE(view().getPlayerView()->isVisible());
}

// The same window as the program shows it: with the companion's identity (the module list
// stays the full one, as the other tests of this program have it).
struct CompanionPages : CompanionWindow
{
    juce::String productBefore, prefixBefore;
    void SetUp() override
    {
        setupResourceArchive();   // the shared folder the module list is read from
        // the module source registers the circuit types the list checks the archives against,
        // then scans (an earlier scan would refuse every archive)
        catalogueModuleSource source;
        productBefore = getProductName();
        prefixBefore = getSettingsPrefix();
        setProductIdentity("Belvotrix", "TQ");
        CompanionWindow::SetUp();
    }
    void TearDown() override
    {
        CompanionWindow::TearDown();
        setProductIdentity(productBefore, prefixBefore);
    }
    juce::Component* browser() { return view().getBrowserPage(); }
    juce::Component* store() { return view().getStorePage(); }
    juce::Component* cloner() { return view().getClonerWizard(); }
    juce::Component* assembler() { return view().getAssemblerWizard(); }
    static bool shown(juce::Component* page) { return page != nullptr && page->isVisible(); }
    jTitleGUI& title() { return *view().getEngineView()->getTitleBar(); }
    juce::Rectangle<int> pageArea()
    {
        const float s = view().getGuiScale();
        const int top = (int) (36.0f * s);
        return { 0, top, (int) (750.0f * s), view().getHeight() - top };
    }
};

// The player page as the user sees it: the title bar offers the companion's commands only (its
// chain is fixed), each inside the bar and clear of the others; the player's view shows with its
// clone's name drawn; the picture goes to the build folder.
TEST_F(CompanionPages, ThePlayerPageShowsThePlayerAndOnlyTheCompanionsCommands)
{
    auto* editor = view().getEngineView();
    ASSERT_NE(editor, nullptr);
    auto* title = editor->getTitleBar();
    ASSERT_NE(title, nullptr);
    for (const auto* tarnwickOnly :
         { "stomps_a", "amps_a", "effects_a", "stomps_b", "amps_b", "effects_b", "modulepicker" })
        EXPECT_EQ(title->findControl(tarnwickOnly), nullptr) << tarnwickOnly;
    for (const auto* command : { "presetmanager", "savecurrentpreset", "mixer_in", "mixer_out", "options", "about" })
        EXPECT_NE(title->findControl(command), nullptr) << command;
    // the bar's own controls: inside it, none over another (the preset field's names and steps
    // are drawn inside the field on purpose)
    const auto field = title->getPresetManagerField().getBounds();
    std::vector<juce::Component*> shown;
    for (auto* c : title->getChildren())
        if (c->isVisible() && c != &title->getPresetManagerField() && ! field.contains(c->getBounds()))
            shown.push_back(c);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_TRUE(title->getLocalBounds().contains(shown[i]->getBounds()))
            << shown[i]->getName() << " " << shown[i]->getBounds().toString();
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->getBounds().intersects(shown[j]->getBounds()))
                << shown[i]->getName() << " " << shown[i]->getBounds().toString() << " over " << shown[j]->getName()
                << " " << shown[j]->getBounds().toString();
    }

    // the player's view on the page, its clone's name shown and drawn
    auto& engine = *processor->getEngine();
    jModuleGUI* player = nullptr;
    for (int sub = 0; sub < jcEngine::numSubChains && player == nullptr; ++sub)
        if (playerChainRule::getPlayerModule(engine, sub) != nullptr)
            player = dynamic_cast<jModuleGUI*>(engine.getModuleView(0, sub, 0));
    ASSERT_NE(player, nullptr) << "the player's view";
    EXPECT_TRUE(player->isShowing());
    const auto inEditor = editor->getLocalArea(player->getParentComponent(), player->getBounds());
    EXPECT_GE(inEditor.getY(), title->getBottom()) << "below the title bar";
    EXPECT_TRUE(inEditor.getX() >= 0 && inEditor.getBottom() <= editor->getHeight()) << inEditor.toString();
    // the clone's name box is shown with no other control over it (the clone button lies under it unseen)
    auto* name = player->findControl("CLONENAME");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    for (auto* c : player->getControls())
        if (c != name && c->isVisible() && c->getAlpha() > 0.0f && c->getMapName(0) != "CLONEFILE")
        {
            EXPECT_FALSE(c->getBounds().intersects(name->getBounds())) << c->getMapName(0);
        }
    // the page is drawn: the player's face differs from the empty page below it
    const auto shot = wizardTest::render(view());
    const auto face = view().getLocalArea(player->getParentComponent(), player->getBounds());
    const auto facePixel = shot.getPixelAt(face.getX() + 40, face.getCentreY());
    const auto below = shot.getPixelAt(face.getCentreX(), juce::jmin(shot.getHeight() - 2, face.getBottom() + 40));
    EXPECT_NE(facePixel, below);
    wizardTest::saveShot(view(), "companion_player_page");
}

TEST_F(CompanionPages, EachPageButtonShowsItsPageOnceMadeAndHidesTheOthers)
{
    const struct
    {
        const char* label;
        const char* key;
    } steps[] = { { "BROWSER", "tq_presetmanager" }, { "CLOUD", "tq_cloud" },
                  { "CLONER", "tq_cloner" },         { "RUZUDERADE", "tq_super_clone_assembler" },
                  { "BROWSER", "tq_presetmanager" }, { "PLAYER", "tq_player" },
                  { "CLOUD", "tq_cloud" },           { "RUZUDERADE", "tq_super_clone_assembler" },
                  { "CLONER", "tq_cloner" },         { "PLAYER", "tq_player" } };
    juce::Component *firstBrowser = nullptr, *firstStore = nullptr, *firstAssembler = nullptr;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.label);
        click(step.label);
        settle();
        const juce::String key = step.key;
        EXPECT_EQ(view().getPage(), key);
        EXPECT_TRUE(view().getPageButtons()->getButton(step.label)->getToggleState());
        EXPECT_EQ(shown(browser()), key == "tq_presetmanager");
        EXPECT_EQ(shown(store()), key == "tq_cloud");
        EXPECT_EQ(shown(cloner()), key == "tq_cloner");
        EXPECT_EQ(shown(assembler()), key == "tq_super_clone_assembler");
        EXPECT_TRUE(view().getPlayerView()->isVisible()) << "the player page lies under the others";
        if (firstAssembler == nullptr)
            firstAssembler = assembler();
        EXPECT_EQ(assembler(), firstAssembler) << "made once";
        if (key == "tq_super_clone_assembler")
        {
            EXPECT_TRUE(
                wizardTest::waitFor([this] { return view().getAssemblerWizard()->currentPageIndex == 0; }, 5000))
                << "it starts again from its first page";
            wizardTest::saveShot(view(), "companion_assembler");
        }
        if (firstBrowser == nullptr)
            firstBrowser = browser();
        if (firstStore == nullptr)
            firstStore = store();
        EXPECT_EQ(browser(), firstBrowser) << "made once";
        EXPECT_EQ(store(), firstStore) << "made once";
        if (key == "tq_presetmanager")
            wizardTest::saveShot(view(), "companion_browser");
        if (key == "tq_cloud")
            wizardTest::saveShot(view(), "companion_cloud");
    }
    ASSERT_NE(browser(), nullptr);
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(browser()->getBounds(), pageArea()) << "under the title bar, as wide as the page";
    EXPECT_EQ(store()->getBounds(), pageArea());
    // the test's options name no store: the page says so instead of loading anything
    EXPECT_TRUE(view().getStorePage()->noticeText().isNotEmpty());
    EXPECT_EQ(view().getStorePage()->getWebView(), nullptr);
}

TEST_F(CompanionPages, TheTitleBarsOwnCommandsSwitchPagesThroughThePageButtons)
{
    // the preset field's command opens the browser on its presets
    title().say("jControl", "presetmanager", {}, {});
    wizardTest::pump();
    EXPECT_EQ(view().getPage(), "tq_presetmanager");
    EXPECT_TRUE(view().getPageButtons()->getButton("BROWSER")->getToggleState());
    ASSERT_TRUE(shown(browser()));
    auto* page = view().getBrowserPage();
    ASSERT_TRUE(wizardTest::waitFor([page] { return page->getPresetPage() != nullptr; }, 5000));
    wizardTest::pump();
    EXPECT_EQ(page->getCategory(), 0);
    EXPECT_TRUE(page->getPresetPage()->isVisible());
    EXPECT_FALSE(page->getClonePage()->isVisible());
    EXPECT_EQ(title().getPresetBrowser(), nullptr) << "no preset dialog of Tarnwick's";

    // "tq_player" is the PLAYER button
    title().say("jControl", "tq_player", 1, {});
    wizardTest::pump();
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_TRUE(view().getPageButtons()->getButton("PLAYER")->getToggleState());
    EXPECT_FALSE(shown(browser()));

    // the BROWSER button asks for the clones; the preset field then switches to the presets
    click("BROWSER");
    EXPECT_TRUE(shown(browser()));
    EXPECT_EQ(page->getCategory(), 1);
    EXPECT_TRUE(page->getClonePage()->isVisible());
    EXPECT_FALSE(page->getPresetPage()->isVisible());
    auto& field = title().getPresetManagerField();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &field, &field, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                 juce::Time::getCurrentTime(), 1, false);
    field.mouseDown(press);
    wizardTest::pump();
    EXPECT_EQ(view().getPage(), "tq_presetmanager");
    EXPECT_EQ(page->getCategory(), 0);
    EXPECT_TRUE(page->getPresetPage()->isVisible());

    // the browser's way back
    page->say("close_browser", {}, {}, {});
    wizardTest::pump();
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_FALSE(shown(browser()));
    EXPECT_TRUE(view().getPageButtons()->getButton("PLAYER")->getToggleState());
}

namespace
{
// The rows (ink) of a picture's area whose colour stands out from the area's first pixel.
int inkHeight(const juce::Image& shot, juce::Rectangle<int> area)
{
    area = area.getIntersection(shot.getBounds());
    if (area.isEmpty())
        return 0;
    const auto ground = shot.getPixelAt(area.getX(), area.getY());
    int top = -1, bottom = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            if (std::abs(c.getBrightness() - ground.getBrightness()) > 0.25f)
            {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// The ink height of a text drawn white on black in the framework's default type of that height.
int referenceInk(const juce::String& text, float height)
{
    juce::Image picture(juce::Image::RGB, 1000, (int) (height * 2.0f) + 4, true);
    juce::Graphics g(picture);
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(height));
    g.drawText(text, picture.getBounds(), juce::Justification::centredLeft, false);
    return inkHeight(picture, picture.getBounds());
}

template <typename T>
T* findInside(juce::Component& c)
{
    if (auto* t = dynamic_cast<T*>(&c))
        return t;
    for (auto* child : c.getChildren())
        if (auto* t = findInside<T>(*child))
            return t;
    return nullptr;
}
}   // namespace

// The browser's preset list as the user sees it: the bank rows and, unfolded, a bank's preset
// rows, each name drawn inside its row at the skin's type size at the rows' scale (the page's
// host carries a scale of its own, which the rows' texts once took: 14 pixels in 43-pixel rows).
TEST_F(CompanionPages, ThePresetRowsDrawTheirNamesAtTheSkinsTypeSize)
{
    click("BROWSER");
    auto* page = dynamic_cast<BelvotrixPresetManager*>(browser());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wizardTest::waitFor([page] { return page->getPresetPage() != nullptr; }, 5000));
    page->getTitleBar().presets.triggerClick();
    wizardTest::pump();
    ASSERT_TRUE(page->getPresetPage()->isVisible());
    auto* list = findInside<bankbackgroundpanel>(*page->getPresetPage());
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->getBankPanels().empty()) << "the shipped banks";
    // the bank's fold button, as its click sends it
    auto* fold = list->getBankPanels().front()->getBankStrip();
    fold->setRowValue("unfold", 1);
    fold->say("jControl", "unfold", 1, 0);
    wizardTest::pump();
    auto& bank = *list->getBankPanels().front();
    ASSERT_FALSE(bank.getPresetStrips().empty()) << "the unfolded bank shows its presets";
    wizardTest::saveShot(view(), "companion_browser_presets");
    const auto shot = wizardTest::render(*list);

    std::vector<browserRow*> rows { bank.getBankStrip() };
    for (auto& p : bank.getPresetStrips())
        rows.push_back(p.get());
    for (auto* row : rows)
    {
        const bool isBank = row == bank.getBankStrip();
        auto* name = dynamic_cast<jControlTextDisplay*>(row->findPart(isBank ? "bankname" : "presetname"));
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name->getShownText().toStdString());
        // the skin's type size (14 in its 20-high name box) at the scale the row is laid out at
        const double skinSize = 14.0 * row->getScale();
        EXPECT_NEAR(getGuiScaling(name), row->getScale(), 1e-6) << "the name's type at the row's scale";
        EXPECT_TRUE(row->getLocalBounds().contains(name->getBounds())) << name->getBounds().toString();
        // drawn: the text's ink about as tall as the same text in a type of that size (another
        // typeface's letters differ by some percent; the 14-pixel type drew 0.7 of it) and inside
        // the name's box
        const auto area = list->getLocalArea(row, name->getBounds());
        const int ink = inkHeight(shot, area), wanted = referenceInk(name->getShownText(), (float) skinSize);
        EXPECT_GE(ink, (int) (0.85 * wanted)) << "ink " << ink << " where the skin's size draws " << wanted;
        EXPECT_LE(ink, area.getHeight());
    }
}

TEST_F(CompanionPages, TheCloudCommandLeavesAShownStoreAlone)
{
    view().say("tq_cloud", true, {}, {});
    wizardTest::pump();
    ASSERT_TRUE(shown(store()));
    EXPECT_TRUE(view().getPageButtons()->getButton("CLOUD")->getToggleState());
    struct visibilityCount : juce::ComponentListener
    {
        int changes = 0;
        void componentVisibilityChanged(juce::Component&) override { ++changes; }
    } count;
    auto* before = store();
    before->addComponentListener(&count);
    view().say("tq_cloud", true, {}, {});
    click("CLOUD");
    before->removeComponentListener(&count);
    EXPECT_EQ(count.changes, 0) << "never hidden and shown again";
    EXPECT_TRUE(shown(store()));
    EXPECT_EQ(store(), before);
}

// A dialog of the title bar opened over the cloud page: the player page is shown first, and
// the options dialog's "Done" shows the cloud page again.
TEST_F(CompanionPages, TheTitleBarsDialogsLeaveTheCloudPageAndTheOptionsDoneLeadsBack)
{
    juce::TemporaryFile optionsTemp(".xml");   // the dialog's writes go here
    optionsFile::setLocation(optionsTemp.getFile());
    click("CLOUD");
    ASSERT_TRUE(shown(store()));
    EXPECT_FALSE(view().getCloudReturn());

    title().say("jControl", "options", 1, {});
    wizardTest::pump();
    auto* dialog = dynamic_cast<OptionsDialogViewport*>(title().getOptionsDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(shown(store())) << "the dialog would lie under the cloud page";
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_TRUE(view().getPageButtons()->getButton("PLAYER")->getToggleState());
    EXPECT_TRUE(view().getPlayerView()->isVisible());
    EXPECT_TRUE(view().getCloudReturn());

    dialog->dismiss();   // "Done"
    wizardTest::pump();
    EXPECT_TRUE(shown(store()));
    EXPECT_EQ(view().getPage(), "tq_cloud");
    EXPECT_TRUE(view().getPageButtons()->getButton("CLOUD")->getToggleState());
    EXPECT_FALSE(view().getCloudReturn());

    // the About box tells no one when it closes: the player page stays
    title().say("jControl", "about", 1, {});
    wizardTest::pump();
    EXPECT_FALSE(shown(store()));
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_TRUE(view().getPageButtons()->getButton("PLAYER")->getToggleState());
    EXPECT_FALSE(view().getCloudReturn());

    // the options dialog opened on the player page closes there
    title().say("jControl", "options", 1, {});
    ASSERT_NE(title().getOptionsDialog(), nullptr);
    static_cast<OptionsDialogViewport*>(title().getOptionsDialog())->dismiss();
    wizardTest::pump();
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_FALSE(shown(store()));

    // a "Done" with no dialog from the cloud page changes nothing
    view().getEngineView()->say("Done", {}, {}, {});
    wizardTest::pump();
    EXPECT_EQ(view().getPage(), "tq_player");
    EXPECT_FALSE(shown(store()));
    optionsFile::setLocation({});
}

// Command 1006: the clone library's change reaches the browser page's clone list through the
// engine view, and the refresh does not invalidate the library again.
TEST_F(CompanionPages, ALibraryChangeRefreshesTheBrowsersCloneList)
{
    const auto folder = makeTestFolder("tw_companion_clones_");
    ASSERT_TRUE(folder.isDirectory());
    const auto sharedBefore = getSharedFolderPath();
    getSharedResources().setSharedFolderPath(folder.getFullPathName());
    ASSERT_TRUE(folder.getChildFile("clones").createDirectory());
    auto& library = cloneLibrary::get();
    EXPECT_EQ(library.getListener(), view().getEngineView());

    click("BROWSER");
    auto* page = view().getBrowserPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wizardTest::waitFor([page] { return page->getClonePage() != nullptr; }, 5000));
    wizardTest::pump();
    auto* list = dynamic_cast<ClonesBrowser*>(page->getClonePage());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model.getNumRows(), 0);

    const clonefixture::Payload payload;
    const auto bytes = clonefixture::container(clonefixture::payload(payload), {});
    ASSERT_TRUE(folder.getChildFile("clones/Lead.tq").replaceWithData(bytes.data(), bytes.size()));
    library.invalidate(false);
    EXPECT_EQ(list->model.getNumRows(), 0) << "the list waits for the command";
    wizardTest::pump();
    EXPECT_EQ(list->model.getNumRows(), 1);
    const int scans = library.getScanCount();
    wizardTest::runFor(100);
    EXPECT_EQ(library.getScanCount(), scans) << "no invalidation in answer to the command";

    // on the player page the list is refreshed all the same
    click("PLAYER");
    ASSERT_TRUE(folder.getChildFile("clones/Lead.tq").deleteFile());
    library.invalidate(false);
    wizardTest::pump();
    EXPECT_EQ(list->model.getNumRows(), 0);
    getSharedResources().setSharedFolderPath(sharedBefore);
    folder.deleteRecursively();
}

// The capture page on the real processor: five device channels, the software amplifier on
// channel 2 -> 1, the processor's 50 ms work and the page's 15 ms poll on the audio clock.
struct ClonePageOnTheProcessor : ::testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int n = 512;
    ownShared::scope own;
    qevTQ::ProfilerFitter fitter;
    belvotrixProcessor processor;
    simulatedAmp amp;
    ClonerWizardState state;
    std::unique_ptr<tqWizClone> page;
    double now = 100.0;
    int64_t samples = 0, lastTick = 0, lastPoll = 0;
    std::vector<std::vector<float>> channels = std::vector<std::vector<float>>(5, std::vector<float>(n, 0.0f));
    std::vector<float> pendingReturn = std::vector<float>(n, 0.0f);
    juce::StringArray ringTexts;
    bool progressShownWhileRecording = false;

    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        useSmallFit(fitter);
        processor.setClock([this] { return now; });
        processor.setFitter(&fitter);
        processor.setPlayConfigDetails(5, 5, rate, n);
        processor.prepareToPlay(rate, n);
        processor.setRouting(0, 1, 3, 4, 2, false);
        amp.gain = 2.0f;
        amp.clip = true;
        amp.lowpassHz = 6000.0f;
        amp.delay = 300;
        amp.noise = 1e-6f;
        state.cloning = &processor;
        state.cloneType = 0;
        state.instrument = 0;
        page = std::make_unique<tqWizClone>(1.0f, &state);
        page->clock = [this] { return now * 1000.0; };
    }
    void TearDown() override
    {
        page.reset();
        processor.endSession();
        processor.setFitter(nullptr);
    }
    void block()
    {
        std::copy(pendingReturn.begin(), pendingReturn.end(), channels[1].begin());
        std::fill(channels[0].begin(), channels[0].end(), 0.0f);
        float* p[5];
        for (int c = 0; c < 5; ++c)
            p[c] = channels[size_t(c)].data();
        processor.processCloningBlock(p, 5, n);
        for (int i = 0; i < n; ++i)
            pendingReturn[size_t(i)] = amp.process(channels[2][size_t(i)]);
        now += double(n) / rate;
        samples += n;
        if (samples - lastTick >= int64_t(0.05 * rate))
        {
            processor.cloningTimerTick();
            lastTick = samples;
        }
        if (samples - lastPoll >= int64_t(0.015 * rate) && page->isPolling())
        {
            page->poll();
            lastPoll = samples;
            if (processor.getSessionState() == 3
                && (ringTexts.isEmpty() || ringTexts.strings.getLast() != page->ring.text))
                ringTexts.add(page->ring.text);
            if (processor.getSessionState() == 1 && page->progress.isVisible() && page->returnMeter.isVisible())
                progressShownWhileRecording = true;
        }
    }
    // Plays until pred holds; false when it does not within the audio time.
    template <typename Pred>
    bool playUntil(Pred pred, double seconds)
    {
        for (int64_t end = samples + int64_t(seconds * rate); samples < end;)
        {
            block();
            if (pred())
                return true;
            if (processor.getSessionState() == 4)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
};

TEST_F(ClonePageOnTheProcessor, ACaptureCountsDownRecordsFitsAndEnablesNext)
{
    page->enter();
    EXPECT_EQ(processor.getMode(), 3);
    EXPECT_EQ(processor.getSessionState(), 3);
    ASSERT_TRUE(playUntil([this] { return page->next.isEnabled() || page->retry.isVisible(); }, 3000.0))
        << processor.getStatusText();
    EXPECT_TRUE(page->next.isEnabled()) << page->message.message;
    EXPECT_FALSE(page->retry.isVisible());
    EXPECT_EQ(processor.getSessionState(), 6);
    EXPECT_EQ(processor.getMode(), 2) << "the new clone is heard";
    EXPECT_EQ(page->status.getText(), "Cloning was successful");
    EXPECT_FALSE(page->isPolling());
    EXPECT_EQ(ringTexts.joinIntoString(","), "5,4,3,2,1,0");
    EXPECT_TRUE(progressShownWhileRecording);
    EXPECT_FLOAT_EQ(page->progress.percent, 100.0f);
    wizardTest::saveShot(*page, "cloner_clone_processor_done");
}

TEST_F(ClonePageOnTheProcessor, ASilentReturnFailsWithTheDropoutMessageAndRetryStartsAgain)
{
    amp.gain = 0.0f;   // the cable to the return is unplugged
    amp.noise = 0.0f;
    page->enter();
    ASSERT_TRUE(playUntil([this] { return page->retry.isVisible(); }, 300.0)) << processor.getStatusText();
    EXPECT_TRUE(page->message.isVisible());
    EXPECT_EQ(page->message.message, tqWizClone::dropoutText);
    EXPECT_FALSE(page->next.isEnabled());
    wizardTest::saveShot(*page, "cloner_clone_processor_dropout");

    page->retry.triggerClick();
    wizardTest::pump();
    EXPECT_FALSE(page->message.isVisible());
    EXPECT_FALSE(page->retry.isVisible());
    EXPECT_EQ(processor.getSessionState(), 3) << "a new session counts down";
    EXPECT_EQ(processor.getMode(), 3);
}

// The clone box of the player page and the browser's clone list, over a shared folder of the
// test's own, clicked through the window's own mouse events as the system delivers them.
struct CompanionClones : CompanionPages
{
    juce::String sharedBefore;
    juce::File shared, outside = makeTestFolder("tw_companion_exports_");

    void SetUp() override
    {
        CompanionPages::SetUp();
        if (HasFatalFailure())
            return;
        sharedBefore = getSharedFolderPath();
        shared = ownShared::makeMirror("tw_companion_clones_", juce::File(sharedBefore));
        ASSERT_TRUE(shared.getChildFile("clones/default.tq").existsAsFile()) << "the build's default clone";
        getSharedResources().setSharedFolderPath(shared.getFullPathName());
        wizardTest::putClone(shared, "Clean.tq", "Clean", 0, -20.0f);
        wizardTest::putClone(shared, "Lead.tq", "Lead", 1, 20.0f);
        cloneLibrary::get().invalidate(true);
        // an audio device would prepare the engine: the player then loads its clone
        processor->setPlayConfigDetails(2, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
        window->toFront(true);
        wizardTest::pump();
    }
    void TearDown() override
    {
        CompanionClones::closeDialogs();
        CompanionPages::TearDown();
        CloneFunctionsColumn::setSharingClientForTests({});
        if (sharedBefore.isNotEmpty())
            getSharedResources().setSharedFolderPath(sharedBefore);
        cloneLibrary::get().invalidate(true);
        shared.deleteRecursively();
        outside.deleteRecursively();
    }

    // A press and release of the left button at p in c, through the window's peer; twice for a double click.
    void clickAt(juce::Component& c, juce::Point<int> p, int clicks = 1)
    {
        auto* peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto at = peer->getComponent().getLocalPoint(&c, p).toFloat();
        auto t = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        const float pressure = juce::MouseInputSource::defaultPressure;
        peer->handleMouseEvent(mouse, at, {}, pressure, 0.0f, t);
        for (int i = 0; i < clicks; ++i)
        {
            peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, pressure, 0.0f, t += 30);
            peer->handleMouseEvent(mouse, at, {}, pressure, 0.0f, t += 30);
        }
        wizardTest::pump();
    }
    void click(juce::Component& c) { clickAt(c, c.getLocalBounds().getCentre()); }

    jcModule* playerModule()
    {
        auto& engine = *processor->getEngine();
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
            if (auto* m = playerChainRule::getPlayerModule(engine, sub))
                return m;
        return nullptr;
    }
    jModuleGUI* playerView()
    {
        auto& engine = *processor->getEngine();
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
            if (playerChainRule::getPlayerModule(engine, sub) != nullptr)
                return dynamic_cast<jModuleGUI*>(engine.getModuleView(0, sub, 0));
        return nullptr;
    }
    // The name the clone box shows, once its poll has read it.
    juce::String boxShows(const juce::String& expected)
    {
        juce::String shown;
        wizardTest::waitFor(
            [&] {
                auto* view = playerView();
                auto* box = view != nullptr ? view->findControl("CLONENAME") : nullptr;
                shown = box != nullptr ? box->getValueForMapName("CLONENAME").toString() : juce::String("(no box)");
                return shown == expected;
            },
            5000);
        return shown;
    }
    ClonesBrowser* cloneList()
    {
        auto* page = view().getBrowserPage();
        return page != nullptr ? dynamic_cast<ClonesBrowser*>(page->getClonePage()) : nullptr;
    }
    juce::StringArray rowNames()
    {
        juce::StringArray names;
        if (auto* list = cloneList())
            for (int row = 0; row < list->model.getNumRows(); ++row)
                names.add(list->model.shownClones[(size_t) row].cName);
        names.sort(false);
        return names;
    }
    // The in-window dialogs over the main view.
    std::vector<jpseudomodaldialog*> dialogs()
    {
        std::vector<jpseudomodaldialog*> found;
        for (auto* child : view().getChildren())
            if (auto* overlay = dynamic_cast<jInvisibleComponent*>(child))
                if (auto* d = overlay->getDialog())
                    found.push_back(d);
        return found;
    }
    void closeDialogs()
    {
        if (window == nullptr)
            return;
        for (int i = 0; i < 10 && ! dialogs().empty(); ++i)
        {
            dialogs().back()->dismiss();
            wizardTest::pump();
        }
    }
    static juce::TextButton* buttonLabelled(jpseudomodaldialog& d, const juce::String& text)
    {
        if (auto* row = d.getButtonRow())
            for (int i = 0; i < row->getNumButtons(); ++i)
                if (row->getButton(i)->getButtonText() == text)
                    return row->getButton(i);
        return nullptr;
    }
};

// The player page's clone box shows the clone the player plays; a click on it opens the browser
// on its clone list, which offers the shared folder's clones (the player's own default clone is
// never offered); a double click on a row plays that clone and brings the player page back with
// the clone's name in the box.
TEST_F(CompanionClones, TheClonesBoxOpensTheCloneListAndADoubleClickedRowPlaysInThePlayer)
{
    EXPECT_EQ(boxShows("Default"), "Default") << "the player's own clone";
    auto* box = playerView()->findControl("CLONENAME");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isShowing());
    click(*box);
    wizardTest::runFor(300);
    EXPECT_EQ(view().getPage(), "tq_presetmanager") << "the box's click opens the browser";
    EXPECT_TRUE(view().getPageButtons()->getButton("BROWSER")->getToggleState());
    auto* page = view().getBrowserPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wizardTest::waitFor([this] { return cloneList() != nullptr && cloneList()->isShowing(); }, 5000))
        << "on its clone list";
    EXPECT_EQ(page->getCategory(), 1);
    EXPECT_FALSE(page->getPresetPage()->isVisible());
    EXPECT_EQ(rowNames().joinIntoString("|"), "Clean|Lead");
    EXPECT_FALSE(cloneList()->model.shownReferences().contains("default.tq"));
    wizardTest::saveShot(view(), "companion_clone_list");

    auto* list = cloneList();
    const int lead = list->model.shownReferences().indexOf("Lead.tq");
    ASSERT_GE(lead, 0);
    const auto cell = list->table.getCellPosition(1, lead, true);
    clickAt(list->table, cell.getCentre(), 2);
    EXPECT_TRUE(wizardTest::waitFor([this] { return view().getPage() == "tq_player"; }, 5000))
        << "back to the player page";
    EXPECT_FALSE(page->isVisible());
    auto* player = playerModule();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getCircuitParameter("cCloneFile").toString(), "Lead.tq");
    EXPECT_EQ(player->getCircuitParameter("cCloneName").toString(), "Lead");
    EXPECT_EQ(boxShows("Lead"), "Lead");
    wizardTest::runFor(700);   // a preview the first click would have started stays away
    EXPECT_EQ(player->getCircuitParameter("cCloneFile").toString(), "Lead.tq");

    // the box again, and a single click on the other row previews it in the player
    click(*playerView()->findControl("CLONENAME"));
    ASSERT_TRUE(wizardTest::waitFor([this] { return view().getPage() == "tq_presetmanager"; }, 5000));
    list = cloneList();
    ASSERT_NE(list, nullptr);
    const int clean = list->model.shownReferences().indexOf("Clean.tq");
    ASSERT_GE(clean, 0);
    clickAt(list->table, list->table.getCellPosition(1, clean, true).getCentre());
    EXPECT_TRUE(wizardTest::waitFor(
        [player] { return player->getCircuitParameter("cCloneFile").toString() == "Clean.tq"; }, 5000));
}

// Every button of every row of the clone list, clicked through the window: edit, export and
// upload open their dialogs or do their work, and delete, once confirmed in its question,
// removes the clone and its row; the list is rebuilt after the click, so that no row and no
// button is destroyed while its own click is being handled.
TEST_F(CompanionClones, EveryButtonOfEveryCloneRowWorksAndDeletingRemovesTheRow)
{
    loopbackHttpServer server([](const httpRecord&) {
        httpReply reply;
        reply.status = 500;   // the service is down
        reply.body = "{}";
        return reply;
    });
    ASSERT_TRUE(server.isListening());
    CloneFunctionsColumn::setSharingClientForTests(std::make_shared<const cloneSharingClient>(server.base()));

    view().getPageButtons()->getButton("BROWSER")->triggerClick();
    ASSERT_TRUE(wizardTest::waitFor([this] { return cloneList() != nullptr && cloneList()->isShowing(); }, 5000));
    auto* page = view().getBrowserPage();
    juce::StringArray exported;
    page->chooseExportTarget = [&](const juce::File& proposal, std::function<void(juce::File)> done) {
        exported.add(proposal.getFileName());
        done(outside.getChildFile(proposal.getFileName()));
    };
    ASSERT_EQ(rowNames().joinIntoString("|"), "Clean|Lead");

    juce::StringArray deleted;
    for (int round = 0; round < 2; ++round)
    {
        auto* list = cloneList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model.getNumRows(), 2 - round);
        const auto reference = list->model.shownClones[0].cCompositedPath;
        SCOPED_TRACE(reference.toStdString());
        auto* column = dynamic_cast<CloneFunctionsColumn*>(list->table.getCellComponent(6, 0));
        ASSERT_NE(column, nullptr);
        ASSERT_TRUE(column->isShowing());

        click(*column->editButton);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dynamic_cast<BelvotrixEditMetadataModal*>(dialogs()[0]), nullptr) << "the metadata editor";
        closeDialogs();

        click(*column->exportButton);
        EXPECT_TRUE(outside.getChildFile(reference).existsAsFile()) << "exported under its name";

        click(*column->uploadButton);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dynamic_cast<mindlessMessageDialog*>(dialogs()[0]), nullptr) << "the service is down";
        closeDialogs();

        click(*column->deleteButton);
        ASSERT_EQ(dialogs().size(), 1u) << "asks first";
        EXPECT_TRUE(shared.getChildFile("clones").getChildFile(reference).existsAsFile());
        auto* confirm = buttonLabelled(*dialogs()[0], "Delete");
        ASSERT_NE(confirm, nullptr);
        click(*confirm);
        wizardTest::runFor(200);
        EXPECT_FALSE(shared.getChildFile("clones").getChildFile(reference).exists());
        EXPECT_TRUE(dialogs().empty());
        deleted.add(reference);
        ASSERT_EQ(cloneList(), list) << "the program goes on with its list";
        EXPECT_FALSE(list->model.shownReferences().contains(reference));
    }
    EXPECT_EQ(cloneList()->model.getNumRows(), 0);
    deleted.sort(false);
    EXPECT_EQ(deleted.joinIntoString("|"), "Clean.tq|Lead.tq");
    exported.sort(false);
    EXPECT_EQ(exported.joinIntoString("|"), "Clean.tq|Lead.tq");
    EXPECT_TRUE(shared.getChildFile("clones/default.tq").existsAsFile()) << "the player's own clone stays";
    EXPECT_EQ(playerModule()->getCircuitParameter("cCloneName").toString(), "Default");
}
}   // namespace
