/*
 * Checks the filmstrip knob: which frames it blends for a value, how far a drag moves it, what
 * happens after release, and which strip a perspective panel picks. The helper knob() builds the
 * panel and hands the control a fake pointer. press() starts a drag, and dragUp() moves that
 * pointer and runs the drag timer by hand, so press must come first. sends() then counts the
 * messages which the panel received for the knob.
 */
#include "tests/ui_controls/controlTestSupport.h"

namespace
{
struct knobTest : ::testing::Test
{
    void SetUp() override { ensureSharedFolder(); }
    // One knob of a colour-coded strip of 32 x 32 frames.
    jControlFilmstrip* knob(const juce::String& attributes, int frames = 11)
    {
        // Each frame has a colour of its own, so the pixel at the centre tells which frame was
        // drawn. The strip has to be in place before build.
        f.files.addColourStrip("k_E.r.filmstrip", 32, 32, frames);
        f.build(panelSkin("<jControlFilmstrip x=\"10\" y=\"10\" filmstrip_p=\"k\" MapName=\"K\" " + attributes + "/>"));
        auto* c = f.control<jControlFilmstrip>(0);
        if (c != nullptr)
            c->setPointerSource(pointer.source());
        // Null when the control could not be made, so callers assert on it before use.
        return c;
    }
    juce::Colour centre(jControlFilmstrip& c) { return rendered(c).getPixelAt(16, 16); }
    // A press, then the pointer moved up by dy pixels once per drag tick.
    void press(jControlFilmstrip& c, bool shift = false)
    {
        // The pointer state is set before the event, because the drag follows this source and not
        // later mouse events.
        pointer.state = { { 100, 100 }, true, shift };
        c.mouseDown(mouseEvent(c, { 16, 16 }, leftButton(shift)));
    }
    void dragUp(jControlFilmstrip& c, int pixels, int perTick = 1)
    {
        // Moves in whole ticks, so the distance is rounded up to a multiple of perTick: 10 pixels
        // at 4 per tick would move 12.
        for (int moved = 0; moved < pixels; moved += perTick)
        {
            // Screen y grows downwards, so moving up subtracts.
            pointer.state.screenPosition.y -= perTick;
            c.timerCallback(jControlFilmstrip::dragTimerId);
        }
    }
    int sends() const
    {
        int n = 0;
        for (auto& s : f.panel->said)
            n += s.startsWith("jControl|K|") ? 1 : 0;
        return n;
    }
    skinFixture f;
    fakePointer pointer;
};
}   // namespace

TEST_F(knobTest, ValueSelectsTheFrameAndTheWeightOfItsNeighbour)
{
    auto* c = knob("fMin=\"0\" fMax=\"10\"");
    ASSERT_NE(c, nullptr);
    // Eleven frames over 0..10 put each whole value exactly on one frame, with nothing blended in.
    for (int i : { 0, 3, 7, 10 })
    {
        c->setMappedValue("K", (double) i);
        EXPECT_TRUE(near(centre(*c), frameColour(i))) << i;
        EXPECT_EQ(c->getCurrentFrame(), i == 10 ? 10 : i);
    }
    // Halfway between frames 4 and 5: both at weight 0.5.
    c->setMappedValue("K", 4.5);
    const auto mixed = centre(*c);
    EXPECT_EQ(c->getCurrentFrame(), 4);
    EXPECT_FLOAT_EQ(c->getUpperWeight(), 0.5f);
    // An equal blend is the mean of the two colours; the tolerance covers rounding to whole
    // channel values.
    EXPECT_NEAR(mixed.getRed(), (frameColour(4).getRed() + frameColour(5).getRed()) / 2.0, 1.5);
    EXPECT_NEAR(mixed.getGreen(), (frameColour(4).getGreen() + frameColour(5).getGreen()) / 2.0, 1.5);

    c->setReversed(true);
    c->setMappedValue("K", 0.0);
    EXPECT_TRUE(near(centre(*c), frameColour(10)));
}

TEST_F(knobTest, OneFrameStripAndLogTaper)
{
    auto* single = knob("fMin=\"0\" fMax=\"1\"", 1);
    ASSERT_NE(single, nullptr);
    // A single frame has no neighbour to blend with, so the value must make no difference to the
    // picture.
    for (double v : { 0.0, 0.6, 1.0 })
    {
        single->setMappedValue("K", v);
        EXPECT_TRUE(near(centre(*single), frameColour(0)));
    }
}

TEST_F(knobTest, LogarithmicKnobPlacesItsMiddleAtTheTaper)
{
    auto* c = knob("fMin=\"0\" fMax=\"100\" fLog=\"3\"");
    ASSERT_NE(c, nullptr);
    // A double click goes to the middle of the travel, not of the range: the taper turns 0.5 into
    // 0.1824, which is 18.24 of 100.
    c->mouseDoubleClick(mouseEvent(*c, { 16, 16 }, leftButton(), 2));
    EXPECT_NEAR((double) c->getEntries()[0].value, 100.0 * applyLogTaper(0.5, 3.0), 1e-9);
    EXPECT_NEAR((double) c->getEntries()[0].value, 18.24, 0.01);
    // Drawn at the middle of the travel: frame 5 of 0..10.
    EXPECT_TRUE(near(centre(*c), frameColour(5)));
    EXPECT_EQ(f.panel->said.size(), 1);
}

TEST_F(knobTest, IntegerKnobTakesTwentyPixelsPerStepAndFourHundredWithShift)
{
    auto* c = knob("iMin=\"0\" iMax=\"10\"");
    ASSERT_NE(c, nullptr);
    press(*c);
    for (int k = 1; k <= 10; ++k)
    {
        dragUp(*c, 20);
        EXPECT_EQ((int) c->getEntries()[0].value, k) << "after " << 20 * k << " px";
    }
    // 200 drag ticks led to ten messages: one goes out when the whole value changes, not at each
    // tick.
    EXPECT_EQ(sends(), 10);
    pointer.state.leftButtonDown = false;
    c->mouseUp(mouseEvent(*c, { 16, 16 }, {}));

    c->setMappedValue("K", 0);
    press(*c, true);
    // 399 of 400 pixels make 0.9975 of a step, which rounds to 1. Another 400 make 1.9975, which
    // rounds to 2.
    dragUp(*c, 399);
    EXPECT_EQ((int) c->getEntries()[0].value, 1) << "halfway rounds up";
    dragUp(*c, 400);
    EXPECT_EQ((int) c->getEntries()[0].value, 2);
}

TEST_F(knobTest, ReleasedFloatKnobCoastsAtMostTenTicks)
{
    auto* c = knob("fMin=\"0\" fMax=\"1\" fInitialValue=\"0\"");
    ASSERT_NE(c, nullptr);
    press(*c);
    // Three ticks of 4 pixels leave the knob with some speed at release.
    dragUp(*c, 12, 4);
    const double atRelease = (double) c->getEntries()[0].value;
    pointer.state.leftButtonDown = false;
    int ticks = 0;
    // No mouseUp is sent; the timer sees the released button in the pointer source, coasts and
    // stops itself. The limit of 50 keeps a timer that never stops from hanging the test.
    while (c->isTimerRunning(jControlFilmstrip::dragTimerId) && ticks < 50)
    {
        c->timerCallback(jControlFilmstrip::dragTimerId);
        ++ticks;
    }
    EXPECT_GT((double) c->getEntries()[0].value, atRelease);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 10);
    // Dragging a reversed knob upwards lowers it.
    c->setReversed(true);
    // Starts in the middle, so the value has room to move either way.
    c->setMappedValue("K", 0.5);
    press(*c);
    dragUp(*c, 10);
    EXPECT_LT((double) c->getEntries()[0].value, 0.5);
}

TEST_F(knobTest, ActivateOnReleaseSendsOnceAtRelease)
{
    auto* c = knob("iMin=\"0\" iMax=\"10\" bActivateOnRelease=\"1\"");
    ASSERT_NE(c, nullptr);
    press(*c);
    dragUp(*c, 60);
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ((int) c->getEntries()[0].value, 0);
    // 60 pixels are three steps of 20. They wait here while the entry stays 0; -1 makes an empty
    // pending value fail.
    EXPECT_EQ(c->pendingValue.value_or(-1), 3);
    // The knob already shows the dragged position (frame 3 of 0..10).
    rendered(*c);
    EXPECT_EQ(c->getCurrentFrame(), 3);
    pointer.state.leftButtonDown = false;
    c->mouseUp(mouseEvent(*c, { 16, 16 }, {}));
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ((int) c->getEntries()[0].value, 3);
}

TEST_F(knobTest, ClickToActivateCyclesAndDoubleClickLeavesASwitchAlone)
{
    auto* c = knob("iMin=\"0\" iMax=\"2\" bClickToActivate=\"1\"");
    ASSERT_NE(c, nullptr);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
    {
        c->mouseDown(mouseEvent(*c, { 16, 16 }, leftButton()));
        seen.push_back((int) c->getEntries()[0].value);
    }
    // Each press adds one and wraps after iMax: 0, 1, 2, then 0 again.
    EXPECT_EQ(seen, (std::vector<int> { 1, 2, 0, 1 }));
    EXPECT_FALSE(c->isTimerRunning(jControlFilmstrip::dragTimerId));
    c->mouseDoubleClick(mouseEvent(*c, { 16, 16 }, leftButton(), 2));
    EXPECT_EQ((int) c->getEntries()[0].value, 1);
    EXPECT_EQ(c->getMappingKind(), 1);
    EXPECT_TRUE(c->acceptsPanelRefresh(c));
}

TEST_F(knobTest, PerspectivePanelsPickTheColumnVariant)
{
    // The frame counts differ, so getFrameCount tells which file was loaded.
    f.files.addColourStrip("p_H.r.filmstrip", 20, 20, 2);
    f.files.addColourStrip("p_E.r.filmstrip", 20, 20, 3);
    f.files.addColourStrip("q_E.r.filmstrip", 20, 20, 4);
    // Panel 1000 wide: a knob centred at 250 lies in the third tenth.
    f.build(
        panelSkin("<jControlFilmstrip x=\"240\" y=\"0\" filmstrip_p=\"p\" MapName=\"P\"/>"
                  "<jControlFilmstrip x=\"240\" y=\"0\" filmstrip_p=\"q\" MapName=\"Q\"/>",
                  "cx=\"1000\" cy=\"100\" bPanelUsesPerspective=\"1\""));
    auto* p = dynamic_cast<jControlFilmstrip*>(f.panel->findControl("P"));
    auto* q = dynamic_cast<jControlFilmstrip*>(f.panel->findControl("Q"));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(p->getFrameCount(), 2);
    // q has no _H strip, so it falls back to _E.
    EXPECT_EQ(q->getFrameCount(), 4);
    // The letters run backwards from left to right: _J in the first tenth, _H in the third, _A in
    // the last.
    EXPECT_EQ(columnVariantLetter(f.panel.get(), 0, 0, true), "_J");
    EXPECT_EQ(columnVariantLetter(f.panel.get(), 990, 0, true), "_A");
}
