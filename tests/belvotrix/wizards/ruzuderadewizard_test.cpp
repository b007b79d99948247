// The RuzudErade assembler: two clones of a test clone folder are chosen, the volume answer
// and a skin given, and the save builds a morph set that another engine reads back; a save
// that cannot be built is reported and leaves no file.
#include "belvotrix/wizards/ruzuderadewizard.h"
#include "belvotrix/capture/engine.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "tests/belvotrix/wizards/message_dialogs.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/belvotrix/wizards/clone_folder.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace
{
using wizardTest::dialogsOn;

// Runs the real wizard frame on an off-screen parent over a temporary folder with two amps with
// cabinet, a pedal and one skin. Pages and tests share the object returned by
// getRuzudEradeWizardState, so SetUp must fill it before the frame is built and TearDown must
// empty it again.
struct Assembler : ::testing::Test
{
    juce::File shared = makeTestFolder("tw_ruzuderade_wizard_");
    std::unique_ptr<cloneLibrary> library;
    juce::Component parent;
    std::unique_ptr<virOrazizuz> frame;

    void putClone(const juce::String& file, const juce::String& name, int device, float gainDb)
    {
        wizardTest::putClone(shared, file, name, device, gainDb);
    }

    void SetUp() override
    {
        putClone("Clean.tq", "Clean", 0, -20.0f);
        putClone("Lead.tq", "Lead", 0, 20.0f);
        putClone("Fuzz.tq", "Fuzz", 2, 0.0f);
        juce::Image skin(juce::Image::ARGB, 40, 20, true);
        skin.clear(skin.getBounds(), juce::Colours::red);
        // The skin page names skins by their path below presets/customizations, so this file is
        // later expected as "tq_amps/red.png".
        const auto skinFile = shared.getChildFile("presets/customizations/tq_amps/red.png");
        skinFile.getParentDirectory().createDirectory();
        juce::FileOutputStream out(skinFile);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(skin, out);
        // The stream stays open until SetUp ends; flushing puts the image on disk before the
        // wizard pages are built.
        out.flush();
        library = std::make_unique<cloneLibrary>(shared);
        auto& state = getRuzudEradeWizardState();
        // The state holds a plain pointer and the fixture stays the owner, so the pointer must be
        // cleared before the library is destroyed.
        state.library = library.get();
        state.sharedFolder = shared;
        parent.setBounds(0, 0, 750, 1000);
        frame.reset(buildRuzudEradeWizard(&parent, nullptr, nullptr, 0, 0, 750, 1000, 1.0f));
        frame->setVisible(true);
        frame->restart();
        ASSERT_TRUE(shownPage(0));
    }

    void TearDown() override
    {
        // The frame goes first, while the library and folder its pages use still exist. Its
        // destructor also takes it out of parent, so deleteAllChildren later frees only what is
        // left there, such as open dialogs, and does not delete the frame twice.
        frame.reset();
        auto& state = getRuzudEradeWizardState();
        state.library = nullptr;
        state.sharedFolder = juce::File();
        library.reset();
        parent.deleteAllChildren();
        shared.deleteRecursively();
    }

    // The index alone is not enough: a page counts as shown only once its fade has ended too.
    bool shownPage(int index)
    {
        return wizardTest::waitFor([&] { return frame->currentPageIndex == index && ! frame->isFading(); }, 5000);
    }
    template <typename Page>
    Page& page(int index)
    {
        // The index must belong to a page of the given type, since the cast is used without a
        // check: 0 welcome, 1 assemble, 2 volume, 3 skin, 4 save.
        return *dynamic_cast<Page*>(frame->getPage(index));
    }
    void click(juce::Button& b)
    {
        // triggerClick only posts a message; the button's handler runs while the messages are
        // pumped.
        b.triggerClick();
        wizardTest::pump();
    }
    // The frame with the page on show, as the user sees it.
    void shot(const juce::String& name) { wizardTest::saveShot(*frame, name); }
    // Chooses the first two amps of the list, in list order.
    void chooseTwo()
    {
        auto& assemble = page<scAssemblerWizAssemble>(1);
        auto& picker = assemble.assembler;
        for (int i = 0; i < 2; ++i)
        {
            // Row 0 both times: an added clone leaves the available list, so the next one moves
            // up. This chooses Clean, then Lead.
            picker.availableTable.selectRow(0);
            click(picker.add);
        }
    }
};
}   // namespace

// Walks through all five pages as a user would, checking at each that the way on opens only when
// the page has its answer, then reads the saved file twice: its meta entries directly, and its
// sound through a new engine.
TEST_F(Assembler, ChoosesTwoClonesAndSavesTheirMorph)
{
    EXPECT_EQ(frame->getPageCount(), 5);
    EXPECT_EQ(frame->getPageName(4), "Save");
    EXPECT_FLOAT_EQ(frame->backgroundOpacity, 0.5f);
    shot("ruzuderade_welcome");
    click(page<scAssemblerWizWelcome>(0).start);
    ASSERT_TRUE(shownPage(1));

    auto& assemble = page<scAssemblerWizAssemble>(1);
    auto& picker = assemble.assembler;
    // only the amps with cabinet are listed under the first tab, by name
    const auto listed = picker.availableModel.getVisibleClones();
    // Three clones are in the folder, but Fuzz has device 2 and belongs to the pedal tab.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].cName, "Clean");
    EXPECT_EQ(listed[1].cName, "Lead");
    // The overlay stands for an empty choice; the hint replaces it at one clone, and both are gone
    // at two.
    EXPECT_TRUE(picker.overlay.isVisible());
    EXPECT_FALSE(assemble.next.isEnabled());

    picker.availableTable.selectRow(0);
    click(picker.add);
    EXPECT_TRUE(picker.hint.isVisible()) << "one clone asks for a second";
    EXPECT_FALSE(picker.overlay.isVisible());
    EXPECT_FALSE(assemble.next.isEnabled());
    // Clean has left the list, so row 0 is now Lead.
    picker.availableTable.selectRow(0);
    click(picker.add);
    EXPECT_FALSE(picker.hint.isVisible());
    EXPECT_TRUE(picker.up.isVisible());
    EXPECT_TRUE(assemble.next.isEnabled());
    EXPECT_FALSE(assemble.warning.isVisible());
    EXPECT_EQ(picker.availableModel.getNumRows(), 0);
    // the pedal tab shows the pedal, never a chosen clone
    click(picker.pedals);
    ASSERT_EQ(picker.availableModel.getNumRows(), 1);
    EXPECT_EQ(picker.availableModel.getVisibleClones()[0].cName, "Fuzz");
    click(picker.stacks);
    EXPECT_EQ(picker.availableModel.getNumRows(), 0);
    shot("ruzuderade_assemble");
    click(assemble.next);
    ASSERT_TRUE(shownPage(2));
    auto& state = getRuzudEradeWizardState();
    // The choice is read from the shared state after Next, since the later pages and the save work
    // from there and not from the picker.
    ASSERT_EQ(state.memberPaths.size(), 2);
    EXPECT_TRUE(state.memberPaths[0].endsWith("Clean.tq"));
    EXPECT_EQ(state.ruzudErade.iDeviceType, 0);
    EXPECT_EQ(state.ruzudErade.iCabOptions, 0);
    EXPECT_TRUE(state.ruzudErade.bIsRuzudErade);

    auto& volume = page<scAssemblerWizVolume>(2);
    // "No" is the preset answer, so the toggle in the state turns true only through the click on
    // "Yes".
    EXPECT_TRUE(volume.no.getToggleState());
    click(volume.yes);
    EXPECT_TRUE(state.ruzudErade.bVolumeToggle);
    shot("ruzuderade_volume");
    click(volume.next);
    ASSERT_TRUE(shownPage(3));

    auto& skin = page<scAssemblerWizSkin>(3);
    ASSERT_EQ(skin.pieces.size(), 1);
    EXPECT_FALSE(skin.next.isEnabled());
    // The skin piece is pressed by calling its mouseDown directly with a made-up event: a single
    // click at the origin, with no modifier keys and no drag.
    skin.pieces[0]->mouseDown(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        skin.pieces[0], skin.pieces[0], juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    wizardTest::pump();
    EXPECT_EQ(state.ruzudErade.cSkin, "tq_amps/red.png");
    EXPECT_TRUE(skin.next.isEnabled());
    shot("ruzuderade_skin");
    click(skin.next);
    ASSERT_TRUE(shownPage(4));

    auto& save = page<scAssemblerWizSave>(4);
    EXPECT_FALSE(save.save.isEnabled()) << "no name, no save";
    // The true asks the editor to announce the change. It does so by a posted message, so the Save
    // button is enabled only after the pump.
    save.editors[0].setText("My Set", true);
    save.editors[1].setText("Plexi", true);
    wizardTest::pump();
    EXPECT_TRUE(save.save.isEnabled());
    shot("ruzuderade_save");
    click(save.save);
    // The save runs on a thread and hides the frame when it succeeds. On failure the frame stays
    // visible, so this wait runs out and lastError is printed.
    ASSERT_TRUE(wizardTest::waitFor([&] { return ! frame->isVisible(); }, 30000)) << save.lastError;
    EXPECT_EQ(save.lastError, "");

    // The name typed on the page becomes the file name, with the ending .sc where the single
    // clones have .tq.
    const auto file = shared.getChildFile("clones/My Set.sc");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(validateCloneContainer(file.getFullPathName().toStdString()));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    juce::Image thumbnail;
    juce::MemoryBlock thumbnailBytes;
    cloneMetaMap meta;
    // Fills the image, its bytes and the meta map from the container. Every meta value is a text,
    // so the device is compared with "0" and not 0.
    readCloneInfo(bytes, thumbnail, thumbnailBytes, meta);
    EXPECT_EQ(meta["name"], "My Set");
    EXPECT_EQ(meta["type"], "Super clone");
    EXPECT_EQ(meta["device"], "0");
    EXPECT_EQ(meta["amp"], "Plexi");
    EXPECT_EQ(meta["skin"], "tq_amps/red.png");
    EXPECT_EQ(meta["caboptions"], "0");

    // This engine shares nothing with the wizard, so what it reports can come only from the saved
    // file.
    qevTQ::TQEngine reader;
    reader.prepare(48000.0f);
    std::vector<float> buffers;
    qevTQ::CloningBlock b = engineBlock(buffers);
    b.command = 20;
    b.path = file.getFullPathName().toStdString();
    // The block is both request and answer: processNow reads the command and path and writes the
    // status into the same block.
    reader.processNow(b);
    EXPECT_EQ(b.status, qevTQ::statusCloneLoaded);
    EXPECT_TRUE(reader.model->isMorphing());
    b.command = 28;
    reader.processNow(b);
    // The members are listed under their clone names, in the order they were chosen.
    EXPECT_EQ(b.listText, "Clean,Lead");
    EXPECT_EQ(reader.model->settings.storedLevelCurveKind, 2) << "\"Yes\" raises the level over the morph";
}

// Goes straight to the Save page with a member that is not in the clone folder. The save must fail
// with one dialog, stay on the page with its buttons usable again, and leave neither an .sc nor a
// .tq file.
TEST_F(Assembler, ASaveThatCannotBeBuiltIsReportedAndLeavesNoFile)
{
    auto& state = getRuzudEradeWizardState();
    // Setting the pending index and going there skips the pages between, along with the conditions
    // on their Next buttons.
    frame->pendingPageIndex = 4;
    frame->goToPendingPage();
    ASSERT_TRUE(shownPage(4));
    // Set after the page is reached, as the welcome page shown in SetUp empties the list. The
    // first clone exists, so only the second makes the build fail.
    state.memberPaths = { "Clean.tq", "Gone.tq" };
    auto& save = page<scAssemblerWizSave>(4);
    save.editors[0].setText("Broken", true);
    wizardTest::pump();
    // Dialogs are counted before and after, so the check is for one new dialog whatever was open
    // already.
    const int before = dialogsOn(parent);
    click(save.save);
    // Both conditions matter: the thread must be gone and the page must have enabled its button
    // again before the results are read.
    ASSERT_TRUE(wizardTest::waitFor([&] { return save.thread == nullptr && save.save.isEnabled(); }, 30000));
    juce::String told;
    EXPECT_EQ(dialogsOn(parent, &told), before + 1) << "the user is told";
    EXPECT_TRUE(told.startsWith("The RuzudErade was not saved.")) << told;
    EXPECT_TRUE(save.lastError.isNotEmpty());
    EXPECT_EQ(frame->currentPageIndex, 4) << "the wizard stays on the Save page";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(save.back.isEnabled());
    EXPECT_FALSE(shared.getChildFile("clones/Broken.sc").exists());
    EXPECT_FALSE(shared.getChildFile("clones/Broken.tq").exists());
}

TEST_F(Assembler, TheWelcomePageResetsTheSetAndTheLimitIsTen)
{
    auto& state = getRuzudEradeWizardState();
    state.memberPaths = { "a" };
    state.ruzudErade.bVolumeToggle = true;
    page<scAssemblerWizWelcome>(0).enter();
    // Entering a second time on an already reset state must give the same result as the first.
    page<scAssemblerWizWelcome>(0).enter();
    EXPECT_TRUE(state.memberPaths.isEmpty());
    EXPECT_FALSE(state.ruzudErade.bVolumeToggle);
    EXPECT_EQ(state.ruzudErade.iDeviceType, -1);

    // eleven clones offered: ten are taken, the user is told, the eleventh stays available
    for (int i = 0; i < 9; ++i)
        putClone("More" + juce::String(i) + ".tq", "More " + juce::String(i), 0, 0.0f);
    library = std::make_unique<cloneLibrary>(shared);
    RuzudEradeAssemblerComponent picker(&parent, nullptr, nullptr, library.get());
    // Clean and Lead plus the nine new ones make 11; Fuzz is a pedal and is not counted.
    ASSERT_EQ(picker.availableModel.getNumRows(), 11);
    const int before = dialogsOn(parent);
    // The range includes its last row, so 0 to 10 selects all eleven clones, one more than the
    // limit.
    picker.availableTable.selectRangeOfRows(0, 10);
    // Calling the handler directly runs it at once, so no pump is needed before the checks.
    picker.buttonClicked(&picker.add);
    EXPECT_EQ(picker.getChosenClones().size(), 10);
    EXPECT_EQ(picker.availableModel.getNumRows(), 1);
    juce::String told;
    EXPECT_EQ(dialogsOn(parent, &told), before + 1);
    EXPECT_EQ(told, "RuzudErades are limited to a total of 10 Amp Clones. ");
}

// Follows one chosen list through moving, mixing and removing. A removed clone must reappear only
// under the tab of its own device, whichever tab is on at that moment.
TEST_F(Assembler, ChosenClonesMoveAndGoBackToTheirOwnTab)
{
    click(page<scAssemblerWizWelcome>(0).start);
    ASSERT_TRUE(shownPage(1));
    auto& assemble = page<scAssemblerWizAssemble>(1);
    auto& picker = assemble.assembler;
    chooseTwo();
    // Holds the picker by reference and builds the text anew at each call, so it always gives the
    // current order.
    auto names = [&picker] {
        juce::StringArray out;
        for (const auto& c : picker.getChosenClones())
            out.add(c.cName);
        return out.joinIntoString(",");
    };
    ASSERT_EQ(names(), "Clean,Lead");
    // up on the first row and down on the last keep the order and the selection
    picker.chosenTable.selectRow(0);
    picker.buttonClicked(&picker.up);
    EXPECT_EQ(names(), "Clean,Lead");
    EXPECT_EQ(picker.chosenTable.getSelectedRow(), 0);
    // Clean moves from row 0 to 1 and the selection goes with it, so the next press of down acts
    // on Clean again, now the last row.
    picker.buttonClicked(&picker.down);
    EXPECT_EQ(names(), "Lead,Clean");
    EXPECT_EQ(picker.chosenTable.getSelectedRow(), 1);
    picker.buttonClicked(&picker.down);
    EXPECT_EQ(names(), "Lead,Clean");
    EXPECT_EQ(picker.chosenTable.getSelectedRow(), 1);

    // a pedal among amps: the page warns about mixing
    click(picker.pedals);
    picker.availableTable.selectRow(0);
    click(picker.add);
    wizardTest::pump();
    EXPECT_EQ(names(), "Lead,Clean,Fuzz");
    EXPECT_TRUE(assemble.warning.isVisible());

    // the pedal removed while the amps tab is on does not join the amps; its own tab shows it again
    click(picker.stacks);
    // Row 2 is Fuzz, added last to Lead and Clean.
    picker.chosenTable.selectRow(2);
    picker.removeSelectedChosen();
    wizardTest::pump();
    EXPECT_EQ(names(), "Lead,Clean");
    // Both amps are still chosen and Fuzz is not an amp, so the amps tab stays empty.
    EXPECT_EQ(picker.availableModel.getNumRows(), 0);
    EXPECT_FALSE(assemble.warning.isVisible());
    click(picker.pedals);
    ASSERT_EQ(picker.availableModel.getNumRows(), 1);
    EXPECT_EQ(picker.availableModel.getVisibleClones()[0].cName, "Fuzz");

    // an amp given back while its tab is on is listed again, sorted
    click(picker.stacks);
    // The order is Lead, Clean by now, so row 1 gives back Clean and Lead alone stays chosen.
    picker.chosenTable.selectRow(1);
    picker.removeSelectedChosen();
    ASSERT_EQ(picker.availableModel.getNumRows(), 1);
    EXPECT_EQ(picker.availableModel.getVisibleClones()[0].cName, "Clean");
    wizardTest::pump();
    EXPECT_FALSE(assemble.next.isEnabled()) << "one clone is not a RuzudErade";

    // the search text filters the available list
    frame->restart();
    ASSERT_TRUE(shownPage(0));
    EXPECT_TRUE(picker.getChosenClones().isEmpty()) << "a restart empties the chosen list";
    // Clean and Lead are both available again after the restart, and the list is back on amps.
    ASSERT_EQ(picker.availableModel.getNumRows(), 2);
    // The search ignores case: "CL" finds "Clean", while "Lead" has no such pair of letters.
    picker.searchBar.setText("CL", true);
    wizardTest::pump();
    ASSERT_EQ(picker.availableModel.getNumRows(), 1);
    EXPECT_EQ(picker.availableModel.getVisibleClones()[0].cName, "Clean");
}

// Both members exist, so this save could succeed. Its normal end hides the frame, which is what
// must not happen once the wizard has been restarted.
TEST_F(Assembler, ARestartWhileSavingEndsTheSaveAndStaysOnTheWelcomePage)
{
    auto& state = getRuzudEradeWizardState();
    frame->pendingPageIndex = 4;
    frame->goToPendingPage();
    ASSERT_TRUE(shownPage(4));
    state.memberPaths = { "Clean.tq", "Lead.tq" };
    auto& save = page<scAssemblerWizSave>(4);
    save.editors[0].setText("Interrupted", true);
    wizardTest::pump();
    click(save.save);
    // Makes sure the save is really under way, otherwise the restart would have nothing to end.
    ASSERT_NE(save.thread, nullptr);
    frame->restart();
    // Checked without pumping messages in between: the thread must be gone by the time restart
    // returns, not some time later.
    EXPECT_EQ(save.thread, nullptr) << "the save ended with the restart";
    EXPECT_TRUE(save.editors[0].isEmpty());
    ASSERT_TRUE(shownPage(0));
    // Gives a message left over from the ended save time to arrive; it must neither hide the frame
    // nor change the page.
    wizardTest::runFor(300);
    EXPECT_EQ(frame->currentPageIndex, 0);
    EXPECT_TRUE(frame->isVisible());
}
