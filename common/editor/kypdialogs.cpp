/*
 * Finds the stored instrument profiles and runs the dialogs that name, pick or record one, and the
 * skinned mixer panel in its input, output and modeler forms. The two small dialogs answer through
 * the listener they were given, while the panel writes named values straight to the engine. The
 * panel's say() is the hub: skin controls, the profile browser and the surrounding dialog all
 * deliver messages there, and it updates its three instrument strings, refills lists or triggers
 * the engine. Its constructor borrows engine state (tuner and routing, or the modeler's choices)
 * and its destructor puts back or stores that state, so the engine must outlive the panel.
 */
#include "common/editor/kypdialogs.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/updatecheck.h"
#include "common/engine/jcEngine.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/ui/controls/controls.h"

namespace
{
// The item texts double as identifiers: say() compares the list's text with these two constants,
// so filling the list and testing the choice must use the same strings.
constexpr const char* reuseItem = "Reuse the most recent profile";
constexpr const char* recordItem = "Record new profile";

void setupLabel(juce::Label& label, const juce::String& text, const juce::String& name, juce::Justification j)
{
    label.setText(text, juce::dontSendNotification);
    label.setName(name);
    label.setFont(juce::Font(15.0f, juce::Font::plain));
    label.setJustificationType(j);
    label.setEditable(false, false, false);
}

// Sets up a one-line, editable field; the final false empties it without sending a change message.
void setupNameField(juce::TextEditor& field)
{
    field.setMultiLine(false);
    field.setReturnKeyStartsNewLine(false);
    field.setReadOnly(false);
    field.setScrollbarsShown(true);
    field.setCaretVisible(true);
    field.setPopupMenuEnabled(true);
    field.setText({}, false);
}
}   // namespace

namespace
{
// One folder for the whole program, built on first use. It is returned by reference so that the
// setter can assign to it; an empty File means no override is in force.
juce::File& profileFolderOverride()
{
    static juce::File folder;
    return folder;
}
}   // namespace

// The override wins over the shared folder. With neither in place the result is an empty File,
// which callers must test for before they search it.
juce::File inputProfileFolder()
{
    if (profileFolderOverride() != juce::File())
        return profileFolderOverride();
    const auto shared = getSharedFolderPath();
    return shared.isNotEmpty() ? juce::File(shared + "/profiles/input_options") : juce::File();
}

void setInputProfileFolder(const juce::File& folder)
{
    profileFolderOverride() = folder;
}

// Reads the folder afresh on every call, so a profile added on disk appears at the next refill.
// The names come in the order the file search yields them; nothing sorts them here.
juce::StringArray storedInputProfileNames()
{
    juce::StringArray names;
    const auto folder = inputProfileFolder();
    // An empty File names no folder, so there is nothing to search and the list stays empty.
    if (folder == juce::File())
        return names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.kypprofile"))
        if (f.getFileNameWithoutExtension().isNotEmpty())
            names.add(f.getFileNameWithoutExtension());
    return names;
}

// ---------------------------------------------------------------- save the profile

kyp_description_entry::kyp_description_entry(juce::Component* host, genericlistener* l, jSimpleArchive* archive)
    : jpseudomodaldialog(host, l, archive, "Save KYP profile")
{
    setupLabel(message,
               "Your instrument has been analyzed.\nYou may save it for later use, or go directly and select a "
               "target sound.",
               "new label", juce::Justification::centredTop);
    setupLabel(nameLabel, "Provide a name if you wish to save to disk. (Optional)", "new label",
               juce::Justification::centredLeft);
    setupNameField(nameField);
    nameField.setName("new text editor");
    // The casts give the braced list one element type; without them the differing member types
    // would leave the loop's list type undeducible.
    for (juce::Component* c :
         { (juce::Component*) &message, (juce::Component*) &nameField, (juce::Component*) &nameLabel })
        addAndMakeVisible(c);
    message.setBounds(8, 24, 544, 40);
    nameLabel.setBounds(24, 83, 360, 24);
    nameField.setBounds(24, 107, 512, 24);
    setSize(600, 1000);
    fitToChildren(false, true);
    showDialog();
}

// The result's own name and values are ignored: whichever way the dialog ends, what counts is the
// text in the name field at that moment.
void kyp_description_entry::aboutToSendResult(const juce::String&, juce::var, juce::var, juce::var)
{
    if (sent || getListener() == nullptr)
        return;
    // Set before the listener is called, so that a nested call during its reply stops at the check
    // above and the name goes out once.
    sent = true;
    getListener()->say("kyp_input_save_name_description", nameField.getText(), {}, {});
}

// ---------------------------------------------------------------- apply a stored profile

input_kyp_reset_ir::input_kyp_reset_ir(juce::Component* host, genericlistener* l, jSimpleArchive* archive)
    : jpseudomodaldialog(host, l, archive, "Apply KYP profile to preset", "Ignore", "Done"),
      tutorial("YouTube tutorials...", juce::URL(tutorialAddress))
{
    setupLabel(message,
               "This preset utilizes Input KYP modeling which requires you to profile the guitar you are currently "
               "using. Please pick any of your own pre-recorded profiles to continue, or record a new profile of "
               "your instrument.",
               "new label", juce::Justification::centredTop);
    setupLabel(prerecordedLabel, "Pre-recorded profiles:", "new label", juce::Justification::centredLeft);
    setupLabel(recordLabel, "Profile instrument now:", "new label", juce::Justification::centredLeft);
    tutorial.setTooltip(tutorialAddress);
    tutorial.setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xCC9292EEu));
    record.addListener(this);
    askAgain.addListener(this);
    profiles = std::make_unique<jControlComboBoxText>();
    profiles->setName("new component");
    // This map name is the key under which a pick comes back to say(), so the two strings must
    // match.
    profiles->setMapName("use_prerecorded_profile", 0);
    profiles->setListener(this);
    for (juce::Component* c : { (juce::Component*) &message, (juce::Component*) &tutorial, (juce::Component*) &record,
                                (juce::Component*) profiles.get(), (juce::Component*) &prerecordedLabel,
                                (juce::Component*) &recordLabel, (juce::Component*) &askAgain })
        addAndMakeVisible(c);
    // The names are read once, while the dialog is built; profiles stored later do not show up in
    // an open dialog.
    for (const auto& name : storedInputProfileNames())
        profiles->addItem(name, {}, true);
    // An answer other than 1 leaves the toggle off. The state is set without notification because
    // buttonClicked() is already registered and would otherwise send the value straight back to
    // the listener.
    if (l != nullptr)
        askAgain.setToggleState((int) l->ask("reset_input_kyp_on_reload") == 1, juce::dontSendNotification);
    message.setBounds(24, 24, 544, 48);
    tutorial.setBounds(146, 87, 304, 20);
    prerecordedLabel.setBounds(96, 121, 150, 24);
    recordLabel.setBounds(328, 121, 150, 24);
    profiles->setBounds(64, 143, 216, 24);
    record.setBounds(304, 143, 206, 24);
    askAgain.setBounds(200, 186, 184, 24);
    setSize(600, 1000);
    fitToChildren(false, true);
    showDialog();
}

// Replaces the link button's own way of launching. The false leaves GET parameters out of the
// address, so one added to it later would not reach the browser.
void input_kyp_reset_ir::tutorialLink::clicked()
{
    openInBrowser(getURL().toString(false));
}

input_kyp_reset_ir::~input_kyp_reset_ir()
{
    record.removeListener(this);
    askAgain.removeListener(this);
}

// Reacts to a pick in the profile list and ignores other messages. The name goes out first, then
// the close is posted instead of done here, so the list's callback has returned before the dialog
// goes away.
juce::var input_kyp_reset_ir::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&)
{
    if (name == "jControl" && a.toString() == "use_prerecorded_profile")
    {
        sendToListener("user_profile_dropdown_load", b.toString(), {}, {});
        postCommandMessage(silentCloseCommand);   // the pick already told the listener
    }
    return {};
}

// Finishes the close that say() posted, with an empty result because the name has already been
// sent. Other commands must still reach the base class, or its own posted messages would be lost.
void input_kyp_reset_ir::handleCommandMessage(int command)
{
    if (command == silentCloseCommand)
        closeWithMessage({}, {}, {}, {});
    else
        jpseudomodaldialog::handleCommandMessage(command);
}

// Recording ends the dialog with its own result, while the toggle reports its new value and leaves
// the dialog open.
void input_kyp_reset_ir::buttonClicked(juce::Button* button)
{
    if (button == &record)
        closeWithMessage("pickupprofilenow", {}, {}, {});
    else if (button == &askAgain)
    {
        // JUCE flips a toggle before telling its listeners, so this is the state after the click.
        // The hint appears when the question has just been switched off.
        const bool on = askAgain.getToggleState();
        if (! on)
            showAttentionBox(
                "If you save this preset, this question will not be asked again. You may change your "
                "instrument profile at any time in the Input KYP GUI.",
                {});
        // Sent as 1 or 0, the same form the constructor asks for when it sets the toggle.
        sendToListener("reset_input_kyp_on_reload", on ? 1 : 0, {}, {});
    }
}

// ---------------------------------------------------------------- the mixer panel

mixerio_panel::mixerio_panel(juce::Component* h, jcEngine& e, bool in, bool mod, jSimpleArchive* archive)
    : jControlPanel(h, archive != nullptr ? archive : getGuiArchive()), engine(e), input(in || mod), modeler(mod),
      host(h)
{
    // The modeler also counts as input, so later tests of the input flag cover both forms. Only
    // the plain input form starts the tuner and remembers the routing, which is why the modeler is
    // tested first here and in the destructor.
    if (modeler)
    {
        // The last session's choices are taken over before the lists are filled, since the refresh
        // methods select their items from these strings.
        sourceInstrument = engine.getEngineValue("im m_cSourceInstrument").toString();
        targetInstrument = engine.getEngineValue("im m_cTargetInstrument").toString();
        targetConfiguration = engine.getEngineValue("im m_cTargetConfiguration").toString();
        if (sourceInstrument.isNotEmpty())
            engine.setEngineValue("user_profile_dropdown_load", sourceInstrument, true, true);
    }
    else if (input)
    {
        engine.setTunerShown(true);
        engine.getTuner().buildTunerNoteTable();
        // Kept because the bypass control changes this value while the panel is open; the
        // destructor restores it.
        savedRouting = (int) engine.getEngineValue("global_streaming_routing");
    }
    loadSkinFile(modeler ? "mixerio_panel_instrument_modeler.xml"
                         : (input ? "mixerio_panel_input.xml" : "mixerio_panel_output.xml"));
    // These lookups need the loaded skin. A skin without the control, or with another type under
    // the decal's name, gives null, and the users of both pointers check for that.
    targetDecal = dynamic_cast<jControlDecal*>(findControl("decal_target"));
    applyControl = findControl("apply_instrument_modeler");
    setPlaceholders();
    refreshSourceProfiles();
    if (modeler)
    {
        refreshTargetConfigurations();
        updateApplyControl();
    }
    refreshControls(false);
}

mixerio_panel::~mixerio_panel()
{
    // The browser was given this panel as its listener but lives on the host, so it must go before
    // the panel does. If it has closed by itself the safe pointer is null and the delete does
    // nothing.
    delete browser.getComponent();
    if (modeler)
    {
        // Picks made in the modeler are held in the members and stored in the engine here, ready
        // for the next panel's constructor.
        engine.setEngineValue("im m_cSourceInstrument", sourceInstrument, true, true);
        engine.setEngineValue("im m_cTargetInstrument", targetInstrument, true, true);
        engine.setEngineValue("im m_cTargetConfiguration", targetConfiguration, true, true);
    }
    else if (input)
    {
        engine.setTunerShown(false);
        engine.setEngineValue("global_streaming_routing", savedRouting, true, true);
    }
}

jControlComboBoxText* mixerio_panel::findList(const juce::String& name) const
{
    return dynamic_cast<jControlComboBoxText*>(findControl(name));
}

// The engine holds a separate flag for the input and output side; any value but 1 counts as not
// reusable.
bool mixerio_panel::reusable(bool inputSide)
{
    return (int) engine.getEngineValue(inputSide ? "pickupprofilenowquickenabled" : "profilenowquickenabled") == 1;
}

// Gives the value of the list's first entry, or an empty string when the skin has no such list.
juce::String mixerio_panel::listValue(const juce::String& name)
{
    if (auto* list = findList(name))
        return list->getEntries()[0].value.toString();
    return {};
}

// Does nothing when the skin lacks the list, so callers need not check which form is loaded.
void mixerio_panel::showItem(const juce::String& listName, const juce::String& text)
{
    if (auto* list = findList(listName))
        list->selectText(text);
}

void mixerio_panel::setPlaceholders()
{
    if (! modeler)
        return;
    if (auto* list = findList("dropdown_instrument_configuration"))
        list->box.setTextWhenNothingSelected("Select configuration");
    if (auto* list = findList("dropdown_select_target"))
        list->box.setTextWhenNothingSelected("Select Instrument");
}

// Rebuilds the source list of the panel's own side: the two fixed items, then, for input and
// modeler, the stored profiles. The reuse item stays listed but disabled when the engine has
// nothing to reuse.
void mixerio_panel::refreshSourceProfiles()
{
    const auto listName = input ? "INPUT_SOURCE_PROFILES" : "OUTPUT_SOURCE_PROFILES";
    const bool reuse = reusable(input);
    if (auto* list = findList(listName))
    {
        // Emptying the box does not touch the control's own counter, so the numbering is restarted
        // as well. It starts at 1 because JUCE uses id 0 for no selection.
        list->box.clearItems(juce::dontSendNotification);
        list->nextId = 1;
        list->addItem(reuseItem, {}, reuse);
        list->addItem(recordItem, {}, true);
        if (input)
        {
            // The separator is added only when names follow it, so the list never ends in one.
            const auto stored = storedInputProfileNames();
            if (! stored.isEmpty())
                list->addItem("-SEPARATOR-", {}, true);
            for (const auto& name : stored)
                list->addItem(name, {}, true);
        }
        // The modeler prefers its remembered source, then the reuse item, and otherwise selects
        // nothing. The other forms fall back to the record item, so they start with a choice.
        if (modeler)
        {
            if (sourceInstrument.isNotEmpty())
                showItem(listName, sourceInstrument);
            else if (reuse)
                showItem(listName, reuseItem);
            setPlaceholders();
        }
        else
            showItem(listName, reuse ? reuseItem : recordItem);
    }
    updateApplyControl();
}

// Refills the configuration list from the target's archive and shows the target's picture. It is
// called on opening, after a new target is picked and after recording is started. An empty target
// clears the configuration too, since a configuration means nothing without its target.
void mixerio_panel::refreshTargetConfigurations()
{
    if (! modeler)
        return;
    auto* list = findList("dropdown_instrument_configuration");
    if (list != nullptr)
    {
        list->box.clearItems(juce::dontSendNotification);
        list->nextId = 1;
    }
    if (targetInstrument.isNotEmpty())
    {
        showItem("dropdown_select_target", targetInstrument);
        const auto shared = getSharedFolderPath();
        // a target name reaching outside the packs' folder is no pack
        const bool plainName =
            ! targetInstrument.containsAnyOf("/\\") && targetInstrument != ".." && targetInstrument != ".";
        // Stays null when there is no shared folder or the name is not plain; the configuration
        // list then remains empty.
        std::unique_ptr<jSimpleArchive> pack;
        if (shared.isNotEmpty() && plainName)
            pack = openResourceArchive(shared + "/profiles/input/" + targetInstrument, nullptr);
        if (pack != nullptr && pack->isValid())
        {
            // A pack without a usable picture leaves the decal as it was.
            const auto picture = pack->loadImage("generic.jpg", false, 1.0f);
            if (picture.isValid() && targetDecal != nullptr)
                targetDecal->setImage(picture.rescaled(250, 250));
            juce::StringArray clips;
            pack->findEntries("*.opus", clips, false);
            bool found = false;
            for (const auto& clip : clips)
            {
                // Drops the folder part so that the test for example clips sees the bare file
                // name.
                const auto name = clip.fromLastOccurrenceOf("/", false, false);
                if (name.startsWithIgnoreCase("example"))
                    continue;
                // Cuts at the first dot, not the last: "clips/bridge.take2.opus" becomes
                // "bridge.take2.opus" and then the item "bridge".
                const auto item = name.upToFirstOccurrenceOf(".", false, false);
                if (list != nullptr)
                    list->addItem(item, {}, true);
                // Remembers whether the current configuration is among this pack's items, so that
                // it can be selected again once the list is full.
                found = found || item == targetConfiguration;
            }
            if (found)
                showItem("dropdown_instrument_configuration", targetConfiguration);
            else if (list != nullptr)
                list->box.setText({}, juce::dontSendNotification);
        }
    }
    else
        targetConfiguration = {};
    updateApplyControl();
}

// Applying needs source, target and configuration together; one empty string disables the control.
// Methods that change one of them end here to keep the control in step.
void mixerio_panel::updateApplyControl()
{
    if (! modeler)
        return;
    if (applyControl != nullptr)
        applyControl->setEnabled(sourceInstrument.isNotEmpty() && targetInstrument.isNotEmpty()
                                 && targetConfiguration.isNotEmpty());
    setPlaceholders();
}

// Does nothing when the engine has no reusable profile for that side. An earlier browser is
// deleted first, so one panel has at most one open.
void mixerio_panel::openProfileBrowser(bool inputSide)
{
    if (! reusable(inputSide))
        return;
    refreshSourceProfiles();
    delete browser.getComponent();
    browser = new presetmanagerKYP(host, &engine, this, inputSide ? "profiles/input" : "profiles/output", "*",
                                   inputSide ? 0 : -1, inputSide);
}

// Takes two kinds of message. Those not named "jControl" have the browser's form, with a path in c
// or a gain in a. Control messages carry the control's key in a, its value in b and sometimes an
// extra value in c.
juce::var mixerio_panel::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    if (name != "jControl")
    {
        const auto path = c.toString();
        if (name == "audition" || name == "audition_absolute_path")
            engine.setEngineValue(name, path, true, true);
        else if (name == "audition_gain")
            engine.setEngineValue(name, a, true, true);
        else if (name == "quick compute")
        {
            // The file name is written before the quick value, so that it is in place when the
            // second write arrives. The input flag picks the pair of names.
            engine.setEngineValue(input ? "pickupprofilefilename" : "profilefilename", path, true, true);
            engine.setEngineValue(input ? "pickupprofilenowquick" : "profilenowquick", juce::String(), true, true);
        }
        return {};
    }
    // The branches are tried in order, and some test the text as well as the key. A key that no
    // branch takes is written to the engine under its own name, so a new skin control needs a
    // branch only when it must do more than that.
    const auto key = a.toString();
    const auto text = b.toString();
    if (key == "INPUT_SOURCE_PROFILES")
    {
        // A stored profile is loaded as soon as it is picked; the two fixed items are merely
        // remembered and take effect through INPUT_KYP_SETUP.
        sourceInstrument = text;
        if (text.isNotEmpty() && text != recordItem && text != reuseItem)
            engine.setEngineValue("user_profile_dropdown_load", text, true, true);
        updateApplyControl();
    }
    else if (key == "OUTPUT_SOURCE_PROFILES")
    {
    }
    else if (key == "apply_instrument_modeler")
    {
        if (targetInstrument.isNotEmpty() && targetConfiguration.isNotEmpty())
        {
            // Target "guitar" with configuration "bridge" gives
            // "profiles/input/guitar.sa/bridge.kypprofile". The source is not part of the path;
            // its presence is checked by updateApplyControl().
            engine.setEngineValue("pickupprofilefilename",
                                  "profiles/input/" + targetInstrument + ".sa/" + targetConfiguration + ".kypprofile",
                                  true, true);
            engine.setEngineValue("pickupprofilenowquick", juce::String(), true, true);
        }
    }
    else if (key == "record_new_profile")
    {
        engine.setEngineValue("pickupprofilenow", 1, true, true);
        refreshTargetConfigurations();
    }
    else if (key == "dropdown_select_target")
    {
        // A new target brings other configurations, so the dependent list is rebuilt at once.
        targetInstrument = text;
        refreshTargetConfigurations();
    }
    else if (key == "dropdown_instrument_configuration")
    {
        targetConfiguration = text;
        updateApplyControl();
    }
    else if (key == "INPUT_KYP_SETUP")
    {
        // Read from the list again because refreshSourceProfiles() can show an item without
        // setting sourceInstrument.
        sourceInstrument = listValue("INPUT_SOURCE_PROFILES");
        if (sourceInstrument == recordItem)
            engine.setEngineValue("pickupprofilenow", 1, true, true);
        else if (sourceInstrument == reuseItem)
            openProfileBrowser(true);
        else
        {
            engine.setEngineValue("user_profile_dropdown_load", sourceInstrument, true, true);
            openProfileBrowser(true);
        }
    }
    else if (key == "OUTPUT_KYP_SETUP")
    {
        // Picking an output item does nothing by itself; the choice is read here, when the setup
        // control is used.
        const auto choice = listValue("OUTPUT_SOURCE_PROFILES");
        if (choice == recordItem)
            engine.setEngineValue("profilenow", 1, true, true);
        else if (choice == reuseItem)
            openProfileBrowser(false);
    }
    else if (key == "KYP_BYPASS_PRESET")
        engine.setEngineValue("global_streaming_routing", (int) b == 1 ? 0 : 3, true, true);
    else if (key == "pickupprofilefilename" && text == "compute")
        engine.setEngineValue("pickupprofilenow", 0, true, true);
    else if (key == "pickupprofilefilename" && text == "quick compute")
        engine.setEngineValue("pickupprofilenowquick", c, true, true);
    else if (key == "profilefilename" && text == "compute")
        engine.setEngineValue("profilenow", c, true, true);
    else if (key == "profilefilename" && text == "quick compute")
        engine.setEngineValue("profilenowquick", c, true, true);
    else if (text == "audition")
        engine.setEngineValue("audition", c, true, true);
    else if (key == "audition_gain")
        engine.setEngineValue("audition_gain", b, true, true);
    else if (key == "deactivate_kyp")
    {
        // The value tells the engine which side is meant: 0 for input and modeler, 1 for output.
        // The controls are then refreshed to show the new state.
        engine.setEngineValue("deactivate_kyp", input ? 0 : 1, true, true);
        refreshControls(false);
    }
    else if (key == "user_profile_create")
        engine.setEngineValue("pickupprofilenow", 1, true, true);
    else if (key == "engine_profile_create")
        engine.setEngineValue("profilenow", 0, true, true);
    else if (key == "user_profile_previous")
        openProfileBrowser(true);
    else if (key == "engine_profile_previous" || key == "kyp_output_open_browser")
        openProfileBrowser(false);
    else if (key == "user_profile_load")
    {
        if (text.isNotEmpty())
        {
            engine.setEngineValue("user_profile_dropdown_load", text, true, true);
            openProfileBrowser(true);
        }
    }
    else if (key == "kyp_input_save_name_description")
    {
        // An empty name means the user chose not to store the profile.
        if (text.isNotEmpty())
        {
            engine.setEngineValue("user_profile_dropdown_save", text, true, true);
            if (auto* list = findList("INPUT_SOURCE_PROFILES"))
            {
                // The new name is added and selected directly, which avoids rebuilding the list
                // from the folder.
                list->addItem(text, {}, true);
                list->selectText(text);
                list->sendMappedValue(false, 0);
            }
        }
    }
    else if (key == "user_profile_save")
    {
        // Name and description travel as one string joined by a bar: "lead" and "bright" become
        // "lead|bright". An empty name stores nothing and shows a hint instead.
        const auto profile = getMappedValue("user_profile_dropdown").toString();
        const auto description = getMappedValue("user_profile_description").toString();
        if (profile.isNotEmpty())
            engine.setEngineValue("user_profile_dropdown_save", profile + "|" + description, true, true);
        else
            showNotification("Please type a name in the drop down box.");
        reloadControl("user_profile_dropdown");
    }
    else if (key == "user_profile_delete")
    {
        const auto profile = getMappedValue("user_profile_dropdown").toString();
        if (profile.isNotEmpty())
            engine.setEngineValue("user_profile_dropdown_delete", profile, true, true);
        else
            showNotification("Please select a file from the drop down box.");
        // The deleted name must not stay selected, so the field is emptied before the control
        // reloads its items.
        setMappedValue("user_profile_dropdown", juce::String());
        reloadControl("user_profile_dropdown");
    }
    else
        engine.setEngineValue(key, b, true, true);
    return {};
}

// Supplies the values that the skin's controls show, including whether the save, load and delete
// controls are enabled. A key without a case of its own is read from the engine under its own
// name, the counterpart of the fallback in say().
juce::var mixerio_panel::query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    if (name != "jControl")
        return {};
    const auto key = a.toString();
    // Saving, loading and deleting all need a name in the drop down, so this one test serves the
    // three enable keys.
    const bool named = getMappedValue("user_profile_dropdown").toString().isNotEmpty();
    if (key == "quickenabled")
        return engine.getEngineValue(input ? "pickupprofilenowquickenabled" : "profilenowquickenabled");
    if (key == "quick compute")
        return 0;
    // Saving needs two things: a name, and the engine's flag that an input profile is there to be
    // reused.
    if (key == "user_profile_save_enable")
        return named ? engine.getEngineValue("pickupprofilenowquickenabled") : juce::var(0);
    if (key == "user_profile_load_enable" || key == "user_profile_delete_enable")
        return named ? 1 : 0;
    // Mirrors the write in say(): a control value of 1 stores routing 0 and anything else stores
    // 3, so 3 reads back as 0 and other routings as 1.
    if (key == "KYP_BYPASS_PRESET")
        return (int) engine.getEngineValue("global_streaming_routing") != 3 ? 1 : 0;
    // These lists and the description get no value from the engine, so they are kept away from the
    // fallback below.
    if (key == "user_profile_description" || key == "INPUT_SOURCE_PROFILES" || key == "OUTPUT_SOURCE_PROFILES")
        return {};
    return engine.getEngineValue(key);
}

// ---------------------------------------------------------------- the mixer dialog

mixerio_forced::mixerio_forced(juce::Component* host, jcEngine& engine, bool input, bool modeler,
                               jSimpleArchive* archive)
    : jpseudomodaldialog(host, nullptr, archive != nullptr ? archive : getGuiArchive(),
                         input || modeler ? "Input Mixer" : "Output Mixer")
{
    if (modeler)
        setBarsHidden(true, false);
    // The dialog is shown before its panel exists, which is why say() has to allow for a null
    // panel.
    showDialog();
    panel = std::make_unique<mixerio_panel>(host, engine, input, modeler, archive);
    addAndMakeVisible(*panel);
    // At least 1, because the scale below divides by it.
    const int ph = juce::jmax(1, panel->getHeight());
    const int hostHeight = host != nullptr ? host->getHeight() : ph;
    // Limits the panel to 70 % of the host's height and never enlarges it. A panel 1000 high in a
    // host 800 high gets 560 / 1000 = 0.56. Without a host the panel's own height stands in, which
    // gives 0.7.
    const double g = juce::jmin(0.7 * hostHeight, (double) ph) / ph;
    panel->setTopLeftPosition(0, 0);
    if (g < 1.0)
        panel->setTransform(juce::AffineTransform::scale((float) g));
    // The transform does not change the panel's own width and height, so both are scaled here: 900
    // by 1000 at 0.56 gives a content area of 504 by 560.
    setContentSize((int) (panel->getWidth() * g), (int) (panel->getHeight() * g));
}

mixerio_forced::~mixerio_forced()
{
    // Ends the panel while the dialog is still whole; its destructor closes the browser and writes
    // its values back to the engine.
    panel.reset();
}

juce::var mixerio_forced::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    return panel != nullptr ? panel->say(name, a, b, c) : juce::var();
}
