// What a guitarist sees: the title bar's buttons with their words, tips and the shown chain,
// the preset field with the bank, the preset and the steps, the levels and the tuner; and
// screenshots of the main window and its dialogs at 1x and 2x, written to the build tree and
// checked for what must show on them.
#include "common/archive/guiscale.h"
#include "tests/support/buildpath.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/chainstrips.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/kypdialogs.h"
#include "common/editor/modulepicker.h"
#include "common/editor/moduleview.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/controls/controls.h"
#include "common/ui/skins/skinstyle.h"
#include "tests/support/own_shared_folder.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <thread>

void provideWindowManagerAtoms();
[[maybe_unused]] static const bool screensAtoms = (provideWindowManagerAtoms(), true);

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
void pumpScreens(int ms = 0)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    do
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (juce::Time::getMillisecondCounter() < until);
}

// The title bar's commands and the word each one carries.
struct wordCase
{
    const char* mapName;
    const char* word;
};
constexpr wordCase titleWords[] = {
    { "stomps_a", "Stomps A" },
    { "amps_a", "Amps A" },
    { "effects_a", "Effects A" },
    { "stomps_b", "Stomps B" },
    { "amps_b", "Amps B" },
    { "effects_b", "Effects B" },
    { "modulepicker", "Add" },
    { "presetmanager", "Presets" },
    { "savecurrentpreset", "Save" },
    { "clearcurrentpreset", "Clear" },
    { "mixer_in", "Input" },
    { "mixer_out", "Output" },
    { "mixer_instrument_modeler", "Modeler" },
    { "options", "Options" },
    { "about", "About" },
    { "open_user_guide", "Guide" },
};

jControl* controlOfKind(jControlPanel& panel, const juce::String& mapName, const std::type_info& kind)
{
    for (auto* c : panel.getControls())
        if (c->getMapName(0) == mapName && typeid(*c) == kind)
            return c;
    return nullptr;
}

// Pixels of the shot inside r (editor coordinates) that are near the colour.
int pixelsNear(const juce::Image& shot, juce::Rectangle<int> r, juce::Colour colour, int tolerance)
{
    int n = 0;
    r = r.getIntersection(shot.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = shot.getPixelAt(x, y);
            n += std::abs(p.getRed() - colour.getRed()) <= tolerance
                         && std::abs(p.getGreen() - colour.getGreen()) <= tolerance
                         && std::abs(p.getBlue() - colour.getBlue()) <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

// Pixels inside r of the hue of a colour, well saturated (the grey skins have none).
int huedPixels(const juce::Image& shot, juce::Rectangle<int> r, juce::Colour colour)
{
    int n = 0;
    r = r.getIntersection(shot.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = shot.getPixelAt(x, y);
            const float d = std::abs(p.getHue() - colour.getHue());
            n += p.getSaturation() > 0.4f && juce::jmin(d, 1.0f - d) < 0.04f ? 1 : 0;
        }
    return n;
}

// Bright pixels (text on the dark skins) inside r.
int brightPixels(const juce::Image& shot, juce::Rectangle<int> r)
{
    int n = 0;
    r = r.getIntersection(shot.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += shot.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
    return n;
}

// The name as the title bar shows it, without the mark of a changed preset.
std::string unmarked(const juce::String& shown)
{
    return (shown.endsWith(" *") ? shown.dropLastCharacters(2) : shown).toStdString();
}

juce::Rectangle<int> boxInEditor(juce::Component& editor, juce::Component& c)
{
    return editor.getLocalArea(c.getParentComponent(), c.getBounds());
}

const jControl* findIn(const juce::Component& c, const std::type_info& kind, const juce::String& mapName = {})
{
    if (auto* j = dynamic_cast<const jControl*>(&c);
        j != nullptr && typeid(*j) == kind && (mapName.isEmpty() || j->getMapName(0) == mapName))
        return j;
    for (auto* child : c.getChildren())
        if (auto* found = findIn(*child, kind, mapName))
            return found;
    return nullptr;
}

struct Screens : ::testing::Test
{
    ownShared::scope own;   // the browser writes its order files into the shared "presets"
    std::unique_ptr<jAudioProcessor> processor;
    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        processor = std::make_unique<jAudioProcessor>();
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        ASSERT_NE(engine().getPresetManager(), nullptr);
        ASSERT_FALSE(factoryIds().isEmpty()) << "the build's factory bank";
        if (! jEngineGUI::getPresetBrowserFactory())
            jEngineGUI::setPresetBrowserFactory([](jEngineGUI& gui) -> juce::Component* {
                return new presetmanagerPRESETS(&gui, &gui.getEngine(), nullptr);
            });
    }
    void TearDown() override
    {
        processor.reset();
        pumpScreens();
    }
    jcEngine& engine() { return *processor->getEngine(); }
    juce::StringArray factoryIds()
    {
        juce::StringArray ids;
        auto* store = engine().getPresetManager();
        for (int i = 0; store != nullptr && i < 1000; ++i)
        {
            const auto id = store->getPresetIdAt(factoryBank, i);
            if (id.isEmpty())
                break;
            ids.add(id);
        }
        return ids;
    }
    std::unique_ptr<jEngineGUI> open(double scale)
    {
        auto editor = std::make_unique<jEngineGUI>(engine(), *processor, scale);
        editor->rebuildChainViews();
        return editor;
    }
    void loadFactory(int position)
    {
        auto& store = *engine().getPresetManager();
        ASSERT_TRUE(presetOperations::loadPreset(engine(), store, factoryBank, factoryIds()[position]));
    }
    static constexpr const char* factoryBank = "Factory.sa";
};
}   // namespace

// Each command has its word on its button (fitting it by the font's metrics) and a tooltip
// with a head and a line of help; the shown sub-chain's button is filled and no other.
TEST_F(Screens, TheTitleBarsButtonsCarryTheirWordsTipsAndTheShownChain)
{
    for (const double scale : { 1.0, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = open(scale);
        auto& title = *editor->getTitleBar();
        for (const auto& w : titleWords)
        {
            SCOPED_TRACE(w.mapName);
            auto* b = dynamic_cast<jControlButtonText*>(controlOfKind(title, w.mapName, typeid(jControlButtonText)));
            ASSERT_NE(b, nullptr) << "no button with a word";
            EXPECT_EQ(b->tpText, w.word);
            EXPECT_LE(b->tpFont.getStringWidthFloat(b->tpText), (float) b->getWidth() - 4.0f * (float) scale);
            EXPECT_LE(b->tpFont.getHeight(), (float) b->getHeight());
            const auto tip = b->computeTooltipText();
            EXPECT_TRUE(tip.contains("^") && tip.fromFirstOccurrenceOf("^", false, false).isNotEmpty()) << tip;
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(title.getLocalBounds().contains(b->getBounds())) << b->getBounds().toString();
        }
        const char* const selectors[] = { "stomps_a", "amps_a", "effects_a", "stomps_b", "amps_b", "effects_b" };
        for (const auto* shown : { "stomps_b", "amps_a" })
        {
            SCOPED_TRACE(shown);
            title.say("jControl", shown, 1, {});
            pumpScreens();
            const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            for (const auto* s : selectors)
            {
                auto* button = title.getChainSelector(s);
                ASSERT_NE(button, nullptr) << s;
                EXPECT_EQ(button, controlOfKind(title, s, typeid(jControlButtonText))) << s;
                const auto box = boxInEditor(*editor, *button);
                const auto filled = huedPixels(shot, box, jTitleGUI::selectedFill());
                if (juce::String(s) == shown)
                    EXPECT_GT(filled, box.getWidth() * box.getHeight() / 2) << s << " is shown but not marked";
                else
                    EXPECT_EQ(filled, 0) << s << " is marked but not shown";
            }
        }
    }
}

// The preset field shows the bank over the preset's name in its left part and the step buttons
// in the part it lets clicks through; the steps load the neighbours in the bank.
TEST_F(Screens, ThePresetFieldShowsBankAndPresetAndStepsThroughTheBank)
{
    for (const double scale : { 1.0, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = open(scale);
        auto& title = *editor->getTitleBar();
        auto& field = title.getPresetManagerField();
        auto* name = dynamic_cast<jControlTextDisplay*>(title.findControl("current_preset_name"));
        auto* bank = dynamic_cast<jControlTextDisplay*>(title.findControl("current_bank_name"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(bank, nullptr);
        engine().clearEverythingRelatedToPreset();
        title.refreshControls(false);
        EXPECT_EQ(unmarked(name->getShownText()), "New preset");
        EXPECT_EQ(bank->getShownText().toStdString(), "No bank");

        loadFactory(1);
        title.refreshControls(false);
        auto& store = *engine().getPresetManager();
        EXPECT_EQ(unmarked(name->getShownText()), store.getPresetName(factoryBank, factoryIds()[1]).toStdString());
        EXPECT_EQ(bank->getShownText().toStdString(), store.getBankName(factoryBank).toStdString());
        const int divider = field.getX() + juce::roundToInt(214 * scale);
        for (auto* d : { name, bank })
        {
            EXPECT_TRUE(field.getBounds().contains(d->getBounds())) << d->getBounds().toString();
            EXPECT_LE(d->getRight(), divider);
        }
        std::vector<jControlButtonText*> steps;
        for (auto* c : title.getControls())
            if (c->getMapName(0) == "PRESETSTEP")
                steps.push_back(dynamic_cast<jControlButtonText*>(c));
        ASSERT_EQ(steps.size(), 2u);
        for (auto* s : steps)
        {
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(field.getBounds().contains(s->getBounds())) << s->getBounds().toString();
            EXPECT_GE(s->getX(), divider);
            // the field lets the click through to the button
            const auto centre = field.getLocalPoint(&title, s->getBounds().getCentre());
            EXPECT_FALSE(field.hitTest(centre.x, centre.y));
            EXPECT_TRUE(s->isEnabled());
        }
        // left then right: the previous and the next preset
        for (const auto& [button, expected] : { std::pair { 0, 0 }, { 1, 1 }, { 1, 2 } })
        {
            auto* s = steps[(size_t) button];
            s->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f },
                                          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, s, s, juce::Time::getCurrentTime(), { 2.0f, 2.0f },
                                          juce::Time::getCurrentTime(), 1, false));
            s->renderIfNeeded();   // a momentary press is sent once it is drawn pressed
            // the load runs on the parameter thread and the field follows it on a timer: a loaded
            // machine takes longer, and the next step counts from what the field shows
            juce::String b, p;
            const auto expectedName = store.getPresetName(factoryBank, factoryIds()[expected]);
            pumpScreens(200);   // the press is released after 125 ms
            for (int waited = 0; waited < 10000; waited += 50)
            {
                pumpScreens(50);
                engine().getCurrentPresetUuids(b, p);
                if (p == factoryIds()[expected] && unmarked(name->getShownText()) == expectedName.toStdString())
                    break;
            }
            EXPECT_EQ(p, factoryIds()[expected]) << "step button " << button << ", at " << factoryIds().indexOf(p);
        }
    }
}

// Two quick presses of a step button land two presets on, however the message thread gets to
// them: both presses before the button is drawn pressed (a busy thread takes its queued clicks
// first), or the second one drawn only after the first one's release has passed.
TEST_F(Screens, TwoQuickPressesOfAStepButtonStepTwoPresets)
{
    ASSERT_GE(factoryIds().size(), 5);
    auto editor = open(1.0);
    auto& title = *editor->getTitleBar();
    std::map<int, jControlButtonText*> steps;
    for (auto* c : title.getControls())
        if (c->getMapName(0) == "PRESETSTEP")
            steps[c->getX()] = dynamic_cast<jControlButtonText*>(c);
    ASSERT_EQ(steps.size(), 2u);
    auto* previous = steps.begin()->second;
    auto* next = steps.rbegin()->second;
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    auto press = [](jControlButtonText* s) {
        s->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f },
                                      juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, s, s, juce::Time::getCurrentTime(), { 2.0f, 2.0f },
                                      juce::Time::getCurrentTime(), 1, false));
    };
    const struct
    {
        const char* what;
        jControlButtonText* button;
        int from, to;
        int drawnAfterMs;   // -1: both presses come before the button is drawn
    } cases[] = { { "both before drawing", next, 1, 3, -1 },
                  { "both before drawing, backwards", previous, 4, 2, -1 },
                  { "the second drawn after the first one's release", next, 0, 2, 200 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        loadFactory(c.from);
        title.refreshControls(false);
        pumpScreens(400);   // the buttons follow the loaded preset
        ASSERT_TRUE(c.button->isEnabled());
        press(c.button);
        if (c.drawnAfterMs >= 0)
        {
            c.button->renderIfNeeded();   // a momentary press is sent once it is drawn pressed
            pumpScreens(20);
            press(c.button);
            pumpScreens(c.drawnAfterMs);   // the thread is busy elsewhere until then
        }
        else
            press(c.button);
        c.button->renderIfNeeded();
        juce::String b, p;
        for (int waited = 0; waited < 10000; waited += 50)
        {
            pumpScreens(50);
            engine().getCurrentPresetUuids(b, p);
            if (p == factoryIds()[c.to])
                break;
        }
        pumpScreens(300);   // and nothing steps on further
        engine().getCurrentPresetUuids(b, p);
        EXPECT_EQ(p, factoryIds()[c.to]) << "at " << factoryIds().indexOf(p);
    }
}

// A preset loaded through the editor (the browser's Load, the step buttons) shows its bank and
// name without the changed mark once the editor has rebuilt its views and drawn them; the mark
// comes with the user's first change.
TEST_F(Screens, ALoadedPresetShowsUnchangedUntilTheUserChangesIt)
{
    std::unique_ptr<jEngineGUI> editor;
    jControlTextDisplay *name = nullptr, *bank = nullptr;
    auto reopen = [&] {
        editor.reset();
        editor = open(1.0);
        name = dynamic_cast<jControlTextDisplay*>(editor->getTitleBar()->findControl("current_preset_name"));
        bank = dynamic_cast<jControlTextDisplay*>(editor->getTitleBar()->findControl("current_bank_name"));
    };
    reopen();
    ASSERT_NE(name, nullptr);
    ASSERT_NE(bank, nullptr);
    auto& store = *engine().getPresetManager();
    // what the field shows after the editor has done what it starts (rebuild, polls, paint)
    auto settled = [&] {
        pumpScreens(400);
        editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        pumpScreens(200);
        editor->getTitleBar()->refreshControls(false);
        return name->getShownText().toStdString();
    };
    EXPECT_EQ(settled(), "New preset") << "a new editor on an empty rig";

    const struct
    {
        const char* how;
        int position;
        bool newEditor;   // loaded at once after the editor opened
        std::function<void()> load;
    } loads[] = {
        { "the browser's Load, as the editor opens", 2, true, [&] { loadFactory(2); } },
        { "the browser's Load", 1, false, [&] { loadFactory(1); } },
        { "the next-preset button", 2, false, [&] { editor->getTitleBar()->say("jControl", "PRESETSTEP", 1, {}); } },
        { "the previous-preset button", 1, false,
          [&] { editor->getTitleBar()->say("jControl", "PRESETSTEP", -1, {}); } },
    };
    for (const auto& l : loads)
    {
        SCOPED_TRACE(l.how);
        if (l.newEditor)
            reopen();
        l.load();
        const auto id = factoryIds()[l.position];
        juce::String b, p;
        engine().getCurrentPresetUuids(b, p);
        ASSERT_EQ(p, id);
        EXPECT_EQ(settled(), store.getPresetName(factoryBank, id).toStdString());
        EXPECT_EQ(bank->getShownText().toStdString(), store.getBankName(factoryBank).toStdString());
        EXPECT_FALSE(engine().isPresetModified());
    }
    auto& title = *editor->getTitleBar();

    // the user turns a knob of a module of the preset: now it is changed
    jModuleGUI* view = nullptr;
    for (int sub = 0; sub < 3 && view == nullptr; ++sub)
        if (engine().getModuleCount(0, sub) > 0)
        {
            title.say("jControl", sub == 0 ? "stomps_a" : sub == 1 ? "amps_a" : "effects_a", 1, {});
            view = dynamic_cast<jModuleGUI*>(engine().getModuleView(0, sub, 0));
        }
    ASSERT_NE(view, nullptr) << "the factory preset has a module with a view";
    jControl* knob = nullptr;
    for (auto* c : view->getControls())
        if (knob == nullptr && dynamic_cast<jControlFilmstrip*>(c) != nullptr && c->getMapName(0).isNotEmpty())
            knob = c;
    ASSERT_NE(knob, nullptr) << "a knob on the module's face";
    // as a drag does: the control's value, then the message to its view; a quarter of the
    // knob's travel towards its middle, so the value surely differs from the one it had
    const auto& range = knob->getEntries()[0];
    const double was = (double) knob->getValueForMapName(knob->getMapName(0)), quarter = (range.max - range.min) / 4.0;
    knob->setMappedValue(knob->getMapName(0), was < (range.min + range.max) / 2.0 ? was + quarter : was - quarter);
    ASSERT_NE((double) knob->getValueForMapName(knob->getMapName(0)), was);
    knob->sendMappedValue(false, 0);
    EXPECT_TRUE(engine().isPresetModified());
    title.refreshControls(false);
    EXPECT_TRUE(name->getShownText().endsWith(" *")) << name->getShownText();
}

// An editor opened over a rig it did not change (the start's live preset, a factory preset)
// shows it unchanged: building the module views and showing each sub-chain is no change of
// the user's, whatever the views' controls send while they are made and first drawn.
TEST_F(Screens, OpeningTheEditorOverAPresetLeavesItUnchanged)
{
    const auto ids = factoryIds();
    for (int position = -1; position < juce::jmin(3, ids.size()); ++position)
    {
        if (position < 0)
        {
            // the first start's live preset, restored before the editor opens
            SCOPED_TRACE("the live preset");
            juce::MemoryBlock live;
            ASSERT_TRUE(juce::File(getSharedFolderPath()).getChildFile("Q6_livepreset.dat").loadFileAsData(live));
            processor->setStateInformation(live.getData(), (int) live.getSize());
            pumpScreens(100);
        }
        else
            loadFactory(position);
        SCOPED_TRACE(engine().getPresetDisplayName().toStdString());
        ASSERT_FALSE(engine().isPresetModified());
        auto editor = open(1.0);
        auto& title = *editor->getTitleBar();
        // each sub-chain shown and drawn; then each knob of its module views sends the value it
        // shows, as a control does when it is made, refreshed or redrawn: that is no change
        int knobs = 0;
        const char* const shownNames[] = { "stomps_a", "amps_a", "effects_a", "stomps_b", "amps_b", "effects_b" };
        for (int shown = 0; shown < 6; ++shown)
        {
            title.say("jControl", shownNames[shown], 1, {});
            pumpScreens(100);
            editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            const int chain = shown / 3, sub = shown % 3;
            for (int i = 0; i < engine().getModuleCount(chain, sub); ++i)
                if (auto* view = dynamic_cast<jModuleGUI*>(engine().getModuleView(chain, sub, i)))
                    for (auto* c : view->getControls())
                        if (dynamic_cast<jControlFilmstrip*>(c) != nullptr && c->getMapName(0).isNotEmpty())
                        {
                            c->refreshValue();
                            c->sendMappedValue(false, 0);
                            ++knobs;
                        }
        }
        pumpScreens(300);
        if (position >= 0)
        {
            EXPECT_GT(knobs, 0) << "the factory preset's views have knobs";
        }
        title.refreshControls(false);
        EXPECT_FALSE(engine().isPresetModified());
        auto* name = dynamic_cast<jControlTextDisplay*>(title.findControl("current_preset_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->getShownText().endsWith(" *")) << name->getShownText();
    }
}

// The levels in and out are in view on the title bar and in their mixers, the tuner in the
// input mixer; each is on screen inside its panel at 1x and 2x.
TEST_F(Screens, LevelsAndTunerAreOneClickAway)
{
    for (const double scale : { 1.0, 2.0 })
    {
        SCOPED_TRACE(scale);
        auto editor = open(scale);
        auto& title = *editor->getTitleBar();
        for (const auto* level : { "inputdb", "outputdb" })
        {
            auto* meter = controlOfKind(title, level, typeid(jControlDiscreteMeter));
            ASSERT_NE(meter, nullptr) << level;
            EXPECT_TRUE(meter->isVisible() && title.getLocalBounds().contains(meter->getBounds()));
        }
        const struct
        {
            const char* command;
            int form;
            const char* trim;
            const char* level;
            bool tuner;
        } mixers[] = { { "mixer_in", 0, "inputadjustdb", "inputdb", true },
                       { "mixer_out", 1, "outputadjustdb", "outputdb", false } };
        for (const auto& m : mixers)
        {
            SCOPED_TRACE(m.command);
            title.say("jControl", m.command, 1, {});
            auto* mixer = title.getMixer(m.form);
            ASSERT_NE(mixer, nullptr);
            EXPECT_TRUE(mixer->isShowing() || mixer->isVisible());
            auto* meter = findIn(*mixer, typeid(jControlDiscreteMeter), m.level);
            auto* trim = findIn(*mixer, typeid(jControlFilmstrip), m.trim);
            auto* tuner = findIn(*mixer, typeid(jControlTunerUI));
            ASSERT_NE(meter, nullptr);
            ASSERT_NE(trim, nullptr);
            EXPECT_EQ(tuner != nullptr, m.tuner);
            for (const auto* c : { meter, trim, tuner })
                if (c != nullptr)
                {
                    EXPECT_TRUE(c->isVisible() && c->getParentComponent()->getLocalBounds().contains(c->getBounds()))
                        << c->getBounds().toString();
                }
            // the trim shows its value in dB from the start, before it is first moved (the engine
            // answers a whole 0 for it, which showed the raw format)
            const auto tip = const_cast<jControl*>(trim)->computeTooltipText();
            EXPECT_TRUE(tip.endsWith(" dB") && ! tip.contains("%")) << tip;
            EXPECT_TRUE(tip.endsWith("^0.0 dB")) << tip;
            mixer->dismiss();
        }
    }
}

// For review, written to the build tree: the main window empty and with a factory preset, the
// picker, the browser with the factory bank open, the mixers with the tuner, the options, at 1x
// and 2x. Each shot is checked for what must show on it.
TEST_F(Screens, WhatMustShowAtOneAndTwoTimes)
{
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    ASSERT_TRUE(out.createDirectory());
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE(scale);
        engine().clearEverythingRelatedToPreset();
        auto editor = open((double) scale);
        auto& title = *editor->getTitleBar();
        const auto shoot = [&](const juce::String& name) {
            title.refreshControls(false);
            pumpScreens(250);   // the lamps and meters poll
            const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            EXPECT_TRUE(
                saveImageToFile(shot, out.getChildFile(name + "_x" + juce::String(scale) + ".png").getFullPathName()));
            return shot;
        };
        // a text control's words are drawn: bright pixels inside its box on the shot
        const auto drawnIn = [&](const juce::Image& shot, juce::Component& c) {
            const auto box = boxInEditor(*editor, c);
            EXPECT_TRUE(editor->getLocalBounds().contains(box)) << box.toString();
            return brightPixels(shot, box);
        };
        auto* name = dynamic_cast<jControlTextDisplay*>(title.findControl("current_preset_name"));
        ASSERT_NE(name, nullptr);

        {
            const auto shot = shoot("main_empty");
            EXPECT_EQ(unmarked(name->getShownText()), "New preset");
            EXPECT_GT(drawnIn(shot, *name), 10);
            EXPECT_EQ(engine().getModuleCount(0, 1), 0);
        }
        loadFactory(0);
        title.say("jControl", "amps_a", 1, {});
        {
            const auto shot = shoot("main_factory_preset");
            auto& store = *engine().getPresetManager();
            EXPECT_EQ(unmarked(name->getShownText()), store.getPresetName(factoryBank, factoryIds()[0]).toStdString());
            EXPECT_GT(drawnIn(shot, *name), 10);
            ASSERT_GT(engine().getModuleCount(0, 1), 0);
            auto* amp = engine().getModuleView(0, 1, 0);
            ASSERT_NE(amp, nullptr);
            EXPECT_TRUE(amp->isShowing() || amp->isVisible());
            for (const auto* level : { "inputdb", "outputdb" })
            {
                auto* meter = controlOfKind(title, level, typeid(jControlDiscreteMeter));
                ASSERT_NE(meter, nullptr);
                // twenty unlit segments are drawn without a signal
                EXPECT_GT(pixelsNear(shot, boxInEditor(*editor, *meter), juce::Colour(0xFF6A6A6Cu), 6), 20) << level;
            }
        }

        title.say("jControl", "modulepicker", 1, {});
        {
            auto* picker = title.getModulePicker(1);
            ASSERT_NE(picker, nullptr);
            const auto shot = shoot("picker");
            const auto units = picker->shownUnits();
            ASSERT_FALSE(units.empty());
            EXPECT_TRUE(units.front().second->getName().isNotEmpty());
            EXPECT_GT(drawnIn(shot, *units.front().second), 20) << "the first module's name";
            picker->dismiss();
        }

        title.say("jControl", "presetmanager", {}, {});
        {
            auto* browser = dynamic_cast<presetmanagerPRESETS*>(title.getPresetBrowser());
            ASSERT_NE(browser, nullptr);
            auto* factory = browser->getBankList()->findPanel(factoryBank);
            ASSERT_NE(factory, nullptr);
            factory->getBankStrip()->setRowValue("unfold", 1);
            factory->getBankStrip()->say("jControl", "unfold", 1, 0);
            pumpScreens(50);
            const auto shot = shoot("browser_factory_bank");
            auto& store = *engine().getPresetManager();
            int checked = 0;
            auto& viewport = browser->getPanel()->getViewport();
            const auto inView = boxInEditor(*editor, viewport).withTrimmedRight(viewport.getScrollBarThickness());
            for (const auto& row : factory->getPresetStrips())
            {
                if (row->getPresetId().isEmpty())
                    continue;
                SCOPED_TRACE(row->getShownName().toStdString());
                auto* shown = dynamic_cast<jControlTextDisplay*>(row->findPart("presetname"));
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->getShownText(), store.getPresetName(factoryBank, row->getPresetId()));
                // the row's buttons lie inside the row, none cut by its edge
                for (const auto* part : { "load", "unfold" })
                    if (auto* b = dynamic_cast<juce::Component*>(row->findPart(part)))
                    {
                        EXPECT_TRUE(row->getLocalBounds().contains(b->getBounds()))
                            << part << " " << b->getBounds().toString();
                    }
                // the rows in view have their names drawn
                const auto box = boxInEditor(*editor, *shown);
                if (inView.contains(box))
                {
                    EXPECT_GT(brightPixels(shot, box), 10);
                    ++checked;
                }
            }
            if (auto* open = dynamic_cast<juce::Component*>(factory->getBankStrip()->findPart("unfold")))
            {
                EXPECT_TRUE(factory->getBankStrip()->getLocalBounds().contains(open->getBounds()))
                    << open->getBounds().toString() << " in " << factory->getBankStrip()->getLocalBounds().toString();
            }
            EXPECT_GE(checked, 5) << "factory preset rows with their names in view";
            browser->dismiss();
        }

        const struct
        {
            const char* command;
            int form;
            const char* file;
        } mixers[] = { { "mixer_in", 0, "mixer_input_tuner" },
                       { "mixer_out", 1, "mixer_output" },
                       { "mixer_instrument_modeler", 2, "mixer_instrument_modeler" } };
        for (const auto& m : mixers)
        {
            SCOPED_TRACE(m.command);
            title.say("jControl", m.command, 1, {});
            auto* mixer = title.getMixer(m.form);
            ASSERT_NE(mixer, nullptr);
            const auto shot = shoot(m.file);
            if (m.form < 2)
            {
                auto* meter = findIn(*mixer, typeid(jControlDiscreteMeter));
                ASSERT_NE(meter, nullptr);
                EXPECT_GT(
                    pixelsNear(shot, boxInEditor(*editor, *const_cast<jControl*>(meter)), juce::Colour(0xFF6A6A6Cu), 6),
                    20);
            }
            if (m.form == 0)
            {
                auto* tuner = const_cast<jControl*>(findIn(*mixer, typeid(jControlTunerUI)));
                ASSERT_NE(tuner, nullptr);
                // the strings' lamps with their note names
                EXPECT_GT(brightPixels(shot, boxInEditor(*editor, *tuner)), 20);
            }
            mixer->dismiss();
        }

        title.say("jControl", "options", 1, {});
        {
            auto* options = title.getOptionsDialog();
            ASSERT_NE(options, nullptr);
            const auto shot = shoot("options");
            EXPECT_TRUE(editor->getLocalBounds().contains(boxInEditor(*editor, *options)));
            EXPECT_GT(brightPixels(shot, boxInEditor(*editor, *options)), 200);
            delete options;
        }
    }
}

// A face with many controls (Pitch Delay) is laid out wider, so that at 1x and at 1.5x on a
// 1080-line screen every control of every pedal lies inside the board's visible height. At 2x
// the editor is cut to the screen and shows less of the board than the tallest face needs: the
// board then scrolls upwards too, and every control comes fully into view by the board's scroll
// bars. Written for review as pedalboard_pitch_delay_x*.png.
TEST_F(Screens, EveryControlOfATallPedalFaceIsOnTheBoard)
{
    const juce::File out(TW_EDITOR_SCREENSHOT_DIR);
    ASSERT_TRUE(out.createDirectory());
    const auto modules = juce::File(getSharedFolderPath()).getChildFile("modules");
    juce::StringArray uuids;
    for (const auto* file : { "Greener Overdrive.sa", "Pitch Delay.sa", "Chorus.sa" })
    {
        jSimpleArchive archive(modules.getChildFile(file).getFullPathName());
        auto meta = archive.loadXml("meta.xml");
        ASSERT_NE(meta, nullptr) << file;
        uuids.add(meta->getStringAttribute("UUID"));
    }
    // the common screen, whose height the editor's is cut to at 1.5x and 2x
    struct screen
    {
        screen() { jEngineGUI::setDisplayHeightForTests(1080); }
        ~screen() { jEngineGUI::setDisplayHeightForTests(0); }
    } fullHd;
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        SCOPED_TRACE(scale);
        engine().clearEverythingRelatedToPreset();
        auto editor = open(scale);
        editor->getTitleBar()->say("jControl", "stomps_a", 1, {});
        for (int i = 0; i < uuids.size(); ++i)
            editor->say("Insert UUID", uuids[i], i, {});
        editor->rebuildChainViews();
        ASSERT_EQ(engine().getModuleCount(0, 0), uuids.size());
        auto* strip = dynamic_cast<jComponentWithPedalBackground*>(editor->getStrip(0));
        auto* viewport = editor->getViewport(0);
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(viewport, nullptr);
        // the board has room for the tallest face the skins make
        EXPECT_LE(strip->getPedalRow() + juce::roundToInt(twskin::pedalHeight(twskin::pedalMaxRows) * scale),
                  strip->getBoardHeight());
        // the board's view and its scroll bars lie inside the editor
        EXPECT_TRUE(editor->getLocalBounds().contains(viewport->getBounds())) << viewport->getBounds().toString();
        pumpScreens(100);
        const auto fileName = [&](const char* end) {
            return out.getChildFile("pedalboard_pitch_delay_x" + juce::String(scale).replace(".", "_") + end)
                .getFullPathName();
        };
        auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(saveImageToFile(shot, fileName(".png")));
        // scrolls the board as the user does, by its scroll bars, until the box is in view
        bool scrolled = false;
        auto reveal = [&](juce::Rectangle<int> inStrip) {
            if (viewport->getViewArea().contains(inStrip))
                return true;
            auto& across = viewport->getHorizontalScrollBar();
            auto& up = viewport->getVerticalScrollBar();
            // one bar at a time, as a hand drags them
            if (across.isVisible()
                && editor->getLocalBounds().contains(editor->getLocalArea(viewport, across.getBounds())))
                across.setCurrentRangeStart(inStrip.getX() - 20 * scale);
            pumpScreens(20);
            if (up.isVisible() && editor->getLocalBounds().contains(editor->getLocalArea(viewport, up.getBounds())))
                up.setCurrentRangeStart(
                    juce::jmin((double) inStrip.getY(), (double) inStrip.getBottom() - viewport->getViewHeight()));
            pumpScreens(20);
            shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            scrolled = true;
            return viewport->getViewArea().contains(inStrip);
        };
        int knobsSeen = 0;
        for (int i = 0; i < uuids.size(); ++i)
        {
            auto* view = engine().getModuleView(0, 0, i);
            ASSERT_NE(view, nullptr);
            SCOPED_TRACE(view->getName().toStdString());
            EXPECT_LE(view->getBottom(), strip->getBoardHeight()) << "the pedal runs below the board";
            std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
                for (auto* child : c.getChildren())
                {
                    if (auto* control = dynamic_cast<jControl*>(child); control != nullptr && control->isVisible())
                    {
                        const auto inStrip = strip->getLocalArea(child->getParentComponent(), child->getBounds());
                        EXPECT_TRUE(view->getBounds().contains(inStrip)) << control->getMapName(0);
                        EXPECT_LE(inStrip.getBottom(), strip->getBoardHeight())
                            << control->getMapName(0) << " below the board";
                        EXPECT_TRUE(reveal(inStrip))
                            << control->getMapName(0) << " out of reach at " << inStrip.toString() << ", view "
                            << viewport->getViewArea().toString();
                        // a knob of the face is drawn on the shot: its lit pointer
                        if (dynamic_cast<jControlFilmstrip*>(child) != nullptr)
                        {
                            const auto box = editor->getLocalArea(child->getParentComponent(), child->getBounds());
                            EXPECT_TRUE(editor->getLocalBounds().contains(box)) << control->getMapName(0);
                            EXPECT_GT(pixelsNear(shot, box.getIntersection(editor->getLocalBounds()),
                                                 juce::Colour(twskin::palette::accent), 20),
                                      2)
                                << control->getMapName(0);
                            ++knobsSeen;
                        }
                    }
                    walk(*child);
                }
            };
            walk(*view);
        }
        if (scrolled)
        {
            EXPECT_TRUE(saveImageToFile(shot, fileName("_scrolled.png")));
        }
        // the wheel over the board moves it sideways; where it also scrolls up and down, the
        // wheel with shift does that
        if (viewport->getVerticalScrollBar().isVisible())
        {
            auto wheelOnBoard = [&](juce::ModifierKeys mods) {
                const auto before = viewport->getViewPosition();
                const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, 30.0f }, mods,
                                         1.0f, 0.0f, 0.0f, 0.0f, 0.0f, strip, strip, juce::Time::getCurrentTime(),
                                         { 30.0f, 30.0f }, juce::Time::getCurrentTime(), 0, false);
                juce::MouseWheelDetails wheel {};
                wheel.deltaY = -0.5f;   // towards the user
                viewport->mouseWheelMove(e.getEventRelativeTo(viewport), wheel);
                return viewport->getViewPosition() - before;
            };
            viewport->setViewPosition(0, 0);
            const auto plain = wheelOnBoard({});
            EXPECT_GT(plain.x, 0);
            EXPECT_EQ(plain.y, 0);
            const auto shifted = wheelOnBoard(juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
            EXPECT_EQ(shifted.x, 0);
            EXPECT_GT(shifted.y, 0);
        }
        // Pitch Delay's face is wider than the two-column pedals, not taller than the board allows
        EXPECT_GT(engine().getModuleView(0, 0, 1)->getWidth(), juce::roundToInt(twskin::pedalWidth * scale));
        EXPECT_GT(knobsSeen, 0);
    }
}
