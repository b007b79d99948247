// The skins, pictures and typefaces the build bakes into its shared data folder.
#include "common/ui/skins/skinstyle.h"
#include "tests/support/buildpath.h"
#include "common/engine/jcModule.h"
#include "tests/ui_controls/controlTestSupport.h"
#include "common/ui/controls/jBubbleMessageComponent.h"
#include <map>

namespace
{
const juce::File sharedFolder(TW_SHARED_FOLDER_DIR);

// The packed GUI archives: the product one in front of the shared one.
struct guiChain
{
    jSimpleArchive shared { sharedFolder.getChildFile("gui/shared.sa").getFullPathName() };
    jSimpleArchive product { sharedFolder.getChildFile("gui/Q6.sa").getFullPathName() };
    explicit guiChain(double scale = 1.0)
    {
        product.setFallbackArchive(&shared, false);
        shared.setGuiScale(scale);
        product.setGuiScale(scale);
    }
};

// A module archive in front of the GUI archives.
struct moduleChain
{
    guiChain gui;
    jSimpleArchive module;
    moduleChain(const juce::File& file, double scale) : gui(scale), module(file.getFullPathName())
    {
        module.setFallbackArchive(&gui.product, false);
        module.setGuiScale(scale);
    }
};

std::unique_ptr<juce::XmlElement> skin(jSimpleArchive& a, const juce::String& name)
{
    return a.loadXml(name, true, 0, 0);
}

// Frame width of a filmstrip entry (its first header byte).
int frameWidth(jSimpleArchive& a, const juce::String& name)
{
    auto in = a.createInputStream(name);
    return in != nullptr ? (int) (juce::uint8) in->readByte() : 0;
}

// Every picture and typeface a skin names is in the chain, each picture with GUIx2..4
// variants drawn at their size.
void expectComplete(jSimpleArchive& chain, const juce::XmlElement& tree, const juce::String& where)
{
    SCOPED_TRACE(where.toStdString());
    for (const auto& name : twskin::picturesNamedBy(tree))
    {
        EXPECT_TRUE(chain.exists(name)) << name;
        for (const int k : twskin::variantScales)
        {
            const auto variant = "GUIx" + juce::String(k) + " " + name;
            EXPECT_TRUE(chain.exists(variant)) << variant;
            if (name.endsWith(".filmstrip"))
            {
                EXPECT_EQ(frameWidth(chain, variant), k * frameWidth(chain, name)) << variant;
            }
        }
    }
    for (const auto& name : twskin::typefacesNamedBy(tree))
        EXPECT_TRUE(chain.exists(name)) << name;
}

// The module controls the circuit network maps to circuit parameters.
juce::StringArray moduleControls(jSimpleArchive& module)
{
    juce::StringArray names;
    // the external plug-in position has no circuits: its controls are its view's commands
    if (const auto meta = juce::parseXML(module.loadText("meta.xml"));
        meta != nullptr && meta->getStringAttribute("UUID") == jcModule::externalPluginUuid)
        return { "LOAD", "GUI", "PLUGIN_NAME" };
    if (auto network = module.loadXml("circuitnetwork.xml", true, 0, 0))
        for (const auto* circuit : network->getChildIterator())
            if (const auto* map = circuit->getChildByName("parametermap"))
                for (int i = 0; i < map->getNumAttributes(); ++i)
                    names.addIfNotAlreadyThere(map->getAttributeValue(i));
    return names;
}

juce::Array<juce::File> moduleArchives()
{
    return sharedFolder.getChildFile("modules").findChildFiles(juce::File::findFiles, true, "*.sa");
}

juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

int countPixels(const juce::Image& img, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection(img.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test(img.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

bool isAccent(juce::Colour c)
{
    const juce::Colour a(twskin::palette::accent);
    return std::abs(c.getRed() - a.getRed()) < 40 && std::abs(c.getGreen() - a.getGreen()) < 40
           && std::abs(c.getBlue() - a.getBlue()) < 40;
}
}   // namespace

TEST(shippedSkins, EveryModuleSkinFindsItsPicturesAndTypefaces)
{
    const auto files = moduleArchives();
    ASSERT_FALSE(files.isEmpty()) << sharedFolder.getFullPathName();
    for (const auto& file : files)
    {
        moduleChain c(file, 1.0);
        for (const auto& [name, thumbnail] :
             { std::pair { "gui_pedal.xml", "pedal_thumb.png" }, std::pair { "gui_rack.xml", "rack_thumb.png" } })
        {
            auto tree = skin(c.module, name);
            ASSERT_NE(tree, nullptr) << file.getFileName() << " " << name;
            EXPECT_TRUE(tree->hasTagName("jControlPanel"));
            // the module picker's picture of the skin, at half its size
            const auto thumb = c.module.loadImage(thumbnail, true, 1.0f);
            EXPECT_EQ(thumb.getWidth(), (tree->getIntAttribute("cx") + 1) / 2)
                << file.getFileName() << " " << thumbnail;
            expectComplete(c.module, *tree, file.getFileName() + " " + name);
            // every module control has its control on the skin, bound to its name, and nothing else is
            juce::StringArray bound, pictured;
            for (const auto* e : tree->getChildIterator())
                if (e->hasTagName("jControlCab") || e->hasTagName("jControlMikes"))
                    pictured.add(e->getStringAttribute("MapName"));
            for (const auto* e : tree->getChildIterator())
            {
                // the list of a cabinet's or microphone's names beside its picture is bound alike
                if (e->hasTagName("jControlComboBoxText") && pictured.contains(e->getStringAttribute("MapName")))
                    continue;
                if (e->hasAttribute("MapName") && e->getStringAttribute("MapName") != "MODULE_ENABLE")
                    bound.add(e->getStringAttribute("MapName"));
                // the cabinet picker's recording position
                if (e->getStringAttribute("MapName2nd").isNotEmpty())
                    bound.add(e->getStringAttribute("MapName2nd"));
            }
            auto expected = moduleControls(c.module);
            expected.sort(false);
            bound.sort(false);
            EXPECT_EQ(bound, expected) << file.getFileName() << " " << name;
        }
    }
}

// Module uuids are typed by hand in the generator's tables: a copied row keeps its uuid, and
// the catalogue then finds one module where two ship.
TEST(shippedModules, EveryModuleHasAUuidOfItsOwn)
{
    std::map<juce::String, juce::String> owner;
    const auto archives = moduleArchives();
    ASSERT_GT(archives.size(), 100);
    for (const auto& file : archives)
    {
        jSimpleArchive a(file.getFullPathName());
        const auto meta = a.loadXml("meta.xml", true, 0, 0);
        ASSERT_NE(meta, nullptr) << file.getFileName();
        const auto uuid = meta->getStringAttribute("UUID").toLowerCase();
        EXPECT_TRUE(uuid.isNotEmpty()) << file.getFileName();
        const auto [at, added] = owner.emplace(uuid, file.getFileName());
        EXPECT_TRUE(added) << file.getFileName() << " has the uuid of " << at->second << ": " << uuid;
    }
}

TEST(shippedSkins, EveryGuiSkinFindsItsPicturesAndTypefaces)
{
    guiChain gui;
    ASSERT_TRUE(gui.product.isValid() && gui.shared.isValid());
    for (const auto& [name, text] : twskin::guiSkins())
    {
        auto tree = skin(gui.product, name);
        ASSERT_NE(tree, nullptr) << name;
        EXPECT_TRUE(tree->hasTagName("jControlPanel"));
        expectComplete(gui.product, *tree, name);
    }
    for (const auto& name : twskin::fixedPictureNames())
    {
        EXPECT_TRUE(gui.product.exists(name)) << name;
        EXPECT_TRUE(gui.product.exists("GUIx2 " + name)) << name;
    }
    // the about box's splash at twice its size
    EXPECT_EQ(gui.product.loadImage("GUIx2 Q6_splash.png", true, 1.0f).getWidth(),
              2 * gui.product.loadImage("Q6_splash.png", true, 1.0f).getWidth());
    // The folder form, which the build tree's layout selects, holds the same entries.
    jSimpleArchiveDirectory folder(sharedFolder.getChildFile("gui/shared").getFullPathName());
    for (const char* name : { "Inter Regular.ctf", "GUIx4 twknob_E.r.filmstrip", "twpedal_1.png" })
        EXPECT_TRUE(folder.exists(name)) << name;
}

TEST(shippedSkins, InterTypefacesLoadAsCustomTypefaces)
{
    guiChain gui;
    float widths[2] = {};
    int i = 0;
    for (const juce::String name : { twskin::assets::typefaceRegular, twskin::assets::typefaceBold })
    {
        auto in = gui.product.createInputStream(name + ".ctf");
        ASSERT_NE(in, nullptr) << name;
        juce::Typeface::Ptr tf = new juce::CustomTypeface(*in);
        EXPECT_EQ(tf->getName(), name);
        juce::Path p;
        tf->getOutlineForGlyph('g', p);
        EXPECT_FALSE(p.isEmpty()) << name;
        widths[i++] = juce::Font(tf).withHeight(20.0f).getStringWidthFloat("Tarnwick Gain");
    }
    EXPECT_GT(widths[0], 50.0f);
    EXPECT_GT(widths[1], widths[0]);   // the bold face is the wider one
}

// Five pedals in a row, as the editor's chain shows them, at 1x and 2x: written for review,
// then probed where the skins place their parts.
TEST(shippedSkins, ChainOfFivePedalsDrawsWhereItsSkinsSay)
{
    ensureSharedFolder();
    const auto modules = sharedFolder.getChildFile("modules");
    const juce::File chain[] = { modules.getChildFile("Greener Overdrive.sa"), modules.getChildFile("Tube Preamp.sa"),
                                 modules.getChildFile("Chorus.sa"), modules.getChildFile("Delay.sa"),
                                 modules.getChildFile("Cabinets/Cabinet.sa") };
    const auto cabinets =
        sharedFolder.getChildFile("composite ir/cabs").findChildFiles(juce::File::findDirectories, false);
    ASSERT_FALSE(cabinets.isEmpty());
    const auto out = juce::File(TW_UI_SCREENSHOT_DIR);
    out.createDirectory();
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE(scale);
        juce::Component host;
        setGuiScaling(&host, scale);
        std::vector<std::unique_ptr<moduleChain>> archives;
        std::vector<std::unique_ptr<recordingPanel>> panels;
        int x = 0;
        const int gap = 8 * scale;
        for (const auto& file : chain)
        {
            ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
            archives.push_back(std::make_unique<moduleChain>(file, scale));
            auto panel = std::make_unique<recordingPanel>(&host, &archives.back()->module);
            EXPECT_TRUE(panel->loadSkinFile("gui_pedal.xml")) << file.getFileName();
            EXPECT_EQ(panel->getWidth(), twskin::pedalWidth * scale);
            panel->setTopLeftPosition(x + gap, gap);
            x += panel->getWidth() + gap;
            host.addAndMakeVisible(*panel);
            panels.push_back(std::move(panel));
        }
        int height = 0;
        for (const auto& p : panels)
            height = juce::jmax(height, p->getBottom() + gap);
        host.setSize(x + gap, height);
        panels.back()->setMappedValue("Cabinet", cabinets[0].getFileName());
        const auto microphones =
            sharedFolder.getChildFile("composite ir/mikes").findChildFiles(juce::File::findDirectories, false);
        ASSERT_FALSE(microphones.isEmpty());
        panels.back()->setMappedValue("Microphone", microphones[0].getFileName());
        for (auto& p : panels)
            p->setMappedValue("MODULE_ENABLE", 1);
        const auto shot = snapshot(host);
        EXPECT_TRUE(saveImageToFile(
            shot, out.getChildFile("chain_of_five_x" + juce::String(scale) + ".png").getFullPathName()));

        for (size_t i = 0; i < panels.size(); ++i)
        {
            SCOPED_TRACE(chain[i].getFileName().toStdString());
            auto& p = *panels[i];
            const auto origin = p.getPosition();
            auto tree = skin(archives[i]->module, "gui_pedal.xml");
            ASSERT_NE(tree, nullptr);
            // The background picture shows in the margin, pixel for pixel.
            const auto bg = archives[i]->module.loadImage(tree->getStringAttribute("background"), false, 1.0f);
            ASSERT_TRUE(bg.isValid());
            EXPECT_EQ(bg.getWidth(), p.getWidth());
            for (const auto& at : { juce::Point<int>(5, twskin::headerHeight + 40), juce::Point<int>(20, 2) })
                EXPECT_TRUE(near(shot.getPixelAt(origin.x + at.x * scale, origin.y + at.y * scale),
                                 bg.getPixelAt(at.x * scale, at.y * scale), 3));
            int knobs = 0, labels = 0;
            for (const auto* e : tree->getChildIterator())
            {
                const juce::Rectangle<int> placed(e->getIntAttribute("x") * scale, e->getIntAttribute("y") * scale, 0,
                                                  0);
                if (e->hasTagName("jControlFilmstrip"))
                {
                    // the knob sits where the skin puts it, at its drawn size, its pointer lit
                    auto* k = p.findControl(e->getStringAttribute("MapName"));
                    ASSERT_NE(k, nullptr);
                    EXPECT_EQ(k->getBounds(), placed.withSize(twskin::knobSize * scale, twskin::knobSize * scale));
                    EXPECT_GT(countPixels(shot, k->getBounds() + origin, isAccent), 3 * scale);
                    ++knobs;
                }
                if (e->hasTagName("jControlTextLabel"))
                {
                    // the label's text is drawn in light pixels below its top-left corner
                    const auto area = juce::Rectangle<int>(twskin::cellWidth, twskin::titleSize + 4) * scale;
                    EXPECT_GT(countPixels(shot, area + placed.getPosition() + origin,
                                          [](juce::Colour c) { return c.getBrightness() > 0.55f; }),
                              4 * scale)
                        << e->getStringAttribute("cTopLabel");
                    ++labels;
                }
            }
            // a title, and a label under every control (the cabinet's two pickers and its off-axis switch among them)
            EXPECT_EQ(labels, knobs + (i == 4 ? 4 : 1));
            // the lamp of the switched-on module glows
            auto* lamp = dynamic_cast<jControlLED*>(p.findControl("MODULE_ENABLE"));
            if (lamp == nullptr)
                for (auto* c : p.getControls())
                    if (auto* l = dynamic_cast<jControlLED*>(c))
                        lamp = l;
            ASSERT_NE(lamp, nullptr);
            EXPECT_GT(countPixels(shot, lamp->getBounds() + origin,
                                  [](juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 120; }),
                      scale);
        }
        // the cabinet's picture fills its picker
        auto* cab = panels.back()->findControl("Cabinet");
        ASSERT_NE(cab, nullptr);
        const auto cabArea = cab->getBounds() + panels.back()->getPosition();
        EXPECT_GT(countPixels(shot, cabArea, [](juce::Colour c) { return c.getAlpha() == 255; }),
                  cabArea.getWidth() * cabArea.getHeight() / 3);
        // and the microphone's its own
        auto* mike = panels.back()->findControl("Microphone");
        ASSERT_NE(mike, nullptr);
        const auto mikeArea = mike->getBounds() + panels.back()->getPosition();
        const juce::Colour screw(twskin::palette::screw);
        EXPECT_GT(countPixels(shot, mikeArea, [&](juce::Colour c) { return near(c, screw, 6); }), 10 * scale);

        // the recording position is an index chosen on the picture's dots
        auto* picker = dynamic_cast<jControlCab*>(cab);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->showPositions);
        EXPECT_EQ(picker->getMapName(1), "Position");
        ASSERT_EQ(picker->getPositions().size(), 3u);
        const auto& second = picker->getPositions().at(1);
        const juce::Point<float> dot(second.x, second.y);
        const juce::MouseEvent at(juce::Desktop::getInstance().getMainMouseSource(), dot, {}, 1.0f, 0, 0, 0, 0, picker,
                                  picker, juce::Time::getCurrentTime(), dot, juce::Time::getCurrentTime(), 1, false);
        panels.back()->said.clear();
        picker->onMouseMove(at, false);
        EXPECT_EQ(picker->hovered, 1);
        // its bubble names the position and leaves the lists and knobs around the picture in view
        {
            auto* bubble = picker->getBubble();
            ASSERT_NE(bubble, nullptr);
            bubble->showNow();
            const auto shown = bubble->getText().getText();
            EXPECT_FALSE(shown.trim().endsWithChar(':')) << shown;
            EXPECT_TRUE(shown.endsWith(second.name) && second.name.isNotEmpty()) << shown;
            for (auto* c : panels.back()->getControls())
                if (dynamic_cast<jControlComboBoxText*>(c) != nullptr || dynamic_cast<jControlFilmstrip*>(c) != nullptr
                    || dynamic_cast<jControlButton*>(c) != nullptr)
                {
                    const auto box = host.getLocalArea(c->getParentComponent(), c->getBounds());
                    EXPECT_FALSE(bubble->getBounds().intersects(box))
                        << c->getMapName(0) << " " << box.toString() << " under " << bubble->getBounds().toString();
                }
        }
        picker->onMouseDown(at);
        EXPECT_TRUE(panels.back()->said.contains("jControl|Position|1|"));
        EXPECT_EQ(picker->selected, 1);

        // another cabinet chosen in the list beside it: the picture follows at once, as the
        // module answers its new value (it showed the old cabinet until a restart)
        jControlComboBoxText* list = nullptr;
        for (auto* c : panels.back()->getControls())
            if (auto* l = dynamic_cast<jControlComboBoxText*>(c); l != nullptr && l->getMapName(0) == "Cabinet")
                list = l;
        ASSERT_NE(list, nullptr) << "the cabinet's list";
        ASSERT_GE(cabinets.size(), 2);
        const auto before = rendered(*picker).createCopy();
        const auto other = cabinets[cabinets.size() - 1].getFileName();
        panels.back()->answers["jControl|Cabinet"] = other;
        list->box.setText(other, juce::dontSendNotification);
        list->comboBoxChanged(&list->box);
        EXPECT_TRUE(panels.back()->said.contains("jControl|Cabinet|" + other + "|"));
        EXPECT_EQ(picker->getEntries()[0].value.toString(), other);
        const auto& after = rendered(*picker);
        int differing = 0;
        for (int y = 0; y < after.getHeight(); y += 2)
            for (int px = 0; px < after.getWidth(); px += 2)
                differing += after.getPixelAt(px, y) != before.getPixelAt(px, y) ? 1 : 0;
        EXPECT_GT(differing, 0) << "the picture still shows " << cabinets[0].getFileName();
    }
}

// A pedal face keeps to the rows the pedal board shows and grows sideways: the columns are the
// fewest that hold the controls (a picker takes two cells), every control lies inside the face
// above its footswitch, and the background picture of that size is in the GUI archive.
TEST(shippedSkins, APedalFaceWithManyControlsTakesColumnsNotRows)
{
    ensureSharedFolder();
    guiChain gui;
    ASSERT_TRUE(gui.product.isValid() && gui.shared.isValid());
    const auto knobs = [](int n) {
        std::vector<twskin::skinControl> list;
        for (int i = 0; i < n; ++i)
            list.push_back({ "Knob " + juce::String(i) });
        return list;
    };
    const auto withPickers = [&](int n) {
        auto list = knobs(n);
        list.insert(list.begin(),
                    { { "Cabinet", twskin::skinControl::cabinet }, { "Microphone", twskin::skinControl::microphone } });
        return list;
    };
    const struct
    {
        const char* what;
        std::vector<twskin::skinControl> controls;
        int columns, rows;
    } cases[] = {
        { "no control", {}, 2, 1 },
        { "one knob", knobs(1), 2, 1 },
        { "six knobs", knobs(6), 2, 3 },
        { "seven knobs", knobs(7), 3, 3 },
        { "thirteen knobs", knobs(13), 5, 3 },
        { "two pickers and two knobs", withPickers(2), 2, 3 },
        // a picker does not fit beside another in three columns: the knob fills the gap
        { "two pickers and three knobs", withPickers(3), 3, 3 },
        { "twenty-four knobs", knobs(24), 8, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(twskin::pedalColumnsFor(c.controls), c.columns);
        const auto tree = juce::parseXML(twskin::pedalSkin("A Pedal With A Name", c.controls));
        ASSERT_NE(tree, nullptr);
        const int width = tree->getIntAttribute("cx"), height = tree->getIntAttribute("cy");
        EXPECT_EQ(width, twskin::pedalFaceWidth(c.columns));
        EXPECT_EQ(height, twskin::pedalHeight(c.rows));
        EXPECT_LE(height, twskin::pedalHeight(twskin::pedalMaxRows));
        const auto background = tree->getStringAttribute("background");
        EXPECT_EQ(background, twskin::pedalBackground(c.columns, c.rows));
        EXPECT_TRUE(gui.product.exists(background)) << background;
        const int footer = height - twskin::footerHeight;
        for (const auto* e : tree->getChildIterator())
        {
            const auto name = e->getStringAttribute("MapName", e->getStringAttribute("cTopLabel"));
            const int x = e->getIntAttribute("x"), y = e->getIntAttribute("y");
            EXPECT_GE(x, 0) << name;
            EXPECT_GE(y, 0) << name;
            if (name == "MODULE_ENABLE")
                continue;
            // a control's cell (with its label) lies inside the face, above the footer
            EXPECT_LE(x + juce::jmax(e->getIntAttribute("cx"), twskin::knobSize), width) << name;
            EXPECT_LE(y + (e->hasTagName("jControlTextLabel") ? twskin::labelSize : twskin::knobSize), footer) << name;
        }
        for (const auto& control : c.controls)
            EXPECT_NE(tree->getChildByAttribute("MapName", control.mapName), nullptr) << control.mapName;
    }
}

namespace
{
// Counts the children that come and go on the view the bubbles live on.
struct childWatch : juce::ComponentListener
{
    int changes = 0;
    void componentChildrenChanged(juce::Component&) override { ++changes; }
};

juce::MouseEvent walkEvent(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &c, &c, now, at.toFloat(), now, 1, false);
}

// Every control of a loaded skin: the pointer enters, moves, rests, presses, drags, lets go, wheels
// and leaves. A pointer at rest must change nothing on the view (a bubble deleted and made again
// on every move keeps the message thread busy for ever), each control's walk with its messages
// must end within 2 s, and every shown control must lie inside its panel.
void walkEveryControl(jControlPanel& panel, juce::Component& host, const juce::String& where)
{
    childWatch watch;
    host.addComponentListener(&watch);
    int walked = 0;
    for (auto* c : panel.getControls())
    {
        if (c == nullptr || ! c->isVisible())
            continue;
        const auto name =
            where + " " + c->getComponentID() + " " + c->getMapName(0) + " at " + c->getBounds().toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(panel.getLocalBounds().contains(c->getBounds())) << "outside its panel";
        const auto started = juce::Time::getMillisecondCounterHiRes();
        ++walked;
        std::vector<juce::Point<int>> rests { c->getLocalBounds().getCentre(), { 1, 1 } };
        if (auto* cab = dynamic_cast<jControlCab*>(c))
            for (const auto& [number, p] : cab->getPositions())
                rests.push_back({ (int) p.x, (int) p.y });
        c->mouseEnter(walkEvent(*c, rests[0], {}));
        for (const auto& at : rests)
        {
            c->mouseMove(walkEvent(*c, at, {}));
            const int before = watch.changes;
            c->mouseMove(walkEvent(*c, at, {}));
            EXPECT_EQ(watch.changes, before) << "a move at rest at " << at.toString() << " changed the view";
        }
        // the value bubble at rest on the control covers none of the face's other controls
        c->mouseMove(walkEvent(*c, rests[0], {}));
        if (auto* bubble = c->getBubble(); bubble != nullptr && dynamic_cast<jControlCab*>(c) == nullptr)
        {
            bubble->showNow();
            const auto rest = host.getLocalArea(bubble->getParentComponent(), bubble->getBounds());
            for (auto* other : panel.getControls())
                if (other != c && other->isVisible() && other->isEnabled())
                {
                    const auto box = host.getLocalArea(other->getParentComponent(), other->getBounds());
                    const auto own = host.getLocalArea(c->getParentComponent(), c->getBounds());
                    if (! box.contains(own))
                    {
                        EXPECT_FALSE(rest.intersects(box)) << "its bubble " << rest.toString() << " covers "
                                                           << other->getMapName(0) << " " << box.toString();
                    }
                }
        }
        const auto centre = rests[0];
        c->mouseDown(walkEvent(*c, centre, juce::ModifierKeys::leftButtonModifier));
        c->mouseDrag(walkEvent(*c, centre + juce::Point<int>(4, -6), juce::ModifierKeys::leftButtonModifier));
        c->mouseDrag(walkEvent(*c, centre + juce::Point<int>(-3, 5), juce::ModifierKeys::leftButtonModifier));
        c->mouseUp(walkEvent(*c, centre, {}));
        juce::MouseWheelDetails wheel { 0.0f, 0.25f, false, false, false };
        c->mouseWheelMove(walkEvent(*c, centre, {}), wheel);
        c->mouseExit(walkEvent(*c, { -5, -5 }, {}));
        pumpMessages();
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 2000.0) << "the message thread did not come back";
    }
    host.removeComponentListener(&watch);
    EXPECT_GT(walked, 0) << where << ": no control to walk over";
}
}   // namespace

TEST(shippedSkins, ThePointerWalksOverEveryControlOfEveryModuleSkin)
{
    ensureSharedFolder();
    const auto files = moduleArchives();
    ASSERT_FALSE(files.isEmpty()) << sharedFolder.getFullPathName();
    const auto cabinets =
        sharedFolder.getChildFile("composite ir/cabs").findChildFiles(juce::File::findDirectories, false);
    ASSERT_FALSE(cabinets.isEmpty());
    for (const auto& file : files)
        for (const char* name : { "gui_pedal.xml", "gui_rack.xml" })
        {
            moduleChain c(file, 1.0);
            juce::Component host;
            host.setSize(2000, 1200);
            auto panel = std::make_unique<recordingPanel>(&host, &c.module);
            ASSERT_TRUE(panel->loadSkinFile(name)) << file.getFileName() << " " << name;
            host.addAndMakeVisible(*panel);
            panel->setTopLeftPosition(10, 10);
            panel->answers["jControl|Position"] = 1;
            // a picker with a cabinet shows its recording positions
            for (auto* control : panel->getControls())
                if (auto* cab = dynamic_cast<jControlCab*>(control))
                {
                    cab->setMappedValue(cab->getMapName(0), cabinets[0].getFileName());
                    rendered(*cab);
                }
            host.setVisible(true);
            // the pedal board scrolls only sideways: a pedal face is no taller than the rows it shows
            if (juce::String(name) == "gui_pedal.xml")
            {
                EXPECT_LE(panel->getHeight(), twskin::pedalHeight(twskin::pedalMaxRows))
                    << file.getFileName() << ": a pedal face taller than the pedal board";
            }
            walkEveryControl(*panel, host, file.getFileName() + " " + name);
        }
}

TEST(shippedSkins, ThePointerWalksOverEveryControlOfEveryGuiSkin)
{
    ensureSharedFolder();
    guiChain gui;
    ASSERT_TRUE(gui.product.isValid() && gui.shared.isValid());
    for (const auto& [name, text] : twskin::guiSkins())
    {
        juce::Component host;
        host.setSize(2400, 1600);
        auto panel = std::make_unique<recordingPanel>(&host, &gui.product);
        ASSERT_TRUE(panel->loadSkinFile(name)) << name;
        host.addAndMakeVisible(*panel);
        host.setVisible(true);
        walkEveryControl(*panel, host, name);
    }
}

// The faces the module tables declare, side by side at 1.5x as the chain shows them: written for
// review, then checked against each archive's declaration: every declared control is on the
// panel under its name, with its label drawn, a selector stepping over every value.
TEST(shippedSkins, DeclaredFacesShowEveryControlByName)
{
    ensureSharedFolder();
    const auto modules = sharedFolder.getChildFile("modules");
    const juce::File chain[] = { modules.getChildFile("GK400RB Bass Amp.sa"), modules.getChildFile("Duzivi Reverb.sa"),
                                 modules.getChildFile("Pitch Delay.sa"), modules.getChildFile("Reso Delay.sa"),
                                 modules.getChildFile("Multistage Chorus.sa") };
    const double scale = 1.5;
    juce::Component host;
    setGuiScaling(&host, scale);
    std::vector<std::unique_ptr<moduleChain>> archives;
    std::vector<std::unique_ptr<recordingPanel>> panels;
    const int gap = 12;
    int x = 0;
    for (const auto& file : chain)
    {
        ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
        archives.push_back(std::make_unique<moduleChain>(file, scale));
        auto panel = std::make_unique<recordingPanel>(&host, &archives.back()->module);
        EXPECT_TRUE(panel->loadSkinFile("gui_pedal.xml")) << file.getFileName();
        panel->setTopLeftPosition(x + gap, gap);
        x += panel->getWidth() + gap;
        host.addAndMakeVisible(*panel);
        panels.push_back(std::move(panel));
    }
    int height = 0;
    for (const auto& p : panels)
        height = juce::jmax(height, p->getBottom() + gap);
    host.setSize(x + gap, height);
    for (auto& p : panels)
        p->setMappedValue("MODULE_ENABLE", 1);
    const auto shot = snapshot(host);
    const auto out = juce::File(TW_UI_SCREENSHOT_DIR);
    out.createDirectory();
    EXPECT_TRUE(saveImageToFile(shot, out.getChildFile("declared_faces_x1.5.png").getFullPathName()));

    for (size_t i = 0; i < panels.size(); ++i)
    {
        SCOPED_TRACE(chain[i].getFileName().toStdString());
        auto face = archives[i]->module.loadXml("face.xml");
        ASSERT_NE(face, nullptr);
        auto tree = skin(archives[i]->module, "gui_pedal.xml");
        ASSERT_NE(tree, nullptr);
        juce::StringArray labels;
        for (auto* e : tree->getChildWithTagNameIterator("jControlTextLabel"))
            labels.add(e->getStringAttribute("cTopLabel"));
        int declared = 0;
        for (auto* c : face->getChildWithTagNameIterator("control"))
        {
            const auto name = c->getStringAttribute("control");
            ++declared;
            auto* control = panels[i]->findControl(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(labels.contains(name)) << name << " has no label";
            // inside its panel and drawn (the knob's lit pointer or the switch)
            EXPECT_TRUE(panels[i]->getLocalBounds().contains(control->getBounds())) << name;
            EXPECT_GT(countPixels(shot, control->getBounds() + panels[i]->getPosition(),
                                  [](juce::Colour p) { return p.getBrightness() > 0.5f; }),
                      3)
                << name;
            if (c->getStringAttribute("kind") == "selector")
            {
                const auto names = juce::StringArray::fromTokens(c->getStringAttribute("names"), "|", "");
                const auto& e = control->getEntries()[0];
                EXPECT_EQ(e.iMax - e.iMin + 1, names.size()) << name;
                EXPECT_EQ(e.iMin, c->getIntAttribute("min")) << name;
            }
        }
        EXPECT_GT(declared, 3);
        // the module's name keeps clear of the header band's ends (the band is inset 4 px)
        const auto title = chain[i].getFileNameWithoutExtension();
        bool titled = false;
        for (auto* c : panels[i]->getControls())
            if (auto* l = dynamic_cast<jControlTextLabel*>(c); l != nullptr && l->shownText() == title)
            {
                titled = true;
                const float air = (float) (4 + 4) * (float) scale, w = l->tpFont.getStringWidthFloat(title);
                const float left = (float) l->getBounds().getCentreX() - w / 2;
                EXPECT_GE(left, air) << title;
                EXPECT_LE(left + w, (float) panels[i]->getWidth() - air) << title;
            }
        EXPECT_TRUE(titled) << title;
    }
}

// A decay knob whose model makes a time of it shows that time: the spring tank's T60 runs from
// 1 s to 5.4 s over the knob's travel.
TEST(shippedSkins, TheSpringReverbsDecayShowsTheTanksTimeInSeconds)
{
    ensureSharedFolder();
    moduleChain c(sharedFolder.getChildFile("modules").getChildFile("Spring Reverb Pedal.sa"), 1.0);
    juce::Component host;
    auto panel = std::make_unique<recordingPanel>(&host, &c.module);
    ASSERT_TRUE(panel->loadSkinFile("gui_pedal.xml"));
    auto* decay = panel->findControl("Decay");
    ASSERT_NE(decay, nullptr);
    for (const auto& [value, shown] :
         { std::pair { 0.0, "Decay^1.00 s" }, { 0.5, "Decay^3.20 s" }, { 1.0, "Decay^5.40 s" } })
    {
        decay->setMappedValue(decay->getMapName(0), value);
        EXPECT_EQ(decay->computeTooltipText(), juce::String(shown)) << value;
    }
}

namespace
{
// A value tooltip that reads as a bare number ("0.60", "-6.00"): no unit, no name.
bool bareNumber(const juce::String& tip)
{
    const auto value = (tip.contains("^") ? tip.fromFirstOccurrenceOf("^", false, false) : tip).trim();
    return value.isNotEmpty() && value.containsOnly("0123456789.-+ ");
}

// Every knob and slider of a loaded panel, at its lowest, middle and highest value, names what it
// shows: a unit or the value's name.
void expectUnits(jControlPanel& panel, const juce::String& where, juce::StringArray& bare)
{
    for (auto* c : panel.getControls())
    {
        if (c == nullptr || c->isDisplayOnly() || (c->tipFormat.isEmpty() && c->tipTexts.isEmpty()))
            continue;
        auto& e = c->getEntries()[0];
        for (const double at : { 0.0, 0.5, 1.0 })
        {
            const juce::var v = e.isInteger ? juce::var(juce::roundToInt(e.iMin + at * (e.iMax - e.iMin)))
                                            : juce::var(e.min + at * (e.max - e.min));
            c->setMappedValue(c->getMapName(0), v);
            const auto tip = c->computeTooltipText();
            if (bareNumber(tip))
            {
                bare.add(where + " " + c->getMapName(0) + ": \"" + tip + "\"");
                break;
            }
        }
    }
}
}   // namespace

// Knob values show their unit (dB, Hz, ms, %) or the names of a selector's values, never a bare
// number, on every module face and every GUI skin.
TEST(shippedSkins, EveryKnobShowsItsValueInItsUnit)
{
    ensureSharedFolder();
    juce::StringArray bare;
    for (const auto& file : moduleArchives())
        for (const char* name : { "gui_pedal.xml", "gui_rack.xml" })
        {
            moduleChain c(file, 1.0);
            juce::Component host;
            auto panel = std::make_unique<recordingPanel>(&host, &c.module);
            ASSERT_TRUE(panel->loadSkinFile(name)) << file.getFileName() << " " << name;
            expectUnits(*panel, file.getFileName() + " " + name, bare);
        }
    guiChain gui;
    for (const auto& [name, text] : twskin::guiSkins())
    {
        juce::Component host;
        auto panel = std::make_unique<recordingPanel>(&host, &gui.product);
        ASSERT_TRUE(panel->loadSkinFile(name)) << name;
        expectUnits(*panel, name, bare);
    }
    EXPECT_TRUE(bare.isEmpty()) << bare.size() << " controls show bare numbers:\n" << bare.joinIntoString("\n");
}

namespace
{
// The box a text is drawn in holds it by the typeface's metrics (one line), and no two shown
// controls of a panel lie over each other unless the skin lays one over the other on purpose
// (a control with "bOverlapsSiblings").
void expectLaidOut(jControlPanel& panel, const juce::XmlElement& tree, const juce::String& where,
                   juce::StringArray& faults)
{
    juce::StringArray overlapping;
    for (const auto* e : tree.getChildIterator())
        if (e->getBoolAttribute("bOverlapsSiblings"))
            overlapping.add(e->getStringAttribute("MapName"));
    std::vector<jControl*> shown;
    for (auto* c : panel.getControls())
        if (c != nullptr && c->isVisible())
            shown.push_back(c);
    const auto describe = [&](jControl* c) {
        auto* l = dynamic_cast<jControlTextLabel*>(c);
        return juce::String(typeid(*c).name()).fromFirstOccurrenceOf("jControl", true, false) + " "
               + (l != nullptr ? "\"" + l->shownText() + "\"" : c->getMapName(0)) + " " + c->getBounds().toString();
    };
    for (auto* c : shown)
    {
        juce::String text;
        juce::Font font;
        bool oneLine = true;
        if (auto* l = dynamic_cast<jControlTextLabel*>(c))
            text = l->shownText(), font = l->tpFont;
        else if (auto* b = dynamic_cast<jControlButtonText*>(c))
            text = b->tpText, font = b->tpFont;
        else
            oneLine = false;
        if (oneLine && text.isNotEmpty())
        {
            const float w = font.getStringWidthFloat(text), h = font.getHeight();
            if (w > (float) c->getWidth() + 0.5f || h > (float) c->getHeight() + 0.5f)
                faults.add(where + ": \"" + text + "\" (" + juce::String(w, 1) + " x " + juce::String(h, 1)
                           + ") does not fit " + describe(c));
        }
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
        {
            auto *a = shown[i], *b = shown[j];
            if (overlapping.contains(a->getMapName(0)) || overlapping.contains(b->getMapName(0)))
                continue;
            if (a->getBounds().intersects(b->getBounds()))
                faults.add(where + ": " + describe(a) + " overlaps " + describe(b));
        }
}
}   // namespace

// Every text of every shipped skin fits its box and no two controls overlap, at 1x, 1.5x and 2x
// (the module faces at 1x and one larger scale each).
TEST(shippedSkins, EveryTextFitsItsBoxAndNoControlsOverlapAtEachScale)
{
    ensureSharedFolder();
    juce::StringArray faults;
    for (const double scale : { 1.0, 1.5, 2.0 })
    {
        // one GUI chain behind every module archive at this scale
        guiChain gui(scale);
        for (const auto& file : moduleArchives())
        {
            jSimpleArchive module(file.getFullPathName());
            module.setFallbackArchive(&gui.product, false);
            module.setGuiScale(scale);
            for (const char* name : { "gui_pedal.xml", "gui_rack.xml" })
            {
                // every face at 1x, the pedal at 1.5x and the rack at 2x (loading at a scale is the slow part)
                if (scale != 1.0 && (scale == 1.5) != (juce::String(name) == "gui_pedal.xml"))
                    continue;
                juce::Component host;
                setGuiScaling(&host, scale);
                auto panel = std::make_unique<recordingPanel>(&host, &module);
                ASSERT_TRUE(panel->loadSkinFile(name)) << file.getFileName() << " " << name;
                auto tree = skin(module, name);
                ASSERT_NE(tree, nullptr);
                expectLaidOut(*panel, *tree, file.getFileName() + " " + name + " x" + juce::String(scale), faults);
            }
        }
        for (const auto& [name, text] : twskin::guiSkins())
        {
            juce::Component host;
            setGuiScaling(&host, scale);
            auto panel = std::make_unique<recordingPanel>(&host, &gui.product);
            ASSERT_TRUE(panel->loadSkinFile(name)) << name;
            const auto tree = juce::parseXML(text);
            ASSERT_NE(tree, nullptr);
            expectLaidOut(*panel, *tree, name + " x" + juce::String(scale), faults);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString("\n");
}
