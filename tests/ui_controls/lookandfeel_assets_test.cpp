// The look-and-feel's pictures from the baked GUI archive.
#include "tests/ui_controls/controlTestSupport.h"
#include "common/ui/skins/lookandfeel.h"
#include "common/ui/skins/skinstyle.h"
#include <map>

TEST(lookAndFeelDrawing, TickBoxesComeFromTheGuiArchive)
{
    ensureSharedFolder();
    auto* archive = getGuiArchive();
    ASSERT_NE(archive, nullptr);
    const auto onImage = archive->loadImage("SVG/ToggleButtonGreenOn.png", false, 1.0f);
    const auto offImage = archive->loadImage("SVG/ToggleButtonGreenOff.png", false, 1.0f);
    ASSERT_TRUE(onImage.isValid());
    ASSERT_TRUE(offImage.isValid());

    lookAndFeelTarnwick lf;
    juce::ToggleButton toggle("Stereo");
    toggle.setSize(120, 24);
    const auto draw = [&](bool ticked, bool enabled) {
        juce::Image img(juce::Image::ARGB, onImage.getWidth(), onImage.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(img);
        lf.drawTickBox(g, toggle, 0, 0, (float) img.getWidth(), (float) img.getHeight(), ticked, enabled, false, false);
        return img;
    };
    const auto on = draw(true, true), off = draw(false, true), disabledOn = draw(true, false);
    const int cx = onImage.getWidth() / 2, cy = onImage.getHeight() / 4;
    EXPECT_TRUE(near(on.getPixelAt(cx, cy), onImage.getPixelAt(cx, cy), 3));
    EXPECT_TRUE(near(off.getPixelAt(cx, cy), offImage.getPixelAt(cx, cy), 3));
    const auto lit = on.getPixelAt(cx, cy);
    EXPECT_GT(lit.getGreen(), lit.getRed() + 40);   // green when ticked
    EXPECT_FALSE(near(on.getPixelAt(cx, cy), off.getPixelAt(cx, cy), 20));
    const auto grey = disabledOn.getPixelAt(cx, cy);
    EXPECT_LE(std::abs(grey.getGreen() - grey.getRed()), 3);   // desaturated when disabled
}

TEST(schematicBitmaps, EveryCircuitEditorBitmapIsBlackLineArtOfItsSize)
{
    ensureSharedFolder();
    auto* archive = getGuiArchive();
    ASSERT_NE(archive, nullptr);
    const auto strongestAlpha = [](const juce::Image& img) {
        int best = 0;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
            {
                const auto c = img.getPixelAt(x, y);
                if (c.getBrightness() < 0.1f)
                    best = juce::jmax(best, (int) c.getAlpha());
            }
        return best;
    };
    std::map<juce::String, int> alphaOf;
    for (const auto& b : twskin::schematicBitmaps())
    {
        const auto img = archive->loadImage(b.file, true, 1.0f);
        ASSERT_TRUE(img.isValid()) << b.file;
        EXPECT_EQ(img.getBounds(), juce::Rectangle<int>(0, 0, b.width, b.height)) << b.file;
        EXPECT_EQ(img.getPixelAt(0, 0).getAlpha(), 0) << b.file << ": a clear ground";
        alphaOf[b.file] = strongestAlpha(img);
        EXPECT_GT(alphaOf[b.file], b.hidden ? 40 : 200) << b.file;
    }
    // a hidden circuit's picture is dimmer than the shown one
    EXPECT_LT(alphaOf["inductance_X.png"], alphaOf["inductance.png"]);
}
