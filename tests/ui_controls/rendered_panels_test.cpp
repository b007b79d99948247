#include "tests/ui_controls/controlTestSupport.h"
#include "tests/support/buildpath.h"

namespace
{
// The high-resolution strips get colours of their own, so a probe tells which was drawn.
juce::Colour variantColour(int i)
{
    return juce::Colour((juce::uint8)(200 - 13 * i), (juce::uint8)(30 + 9 * i), (juce::uint8)(210 - 5 * i));
}

juce::Image variantStrip(int w, int h, int count)
{
    juce::Image img(juce::Image::ARGB, w, h * count, true, juce::SoftwareImageType());
    juce::Graphics g(img);
    for (int i = 0; i < count; ++i)
    {
        g.setColour(variantColour(i));
        g.fillRect(0, i * h, w, h);
    }
    return img;
}

// A pedal-like skin: background, a knob, a button, a bar meter and a label.
void addPedalAssets(testArchive& files)
{
    files.addPng("pedal.png", solidImage(200, 150, juce::Colour(0xff303030u)));
    files.addPng("GUIx2 pedal.png", solidImage(400, 300, juce::Colour(0xff303030u)));
    files.addColourStrip("knob_E.r.filmstrip", 40, 40, 11);
    files.addFilmstrip("GUIx2 knob_E.r.filmstrip", variantStrip(80, 80, 11), 80, 80, 11);
    files.addColourStrip("sw_E.b.filmstrip", 20, 20, 2);
    files.addColourStrip("bad_E.r.filmstrip", 20, 20, 3);
    // A damaged high-resolution header: frame count 0.
    files.addFilmstrip("GUIx2 bad_E.r.filmstrip", colourStrip(40, 40, 3), 40, 40, 0);
    files.addPng("lvl_min.png", solidImage(8, 60, juce::Colours::blue));
    files.addPng("lvl_max.png", solidImage(8, 60, juce::Colours::red));
}

const char* pedalSkin =
    "<jControlPanel background=\"pedal\">"
    "<jControlFilmstrip x=\"20\" y=\"30\" filmstrip_p=\"knob\" MapName=\"DRIVE\" fMin=\"0\" fMax=\"10\" "
    "fInitialValue=\"7\"/>"
    "<jControlButton x=\"100\" y=\"40\" filmstrip_p=\"sw\" MapName=\"ON\"/>"
    "<jControlFilmstrip x=\"100\" y=\"90\" filmstrip_p=\"bad\" MapName=\"BAD\"/>"
    "<jControlMeters x=\"170\" y=\"40\" bg=\"lvl\" MapName=\"LEVEL\" fMin=\"0\" fMax=\"1\"/>"
    "<jControlTextLabel x=\"20\" y=\"120\" cTopLabel=\"DRIVE\" fLabelSize=\"10\" colLabel=\"ffffffff\"/>"
    "</jControlPanel>";
}   // namespace

TEST(renderedPanels, PedalSkinAtGuiScalesOneToFour)
{
    ensureSharedFolder();
    const auto folder = juce::File(TW_UI_SCREENSHOT_DIR);
    folder.createDirectory();
    for (int scale = 1; scale <= 4; ++scale)
    {
        SCOPED_TRACE(scale);
        skinFixture f;
        addPedalAssets(f.files);
        auto& p = f.build(pedalSkin, scale);
        EXPECT_TRUE(f.built);
        EXPECT_EQ(p.getWidth(), 200 * scale);
        EXPECT_EQ(p.getHeight(), 150 * scale);

        auto* knob = dynamic_cast<jControlFilmstrip*>(p.findControl("DRIVE"));
        auto* button = p.findControl("ON");
        auto* meter = p.findControl("LEVEL");
        ASSERT_TRUE(knob && button && meter);
        EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(20, 30, 40, 40) * scale);
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(100, 40, 20, 20) * scale);
        EXPECT_EQ(meter->getBounds().getTopLeft(), juce::Point<int>(170, 40) * scale);
        // A damaged high-resolution strip leaves its knob out above scale 1, and nothing else.
        EXPECT_EQ(p.findControl("BAD") != nullptr, scale == 1);
        EXPECT_EQ((int) p.getControls().size(), scale == 1 ? 5 : 4);

        button->setMappedValue("ON", 1);
        meter->setMappedValue("LEVEL", 0.5);
        const auto shot = p.createComponentSnapshot(p.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(
            saveImageToFile(shot, folder.getChildFile("pedal_x" + juce::String(scale) + ".png").getFullPathName()));

        // Frame 7 of the knob: the plain strip at scale 1, the high-resolution one above.
        const auto knobCentre = knob->getBounds().getCentre();
        EXPECT_TRUE(
            near(shot.getPixelAt(knobCentre.x, knobCentre.y), scale == 1 ? frameColour(7) : variantColour(7), 4));
        const auto buttonCentre = button->getBounds().getCentre();
        EXPECT_TRUE(near(shot.getPixelAt(buttonCentre.x, buttonCentre.y), frameColour(1), 4));
        // The meter takes its images' scaled size: red above the half, blue below.
        EXPECT_EQ(meter->getHeight(), 60 * scale);
        EXPECT_TRUE(
            near(shot.getPixelAt(meter->getX() + 4, meter->getY() + meter->getHeight() / 4), juce::Colours::red));
        EXPECT_TRUE(
            near(shot.getPixelAt(meter->getX() + 4, meter->getY() + meter->getHeight() * 3 / 4), juce::Colours::blue));
        // The background shows between the controls.
        EXPECT_TRUE(near(shot.getPixelAt(5 * scale, 5 * scale), juce::Colour(0xff303030u)));
        // Some white text in the label's place.
        int bright = 0;
        for (int y = 120 * scale; y < 135 * scale; ++y)
            for (int x = 20 * scale; x < 60 * scale; ++x)
                bright += shot.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        EXPECT_GT(bright, 5 * scale);
    }
}
