/*
 * Builds small netlist stages in memory, writes matching schematics into the program's mirror of
 * the shared folder, lays the stages out as panels on a work area and clicks their pictures to
 * open editor dialogs over one host component. An edit is followed from the dialog to the stored
 * parameter, to the panel's description and, for resistors and capacitors, to the line of a
 * freshly built deck. In most editors changes wait for the dialog to be dismissed; the filter
 * editor writes them at once. Order matters: the schematic file must exist under the circuit's
 * type name before a work area is built. Two tests without the fixture go the other way,
 * generating a schematic from a netlist, reading it back and, in the last one, comparing its
 * wiring with the netlist's nodes.
 */
#include "common/archive/sharedfolder.h"
#include "tests/support/buildpath.h"
#include "common/circuiteditor/deviceeditors.h"
#include "common/circuiteditor/fileselector.h"
#include "common/circuiteditor/partseditors.h"
#include "common/circuiteditor/sourcecodeeditor.h"
#include "common/circuiteditor/valueeditors.h"
#include "common/circuiteditor/schematicworkarea.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/seriesvalue.h"
#include "tests/dialogs/dialogTestSupport.h"
#include "tests/spice/netlisttesthelpers.h"
#include "tests/spice/overdrivefixtures.h"
#include "common/circuiteditor/schematicgenerator.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuits/circuitRegistry.h"
#include "common/spice/spicecircuit.h"
#include <map>
#include <unistd.h>

namespace
{
// The circuits' schematics, written where the panels look for them.
const char* const stageSchematic =
    "Version 4\n"
    "FLAG 0 48 InA\nIOPIN 0 48 In\n"
    "WIRE 0 48 32 48\n"
    "SYMBOL res 16 32 R0\nSYMATTR InstName R1\n"
    "SYMBOL r_pot 96 0 R0\nSYMATTR InstName RPOT\n"
    "SYMBOL cap 176 48 R0\nSYMATTR InstName C1\n"
    "WIRE 32 128 256 128\n"
    "FLAG 192 112 0\n"
    "FLAG 256 128 OutA\nIOPIN 256 128 Out\n";
// One symbol for each device editor plus three exposed values. The order of the symbols counts:
// XV1, XV2 and U1 share one numbering, so U1 ends up as V3. The bar in U1's SpiceModel text comes
// back as a line break in its tooltip.
const char* const deviceSchematic =
    "SYMBOL diode 0 0 R0\nSYMATTR InstName D1\n"
    "SYMBOL triode 64 0 R0\nSYMATTR InstName XV1\n"
    "SYMBOL tetrode 160 0 R0\nSYMATTR InstName XV2\n"
    "SYMBOL opamp 256 0 R0\nSYMATTR InstName U1\nSYMATTR SpiceModel pins|+ - out\n"
    "SYMBOL exposed_float 352 0 R0\nSYMATTR InstName fGain\n"
    "SYMBOL exposed_integer 416 0 R0\nSYMATTR InstName iUsesHead\n"
    "SYMBOL exposed_textreport 480 0 R0\nSYMATTR InstName textStats\n"
    "FLAG 48 40 0\n"
    "SYMBOL res 40 40 R0\nSYMATTR InstName R1\n";
// The tests rely on InA as the end of the curve between the panels and on R7 as the resistor that
// continues the first panel's numbering.
const char* const toneSchematic =
    "FLAG 0 32 InA\nIOPIN 0 32 In\nSYMBOL res 16 16 R90\nSYMATTR InstName R7\n"
    "FLAG 160 32 OutA\nIOPIN 160 32 Out\n";

// A netlist stage whose first input is wired to another circuit's output pin.
class wiredModel : public builtModel<double>
{
public:
    using builtModel<double>::builtModel;
    // Answers for input 0 when `from` is set; otherwise it returns false and leaves both output
    // arguments as they were.
    bool getInputConnection(int index, II_circuit*& source, juce::String& pin) override
    {
        if (index != 0 || from == nullptr)
            return false;
        source = from;
        pin = fromPin;
        return true;
    }
    // Borrowed, not owned: the circuit pointed to must outlive any work area that asks for the
    // connection. Null means the input is not wired.
    II_circuit* from = nullptr;
    // Name of the pin on `from`. It has to match a flag in that circuit's schematic, such as OutA,
    // for the curve to find its start.
    juce::String fromPin;
};

// Makes a linear stage with one input InA and one output OutA, ready for use. The lambda captures
// by value, so it holds its own copies of the text and parts and does not depend on the caller's
// temporaries.
std::unique_ptr<wiredModel> makeStage(const juce::String& typeName, const juce::String& text,
                                      std::vector<spicepart> parts)
{
    auto c = std::make_unique<wiredModel>(typeName, [=](spicedefinition& d) {
        // The same text goes into all three netlist slots, so the stage reads alike whichever slot
        // a deck is built from.
        d.m_netlists[0].m_text = d.m_netlists[1].m_text = d.m_netlists[2].m_text = text;
        d.m_parts = parts;
        d.m_inputPins.add("InA");
        d.m_outputPins.add("OutA");
        d.m_kind = SPICE_KIND_LINEAR;
    });
    c->defineModel();
    c->declareParameters();
    return c;
}

// Builds the deck anew on each call, so a parameter stored just before shows up in the lines. The
// same target number must go to both calls, or the lines read back would not be those just built.
juce::StringArray deck(wiredModel& c)
{
    c.buildDeck(c.m_model, 0x0C, 0);
    return *spicecircuit<double>::targetLines(c.m_model, 0x0C);
}

// Finds a part's line in a fresh deck, or returns an empty string. The space after the name
// matters: "R1 " does not match a line for R10.
juce::String deckLine(wiredModel& c, const juce::String& part)
{
    for (const auto& l : deck(c))
        if (l.startsWith(part + " "))
            return l;
    return {};
}

// Two stages joined by one connection, with their schematics on disk and a host for the dialogs. A
// fatal failure in SetUp skips the test body but still runs TearDown, which therefore has to cope
// with a half-built fixture.
class CircuitEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setupResourceArchive()) << "the build's shared data folder";
        // the fixture schematics and files go to the program's own mirror of the shared folder
        own = std::make_unique<ownShared::scope>();
        ASSERT_TRUE(own->isValid());
        // Resolved after the scope above is in place, so that the path leads into the mirror and
        // not into the build's data folder.
        folder = juce::File(getSharedFolderPath()).getChildFile("gui/circuits");
        ASSERT_TRUE(folder.createDirectory());
        write("tw_fixture_stage", stageSchematic);
        write("tw_fixture_tone", toneSchematic);
        write("tw_fixture_devices", deviceSchematic);
        // The pot's 13 is its taper number, which the editor lists as "Log HV = 15%". Its position
        // is a part of its own, POSITION_RPOT, and the netlist expression multiplies the two.
        stage = makeStage(
            typed("tw_fixture_stage"),
            "* Circuit name: stage\nR1 InA N1 {R1}\nRPOT N1 OutA {RPOT*POSITION_RPOT}\nC1 OutA 0 {C1}\n",
            { part("R1", 4700), part("RPOT", 100000, "", 13), part("POSITION_RPOT", 0.5), part("C1", 4.7e-8) });
        tone = makeStage(typed("tw_fixture_tone"), "* Circuit name: tone\nR7 InA OutA {R7}\n", { part("R7", 220000) });
        // These positions return as the panels' places on the sheet and as the offsets of the
        // curve's two ends.
        stage->setPosition(20, 30);
        tone->setPosition(700, 400);
        // Wires tone's input to stage's OutA, which gives the work area its one curve. A test that
        // wants tone unconnected sets `from` back to null.
        tone->from = stage.get();
        tone->fromPin = "OutA";
        host.setSize(1000, 800);
    }
    void TearDown() override
    {
        // The files are deleted while the scope they were written under still stands. If SetUp
        // stopped early, the list may be empty and `own` null, and both steps then do nothing.
        for (auto& f : written)
            f.deleteFile();
        own.reset();
    }
    // Adds the process id, so that test processes running side by side do not share files. With
    // process id 4242, tw_fixture_stage becomes tw_fixture_stage_4242, and that name serves both
    // as the circuit's type and as the file's name.
    static juce::String typed(const juce::String& type) { return type + "_" + juce::String((int) ::getpid()); }
    // Takes the bare name and adds the process id itself; a name already passed through typed()
    // would get it twice. Writing a name again replaces the file and lists it twice for TearDown,
    // where the second deletion finds nothing to do. A failed assertion leaves this helper, not
    // the calling test.
    void write(const juce::String& type, const char* text)
    {
        auto f = folder.getChildFile(typed(type) + ".asc");
        ASSERT_TRUE(f.replaceWithText(text));
        written.add(f);
    }
    // Returns a reference into the panel's own element list, taking the first match. For an
    // unknown name it records a failure and returns a static empty element, so the caller still
    // has something valid to read while the test goes on.
    const schematicElement& element(const circuitpanel& p, const juce::String& name)
    {
        for (const auto& e : p.getElements())
            if (e.name == name)
                return e;
        ADD_FAILURE() << "no element " << name;
        static const schematicElement none;
        return none;
    }
    // A click in the middle of an element's picture.
    template <typename Editor>
    Editor* clickOn(circuitpanel& panel, const juce::String& name)
    {
        // Press and release land on the same point, which makes it a click and not a drag.
        const auto at = element(panel, name).pictureRect.getCentre();
        panel.mouseDown(mouseAt(panel, at));
        panel.mouseUp(mouseAt(panel, at));
        // The last dialog is taken as the one just opened. The result is null both when nothing
        // opened and when the editor is of another kind, so callers assert on it before use.
        auto dialogs = dialogsOver(host);
        return dialogs.isEmpty() ? nullptr : dynamic_cast<Editor*>(dialogs.getLast());
    }

    std::unique_ptr<ownShared::scope> own;
    juce::File folder;
    juce::Array<juce::File> written;
    // Members are destroyed in reverse order, so tone goes before the stage its `from` points at.
    std::unique_ptr<wiredModel> stage, tone;
    juce::Component host;
};

// Looks for ink in a square around p: radius 2 covers 5 x 5 pixels. Pixels outside the image are
// skipped, so a point near the edge is fine, but a point well outside gives false without having
// looked at anything.
bool darkNear(const juce::Image& image, juce::Point<int> p, int radius)
{
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x)
            if (image.getBounds().contains(x, y) && image.getPixelAt(x, y).getBrightness() < 0.5f)
                return true;
    return false;
}
}   // namespace

TEST_F(CircuitEditor, WorkAreaPlacesPanelsJoinsThemAndZooms)
{
    SchematicWorkarea area(&host, { stage.get(), tone.get() }, 1.0);
    area.setSize(800, 600);
    ASSERT_EQ(area.getPanels().size(), 2u);
    auto* first = area.getPanels()[0].second;
    auto* second = area.getPanels()[1].second;
    EXPECT_EQ(first->getPosition(), juce::Point<int>(20, 30));
    EXPECT_EQ(second->getPosition(), juce::Point<int>(700, 400));
    EXPECT_TRUE(stage->panelFlag);   // the tweak-page mark
    EXPECT_TRUE(first->getSchematicError().isEmpty()) << first->getSchematicError();

    // the resistors of the second panel continue the numbering of the first
    EXPECT_EQ(element(*first, "R1").designator, "R1");
    // A potentiometer is numbered along with the fixed resistors, so RPOT takes R2 and leaves R3
    // to the next panel.
    EXPECT_EQ(element(*first, "RPOT").designator, "R2");
    EXPECT_EQ(element(*second, "R7").designator, "R3");
    EXPECT_EQ(element(*first, "R1").description, "4.70 kOhm");
    EXPECT_EQ(element(*first, "C1").description, "47.00 nFarad");

    // one curve, from the stage's output flag to the tone stage's input flag
    auto& sheet = area.getBackground();
    ASSERT_EQ(sheet.getConnections().size(), 1u);
    const auto& c = sheet.getConnections()[0];
    // (through whole screen pixels of the quarter-size sheet: within 4 sheet pixels)
    EXPECT_LE(c.a.getDistanceFrom({ 20 + element(*first, "OutA").x1, 30 + element(*first, "OutA").y1 }), 6.0f);
    // A flag's place on the sheet is its panel's position plus its own coordinates. At quarter
    // size one screen pixel spans 4 sheet pixels; 4 off both ways is 5.66 on the diagonal, which
    // the limit of 6 lets through.
    EXPECT_LE(c.b.getDistanceFrom({ 700 + element(*second, "InA").x1, 400 + element(*second, "InA").y1 }), 6.0f);

    // the wheel zooms the sheet within [0.125, 1]
    EXPECT_EQ(sheet.getZoom(), 0.25f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    sheet.mouseWheelMove(mouseAt(sheet, {}), wheel);
    // One notch takes the zoom from 0.25 to 0.3. Twenty more run well past the upper limit, so the
    // exact 1.0 below shows the clamping and not a lucky sum.
    EXPECT_FLOAT_EQ(sheet.getZoom(), 0.3f);
    EXPECT_EQ(area.getWrapper().getWidth(), juce::roundToInt(sheet.getWidth() * 0.3f));
    for (int i = 0; i < 20; ++i)
        sheet.mouseWheelMove(mouseAt(sheet, {}), wheel);
    EXPECT_EQ(sheet.getZoom(), 1.0f);
    // deltaY stays at +1; the reversed flag alone turns the direction round.
    wheel.isReversed = true;
    for (int i = 0; i < 20; ++i)
        sheet.mouseWheelMove(mouseAt(sheet, {}), wheel);
    EXPECT_EQ(sheet.getZoom(), 0.125f);

    // drawn: the curve's middle and a resistor's zigzag are ink on the white sheet
    sheet.setZoom(1.0f);
    const auto shot = area.createComponentSnapshot(area.getLocalBounds());
    // Halfway by length along the curve, a point that lies away from both panels, so dark pixels
    // there can come from the curve alone. The check 40 pixels lower makes sure the background
    // itself is not dark.
    const auto middle = c.curve.getPointAlongPath(c.curve.getLength() / 2);
    EXPECT_TRUE(darkNear(shot, area.getLocalPoint(&sheet, middle).toInt(), 2));
    EXPECT_FALSE(darkNear(shot, area.getLocalPoint(&sheet, middle + juce::Point<float>(0, 40)).toInt(), 2));
    const auto zigzag = element(*first, "R1").pictureRect.getCentre();
    // A zigzag swings to both sides of its centre line, hence a wider search than for the curve.
    EXPECT_TRUE(darkNear(shot, area.getLocalPoint(first, zigzag).toInt(), 6));
    const auto dir = juce::File(TW_CIRCUITEDITOR_SCREENSHOT_DIR);
    dir.createDirectory();
    juce::FileOutputStream out(dir.getChildFile("tweakpage.png"));
    // JUCE opens an existing file for appending. Without going back to the start and truncating, a
    // second run would add its picture behind the old one.
    out.setPosition(0);
    out.truncate();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));

    // dragging on a panel pans like dragging the sheet
    area.setViewPosition(0, 0);
    // The view moves against the drag: the pointer goes from (2, 2) to (-38, -18), that is by
    // (-40, -20), and the view by (+40, +20). The drag on the sheet then adds (10, 5) to reach
    // (50, 25).
    first->mouseDown(mouseAt(*first, { 2, 2 }));
    first->mouseDrag(mouseAt(*first, { -38, -18 }));
    EXPECT_EQ(area.getViewPosition(), juce::Point<int>(40, 20));
    sheet.mouseDown(mouseAt(sheet, { 100, 100 }));
    sheet.mouseDrag(mouseAt(sheet, { 90, 95 }));
    EXPECT_EQ(area.getViewPosition(), juce::Point<int>(50, 25));
}

TEST_F(CircuitEditor, CurvesFadeWithLengthAndBendBackwards)
{
    SchematicWorkarea area(&host, {}, 1.0);
    auto& sheet = area.getBackground();
    sheet.setZoom(1.0f);   // sheet pixels are screen pixels
    // Each connection is a start, its handle's offset, an end and that handle's offset. The first
    // three lie on a straight line, so their lengths are simply 400, 1000 and 6000 pixels: full
    // strength, e^-1 or about 0.37, and the floor of 0.075.
    sheet.addConnection({ 0, 0 }, { 25, 0 }, { 400, 0 }, { -25, 0 });
    sheet.addConnection({ 0, 0 }, { 25, 0 }, { 1000, 0 }, { -25, 0 });
    sheet.addConnection({ 0, 0 }, { 25, 0 }, { 6000, 0 }, { -25, 0 });
    // The end lies to the left of the start. The right-hand control point moves from 425 to 506
    // and the left one stays at 75, which makes the bounds 431 wide; their height of 200 shows
    // that the pull keeps both control points between the two ends.
    sheet.addConnection({ 400, 100 }, { 25, 0 }, { 100, 300 }, { -25, 0 });   // runs backwards
    const auto& c = sheet.getConnections();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(hugeschematicbackground::connectionAlpha(c[0]), 1.0f);
    EXPECT_NEAR(hugeschematicbackground::connectionAlpha(c[1]), std::exp(-1.0f), 1e-4);
    EXPECT_EQ(hugeschematicbackground::connectionAlpha(c[2]), 0.075f);
    // backwards: C1 = (425, 100) and C2 = (75, 300) are pulled by 0.9 x dy = -180 and C1 by 81 to the right
    // (a path's bounds hold its control points)
    EXPECT_EQ(c[3].curve.getBounds(), juce::Rectangle<float>(75, 100, 431, 200));
}

TEST_F(CircuitEditor, ResistorEditorSetsSeriesValueRandomnessAndTheNetlistFollows)
{
    SchematicWorkarea area(&host, { stage.get() }, 1.0);
    auto& panel = *area.getPanels()[0].second;
    EXPECT_EQ(deckLine(*stage, "R1"), "R1 InA N1 4700");

    auto* editor = clickOn<tweak_resistor>(panel, "R1");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->tolerance.getText(), "5% (EIA 24)");
    EXPECT_EQ(editor->value.getText(), "4.70");
    EXPECT_EQ(editor->multiplier.getText(), "1k");
    EXPECT_EQ(editor->result.getText(), "4.70 kOhm");
    EXPECT_FALSE(editor->taperList.isVisible());   // a fixed resistor
    EXPECT_FALSE(editor->mapName.isVisible());

    editor->tolerance.setSelectedItemIndex(3, juce::sendNotificationSync);   // E48: 4.64 is nearest
    EXPECT_EQ(editor->value.getText(), "4.64");
    // The index is the power of ten: 3 was 1k, and 4 gives 4.64 x 10^4 = 46.4 kOhm. The stored
    // code's decade field holds the same 4.
    editor->multiplier.setSelectedItemIndex(4, juce::sendNotificationSync);
    // Randomness is a percentage of the series' tolerance, not of the value. E48 allows 2 %, so 50
    // means +1 %: 46.4 x 1.01 = 46.864, shown as 46.86.
    editor->randomness.setValue(50, juce::sendNotificationSync);
    EXPECT_EQ(editor->result.getText(), "46.86 kOhm");
    editor->randomize.triggerClick();
    // triggerClick posts its click as a message, so nothing has happened until the queue is
    // pumped.
    pumpDialogMessages();
    EXPECT_GE(editor->randomness.getValue(), -100.0);
    EXPECT_LE(editor->randomness.getValue(), 99.0);
    // Going back to zero also removes the random part, without which the values below could not be
    // stated exactly.
    editor->zero.triggerClick();
    pumpDialogMessages();
    EXPECT_EQ(editor->randomness.getValue(), 0.0);
    EXPECT_EQ(editor->result.getText(), "46.40 kOhm");

    editor->dismiss();   // closing applies
    EXPECT_TRUE(dialogsOver(host).isEmpty());
    const auto v = stage->getParameter("R1");
    // The stage began with the plain number 4700; after the edit R1 holds a packed 64-bit code
    // with series, decade and value together.
    ASSERT_TRUE(v.isInt64());
    const auto f = unpackSeriesCode((juce::int64) v);
    EXPECT_EQ(f.series, SERIES_E48);
    EXPECT_EQ(f.decade, 4);
    EXPECT_EQ(element(panel, "R1").description, "46.40 kOhm");
    EXPECT_EQ(deckLine(*stage, "R1"), "R1 InA N1 46400");
    // A position belongs to potentiometers. Closing the editor of a fixed resistor must not leave
    // one behind.
    EXPECT_TRUE(stage->getParameter("POSITION_R1").isVoid());

    // E48 9.53 switched to E6 is past the series' end: the next decade's 1.0
    auto* again = clickOn<tweak_resistor>(panel, "R1");
    ASSERT_NE(again, nullptr);
    // Item 47 is the last of E48's 48 values, 9.53. E6 ends at 6.8, so 95.3 kOhm moves up to 100
    // kOhm, a value the current decade's list does not hold; hence no selected item although the
    // result is valid.
    again->value.setSelectedItemIndex(47, juce::sendNotificationSync);
    again->tolerance.setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(again->value.getSelectedItemIndex(), -1);
    EXPECT_EQ(again->result.getText(), "100.00 kOhm");
    // The full negative swing at 20 % tolerance: 100 x 0.8 = 80 kOhm.
    again->randomness.setValue(-100, juce::sendNotificationSync);
    EXPECT_EQ(again->result.getText(), "80.00 kOhm");   // E6 tolerance 20 %
    again->dismiss();
    EXPECT_EQ(deckLine(*stage, "R1"), "R1 InA N1 80000");
}

TEST_F(CircuitEditor, PotentiometerEditorSetsTaperMapNameAndPosition)
{
    SchematicWorkarea area(&host, { stage.get() }, 1.0);
    auto& panel = *area.getPanels()[0].second;
    auto* editor = clickOn<tweak_resistor>(panel, "RPOT");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isPotentiometer());
    EXPECT_TRUE(editor->taperList.isVisible());
    EXPECT_EQ(editor->taperList.getSelectedId(), 13);
    EXPECT_EQ(editor->taperList.getText(), "Log HV = 15%");
    EXPECT_EQ(editor->position.getValue(), 0.5);
    ASSERT_TRUE(editor->taperPicture.getImage().isValid());
    // A juce::Image is a handle to shared pixels. Without a real copy, a redraw into the same
    // image would change both sides of the comparison.
    const auto before = editor->taperPicture.getImage().createCopy();
    editor->taperList.setSelectedId(2, juce::sendNotificationSync);
    const auto& after = editor->taperPicture.getImage();
    int changed = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += after.getPixelAt(x, y) != before.getPixelAt(x, y) ? 1 : 0;
    // Asks for more than a handful of changed pixels, so that a slight difference in drawing does
    // not pass for another curve.
    EXPECT_GT(changed, 50);   // another curve
    editor->mapName.setText("Drive");
    editor->position.setValue(0.3);
    // Taken while the dialog is still open: the new taper, name and position wait for dismiss, so
    // this line still shows taper 13 at 0.5.
    const auto before13 = deckLine(*stage, "RPOT");
    editor->dismiss();
    // the simulator's pot follows the new taper at the new position
    const auto after2 = deckLine(*stage, "RPOT");
    EXPECT_NE(after2, before13);
    // The value is the last field of the line. It is the pot's 100 kOhm times the taper curve at
    // 0.3, not times 0.3 itself, and it may be off by 1 ohm.
    EXPECT_NEAR(after2.fromLastOccurrenceOf(" ", false, false).getDoubleValue(),
                100000.0 * taperCache::evaluate(2, 0.3), 1.0)
        << before13 << " / " << after2;
    // The three edits end up in different places: the taper inside RPOT's packed code, the map
    // name under POSITION_RPOT, and the position as that parameter's plain number.
    EXPECT_EQ(unpackSeriesCode((juce::int64) stage->getParameter("RPOT")).taper, 2);
    EXPECT_EQ(stage->getParameterMapEntry("POSITION_RPOT"), "Drive");
    EXPECT_DOUBLE_EQ((double) stage->getParameter("POSITION_RPOT"), 0.3);

    // an empty map name removes the mapping
    auto* again = clickOn<tweak_resistor>(panel, "RPOT");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mapName.getText(), "Drive");
    again->mapName.clear();
    again->dismiss();
    EXPECT_EQ(stage->getParameterMapEntry("POSITION_RPOT"), "");
}

TEST_F(CircuitEditor, CapacitorEditorSetsItsCodeAndTheNetlistFollows)
{
    SchematicWorkarea area(&host, { stage.get() }, 1.0);
    auto& panel = *area.getPanels()[0].second;
    const auto before = deckLine(*stage, "C1");
    auto* editor = clickOn<tweak_capacitor>(panel, "C1");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->value.getText(), "4.70");
    // 4.7e-8 farad splits into 4.70 and a multiplier of 10 nF, which reads as 47 nF.
    EXPECT_EQ(editor->multiplier.getText(), "nF x 10");
    EXPECT_EQ(editor->result.getText(), "47.00 nFarad");
    editor->value.setSelectedItemIndex(0, juce::sendNotificationSync);
    editor->multiplier.setSelectedItemIndex(3, juce::sendNotificationSync);
    // The full positive swing of a 5 % tolerance: 1.00 nF x 1.05 = 1.05 nF.
    editor->randomness.setValue(100, juce::sendNotificationSync);
    EXPECT_EQ(editor->result.getText(), "1.05 nFarad");
    editor->dismiss();
    // Capacitor codes are 32-bit integers and resistor codes 64-bit ones. The editors tell codes
    // by that width, so the two types must not be swapped when storing.
    ASSERT_TRUE(stage->getParameter("C1").isInt());
    EXPECT_EQ(element(panel, "C1").description, "1.05 nFarad");
    const auto after = deckLine(*stage, "C1");
    EXPECT_NE(after, before);
    EXPECT_NEAR(after.fromLastOccurrenceOf(" ", false, false).getDoubleValue(), 1.05e-9, 1e-15) << after;
}

// A double is taken as a plain value, an integer of the editor's own width as a packed code, and
// the rest falls back to 1.00 kOhm or 1.00 nFarad. That is why 5 reads as 1 pF for the capacitor
// when it has 32 bits and as 1 ohm for the resistor when it has 64.
TEST_F(CircuitEditor, EditorsFallBackForValuesOfOtherKinds)
{
    struct row
    {
        juce::var value;
        const char* resistor;
        const char* capacitor;
    };
    const row rows[] = {
        { 4700.0, "4.70 kOhm", "4700000000.00 uFarad" },   // a number is snapped; a capacitor reads it as farads
        { 5, "1.00 kOhm", "1.00 pFarad" },                 // a 32-bit integer is no resistor code, but a capacitor's
        { (juce::int64) 5, "1.00 Ohm", "1.00 nFarad" },
        { "4k7", "1.00 kOhm", "1.00 nFarad" },
    };
    for (const auto& r : rows)
    {
        stage->storeParameter("R1", r.value, true);
        stage->storeParameter("C1", r.value, true);
        // Made directly, without a panel to refresh, so the editor has to accept a null panel both
        // here and when dismissed.
        auto* res = new tweak_resistor(stage.get(), "R1", &host, nullptr);
        EXPECT_EQ(res->result.getText(), r.resistor) << r.value.toString();
        res->dismiss();
        EXPECT_TRUE(stage->getParameter("R1").isInt64());   // the code, not the number
        auto* cap = new tweak_capacitor(stage.get(), "C1", &host, nullptr);
        EXPECT_EQ(cap->result.getText(), r.capacitor) << r.value.toString();
        cap->dismiss();
    }
}

TEST_F(CircuitEditor, MissingOrBrokenSchematicsGiveAnEmptyPanel)
{
    // Replaces the file SetUp wrote, and has to do so before the work area is built, since that is
    // when the schematic is read.
    write("tw_fixture_tone", "WIRE 0 0 99999999 0\n");
    tone->from = nullptr;
    SchematicWorkarea area(&host, { tone.get(), stage.get() }, 1.0);
    auto* broken = area.getPanels()[0].second;
    EXPECT_TRUE(broken->getElements().empty());
    // With no elements to enclose, a narrow strip is left. The panel still exists, so it can carry
    // the error as its tooltip.
    EXPECT_EQ(broken->getBounds().getWidth(), 6);
    EXPECT_TRUE(broken->getSchematicError().contains("line 1 (a coordinate beyond"));
    EXPECT_EQ(broken->getTooltip(), broken->getSchematicError());
    EXPECT_EQ(element(*area.getPanels()[1].second, "R1").designator, "R1");
}

namespace
{
// A module archive with the exposed-value pictures the panels take from it.
struct moduleArchive
{
    // Writes one plain orange icon under both names. Each stream is closed at the end of its turn,
    // so the files are complete before the archive is opened on the folder.
    moduleArchive()
    {
        folder = makeTestFolder("tw_circuit_module_");
        juce::Image icon(juce::Image::ARGB, 48, 48, true);
        juce::Graphics(icon).fillAll(juce::Colours::orange);
        for (const char* name : { "exposed_value.png", "exposed_textreport.png" })
        {
            juce::FileOutputStream out(folder.getChildFile(name));
            juce::PNGImageFormat().writeImageToStream(icon, out);
        }
        archive = std::make_unique<jSimpleArchiveDirectory>(folder.getFullPathName());
    }
    ~moduleArchive() { folder.deleteRecursively(); }
    juce::File folder;
    std::unique_ptr<jSimpleArchiveDirectory> archive;
};

class archivedModel : public wiredModel
{
public:
    using wiredModel::wiredModel;
    // Keeps a bare pointer and takes no ownership; the archive must outlive the model.
    void setArchive(jSimpleArchive* a) { archive = a; }
};
}   // namespace

TEST_F(CircuitEditor, DeviceEditorsListTheTablesAndStoreModelNames)
{
    // Declared ahead of the model and the work area, so it is destroyed after both.
    moduleArchive files;
    auto devices = std::make_unique<archivedModel>(typed("tw_fixture_devices"), [](spicedefinition& d) {
        d.m_netlists[0].m_text = "* Circuit name: devices\nR1 a b {R1}\n";
        d.m_parts = { part("R1", 1000), part("D1", 0, "1N914"), part("XV1", 0, "12AX7A_DM"), part("XV2", 0, "6l6gc_dm"),
                      part("U1", 0, "ideal_opamp") };
        d.m_kind = SPICE_KIND_LINEAR;
    });
    // Set before the model is defined and before a panel takes its pictures, which is why
    // makeStage, which defines the model itself, is not used here.
    devices->setArchive(files.archive.get());
    devices->defineModel();
    devices->declareParameters();
    devices->storeParameter("D1", "1N914", true);
    devices->storeParameter("XV1", "12AX7A_DM", true);
    devices->storeParameter("XV2", "6l6gc_dm", true);
    devices->storeParameter("U1", "ideal_opamp", true);
    devices->storeParameter("fGain", 0.5, true);
    devices->storeParameter("iUsesHead", 1, true);
    devices->storeParameter("textStats", "12 stages", true);
    SchematicWorkarea area(&host, { devices.get() }, 1.0);
    auto& panel = *area.getPanels()[0].second;
    // The parameter holds the model name, 1N914; the panel shows the display name looked up in the
    // diode table.
    EXPECT_EQ(element(panel, "D1").description, "1N914 / 1N4148");
    EXPECT_EQ(element(panel, "XV1").designator, "V1");
    EXPECT_EQ(element(panel, "U1").designator, "V3");

    auto* diode = clickOn<tweak_devicemodel>(panel, "D1");
    ASSERT_NE(diode, nullptr);
    EXPECT_EQ(diode->models.getText(), "1N914 / 1N4148");
    EXPECT_EQ(diode->models.getNumItems(), 4);
    diode->models.setSelectedId(2, juce::sendNotificationSync);
    diode->dismiss();
    EXPECT_EQ(devices->getParameter("D1").toString(), "REDLED1");
    EXPECT_EQ(element(panel, "D1").description, "Red LED");

    auto* triode = clickOn<tweak_devicemodel>(panel, "XV1");
    ASSERT_NE(triode, nullptr);
    EXPECT_TRUE(triode->description.getText().startsWith("The 12AX7 is interchangable with ECC83. "));
    for (int i = 0; i < triode->models.getNumItems(); ++i)
        EXPECT_FALSE(triode->models.getItemText(i).endsWith("_dm") && triode->models.getItemText(i) == "12AX7A_dm");
    triode->dismiss();   // closing without a change writes the model read
    EXPECT_EQ(devices->getParameter("XV1").toString(), "12AX7A_DM");

    auto* tetrode = clickOn<tweak_devicemodel>(panel, "XV2");
    ASSERT_NE(tetrode, nullptr);
    EXPECT_EQ(tetrode->models.getText(), "6L6GC");   // the display name
    EXPECT_TRUE(
        tetrode->description.getText().endsWith("\n Low and high power tubes are generally *not* interchangable."));
    // The box takes and shows the display name, which has to be turned back into the model name on
    // closing. Storing the text as shown would leave a name that is not the model's.
    tetrode->models.setText("6L6GC", juce::sendNotificationSync);
    tetrode->dismiss();
    EXPECT_EQ(devices->getParameter("XV2").toString(), "6l6gc_dm");   // the model name

    // a diode that is not in the table
    devices->storeParameter("D1", "BAT41", true);
    auto* unknown = new tweak_diode(devices.get(), "D1", &host, &panel);
    // Id 0 is how a JUCE combo box reports that nothing is selected.
    EXPECT_EQ(unknown->models.getSelectedId(), 0);
    EXPECT_EQ(unknown->models.getTextWhenNothingSelected(), "Please select a diode!");
    unknown->dismiss();
    EXPECT_EQ(element(panel, "D1").description, "Unknown diode");

    // tooltips: designator, caption and model text; notes of known exposed values; the text report
    auto tipOver = [&](const juce::String& name) {
        // The tooltip depends on where the mouse was last, so the move has to come first. The
        // hover mark stays on the element visited last, which the check on textStats below relies
        // on.
        panel.mouseMove(mouseAt(panel, element(panel, name).pictureRect.getCentre()));
        return panel.getTooltip();
    };
    EXPECT_EQ(tipOver("U1"), "V3 (ideal_opamp)^pins\n+ - out");
    EXPECT_TRUE(tipOver("iUsesHead").startsWith("iUsesHead (1)^A convolution \"head\" imply real time usage"));
    EXPECT_EQ(tipOver("textStats"), "General info: ^" + devices->getParameter("textStats").toString());
    EXPECT_TRUE(element(panel, "textStats").hover);
    // the edges: left and top inside, right and bottom outside
    const auto r = element(panel, "fGain").pictureRect;
    panel.mouseMove(mouseAt(panel, r.getTopLeft()));
    EXPECT_TRUE(element(panel, "fGain").hover);
    panel.mouseMove(mouseAt(panel, { r.getRight(), r.getCentreY() }));
    EXPECT_FALSE(element(panel, "fGain").hover);

    // the exposed-value editor stores the map name and the default without applying them
    auto* exposed = clickOn<exposedvalue_popup_expanded>(panel, "fGain");
    ASSERT_NE(exposed, nullptr);
    EXPECT_EQ(exposed->defaultValue.getText(), "0.5");
    exposed->globalName.setText("Gain");
    exposed->defaultValue.setText("0.75");
    exposed->dismiss();
    EXPECT_EQ(devices->getParameterMapEntry("fGain"), "Gain");
    EXPECT_EQ((double) devices->getParameter("fGain"), 0.75);
    EXPECT_EQ(element(panel, "fGain").mappedName, "Gain");
    EXPECT_EQ(element(panel, "fGain").description, "0.75");

    // a hidden circuit opens nothing and names nothing
    devices->obfuscatedUI = true;
    EXPECT_EQ(tipOver("R1").upToFirstOccurrenceOf("^", false, false), "Component not editable.");
    // The panel was built before the circuit's flag was set, so the flag has to be looked up at
    // each mouse event and not remembered from construction.
    const auto at = element(panel, "R1").pictureRect.getCentre();
    panel.mouseDown(mouseAt(panel, at));
    EXPECT_TRUE(dialogsOver(host).isEmpty());
}

TEST_F(CircuitEditor, ExposedValueKindsAndTheMapButton)
{
    // Type 0 covers integers and booleans, 1 doubles and 2 text. In a type 0 field the x of
    // "-12x5" is refused while typing, leaving -125; "7-3" gets in whole, but storing keeps its
    // leading number, 7.
    struct row
    {
        juce::var value;
        int type;
        const char* typed;
        const char* stored;
    };
    const row rows[] = {
        { 3, 0, "-12x5", "-125" },    // only digits and minus signs
        { 0.5, 1, "1.5.2", "1.5" },   // the leading number
        { 4, 0, "7-3", "7" },       { "clip", 2, "warm tone", "warm tone" }, { true, 0, "7", "7" },
    };
    for (const auto& r : rows)
    {
        stage->storeParameter("X", r.value, true);
        EXPECT_EQ(parametermap_popup_button::valueTypeOf(r.value), r.type);
        parametermap_popup_button button(stage.get(), "X", &host, nullptr, {});
        button.mouseDown(mouseAt(button, { 12, 12 }));
        auto* editor = dynamic_cast<exposedvalue_popup_expanded*>(dialogsOver(host).getLast());
        ASSERT_NE(editor, nullptr);
        // Text cannot go through a value transformation, so its button gives way to a note.
        EXPECT_EQ(editor->transformButton->isVisible(), r.type != 2);
        EXPECT_EQ(editor->notApplicable.isVisible(), r.type == 2);
        // setText goes past the input filter, which makes it right for clearing the field and
        // wrong for checking the filter.
        editor->defaultValue.setText({});
        editor->defaultValue.insertTextAtCaret(r.typed);   // typed: the restrictions apply
        editor->dismiss();
        EXPECT_EQ(stage->getParameter("X").toString(), r.stored);
    }
    // an integer field takes at most 20 characters; a MemoryBlock stores only its map name
    stage->storeParameter("mb", "data", true);
    // Type 3 hides the value field, so closing must leave the stored data alone and write the name
    // only.
    auto* block = new exposedvalue_popup_expanded("Tweak MemoryBlock map", stage.get(), "mb", &host, nullptr, 3);
    EXPECT_FALSE(block->defaultValue.isVisible());
    block->globalName.setText("Scope");
    block->dismiss();
    EXPECT_EQ(stage->getParameter("mb").toString(), "data");
    EXPECT_EQ(stage->getParameterMapEntry("mb"), "Scope");
    auto* integer = new exposedvalue_popup_expanded("Tweak integer value", stage.get(), "X", &host, nullptr, 0);
    integer->defaultValue.setText({});
    integer->defaultValue.insertTextAtCaret("123456789012345678901234");
    EXPECT_EQ(integer->defaultValue.getText().length(), 20);
    // Removes the dialog without dismiss, the step that applies an edit: the 20 digits left in the
    // field are more than a 64-bit integer can hold.
    delete integer->getOverlay();
}

TEST_F(CircuitEditor, FileSelectorSendsPathsBelowItsFolder)
{
    const juce::File shared(getSharedFolderPath());
    const auto root = shared.getChildFile(typed("tw_fixture_cabs"));
    root.getChildFile("a").createDirectory();
    root.getChildFile("a/b.wav").replaceWithText("x");
    root.getChildFile("c.ogg").replaceWithText("x");
    root.getChildFile("d.txt").replaceWithText("x");
    recordingListener heard;
    auto* dialog =
        new jcontrolfileselector_expanded(typed("tw_fixture_cabs") + "/", "*.wav;*.ogg", &host, &heard, nullptr);
    // The folder is scanned in the background; this waits for at most 200 x 5 ms, one second.
    for (int i = 0; i < 200 && dialog->getContents().isStillLoading(); ++i)
        juce::Thread::sleep(5);
    EXPECT_EQ(dialog->getListedFolder(), root);
    juce::StringArray listed;
    for (int i = 0; i < dialog->getContents().getNumFiles(); ++i)
        listed.add(dialog->getContents().getFile(i).getFileName());
    // Sorted so that the comparison does not depend on the order of the listing.
    listed.sort(false);
    EXPECT_EQ(listed.joinIntoString(","), "a,c.ogg");   // every folder, only matching files
    // A selection can come too early for the tree, so it is repeated until the listener hears one,
    // up to 100 times. Pumping before it lets the tree catch up, and pumping after it delivers the
    // notification.
    for (int i = 0; i < 100 && heard.heard.isEmpty(); ++i)
    {
        pumpDialogMessages();
        dialog->getTree().setSelectedFile(root.getChildFile("c.ogg"));
        pumpDialogMessages();
        juce::Thread::sleep(2);
    }
    ASSERT_FALSE(heard.heard.isEmpty());
    // The path sent is relative to the shared folder, not absolute, so it stays valid where that
    // folder lies elsewhere.
    EXPECT_EQ(heard.heard[heard.heard.size() - 1], "file|" + typed("tw_fixture_cabs") + "/c.ogg");
    delete dialog->getOverlay();

    // a folder outside the shared data folder lists nothing
    auto* outside = new jcontrolfileselector_expanded("../../..", "*", &host, &heard, nullptr);
    EXPECT_EQ(outside->getListedFolder(), juce::File());
    delete outside->getOverlay();
    // This folder is not on the fixture's list of written files, so the test removes it itself,
    // after both dialogs are gone.
    root.deleteRecursively();
}

TEST_F(CircuitEditor, FilterEditorAppliesEachChangeAtOnce)
{
    // The prefix "lo" joins the filter's parameters into one set, and the editor is given just the
    // prefix. The type stored here is one it does not know.
    stage->storeParameter("lo-cType", "xyz", true);
    stage->storeParameter("lo-freq", 800.0, true);
    stage->setTransformation("lo-gaindb", "x*2", true);
    auto* first = new tweak_genfilter("Tweak 1st order filter", stage.get(), "lo", &host, nullptr, 1, {});
    EXPECT_EQ(first->type.getText(), "Unknown filter type \"xyz\"");
    EXPECT_EQ(first->type.getNumItems(), 9);
    // The map buttons run one ahead of the sliders: button 3 goes with slider 2, the Q. In a
    // first-order filter that button is hidden, the slider is disabled and the caption shows the
    // fixed 0.5.
    EXPECT_FALSE(first->mapButtons[3]->isVisible());   // no Q for a first-order filter
    EXPECT_FALSE(first->sliders[2].isEnabled());
    EXPECT_EQ(first->captions[2].getText(), "Q-value: 0.5");
    EXPECT_EQ(first->captions[0].getText(), "Frequency: 800.00 Hz.");
    EXPECT_FALSE(first->sliders[3].isEnabled());   // defined through a transformation
    EXPECT_EQ(first->captions[3].getText(), "Parameter is defined through 'value transformation'");
    first->type.setSelectedItemIndex(1, juce::sendNotificationSync);
    // Read while the dialog is still open, which shows that no closing step is involved. It is
    // also why deleting the overlay below loses nothing: the second editor opens on Low Shelf.
    EXPECT_EQ(stage->getParameter("lo-cType").toString(), "ls");
    first->sliders[0].setValue(1200.0, juce::sendNotificationSync);
    EXPECT_EQ((double) stage->getParameter("lo-freq"), 1200.0);
    EXPECT_FALSE(first->sliders[3].isEnabled());   // whatever the type
    delete first->getOverlay();

    auto* second = new tweak_genfilter("Tweak 2nd order filter", stage.get(), "lo", &host, nullptr, 2, {});
    EXPECT_EQ(second->type.getNumItems(), 12);
    EXPECT_EQ(second->type.getText(), "Low Shelf");
    EXPECT_TRUE(second->sliders[2].isEnabled());
    EXPECT_TRUE(second->mapButtons[3]->isVisible());
    for (int i = 0; i < second->type.getNumItems(); ++i)
        EXPECT_NE(second->type.getItemText(i), "High Shelf v3");
    delete second->getOverlay();
}

TEST(GeneratedSchematic, ShowsTheEditablePartsAndThePins)
{
    auto clipping = makeModel("ts_clipping", overdrive::clipping);
    const auto text = generateSchematic(*clipping);
    designatorCounters counters;
    // Reads the generated text back with a real circuit and counters, so it has to be a schematic
    // the reader accepts and not merely text that looks like one.
    const auto read = readSchematic(text, clipping.get(), &counters);
    ASSERT_TRUE(read.error.isEmpty()) << read.error;
    juce::StringArray names;
    for (const auto& e : read.elements)
        names.add(e.name);
    for (const char* expected : { "InA", "OutA", "RPOT", "C6", "R7", "D1", "U1" })
        EXPECT_TRUE(names.contains(expected)) << expected << " in " << names.joinIntoString(",");
    // The pot's position is a part of the netlist but belongs to RPOT's symbol, so it must not get
    // a symbol of its own.
    EXPECT_FALSE(names.contains("POSITION_RPOT"));
    EXPECT_GT(counters.resistors, 1);
    for (const auto& e : read.elements)
    {
        if (e.name == "RPOT")
        {
            EXPECT_EQ(e.kind, kindPot);
        }
        if (e.name == "U1")
        {
            EXPECT_EQ(e.kind, kindOpamp);
        }
    }
    EXPECT_TRUE(text.startsWith(schematicGeneratorMark));
}

TEST_F(CircuitEditor, SourceCodeDialogCompilesOnlyOnRequest)
{
    const auto dir = makeTestFolder("tw_program_");
    dir.getChildFile("prog.c").replaceWithText("int broken(;\nint fine;\n");
    jSimpleArchiveDirectory files(dir.getFullPathName());
    auto program =
        std::make_unique<archivedModel>("tw_fixture_program", [](spicedefinition& d) { d.m_kind = SPICE_KIND_LINEAR; });
    program->setArchive(&files);
    program->defineModel();
    program->storeParameter("m_cProgramName", "prog.c", true);
    auto* dialog = new tweak_sourcecode(program.get(), &host, nullptr);
    EXPECT_EQ(dialog->fileLabel.getText(), "Source code file: prog.c");
    // the page says plainly what a circuit program is, readable above the buttons
    EXPECT_TRUE(dialog->warning.isVisible());
    EXPECT_TRUE(dialog->warning.getText().contains("code that runs on this computer")) << dialog->warning.getText();
    EXPECT_LE(dialog->warning.getBottom(), dialog->compileButton.getY());
    EXPECT_FALSE(dialog->warning.getBounds().intersects(dialog->hint.getBounds()));
    // Room for at least two lines of text, so that the wrapped warning is not cut off.
    EXPECT_GE(dialog->warning.getHeight(), 2 * juce::roundToInt(dialog->warning.getFont().getHeight()));
    const auto report = dialog->testCompile();
    EXPECT_TRUE(report.startsWith("Compilation failed!\n\nError: Line 1: ")) << report;
    program->storeParameter("m_cProgramName", "missing.c", true);
    // The program's name is read at each compile and not when the dialog opens, so the change
    // takes effect here. With no source found there is no line to report, just the headline.
    EXPECT_EQ(dialog->testCompile(), "Compilation failed!");
    delete dialog->getOverlay();

    // a circuit without internal parameters: the header only
    auto* mapping = new tweak_sourcecode_all_parameters(program.get(), &host, nullptr);
    // The stored program name does not count as an internal parameter and gets no editor.
    EXPECT_TRUE(mapping->editors.isEmpty());
    mapping->dismiss();
    dir.deleteRecursively();
}

TEST_F(CircuitEditor, GeneratedSchematicOnTheWorkArea)
{
    auto clipping = makeStage(typed("tw_fixture_clipping"), "* Circuit name: clip\nR7 InA OutA {R7}\n", {});
    auto model = makeModel("ts_clipping", overdrive::clipping);
    // The stage was made with a dummy definition to give it a unique type name. Its parts and
    // first netlist are now replaced by the overdrive model's, and the values are copied as well,
    // all before the schematic is generated from them.
    clipping->m_model.m_parts = model->m_model.m_parts;
    clipping->m_model.m_netlists[0] = model->m_model.m_netlists[0];
    for (const auto& p : model->m_model.m_parts)
        clipping->storeParameter(p.m_name, model->getParameter(p.m_name), true);
    auto f = folder.getChildFile(typed("tw_fixture_clipping") + ".asc");
    ASSERT_TRUE(f.replaceWithText(generateSchematic(*clipping)));
    // This file was not made through write(), so it has to be listed by hand for TearDown to
    // delete it.
    written.add(f);
    SchematicWorkarea area(&host, { clipping.get() }, 1.0);
    area.setSize(800, 400);
    area.getBackground().setZoom(1.0f);
    auto& panel = *area.getPanels()[0].second;
    EXPECT_TRUE(panel.getSchematicError().isEmpty());
    int clickable = 0;
    // Elements with an empty picture rectangle offer nothing to click and are left out of the
    // count.
    for (const auto& e : panel.getElements())
        clickable += e.pictureRect.isEmpty() ? 0 : 1;
    EXPECT_GE(clickable, 8);
    const auto shot = area.createComponentSnapshot(area.getLocalBounds());
    const auto dir = juce::File(TW_CIRCUITEDITOR_SCREENSHOT_DIR);
    dir.createDirectory();
    juce::FileOutputStream out(dir.getChildFile("generated_schematic.png"));
    out.setPosition(0);
    out.truncate();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
}

namespace
{
// The nets a schematic's wires and flags make: points joined by the wires that end at them
// or pass through them, and flags joining their point to the net named by their label.
class schematicNets
{
public:
    // Works in three passes, as attach() sees just the wires already collected. All wires come
    // first, each joining its two ends; then flags join their point to their label's net; last,
    // wire ends join any wire they touch. A wire ending at (50, 0) thus meets one running from (0,
    // 0) to (100, 0), while two that merely cross stay apart.
    explicit schematicNets(const std::vector<schematicElement>& elements)
    {
        for (const auto& e : elements)
            if (e.kind == kindWire)
            {
                segments.push_back(e);
                join(key(e.x1, e.y1), key(e.x2, e.y2));
            }
        for (const auto& e : elements)
            if (e.kind == kindFlag || e.kind == kindGround)
            {
                attach(e.x1, e.y1);
                // Flags with equal labels meet in one net without a wire between them, and ground
                // goes by the name 0, as in the netlist. The "net " prefix keeps labels apart from
                // coordinate keys.
                join(key(e.x1, e.y1), "net " + (e.kind == kindGround ? juce::String("0") : e.name));
            }
        for (const auto& s : segments)
            attach(s.x1, s.y1), attach(s.x2, s.y2);
    }

    // A point joins every wire through it.
    juce::String pin(float x, float y)
    {
        // Not a pure query: a pin lying on two crossing wires joins them, which can change the net
        // of pins asked for earlier.
        attach(x, y);
        return find(key(x, y));
    }
    // A label no flag carries comes back as its own name, which equals no pin's net, so a
    // comparison with it fails as it should.
    juce::String net(const juce::String& name) { return find("net " + name); }

private:
    // Drops any fraction, which suits coordinates that are whole numbers: (16, 96) becomes
    // "16,96".
    static juce::String key(float x, float y) { return juce::String((int) x) + "," + juce::String((int) y); }
    // Tests upright and level wires, ends included. Joining the wire's first end is enough,
    // because the constructor has already joined it to the second.
    void attach(float x, float y)
    {
        for (const auto& s : segments)
        {
            const bool onVertical =
                s.x1 == s.x2 && x == s.x1 && y >= juce::jmin(s.y1, s.y2) && y <= juce::jmax(s.y1, s.y2);
            const bool onHorizontal =
                s.y1 == s.y2 && y == s.y1 && x >= juce::jmin(s.x1, s.x2) && x <= juce::jmax(s.x1, s.x2);
            if (onVertical || onHorizontal)
                join(key(x, y), key(s.x1, s.y1));
        }
    }
    juce::String find(const juce::String& k)
    {
        // A key without an entry is its own root. On the way back each key is pointed straight at
        // the root, which keeps later look-ups short; the recursion inserts nothing, so the
        // iterator stays valid.
        auto it = parent.find(k);
        if (it == parent.end() || it->second == k)
            return k;
        return it->second = find(it->second);
    }
    void join(const juce::String& a, const juce::String& b)
    {
        // Links root to root. Pointing a itself at b would cut a off from the group it already
        // belongs to.
        const auto ra = find(a), rb = find(b);
        if (ra != rb)
            parent[ra] = rb;
    }
    std::vector<schematicElement> segments;
    std::map<juce::String, juce::String> parent;
};

// The two nodes of a netlist element named so; empty when there is none.
juce::StringArray elementNodes(const juce::String& netlist, const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines(netlist))
    {
        auto fields = juce::StringArray::fromTokens(line.trim(), " \t", "");
        // Runs of blanks between fields yield empty tokens, which would shift the node names. "R7
        // InA OutA {R7}" gives InA and OutA.
        fields.removeEmptyStrings();
        if (fields.size() >= 3 && fields[0].equalsIgnoreCase(name))
            return { fields[1], fields[2] };
    }
    return {};
}
}   // namespace

// Every generated schematic of the catalogue's netlist stages: two pins of the resistors,
// capacitors and diodes that the netlist names are joined by wires exactly when the netlist
// puts them on one node, and a pin on a stage pin's node or on ground reaches that flag.
TEST(GeneratedSchematic, WiresJoinThePinsTheNetlistConnects)
{
    // The registry has to be filled first; with no records the loop would check nothing.
    registerAllCircuitTypes();
    int stages = 0, checkedPins = 0;
    for (const auto& record : circuitRegistry::instance().getRecords())
    {
        if (record.createDouble == nullptr)
            continue;
        std::unique_ptr<II_circuit> circuit(
            createCircuitDouble(record.typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr));
        auto* stage = dynamic_cast<spicecircuit<double>*>(circuit.get());
        // Circuits not built on a netlist are passed over, having nothing to compare the wires
        // with.
        if (stage == nullptr)
            continue;
        SCOPED_TRACE(record.typeName);
        ++stages;
        const auto read = readSchematic(generateSchematic(*stage), stage, nullptr);
        ASSERT_TRUE(read.error.isEmpty()) << read.error;
        schematicNets nets(read.elements);
        struct checkedPin
        {
            juce::String where, node;
            float x, y;
            juce::String net;
        };
        std::vector<checkedPin> pins;
        const auto& netlist = stage->m_model.m_netlists[0].m_text;
        for (const auto& e : read.elements)
        {
            // These kinds have two interchangeable-looking ends whose nodes are the first two
            // fields of their netlist line. Elements the netlist does not name yield no nodes and
            // are skipped.
            const bool twoEnded = e.kind == kindResistor || e.kind == kindCapacitor || e.kind == kindDiode;
            const auto nodes = twoEnded ? elementNodes(netlist, e.name) : juce::StringArray();
            if (nodes.size() != 2)
                continue;
            // the symbols' pins: a resistor's at (16, 16) and (16, 96), the others' at (16, 0) and (16, 64)
            const float first = e.kind == kindResistor ? 16.0f : 0.0f, second = e.kind == kindResistor ? 96.0f : 64.0f;
            // Pins are placed from the symbol's origin without any rotation. A resistor at (100,
            // 200) has them at (116, 216) and (116, 296), a capacitor there at (116, 200) and
            // (116, 264).
            pins.push_back({ e.name + ".1", nodes[0], e.x1 + 16, e.y1 + first, {} });
            pins.push_back({ e.name + ".2", nodes[1], e.x1 + 16, e.y1 + second, {} });
        }
        // every pin joins its wires before any net is read
        for (auto& p : pins)
            nets.pin(p.x, p.y);
        // A net is known by its current root, and the root's name can change with each join. A
        // name read in the first round might be out of date and make two joined pins look
        // separate.
        for (auto& p : pins)
            p.net = nets.pin(p.x, p.y);
        for (const auto& a : pins)
        {
            for (const auto& b : pins)
            {
                if (&a != &b)
                {
                    // Compares both ways at once: pins on one node must be joined, and pins on
                    // different nodes must not be.
                    EXPECT_EQ(a.net == b.net, a.node == b.node)
                        << a.where << " (" << a.node << ") and " << b.where << " (" << b.node << ")";
                }
            }
            const bool flagged = a.node == "0" || stage->m_model.m_inputPins.contains(a.node)
                                 || stage->m_model.m_outputPins.contains(a.node);
            if (flagged)
            {
                EXPECT_EQ(a.net, nets.net(a.node)) << a.where << " does not reach its flag " << a.node;
            }
        }
        checkedPins += (int) pins.size();
    }
    // Guards against passing with nothing checked, as the loops above would if no stage or no pin
    // had been found.
    EXPECT_GT(stages, 0);
    EXPECT_GT(checkedPins, 0);
}
