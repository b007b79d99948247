// The wizard's meter, warning box, loading ring, progress line and bar slider.
#include "belvotrix/wizards/wizardwidgets.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include <gtest/gtest.h>

namespace
{
TEST(LevelMeter, PositionsFollowTheScaleTable)
{
    struct row
    {
        float db, expectedY;
    };
    // height 100, top 10
    for (auto r : { row { 20.0f, 10.0f }, row { 6.0f, 10.0f }, row { 0.0f, 25.0f }, row { -3.0f, 35.0f },
                    row { -6.0f, 45.0f }, row { -60.0f, 110.0f }, row { -61.0f, 110.0f }, row { -35.0f, 92.5f } })
        EXPECT_NEAR(betterLevelIndicator::levelToY(r.db, 100.0f, 10.0f), r.expectedY, 1e-4) << r.db;
}

TEST(LevelMeter, ZeroGainDropsTheBarWithoutFeedingAndTheMeterGoesStale)
{
    betterLevelIndicator m;
    m.setSize(40, 200);
    m.setLevel(0.5f, true, false);
    EXPECT_NEAR(m.levelDb, 8.656f * std::log(0.5f), 1e-4);
    EXPECT_FALSE(m.stale);
    EXPECT_FLOAT_EQ(m.peakDb, m.levelDb);
    m.setLevel(0.0f, false, true);
    EXPECT_FLOAT_EQ(m.levelDb, -128.0f);
    EXPECT_FALSE(m.showScale);
    EXPECT_TRUE(m.glowStyle);
    EXPECT_FALSE(m.stale);
    ASSERT_TRUE(wizardTest::waitFor([&] { return m.stale; }, 1500));
    EXPECT_FLOAT_EQ(m.levelDb, -100.0f);
}

TEST(LevelMeter, DrawsGreenBelowAndYellowAboveMinusSixWithTheScale)
{
    betterLevelIndicator m;
    m.setSize(40, 222);              // bar top 11, height 200
    m.setLevel(1.5f, true, false);   // +3.5 dB: bar up near the top
    const auto shot = wizardTest::render(m);
    const int x = 30;
    const int yellowY = (int) betterLevelIndicator::levelToY(-3.0f, 200.0f, 11.0f);
    const int greenY = (int) betterLevelIndicator::levelToY(-30.0f, 200.0f, 11.0f);
    EXPECT_EQ(shot.getPixelAt(x, yellowY), juce::Colour(0xFFD8D808));
    EXPECT_EQ(shot.getPixelAt(x, greenY), juce::Colour(0xFF08D808));
    wizardTest::saveShot(m, "level_meter");

    // Unfed (no bar): the 0 dB tick reaches W - 4, the others are 3 px wide.
    betterLevelIndicator quiet;
    quiet.setSize(40, 222);
    const auto ticks = wizardTest::render(quiet);
    auto lit = [&](int px, float db) {
        const int y = (int) betterLevelIndicator::levelToY(db, 200.0f, 11.0f);
        int most = 0;
        for (int dy = -1; dy <= 1; ++dy)
            most = juce::jmax(most, (int) ticks.getPixelAt(px, y + dy).getRed());
        return most > 0x22 + 8;   // above the body's grey
    };
    EXPECT_TRUE(lit(34, 0.0f));
    EXPECT_TRUE(lit(20, -12.0f));
    EXPECT_FALSE(lit(30, -12.0f));
}

// At the routing page's size (32 x 149) every scale label is drawn whole inside the meter's body:
// "-12" and below are wider than the scale's column, and drawn right-aligned they ran off the
// meter's left edge, their minus cut (its rest lit the body's first column).
TEST(LevelMeter, EveryScaleLabelIsDrawnWholeInsideTheBody)
{
    betterLevelIndicator m;
    m.setSize(32, 149);
    m.setLevel(1e-4f, true, false);   // fed (the scale at its full colour), the bar below the scale
    const auto shot = wizardTest::render(m);
    const float t = 11.0f, h = 149.0f - 2.0f - 20.0f;
    for (const auto& row : betterLevelIndicator::levelScale)
    {
        SCOPED_TRACE(row.db);
        const int y = (int) betterLevelIndicator::levelToY(row.db, h, t);
        const float body = juce::Colour(0xFF222226).getBrightness();
        int edgeInk = 0, labelInk = 0;
        for (int dy = -4; dy < 4; ++dy)
        {
            edgeInk += shot.getPixelAt(0, y + dy).getAlpha() > 0 ? 1 : 0;
            edgeInk += shot.getPixelAt(1, y + dy).getBrightness() > body + 0.04f ? 1 : 0;
            for (int x = 1; x < 14; ++x)
                labelInk += shot.getPixelAt(x, y + dy).getBrightness() > 0.3f ? 1 : 0;
        }
        EXPECT_EQ(edgeInk, 0) << "the label runs past the meter's edge";
        EXPECT_GT(labelInk, 3) << "the label is drawn";
    }
    wizardTest::saveShot(m, "level_meter_routing_size");
}

TEST(WarningBox, TouchingTheThresholdHoldsFiftyCallsThenFades)
{
    trivialWarningIndicator w;
    w.setWarning("Input too hot", 0.70710194f);
    EXPECT_FALSE(w.isVisible());
    w.updateLevel(0.8f);
    EXPECT_TRUE(w.isVisible());
    EXPECT_NEAR(w.getAlpha(), 0.8f * 0.5f + 0.5f, 0.005);   // component alpha is 8-bit
    int calls = 0;
    while (w.hold > 0 && calls < 100)
    {
        w.updateLevel(0.0f);
        ++calls;
        if (w.hold > 0)
        {
            EXPECT_TRUE(w.isVisible()) << calls;
        }
    }
    // 50 calls after the smoothed level fell below the threshold (it decays by 0.9 a call)
    EXPECT_GE(calls, 50);
    EXPECT_LE(calls, 52);
    int fade = 0;
    while (w.isVisible() && fade < 100)
    {
        w.updateLevel(0.0f);
        ++fade;
    }
    EXPECT_GE(fade, 3);
    EXPECT_LE(fade, 10);
    EXPECT_EQ(w.hold, 0);
    EXPECT_GE(w.alpha, 0.0f);
    w.showMessage("Shown at once");
    EXPECT_TRUE(w.isVisible());
    w.setSize(200, 60);
    w.setAlpha(1.0f);
    const auto shot = wizardTest::render(w);
    EXPECT_EQ(shot.getPixelAt(2, 30).getRed(), 255);   // the red outline
    wizardTest::saveShot(w, "warning_box");
}

TEST(LoadingRing, DrawsNothingWhileStoppedAndTurnsWhileRunning)
{
    wizardRotatingImage r;
    r.setSize(120, 80);
    r.ring = juce::Image(juce::Image::ARGB, 100, 100, true);
    r.ring.clear(r.ring.getBounds(), juce::Colours::white);
    r.setText("42%", -1.0f, juce::Colour(0xFF153436));
    EXPECT_FLOAT_EQ(r.fontHeight, 37.332f);
    EXPECT_EQ(wizardTest::render(r).getPixelAt(57, 38).getAlpha(), 0);
    r.startTimer(16);
    ASSERT_TRUE(wizardTest::waitFor([&] { return r.angle > 0.05f; }, 2000));
    const auto shot = wizardTest::render(r);
    EXPECT_GT(shot.getPixelAt(57, 38).getAlpha(), 0);   // circle and ring
    wizardTest::saveShot(r, "loading_ring");
    r.stopTimer();
    EXPECT_EQ(wizardTest::render(r).getPixelAt(57, 38).getAlpha(), 0);
}

TEST(ProgressLine, FillsItsShareInTheAccent)
{
    moldavenyProgress p;
    p.setSize(200, 30);
    p.percent = 25.0f;
    const auto shot = wizardTest::render(p);
    EXPECT_EQ(shot.getPixelAt(25, 2), juce::Colour(0xFF08D8B0));
    EXPECT_EQ(shot.getPixelAt(150, 2), juce::Colour(0xFF222226));
    wizardTest::saveShot(p, "progress_line");
}

TEST(BarSlider, ValueTextHasOneDecimalAndNoNegativeZero)
{
    EXPECT_EQ(MoldavenHorizontalSlider::valueText(-0.04, "dB"), "0.0 dB");
    EXPECT_EQ(MoldavenHorizontalSlider::valueText(12.345, "dB"), "12.3 dB");
    EXPECT_EQ(MoldavenHorizontalSlider::valueText(-12.0, "dB"), "-12.0 dB");
}

class commandParent : public juce::Component
{
public:
    void handleCommandMessage(int id) override { ids.add(id); }
    juce::Array<int> ids;
};

TEST(BarSlider, PostsItsCommandAndDrawsTheFillToTheValue)
{
    commandParent parent;
    parent.setSize(400, 100);
    MoldavenHorizontalSlider s("Gain", "dB", 77), silent("Master", "dB", -1);
    parent.addAndMakeVisible(s);
    parent.addAndMakeVisible(silent);
    EXPECT_EQ(s.getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ(s.getTextBoxPosition(), juce::Slider::NoTextBox);
    s.setRange(0.0, 10.0);
    silent.setRange(0.0, 10.0);
    s.setBounds(0, 0, 204, 40);
    s.setValue(5.0);
    silent.setValue(3.0);
    wizardTest::pump();
    EXPECT_EQ(parent.ids, juce::Array<int>({ 77 }));
    const auto shot = wizardTest::render(s);
    // bar row from y 20; inner width 200, fill up to x 2 + 100
    EXPECT_EQ(shot.getPixelAt(50, 30), juce::Colour(0xFF08D8B0));
    EXPECT_EQ(shot.getPixelAt(101, 30), juce::Colour(0xFFFFFFFF));   // the thumb at L - 2
    EXPECT_EQ(shot.getPixelAt(150, 30), juce::Colour(0xFF222226));
    wizardTest::saveShot(s, "bar_slider");
}
}   // namespace
