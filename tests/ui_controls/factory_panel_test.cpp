/*
 * Builds panels from short skin strings and checks which elements become controls, what their
 * attributes put into the first entry, how the panel routes values between controls, and how skins
 * and typefaces are looked up. Strips, garbage data and fonts go into the fixture's file store
 * before build, because the controls are made during that call. The tests then read the returned
 * panel, its control list and the built flag, and the typeface tests also read the captured
 * messages.
 */
#include "tests/ui_controls/controlTestSupport.h"
#include "tests/support/attention_capture.h"

// The initialiser runs before main, so the atoms are provided before any test starts. The comma
// operator throws away the call's result and yields true; nothing reads the constant.
[[maybe_unused]] static const bool atomsProvided = (provideWindowManagerAtoms(), true);

namespace
{
struct factoryTest : ::testing::Test
{
    void SetUp() override { ensureSharedFolder(); }
    skinFixture f;
};

// It has no cx or cy on purpose: the control takes its size from the strip, so 32 x 32 frames give
// the bounds 10, 10, 32, 32.
const char* knob = "<jControlFilmstrip x=\"10\" y=\"10\" filmstrip_p=\"knob\" MapName=\"GAIN\"/>";
}   // namespace

TEST_F(factoryTest, ExactClassNamesMakeControlsAndOthersAreSkipped)
{
    // The skin says only "knob"; the control finds the strip under that prefix followed by
    // _E.r.filmstrip.
    f.files.addColourStrip("knob_E.r.filmstrip", 32, 32, 5);
    f.files.addColourStrip("btn_E.b.filmstrip", 20, 10, 2);
    // Six elements go in and three survive. The names in all lower or all upper case give nothing
    // although their strips exist, so class names are compared with case.
    auto& p =
        f.build(panelSkin(juce::String(knob) + "<jcontrolbutton x=\"0\" y=\"0\" filmstrip_p=\"btn\" MapName=\"LOWER\"/>"
                          + "<jControlWidgetThatDoesNotExist MapName=\"NONE\"/>"
                          + "<JCONTROLFILMSTRIP filmstrip_p=\"knob\" MapName=\"UPPER\"/>"
                          + "<jControlButton x=\"50\" y=\"60\" filmstrip_p=\"btn\" MapName=\"BTN\"/>"
                          + "<TextButton x=\"5\" y=\"6\" cx=\"70\" cy=\"20\" label=\"Go\"/>"));
    EXPECT_TRUE(f.built);
    // An assertion, not an expectation, because the lines below index entries 0 and 1.
    ASSERT_EQ(p.getControls().size(), 2u);
    EXPECT_NE(f.control<jControlFilmstrip>(0), nullptr);
    EXPECT_EQ(f.control<jControlFilmstrip>(0)->getBounds(), juce::Rectangle<int>(10, 10, 32, 32));
    EXPECT_NE(f.control<jControlButton>(1), nullptr);
    EXPECT_EQ(p.findControl("LOWER"), nullptr);
    EXPECT_EQ(p.findControl("UPPER"), nullptr);
    // The text button is a child of the panel but no control.
    int textButtons = 0;
    for (auto* c : p.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(c))
        {
            ++textButtons;
            EXPECT_EQ(b->getButtonText(), "Go");
        }
    EXPECT_EQ(textButtons, 1);
    // No size was passed to panelSkin, so 400 is the width of its default.
    EXPECT_EQ(p.getBounds().getWidth(), 400);
}

TEST_F(factoryTest, MissingOrDamagedStripsGiveNoControlAndAClearList)
{
    f.files.addColourStrip("good_E.r.filmstrip", 16, 16, 3);
    // Zero frame count, garbage instead of a PNG, more frames than the picture holds, too short.
    f.files.addFilmstrip("nocount_E.r.filmstrip", colourStrip(16, 16, 3), 16, 16, 0);
    juce::MemoryBlock garbage;
    // Begins with the same 16, 16, 3 as the good strip, so it is the picture data behind these
    // bytes that fails.
    const juce::uint8 bad[] = { 16, 16, 3, 'n', 'o', 't', 'a', 'p', 'n', 'g' };
    garbage.append(bad, sizeof(bad));
    f.files.add("garbage_E.r.filmstrip", garbage);
    // Nine frames of 16 pixels need 144 pixels, while the picture holds three, that is 48.
    f.files.addFilmstrip("overcount_E.r.filmstrip", colourStrip(16, 16, 3), 16, 16, 9);
    const juce::uint8 tiny[] = { 16, 16 };
    f.files.add("short_E.r.filmstrip", juce::MemoryBlock(tiny, 2));
    juce::String skin;
    // The good strip comes last: a build that gave up at the first damaged one would end with no
    // control at all.
    for (auto* n : { "missing", "nocount", "garbage", "overcount", "short", "good" })
        skin << "<jControlFilmstrip filmstrip_p=\"" << n << "\" MapName=\"" << n << "\"/>";
    auto& p = f.build(panelSkin(skin));
    ASSERT_EQ(p.getControls().size(), 1u);
    EXPECT_EQ(p.getControls()[0]->getMapName(0), "good");
    // Counts children as well as controls, so a failed control may not stay behind in the
    // component tree.
    EXPECT_EQ(p.getNumChildComponents(), 1);
}

TEST_F(factoryTest, RangeAttributesReachTheFirstEntry)
{
    // One row per control: the attributes and what the first entry must hold afterwards. Row i
    // belongs to the control named c followed by i, and a void initial means the value is not
    // compared.
    struct rangeCase
    {
        const char* attributes;
        bool isInteger;
        double min, max, log;
        int iMin, iMax;
        juce::var initial;
        // Checked against the attribute record, not the entry. The two can differ: the last row
        // keeps -1 to 1 in the entry while this flag is false.
        bool recordFloatRange;
    };
    // A row without fLog expects -1 as its coefficient. With fMin="0" alone the upper end becomes
    // 1 and the value 0.5, the middle of that range.
    const rangeCase cases[] = {
        { "fMin=\"20\" fMax=\"20000\" fLog=\"3\" fInitialValue=\"440\"", false, 20, 20000, 3, 0, 0, 440.0, true },
        { "fMin=\"0\"", false, 0, 1, -1, 0, 0, 0.5, true },
        // iMax without iMin: the record says integer, the entry stays a plain float entry.
        { "iMax=\"4\"", false, 0, 0, -1, 0, 0, juce::var(), false },
        { "iMin=\"1\" iMax=\"4\" iInitialValue=\"2\"", true, 0, 0, -1, 1, 4, 2, false },
        // Both: the integer step runs last.
        { "fMin=\"-1\" fMax=\"1\" iMin=\"0\" iMax=\"3\" iInitialValue=\"3\"", true, -1, 1, -1, 0, 3, 3, false },
    };
    juce::String skin;
    for (int i = 0; i < (int) std::size(cases); ++i)
        skin << "<jControlTextLabel MapName=\"c" << i << "\" " << cases[i].attributes << "/>";
    auto& p = f.build(panelSkin(skin));
    for (int i = 0; i < (int) std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].attributes);
        auto* c = p.findControl("c" + juce::String(i));
        ASSERT_NE(c, nullptr);
        const auto& e = c->getEntries()[0];
        EXPECT_EQ(e.isInteger, cases[i].isInteger);
        EXPECT_DOUBLE_EQ(e.min, cases[i].min);
        EXPECT_DOUBLE_EQ(e.max, cases[i].max);
        EXPECT_DOUBLE_EQ(e.logCoeff, cases[i].log);
        EXPECT_EQ(e.iMin, cases[i].iMin);
        EXPECT_EQ(e.iMax, cases[i].iMax);
        EXPECT_EQ(c->getAttributes().floatRange, cases[i].recordFloatRange);
        if (! cases[i].initial.isVoid())
        {
            // The type is compared first, because the conversion to double below would make 2 and
            // 2.0 look alike.
            EXPECT_EQ(e.value.isInt(), cases[i].initial.isInt());
            EXPECT_DOUBLE_EQ((double) e.value, (double) cases[i].initial);
        }
    }
    // iMax alone: a double arrives as it came, an integer is clamped to 0.
    auto* c2 = p.findControl("c2");
    c2->setMappedValue("c2", 7.5);
    EXPECT_DOUBLE_EQ((double) c2->getEntries()[0].value, 7.5);
    // The entry's integer range is still 0 to 0, so 3 ends up as 0.
    c2->setMappedValue("c2", 3);
    EXPECT_EQ((int) c2->getEntries()[0].value, 0);
}

TEST_F(factoryTest, TooltipLinesTipRangeAndLabelColourOverride)
{
    auto& p =
        f.build(panelSkin("<jControlTextLabel MapName=\"a\" fTipMin=\"-60\" tipformat_integer=\"Off&#10;On&#10;Auto\" "
                          "colLabel=\"80ffffff\"/>"));
    auto* c = p.findControl("a");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tipTexts, juce::StringArray({ "Off", "On", "Auto" }));
    EXPECT_DOUBLE_EQ(c->getEntries()[0].tipMin, -60.0);
    // Without fTipMax the upper end of the tooltip range is 0.
    EXPECT_DOUBLE_EQ(c->getEntries()[0].tipMax, 0.0);

    juce::XmlElement e("jControlTextLabel");
    e.setAttribute("colLabel", "80ffffff");
    // A colour with alpha 0 counts as no override and leaves the attribute alone.
    applyLabelColourOverride(e, juce::Colour(0x00ff0000u));
    EXPECT_EQ(e.getStringAttribute("colLabel"), "80ffffff");
    // Red, green and blue come from the override and alpha stays with the attribute: 80ffffff with
    // ffff0000 gives 80ff0000.
    applyLabelColourOverride(e, juce::Colour(0xffff0000u));
    EXPECT_EQ(e.getStringAttribute("colLabel"), "80ff0000");
    EXPECT_EQ(readSkinColour("0x80ff0000").getARGB(), 0x80ff0000u);
}

TEST_F(factoryTest, AFileThatIsNoPanelOrASkinWithoutSizeIsReported)
{
    f.files.addText("other.xml", "<somethingElse cx=\"10\" cy=\"10\"/>");
    auto& p = f.build(
        panelSkin("<jControlTextLabel x=\"30\" y=\"20\" cx=\"50\" cy=\"10\" cTopLabel=\"Hi\" fLabelSize=\"9\"/>", ""));
    // Sized around the controls with the left and top margins repeated.
    EXPECT_FALSE(f.built);
    // Right edge 30 + 50 = 80 plus the left margin 30 gives 110; bottom edge 20 + 10 = 30 plus the
    // top margin 20 gives 50.
    EXPECT_EQ(p.getWidth(), 30 + 80);
    EXPECT_EQ(p.getHeight(), 20 + 30);
    EXPECT_EQ(p.getControls().size(), 1u);
    EXPECT_FALSE(p.loadSkinFile("other.xml"));
    EXPECT_FALSE(p.loadSkinFile("absent.xml"));
    EXPECT_FALSE(p.loadSkinFile(""));
}

TEST_F(factoryTest, PanelRoutesValuesLastCreatedFirst)
{
    auto& p = f.build(
        panelSkin("<jControlTextLabel MapName=\"X\" cTopLabel=\"a\"/><jControlTextLabel MapName=\"X\" cTopLabel=\"b\"/>"
                  "<jControlTextLabel MapName=\"Y\" cTopLabel=\"c\"/>"));
    auto controls = p.getControls();
    ASSERT_EQ(controls.size(), 3u);
    p.setMappedValue("X", juce::var("v"));
    EXPECT_EQ(controls[0]->getEntries()[0].value.toString(), "v");
    EXPECT_EQ(controls[1]->getEntries()[0].value.toString(), "v");
    EXPECT_TRUE(controls[2]->getEntries()[0].value.isVoid());
    // Makes the two controls named X differ, so the next line can tell which one answers: the
    // second, created later.
    controls[0]->getEntries()[0].value = "first";
    EXPECT_EQ(p.getMappedValue("X").toString(), "v");
    EXPECT_TRUE(p.getMappedValue("none").isVoid());

    // A control its owner took out of the tree leaves the list at the next refresh.
    p.removeChildComponent(controls[1]);
    // removeChildComponent only detaches the control, so the test has to own it. It must also stay
    // alive during refreshControls, while the panel's list may still point to it.
    std::unique_ptr<jControl> orphan(controls[1]);
    p.refreshControls(false);
    EXPECT_EQ(p.getControls().size(), 2u);
    p.removeControl("Y");
    EXPECT_EQ(p.getControls().size(), 1u);
    EXPECT_EQ(p.findControl("Y"), nullptr);
}

TEST_F(factoryTest, AMissingTypefaceIsToldOnceAndGivesTheDefaultFont)
{
    // Messages are kept outside the fixture, so those of earlier tests are dropped first.
    testAttention::clear();
    auto& p = f.build(panelSkin(""));
    EXPECT_EQ(p.loadTypeface("", true, nullptr), nullptr);
    EXPECT_EQ(p.loadTypeface("Inter Bold", true, nullptr), nullptr);
    // Two failed calls leave one message. The empty name falls back to Inter, and Bold is not part
    // of the name that is told.
    EXPECT_EQ(testAttention::messages(), juce::StringArray({ "Could not load typeface Inter" }));
}

TEST_F(factoryTest, TypefacesComeFromTheArchiveInNameOrderAndAreCached)
{
    juce::CustomTypeface face;
    // Takes 26 glyphs from A onwards out of the default font, which gives valid typeface data
    // without a font file on disk.
    face.addGlyphsFromOtherTypeface(*juce::Font(12.0f).getTypefacePtr(), 'A', 26);
    juce::MemoryOutputStream stream;
    ASSERT_TRUE(face.writeToStream(stream));
    f.files.add("Inter Variable.ctf", stream.getMemoryBlock());
    f.files.add("Serif Bold.ctf", stream.getMemoryBlock());
    testAttention::clear();
    auto& p = f.build(panelSkin(""));
    auto first = p.loadTypeface("", true, nullptr);
    ASSERT_NE(first, nullptr);
    // The same pointer as before shows that the loaded typeface is reused.
    EXPECT_EQ(p.loadTypeface("Inter Regular", true, nullptr), first);
    // Not bold: the bold file is not tried.
    EXPECT_EQ(p.loadTypeface("Serif Bold", false, nullptr), nullptr);
    // The failure without bold does not block this call, which may try the bold file.
    EXPECT_NE(p.loadTypeface("Serif", true, nullptr), nullptr);
    EXPECT_EQ(testAttention::messages(), juce::StringArray({ "Could not load typeface Serif" }));
}
