/*
 * Builds concrete controls from skin texts and generated images, then checks their pixels, stored
 * values and the lines the panel records. Image files must be added to the fixture before the skin
 * is built, since a control takes its size and look from them and may not be created without them.
 * Mouse events and timer callbacks are called directly, so flashes, releases and polls need no
 * real waiting. Where a control defers its work to the message queue, the test pumps messages
 * before it looks at the result.
 */
#include "tests/ui_controls/controlTestSupport.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

namespace
{
struct classTest : ::testing::Test
{
    void SetUp() override { ensureSharedFolder(); }
    // Builds a panel around one element and returns its first control, or null if none was
    // created. Callers cast the result, and a cast of null stays null, so one ASSERT_NE covers
    // both a missing control and one of the wrong type.
    jControl* one(const juce::String& element, const juce::String& root = "cx=\"400\" cy=\"300\"")
    {
        f.build(panelSkin(element, root));
        return f.panel->getControls().empty() ? nullptr : f.panel->getControls()[0];
    }
    // Press and release at the same point, with no mouse move in between.
    void click(jControl& c, juce::Point<int> at = { 2, 2 })
    {
        c.mouseDown(mouseEvent(c, at, leftButton()));
        c.mouseUp(mouseEvent(c, at, {}));
    }
    skinFixture f;
};
}   // namespace

TEST_F(classTest, ButtonTypesDecideWhatAClickDoesAndSends)
{
    // Two frames: 0 is the released look and 1 the pressed one, as the momentary part below reads
    // them from the pixels.
    f.files.addColourStrip("b_E.b.filmstrip", 20, 10, 2);
    // The same element yields five behaviours by attributes alone: toggle by default, momentary
    // with bToggle 0, state and a silent kind by their cTopLabel, and group with bToggle 0 plus
    // bUseInfo3.
    f.build(panelSkin(
        "<jControlButton filmstrip_p=\"b\" MapName=\"T\" bUseInfo1=\"1\"/>"
        "<jControlButton filmstrip_p=\"b\" MapName=\"M\" bToggle=\"0\" iMomentaryButtonValue=\"3\" bUseInfo1=\"1\"/>"
        "<jControlButton filmstrip_p=\"b\" MapName=\"S\" cTopLabel=\"State reflection\" bUseInfo1=\"1\"/>"
        "<jControlButton filmstrip_p=\"b\" MapName=\"G\" bToggle=\"0\" bUseInfo3=\"1\" bUseInfo1=\"1\"/>"
        "<jControlButton filmstrip_p=\"b\" MapName=\"X\" cTopLabel=\"Sometimes\" bUseInfo1=\"1\"/>"));
    auto& p = *f.panel;
    auto* toggle = dynamic_cast<jControlButton*>(p.findControl("T"));
    auto* momentary = dynamic_cast<jControlButton*>(p.findControl("M"));
    auto* state = p.findControl("S");
    auto* group = p.findControl("G");
    auto* other = p.findControl("X");
    ASSERT_TRUE(toggle && momentary && state && group && other);
    EXPECT_EQ(toggle->getMappingKind(), 3);
    EXPECT_EQ(momentary->getMappingKind(), 2);
    EXPECT_EQ(group->getMappingKind(), 2);
    EXPECT_EQ(state->getMappingKind(), 4);
    // Neither element has an iTimer, so these intervals come with the button type.
    EXPECT_EQ(group->getPollInterval(), 250);
    EXPECT_EQ(state->getPollInterval(), 125);

    // Any value other than 0 counts as on here: from 5 the first click sends 0 and the second
    // sends 1.
    toggle->setMappedValue("T", 5);
    click(*toggle);
    click(*toggle);
    // A state button sends back the value it holds and does not change it, hence 7 both in the
    // record and in the entry afterwards.
    state->setMappedValue("S", 7);
    click(*state);
    click(*group);
    click(*other);
    // Five clicks give four lines, because the button labelled "Sometimes" sends nothing.
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|T|0|", "jControl|T|1|", "jControl|S|7|", "jControl|G|1|" }));
    EXPECT_EQ((int) state->getEntries()[0].value, 7);

    // Momentary: pressed look first, the value after the paint, back to 0 125 ms later unsent.
    p.said.clear();
    click(*momentary);
    EXPECT_TRUE(p.said.isEmpty());
    // This drawing is a step of the sequence and not just a check: the value goes out after the
    // pressed frame has been painted, once messages are pumped.
    EXPECT_TRUE(near(rendered(*momentary).getPixelAt(5, 5), frameColour(1)));
    pumpMessages();
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|M|3|" }));
    EXPECT_TRUE(momentary->isTimerRunning(jControlButtonBase::releaseTimerId));
    // Fired by hand instead of waiting. The record must still hold one line after it, since the
    // return to 0 is not sent.
    momentary->timerCallback(jControlButtonBase::releaseTimerId);
    EXPECT_EQ((int) momentary->getEntries()[0].value, 0);
    EXPECT_TRUE(near(rendered(*momentary).getPixelAt(5, 5), frameColour(0)));
    EXPECT_EQ(p.said.size(), 1);
}

TEST_F(classTest, HoverFrameOnlyForThreeFrameStripsAndPerspectiveFallback)
{
    f.files.addColourStrip("three_E.b.filmstrip", 20, 10, 3);
    f.files.addColourStrip("two_E.b.filmstrip", 20, 10, 2);
    f.files.addColourStrip("side_C.b.filmstrip", 20, 10, 4);
    // On a perspective panel of 1000 pixels, x = 150 wants "_I"; it is missing, "_C" exists.
    f.build(panelSkin(
        "<jControlButton filmstrip_p=\"three\" MapName=\"A\"/><jControlButton filmstrip_p=\"two\" MapName=\"B\"/>"
        "<jControlButton x=\"150\" filmstrip_p=\"side\" MapName=\"C\"/>",
        "cx=\"1000\" cy=\"100\" bPanelUsesPerspective=\"1\""));
    auto* three = dynamic_cast<jControlButton*>(f.panel->findControl("A"));
    auto* two = dynamic_cast<jControlButton*>(f.panel->findControl("B"));
    ASSERT_TRUE(three && two);
    for (auto* b : { three, two })
        b->mouseEnter(mouseEvent(*b, { 2, 2 }, {}));
    // The drawn frame is settled while rendering, so both have to be drawn before it is asked for.
    rendered(*three);
    rendered(*two);
    EXPECT_EQ(three->getDrawnFrame(), 1);
    // In a two-frame strip frame 1 is the pressed look, so using it for hovering would show a
    // button as pressed.
    EXPECT_EQ(two->getDrawnFrame(), 0);
    EXPECT_NE(f.panel->findControl("C"), nullptr);
}

TEST_F(classTest, TextButtonRebuildsItsImagesForANewSize)
{
    auto* b =
        dynamic_cast<jControlButtonText*>(one("<jControlButtonText x=\"5\" y=\"5\" cx=\"80\" cy=\"24\" MapName=\"TB\" "
                                              "colLabel=\"ffff0000\" cBottomLabel=\"Apply\"/>"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(5, 5, 80, 24));
    // The frame's edge is drawn in the text colour.
    EXPECT_GT(rendered(*b).getPixelAt(40, 1).getRed(), 100);
    // Only the size changes; the next drawing has to notice that its images no longer fit. The
    // pixel at x = 100 lies outside the old width of 80, so an opaque edge there proves that the
    // frame was built anew.
    b->setSize(120, 30);
    const auto& img = rendered(*b);
    EXPECT_EQ(img.getWidth(), 120);
    EXPECT_GT(img.getPixelAt(100, 1).getAlpha(), 100);
}

TEST_F(classTest, ImageButtonsFlashThenSendAndDecorationsHitOnlyOpaquePixels)
{
    f.files.addPng("n.png", solidImage(30, 20, juce::Colours::blue));
    f.files.addPng("h.png", solidImage(30, 20, juce::Colours::green));
    f.files.addPng("d.png", solidImage(30, 20, juce::Colours::red));
    // Left ten columns opaque, right ten transparent, which gives the hit test below one point of
    // each kind.
    juce::Image half(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    half.clear({ 0, 0, 10, 20 }, juce::Colours::white);
    f.files.addPng("half.png", half);
    f.build(panelSkin(
        "<jControlImageButton bg=\"n.png\" bgHover=\"h.png\" bgFocused=\"d.png\" MapName=\"MV\" "
        "iMomentaryButtonValue=\"7\"/>"
        "<jControlImageButton x=\"40\" bg=\"n.png\" bToggle=\"1\" MapName=\"TG\"/>"
        "<jControlImageButton x=\"80\" bg=\"n.png\" bgHover=\"h.png\"/>"
        "<jControlDecoration x=\"120\" bg=\"half.png\" MapName=\"DC\" bUseInfo1=\"0\" iMomentaryButtonValue=\"4\"/>"));
    auto controls = f.panel->getControls();
    // The controls are picked by index below, so the test stops here if one was not created.
    ASSERT_EQ(controls.size(), 4u);
    auto* momentary = controls[0];
    auto* toggle = controls[1];
    auto* unnamed = controls[2];
    auto* deco = dynamic_cast<jControlDecoration*>(controls[3]);
    EXPECT_EQ(momentary->getBounds().getWidth(), 30);
    momentary->mouseMove(mouseEvent(*momentary, { 3, 3 }, {}));
    EXPECT_TRUE(near(rendered(*momentary).getPixelAt(3, 3), juce::Colours::green));
    // A press shows the third image at once but sends nothing; the value follows when the flash
    // timer fires.
    momentary->mouseDown(mouseEvent(*momentary, { 3, 3 }, leftButton()));
    EXPECT_TRUE(near(rendered(*momentary).getPixelAt(3, 3), juce::Colours::red));
    EXPECT_TRUE(f.panel->said.isEmpty());
    momentary->timerCallback(jControlImageButton::flashTimerId);
    // Switched on beforehand, so the press turns it off and the line carries 0.
    toggle->setValue(true);
    toggle->mouseDown(mouseEvent(*toggle, { 3, 3 }, leftButton()));
    toggle->timerCallback(jControlImageButton::flashTimerId);
    EXPECT_EQ(f.panel->said, juce::StringArray({ "jControl|MV|7|", "jControl|TG|0|" }));
    EXPECT_EQ((int) momentary->getEntries()[0].value, 7);

    // Without a map name: no hover look, no click.
    unnamed->mouseMove(mouseEvent(*unnamed, { 3, 3 }, {}));
    unnamed->mouseDown(mouseEvent(*unnamed, { 3, 3 }, leftButton()));
    EXPECT_TRUE(near(rendered(*unnamed).getPixelAt(3, 3), juce::Colours::blue));
    EXPECT_FALSE(unnamed->isTimerRunning(jControlImageButton::flashTimerId));

    ASSERT_NE(deco, nullptr);
    EXPECT_TRUE(deco->hitTest(5, 5));
    EXPECT_FALSE(deco->hitTest(15, 5));
    deco->mouseDown(mouseEvent(*deco, { 5, 5 }, leftButton()));
    deco->timerCallback(jControlImageButton::flashTimerId);
    // The third line, after the two compared above. It carries the 4 from iMomentaryButtonValue.
    EXPECT_EQ(f.panel->said[2], "jControl|DC|4|");
}

TEST_F(classTest, SvgButtonRecoloursItsBlackForEachLook)
{
    // Pure black is the colour that gets replaced, so the whole square shows whichever look is
    // active.
    f.files.addText("icon.svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                    "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#000000\"/></svg>");
    auto* b =
        dynamic_cast<jControlImageButton*>(one("<jControlImageButton bg=\"icon.svg\" cx=\"20\" cy=\"20\" MapName=\"S\" "
                                               "svgNormalColour=\"ff0000ff\" svgHoverColour=\"ff00ff00\" "
                                               "svgFocusColour=\"ffff0000\"/>"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->usesDrawable);
    EXPECT_TRUE(near(rendered(*b).getPixelAt(10, 10), juce::Colours::blue));
    b->mouseMove(mouseEvent(*b, { 10, 10 }, {}));
    // Spelled as a number because juce::Colours::green is the darker ff008000.
    EXPECT_TRUE(near(rendered(*b).getPixelAt(10, 10), juce::Colour(0xff00ff00u)));
    b->mouseDown(mouseEvent(*b, { 10, 10 }, leftButton()));
    EXPECT_TRUE(near(rendered(*b).getPixelAt(10, 10), juce::Colours::red));
    b->timerCallback(jControlImageButton::flashTimerId);
    // After the flash the look returns to hover and not to normal, as the pointer has not left the
    // button.
    EXPECT_TRUE(near(rendered(*b).getPixelAt(10, 10), juce::Colour(0xff00ff00u)));
}

TEST_F(classTest, SlidersFollowTheMouseWithinTheirTravel)
{
    // One base name serves both directions; the h or v in the file name selects the strip.
    f.files.addColourStrip("fad_E.h.filmstrip", 20, 16, 5);
    f.files.addColourStrip("fad_E.v.filmstrip", 16, 20, 9);
    f.build(panelSkin(
        "<jControlHSlider cx=\"220\" filmstrip_p=\"fad\" MapName=\"H\" fMin=\"0\" fMax=\"1\" fInitialValue=\"0\" "
        "cTopLabel=\"%1 dB\" fLabelSize=\"10\"/>"
        "<jControlVSlider x=\"300\" cy=\"55\" filmstrip_p=\"fad\" MapName=\"V\" fMin=\"0\" fMax=\"1\"/>"));
    auto* h = dynamic_cast<jControlHSlider*>(f.panel->findControl("H"));
    // The vertical slider is reached through the horizontal type as well, so both answer the same
    // travel and frame queries.
    auto* v = dynamic_cast<jControlHSlider*>(f.panel->findControl("V"));
    ASSERT_TRUE(h && v);
    // A perspective panel wants "_J" for x = 0: without that strip there is no slider, "_E" or not.
    skinFixture perspective;
    perspective.files.addColourStrip("only_E.h.filmstrip", 20, 16, 2);
    perspective.build(panelSkin("<jControlHSlider filmstrip_p=\"only\" MapName=\"P\"/>",
                                "cx=\"1000\" cy=\"100\" bPanelUsesPerspective=\"1\""));
    EXPECT_TRUE(perspective.panel->getControls().empty());
    // The travel is the length less the cap: 220 - 20 = 200 here, and 55 - 20 = 35 for the
    // vertical one.
    EXPECT_EQ(h->getTravel(), 200);
    EXPECT_EQ(h->getHeight(), 16);
    // 50 of 200 pixels is a quarter of the range.
    h->dragBy(50, false);
    EXPECT_NEAR((double) h->getEntries()[0].value, 0.25, 1e-9);
    // With true the drag is fine, at a twentieth of the normal step: 50 / 200 / 20 = 0.0125 on top
    // of 0.25.
    h->dragBy(50, true);
    EXPECT_NEAR((double) h->getEntries()[0].value, 0.2625, 1e-9);
    // Drags far past either end stop at the limits of the range.
    h->dragBy(1000, false);
    EXPECT_DOUBLE_EQ((double) h->getEntries()[0].value, 1.0);
    h->dragBy(-5000, false);
    EXPECT_DOUBLE_EQ((double) h->getEntries()[0].value, 0.0);
    h->mouseDoubleClick(mouseEvent(*h, { 2, 2 }, leftButton(), 2));
    // The double click gives 0.5 although the element's fInitialValue is 0.
    EXPECT_DOUBLE_EQ((double) h->getEntries()[0].value, 0.5);

    // A vertical slider of 35 pixels travel at its maximum shows the frame halfway up its strip.
    EXPECT_EQ(v->getTravel(), 35);
    v->setMappedValue("V", 1.0);
    rendered(*v);
    // The strip has nine frames, 0 to 8, so 4 is the middle one.
    EXPECT_EQ(v->getCurrentFrame(), 4);
    // At the maximum the cap covers the rows 35 to 54, so this point lies about in its centre.
    EXPECT_TRUE(near(v->getRenderedImage().getPixelAt(8, 35 + 10), frameColour(4)));
}

TEST_F(classTest, SliderLabelShowsTheValueWithTwoDecimals)
{
    f.files.addColourStrip("fad_E.h.filmstrip", 20, 16, 5);
    auto* h = dynamic_cast<jControlHSlider*>(
        one("<jControlHSlider cx=\"220\" filmstrip_p=\"fad\" MapName=\"H\" fMin=\"0\" fMax=\"10\" "
            "cTopLabel=\"%1 dB\" colLabel=\"ff00ff00\" fLabelSize=\"12\"/>"));
    ASSERT_NE(h, nullptr);
    // 3 of 10 over a travel of 200 pixels puts the cap at 60.
    h->setMappedValue("H", 3.0);
    // The label "3.00 dB" sits in the top rows left of the fader cap (which lies at x = 60 .. 80).
    const auto& img = rendered(*h);
    int green = 0;
    // The scan ends at x = 55, short of the cap, so no colour of the strip can be counted. Asking
    // for strong green with little red lets softened glyph edges count too, without tying the test
    // to exact letter shapes.
    for (int x = 0; x < 55; ++x)
        for (int y = 0; y < 12; ++y)
            green += img.getPixelAt(x, y).getGreen() > 120 && img.getPixelAt(x, y).getRed() < 80 ? 1 : 0;
    EXPECT_GT(green, 10);
}

TEST_F(classTest, BarMetersSplitBetweenTheirImages)
{
    // The meter adds _min and _max to its bg name. The elements of V and H differ in nothing else
    // that matters, so the shape of the images decides the direction: tall ones split by rows,
    // wide ones by columns.
    f.files.addPng("vm_min.png", solidImage(10, 100, juce::Colours::blue));
    f.files.addPng("vm_max.png", solidImage(10, 100, juce::Colours::red));
    f.files.addPng("hm_min.png", solidImage(100, 10, juce::Colours::blue));
    f.files.addPng("hm_max.png", solidImage(100, 10, juce::Colours::red));
    f.build(
        panelSkin("<jControlMeters bg=\"vm\" MapName=\"V\" fMin=\"0\" fMax=\"1\"/>"
                  "<jControlMeters x=\"20\" bg=\"hm\" MapName=\"H\" fMin=\"0\" fMax=\"1\"/>"
                  "<jControlMeters x=\"200\" bg=\"vm\" MapName=\"F\" fMin=\"0\" fMax=\"1\" bFader=\"1\"/>"));
    auto* v = f.panel->findControl("V");
    auto* h = f.panel->findControl("H");
    auto* fade = f.panel->findControl("F");
    ASSERT_TRUE(v && h && fade);
    EXPECT_EQ(v->getPollInterval(), 25);
    EXPECT_EQ(v->getTooltipDelayMs(), 250);
    // Counts the pixels close to a colour, so the split can be checked as an area.
    auto count = [](const juce::Image& img, juce::Colour c) {
        int n = 0;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
                n += near(img.getPixelAt(x, y), c, 3) ? 1 : 0;
        return n;
    };
    struct meterCase
    {
        double value;
        int blueRowsVertical, blueColumnsHorizontal;
    };
    // Blue is the _min image, and its share grows with the value. The horizontal meter shows one
    // column less than the vertical one shows rows, 99 against 100 and 49 against 50, but both
    // show none at 0.
    for (const auto& m : { meterCase { 1.0, 100, 99 }, meterCase { 0.0, 0, 0 }, meterCase { 0.5, 50, 49 } })
    {
        SCOPED_TRACE(m.value);
        v->setMappedValue("V", m.value);
        h->setMappedValue("H", m.value);
        // Each row or column of these images is 10 pixels across, hence the factor.
        EXPECT_EQ(count(rendered(*v), juce::Colours::blue), m.blueRowsVertical * 10);
        EXPECT_EQ(count(rendered(*h), juce::Colours::blue), m.blueColumnsHorizontal * 10);
    }
    // At 0.5 the upper half is red.
    v->setMappedValue("V", 0.5);
    EXPECT_TRUE(near(rendered(*v).getPixelAt(5, 10), juce::Colours::red));
    EXPECT_TRUE(near(rendered(*v).getPixelAt(5, 90), juce::Colours::blue));
    fade->setMappedValue("F", 0.25);
    const auto mixed = rendered(*fade).getPixelAt(5, 5);
    // With bFader the images are mixed instead of split: a quarter of red is 0.25 * 255 = 64, and
    // the other three quarters leave 191 of blue.
    EXPECT_NEAR(mixed.getRed(), 64, 2);
    EXPECT_NEAR(mixed.getBlue(), 191, 2);
}

TEST_F(classTest, NeedleSwingsWithDampedBallistics)
{
    // Runs a needle with no panel or image: range and target are set in the entry, then 200 steps
    // of 25 ms make five seconds of movement. Returns the highest position reached and the last
    // one.
    auto peakOf = [](float damping) {
        jControlNeedleDisplay n;
        n.getEntries()[0].min = 0.0;
        n.getEntries()[0].max = 1.0;
        n.getEntries()[0].value = 0.5;
        n.setBallistics(1.0f, damping);
        float peak = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            n.stepBallistics(25.0);
            peak = juce::jmax(peak, n.getPosition());
        }
        return std::pair<float, float>(peak, n.getPosition());
    };
    const auto springy = peakOf(0.99f);
    // At damping 0.99 the needle overshoots its target of 0.5 to about 0.71 and then settles. At
    // 0.9 it must not pass the target, apart from float rounding.
    EXPECT_NEAR(springy.first, 0.71, 0.02);
    EXPECT_NEAR(springy.second, 0.5, 0.01);
    const auto damped = peakOf(0.9f);
    EXPECT_LE(damped.first, 0.5f + 1e-4f);

    // The first paint after a long pause advances one millisecond only.
    f.files.addPng("nd_0.png", solidImage(120, 100, juce::Colours::white));
    auto* n = dynamic_cast<jControlNeedleDisplay*>(
        one("<jControlNeedleDisplay bg=\"nd\" MapName=\"N\" fMin=\"0\" fMax=\"1\"/>"));
    ASSERT_NE(n, nullptr);
    double now = 1000000.0;
    // A clock that stands still keeps real time out of the result; the large start value stands
    // for the long pause.
    n->clock = [&now] { return now; };
    n->setMappedValue("N", 1.0);
    rendered(*n);
    // One step of a millisecond from 0 towards 1 gives 0.0099. Using the whole pause as the step
    // would throw the needle far from there.
    EXPECT_NEAR(n->getPosition(), 0.01 * 0.99, 1e-4);
    EXPECT_EQ(n->getBounds().getWidth(), 120);
    EXPECT_TRUE(n->isDisplayOnly());
}

TEST_F(classTest, ReadOutShowsItemsAndLibraryNames)
{
    // The &#10; is a line break in XML, which separates the items, so value 0 shows "Clean" and 1
    // shows "Crunch".
    auto* d =
        dynamic_cast<jControlTextDisplay*>(one("<jControlTextDisplay cx=\"200\" cy=\"20\" MapName=\"T\" "
                                               "textDisplay=\"Clean&#10;Crunch\"/>"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getShownText(), "Clean");
    d->setMappedValue("T", 1);
    EXPECT_EQ(d->getShownText(), "Crunch");
    // Raised so that 2 is within range and reaches the lookup as an index past the two items,
    // which shows "...".
    d->getEntries()[0].iMax = 5;
    d->setMappedValue("T", 2);
    EXPECT_EQ(d->getShownText(), "...");
    // The folder ending in .sa gives the library name; the path before it and the file extension
    // are dropped. Backslashes and slashes both separate folders.
    EXPECT_EQ(jControlTextDisplay::formatForDisplay("C:\\libs\\Amp Cabs.sa/Room/Close.wav", false),
              "Amp Cabs: Room/Close");
    // The long form puts the text to show before the ^ and the explanation after it.
    EXPECT_EQ(jControlTextDisplay::formatForDisplay("C:\\libs\\Amp Cabs.sa/Room/Close.wav", true),
              "Room/Close^Part of the \"Amp Cabs\" library.");
    // Outside a library the path stays whole. The extension is removed whatever its case.
    EXPECT_EQ(jControlTextDisplay::formatForDisplay("irs/Big Hall.WAV", false), "irs/Big Hall");
    EXPECT_TRUE(d->isDisplayOnly());
}

TEST_F(classTest, ReadOutScrollsOnlyTextsWiderThanItsRoom)
{
    // The second map name with bToggle 0 makes the read-out clickable, so unlike the one in the
    // test before it is not display-only.
    auto* d = dynamic_cast<jControlTextDisplay*>(
        one("<jControlTextDisplay cx=\"60\" cy=\"20\" MapName=\"T\" MapName2nd=\"open\" bToggle=\"0\"/>"));
    ASSERT_NE(d, nullptr);
    d->setMappedValue("T", "ab");
    EXPECT_FALSE(d->isScrolling());
    d->setMappedValue("T", "A rather long name of an impulse response");
    EXPECT_TRUE(d->isScrolling());
    EXPECT_TRUE(d->isTimerRunning(jControlTextDisplay::scrollTimerId));
    EXPECT_FALSE(d->isDisplayOnly());
    d->mouseDown(mouseEvent(*d, { 3, 3 }, leftButton()));
    // The click sends the second entry, whose value was not set, so the last fields stay empty.
    EXPECT_EQ(f.panel->said, juce::StringArray({ "jControl|open||" }));
}

TEST_F(classTest, LabelsSizeToTheirTextUnlessGivenAWidth)
{
    f.build(
        panelSkin("<jControlTextLabel MapName=\"A\" cTopLabel=\"Gain\" fLabelSize=\"12\"/>"
                  "<jControlTextLabel MapName=\"B\" cTopLabel=\"Gain\" fLabelSize=\"12\" cx=\"120\"/>"
                  "<jControlTextLabel MapName=\"C\" cTopLabel=\"x\" fLabelSize=\"12\" iTimer=\"50\"/>"));
    auto* a = dynamic_cast<jControlTextLabel*>(f.panel->findControl("A"));
    auto* b = f.panel->findControl("B");
    auto* c = dynamic_cast<jControlTextLabel*>(f.panel->findControl("C"));
    ASSERT_TRUE(a && b && c);
    const int w = a->getWidth();
    EXPECT_GT(w, 10);
    EXPECT_EQ(b->getWidth(), 120);
    // New text on a label without cx measures the width again, whereas B keeps the 120 from its
    // element.
    a->setTextProperties("Gain and more", 12, juce::Colours::black, nullptr, 1, 1);
    EXPECT_GT(a->getWidth(), w);
    c->setMappedValue("C", "Preset 12^With a long description");
    // Only the part before the ^ is shown.
    EXPECT_EQ(c->shownText(), "Preset 12");
    EXPECT_EQ(c->tipFormat, "%s");
    // Refusing the hit lets the mouse reach whatever lies beneath the label.
    EXPECT_FALSE(a->hitTest(1, 1));
}

TEST_F(classTest, FileSelectorTakesTheChoiceAndPassesTheRestOn)
{
    juce::Array<jFileDialogRequest> requests;
    // Becomes null when the dialog is deleted, which is how the test sees that it was closed.
    juce::Component::SafePointer<jpseudomodaldialog> opened;
    // Takes the place of the real opener to keep each request. The lambda refers to locals of this
    // test, so it has to be removed again before they go out of scope.
    setExpandedFileSelectorOpener([&](const jFileDialogRequest& r) {
        requests.add(r);
        auto* d = new jpseudomodaldialog(r.host, r.listener, r.archive, "Please select a file");
        opened = d;
        return d;
    });
    auto* s = dynamic_cast<jControlFileSelector*>(
        one("<jControlFileSelector cx=\"30\" cy=\"20\" MapName=\"IR\" cTopLabel=\"irs\"/>"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->wildcard, "*");
    s->mouseDown(mouseEvent(*s, { 3, 3 }, leftButton()));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].folder, "irs");
    EXPECT_EQ(requests[0].host, &f.host);
    ASSERT_NE(opened, nullptr);
    auto* l = requests[0].listener;
    f.panel->answers["other|"] = 9;
    s->setMappedValue("IR", "irs/a.wav");
    // The selector answers "file" from its own value and hands other questions on to the panel,
    // where the 9 comes from.
    EXPECT_EQ(l->query("file", {}, {}, {}).toString(), "irs/a.wav");
    EXPECT_EQ((int) l->query("other", {}, {}, {}), 9);

    // Of the three forms of the choice, the last one is stored, the path relative to the data
    // folder.
    l->say("file", "b.wav", "/data/irs/b.wav", "irs/b.wav");
    EXPECT_EQ(s->getEntries()[0].value.toString(), "irs/b.wav");
    // Closed after the choice; closing reports "Done", which sends the path once more.
    pumpMessages();
    EXPECT_EQ(opened, nullptr);
    l->say("audition_gain", 0.5, {}, {});
    // Adds no line: the record ends with audition_gain, which was passed on to the panel under its
    // own name.
    l->say("done", {}, {}, {});
    EXPECT_EQ(f.panel->said, juce::StringArray({ "jControl|IR|irs/b.wav|", "jControl|IR|irs/b.wav|",
                                                 "jControl|IR|Done|", "jControl|audition_gain|0.5|" }));
    setExpandedFileSelectorOpener({});
}
