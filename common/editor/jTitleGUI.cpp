/*
 * Builds the title bar and turns its controls' names into actions on the editor, the engine and
 * the dialogs. Commands arrive at say as "jControl" messages with the command in the first
 * argument, and query answers the controls' value questions in the same form; names that neither
 * recognises are passed on as engine values. Mixers, module pickers, the preset browser and the
 * about and options dialogs are remembered once opened, so a repeated command finds the existing
 * one. In the companion program, opening a mixer, the about box or the options first leaves the
 * cloud page.
 */
#include "common/editor/jTitleGUI.h"
#include "common/archive/guiscale.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/optionsdialogs.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/ui/dialogs/aboutmodal.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/updatecheck.h"
#include "common/editor/modulepicker.h"
#include "common/editor/kypdialogs.h"
#include "common/ui/skins/skinstyle.h"

namespace
{
// Each name is a sub-chain word, an underscore and a chain letter. chainOfSelector parses this
// form and paintExtras builds it again, so the three must change together.
constexpr const char* selectorNames[] = { "stomps_a", "stomps_b", "amps_a", "amps_b", "effects_a", "effects_b" };
}

jTitleGUI::jTitleGUI(jEngineGUI& e, genericlistener* listener, jcEngine& en)
    : jControlPanel(&e, e.getArchive()), editor(e), editorListener(listener), engine(en)
{
    // The companion's skin leaves its top band to the page buttons and the preset field.
    const bool companion = isCompanionProgram();
    // The controls must exist before findControl looks them up below.
    buildFromXml(getArchive(), companion ? "TQ_titlegui.xml" : "titlegui.xml", {}, {}, {}, 0, 0);
    // An entry may hold null when the layout lacks that selector, so say and paintExtras test the
    // pointer before using it.
    for (const auto* name : selectorNames)
        chainSelectors.emplace(name, findControl(name));
    guiScale = getGuiScaling(&editor);
    presetField = std::make_unique<PresetManagerComponent>(this, guiScale);
    addAndMakeVisible(*presetField);
    // Positions are written for scale 1 and multiplied here: at 1.5 the 280 by 30 field becomes
    // 420 by 45 pixels.
    presetField->setBounds(
        (companion ? juce::Rectangle<float>(235, 40, 281, 40) : juce::Rectangle<float>(240, 3, 280, 30))
            .transformedBy(juce::AffineTransform::scale((float) guiScale))
            .toNearestInt());
    tempo = std::make_unique<StandaloneTempoController>(this, getArchive());
    // The host supplies the tempo to the plug-ins; gig mode lives in the standalone shell only.
    // The companion program makes the tempo control but never shows it.
    if (companion)
    {
        if (editor.processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
            removeControl("gigmode");
    }
    else if (editor.processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        const auto s = (float) guiScale;
        addAndMakeVisible(*tempo);
        tempo->setBounds(
            juce::Rectangle<float>(140, 8, 79, 20).transformedBy(juce::AffineTransform::scale(s)).toNearestInt());
    }
    else
        removeControl("gigmode");
    refreshControls(false);
}

// The dialogs are given the editor as their parent, not the title bar, so they would not go away
// with it. One that is already gone yields null, and deleting null does nothing.
jTitleGUI::~jTitleGUI()
{
    delete presetBrowser.getComponent();
    delete aboutDialog.getComponent();
    delete optionsDialog.getComponent();
    for (auto& p : pickers)
        delete p.getComponent();
    for (auto& m : mixers)
        delete m.getComponent();
}

// Gives null both for a form outside 0 to 2 and for a slot whose mixer was never made or has been
// deleted, so callers need only one test.
mixerio_forced* jTitleGUI::getMixer(int form) const
{
    return form >= 0 && form < 3 ? dynamic_cast<mixerio_forced*>(mixers[form].getComponent()) : nullptr;
}

// Form 0 is the input mixer, 1 the output mixer and 2 the instrument modeler, as say maps the
// commands. The two flags passed on are true/false for 0, false/false for 1 and true/true for 2.
void jTitleGUI::openMixer(int form)
{
    leaveCloudPage(false);   // the mixers tell no one when they close
    if (auto* shown = getMixer(form))
    {
        shown->showDialog();
        return;
    }
    auto* mixer = new mixerio_forced(&editor, engine, form != 1, form == 2);
    // A closed mixer is to stay in its slot, so that the next call can show it again through the
    // branch above.
    mixer->setDeleteContentOnClose(false);
    mixers[form] = mixer;
}

moduleselect* jTitleGUI::getModulePicker(int kind) const
{
    return kind >= 0 && kind < 3 ? dynamic_cast<moduleselect*>(pickers[kind].getComponent()) : nullptr;
}

// A negative index means adding a module, zero or more means replacing the one at that position.
// say raises a replace index to at least 0, so a replace request cannot turn into an add.
void jTitleGUI::openModulePicker(int replaceIndex)
{
    // The limit also keeps the index valid for the three picker slots, one for each sub-chain.
    const int s = juce::jlimit(0, 2, editor.getShownSubChain());
    const int n = engine.getModuleCount(editor.getShownChain(), s);
    if (replaceIndex >= 0 && n == 0)
        return;
    // True only when adding to an empty sub-chain: with -1 and no modules it is true, with -1 and
    // three modules it is false.
    const bool direct = replaceIndex < 0 && n == 0;
    if (auto* picker = getModulePicker(s))
    {
        // A reused picker still has the target of its last opening, so the new one is set before
        // it is shown.
        picker->setTarget(replaceIndex, direct);
        picker->showDialog();
        return;
    }
    auto* picker = new moduleselect(&editor, editorListener, getArchive(), s, direct, replaceIndex);
    picker->setDeleteContentOnClose(false);
    picker->showDialog();
    pickers[s] = picker;
}

jTitleGUI::PresetManagerComponent::PresetManagerComponent(genericlistener* l, double s) : listener(l), scale((float) s)
{
    setTooltip("Preset manager^Load factory presets and save/load user presets.");
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// Only the left 65 percent takes the mouse: at a width of 420 that is x from 0 to 272. Clicks
// further right go to whatever lies behind this component.
bool jTitleGUI::PresetManagerComponent::hitTest(int x, int y)
{
    return x >= 0 && x < juce::roundToInt(0.65 * getWidth()) && y >= 0 && y < getHeight();
}

void jTitleGUI::PresetManagerComponent::mouseDown(const juce::MouseEvent&)
{
    // Sent in the same form as a control's command, so the preset field needs no path of its own
    // in say.
    if (listener != nullptr)
        listener->say("jControl", "presetmanager", {}, {});
}

void jTitleGUI::PresetManagerComponent::paint(juce::Graphics& g)
{
    const auto text = findColour(juce::Label::textColourId);
    g.setColour(isMouseOver() ? findColour(0x1005400).darker(0.4f) : text.withBrightness(0.3f));
    // The size is kept from going negative when the component is narrower or lower than 4 pixels.
    g.drawRoundedRectangle(juce::Rectangle<float>(2.0f, 2.0f, juce::jmax(0.0f, (float) getWidth() - 4.0f),
                                                  juce::jmax(0.0f, (float) getHeight() - 4.0f)),
                           4.0f * scale, 2.0f * scale);
    g.setColour(text.withBrightness(0.5f));
    g.drawLine(214.0f * scale, 6.0f * scale, 214.0f * scale, 24.0f * scale, scale);
}

// Splits at the last underscore: "amps_b" gives sub-chain 1 and chain 1, while "mixer_in" fails
// because "mixer" is not a known kind. Both outputs are written even on failure, sometimes as -1,
// so use them only when the result is true. The order of kinds defines the sub-chain numbers.
bool jTitleGUI::chainOfSelector(const juce::String& name, int& chain, int& subChain)
{
    const juce::StringArray kinds { "stomps", "amps", "effects" };
    const int under = name.lastIndexOfChar('_');
    const auto side = name.substring(under + 1);
    subChain = kinds.indexOf(name.substring(0, under));
    chain = side == "a" ? 0 : side == "b" ? 1 : -1;
    return under > 0 && subChain >= 0 && chain >= 0;
}

void jTitleGUI::paintExtras(juce::Graphics& g)
{
    // The highlight follows what the editor shows, not the selectors' own values.
    const auto name = juce::String(editor.getShownSubChain() == 0   ? "stomps_"
                                   : editor.getShownSubChain() == 1 ? "amps_"
                                                                    : "effects_")
                      + (editor.getShownChain() == 0 ? "a" : "b");
    auto* shown = getChainSelector(name);
    if (shown == nullptr || ! shown->isVisible())
        return;
    const float s = (float) guiScale;
    g.setColour(selectedFill());
    g.fillRoundedRectangle(shown->getBounds().toFloat().reduced(1.0f * s), 5.0f * s);
}

jControl* jTitleGUI::getChainSelector(const juce::String& name) const
{
    // find is used because indexing the map would add an empty entry for an unknown name.
    const auto it = chainSelectors.find(name);
    return it != chainSelectors.end() ? it->second : nullptr;
}

void jTitleGUI::leaveCloudPage(bool returnOnDone)
{
    auto* pages = editor.getCompanionPages();
    if (pages == nullptr)
        return;
    // Read before "tq_player" is sent, since that message asks for another page and the answer
    // could then differ.
    const bool left = pages->isCloudPageShown();
    if (left && editorListener != nullptr)
        editorListener->say("tq_player", {}, {}, {});
    // a dialog opened elsewhere never leads to the cloud page when it closes
    pages->setCloudReturn(left && returnOnDone);
}

// Only the automation and MIDI mapping messages return an answer, that of the editor's listener;
// everything else returns an empty value. A selector name is tried before the fixed commands, and
// a command that matches nothing is stored as an engine value.
juce::var jTitleGUI::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    if (name == "set automation type" || name == "remove automation type" || name == "remove midi mapping"
        || name == "create midi mapping")
        return editorListener != nullptr ? editorListener->say(name, a, b, c) : juce::var();
    // The question dialogs report their button's command as the message name.
    if (name == "clearcurrentpreset_confirm" || name == "savecurrentpreset_confirm")
        return say("jControl", name, {}, {});
    if (name != "jControl")
        return {};
    const auto command = a.toString();
    // The companion's handler goes first, and by returning true it keeps a command from the
    // handling below.
    if (companionCommands && companionCommands(command))
        return {};
    int chain = 0, subChain = 0;
    if (chainOfSelector(command, chain, subChain))
    {
        // Every selector is set, not just the clicked one, so that a single one stays on.
        for (auto& [selectorName, control] : chainSelectors)
            if (control != nullptr)
                control->setValue(selectorName == command);
        // Must come before the repaint, because paintExtras asks the editor which sub-chain is
        // shown.
        editor.showSubChain(chain, subChain);
        repaint();
    }
    else if (command == "presetmanager")
    {
        // An existing browser is made visible again; a new one is built only when there is none
        // and a factory was set.
        if (auto* shown = presetBrowser.getComponent())
            shown->setVisible(true);
        else if (const auto& factory = jEngineGUI::getPresetBrowserFactory())
            presetBrowser = factory(editor);
    }
    else if (command == "about")
    {
        if (aboutDialog == nullptr)
        {
            leaveCloudPage(false);   // it tells no one when it closes
            aboutDialog = new AboutModal(&editor, getArchive());
        }
    }
    else if (command == "open_user_guide")
    {
        const auto guide = juce::File(getSharedFolderPath() + "/" + getSettingsPrefix() + "_userguide.pdf");
        if (getSharedFolderPath().isEmpty() || ! openWithSystem(guide, launcher))
            showAttentionBox("Could not open user guide. Please make sure you have a PDF viewer installed.", {});
    }
    else if (command == "options")
    {
        if (optionsDialog == nullptr)
        {
            // Passes true, unlike the mixers and the about box, so that the cloud page can come
            // back once the options are done.
            leaveCloudPage(true);
            if (getGuiPlatform(&editor) != 0)
                optionsDialog = new optionsdialog_tablet(&editor, getArchive());
            else
                optionsDialog = new OptionsDialogViewport(&editor, editorListener, getArchive());
        }
    }
    else if (command == "clearcurrentpreset")
    {
        // Off the message thread no question is opened and nothing is cleared. The clearing itself
        // happens when the dialog's answer returns to say as "clearcurrentpreset_confirm".
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            new mindlessQuestionDialog(
                &editor, this, getArchive(),
                "This will permanently clear the entire preset.\nAre you sure you wish to continue?",
                "Clear everything", "Continue", "clearcurrentpreset_confirm", "Cancel", {});
    }
    else if (command == "gigmode")
    {
        if ((int) engine.getEngineValue("audio_is_streaming") != 0)
            engine.toggleGigMode();
        else
        {
            showAttentionBox(
                "An audio input source must be selected to access Gig mode. Please go to Audio and "
                "MIDI Devices and select your input.",
                {});
            // The request was refused, so the button is put back to off.
            if (auto* control = findControl("gigmode"))
                control->setValue(0);
        }
    }
    else if (command == "savecurrentpreset")
    {
        // With no bank text there is nothing to name in the question, so the save goes ahead
        // without asking.
        const auto bankText = engine.getPresetBankText();
        if (bankText.isNotEmpty())
            new mindlessQuestionDialog(&editor, this, getArchive(),
                                       "This will overwrite the preset " + bankText + "\nThere is no way to undo.",
                                       "Overwrite preset", "Overwrite", "savecurrentpreset_confirm", "Cancel", {});
        else
            say("jControl", "savecurrentpreset_confirm", {}, {});
    }
    else if (command == "savecurrentpreset_confirm")
    {
        auto* manager = engine.getPresetManager();
        // a preset never saved has no place to go back to: the browser saves it under a name
        if (manager == nullptr || ! presetOperations::saveCurrentPreset(engine, *manager))
            if (const auto& factory = jEngineGUI::getPresetBrowserFactory())
                factory(editor);
    }
    else if (command == "PRESETSTEP")
    {
        if (auto* manager = engine.getPresetManager())
            presetOperations::selectAdjacentPreset(engine, *manager, (int) b);
    }
    else if (command == "clearcurrentpreset_confirm")
    {
        engine.clearEverythingRelatedToPreset();
        // Only the mixer of form 0 is dropped; the next openMixer(0) builds a new one.
        delete mixers[0].getComponent();
    }
    else if (command == "modulepicker")
        openModulePicker(-1);
    else if (command == "replacemodule")
        openModulePicker(juce::jmax(0, (int) b));
    else if (command == "mixer_in")
        openMixer(0);
    else if (command == "mixer_out")
        openMixer(1);
    else if (command == "mixer_instrument_modeler")
        openMixer(2);
    else if (command == "kyp_input_save_name_description")
    {
        // An open input mixer handles the name itself. Without one the name goes straight to the
        // engine, and an empty name is ignored.
        if (auto* mixer = getMixer(0))
            mixer->say(name, a, b, c);
        else if (b.toString().isNotEmpty())
            engine.setEngineValue("user_profile_dropdown_save", b.toString(), true, true);
    }
    else if (command == "kyp_output_open_browser")
    {
        if (auto* mixer = getMixer(1))
            mixer->say(name, a, b, c);
    }
    else if (command == "tempoChanged")
    {
        // the player's tempo, not the preset's: it neither goes into the preset nor marks it changed
        engine.setEngineValue(command, b, false, false);
    }
    else
        engine.setEngineValue(command, b, true, true);
    return {};
}

juce::var jTitleGUI::query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    if (name != "jControl")
        return {};
    const auto key = a.toString();
    int chain = 0, subChain = 0;
    // Answered from the editor's state, so at most one selector reports 1.
    if (chainOfSelector(key, chain, subChain))
        return editor.getShownChain() == chain && editor.getShownSubChain() == subChain ? 1 : 0;
    // These names are answered with a constant 0 and never reach the engine lookup at the end.
    if (key == "presetmanager" || key == "savecurrentpreset" || key == "modulepicker" || key == "mixerio"
        || key == "midi_mapping_enabled")
        return 0;
    if (key == "current_preset_name")
        return engine.getPresetDisplayName();
    if (key == "current_bank_name")
    {
        // the bank the shown preset came from, over its name in the preset field
        juce::String bank, preset;
        engine.getCurrentPresetUuids(bank, preset);
        auto* manager = engine.getPresetManager();
        // A missing manager, an empty bank id and a bank without a name all end up as "No bank".
        const auto name = manager != nullptr && bank.isNotEmpty() ? manager->getBankName(bank) : juce::String();
        return name.isNotEmpty() ? name : juce::String("No bank");
    }
    if (key == "PRESETSTEP_ENABLE")
        return engine.isPresetKnown() ? 1 : 0;
    return engine.getEngineValue(key);
}
