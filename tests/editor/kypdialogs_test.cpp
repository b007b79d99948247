// The KYP profile dialogs and the mixer panels: what each tells its listener or the
// engine, the stored-profile lists, the title bar keeping the three mixer forms, the
// routing and tuner restored, the modeler's target packs. Screenshots for review.
#include "common/archive/imagehelpers.h"
#include "tests/support/buildpath.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/kypdialogs.h"
#include "common/engine/engineKypMatcher.h"
#include "common/engine/jcEngine.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/controls/controls.h"
#include "tests/support/attention_capture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace juce
{
// JUCE defines this function but leaves it out of its public headers, so it is declared here by
// hand. Its name and parameter must stay exactly as JUCE has them, or the link fails.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Stands in for the listener a dialog talks to. It keeps the name and first argument of each say()
// in order of arrival and drops the other two arguments. Any question put through ask() gets the
// one prepared answer, whatever name was asked.
struct recorder : jControlListener
{
    struct message
    {
        juce::String name;
        juce::var value;
    };
    std::vector<message> said;
    // Left void unless a test sets it. It has to be set before the dialog is built if the dialog's
    // starting state is to follow it.
    juce::var answer;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&) override
    {
        said.push_back({ name, a });
        return {};
    }
    juce::var ask(const juce::String&) override { return answer; }
    // Returns copies, so a result stays valid when further messages arrive or said is cleared.
    std::vector<message> named(const juce::String& name) const
    {
        std::vector<message> out;
        for (const auto& m : said)
            if (m.name == name)
                out.push_back(m);
        return out;
    }
};

// Dispatches waiting messages until the queue is empty, 50 at most. The bound keeps a message that
// posts itself again from hanging the test. Work that needs longer, such as a timer, takes
// repeated calls with a pause between them, as waitEnabled does further down.
void pump()
{
    for (int i = 0; i < 50 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Takes the box's items as shown, including disabled ones and the separator line, so the indexes
// here count those as well.
juce::StringArray itemTexts(const jControlComboBoxText& list)
{
    juce::StringArray texts;
    for (const auto& item : list.box.items)
        texts.add(item.text);
    return texts;
}

// A folder of stored profiles: two profiles, a text file and a profile in a sub-folder.
struct profileFolder
{
    juce::File folder = makeTestFolder("tw_kyp_profiles_");
    explicit profileFolder(bool filled)
    {
        // Without files the folder is still created and set, so an unfilled object tests an empty
        // profile folder and not whatever the default folder holds.
        if (filled)
        {
            folder.getChildFile("Strat.kypprofile").replaceWithText("x");
            folder.getChildFile("Les Paul.kypprofile").replaceWithText("x");
            folder.getChildFile("notes.txt").replaceWithText("x");
            // create() also makes the missing parent "Sub". This profile must not turn up in a
            // list: the tests expect just "Les Paul" and "Strat", which shows that sub-folders are
            // not searched.
            folder.getChildFile("Sub/Tele.kypprofile").create();
        }
        setInputProfileFolder(folder);
    }
    ~profileFolder()
    {
        // The setting outlives this object, so it is given an empty File before the folder is
        // deleted. Otherwise a later test would start with the path of a folder that no longer
        // exists.
        setInputProfileFolder({});
        folder.deleteRecursively();
    }
};

// A skin archive with the profile lists, the modeler's lists, decal and apply control.
struct mixerSkins
{
    juce::File folder = makeTestFolder("tw_mixer_skins_");
    std::unique_ptr<jSimpleArchiveDirectory> archive;
    mixerSkins()
    {
        // One set of controls serves all three panels, because the tests look a control up by its
        // MapName and a panel may hold more than it uses. The rows are 30 apart and 24 high, so
        // they do not overlap.
        const juce::String lists =
            R"(<jControlComboBoxText x="10" y="10" cx="200" cy="24" MapName="INPUT_SOURCE_PROFILES"/>)"
            R"(<jControlComboBoxText x="10" y="40" cx="200" cy="24" MapName="OUTPUT_SOURCE_PROFILES"/>)"
            R"(<jControlComboBoxText x="10" y="70" cx="200" cy="24" MapName="dropdown_select_target"/>)"
            R"(<jControlComboBoxText x="10" y="100" cx="200" cy="24" MapName="dropdown_instrument_configuration"/>)"
            R"(<jControlTextDisplay x="10" y="130" cx="60" cy="24" MapName="apply_instrument_modeler"/>)";
        for (const char* name :
             { "mixerio_panel_input.xml", "mixerio_panel_output.xml", "mixerio_panel_instrument_modeler.xml" })
            folder.getChildFile(name).replaceWithText(R"(<jControlPanel cx="300" cy="200">)" + lists
                                                      + "</jControlPanel>");
        archive = std::make_unique<jSimpleArchiveDirectory>(folder.getFullPathName());
        // The folder holds three panel files and nothing else. The build's own GUI archive is set
        // as the fallback for whatever else a panel asks for.
        archive->setFallbackArchive(getGuiArchive(), false);
    }
    ~mixerSkins() { folder.deleteRecursively(); }
};

// Gives each test its own processor, engine and editor. The engine is a reference into the
// processor, so the processor must stay declared before it. The editor uses both and is destroyed
// first.
struct KypDialogs : ::testing::Test
{
    jAudioProcessor processor;
    jcEngine& engine = *processor.getEngine();
    std::unique_ptr<jEngineGUI> editor;
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body but still run TearDown, which
        // copes with an editor that was not made.
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        // The captured notices are shared by the whole test program, so they are emptied here for
        // the counts to start from zero.
        testAttention::clear();
        editor = std::make_unique<jEngineGUI>(engine, processor, 1.0);
        editor->rebuildChainViews();
    }
    void TearDown() override
    {
        // The editor goes first and the queue is emptied afterwards, so that anything its
        // destruction posted is handled while the processor and engine still exist.
        editor.reset();
        pump();
    }
    // Finds an open dialog by its type. A dialog is not a direct child of the editor: it sits in
    // an overlay component, which is asked for it. Gives the first match or null, and the caller
    // does not own the result.
    template <typename D>
    D* openDialog() const
    {
        for (int i = 0; i < editor->getNumChildComponents(); ++i)
            if (auto* overlay = dynamic_cast<jInvisibleComponent*>(editor->getChildComponent(i)))
                if (auto* d = dynamic_cast<D*>(overlay->getDialog()))
                    return d;
        return nullptr;
    }
};
}   // namespace

// Runs four cases, an empty and a typed name closed by the button and by dismiss(). The name must
// arrive exactly once in each, so an empty name is told as well and not swallowed.
TEST_F(KypDialogs, SaveDialogTellsTheNameHoweverItCloses)
{
    for (const char* name : { "", "Strat bridge" })
        for (const bool byButton : { true, false })
        {
            // Made anew for each case so that the count starts at zero. It is declared before the
            // dialog and must outlive it, because the closing dialog still talks to it.
            recorder r;
            // The test does not delete the dialog. Once it has been told to close, the pointer
            // must not be used again, so the checks on its field and height come before that.
            auto* d = new kyp_description_entry(editor.get(), &r, editor->getArchive());
            EXPECT_EQ(d->getNameField().getName(), "new text editor");
            EXPECT_LT(d->getHeight(), 1000) << "shrunk to its children";
            d->getNameField().setText(name, false);
            // triggerClick() only posts the click, so nothing has been told until pump() has run.
            // The count is therefore taken after the pump in both branches.
            if (byButton)
                d->getButtonRow()->getButton(0)->triggerClick();
            else
                d->dismiss();
            pump();
            const auto saves = r.named("kyp_input_save_name_description");
            // Fatal on purpose, since the next line reads saves[0].
            ASSERT_EQ(saves.size(), 1u) << name;
            EXPECT_EQ(saves[0].value.toString(), name);
            EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
        }
    // without a listener nothing is told and nothing breaks
    (new kyp_description_entry(editor.get(), nullptr, editor->getArchive()))->dismiss();
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
}

// Checks the list against a filled and an empty folder. The inner block ends the filled folder
// before the empty one is set, because both objects write the same shared setting and the first
// one's destructor clears it.
TEST_F(KypDialogs, ResetDialogListsTheStoredProfilesOnly)
{
    {
        profileFolder profiles(true);
        recorder r;
        auto* d = new input_kyp_reset_ir(editor.get(), &r, editor->getArchive());
        auto names = itemTexts(d->getProfileList());
        // The order in which a folder is listed depends on the file system, so the names are
        // sorted before they are compared.
        names.sort(false);
        EXPECT_EQ(names, juce::StringArray({ "Les Paul", "Strat" }));
        d->dismiss();
    }
    profileFolder none(false);
    recorder r;
    auto* d = new input_kyp_reset_ir(editor.get(), &r, editor->getArchive());
    EXPECT_TRUE(itemTexts(d->getProfileList()).isEmpty());
    // With no profile to pick, recording is still offered.
    EXPECT_TRUE(d->getRecordButton().isVisible());
    d->dismiss();
    // "Ignore" requests nothing
    EXPECT_TRUE(r.named("pickupprofilenow").empty());
    EXPECT_TRUE(r.named("user_profile_dropdown_load").empty());
}

// The toggle takes its starting state from the listener's answer and reports changes back as 0 or
// 1. Switching it off also shows a notice, while switching it on does not.
TEST_F(KypDialogs, ResetDialogAsksOnceAndTheToggleTellsItsState)
{
    recorder r;
    r.answer = 1;
    auto* d = new input_kyp_reset_ir(editor.get(), &r, editor->getArchive());
    EXPECT_TRUE(d->getAskToggle().getToggleState());
    // The synchronous notification runs the handlers before the call returns, so the notice and
    // the message can be checked at once without pumping.
    d->getAskToggle().setToggleState(false, juce::sendNotificationSync);
    ASSERT_EQ(testAttention::messages().size(), 1);
    EXPECT_TRUE(testAttention::messages()[0].contains("this question will not be asked again"));
    d->getAskToggle().setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(testAttention::messages().size(), 1) << "no notice when switched on";
    const auto states = r.named("reset_input_kyp_on_reload");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ((int) states[0].value, 0);
    EXPECT_EQ((int) states[1].value, 1);
    d->dismiss();
    // The first dialog is dismissed before the answer changes. The second reads the new answer
    // while it is being built, so its toggle starts off.
    r.answer = 0;
    d = new input_kyp_reset_ir(editor.get(), &r, editor->getArchive());
    EXPECT_FALSE(d->getAskToggle().getToggleState());
    d->dismiss();
}

TEST_F(KypDialogs, ResetDialogRecordAndPickEachCloseIt)
{
    profileFolder profiles(true);
    recorder r;
    auto* d = new input_kyp_reset_ir(editor.get(), &r, editor->getArchive());
    // Calls the handler directly instead of posting a click, so the message and the close have
    // both happened when the call returns.
    d->buttonClicked(&d->getRecordButton());
    EXPECT_EQ(r.named("pickupprofilenow").size(), 1u);
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);

    // Forgets the first dialog's messages, because the last check counts everything the second one
    // told.
    r.said.clear();
    d = new input_kyp_reset_ir(editor.get(), &r, editor->getArchive());
    // Picking takes two steps: selectText() sets the choice and sendMappedValue() tells it, as a
    // user's pick in the list would.
    d->getProfileList().selectText("Strat");
    d->getProfileList().sendMappedValue(false, 0);
    const auto loads = r.named("user_profile_dropdown_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].value.toString(), "Strat");
    // Lets a close that was posted through the message queue take place before the open dialogs
    // are counted.
    pump();
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
    EXPECT_EQ(r.said.size(), 1u) << "the close itself tells nothing";
}

TEST_F(KypDialogs, TheEngineOpensBothDialogsInTheEditor)
{
    editor->offerInputProfileSave();
    EXPECT_NE(openDialog<kyp_description_entry>(), nullptr);
    // The first dialog is still open at this point. Both can be found because openDialog() looks
    // by type and not by position.
    editor->offerInputProfileReset("Strat");
    EXPECT_NE(openDialog<input_kyp_reset_ir>(), nullptr);
    // closing the editor takes its dialogs with it
    editor.reset();
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
}

TEST_F(KypDialogs, TitleBarKeepsEachMixerFormAndClearingDropsTheInputMixer)
{
    auto* title = editor->getTitleBar();
    ASSERT_NE(title, nullptr);
    // The modeler form carries the input mixer's caption but hides its title strip, so caption and
    // visibility are checked apart.
    const struct
    {
        const char* command;
        int form;
        const char* caption;
        bool titleShown;
    } forms[] = { { "mixer_in", 0, "Input Mixer", true },
                  { "mixer_out", 1, "Output Mixer", true },
                  { "mixer_instrument_modeler", 2, "Input Mixer", false } };
    for (const auto& f : forms)
    {
        title->say("jControl", f.command, 1, {});
        auto* mixer = title->getMixer(f.form);
        ASSERT_NE(mixer, nullptr) << f.command;
        EXPECT_EQ(mixer->getTitleStrip()->getTitle(), f.caption);
        EXPECT_EQ(mixer->getTitleStrip()->isVisible(), f.titleShown);
        // The mixer may take 70 % of the editor's height, with one pixel allowed for rounding. For
        // an editor 605 high, 0.7 * 605 is 423.5, cut to 423, so 424 still passes and 425 fails.
        EXPECT_LE(mixer->getHeight(), (int) (0.7 * editor->getHeight()) + 1);
        mixer->dismiss();   // kept, hidden
        EXPECT_EQ(title->getMixer(f.form), mixer);
        title->say("jControl", f.command, 1, {});
        EXPECT_EQ(title->getMixer(f.form), mixer) << "shown again, not made again";
    }
    // Clearing the preset drops form 0 while form 1 stays. A pointer to the old input mixer must
    // not be used after this call.
    title->say("jControl", "clearcurrentpreset_confirm", {}, {});
    EXPECT_EQ(title->getMixer(0), nullptr);
    EXPECT_NE(title->getMixer(1), nullptr);
}

// Much of what is checked happens when a mixer is destroyed, so each one lives in its own block
// and the engine is read again after it.
TEST_F(KypDialogs, InputMixerRunsTheTunerAndRestoresTheRouting)
{
    // Gives both values a known start: routing 2, which none of the bypass commands below
    // produces, and the tuner off.
    engine.setEngineValue("global_streaming_routing", 2, true, true);
    engine.setTunerShown(false);
    {
        mixerio_forced output(editor.get(), engine, false, false);
        EXPECT_FALSE(engine.getTuner().tunerActive);
        // The output mixer turns the bypass value 0 into routing 3. Further down the input mixer
        // turns the value 1 into routing 0 and reports 1 when queried.
        output.say("jControl", "KYP_BYPASS_PRESET", 0, {});
        EXPECT_EQ((int) engine.getEngineValue("global_streaming_routing"), 3);
        // Put back to 2 by hand, so that the check after the block would show any change made by
        // the output mixer's end.
        engine.setEngineValue("global_streaming_routing", 2, true, true);
    }
    EXPECT_EQ((int) engine.getEngineValue("global_streaming_routing"), 2) << "the output mixer keeps the routing";
    {
        mixerio_forced input(editor.get(), engine, true, false);
        EXPECT_TRUE(engine.getTuner().tunerActive);
        input.say("jControl", "KYP_BYPASS_PRESET", 1, {});
        EXPECT_EQ((int) engine.getEngineValue("global_streaming_routing"), 0);
        EXPECT_EQ((int) input.getPanel().query("jControl", "KYP_BYPASS_PRESET", {}, {}), 1);
    }
    // The end of the input mixer stops the tuner it started and brings the routing back from 0 to
    // the 2 it found.
    EXPECT_FALSE(engine.getTuner().tunerActive);
    EXPECT_EQ((int) engine.getEngineValue("global_streaming_routing"), 2);
}

TEST_F(KypDialogs, ProfileListsHoldTheFixedItemsThenTheStoredProfiles)
{
    mixerSkins skins;
    ASSERT_EQ((int) engine.getEngineValue("pickupprofilenowquickenabled"), 0) << "no recent profile in a new engine";
    for (const bool stored : { false, true })
    {
        // Made before the panel in each round, because the panel fills its lists from this folder
        // while it is built.
        profileFolder profiles(stored);
        mixerio_panel input(editor.get(), engine, true, false, skins.archive.get());
        auto* list = input.findList("INPUT_SOURCE_PROFILES");
        ASSERT_NE(list, nullptr);
        auto texts = itemTexts(*list);
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], "Reuse the most recent profile");
        EXPECT_FALSE(list->box.items[0].enabled) << "nothing to reuse";
        EXPECT_EQ(texts[1], "Record new profile");
        // The box's items and the control's entries do not line up: "Record new profile" is item 1
        // of the box but entry 0, since the reuse line comes before the entries.
        EXPECT_EQ(list->getEntries()[0].value.toString(), "Record new profile");
        if (stored)
        {
            // Two fixed items, the separator and two profiles make five.
            ASSERT_EQ(texts.size(), 5);
            EXPECT_EQ(texts[2], "-SEPARATOR-");
            juce::StringArray names { texts[3], texts[4] };
            names.sort(false);
            EXPECT_EQ(names, juce::StringArray({ "Les Paul", "Strat" }));
        }
        else
            EXPECT_EQ(texts.size(), 2) << "no separator without stored profiles";
    }
    // the output list never lists the input profiles
    profileFolder profiles(true);
    mixerio_panel output(editor.get(), engine, false, false, skins.archive.get());
    EXPECT_EQ(itemTexts(*output.findList("OUTPUT_SOURCE_PROFILES")).size(), 2);
}

TEST_F(KypDialogs, ModelerOffersThePackConfigurationsAndKeepsItsChoice)
{
    mixerSkins skins;
    // The scope is entered and checked before the shared path is asked for, and it must last until
    // the final use of that path.
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    const auto shared = getSharedFolderPath();
    ASSERT_TRUE(shared.isNotEmpty());
    // The random number makes it unlikely that the name meets a pack already in the folder.
    const auto packName = "W44 Tele " + juce::String(juce::Random::getSystemRandom().nextInt(1000000));
    const auto pack = juce::File(shared).getChildFile("profiles/input/" + packName);
    // Removes the pack when the test ends in any way. A failed ASSERT returns from the function
    // early, and a plain call at the end would then be skipped.
    const struct removeAfter
    {
        juce::File f;
        ~removeAfter() { f.deleteRecursively(); }
    } cleanup { pack };
    ASSERT_TRUE(pack.createDirectory());
    // Five files give two configurations. The clips whose names start with "example", in either
    // case, are left out, and so is the file that is not an .opus clip.
    for (const char* clip : { "Neck.opus", "Bridge.opus", "example.opus", "Example2.opus", "Neck.kypprofile" })
        ASSERT_TRUE(pack.getChildFile(clip).replaceWithText("x"));
    profileFolder profiles(true);
    const auto before = engine.getEngineValue("pickupprofilefilename");
    {
        mixerio_forced dialog(editor.get(), engine, true, true, skins.archive.get());
        auto& modeler = dialog.getPanel();
        dialog.say("jControl", "dropdown_select_target", packName, {});
        auto configurations = itemTexts(*modeler.findList("dropdown_instrument_configuration"));
        configurations.sort(false);
        EXPECT_EQ(configurations, juce::StringArray({ "Bridge", "Neck" }));
        auto* apply = modeler.findControl("apply_instrument_modeler");
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->isEnabled());
        // no configuration chosen: nothing is sent
        dialog.say("jControl", "apply_instrument_modeler", 1, {});
        EXPECT_EQ(engine.getEngineValue("pickupprofilefilename"), before);
        // A source and a configuration are still missing for the target chosen above. Once both
        // are given, the apply control becomes enabled.
        dialog.say("jControl", "INPUT_SOURCE_PROFILES", "Strat", {});
        dialog.say("jControl", "dropdown_instrument_configuration", "Neck", {});
        EXPECT_TRUE(apply->isEnabled());
        // a target that leads out of the packs' folder is no pack
        dialog.say("jControl", "dropdown_select_target", "../input_options", {});
        EXPECT_TRUE(itemTexts(*modeler.findList("dropdown_instrument_configuration")).isEmpty());
        // The refused target emptied the configurations, so the pack and its configuration are
        // chosen again. These last choices are the ones expected in the engine.
        dialog.say("jControl", "dropdown_select_target", packName, {});
        dialog.say("jControl", "dropdown_instrument_configuration", "Neck", {});
    }
    // Read after the dialog is gone, which shows that the choice is kept by the engine and not
    // just by the panel.
    EXPECT_EQ(engine.getEngineValue("im m_cSourceInstrument").toString(), "Strat");
    EXPECT_EQ(engine.getEngineValue("im m_cTargetInstrument").toString(), packName);
    EXPECT_EQ(engine.getEngineValue("im m_cTargetConfiguration").toString(), "Neck");
}

TEST_F(KypDialogs, SavingOrDeletingWithoutANameOnlyNotifies)
{
    mixerSkins skins;
    mixerio_panel input(editor.get(), engine, true, false, skins.archive.get());
    EXPECT_EQ((int) input.query("jControl", "user_profile_load_enable", {}, {}), 0);
    EXPECT_EQ((int) input.query("jControl", "user_profile_save_enable", {}, {}), 0);
    EXPECT_EQ((int) input.query("jControl", "quick compute", {}, {}), 0);
    // an empty name from the save dialog stores nothing
    const auto before = itemTexts(*input.findList("INPUT_SOURCE_PROFILES"));
    // The list is read before and after this call. An empty name must leave it the same, with no
    // nameless entry added.
    input.say("jControl", "kyp_input_save_name_description", juce::String(), {});
    EXPECT_EQ(itemTexts(*input.findList("INPUT_SOURCE_PROFILES")), before);
    input.say("jControl", "user_profile_save", 1, {});
    input.say("jControl", "user_profile_delete", 1, {});
    EXPECT_EQ(engine.getEngineValue("user_profile_dropdown_delete").toString(), "");
}

// The shipped mixer skins: each form has its profile list and the controls the panel acts on,
// and the input mixer's "Save" stores the profile under the typed name (never the button's value).
TEST_F(KypDialogs, ShippedMixerSkinsHoldTheListsAndSaveUnderTheTypedName)
{
    struct formCase
    {
        bool input, modeler;
        std::vector<const char*> controls;
    };
    // Each case names the two flags that select the form and the controls its skin has to offer.
    // All missing controls are reported, since the lookups do not stop at the first failure.
    for (const auto& f :
         { formCase { true,
                      false,
                      { "INPUT_SOURCE_PROFILES", "INPUT_KYP_SETUP", "KYP_BYPASS_PRESET", "user_profile_dropdown",
                        "user_profile_description", "user_profile_save", "user_profile_delete" } },
           formCase { false, false, { "OUTPUT_SOURCE_PROFILES", "OUTPUT_KYP_SETUP", "kyp_output_open_browser" } },
           formCase { true,
                      true,
                      { "INPUT_SOURCE_PROFILES", "dropdown_select_target", "dropdown_instrument_configuration",
                        "apply_instrument_modeler", "decal_target" } } })
    {
        // No archive is passed here, unlike in the tests with their own skins, so the panel loads
        // the shipped files.
        mixerio_panel panel(editor.get(), engine, f.input, f.modeler);
        for (const char* name : f.controls)
            EXPECT_NE(panel.findControl(name), nullptr) << name;
        EXPECT_EQ(panel.findControl("kyp_input_save_name_description"), nullptr)
            << "a button would send its value as the profile's name";
        auto* list = panel.findList(f.input ? "INPUT_SOURCE_PROFILES" : "OUTPUT_SOURCE_PROFILES");
        ASSERT_NE(list, nullptr);
        const auto texts = itemTexts(*list);
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], "Reuse the most recent profile");
        EXPECT_EQ(texts[1], "Record new profile");
        if (f.modeler)
        {
            EXPECT_NE(dynamic_cast<jControlDecal*>(panel.findControl("decal_target")), nullptr);
        }
    }

    // an analysed input makes a profile to save
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    const auto shared = getSharedFolderPath();
    ASSERT_TRUE(shared.isNotEmpty());
    const auto folder = juce::File(shared).getChildFile("profiles/input_options");
    const juce::String name = "W43 Tele " + juce::String(juce::Random::getSystemRandom().nextInt(1000000));
    const auto saved = folder.getChildFile(name + ".kypprofile");
    const struct removeAfter
    {
        juce::File a, b;
        ~removeAfter()
        {
            a.deleteFile();
            b.deleteFile();
        }
    } cleanup { saved, folder.getChildFile("1.kypprofile") };
    // "1" is the name the file would get if the button's value were stored in place of the typed
    // name. The file must be absent now for its absence at the end to mean anything.
    ASSERT_FALSE(folder.getChildFile("1.kypprofile").exists());
    auto* kyp = dynamic_cast<engineKypMatcher*>(engine.getMatcher(true));
    ASSERT_NE(kyp, nullptr);
    {
        auto a = std::make_unique<spectrumanalyser>("input_options", 48000.0, 1.0, -200.0);
        // Feeds 48000 samples of a 330 Hz sine at amplitude 0.3, one second at 48 kHz, so the
        // analyser has a real signal to make a profile from.
        for (int i = 0; i < 48000; ++i)
            a->pushSample(static_cast<float>(0.3 * std::sin(2 * M_PI * 330.0 * i / 48000.0)));
        // The analyser is filled first and only swapped in under the matcher's lock, so the lock
        // is held briefly. The block releases it before the panel is built.
        const juce::ScopedLock sl(kyp->matcher.lock);
        kyp->matcher.inputAnalyser = std::move(a);
    }

    mixerio_panel input(editor.get(), engine, true, false);
    auto* field = dynamic_cast<jControlComboBoxText*>(input.findControl("user_profile_dropdown"));
    auto* save = input.findControl("user_profile_save");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(field->box.isTextEditable());
    // Waits for the save control to reach the wanted state, pumping messages since the state may
    // follow a timer. With 200 rounds of 5 ms it gives up after about a second and returns false
    // instead of hanging.
    const auto waitEnabled = [&](bool wanted) {
        for (int i = 0; i < 200 && save->isEnabled() != wanted; ++i)
        {
            pump();
            juce::Thread::sleep(5);
        }
        return save->isEnabled() == wanted;
    };
    EXPECT_TRUE(waitEnabled(false)) << "no name typed";
    // the user types the name (the box tells the control as on Return)
    field->box.setText(name, juce::dontSendNotification);
    // The text was set without a notification, so the control has to be told by hand. Without this
    // call the typed name would stay in the box.
    field->comboBoxChanged(&field->box);
    ASSERT_TRUE(waitEnabled(true));
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, save, save,
                                 juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    // Press, draw and release must come in this order. Without the drawing in between, the release
    // would come before the button had sent anything.
    save->mouseDown(click);
    save->createComponentSnapshot(save->getLocalBounds());   // a momentary button sends once drawn pressed
    save->mouseUp(click);
    // Allows 100 rounds of 5 ms, about half a second, for the file to appear and leaves early once
    // it exists.
    for (int i = 0; i < 100 && ! saved.existsAsFile(); ++i)
    {
        pump();
        juce::Thread::sleep(5);
    }
    EXPECT_TRUE(saved.existsAsFile()) << saved.getFullPathName();
    EXPECT_FALSE(folder.getChildFile("1.kypprofile").exists());
    // the field's list is read again and offers the new profile
    field->reload();
    bool listed = false;
    for (const auto& item : field->box.items)
        listed = listed || item.text == name;
    EXPECT_TRUE(listed);
}

// For review: the two dialogs and the input mixer over the editor.
TEST_F(KypDialogs, Screenshots)
{
    // The folder comes from a macro that the build has to define.
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    out.createDirectory();
    profileFolder profiles(true);
    const auto shoot = [&](const char* name) {
        // Drawn at scale 1, so a pixel in the picture has the same coordinates as the point in the
        // editor. The colour check below relies on that.
        const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(saveImageToFile(shot, out.getChildFile(juce::String(name) + ".png").getFullPathName()));
        // the overlay dims the editor: a corner far from the dialog is darker than the dialog's panel
        return shot;
    };
    auto* save = new kyp_description_entry(editor.get(), nullptr, editor->getArchive());
    shoot("kyp_save_profile");
    save->dismiss();
    auto* reset = new input_kyp_reset_ir(editor.get(), nullptr, editor->getArchive());
    const auto shot = shoot("kyp_apply_profile");
    // The dialog's centre is converted to the editor's coordinates, because the picture shows the
    // whole editor. This has to happen before the dialog is dismissed.
    const auto centre = editor->getLocalPoint(reset, reset->getLocalBounds().getCentre());
    EXPECT_NE(shot.getPixelAt(centre.x, centre.y), shot.getPixelAt(1, editor->getHeight() - 2));
    reset->dismiss();
    editor->getTitleBar()->say("jControl", "mixer_in", 1, {});
    shoot("kyp_input_mixer");
}
