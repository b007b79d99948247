/*
 * Shows a module's skin and ties its controls to the module, the engine and the main editor. The
 * constructor reads the saved customization and builds the controls from the skin file; afterwards
 * controls and dialogs report through say() and read through query(), both of which choose by
 * message name. Deleting or reloading the module is posted as a command message, so that the menu
 * or control that asked for it has finished with the view first. Dialogs and the move overlay are
 * held by pointers that become null when their component goes. A change made by the user ends in
 * marking the preset as modified, while values merely echoed by a control do not.
 */
#include "common/editor/moduleview.h"
#include "common/engine/automationtypes.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/midimapping.h"
#include "common/editor/modulepicker.h"
#include "common/editor/options.h"
#include "common/editor/pluginmoduleview.h"
#include "common/circuiteditor/fileselector.h"
#include "common/editor/tweakpage.h"
#include "common/editor/updatecheck.h"
#include "common/engine/engineLocks.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/presets/jPresetManager.h"
#include "common/ui/controls/contextmenu.h"
#include "common/ui/controls/controls.h"

namespace
{
// Modules whose views always show their skin as built.
const juce::StringArray neverCustomized { "8bf2f6542f7e4898a8518f5a012f1ec2", "c74895b6d8814906ac9c985b96cd8ed0",
                                          "f540afd2028f48c39547522e44fb7d31" };
// Shared by all views, so that one menu is open at a time. The menu's callback or the destructor
// of the view that opened it must reset it, or no further menu would appear.
bool contextMenuOpen = false;

// Kind 0 is the pedal, all others the rack. Besides naming a skin, the result serves as a second
// key when customizations are looked up.
juce::String baseSkinName(int viewKind)
{
    return viewKind == 0 ? "gui_pedal.xml" : "gui_rack.xml";
}

// Describes only the first entry of a control. For a null control or one without entries the other
// fields keep their defaults and found is not set, so a caller has to look at found first.
jcModule::controlInfo describeControl(jControl* c)
{
    jcModule::controlInfo info;
    if (c == nullptr || c->getEntries().empty())
        return info;
    const auto& e = c->getEntries().front();
    info.found = true;
    info.displayOnly = c->isDisplayOnly();
    info.mappingKind = c->getMappingKind();
    info.isInteger = e.isInteger;
    info.fMin = (float) e.min;
    info.fMax = (float) e.max;
    info.fTipMin = (float) e.tipMin;
    info.fTipMax = (float) e.tipMax;
    info.fLog = (float) e.logCoeff;
    info.iMin = e.iMin;
    info.iMax = e.iMax;
    return info;
}
}   // namespace

// While this is empty, the preset folder is opened with the system's own file browser.
std::function<bool(const juce::File&)> jModuleGUI::folderOpener;

void jModuleGUI::install()
{
    // Modules get their views from this factory, so install() has to run before the first view is
    // wanted. The uuid decides between the view for external plugins and the ordinary one.
    jcModule::setViewFactory([](jcModule& m, juce::Component* parent, int kind) -> std::unique_ptr<juce::Component> {
        std::unique_ptr<jModuleGUI> view;
        if (m.getUuid() == jcModule::externalPluginUuid)
            view = std::make_unique<jModuleGUI3rdParty>(&m, m.getArchive(), kind, parent, m.watchesOutputKyp());
        else
            view = std::make_unique<jModuleGUI>(&m, m.getArchive(), kind, parent, m.watchesOutputKyp());
        // The controls are refreshed at once and a second time through message 1, which is handled
        // only after the caller has received the view.
        view->refreshControls(false);
        view->postCommandMessage(1);
        return view;
    });
}

jModuleGUI::jModuleGUI(jcModule* m, jSimpleArchive* archive, int kind, juce::Component* parent, bool watches)
    : jControlPanel(parent, archive), module(m), engine(m->getEngine()), parentComponent(parent)
{
    // File selectors of the view open the circuit editor's file dialog.
    installCircuitEditor();
    // Stays null without an engine, or when the engine's editor is of another class. The view must
    // work then too, so code that uses the pointer tests it.
    if (engine != nullptr)
        mainEditor = dynamic_cast<jEngineGUI*>(engine->getEditorComponent());
    // Has to come before the customization values are read below, so that these modules find none.
    // No refresh is asked for: the view is still being built and viewKind is not set yet.
    if (neverCustomized.contains(module->getUuid()))
        removeGuiCustomization(false);
    // A negative kind leaves the choice to the archive: the rack if it holds a rack skin,
    // otherwise the pedal, also when there is no archive.
    if (kind < 0)
        kind = archive != nullptr && archive->exists("gui_rack.xml") ? 1 : 0;
    viewKind = kind;
    watchesKyp = watches;

    // A customization is stored under the name of the skin file. If there is none, the standard
    // name for the kind is tried: a pedal with the skin "alt.xml" looks for "cb_alt.xml" first and
    // then for "cb_gui_pedal.xml". The knobs follow the same rule with "ck_".
    const auto base = baseSkinName(viewKind);
    skinFile = module->getGuiFileName();
    const auto colour = module->getValue("text_and_vector_colour").toString();
    customBackground = module->getValue("cb_" + skinFile).toString();
    if (customBackground.isEmpty())
        customBackground = module->getValue("cb_" + base).toString();
    knobBackground = module->getValue("ck_back").toString();
    knobSource = module->getValue("ck_from").toString();
    customKnob = module->getValue("ck_" + skinFile).toString();
    if (customKnob.isEmpty())
        customKnob = module->getValue("ck_" + base).toString();
    const double shiftX = (double) module->getValue("fShiftX"), shiftY = (double) module->getValue("fShiftY");
    // The substitution and the image lookup must be in place before buildFromXml(), which creates
    // the controls.
    substitution = { knobSource, customKnob, knobBackground };
    customizationImageLookup = [](const juce::String& name, int& cx, int& cy) {
        return getPresetManager().findCustomizationImage(name, cx, cy);
    };
    buildFromXml(archive, skinFile, customBackground, colour, module->skinLocation, shiftX, shiftY);

    if (auto* cloneFile = findControl("CLONEFILE"))
    {
        cloneFile->setVisible(true);
        cloneFile->setEnabled(true);
        if (auto* cloneName = findControl("CLONENAME"))
        {
            // The name itself is the button: the button's picture would hide it, so the button lies
            // over the name with a clear picture and the name lets the clicks through to it. Not
            // hidden by a zero alpha: the framework never paints such a component, and a push
            // button sends its press only once it has drawn the pressed frame.
            const auto area = cloneName->getBounds();
            cloneFile->setBounds(area);
            cloneFile->setMouseCursor(juce::MouseCursor::PointingHandCursor);
            // Remembered for hitTest(), which accepts clicks here even where the skin is
            // transparent.
            cloneNameArea = area;
            cloneName->setVisible(true);
            cloneName->setEnabled(true);
            cloneName->setInterceptsMouseClicks(false, false);
            if (auto* button = dynamic_cast<jControlButton*>(cloneFile))
            {
                const auto& s = button->state;
                // The first flag that is set wins, so a button that is both toggle and group is
                // treated as a toggle.
                const char* type = s.isToggle            ? "Toggle"
                                   : s.isGroup           ? "Group button"
                                   : s.isStateReflection ? "State reflection"
                                                         : "Momentary";
                // The clear picture is at least 1 by 1, since an image without width or height
                // would not be valid.
                button->setImage(juce::Image(juce::Image::ARGB, juce::jmax(1, area.getWidth()),
                                             juce::jmax(1, area.getHeight()), true),
                                 1, type);
                button->hitAnywhere = true;   // its picture no longer says where it is
                cloneFile->toFront(false);
            }
            else
                cloneName->toFront(false);   // a control of another kind stays under the name
        }
    }
    viewBounds = getBounds();
    // The output-KYP check runs only for views of modules that give way to it.
    if (watchesKyp)
        startTimer(1, 500);
    // The module keeps a function that points into this view, so the destructor has to clear it
    // before the view is gone.
    module->findControl = [this](const juce::String& name) {
        return describeControl(findControlFiltered(name, false));
    };
}

jModuleGUI::~jModuleGUI()
{
    // Dialogs that report to this view go first; so does its menu.
    delete midiDialog.getComponent();
    // These pointers are null once their dialog has closed, and deleting null does nothing, so no
    // test is needed.
    delete moveOverlay.getComponent();
    delete tweakPage.getComponent();
    // Only the view that opened the menu may dismiss it; otherwise rebuilding one view would close
    // the menu of another.
    if (menuShownByThisView)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        contextMenuOpen = false;
    }
    module->findControl = nullptr;
    stopTimer(1);
}

namespace
{
// Tells an echoed value from a real change. Numbers are compared across types, so true equals 1,
// with a relative tolerance that never falls below 1e-9: a value of 5000 allows 0.000005. Text
// equals only text, so "1" and 1 differ, and a void on either side always counts as a change.
bool sameValue(const juce::var& before, const juce::var& now)
{
    if (before.isVoid() || now.isVoid())
        return false;
    const bool numbers = (before.isInt() || before.isInt64() || before.isDouble() || before.isBool())
                         && (now.isInt() || now.isInt64() || now.isDouble() || now.isBool());
    if (numbers)
        return std::abs((double) before - (double) now) <= 1e-9 * juce::jmax(1.0, std::abs((double) before));
    return before.isString() && now.isString() && before.toString() == now.toString();
}
}   // namespace

void jModuleGUI::markModified()
{
    if (engine != nullptr)
        engine->setPresetModified(true, "jModuleGUI");
}

// Branches that run to the end mark the preset as modified. The early returns are for messages
// that changed nothing, and for the move, after which this view no longer exists.
juce::var jModuleGUI::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    juce::ignoreUnused(c);
    // The overlay pointer is cleared first because the move deletes this view: its destructor
    // would otherwise delete the overlay while the overlay's own mouseDown() is still running.
    if (name == "Move module")
    {
        // The overlay that sends this closes itself afterwards.
        moveOverlay = nullptr;
        int chain = 0, sub = 0, index = 0;
        if (engine != nullptr && engine->findModule(module, chain, sub, index))
        {
            // Marked beforehand, as the shared call at the end of the method cannot be reached
            // once the view is gone.
            markModified();
            // The move rebuilds the strip, which deletes this view.
            engine->moveModuleWithinSubChain(chain, sub, index, (int) a);
            return {};
        }
    }
    else if (name == "remove automation type")
        module->removeAutomationMapping(a.toString());
    else if (name == "set automation type")
        module->setAutomationMapping(a.toString(), (int) b, c);
    else if (name == "remove midi mapping")
        module->removeMidiMapping(a.toString());
    else if (name == "create midi mapping")
    {
        // An earlier dialog is deleted first, so a view has at most one mapping dialog.
        delete midiDialog.getComponent();
        midiDialog =
            new midimapping(module, parentComponent != nullptr ? parentComponent : this, this, a.toString(), (int) b);
    }
    else if (name == "schedule psr")
    {
        // a circuit asks for its view to be rebuilt: nothing the user changed
        if (mainEditor != nullptr)
            mainEditor->startRebuildTimer();
        return {};
    }
    else if (name == "jControl")
    {
        const auto key = a.toString();
        if (key == "MODULE_PRESET_LOAD")
            postCommandMessage(12);
        else if (key == "MODULE_PRESET_RESET")
            postCommandMessage(13);
        else if (key == "MODULE_PRESET_SAVE")
            openModulePresetBrowser(true);
        else if (key == "global_reverb_mix")
        {
            if (engine != nullptr)
            {
                // The mix also works the on/off switch, with 0.01 as the limit. Moving it to 0.005
                // while the reverb is on writes the mix and then 0 to the switch; moving it to 0.3
                // writes only the mix, as the switch already agrees.
                const bool on = (int) engine->getEngineValue("global_reverb_enable") == 1;
                engine->setEngineValue("global_reverb_mix", b, true, true);
                const bool wanted = (double) b > 0.01;
                if (on != wanted)
                    engine->setEngineValue("global_reverb_enable", wanted ? 1 : 0, true, true);
            }
        }
        else if (key == "CLONEFILE")
        {
            // findModule() fills these in; only the index is sent on. The companion program opens
            // its clones through the preset manager and needs no place in the chain.
            int chain = 0, sub = 0, index = 0;
            if (mainEditor != nullptr && isCompanionProgram())
                mainEditor->say("tq_presetmanager", "clones", {}, {});
            else if (mainEditor != nullptr && engine->findModule(module, chain, sub, index))
                mainEditor->say("q6_clonemanager", index, {}, {});
        }
        else
        {
            // a control that is made, redrawn or refreshed sends back the value the module
            // has: that is no change of the user's
            const auto before = module->getValue(key);
            module->sendGuiCommand(key, b);
            // The command has been sent either way; only the modified mark is held back. The old
            // value must be read before sending, or the comparison would find the new one on both
            // sides.
            if (sameValue(before, b))
                return {};
        }
    }
    markModified();
    return {};
}

juce::var jModuleGUI::query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    if (name == "get automation type")
    {
        const int type = module->getAutomationType(a.toString());
        // A negative type means that no automation is assigned, which callers see as a void value
        // and not as a number.
        return type >= 0 ? juce::var(type) : juce::var();
    }
    if (name == "get midi automation string")
    {
        // The first entry for this parameter with one of the three flags set decides the text, for
        // example "CC (7)". A parameter without such an entry gives an empty string, not a void
        // value.
        for (const auto& e : module->getMidiMap())
            if (e.param_map == a.toString())
            {
                if (e.bIsCC)
                    return "CC (" + juce::String(e.iWhichNoteOrCC) + ")";
                if (e.bIsNote)
                    return "Note (" + juce::String(e.iWhichNoteOrCC) + ")";
                if (e.bIsPitchWheel)
                    return "Pitch wheel";
            }
        return juce::String();
    }
    if (name == "jControl")
    {
        const auto key = a.toString();
        if (key == "midi_mapping_enabled")
            return 1;
        // The reverb belongs to the engine and not to a module, so these two keys are read there,
        // matching the way say() writes them.
        if (key == "global_reverb_mix" || key == "global_reverb_enable")
            return engine != nullptr ? engine->getEngineValue(key) : juce::var();
        return module->getValue(key);
    }
    // Names not handled above are taken as names of engine values.
    return engine != nullptr ? engine->getEngineValue(name) : juce::var();
}

void jModuleGUI::handleCommandMessage(int id)
{
    if (id == 1 || id == 10)
        refreshControls(false);
    else if (id == 11)
    {
        // Deletes the module and this view: nothing may follow.
        if (engine != nullptr)
            engine->deleteModule(module, true);
    }
    else if (id == 12)
        openModulePresetBrowser(false);
    else if (id >= jcModule::viewCustomizeBackground && id <= jcModule::viewCustomizeKnobsBackground + 1)
    {
        // A circuit's request: always for all views, refreshing when it asked for that.
        const bool refresh = (id & 1) != 0;
        // The lowest bit carries the wish for a refresh and the rest names the request, so the
        // base ids must be even and the accepted range ends one past the last of them. The last id
        // plus one therefore means the knobs background with a refresh.
        const int which = id & ~1;
        if (which == jcModule::viewCustomizeBackground)
            customizeBackgroundImage(true, refresh);
        else if (which == jcModule::viewCustomizeKnobs)
            customizeKnobs(true, refresh);
        else
            customizeKnobsBackground(true, refresh);
    }
    else if (id == 13)
    {
        if (engine != nullptr)
            engine->reloadModule(module);
    }
}

// Lets clicks fall through the transparent parts of the skin to whatever lies beneath. An alpha of
// 161 takes the click, 160 does not. Without a valid background the whole view reacts, and points
// outside the picture are turned away before a pixel is read.
bool jModuleGUI::hitTest(int x, int y)
{
    if (cloneNameArea.getWidth() > 0 && cloneNameArea.contains(x, y))
        return true;
    if (! background.isValid())
        return true;
    if (! background.getBounds().contains(x, y))
        return false;
    return background.getPixelAt(x, y).getAlpha() > 160;
}

void jModuleGUI::buttonClicked(juce::Button*)
{
    openTweakUI();
}

void jModuleGUI::openTweakUI()
{
    // The previous page is closed first, so a view has at most one. The preset is marked as soon
    // as the page opens, whether or not something is changed there.
    delete tweakPage.getComponent();
    juce::Component* host = mainEditor != nullptr ? static_cast<juce::Component*>(mainEditor) : parentComponent;
    tweakPage = new TweakUI(host, this, module->getArchive(), module->getCircuits());
    markModified();
}

jpseudomodaldialog* jModuleGUI::getTweakPage() const
{
    return dynamic_cast<jpseudomodaldialog*>(tweakPage.getComponent());
}

void jModuleGUI::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
    {
        // Kept for showContextMenu(), which places the menu at this point.
        menuPoint = e.getPosition();
        showContextMenu();
    }
}

// Serves both the menu entry and the drag. It returns null without a main editor, so callers must
// test the result.
moduleselectoverlay* jModuleGUI::openMoveOverlay()
{
    if (mainEditor == nullptr)
        return nullptr;
    int chain = 0, sub = 0, index = 0;
    engine->findModule(module, chain, sub, index);
    delete moveOverlay.getComponent();
    auto* overlay = new moduleselectoverlay(mainEditor, this, getArchive());
    const auto* entry = moduleCatalogue::findByName(module->getModuleName());
    // If the catalogue does not know the module's name, a default entry takes its place and the
    // overlay still opens.
    overlay->setModuleToMove(mainEditor, entry != nullptr ? *entry : moduleCatalogueEntry(), index);
    overlay->showDialog();
    moveOverlay = overlay;
    return overlay;
}

void jModuleGUI::mouseDrag(const juce::MouseEvent& e)
{
    // Modules with a routing kind other than 0 cannot be dragged, just as their menu entry for
    // moving is greyed out.
    if (! e.mods.isLeftButtonDown() || mainEditor == nullptr || disabledByOutputKyp || isCompanionProgram()
        || module->getRoutingKind() != 0)
        return;
    // The distance test applies only until the overlay exists. After that every drag event is
    // passed on, even when the mouse comes back close to where it started.
    auto* overlay = dynamic_cast<moduleselectoverlay*>(moveOverlay.getComponent());
    if (overlay == nullptr)
    {
        // a press that wanders a little is still a click
        if (e.getDistanceFromDragStart() < 6)
            return;
        overlay = openMoveOverlay();
        if (overlay == nullptr)
            return;
        // Makes the hint say "Let go" instead of "Click".
        overlay->setCarriedByDrag(true);
    }
    // During a drag the events keep going to the component that was pressed, so this view has to
    // hand them to the overlay in the overlay's coordinates.
    overlay->mouseMove(e.getEventRelativeTo(overlay));
}

void jModuleGUI::mouseUp(const juce::MouseEvent& e)
{
    auto* overlay = dynamic_cast<moduleselectoverlay*>(moveOverlay.getComponent());
    // An overlay opened from the menu is not placed by a plain release: it waits for a click of
    // its own.
    if (overlay == nullptr || ! e.mouseWasDraggedSinceMouseDown())
        return;
    // The target is worked out in mouseMove(), so it is brought up to the release point before the
    // placing click is simulated.
    overlay->mouseMove(e.getEventRelativeTo(overlay));
    // Placing moves the module, whose strip rebuild deletes this view: nothing of it is used after.
    overlay->mouseDown(e.getEventRelativeTo(overlay));
}

void jModuleGUI::timerCallback(int id)
{
    if (id != 1 || ! watchesKyp || engine == nullptr)
        return;
    disabledByOutputKyp = (int) engine->getEngineValue("profileenable") == 1;
    // A rebuild is asked for only when the state differs from the previous tick. Without this test
    // the strip would be rebuilt twice a second.
    if (disabledByOutputKyp != previousDisabled && mainEditor != nullptr)
        mainEditor->startRebuildTimer();
    previousDisabled = disabledByOutputKyp;
}

void jModuleGUI::paintExtras(juce::Graphics& g)
{
    if (disabledByOutputKyp)
    {
        g.fillAll(juce::Colour(0x88FF0000u));
        g.setColour(juce::Colours::white);
        g.setFont(12.0f);
        g.drawFittedText(module->getModuleName()
                             + " has been temporarily disabled to save CPU while the Output KYP is running.",
                         getLocalBounds(), juce::Justification::centred, 3);
    }
    // Only link kinds 2, 3 and 7 get coloured bands along the input and output edges. The module's
    // own routing kind then tells whether it is the one where the shape changes.
    const int path = engine != nullptr ? engine->getEffectiveLinkKind(module) : 0;
    if (path != 2 && path != 3 && path != 7)
        return;
    const int own = module->getRoutingKind();
    // Drawn for a pedal (input edge on top); racks swap x and y (input edge on the left).
    const bool pedal = viewKind == 0;
    const float w = (float) (pedal ? getWidth() : getHeight()), h = (float) (pedal ? getHeight() : getWidth());
    juce::Path input, output;
    if (path == 2)
    {
        // A module of kind 2 starts the bands 20 in from the edge and gets a round end: the circle
        // from 10 to 30 is centred on the start of the bar. Modules after it draw from 0, so the
        // bands run on without a gap.
        const float from = own == 2 ? 20.0f : 0.0f;
        input.addRectangle(from, 4, w - from, 20);
        output.addRectangle(from, h - 8, w - from, 4);
        if (own == 2)
        {
            input.addEllipse(10, 4, 20, 20);
            output.addEllipse(18, h - 8, 4, 4);
        }
    }
    else if (path == 3 && own == 3)
    {
        // Within the first 16 units the input band narrows from 20 high (4 to 24) to 4 high (4 to
        // 8), while the output band widens from 4 to 20.
        input.startNewSubPath(0, 4);
        input.lineTo(0, 24);
        input.cubicTo(8, 24, 8, 8, 16, 8);
        input.lineTo(w, 8);
        input.lineTo(w, 4);
        input.closeSubPath();
        output.startNewSubPath(0, h - 4);
        output.lineTo(0, h - 8);
        output.cubicTo(8, h - 8, 8, h - 24, 16, h - 24);
        output.lineTo(w, h - 24);
        output.lineTo(w, h - 4);
        output.closeSubPath();
    }
    else if (path == 3)
    {
        // Continues at the heights where the shape above ends: 4 to 8 for the input, h - 24 to h -
        // 4 for the output.
        input.addRectangle(0, 4, w, 4);
        output.addRectangle(0, h - 24, w, 20);
    }
    else
    {
        // Kind 7 closes the section: the input band widens from 4 back to 20, and both bands
        // finish in a circle that ends 10 before the far edge.
        input.startNewSubPath(0, 4);
        input.lineTo(0, 8);
        input.cubicTo(8, 8, 8, 24, 16, 24);
        input.lineTo(w - 60, 24);
        input.lineTo(w - 60, 4);
        input.closeSubPath();
        input.addRectangle(w - 60, 4, 40, 20);
        input.addEllipse(w - 30, 4, 20, 20);
        output.addRectangle(0, h - 24, w - 20, 20);
        output.addEllipse(w - 30, h - 24, 20, 20);
    }
    if (! pedal)
    {
        // (x, y) -> (y, x): a mirror in the diagonal.
        const juce::AffineTransform swap(0, 1, 0, 1, 0, 0);
        // The input band of a pedal at y = 4 to 24 thus becomes a band at x = 4 to 24 down the
        // left side of a rack. This works because w and h were swapped above for racks.
        input.applyTransform(swap);
        output.applyTransform(swap);
    }
    g.setColour(juce::Colour(0x770000FFu));
    g.fillPath(input);
    g.setColour(juce::Colour(0x77FF0000u));
    g.fillPath(output);
}

void jModuleGUI::beginGesture(int type)
{
    if (engine != nullptr)
        engine->beginGesture(type);
}

void jModuleGUI::valueChangedByUser(int type, float value)
{
    // The enable control works as a switch: the value passed in is ignored and replaced by the
    // opposite of the present state, so an enabled module gets 0.
    if (type == module->getAutomationType("MODULE_ENABLE"))
        value = module->isEnabled() ? 0.0f : 1.0f;
    // The module takes the value before the engine is told, so the engine finds it already in
    // place.
    module->setAutomationValue(type, value);
    if (engine != nullptr)
        engine->valueChangedByUser(type, value);
}

bool jModuleGUI::offersHostAutomation()
{
    // Offered only when running as a plugin, since otherwise there is no host to automate
    // anything, and only if there are types to offer.
    return engine != nullptr && engine->isPlugin() && getNumAutomationTypes() > 0;
}

juce::StringArray jModuleGUI::getAutomationTypeNames()
{
    juce::StringArray names;
    for (int i = 0; i < getNumAutomationTypes(); ++i)
        names.add(getAutomationTypeName(i));
    return names;
}

void jModuleGUI::endGesture(int type)
{
    if (engine != nullptr)
        engine->endGesture(type);
}

jControl* jModuleGUI::findControlFiltered(const juce::String& mapName, bool skipDisplayOnly) const
{
    // The first match in the order of the controls wins, and only the first map name of a control
    // is compared. The flag allows a caller to pass over displays that share a name with a real
    // control.
    for (auto* c : getControls())
        if (c->getMapName(0) == mapName && ! (skipDisplayOnly && c->isDisplayOnly()))
            return c;
    return nullptr;
}

void jModuleGUI::removeGuiCustomization(bool refresh)
{
    // The patterns remove the settings for all skins of the module, not just for the one shown.
    for (const auto* pattern : { "cb_*", "ck_*", "text_and_vector_colour" })
        module->removeSettingsMatching(pattern);
    // Posts 1001 for a pedal and 1002 for a rack.
    if (refresh && mainEditor != nullptr)
        mainEditor->postCommandMessage(1001 + viewKind);
}

jpseudomodaldialog* jModuleGUI::getMidiMappingDialog() const
{
    return dynamic_cast<jpseudomodaldialog*>(midiDialog.getComponent());
}

jpseudomodaldialog* jModuleGUI::getMoveOverlay() const
{
    return dynamic_cast<jpseudomodaldialog*>(moveOverlay.getComponent());
}

bool jModuleGUI::isContextMenuOpen()
{
    return contextMenuOpen;
}

// Only builds the menu; carryOutMenuChoice() acts on the ids, so a new entry needs a case there
// too.
juce::PopupMenu jModuleGUI::buildContextMenu()
{
    // Kind 0 is a module that stands for itself. Other kinds are parts of a path section: they can
    // be deleted, but not moved or replaced, and have neither presets nor a quality mode.
    const int part = module->getRoutingKind();
    const bool plain = part == 0;
    juce::PopupMenu menu;
    menu.addItem(itemHeader, "Options specific for this module", false);
    menu.addSeparator();
    // the companion program's chain is fixed: no entry changes its place or its modules
    const bool companion = isCompanionProgram();
    if (! companion)
    {
        menu.addItem(itemDelete, "Delete this module");
        menu.addItem(itemMove, "Move this module...", plain);
        menu.addItem(itemReplace, "Replace this module...", plain);
        if (module->enableSchematicView)
            menu.addItem(itemTweak, "Tweak schematic...");
    }
    if (plain)
    {
        juce::PopupMenu presets;
        presets.addItem(itemPresetLoad, "Load...");
        presets.addItem(itemPresetSave, "Save...");
        presets.addItem(itemPresetReset, "Reset");
        presets.addSeparator();
        if (module->getModuleName() != "Moldaven Belvotrix Player")
        {
            presets.addItem(itemPresetExplore, "Explore preset folder...");
            menu.addSeparator();
        }
        menu.addSubMenu("Module presets...", presets);
    }
    if (moduleCatalogue::allowsGuiCustomization(module->getUuid()))
    {
        juce::PopupMenu custom;
        custom.addItem(itemBackground, "Change background image...");
        custom.addItem(itemKnobs, "Change knobs...");
        // Needs both a knob source and a custom knob, as the background belongs to a substituted
        // knob.
        custom.addItem(itemKnobsBackground, "Change knobs background...",
                       knobSource.isNotEmpty() && customKnob.isNotEmpty());
        custom.addItem(itemColour, "Change text and vector color...");
        custom.addSeparator();
        custom.addItem(itemRepeatCustomization, "Repeat previous GUI customization", hasRememberedCustomization());
        custom.addItem(itemForgetCustomization, "Forget previous GUI customization", hasRememberedCustomization());
        custom.addSeparator();
        custom.addItem(itemRemoveCustomization, "Remove GUI customization");
        menu.addSeparator();
        menu.addSubMenu("Customize the GUI for this module...", custom);
    }
    if (plain)
    {
        const int preference = module->getResamplePreference();
        juce::PopupMenu quality;
        quality.addItem(itemNeverResample, "Never resample", true, preference == 0);
        // The wording follows the global option, while the id and the stored preference of 1 stay
        // the same.
        quality.addItem(itemUpsample,
                        optionsdialog::getQualityModeIgnoreSR() ? "Upsample, always"
                                                                : "Upsample, if SR is less than 88kHz",
                        true, preference == 1);
        quality.addItem(itemDownsample, "Downsample, if SR is higher than 22kHz", true, preference == 2);
        quality.addSeparator();
        quality.addItem(itemResetQuality, "Reset quality mode to factory default");
        menu.addSeparator();
        menu.addSubMenu("Quality mode...", quality);
        if (! companion)
        {
            menu.addSeparator();
            menu.addItem(itemBypass, "Bypass module", true, ! module->isEnabled());
            menu.addItem(itemEnable, "Enable module", true, module->isEnabled());
            if (module->enableStereoProcessing)
            {
                menu.addSeparator();
                menu.addItem(itemMono, "Run in mono", true, module->getChannelsInUse() == 1);
                menu.addItem(itemStereo, "Run in stereo", true, module->getChannelsInUse() == 2);
            }
        }
        const auto impedance = module->getCircuitParameter("iImpedanceAlgorithm");
        // Only circuits that supply this parameter as an integer get the submenu; for others it is
        // left out.
        if (impedance.isInt() || impedance.isInt64())
        {
            const int value = (int) impedance;
            juce::PopupMenu cab;
            const char* texts[] = { "Dynamic bass, clear high end", "Compressed bass, clear high end",
                                    "Compressed bass, smooth high end (*)", "Louder bass, clear high end" };
            // The place in the list is also the stored value and the offset of the id: the third
            // entry has the id itemImpedanceFirst + 2 and stands for 2. Reordering the texts would
            // change the meaning of saved values, and the count of 4 appears again in
            // carryOutMenuChoice().
            for (int i = 0; i < 4; ++i)
                cab.addItem(itemImpedanceFirst + i, texts[i], true, value == i);
            cab.addSeparator();
            cab.addItem(itemImpedanceNote, "(*) means \"electrically correct\"", false);
            menu.addSeparator();
            menu.addSubMenu("Cabinet impedance interaction...", cab);
        }
    }
    return menu;
}

void jModuleGUI::showContextMenu()
{
    if (contextMenuOpen || disabledByOutputKyp)
        return;
    // Both flags are set before the menu appears, so that the destructor can close it if the view
    // goes while it is open.
    contextMenuOpen = true;
    menuShownByThisView = true;
    juce::Component::SafePointer<jModuleGUI> self(this);
    // Modal loops are off in this build: the choice arrives in the callback.
    buildContextMenu().showMenuAsync(menuOptionsAt(*this, menuPoint), [self](int id) {
        // Reset before the test for the view, since the menu is closed even if the view was
        // deleted in the meantime.
        contextMenuOpen = false;
        if (self == nullptr)
            return;
        // Cleared before the choice is carried out, because that choice may lead to the view's
        // deletion, and the destructor should then leave menus alone.
        self->menuShownByThisView = false;
        self->carryOutMenuChoice(id);
    });
}

void jModuleGUI::carryOutMenuChoice(int id)
{
    // The menu reports 0 when it is closed without a choice.
    if (id == 0)
        return;
    // Choices that open something leave the preset's mark to what they do later.
    if (id != itemMove && id != itemPresetLoad && id != itemPresetSave && id != itemPresetReset)
        markModified();
    switch (id)
    {
        // Posted, not called directly: the deletion takes this view with it, and the menu's
        // callback is still running here.
        case itemDelete: postCommandMessage(11); break;
        case itemTweak: openTweakUI(); break;
        case itemMove: openMoveOverlay(); break;
        case itemReplace:
            if (mainEditor != nullptr)
                mainEditor->requestReplaceModule(module);
            break;
        case itemNeverResample: module->setPreferedResampling(0); break;
        case itemUpsample: module->setPreferedResampling(1); break;
        case itemDownsample: module->setPreferedResampling(2); break;
        case itemResetQuality: module->setPreferedResampling(-1); break;
        case itemBypass:
            module->setEnabled(false);
            // Message 1 refreshes the controls, so that the skin shows the new state.
            postCommandMessage(1);
            break;
        case itemEnable:
            module->setEnabled(true);
            postCommandMessage(1);
            break;
        case itemMono: module->setChannelsInUse(1); break;
        case itemStereo: module->setChannelsInUse(2); break;
        case itemPresetLoad: postCommandMessage(12); break;
        case itemPresetSave: openModulePresetBrowser(true); break;
        case itemBackground: customizeBackgroundImage(true, true); break;
        case itemKnobs: customizeKnobs(true, true); break;
        case itemKnobsBackground: customizeKnobsBackground(true, true); break;
        case itemColour: editTextAndVectorColour(); break;
        case itemRepeatCustomization: repeatGuiCustomization(); break;
        case itemForgetCustomization: forgetGuiCustomization(); break;
        case itemPresetReset: postCommandMessage(13); break;
        case itemPresetExplore:
        {
            const auto folder = juce::File(getSharedFolderPath() + "/module presets/" + module->getModuleName());
            // With an empty shared path the folder name would start at the root of the disk, so
            // that case is ruled out along with a missing folder.
            if (getSharedFolderPath().isNotEmpty() && folder.isDirectory())
                folderOpener ? folderOpener(folder) : openWithSystem(folder);
            else
                showAttentionBox("There is currently no preset folder for this module. There are no presets.", {});
            break;
        }
        case itemRemoveCustomization: removeGuiCustomization(true); break;
        default:
            if (id >= itemImpedanceFirst && id < itemImpedanceFirst + 4)
            {
                // Undoes the offset given in buildContextMenu(). The parameter is set first, so
                // that the prepare() that follows runs with the new value.
                module->setCircuitParameter("iImpedanceAlgorithm", id - itemImpedanceFirst);
                module->prepare(false, false, true, true);
            }
            break;
    }
}
