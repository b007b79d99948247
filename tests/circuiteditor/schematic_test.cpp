/*
 * Feeds schematic text to readSchematic and checks the elements, designators and error report that
 * come back, then the positions that layoutSchematic gives them and the captions made from
 * component value codes. Reading and layout are separate steps: the reader keeps the coordinates
 * of the file, and the layout moves them in place and fills in the picture rectangles from a size
 * function. No circuit is passed to the reader in these tests, so captions that depend on a
 * circuit's values show their fallback texts. Designator counters are handed in by the caller and
 * carry on from one read to the next.
 */
#include "common/circuiteditor/schematicfile.h"
#include "common/spice/seriesvalue.h"
#include <gtest/gtest.h>

namespace
{
// Pictures of a fixed size, as a symbol set would give them.
juce::Point<float> box32x64(const schematicElement& e)
{
    // Ground is tested first because the next test works on the numeric order of the kinds, where
    // everything from kindResistor on counts as a component with a tall picture. Whatever is left
    // gets a zero size, which means no picture.
    return e.kind == kindGround     ? juce::Point<float>(32, 16)
           : e.kind >= kindResistor ? juce::Point<float>(32, 64)
                                    : juce::Point<float>();
}

// For texts that must be read without any report. An error fails the test but the elements still
// come back, so callers that index them should check the count first.
std::vector<schematicElement> read(const juce::String& text, designatorCounters* counters = nullptr)
{
    auto r = readSchematic(text, nullptr, counters);
    EXPECT_TRUE(r.error.isEmpty()) << r.error;
    return r.elements;
}

// Packs the four fields into the integer code that the caption functions take.
std::int64_t resistor(int series, int index, int decade, int trim)
{
    seriesValueFields f;
    f.series = series, f.index = index, f.decade = decade, f.trim = trim;
    return packSeriesCode(f);
}
}   // namespace

TEST(SchematicFile, ElementsOfEachKeyword)
{
    struct row
    {
        const char* what;
        const char* text;
        // Orientation is a number whose meaning depends on the kind. For symbols R0 is 4, R90 is
        // 5, M180 is 10 and an unknown text is 3. For flags it holds the direction: 0 for In, 1
        // for Out and 3 for BiDir. Ground has 2.
        int kind, orientation;
        // Elements with a single point leave x2 and y2 at 0 here, as no earlier element has set
        // them.
        float x1, y1, x2, y2;
        const char* name;
        // In SpiceModel both a bar and a written backslash-n become line breaks, while double
        // spaces stay. Value2 keeps its bar as it is.
        const char* modelText;
    };
    // Fields are split at single spaces, so the double space in "WIRE 16  32 48 32" makes an empty
    // second field that reads as 0: the corners become (16, 0) and (32, 48), and the last number
    // is ignored. Numbers stop at the first character that does not fit, so "-7x" is -7 and "ab"
    // is 0. The flag rows also cover the three line endings.
    const row rows[] = {
        { "wire", "WIRE 0 0 64 0", kindWire, 0, 0, 0, 64, 0, "", "" },
        { "line as wire", "LINE Normal 0 0 64 0", kindWire, 0, 0, 0, 64, 0, "", "" },
        { "empty field", "WIRE 16  32 48 32", kindWire, 0, 16, 0, 32, 48, "", "" },
        { "rectangle", "RECTANGLE Normal -16 -8 96 80", kindRectangle, 0, -16, -8, 96, 80, "", "" },
        { "ground", "FLAG 32 48 0", kindGround, 2, 32, 48, 0, 0, "Gnd", "" },
        { "input flag", "FLAG 32 48 InA\nIOPIN 32 48 In", kindFlag, 0, 32, 48, 0, 0, "InA", "" },
        { "output flag", "FLAG 32 48 OutA\r\nIOPIN 32 48 Out", kindFlag, 1, 32, 48, 0, 0, "OutA", "" },
        { "plain label", "FLAG 1 2 vcc\rIOPIN 1 2 BiDir", kindFlag, 3, 1, 2, 0, 0, "vcc", "" },
        { "resistor", "SYMBOL res 16 96 R90\nSYMATTR InstName R12", kindResistor, 5, 16, 96, 0, 0, "R12", "" },
        { "mirrored cap", "SYMBOL cap 0 0 M180\nSYMATTR InstName C3", kindCapacitor, 10, 0, 0, 0, 0, "C3", "" },
        { "odd orientation", "SYMBOL diode 0 0 X45\nSYMATTR InstName D1", kindDiode, 3, 0, 0, 0, 0, "D1", "" },
        { "opamp alias", "SYMBOL ideal_opamp 0 0 R0\nSYMATTR InstName U1", kindOpamp, 4, 0, 0, 0, 0, "U1", "" },
        { "fixed orientation", "SYMBOL exposed_float 8 8 R270\nSYMATTR InstName fGain", kindExposedFloat, 4, 8, 8, 0, 0,
          "fGain", "" },
        { "model text", "SYMBOL triode 0 0 R0\nSYMATTR InstName XV1\nSYMATTR SpiceModel a|b\\nc  d", kindTriode, 4, 0,
          0, 0, 0, "XV1", "a\nb\nc  d" },
        { "value2", "SYMBOL tetrode 0 0 R0\nSYMATTR Value2 6L6 x|y", kindTetrode, 4, 0, 0, 0, 0, "", "6L6 x|y" },
        { "signs and junk digits", "WIRE +5 -7x 12abc ab", kindWire, 0, 5, -7, 12, 0, "", "" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        const auto e = read(r.text);
        // Guards the indexing below and shows that the SYMATTR and IOPIN lines change the element
        // before them and add none of their own.
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].kind, r.kind);
        EXPECT_EQ(e[0].orientation, r.orientation);
        EXPECT_EQ(e[0].x1, r.x1);
        EXPECT_EQ(e[0].y1, r.y1);
        EXPECT_EQ(e[0].x2, r.x2);
        EXPECT_EQ(e[0].y2, r.y2);
        EXPECT_EQ(e[0].name, r.name);
        EXPECT_EQ(e[0].modelText, r.modelText);
    }
}

TEST(SchematicFile, DroppedLinesAndPendingElements)
{
    // an attribute before any element, unknown keywords and unknown symbols with their attributes go
    const auto e = read(
        "SYMATTR InstName R9\nVersion 4\nSHEET 1 880 680\nSYMBOL npx 0 0 R0\nSYMATTR InstName Q1\n"
        "WIRE 1 2 3 4\nTEXT 0 0 Left 2 !.tran 1\nSYMBOL res 8 8 R0\nSYMATTR InstName R1\nSYMATTR Prefix X\n");
    // Only the wire and the resistor remain. The name Q1 belongs to the unknown symbol npx and
    // must vanish with it, not wait for the wire that follows.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, kindWire);
    EXPECT_EQ(e[0].name, "");
    EXPECT_EQ(e[1].name, "R1");
    // a symbol keeps the second corner of the element before it
    EXPECT_EQ(e[1].x2, 3);
    EXPECT_EQ(e[1].y2, 4);
}

TEST(SchematicFile, ShortLinesReadAsZeroAndUnreadableLinesAreReportedOnce)
{
    // a short line, a control character or a limit used to refuse the whole schematic
    struct row
    {
        const char* what;
        juce::String text;
        int elements;   // with the resistor the test appends, when it is read
        int resistors;
        const char* message;   // part of the one report; empty: every line was read
    };
    // The comment lines of "huge text" have 17 characters each, so 70000 of them make 1190000,
    // more than the 1048576 of 1024 KB. The resistor appended behind them is therefore never
    // reached, and it is also lost when 20000 wires have used up the element limit. In "many bad
    // lines" the report gives the first ten line numbers and only counts the other two.
    const row rows[] = {
        { "binary line", juce::String("WIRE 0 0 1 1\nSYMBOL res \x01\x02 0 R0"), 2, 1, "line 2 (control characters)" },
        { "short wire", "WIRE 0 0 64", 2, 1, "" },
        { "short symbol", "WIRE 0 0 1 1\n\nSYMBOL res 16 96", 3, 2, "" },
        { "keyword alone", "FLAG\nSYMATTR\nSYMATTR SpiceModel\nIOPIN", 2, 1, "" },
        { "huge coordinates", "WIRE 0 0 99999999999 1\nWIRE 1 1 1 1\nFLAG -999999 0 x", 2, 1,
          "lines 1, 3 (a coordinate beyond 100000)" },
        { "huge text", "WIRE 0 0 1 1\n" + juce::String::repeatedString("* a comment line\n", 70000), 1, 0,
          "lie beyond 1024 KB" },
        { "too many elements", juce::String::repeatedString("WIRE 0 0 1 1\n", 20001), 20000, 0,
          "the lines from line 20001 on would make more than 20000 elements" },
        { "many bad lines", juce::String::repeatedString("\x7f\x01\n", 12), 1, 1,
          "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        designatorCounters counters;
        // The appended resistor shows whether reading goes on after a bad line; the counter tells
        // it apart from the other elements.
        const auto result = readSchematic(r.text + "\nSYMBOL res 0 0 R0\n", nullptr, &counters);
        EXPECT_EQ((int) result.elements.size(), r.elements);
        EXPECT_EQ(counters.resistors, r.resistors);
        if (*r.message == 0)
            EXPECT_EQ(result.error, "");
        else
        {
            EXPECT_TRUE(result.error.startsWith("Not read from the schematic: ")) << result.error;
            EXPECT_TRUE(result.error.contains(r.message)) << result.error;
            // The first and the last place of the phrase are the same only if it occurs once.
            EXPECT_EQ(result.error.indexOf("Not read"), result.error.lastIndexOf("Not read"));   // one report
        }
    }
    // missing fields are 0 and empty texts
    const auto shortWire = readSchematic("WIRE 3 4 64", nullptr, nullptr).elements;
    ASSERT_EQ(shortWire.size(), 1u);
    EXPECT_EQ(shortWire[0].kind, kindWire);
    // The rectangle only serves to compare four numbers at once: 64 and 0 are x2 and y2 here, not
    // a width and a height.
    EXPECT_EQ(juce::Rectangle<float>(shortWire[0].x1, shortWire[0].y1, shortWire[0].x2, shortWire[0].y2),
              juce::Rectangle<float>(3, 4, 64, 0));
    const auto shortSymbol = readSchematic("SYMBOL res 16\nSYMATTR InstName", nullptr, nullptr).elements;
    ASSERT_EQ(shortSymbol.size(), 1u);
    EXPECT_EQ(shortSymbol[0].kind, kindResistor);
    EXPECT_EQ(shortSymbol[0].x1, 16.0f);
    EXPECT_EQ(shortSymbol[0].y1, 0.0f);
    EXPECT_EQ(shortSymbol[0].orientation, 3);   // no orientation text: no picture rectangle
    EXPECT_EQ(shortSymbol[0].name, "");
    const auto flag = readSchematic("FLAG 5", nullptr, nullptr).elements;
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_EQ(flag[0].kind, kindFlag);
    EXPECT_EQ(flag[0].name, "");
}

TEST(SchematicFile, DesignatorsContinueAcrossPanels)
{
    // One set of counters goes into both reads, which is what makes the numbering continue.
    designatorCounters counters;
    const auto first = read(
        "SYMBOL res 0 0 R0\nSYMBOL r_pot 0 0 R0\nSYMBOL cap 0 0 R0\nSYMBOL npn 0 0 R0\nSYMBOL pnp 0 0 R0\n"
        "SYMBOL triode 0 0 R0\nSYMBOL opamp 0 0 R0\nSYMBOL ind 0 0 R0\nSYMBOL diode 0 0 R0\nSYMBOL sine 0 0 R0",
        &counters);
    juce::StringArray d;
    for (const auto& e : first)
        d.add(e.designator);
    // Some kinds share a counter. The two transistors take 1 and 2 under different prefixes, and
    // the triode and the opamp both count as V. The sine source gets no designator, hence the
    // comma at the end.
    EXPECT_EQ(d.joinIntoString(","), "R1,R2,C1,NPN1,PNP2,V1,V2,L1,D1,");
    const auto second = read("SYMBOL r_adjustable 0 0 R0\nSYMBOL tetrode 0 0 R0", &counters);
    // R1 and R2 went to the resistor and the potentiometer of the first read, V1 and V2 to the
    // triode and the opamp.
    EXPECT_EQ(second[0].designator, "R3");
    EXPECT_EQ(second[1].designator, "V3");
}

TEST(SchematicFile, LayoutBoundsAndPictureRectangles)
{
    // without a rectangle the panel reaches from the origin
    auto wide = read("WIRE 200 0 400 0");
    // A margin of 3 on each side adds 6 to the extent: 400 + 6 wide and 0 + 6 high. The elements
    // move by the same 3, so x1 goes from 200 to 203.
    EXPECT_EQ(layoutSchematic(wide, box32x64), juce::Point<int>(406, 6));
    EXPECT_EQ(wide[0].x1, 203);

    // a rectangle decides the bounds alone, wherever it stands
    auto boxed = read("WIRE -500 0 900 0\nRECTANGLE Normal 100 50 300 250\nWIRE 0 0 1000 1000");
    // The rectangle spans 200 by 200, plus 6 gives 206. Its corner (100, 50) moves to (3, 3), so
    // the wire's x1 becomes -500 - 100 + 3 = -597.
    EXPECT_EQ(layoutSchematic(boxed, box32x64), juce::Point<int>(206, 206));
    EXPECT_EQ(boxed[0].x1, -597);

    struct row
    {
        const char* orientation;
        juce::Rectangle<float> rect;   // for a 32 x 64 picture inserted at (3, 3)
    };
    // The picture turns about its insertion point, and quarter turns swap width and height. R90
    // reaches 64 to the left, so x is 3 - 64 = -61; R180 reaches left and up, to 3 - 32 = -29 and
    // 3 - 64 = -61. The unknown orientation "Rx" gives an empty rectangle.
    const row rows[] = {
        { "R0", { 3, 3, 32, 64 } },     { "R90", { -61, 3, 64, 32 } },    { "R180", { -29, -61, 32, 64 } },
        { "R270", { 3, -29, 64, 32 } }, { "M0", { -29, 3, 32, 64 } },     { "M90", { 3, 3, 64, 32 } },
        { "M180", { 3, -61, 32, 64 } }, { "M270", { -61, -29, 64, 32 } }, { "Rx", {} },
    };
    for (const auto& r : rows)
    {
        auto e = read(juce::String("SYMBOL res 0 0 ") + r.orientation);
        // The negative corners in the table show that pictures do not count towards the bounds;
        // otherwise the layout would have moved them into view.
        layoutSchematic(e, box32x64);
        EXPECT_EQ(e[0].pictureRect, r.rect) << r.orientation;
    }

    // ground hangs centred below its point; an input flag gets a box centred on it, a plain label none
    auto flags = read("FLAG 64 64 0\nFLAG 32 32 InA\nIOPIN 32 32 In\nFLAG 8 8 net");
    layoutSchematic(flags, box32x64);
    // Ground at (64, 64) moves to (67, 67); half its width of 32 to the left gives x = 51, and its
    // top stays at 67.
    EXPECT_EQ(flags[0].pictureRect, juce::Rectangle<float>(51, 67, 32, 16));
    // The point moves to (35, 35) and the box starts 16 before it, at 19. Its 32 x 32 size is the
    // layout's own, since box32x64 never returns one like it.
    EXPECT_EQ(flags[1].pictureRect, juce::Rectangle<float>(19, 19, 32, 32));
    EXPECT_TRUE(flags[2].pictureRect.isEmpty());

    // an element without a picture is neither drawn nor clickable
    auto none = read("SYMBOL res 0 0 R0");
    // No size function is given, so no element can have a picture.
    layoutSchematic(none, {});
    EXPECT_TRUE(none[0].pictureRect.isEmpty());
    std::vector<schematicElement> empty;
    // With nothing to enclose, only the two margins of 3 remain.
    EXPECT_EQ(layoutSchematic(empty, box32x64), juce::Point<int>(6, 6));
}

TEST(SchematicFile, ValueCaptions)
{
    struct row
    {
        std::int64_t code;
        const char* resistor;
    };
    // The arguments are series, index, decade and trim, with the decade as a power of ten: index
    // 16 of series 2 is 4.7, times 1000 is 4.70 kOhm. Trim runs to the tolerance of the series, so
    // -100 takes 20 percent off in series 0 (1000 to 800), and +100 adds 2 percent in series 3
    // (953 to 972.06). Index 6 of series 0 is one past its six values and means 10.0. The unknown
    // series 7 gives 1.00 Ohm.
    const row resistors[] = {
        { resistor(2, 16, 3, 0), "4.70 kOhm" },    { resistor(2, 0, 2, 0), "100.00 Ohm" },
        { resistor(2, 0, 6, 0), "1.00 MOhm" },     { resistor(0, 0, 3, -100), "800.00 Ohm" },
        { resistor(3, 47, 2, 100), "972.06 Ohm" }, { resistor(7, 3, 3, 0), "1.00 Ohm" },
        { resistor(0, 6, 3, 0), "10.00 kOhm" },
    };
    for (const auto& r : resistors)
        EXPECT_EQ(formatResistorCode(r.code), r.resistor);

    EXPECT_EQ(formatCapacitorCode(toCapacitorCode(4.7e-9)), "4.70 nFarad");
    EXPECT_EQ(formatCapacitorCode(toCapacitorCode(juce::var(100e-12))), "100.00 pFarad");
    EXPECT_EQ(formatCapacitorCode(toCapacitorCode(2.2e-6)), "2.20 uFarad");
    // Neither an integer nor a text is read as a value in farads; both of these end at 1.00
    // nFarad.
    EXPECT_EQ(formatCapacitorCode(toCapacitorCode(juce::var((juce::int64) 5))), "1.00 nFarad");
    EXPECT_EQ(formatCapacitorCode(toCapacitorCode("10n")), "1.00 nFarad");
    seriesValueFields f;
    // Capacitor decades count from the picofarad: 1.0 * 10^3 pF is 1 nF, and full trim adds 5
    // percent.
    f.index = 0, f.decade = 3, f.trim = 100;
    EXPECT_EQ(formatCapacitorCode(packSeriesCode(f)), "1.05 nFarad");   // 1.05 x nominal
    EXPECT_EQ(unpackSeriesCode(snapToE24Code(9.5e-12)).index, 24);      // above 9.1: the next decade's 10.0

    // without a circuit every value is void: fixed captions and the unknown texts
    const auto e = read(
        "SYMBOL diode 0 0 R0\nSYMATTR InstName D1\nSYMBOL triode 0 0 R0\nSYMATTR InstName V1\n"
        "SYMBOL tetrode 0 0 R0\nSYMATTR InstName V2\nSYMBOL opamp 0 0 R0\nSYMATTR InstName U1\n"
        "SYMBOL res 0 0 R0\nSYMATTR InstName R1\nSYMBOL transformer 0 0 R0\nSYMATTR InstName T1\n"
        "SYMBOL exposed_memoryblock 0 0 R0\nSYMATTR InstName mb\nSYMBOL npn 0 0 R0\nSYMATTR InstName Q1");
    juce::StringArray captions;
    for (const auto& x : e)
        captions.add(x.description);
    // The empty place between two bars is the resistor, which has no caption without a value.
    EXPECT_EQ(captions.joinIntoString("|"),
              "Unknown diode|Unknown triode|Unknown tetrode/pentode|Unknown opamp||"
              "Transformer|Clock to edit global name map...|!?");
}
