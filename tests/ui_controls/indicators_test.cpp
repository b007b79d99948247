/*
 * Checks the controls that display a state: LEDs, decals, the segment meter and the load gauge.
 * The tests place replies in the panel's answers under "jControl|" and a name, then call
 * timerCallback with the control's timer id instead of waiting for a real timer. After that they
 * compare the control's state with pixels of its rendered picture. The meter is fed through
 * setMappedValue instead, and notices raised by faulty expressions are collected in the fixture.
 */
#include "tests/ui_controls/controlTestSupport.h"

#include <cmath>

namespace
{
struct indicatorTest : ::testing::Test
{
    void SetUp() override
    {
        ensureSharedFolder();
        setNotificationShower([this](juce::Component*, jSimpleArchive*, const juce::String& t) { notices.add(t); });
    }
    // The function installed in SetUp holds this fixture's address, so it is taken out before the
    // fixture is destroyed; a later notice would otherwise write to a dead object.
    void TearDown() override { setNotificationShower({}); }
    juce::StringArray notices;
    skinFixture f;
};

// Packs the values end to end as raw floats in the machine's byte order, the form in which the
// load gauge receives its samples. Two values make a block of 8 bytes.
juce::var floats(std::initializer_list<float> values)
{
    juce::MemoryBlock b;
    for (float v : values)
        b.append(&v, sizeof v);
    return juce::var(b);
}

// Plain mean of the three channels scaled to 0..1, since 765 is 3 x 255. It is enough for telling
// a lit LED from a dark one.
float brightnessOf(juce::Colour c)
{
    return (c.getRed() + c.getGreen() + c.getBlue()) / 765.0f;
}
}   // namespace

TEST(indicatorExpression, SubstitutesEveryXAndClamps)
{
    struct row
    {
        const char* expression;
        double value, expected;
        bool error;
    };
    // The value replaces the letter as text, wherever it stands. "x-x+1" therefore needs both
    // replacements to reach 1, and in "max(x, 0)" the x of the function name is replaced too, so
    // no known function is left.
    const row rows[] = {
        { "x*2", 0.3, 0.6, false },      { "X*0.5", 1.0, 0.5, false },   // either case
        { "x-x+1", 5.0, 1.0, false },    { "x*3", 2.0, 1.0, false },     // clamped above
        { "x-1", 0.2, 0.0, false },                                      // clamped below
        { "max(x, 0)", 0.3, 0.0, true },                                 // "max" is broken by the substitution
        { "x*", 1.0, 0.0, true },        { "", 1.0, 0.0, false },        // an empty expression is 0
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.expression);
        // Declared inside the loop so that a message from one row cannot pass for an error in the
        // next.
        juce::String error;
        EXPECT_NEAR(evaluateIndicatorExpression(r.expression, r.value, error), r.expected, 1e-9);
        EXPECT_EQ(error.isNotEmpty(), r.error) << error;
    }
}

TEST_F(indicatorTest, ConditionsLightLedsAndShowDecals)
{
    f.files.addPng("led_red.png", solidImage(33, 33, juce::Colour(0xff600000u)));
    f.files.addPng("ledbg_red.png", solidImage(33, 33, juce::Colour(0xff101010u)));
    f.files.addPng("sign.png", solidImage(20, 10, juce::Colours::white));
    // The LED and the decal named A share one answer and the same condition, 3. UNKNOWN never gets
    // an answer, and the last decal names a picture that does not exist.
    auto& p =
        f.build(panelSkin("<jControlLED x=\"10\" y=\"10\" bg=\"led_red.png\" MapName=\"A\" iCondition1=\"3\"/>"
                          "<jControlLED x=\"60\" y=\"10\" bg=\"led_red.png\" MapName=\"UNKNOWN\"/>"
                          "<jControlDecal x=\"10\" y=\"60\" bg=\"sign.png\" MapName=\"A\" iCondition1=\"3\"/>"
                          "<jControlDecal x=\"60\" y=\"60\" bg=\"missing.png\" MapName=\"A\"/>"));
    auto* led = f.control<jControlLED>(0);
    auto* unknown = f.control<jControlLED>(1);
    auto* decal = f.control<jControlDecal>(2);
    auto* blank = f.control<jControlDecal>(3);
    ASSERT_TRUE(led && unknown && decal && blank);
    EXPECT_EQ(led->getBounds(), juce::Rectangle<int>(10, 10, 33, 33));
    // Without a picture to take a size from, the decal falls back to 24 x 24.
    EXPECT_EQ(blank->getBounds(), juce::Rectangle<int>(60, 60, 24, 24));
    EXPECT_TRUE(led->isTimerRunning(jControlLED::ledPollTimerId));
    EXPECT_TRUE(led->tipFormat.isEmpty());
    EXPECT_EQ((int) led->getEntries()[0].value, 500000);

    // Lit and shown from creation until the first poll decides.
    EXPECT_EQ(led->getBrightness(), 1.0);
    EXPECT_TRUE(decal->isShown());
    // Taken before the first poll, while the LED is lit, and used below as the reference for the
    // lit look.
    const auto litCentre = rendered(*led).getPixelAt(16, 16);

    // 2 is not the 3 that the condition asks for, so both controls named A must go out.
    p.answers["jControl|A"] = 2;
    led->timerCallback(jControlLED::ledPollTimerId);
    unknown->timerCallback(jControlLED::ledPollTimerId);
    decal->timerCallback(jControlDecal::decalPollTimerId);
    EXPECT_EQ(led->getBrightness(), 0.0);
    EXPECT_EQ(unknown->getBrightness(), 0.0);   // neither 500000 nor a void answer equals 1
    EXPECT_FALSE(decal->isShown());
    // A hidden decal also lets the mouse through.
    EXPECT_FALSE(decal->hitTest(5, 5));
    const auto darkCentre = rendered(*led).getPixelAt(16, 16);
    // The unlit centre shows the 0x600000 of led_red.png, not the 0x101010 of ledbg_red.png.
    EXPECT_TRUE(near(darkCentre, juce::Colour(0xff600000u), 3)) << darkCentre.toString();
    EXPECT_GT(brightnessOf(litCentre), brightnessOf(darkCentre) + 0.1f) << litCentre.toString();
    EXPECT_EQ(rendered(*decal).getPixelAt(5, 5).getAlpha(), 0);

    p.answers["jControl|A"] = 3;
    led->timerCallback(jControlLED::ledPollTimerId);
    decal->timerCallback(jControlDecal::decalPollTimerId);
    EXPECT_EQ(led->getBrightness(), 1.0);
    EXPECT_TRUE(decal->isShown());
    EXPECT_TRUE(decal->hitTest(5, 5));
    // Lighting it again must give the same picture as before the first poll, not merely a brighter
    // one.
    EXPECT_TRUE(near(rendered(*led).getPixelAt(16, 16), litCentre));
    EXPECT_TRUE(near(rendered(*decal).getPixelAt(5, 5), juce::Colours::white));

    // A disabled LED shows the unlit picture whatever its brightness.
    led->setEnabled(false);
    led->markChanged();
    // Brightness is still 1.0 from the last poll, so the dark centre can come only from the
    // disabled state.
    EXPECT_TRUE(near(rendered(*led).getPixelAt(16, 16), darkCentre, 3));
}

TEST_F(indicatorTest, ExpressionsSetBrightnessAndOpacityAndAFaultIsToldOnce)
{
    f.files.addPng("led_g.png", solidImage(33, 33, juce::Colour(0xff006000u)));
    f.files.addPng("sign.png", solidImage(20, 10, juce::Colours::white));
    // With an expression in cTopLabel and no iCondition1, the controls calculate from the answer
    // instead of comparing it.
    auto& p =
        f.build(panelSkin("<jControlLED bg=\"led_g.png\" MapName=\"V\" cTopLabel=\"x*2\"/>"
                          "<jControlDecal y=\"50\" bg=\"sign.png\" MapName=\"V\" cTopLabel=\"x*2\"/>"
                          "<jControlLED x=\"50\" bg=\"led_g.png\" MapName=\"V\" cTopLabel=\"max(x,1)\"/>"));
    auto* led = f.control<jControlLED>(0);
    auto* decal = f.control<jControlDecal>(1);
    auto* broken = f.control<jControlLED>(2);
    ASSERT_TRUE(led && decal && broken);
    EXPECT_FALSE(led->isConditionMode());
    // An LED with an expression starts dark, while one with a condition starts lit.
    EXPECT_EQ(led->getBrightness(), 0.0);
    EXPECT_FALSE(led->getEntries()[0].isInteger);

    p.answers["jControl|V"] = 0.3;
    led->timerCallback(jControlLED::ledPollTimerId);
    decal->timerCallback(jControlDecal::decalPollTimerId);
    // 0.3 x 2 = 0.6; the decal turns the same result into its opacity.
    EXPECT_NEAR(led->getBrightness(), 0.6, 1e-9);
    EXPECT_NEAR(decal->getOpacity(), 0.6, 1e-6);
    EXPECT_FALSE(decal->hitTest(5, 5));   // 1 x 0.6 is not above 0.9
    EXPECT_NEAR(rendered(*decal).getPixelAt(5, 5).getFloatAlpha(), 0.6f, 0.02f);
    // The answer is not stored in expression mode.
    EXPECT_EQ((double) led->getEntries()[0].value, 0.0);

    // The expression fails in the same way at each of the three polls, yet a single notice may
    // come out. Brightness stays 0.
    for (int i = 0; i < 3; ++i)
        broken->timerCallback(jControlLED::ledPollTimerId);
    EXPECT_EQ(broken->getBrightness(), 0.0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("max(x,1)")) << notices[0];
}

TEST_F(indicatorTest, LedPulsesOnlyFromAHundredthOfAHertz)
{
    f.files.addPng("led_r.png", solidImage(33, 33, juce::Colour(0xff600000u)));
    f.build(
        panelSkin("<jControlLED bg=\"led_r.png\" MapName=\"A\" fHz=\"1\"/>"
                  "<jControlLED x=\"50\" bg=\"led_r.png\" MapName=\"A\" fHz=\"0.005\"/>"));
    auto* pulsing = f.control<jControlLED>(0);
    auto* still = f.control<jControlLED>(1);
    ASSERT_TRUE(pulsing && still);
    EXPECT_TRUE(pulsing->isTimerRunning(jControlLED::ledPulseTimerId));
    EXPECT_FALSE(still->isTimerRunning(jControlLED::ledPulseTimerId));
    // 0.005 Hz lies below the limit of 0.01, so no pulse timer runs and the factor keeps its
    // neutral 1.0.
    EXPECT_EQ(still->getPulseFactor(), 1.0);
    // 40 ticks of 25 ms at 1 Hz: one dim-bright cycle.
    double lowest = 1.0, highest = 0.0;
    for (int i = 0; i < 40; ++i)
    {
        pulsing->timerCallback(jControlLED::ledPulseTimerId);
        // The two extremes start at opposite ends, 1 and 0, so the limits after the loop are met
        // only by factors that the LED really reached.
        lowest = std::min(lowest, pulsing->getPulseFactor());
        highest = std::max(highest, pulsing->getPulseFactor());
    }
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
    pulsing->timerCallback(jControlLED::ledPulseTimerId);
    EXPECT_LT(pulsing->getPulseFactor(), 0.05);   // back at the start of the cycle
}

TEST_F(indicatorTest, SegmentMeterLightsSegmentsByValue)
{
    f.build(
        panelSkin("<jControlMetersStandard x=\"0\" y=\"0\" cx=\"210\" cy=\"20\" MapName=\"L\" fMin=\"0\" fMax=\"1\" "
                  "iTimer=\"300\"/>"));
    auto* m = f.control<jControlDiscreteMeter>(0);
    ASSERT_NE(m, nullptr);
    // The skin asks for 300 through iTimer, but the meter polls at 25 all the same.
    EXPECT_EQ(m->getPollInterval(), 25);
    struct row
    {
        double value;
        int lit;
    };
    // The share of the 20 segments is rounded up: 0.001 lights one, 0.5 exactly ten, and 0.96
    // gives 19.2 and so all twenty. Values outside 0 to 1 are held at the ends.
    const row rows[] = { { 0.0, 0 }, { 0.001, 1 }, { 0.5, 10 }, { 0.96, 20 }, { 1.0, 20 }, { 2.0, 20 }, { -1.0, 0 } };
    const juce::Colour on(0xFF08D8B0u), off(0xFF6A6A6Cu);
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.value);
        m->setMappedValue("L", r.value);
        EXPECT_EQ(m->litSegments(), r.lit);
        const auto& img = rendered(*m);
        // Margin 5, inner width 200: segment i spans x 5 + 10 i .. + 10, centre 10 + 10 i.
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(near(img.getPixelAt(10 + 10 * i, 10), i < r.lit ? on : off, 3)) << i;
        // x = 2 lies in the left margin of 5, where a lit bar may spread its glow.
        if (r.lit == 0)
        {
            EXPECT_EQ(img.getPixelAt(2, 10).getAlpha(), 0);   // no glow outside the bar
        }
    }
}

// A level in dB reads undefined while nothing plays: the meter stays dark, not at the top.
TEST_F(indicatorTest, ASegmentMeterOfALevelInDbWithoutASignalLightsNothing)
{
    f.build(panelSkin(
        "<jControlMetersStandard x=\"0\" y=\"0\" cx=\"210\" cy=\"20\" MapName=\"inputdb\" fMin=\"-60\" fMax=\"0\"/>"));
    auto* m = f.control<jControlDiscreteMeter>(0);
    ASSERT_NE(m, nullptr);
    const struct
    {
        juce::var value;
        // -6 dB is (60 - 6) / 60 = 0.9 of the range, or 18 segments. The undefined value follows a
        // lit row on purpose: a meter that kept its old state would still show 18.
        int lit;
    } rows[] = { { -6.0, 18 }, { juce::var::undefined(), 0 }, { -30.0, 10 }, { 0.0, 20 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.value.toString());
        m->setMappedValue("inputdb", r.value);
        EXPECT_EQ(m->litSegments(), r.lit);
        // Looks at segment 19, the last one, which may light only when all 20 do.
        EXPECT_TRUE(near(rendered(*m).getPixelAt(10 + 10 * 19, 10),
                         r.lit == 20 ? juce::Colour(0xFF08D8B0u) : juce::Colour(0xFF6A6A6Cu), 3));
    }
}

TEST_F(indicatorTest, CpuGaugeBarColourHeightAndLoad)
{
    auto& p = f.build(panelSkin("<jControlCPUguage x=\"0\" y=\"0\" cx=\"10\" cy=\"102\"/>"));
    auto* g = f.control<jControlCPUguage>(0);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isTimerRunning(jControlCPUguage::tickTimerId));
    EXPECT_EQ(g->tipFormat, jControlCPUguage::currentFormat);
    EXPECT_EQ(g->getTooltipDelayMs(), 250);

    // No samples yet: empty bar, load 0.
    EXPECT_TRUE(near(rendered(*g).getPixelAt(5, 100), juce::Colour(0xFF808080u)));
    EXPECT_EQ(g->getLoadPercent(), 0.0);

    struct row
    {
        float sample;
        juce::uint32 colour;
        int height;
    };
    // The gauge is 102 pixels high and the bar is rounded to whole pixels: 0.7 gives 71.4 and so
    // 71, 0.9 gives 91.8 and so 92.
    const row rows[] = { { 0.0f, 0xFF08D8B0u, 0 },   { 0.5f, 0xFF08D8B0u, 51 }, { 0.6f, 0xFF08D8B0u, 61 },
                         { 0.7f, 0xFFFFFF00u, 71 },  { 0.9f, 0xFFFF0000u, 92 }, { 1.0f, 0xFFFF0000u, 102 },
                         { 1.5f, 0xFFFF0000u, 102 }, { -0.2f, 0xFF08D8B0u, 0 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.sample);
        // The 0.1 in front must be ignored: the bar follows the last sample of the block.
        p.answers["jControl|cpuusage"] = floats({ 0.1f, r.sample });
        g->timerCallback(jControlCPUguage::tickTimerId);
        const auto& img = rendered(*g);
        // The sample is kept as it came, even 1.5 or -0.2; it is the drawn height that is limited
        // to 0..102.
        EXPECT_EQ(g->getLatestSample(), r.sample);
        // Checks both sides of the bar's top edge. For a height of 51, row 51 has the colour and
        // row 50 is still grey. A height of 0 has no coloured row, and a full bar has no grey one.
        if (r.height > 0)
        {
            EXPECT_TRUE(near(img.getPixelAt(5, 102 - r.height), juce::Colour(r.colour)))
                << img.getPixelAt(5, 102 - r.height).toString();
        }
        if (r.height < 102)
        {
            EXPECT_TRUE(near(img.getPixelAt(5, 101 - r.height), juce::Colour(0xFF808080u)));
        }
    }

    // A steady quarter load settles at 25 %; holding the mouse averages from the press.
    p.answers["jControl|cpuusage"] = floats({ 0.25f, 0.25f, 0.25f, 0.25f, 0.25f });
    // Drawing is what fetches samples and moves the load on, as the loop never calls
    // timerCallback. Thirty drawings give it time to settle.
    for (int i = 0; i < 30; ++i)
    {
        g->markChanged();
        rendered(*g);
    }
    EXPECT_NEAR(g->getLoadPercent(), 25.0, 1.5);
    g->mouseDown(mouseEvent(*g, { 5, 5 }, leftButton()));
    EXPECT_EQ(g->tipFormat, jControlCPUguage::averageFormat);
    p.answers["jControl|cpuusage"] = floats({ 0.81f, 0.81f });
    for (int i = 0; i < 10; ++i)
    {
        g->markChanged();
        rendered(*g);
    }
    // Only the samples since the press count: nothing of the quarter load is left.
    EXPECT_NEAR(g->getLoadPercent(), 81.0, 2.5);
    // The event carries no button, as after a release, and the tooltip returns to the current
    // load.
    g->mouseUp(mouseEvent(*g, { 5, 5 }, {}));
    EXPECT_EQ(g->tipFormat, jControlCPUguage::currentFormat);
    p.answers["jControl|cpuusage"] = juce::var("not a block");
    g->markChanged();
    rendered(*g);
    EXPECT_EQ(g->getLatestSample(), 0.81f);   // a wrong answer keeps the last bar
}

TEST_F(indicatorTest, CpuGaugeOfHeightTwoHasNoBins)
{
    auto& p = f.build(panelSkin("<jControlCPUguage cx=\"10\" cy=\"2\"/>"));
    auto* g = f.control<jControlCPUguage>(0);
    ASSERT_NE(g, nullptr);
    p.answers["jControl|cpuusage"] = floats({ 0.5f });
    rendered(*g);
    // An average over no bins would be 0 / 0, so the load has to read 0 although a sample of 0.5
    // is there.
    EXPECT_EQ(g->getLoadPercent(), 0.0);
    EXPECT_FALSE(std::isnan(g->getLoadPercent()));
}
