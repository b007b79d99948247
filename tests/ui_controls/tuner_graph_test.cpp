/*
 * Drives a tuner control and a graph control built from small skins and checks their state, their
 * coordinate mappings and some rendered pixels. A fixture builds the panel, the test writes what
 * the panel will answer under keys such as jControl|S1, and a direct call of timerCallback makes
 * the control fetch those answers without waiting for real time. New answers therefore show only
 * after the next such call. The graph tests also hand samples over through setTrace and send mouse
 * events, whose coordinates count from the control's corner while the frequency mapping counts
 * from the plot's left edge.
 */
#include "tests/ui_controls/controlTestSupport.h"

#include <cmath>

namespace
{
// GoogleTest creates a new fixture object for each test, so the answers set in one test don't
// reach the next.
struct tunerTest : ::testing::Test
{
    void SetUp() override { ensureSharedFolder(); }
    // Builds a control 400 by 60 pixels, stores the four answers and then runs one tick by hand.
    // The answers are stored after the build, so without that tick the control would not yet have
    // read them.
    jControlTunerUI* tuner(double reference, const juce::var& standard, double frequency, double lock)
    {
        auto& p = f.build(panelSkin("<jControlTunerUI x=\"0\" y=\"0\" cx=\"400\" cy=\"60\"/>"));
        p.answers["jControl|a_reference"] = reference;
        p.answers["jControl|tuner_standard"] = standard;
        p.answers["jControl|tuner_frequency"] = frequency;
        p.answers["jControl|tuner_lock"] = lock;
        auto* t = f.control<jControlTunerUI>(0);
        // ASSERT_NE cannot be used in a function that returns a value, so a missing control comes
        // back as null and the calling test has to assert on it.
        if (t != nullptr)
            t->timerCallback(jControlTunerUI::tunerTimerId);
        return t;
    }
    // Reduces the parsed strings to their names, in order, so that a whole tuning can be compared
    // in one expectation.
    juce::StringArray names(const jControlTunerUI& t)
    {
        juce::StringArray a;
        for (const auto& s : t.getStrings())
            a.add(s.name);
        return a;
    }
    skinFixture f;
};

const char* standard = "Standard: E2 A2 D3 G3 B3 E4";
}   // namespace

TEST_F(tunerTest, NoteTableFollowsTheReference)
{
    auto* t = tuner(432.0, standard, 0.0, 0.0);
    ASSERT_NE(t, nullptr);
    // The control keeps its own timer running; the tests call the callback directly only to avoid
    // waiting for it.
    EXPECT_TRUE(t->isTimerRunning(jControlTunerUI::tunerTimerId));
    // Eight octaves of 12 notes from C0 to B7 fill indices 0 to 95, and the two mains notes
    // follow. A note's index is octave * 12 + semitone, so A4 is 4 * 12 + 9 = 57 and E4 is 4 * 12
    // + 4 = 52. The size is asserted first because the lines below index into the table.
    ASSERT_EQ(t->getNotes().size(), 98u);
    EXPECT_EQ(t->getNotes()[57].name, "A4");
    EXPECT_NEAR(t->getNotes()[57].frequency, 432.0, 1e-9);
    EXPECT_EQ(t->getNotes()[0].name, "C0");
    EXPECT_EQ(t->getNotes()[95].name, "B7");
    EXPECT_EQ(t->getNotes()[96].frequency, 50.0);
    t->rebuildNotes(440.0);
    EXPECT_NEAR(t->getNotes()[57].frequency, 440.0, 1e-9);
    EXPECT_NEAR(t->getNotes()[52].frequency, 329.6275569128699, 1e-6);   // E4
}

TEST_F(tunerTest, InTuneSharpAndFlatNotes)
{
    auto* t = tuner(440.0, standard, 110.5, 1.0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(names(*t), juce::StringArray({ "E2", "A2", "D3", "G3", "B3", "E4" }));
    struct row
    {
        double frequency;
        int lit;
    };
    // The window of a string runs from 0.9718 to 1.029 of its frequency.
    const row rows[] = { { 110.5, 1 },  { 110.0 * 1.028, 1 }, { 110.0 * 0.972, 1 }, { 110.0 * 1.031, -1 },
                         { 100.0, -1 }, { 82.41, 0 },         { 329.63, 5 },        { 20.0, -1 } };
    // litString gives the index of the string whose window holds the frequency, or -1. For A2 the
    // window is about 106.90 to 113.19 Hz: 110 * 1.028 = 113.08 lights lamp 1, while 110 * 1.031 =
    // 113.41 lights none. 100 Hz lies above the E2 window, which ends near 84.80, and below that
    // of A2.
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.frequency);
        f.panel->answers["jControl|tuner_frequency"] = r.frequency;
        t->timerCallback(jControlTunerUI::tunerTimerId);
        EXPECT_EQ(t->litString(), r.lit);
    }

    // Pixel probes: the lit A2 lamp is green, the E2 lamp stays dim red.
    f.panel->answers["jControl|tuner_frequency"] = 110.5;
    t->timerCallback(jControlTunerUI::tunerTimerId);
    const auto& img = rendered(*t);
    const double d = t->lampDiameter(), r = d / 2.0;
    // Row 30 is the middle of the 60 pixel high control. The probe stands at the lamp's centre
    // column but 0.6 of a radius higher, which is still inside the lamp and off the row where the
    // dot is probed further down.
    const auto lit = img.getPixelAt((int) (t->lampLeft(1) + r), 30 - (int) (r * 0.6));
    const auto dark = img.getPixelAt((int) (t->lampLeft(0) + r), 30 - (int) (r * 0.6));
    EXPECT_GT(lit.getGreen(), lit.getRed() + 60) << lit.toString();
    EXPECT_GT(dark.getRed(), dark.getGreen()) << dark.toString();

    // Between E2 and A2 the dot sits between their lamps, on the interpolated x.
    f.panel->answers["jControl|tuner_frequency"] = 100.0;
    t->timerCallback(jControlTunerUI::tunerTimerId);
    const double x = t->xOfFrequency(100.0);
    EXPECT_GT(x, t->lampLeft(0) + d);
    EXPECT_LT(x, t->lampLeft(1));
    const double e2 = 82.4068892282175, a2 = 110.0;
    // The gap runs from the right edge of the E2 lamp, at the top of its window, to the left edge
    // of the A2 lamp, at the bottom of its window; 0.97182 is 1 / 1.029. For 100 Hz the share is
    // (100 - 84.80) / (106.90 - 84.80), about 0.69 of the gap.
    const double expected =
        t->lampLeft(0) + d
        + (100.0 - e2 * 1.029) / (a2 * 0.9718172983479106 - e2 * 1.029) * (t->lampLeft(1) - t->lampLeft(0) - d);
    EXPECT_NEAR(x, expected, 1e-6);
    const auto& dotted = rendered(*t);
    const auto dot = dotted.getPixelAt((int) x, 30);
    EXPECT_GT(dot.getRed(), dot.getGreen() + 60) << dot.toString();
    // Frequencies beyond the outer strings are held 6 pixels inside the control: 6 on the left and
    // 400 - 6 = 394 on the right.
    EXPECT_EQ(t->xOfFrequency(1.0), 6.0);
    EXPECT_EQ(t->xOfFrequency(10000.0), 394.0);
}

TEST_F(tunerTest, StandardsWithoutColonOrWithMainsNotesAndWrongTypes)
{
    auto* t = tuner(440.0, "E2 A2 D3", 0.0, 1.0);
    ASSERT_NE(t, nullptr);
    // The note names are read from behind the colon, so a text without one yields an empty list,
    // even though E2, A2 and D3 are valid notes.
    EXPECT_TRUE(t->getStrings().empty());
    f.panel->answers["jControl|tuner_standard"] = "Hum: 50Hz 60Hz Q9";
    t->timerCallback(jControlTunerUI::tunerTimerId);
    // Q9 is not in the note table and is dropped, while the names around it are kept. The
    // assertion also guards the index 1 used next.
    ASSERT_EQ(names(*t), juce::StringArray({ "50Hz", "60Hz" }));
    EXPECT_EQ(t->getStrings()[1].frequency, 60.0);
    // Answers of the wrong type keep what there is.
    f.panel->answers["jControl|tuner_standard"] = 5;
    f.panel->answers["jControl|a_reference"] = "440";
    f.panel->answers["jControl|tuner_lock"] = 7.0;
    t->timerCallback(jControlTunerUI::tunerTimerId);
    EXPECT_EQ(names(*t), juce::StringArray({ "50Hz", "60Hz" }));
    EXPECT_NEAR(t->getNotes()[57].frequency, 440.0, 1e-9);
    // 7.0 is a double like the 1.0 polled at the start, so this case is a number above 1, after
    // which the lock still reads 1.0.
    EXPECT_EQ(t->getLock(), 1.0);
}

namespace
{
struct graphTest : ::testing::Test
{
    void SetUp() override { ensureSharedFolder(); }
    // The extra text is put inside the jGraph tag, so it must be made of complete attributes.
    jGraph* graph(const juce::String& extra = {})
    {
        f.build(panelSkin("<jGraph x=\"0\" y=\"0\" cx=\"300\" cy=\"200\" MapName=\"S1\" MapName2nd=\"S2\" " + extra
                          + "/>"));
        return f.control<jGraph>(0);
    }
    // Packs the floats as raw bytes, four per sample, into a binary var. The bytes are copied, so
    // the vector may go away afterwards.
    static juce::var block(const std::vector<float>& v)
    {
        return juce::var(juce::MemoryBlock(v.data(), v.size() * sizeof(float)));
    }
    skinFixture f;
};
}   // namespace

TEST_F(graphTest, LogFrequencyAxis)
{
    auto* g = graph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getPollInterval(), 100);
    // The plot is 62 pixels narrower and 38 lower than the 300 by 200 control. It starts at x 40
    // and y 14, so it ends at x 278 and y 176.
    EXPECT_EQ(g->plotWidth(), 238);
    EXPECT_EQ(g->plotHeight(), 162);
    const double span = std::log(22050.0 / 5.0);
    for (double hz : { 100.0, 1000.0, 10000.0 })
    {
        SCOPED_TRACE(hz);
        // The axis is logarithmic from 5 Hz at pixel 0 to 22050 Hz at pixel 238. For 1000 Hz this
        // gives 238 * ln(200) / ln(4410), about 150.27.
        const double x = 238.0 * std::log(hz / 5.0) / span;
        EXPECT_NEAR(g->frequencyToPixel(hz), x, 1e-6);
        EXPECT_NEAR(g->pixelToFrequency(x), hz, 1e-3);
    }
    EXPECT_NEAR(g->frequencyToPixel(100.0), 84.96, 0.01);
    EXPECT_NEAR(g->frequencyToPixel(1000.0), 150.27, 0.01);
    EXPECT_NEAR(g->frequencyToPixel(10000.0), 215.57, 0.01);
    EXPECT_EQ(jGraph::frequencyLabel(21867.0), "21.9k");
    EXPECT_EQ(jGraph::frequencyLabel(5.0), "5.0");
    EXPECT_EQ(jGraph::frequencyLabel(0.5), "500.0m");

    // Grid pixels: background away from lines; the plot's bottom edge drawn.
    const auto& img = rendered(*g);
    EXPECT_TRUE(near(img.getPixelAt(45, 100), juce::Colour(0xFF0A141Eu), 8)) << img.getPixelAt(45, 100).toString();
    const auto edge = img.getPixelAt(150, 176);
    EXPECT_GT(edge.getBrightness(), juce::Colour(0xFF0A141Eu).getBrightness() + 0.3f) << edge.toString();
}

TEST_F(graphTest, FormatsAndCurvesFromPolledBlocks)
{
    struct row
    {
        double x;
        const char* text;
    };
    const row rows[] = { { 1500.0, "1.500k" }, { 0.5, "500.000m" }, { 0.0, "0.0" },     { 0.0002, "200.000u" },
                         { -2.5, "-2.500" },   { 3.0e6, "3.000M" }, { 4.0e9, "4.000G" } };
    // The prefix is picked by magnitude so that the sign survives, and three decimals follow. Zero
    // has no magnitude to pick by and reads 0.0.
    for (const auto& r : rows)
        EXPECT_EQ(jGraph::formatWithPrefix(r.x), r.text);

    auto* g = graph();
    ASSERT_NE(g, nullptr);
    std::vector<float> many(2048), few(100);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = (float) i;
    for (size_t i = 0; i < few.size(); ++i)
        few[i] = (float) i;
    f.panel->answers["jControl|S1"] = block(many);
    f.panel->answers["jControl|S2"] = block(few);
    g->timerCallback(jControl::pollTimerId);
    const auto& img = rendered(*g);
    ASSERT_TRUE(g->getTrace(0).enabled && g->getTrace(1).enabled);
    // 2048 samples are thinned to at most one point per pixel column. The 100 samples of the
    // second curve are fewer than the columns and all keep their point.
    EXPECT_LE(g->getTrace(0).points.size(), 238u);
    EXPECT_GT(g->getTrace(0).points.size(), 100u);   // low columns share samples and add no point
    // The x values must rise strictly, so no two points may share a column.
    for (size_t i = 1; i < g->getTrace(0).points.size(); ++i)
        EXPECT_GT(g->getTrace(0).points[i].x, g->getTrace(0).points[i - 1].x);
    EXPECT_EQ(g->getTrace(1).points.size(), 100u);
    // Auto range: both curves, the last sample of each left out.
    EXPECT_EQ(g->levelLo, 0.0f);
    // Each sample equals its index, so leaving out the last one, 2047, makes 2046 the highest
    // level. The shorter curve only reaches 98.
    EXPECT_EQ(g->levelHi, 2046.0f);
    // Curve 1 is green somewhere in the plot.
    int green = 0;
    for (int x = 40; x < 278; ++x)
        for (int y = 14; y < 176; ++y)
            green += img.getPixelAt(x, y).getGreen() > 150 && img.getPixelAt(x, y).getRed() < 120 ? 1 : 0;
    EXPECT_GT(green, 20);

    // A short block disables a curve; a value that is no block leaves it.
    f.panel->answers["jControl|S2"] = juce::var(juce::MemoryBlock(2));
    f.panel->answers["jControl|S1"] = 3;
    // Two bytes are less than one float, so S2 now holds no whole sample, while the integer in S1
    // is not binary data at all.
    g->timerCallback(jControl::pollTimerId);
    rendered(*g);
    EXPECT_FALSE(g->getTrace(1).enabled);
    EXPECT_TRUE(g->getTrace(0).enabled);
}

TEST_F(graphTest, DragZoomsAndZoomOutFullResets)
{
    auto* g = graph();
    ASSERT_NE(g, nullptr);
    std::vector<float> v(512);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = (float) (i % 7);
    g->setTrace(v.data(), (int) v.size(), true, 0, juce::Colours::green);
    const float lo = g->levelLo, hi = g->levelHi;
    // Both frequencies are read before the drag, because the zoom changes what pixelToFrequency
    // returns. Subtracting 40 turns control coordinates into plot coordinates: pixels 20 and 120
    // are about 10.1 Hz and 344 Hz.
    const double f1 = g->pixelToFrequency(60 - 40), f2 = g->pixelToFrequency(160 - 40);

    // A horizontal drag zooms the frequency axis only.
    g->mouseDown(mouseEvent(*g, { 60, 80 }, leftButton()));
    g->mouseDrag(mouseEvent(*g, { 160, 80 }, leftButton()));
    EXPECT_EQ(g->dragEnd, juce::Point<int>(160, 80));
    g->mouseUp(mouseEvent(*g, { 160, 80 }, {}));
    EXPECT_NEAR(g->zoomFreqLo, f1, f1 * 1e-5);
    EXPECT_NEAR(g->zoomFreqHi, f2, f2 * 1e-5);
    // An equal pair of limits stands for no zoom. The drag kept y at 80, so the level pair stays
    // equal.
    EXPECT_EQ(g->zoomLevelLo, g->zoomLevelHi);
    EXPECT_NEAR(g->pixelToFrequency(0), f1, f1 * 1e-5);
    EXPECT_NEAR(g->pixelToFrequency(238), f2, f2 * 1e-5);
    EXPECT_EQ(g->dragStart, juce::Point<int>());

    // A vertical drag zooms the level; its frequency zoom comes out as two equal values (full range).
    g->mouseDown(mouseEvent(*g, { 100, 14 + 81 }, leftButton()));
    // The samples run from 0 to 6 and levels grow upwards. Dragging from the middle of the plot,
    // 81 of 162 pixels down, to its bottom edge therefore selects levels 0 to 3.
    g->mouseDrag(mouseEvent(*g, { 100, 14 + 162 }, leftButton()));
    g->mouseUp(mouseEvent(*g, { 100, 14 + 162 }, {}));
    EXPECT_EQ(g->zoomFreqLo, g->zoomFreqHi);
    EXPECT_NEAR(g->pixelToFrequency(238), 22050.0, 0.01);
    EXPECT_NEAR(g->zoomLevelLo, lo, 1e-4);
    EXPECT_NEAR(g->zoomLevelHi, lo + (hi - lo) * 0.5, 1e-4);

    // A drag left of 5 Hz changes nothing.
    g->zoomOutFull();
    // x 5 and x 30 are both left of the plot, at -35 and -10, which map to about 1.5 Hz and 3.5
    // Hz. The drag also covers 40 pixels of height, yet the level must not zoom either.
    g->mouseDown(mouseEvent(*g, { 5, 50 }, leftButton()));
    g->mouseDrag(mouseEvent(*g, { 30, 90 }, leftButton()));
    g->mouseUp(mouseEvent(*g, { 30, 90 }, {}));
    EXPECT_EQ(g->zoomFreqLo, g->zoomFreqHi);
    EXPECT_EQ(g->zoomLevelLo, g->zoomLevelHi);
    EXPECT_NEAR(g->pixelToFrequency(238), 22050.0, 0.01);
}

TEST_F(graphTest, LevelRangeFromTheSkinOrFixedWithoutAutoRange)
{
    struct row
    {
        const char* attributes;
        float lo, hi;
    };
    const row rows[] = { { "bUseInfo1=\"0\"", 0.0f, 1.0f },
                         { "bUseInfo1=\"0\" fMin=\"-60\" fMax=\"6\"", -60.0f, 6.0f } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.attributes);
        // A fixture of its own for each row gives each set of attributes a newly built panel.
        skinFixture other;
        other.build(panelSkin(juce::String("<jGraph cx=\"300\" cy=\"200\" MapName=\"S1\" ") + r.attributes + "/>"));
        auto* g = other.control<jGraph>(0);
        ASSERT_NE(g, nullptr);
        std::vector<float> v { 5.0f, 7.0f, 9.0f };
        g->setTrace(v.data(), 3, true, 1, juce::Colours::red);
        EXPECT_EQ(g->levelLo, r.lo);
        EXPECT_EQ(g->levelHi, r.hi);
    }
    // Curve 2 alone under auto range sets the range, but gives no read-out.
    auto* g = graph();
    ASSERT_NE(g, nullptr);
    std::vector<float> v { 5.0f, 7.0f, 9.0f, 1.0f };
    g->setTrace(v.data(), 4, true, 1, juce::Colours::red);
    // The last sample, 1, is left out of the range, so the lowest level is 5.
    EXPECT_EQ(g->levelLo, 5.0f);
    EXPECT_EQ(g->levelHi, 9.0f);
    // The point lies inside the plot, so the missing bubble is not due to the mouse position.
    g->mouseMove(mouseEvent(*g, { 100, 60 }, {}));
    EXPECT_EQ(g->getBubble(), nullptr);
}
