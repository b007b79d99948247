/*
 * Builds plain display controls from skin XML text and reads back their pixels, bounds, text and
 * timer state. A test hands its markup to f.build, fetches controls by type and position with
 * f.control, and paints them into an image with rendered. Pictures and texts that a skin refers to
 * go into f.files before the build. GoogleTest makes a new fixture for each test, so f starts
 * fresh every time. The slideshow test calls timerCallback itself instead of waiting for real time
 * to pass.
 */
#include "tests/ui_controls/controlTestSupport.h"

namespace
{
struct staticTest : ::testing::Test
{
    // Runs after f is constructed but before the test body, so the shared folder is there when the
    // body's f.build creates controls.
    void SetUp() override { ensureSharedFolder(); }
    skinFixture f;
};
}   // namespace

TEST_F(staticTest, GroupFrameTitleGapAndClickThrough)
{
    f.build(
        panelSkin("<jControlGroup cx=\"200\" cy=\"100\" colLabel=\"ff00ff00\" fAmount=\"2\" fAmount2=\"5\" "
                  "fLabelSize=\"12\" cTopLabel=\"DRIVE\"/>"
                  "<jControlGroup y=\"120\" cx=\"200\" cy=\"100\" colLabel=\"ff00ff00\" fLabelSize=\"12\"/>"));
    auto* titled = f.control<jControlGroup>(0);
    auto* plain = f.control<jControlGroup>(1);
    ASSERT_TRUE(titled && plain);
    // (100, 6) lies in the row of the frame's top edge, so a click passes through even where the
    // frame itself is drawn.
    EXPECT_FALSE(titled->hitTest(100, 6));
    EXPECT_TRUE(titled->isDisplayOnly());
    // The frame's top edge: line of thickness 2 centred at y = h / 2 = 6.
    const auto& untitled = rendered(*plain);
    // Three columns spread along the edge show that a frame without cTopLabel has no gap in it.
    for (int x : { 30, 100, 170 })
        EXPECT_TRUE(near(untitled.getPixelAt(x, 6), juce::Colour(0xff00ff00u), 30)) << x;
    EXPECT_EQ(untitled.getPixelAt(100, 50).getAlpha(), 0);
    // With a title the top edge is broken where the title box lies (from x = 2t + c + h - 5 = 16).
    const auto& img = rendered(*titled);
    // The gap's start follows from fAmount 2, fAmount2 5 and fLabelSize 12: 4 + 5 + 12 - 5 = 16.
    // Its end depends on the font of the machine, so the title is measured here in 12 px bold. The
    // cast drops a fraction of a pixel, which the probes at gapEnd - 2 and gapEnd + 10 leave room
    // for.
    const int titleWidth = (int) juce::Font(12.0f, juce::Font::bold).getStringWidthFloat("DRIVE");
    const int gapEnd = 16 + titleWidth + 10;
    EXPECT_LT(img.getPixelAt(gapEnd - 2, 6).getAlpha(), 40);
    EXPECT_TRUE(near(img.getPixelAt(gapEnd + 10, 6), juce::Colour(0xff00ff00u), 30));
    EXPECT_TRUE(near(img.getPixelAt(10, 6), juce::Colour(0xff00ff00u), 40));
    // Glyph shapes vary between machines, so the title is proved by counting pixels more than half
    // opaque inside the gap, not by comparing single ones.
    int ink = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 16; x < gapEnd; ++x)
            ink += img.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT(ink, 10);   // the title itself
}

TEST_F(staticTest, ColouredFieldSquareOrRounded)
{
    f.build(
        panelSkin("<jControlColouredField cx=\"40\" cy=\"40\" colLabel=\"800000ff\" fAmount2=\"0.05\"/>"
                  "<jControlColouredField x=\"50\" cx=\"40\" cy=\"40\" colLabel=\"ff0000ff\" fAmount2=\"8\"/>"
                  "<jControlColouredField x=\"100\"/>"));
    // fAmount2 decides the corners: 0.05 leaves (0, 0) filled, while 8 clears it and keeps (20,
    // 0), halfway along the same edge, solid. The third field gives only x and so shows the
    // defaults: 64 x 64, at y 0, in red.
    auto* square = f.control<jControlColouredField>(0);
    auto* round = f.control<jControlColouredField>(1);
    auto* plain = f.control<jControlColouredField>(2);
    ASSERT_TRUE(square && round && plain);
    EXPECT_TRUE(near(rendered(*square).getPixelAt(0, 0), juce::Colour(0x800000ffu)));
    EXPECT_TRUE(near(rendered(*square).getPixelAt(39, 39), juce::Colour(0x800000ffu)));
    EXPECT_EQ(rendered(*round).getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_TRUE(near(rendered(*round).getPixelAt(20, 20), juce::Colours::blue));
    EXPECT_TRUE(near(rendered(*round).getPixelAt(20, 0), juce::Colours::blue));
    EXPECT_EQ(plain->getBounds(), juce::Rectangle<int>(100, 0, 64, 64));
    EXPECT_TRUE(near(rendered(*plain).getPixelAt(30, 30), juce::Colours::red));
}

TEST_F(staticTest, BuildBoxLines)
{
    f.build(panelSkin("<jControlBuildInfo cx=\"300\" cy=\"51\"/>"));
    auto* b = f.control<jControlBuildInfo>(0);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->hitTest(10, 10));
    const auto lines = jControlBuildInfo::lines();
    ASSERT_EQ(lines.size(), 3);
    // The system name is asked for at run time, so this holds on whichever platform runs the test.
    EXPECT_TRUE(lines[1].endsWith(", Release build (" + juce::SystemStats::getOperatingSystemName() + ")"));
    EXPECT_EQ(lines[2], "64 bit build, Build date: 250516, Build number: 578");
    const auto& img = rendered(*b);
    EXPECT_GT(img.getPixelAt(150, 5).getAlpha(), 0);   // the frame
    EXPECT_EQ(img.getPixelAt(2, 2).getAlpha(), 0);
}

TEST_F(staticTest, SlideshowShowsFadesAndCycles)
{
    f.files.addPng("s1.png", solidImage(100, 100, juce::Colours::red));
    f.files.addPng("s2.png", solidImage(100, 100, juce::Colours::blue));
    // The first slide sets its own times, the second relies on defaults, and the element between
    // them is no slide and must be skipped: two slides remain, and the second gets 1000 ms.
    f.files.addText("show.xml",
                    "<slideshow fade_type=\"2\"><slide filename=\"s1.png\" display_ms=\"700\" fade_away_ms=\"500\"/>"
                    "<other/><slide filename=\"s2.png\"/></slideshow>");
    // The slide in it is valid, but the root is not "slideshow", so the control must stay as blank
    // and idle as the one whose file is missing.
    f.files.addText("bad.xml", "<show><slide filename=\"s1.png\"/></show>");
    f.build(
        panelSkin("<jControlSlideshow bg=\"show.xml\"/><jControlSlideshow x=\"120\" bg=\"missing.xml\"/>"
                  "<jControlSlideshow x=\"240\" bg=\"bad.xml\"/>"));
    auto* s = f.control<jControlSlideshow>(0);
    auto* missing = f.control<jControlSlideshow>(1);
    auto* bad = f.control<jControlSlideshow>(2);
    ASSERT_TRUE(s && missing && bad);
    EXPECT_FALSE(missing->isTimerRunning(jControlSlideshow::displayTimerId));
    EXPECT_FALSE(bad->isTimerRunning(jControlSlideshow::displayTimerId));
    EXPECT_EQ(rendered(*missing).getPixelAt(50, 50).getAlpha(), 0);
    ASSERT_EQ(s->getSlides().size(), 2u);
    EXPECT_EQ(s->getSlides()[1].displayMs, 1000);
    EXPECT_EQ(s->index, 1);   // the second slide is preloaded
    EXPECT_EQ(s->currentDisplayMs, 700);
    EXPECT_TRUE(s->isTimerRunning(jControlSlideshow::displayTimerId));
    EXPECT_TRUE(near(rendered(*s).getPixelAt(50, 50), juce::Colours::red));

    // 100 x 100 fades at 33 ms per frame: step 0.066, 16 frames.
    s->timerCallback(jControlSlideshow::displayTimerId);
    // The step is the frame time over fade_away_ms, 33 / 500 = 0.066. Fifteen steps reach only
    // 0.99, so a sixteenth is needed to pass 1.
    EXPECT_NEAR(s->fadeStep, 0.066f, 1e-5f);
    rendered(*s);
    EXPECT_TRUE(s->isTimerRunning(jControlSlideshow::fadeTimerId));
    int frames = 0;
    // index leaves 1 when the fade is complete; the limit of 100 keeps a fade that never ends from
    // hanging the test.
    while (s->index == 1 && frames < 100)
    {
        s->timerCallback(jControlSlideshow::fadeTimerId);
        ++frames;
        if (frames == 8)
        {
            // Square easing: at p = 0.528 the mix is 0.279 blue.
            const auto mid = rendered(*s).getPixelAt(50, 50);
            EXPECT_NEAR(mid.getFloatBlue(), 0.528f * 0.528f, 0.03f) << mid.toString();
        }
        else
        {
            // Together with the rendering at frame 8 this gives one paint after every tick, as on
            // a real screen.
            rendered(*s);
        }
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(s->index, 0);   // wrapped: the first slide is next again
    EXPECT_EQ(s->currentDisplayMs, 1000);
    EXPECT_TRUE(near(rendered(*s).getPixelAt(50, 50), juce::Colours::blue));
    EXPECT_TRUE(s->isTimerRunning(jControlSlideshow::displayTimerId));
}

TEST_F(staticTest, TextEditorShowsArchiveTextOrSkinTextAndEditsItsValue)
{
    f.files.addText("about.txt", "Line one\nLine two");
    f.build(panelSkin("<jControlTextEditor cx=\"300\" cy=\"120\" cTopLabel=\"about.txt\" MapName=\"INFO\"/>"
                      "<jControlTextEditor y=\"130\" cx=\"300\" cy=\"40\" cBottomLabel=\"From the skin\"/>"
                      "<jControlTextEditor y=\"180\" cx=\"300\" cy=\"40\" cTopLabel=\"missing.txt\" "
                      "cTextDisplay=\"Type here\" bUseInfo1=\"0\" MapName=\"NOTE\"/>"),
            2.0);
    // cTopLabel names an entry in f.files, while cBottomLabel is the text itself. Only the third
    // control, with bUseInfo1 set to 0, can be edited.
    auto* info = f.control<jcontroltexteditor>(0);
    auto* skinText = f.control<jcontroltexteditor>(1);
    auto* field = f.control<jcontroltexteditor>(2);
    ASSERT_TRUE(info && skinText && field);

    // information text: read-only, no caret, the archive's entry; the skin's own text otherwise
    EXPECT_EQ(info->getEditor().getText(), "Line one\nLine two");
    EXPECT_TRUE(info->isDisplayOnly());
    EXPECT_FALSE(info->getEditor().isCaretVisible());
    // The inner editor has to fill the whole control.
    EXPECT_EQ(info->getEditor().getBounds(), info->getLocalBounds());
    EXPECT_EQ(skinText->getEditor().getText(), "From the skin");
    EXPECT_FLOAT_EQ(info->getEditor().getFont().getHeight(), 28.0f);   // 14 x the GUI scale

    // a missing entry leaves the field empty with its placeholder; typing is the value at once
    EXPECT_TRUE(field->getEditor().isEmpty());
    EXPECT_FALSE(field->isDisplayOnly());
    EXPECT_EQ(field->getEditor().getTextToShowWhenEmpty(), "Type here");
    field->getEditor().insertTextAtCaret("abc");
    pumpMessages();   // the field tells its listeners through the message loop
    EXPECT_EQ(field->getEntries()[0].value.toString(), "abc");
    // a value from outside replaces the typed text
    field->setMappedValue("NOTE", "set elsewhere");
    EXPECT_EQ(field->getEditor().getText(), "set elsewhere");
}
