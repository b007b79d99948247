// The module view's customisation and module-preset helpers, the tweak page's network
// model, and the external plug-in view with its editor window.
#include "common/archive/imagehelpers.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/filebrowser.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/editor/moduleview.h"
#include "common/editor/pluginmoduleview.h"
#include "common/editor/tweakpage.h"
#include "common/engine/automationtypes.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/jcModule3rdParty.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/controls/controls.h"
#include "tests/support/attention_capture.h"
#include "tests/support/stub_plugin.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace juce
{
// As in JUCE itself, true makes the call return false when no message waits, which is what ends
// the loop in pump().
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
constexpr const char* cleanBoost = "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01";

void pump()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Puts one module into the engine and builds an editor over it. The module belongs to the engine,
// and the pointer here is just a handle to read and write its settings.
struct Custom : ::testing::Test
{
    jAudioProcessor processor;
    jcEngine& engine = *processor.getEngine();
    std::unique_ptr<jEngineGUI> editor;
    jcModule* module = nullptr;
    void SetUp() override
    {
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        // Inserted before the editor is made, so the first rebuildChainViews() already finds it.
        // Modules that a test inserts later need another rebuild to get a view in the editor.
        module = engine.insertModule(nullptr, cleanBoost, 0, 0, {}, {}, -1, false, false);
        ASSERT_NE(module, nullptr);
        editor = std::make_unique<jEngineGUI>(engine, processor, 1.0);
        editor->rebuildChainViews();
        editor->getTitleBar()->say("jControl", "stomps_a", 1, {});
        // The remembered customisation is shared by all views and outlives the editor, so one
        // test's choice would otherwise show up in the next.
        jModuleGUI::forgetGuiCustomization();
        testAttention::clear();
    }
    void TearDown() override
    {
        // The importer is static and may hold a lambda that refers to a test's local variables.
        // Those are gone by now, so it must not be called again.
        jModuleGUI::imageImporter = nullptr;
        jModuleGUI::forgetGuiCustomization();
        editor.reset();
        pump();
    }
    // Asks the engine anew on each call and does not keep the pointer, as views can be rebuilt.
    // Gives null when the first position has no view of this type.
    jModuleGUI* view() { return dynamic_cast<jModuleGUI*>(engine.getModuleView(0, 0, 0)); }
};

// Writes a plain black picture and names it after its size, for example "750x400.png", so the
// expected setting can be worked out from the file name.
juce::File writePicture(const juce::File& folder, int w, int h)
{
    juce::Image image(juce::Image::RGB, w, h, true);
    const auto file = folder.getChildFile(juce::String(w) + "x" + juce::String(h) + ".png");
    EXPECT_TRUE(saveImageToFile(image, file.getFullPathName()));
    return file;
}
}   // namespace

TEST_F(Custom, BackgroundPicturesOfTheRightWidthAreStoredForTheFamilyOrTheView)
{
    auto folder = makeTestFolder("views_background");
    ASSERT_TRUE(folder.isDirectory());
    juce::StringArray imported;
    // Takes the place of the real import and gives a name that can be traced: "750x400.png"
    // becomes "pic_750x400.png".
    jModuleGUI::imageImporter = [&](const juce::File& f) {
        imported.add(f.getFileName());
        return "pic_" + f.getFileNameWithoutExtension() + ".png";
    };
    // Widths 750 and 1500 pass and one pixel off either fails. The height does not matter here, as
    // 750 x 1200 is accepted.
    const struct
    {
        int w, h;
        bool forAll, accepted;
    } cases[] = { { 750, 400, true, true },
                  { 749, 400, true, false },
                  { 1500, 800, false, true },
                  { 750, 1200, false, true },
                  { 1501, 800, true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        // Removes what the case before stored. A refused picture would otherwise seem to have been
        // saved.
        module->removeSettingsMatching("cb_*");
        testAttention::clear();
        const auto picture = writePicture(folder, c.w, c.h);
        EXPECT_EQ(view()->applyBackgroundImage(picture, c.forAll, false), c.accepted);
        // A picture meant for all goes under the family's key, "cb_gui_pedal.xml". One for this
        // view goes under "cb_" and the skin file the view was built from.
        const auto key = c.forAll ? juce::String("cb_gui_pedal.xml") : "cb_" + view()->getBuiltSkinFile();
        EXPECT_EQ(module->getValue(key).toString(),
                  c.accepted ? "pic_" + picture.getFileNameWithoutExtension() + ".png" : juce::String());
        if (! c.accepted)
        {
            EXPECT_EQ(testAttention::messages().strings.getLast(),
                      "The image dimensions are unsuitable. Please use an image with width 750 pixels.");
        }
    }
    // an import that gives no name is told and stores nothing
    jModuleGUI::imageImporter = [](const juce::File&) { return juce::String(); };
    module->removeSettingsMatching("cb_*");
    // The width is right, so the refusal must come from the import that returned no name. A height
    // of 10 is no obstacle.
    EXPECT_FALSE(view()->applyBackgroundImage(writePicture(folder, 750, 10), true, false));
    EXPECT_EQ(testAttention::messages().strings.getLast(), "Background could not be saved.");
    EXPECT_TRUE(module->getValue("cb_gui_pedal.xml").toString().isEmpty());
    folder.deleteRecursively();
}

TEST_F(Custom, TheViewReadsTheParticularBackgroundBeforeTheFamilysAndTheKnobSettings)
{
    // The settings are written before the view is built, because it reads them in its constructor.
    module->setSetting("cb_gui_pedal.xml", "family.png");
    module->setSetting("ck_gui_pedal.xml", "quarnet");
    module->setSetting("ck_from", "skin knob");
    module->setSetting("ck_back", "round.bg.png");
    {
        jModuleGUI family(module, module->getArchive(), 0, editor.get(), false);
        EXPECT_EQ(family.getCustomBackground(), "family.png");
        EXPECT_EQ(family.substitution.to, "quarnet");
        EXPECT_EQ(family.substitution.from, "skin knob");
        EXPECT_EQ(family.substitution.background, "round.bg.png");
        // The particular key needs the skin file's name, which a built view has to supply. The
        // view already made keeps the family's picture, and the next one finds both keys and
        // prefers this one.
        module->setSetting("cb_" + family.getBuiltSkinFile(), "particular.png");
    }
    jModuleGUI particular(module, module->getArchive(), 0, editor.get(), false);
    EXPECT_EQ(particular.getCustomBackground(), "particular.png");
}

TEST_F(Custom, KnobsKnobBackgroundsAndColourAreStoredRememberedAndRepeated)
{
    // A thumbnail may differ from the knob by one pixel: 49 fits knobs of 48 and 50 but not 51. It
    // must also be square, so 48 x 50 is refused for a knob of 48 although its width is exact.
    const struct
    {
        int w, h, knob;
        bool offered;
    } thumbs[] = {
        { 49, 49, 48, true }, { 49, 49, 50, true }, { 49, 49, 51, false }, { 48, 50, 48, false }, { 48, 48, 48, true }
    };
    for (const auto& t : thumbs)
        EXPECT_EQ(jModuleGUI::knobThumbnailOffered(t.w, t.h, t.knob), t.offered) << t.w << "x" << t.h << " " << t.knob;

    auto* v = view();
    EXPECT_FALSE(jModuleGUI::hasRememberedCustomization());
    v->applyKnob("brass", true, false);
    EXPECT_EQ(module->getValue("ck_gui_pedal.xml").toString(), "brass");
    // The widest knob's name is stored with the choice, so a view built later knows which of the
    // skin's knobs the new picture replaces.
    EXPECT_EQ(module->getValue("ck_from").toString(), v->widestKnobName);
    EXPECT_TRUE(jModuleGUI::hasRememberedCustomization());
    v->applyKnob({}, true, false);   // the delete icon
    EXPECT_TRUE(module->getValue("ck_gui_pedal.xml").toString().isEmpty());
    v->applyKnobBackground("round.bg.png", false);
    EXPECT_EQ(module->getValue("ck_back").toString(), "round.bg.png");
    v->applyKnobBackground({}, false);   // dismissed: removed
    EXPECT_TRUE(module->getValue("ck_back").toString().isEmpty());

    // an unchanged colour stores nothing but is remembered
    jModuleGUI::forgetGuiCustomization();
    // The first colour is the old one and the second the new one. Being equal, they leave the
    // module's setting empty, yet the choice can still be repeated on another module.
    v->applyColour(juce::Colour(0xFF102030u), juce::Colour(0xFF102030u));
    EXPECT_TRUE(module->getValue("text_and_vector_colour").toString().isEmpty());
    EXPECT_TRUE(jModuleGUI::hasRememberedCustomization());
    v->applyColour(juce::Colour(0xFF000000u), juce::Colour(0x80ABCDEFu));
    // The text is lower-case hexadecimal with the alpha first. Leading zeros are not kept, so
    // 0x0000FF00 becomes "ff00".
    EXPECT_EQ(module->getValue("text_and_vector_colour").toString(), "80abcdef");
    EXPECT_EQ(jModuleGUI::colourText(juce::Colour(0x0000FF00u)), "ff00");

    // repeat puts the remembered knob, background and colour on another module
    v->applyKnob("brass", false, false);
    v->applyKnobBackground("round.bg.png", false);
    // A second module of the same kind without any settings, so whatever it holds afterwards came
    // from the repeat.
    auto* other = engine.insertModule(nullptr, cleanBoost, 0, 0, {}, {}, -1, false, false);
    ASSERT_NE(other, nullptr);
    jModuleGUI second(other, other->getArchive(), 0, editor.get(), false);
    second.repeatGuiCustomization();
    EXPECT_EQ(other->getValue("ck_" + second.getBuiltSkinFile()).toString(), "brass");
    EXPECT_EQ(other->getValue("ck_back").toString(), "round.bg.png");
    EXPECT_EQ(other->getValue("text_and_vector_colour").toString(), "80abcdef");
    jModuleGUI::forgetGuiCustomization();
    EXPECT_FALSE(jModuleGUI::hasRememberedCustomization());
}

TEST(ModulePresetFiles, FolderNamesAndTheDefaultExtension)
{
    const struct
    {
        const char* name;
        const char* folder;
    } names[] = { { "Moldaven Belvotrix Player", "Moldaven Belvotrix" },
                  { "Tape player", "Tape" },
                  { "Player", "Player" },
                  { "Clean Boost", "Clean Boost" } };
    // A last word "Player" is cut off in either case, together with the space before it. A name
    // that is nothing but that word stays whole, so the folder's name is not empty.
    for (const auto& n : names)
        EXPECT_EQ(jModuleGUI::modulePresetFolderName(n.name), n.folder) << n.name;
    const struct
    {
        const char* typed;
        const char* saved;
    } paths[] = { { "/p/warm", "/p/warm.dovmodule" },
                  { "/p/warm.DOVMODULE", "/p/warm.DOVMODULE" },
                  { "/p/warm.dovmodule", "/p/warm.dovmodule" },
                  { "/p/warm.txt", "/p/warm.txt.dovmodule" } };
    // The extension is compared without regard to case and an existing one stays as typed. Another
    // extension is not replaced but added to, so "warm.txt" becomes "warm.txt.dovmodule".
    for (const auto& p : paths)
        EXPECT_EQ(FileBrowser::withDefaultExtension(p.typed, ".dovmodule"), p.saved) << p.typed;
}

// The tweak page's model of a network and the page over its host.
TEST(TweakPage, NetworkModelSectionsMapsAndDefaults)
{
    // A small network with a circuit before, inside and after a group. Several attributes are left
    // out on purpose to show the defaults.
    const auto xml = juce::parseXML(R"(<circuitnetwork>
        <circuit stockname="moduleinput" SUID="1" x="10" y="20"><nodemap MODULEINPUT="in"/></circuit>
        <group SUID="7" x="3">
          <circuit stockname="tube" bIsOversampled="1" iPostLp_kHz="18">
            <nodemap InA="in"/><parametermap POSITION="Drive"/><parametertransformation POSITION="x*2"/>
          </circuit>
          <circuit stockname="tone" SUID="9"/>
        </group>
        <circuit stockname="moduleoutput" SUID="12"/>
      </circuitnetwork>)");
    ASSERT_NE(xml, nullptr);
    const auto model = tweakNetworkNode::fromElement(*xml, 0);
    // The group counts as one record of the outer level, and its two circuits do not, so there are
    // three. The same group is also the one child node, which holds those circuits.
    ASSERT_EQ(model->records.size(), 3u);
    EXPECT_EQ(model->records[0].name, "moduleinput");
    EXPECT_EQ(model->records[0].x, 10);
    EXPECT_EQ(model->records[0].y, 20);
    ASSERT_EQ(model->records[0].nodeMap.size(), 1u);
    // The pairs are stored the other way round from the XML: the attribute's value comes first and
    // its name second, so MODULEINPUT="in" gives ("in", "MODULEINPUT").
    EXPECT_EQ(model->records[0].nodeMap[0], std::make_pair(juce::String("in"), juce::String("MODULEINPUT")));
    const auto& section = model->records[1];
    EXPECT_TRUE(section.isSection);
    EXPECT_EQ(section.name, "section_group");
    EXPECT_EQ(section.suid, 7);
    ASSERT_EQ(model->children.size(), 1u);
    const auto& inner = *model->children[0];
    // The child has the same SUID as its section record, and that number ties the two together.
    EXPECT_EQ(inner.suid, 7);
    ASSERT_EQ(inner.records.size(), 2u);
    const auto& tube = inner.records[0];
    EXPECT_EQ(tube.name, "tube");
    // The circuit in the group gives no place and no SUID, so these read as 0. It does not take
    // the group's own x or SUID.
    EXPECT_EQ(tube.x, 0);
    EXPECT_EQ(tube.y, 0);
    EXPECT_EQ(tube.suid, 0);
    EXPECT_TRUE(tube.oversampled);
    EXPECT_FALSE(tube.isSaggy);
    EXPECT_EQ(tube.postLowPassKHz, 18);
    EXPECT_EQ(tube.parameterMap[0], std::make_pair(juce::String("Drive"), juce::String("POSITION")));
    EXPECT_EQ(tube.parameterTransformations[0], std::make_pair(juce::String("x*2"), juce::String("POSITION")));
    EXPECT_EQ(model->records[2].suid, 12);
    EXPECT_TRUE(model->children[0]->children.empty());
}

TEST_F(Custom, TweakPageCoversItsHostAndListsTheModulesNetwork)
{
    juce::Component host;
    // The host needs a size before the page is made, because the page takes its own size from it
    // while it is built.
    host.setSize(1000, 800);
    auto* page = new TweakUI(&host, nullptr, module->getArchive(), module->getCircuits());
    EXPECT_EQ(page->getWidth(), 980);
    EXPECT_EQ(page->getHeight(), 600);
    EXPECT_EQ(page->getWorkArea().getBounds(), page->getLocalBounds());
    EXPECT_FALSE(page->getModel().records.empty());
    EXPECT_EQ(page->getModel().records.front().name, "moduleinput");
    // Deleted by hand while the host still exists. The host is on the stack and must outlive the
    // page that lies over it.
    delete page;
    // a missing network gives an empty model, the page still opens
    jSimpleArchive empty;
    auto* bare = new TweakUI(&host, nullptr, &empty, {});
    EXPECT_TRUE(bare->getModel().records.empty());
    delete bare;
    // the menu entry opens the page over the editor and marks the preset modified
    engine.setPresetModified(false, "test");
    view()->carryOutMenuChoice(jModuleGUI::itemTweak);
    ASSERT_NE(view()->getTweakPage(), nullptr);
    EXPECT_EQ(view()->getTweakPage()->getHost(), editor.get());
    EXPECT_TRUE(engine.isPresetModified());
}

namespace
{
// A plug-in without an editor of its own: the module shows the framework's generic one.
class namedPlugin : public stubPluginInstance
{
public:
    namedPlugin() : stubPluginInstance("Named", BusesProperties().withOutput("out", juce::AudioChannelSet::stereo())) {}
};

// Lists the texts of the top level in order. Separators are skipped and sub-menus are not entered,
// so index 0 is the first entry a user can read.
juce::StringArray menuTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add(it.getItem().text);
    return texts;
}
}   // namespace

TEST_F(Custom, PluginViewMenuAndEditorWindow)
{
    auto* m = dynamic_cast<jcModule3rdParty*>(
        engine.insertModule(nullptr, jcModule::externalPluginUuid, 0, 2, {}, {}, -1, false, false));
    ASSERT_NE(m, nullptr);
    // Held by a unique_ptr so the test can end the view at a chosen moment and check what becomes
    // of its window.
    auto pluginView = std::make_unique<jModuleGUI3rdParty>(m, getGuiArchive(), 2, editor.get(), false);
    // nothing hosted: no remove entry, the scan entry first, and no editor to open
    auto texts = menuTexts(pluginView->buildPluginMenu());
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], "Scan system for (64 bit) VST plug-ins...");
    EXPECT_EQ(texts[1], "Manage scanned plug-ins...");
    pluginView->say("jControl", "GUI", {}, {});
    EXPECT_EQ(pluginView->getEditorDialog(), nullptr);

    // The module takes over the plug-in instance. The view is not rebuilt, so the name and the
    // menu below must be read from the module when they are asked for.
    m->hostPluginInstance(std::make_unique<namedPlugin>());
    EXPECT_EQ(pluginView->query("jControl", "PLUGIN_NAME", {}, {}).toString(), "Named");
    texts = menuTexts(pluginView->buildPluginMenu());
    // With a plug-in hosted, the remove entry comes first, where the scan entry stood before.
    EXPECT_EQ(texts[0], "Remove \"Named\"");

    // "GUI" opens the window at the display centre less 250, again closes it
    pluginView->say("jControl", "GUI", {}, {});
    auto* dialog = pluginView->getEditorDialog();
    ASSERT_NE(dialog, nullptr);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    // On a display with a usable area of 1920 x 1080 this is 960 - 250 = 710 across and 540 - 250
    // = 290 down.
    EXPECT_EQ(dialog->getPositioned()->getPosition(),
              juce::Point<int>(display->userArea.getWidth() / 2 - 250, display->userArea.getHeight() / 2 - 250));
    EXPECT_EQ(dialog->getOwnWindow()->getName(), "Tarnwick hosting \"Named\"");
    // moving the window stores the place with the module; the editor's growth widens the window
    dialog->getPositioned()->setTopLeftPosition(120, 90);
    EXPECT_EQ((int) m->getSettings()["gui_x"], 120);
    EXPECT_EQ((int) m->getSettings()["gui_y"], 90);
    const int windowWidth = dialog->getPositioned()->getWidth();
    auto* pluginEditor = dialog->getEditor();
    ASSERT_NE(pluginEditor, nullptr);
    // The plug-in's editor can change its size by itself. The window has to grow by the same 30
    // pixels, or part of the editor would be cut off.
    pluginEditor->setSize(pluginEditor->getWidth() + 30, pluginEditor->getHeight());
    EXPECT_EQ(dialog->getPositioned()->getWidth(), windowWidth + 30);
    // the timer's open never closes an open window; "GUI" does
    pluginView->openPluginEditor(true);
    EXPECT_EQ(pluginView->getEditorDialog(), dialog);
    pluginView->say("jControl", "GUI", {}, {});
    EXPECT_EQ(pluginView->getEditorDialog(), nullptr);
    // it reopens where the user left it
    pluginView->say("jControl", "GUI", {}, {});
    ASSERT_NE(pluginView->getEditorDialog(), nullptr);
    EXPECT_EQ(pluginView->getEditorDialog()->getPositioned()->getPosition(), juce::Point<int>(120, 90));

    // removing the plug-in forgets the place; the view's end closes its window
    juce::Component::SafePointer<juce::Component> open(pluginView->getEditorDialog());
    pluginView.reset();
    EXPECT_EQ(open.getComponent(), nullptr);
    // A new view over the same module. The module still holds the plug-in and the stored place, as
    // neither went with the first view.
    jModuleGUI3rdParty again(m, getGuiArchive(), 2, editor.get(), false);
    again.carryOutPluginChoice(jModuleGUI3rdParty::itemRemove);
    EXPECT_EQ(m->getPluginName(), "");
    // Both properties must be gone and not just zero, so that the next plug-in's window opens at
    // the default place.
    EXPECT_FALSE(m->getSettings().hasProperty("gui_x"));
    EXPECT_FALSE(m->getSettings().hasProperty("gui_y"));
}

TEST_F(Custom, TheExternalPluginPositionOpensItsViewFromItsSkin)
{
    auto* m = dynamic_cast<jcModule3rdParty*>(
        engine.insertModule(nullptr, jcModule::externalPluginUuid, 0, 0, {}, {}, -1, false, false));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->getArchive(), nullptr) << "the shipped archive of the external plug-in position";
    // The module was inserted after the editor had been built, so its view has to be made now. It
    // stands behind the fixture's module, hence index 1 below.
    editor->rebuildChainViews();
    auto* pluginView = dynamic_cast<jModuleGUI3rdParty*>(engine.getModuleView(0, 0, 1));
    ASSERT_NE(pluginView, nullptr);
    // its buttons and read-out come from the skin and reach the view's own commands
    for (const char* name : { "LOAD", "GUI", "PLUGIN_NAME" })
        EXPECT_NE(pluginView->findControl(name), nullptr) << name;
    EXPECT_GT(pluginView->getWidth(), 0);
    EXPECT_TRUE(pluginView->background.isValid());
    m->hostPluginInstance(std::make_unique<namedPlugin>());
    EXPECT_EQ(pluginView->query("jControl", "PLUGIN_NAME", {}, {}).toString(), "Named");
    const auto texts = menuTexts(pluginView->buildPluginMenu());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0], "Remove \"Named\"");
}

TEST_F(Custom, AutomatedControlsOfferTheHostsAutomationTypesInAPlugin)
{
    ASSERT_NE(view(), nullptr);
    // no host callback: a plug-in, whose host automates the controls
    ASSERT_TRUE(engine.isPlugin());
    EXPECT_TRUE(view()->offersHostAutomation());
    const auto names = view()->getAutomationTypeNames();
    // The counts are compared first with a fatal check, because the lines after it index the first
    // and last names.
    ASSERT_EQ(names.size(), getNumAutomationTypes());
    EXPECT_EQ(names[0], "Amp gain");
    EXPECT_EQ(names[names.size() - 1], getAutomationTypeName(getNumAutomationTypes() - 1));

    // Takes the last filmstrip control of the view, as the loop does not stop at a match. Any one
    // of them would do, provided it has a mapped parameter.
    jControl* knob = nullptr;
    for (auto* c : view()->getControls())
        if (dynamic_cast<jControlFilmstrip*>(c) != nullptr)
            knob = c;
    ASSERT_NE(knob, nullptr);
    const auto mapName = knob->getMapName(0);
    juce::StringArray items;
    // The iterator is told to enter sub-menus, so the automation types are found even if they are
    // not on the top level.
    const auto menu = knob->buildContextMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        items.add(it.getItem().text);
    EXPECT_TRUE(items.contains("Host automation mapping..."));
    EXPECT_TRUE(items.contains("\"Stomp tone\""));

    // a choice maps the control's parameter to that type in the module
    knob->applyContextMenuResult(1000 + 6);
    EXPECT_EQ(module->getAutomationType(mapName), 6);
    knob->applyContextMenuResult(1);
    EXPECT_LT(module->getAutomationType(mapName), 0);
}

// The companion program asks for 750 x 540 pictures (or twice that), within 20 (40) pixels
// of the height, and says so.
TEST_F(Custom, TheCompanionAsksForBackgroundPicturesOfItsOwnHeight)
{
    // The product identity holds for the whole program. It is saved here and put back at the end,
    // and the checks in between do not stop the test, so a failed one cannot skip that step.
    const auto productBefore = getProductName();
    const auto prefixBefore = getSettingsPrefix();
    setProductIdentity("Belvotrix", "TQ");
    auto folder = makeTestFolder("views_background_companion");
    jModuleGUI::imageImporter = [](const juce::File& f) { return "pic_" + f.getFileNameWithoutExtension() + ".png"; };
    // The limit itself is already refused. For 540, a height of 559 is 19 off and passes, while
    // 560 is 20 off and fails. At double width the aim is 1080, so 1119 passes with 39 and 1120
    // fails with 40. A width of 749 fails even at the exact height.
    const struct
    {
        int w, h;
        bool accepted;
    } cases[] = { { 750, 559, true },   { 750, 521, true },    { 750, 560, false }, { 750, 400, false },
                  { 1500, 1119, true }, { 1500, 1120, false }, { 749, 540, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        module->removeSettingsMatching("cb_*");
        testAttention::clear();
        EXPECT_EQ(view()->applyBackgroundImage(writePicture(folder, c.w, c.h), true, false), c.accepted);
        if (! c.accepted)
        {
            EXPECT_EQ(testAttention::messages().strings.getLast(),
                      "The image dimensions are unsuitable. Please use an image with dimensions 750x540 pixels.");
        }
    }
    // Must run before the next test, which expects the usual product's size rule and message.
    setProductIdentity(productBefore, prefixBefore);
    folder.deleteRecursively();
}
