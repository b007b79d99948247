// The look-and-feel's pictures from the baked GUI archive.
#include "tests/ui_controls/controlTestSupport.h"
#include "tests/support/buildpath.h"
#include "common/ui/skins/lookandfeel.h"
#include "common/ui/skins/skinstyle.h"
#include <map>

// Draws the tick box into an image as large as the archive's picture and compares one sample point
// with the same point of that picture, so the check follows the artwork and needs no fixed
// colours.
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
    // The canvas takes the size of the "on" picture so that drawn and archived pixels line up one
    // to one. The "off" picture is read at the same coordinates, so the two pictures need to share
    // a size.
    const auto draw = [&](bool ticked, bool enabled) {
        juce::Image img(juce::Image::ARGB, onImage.getWidth(), onImage.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(img);
        lf.drawTickBox(g, toggle, 0, 0, (float) img.getWidth(), (float) img.getHeight(), ticked, enabled, false, false);
        return img;
    };
    const auto on = draw(true, true), off = draw(false, true), disabledOn = draw(true, false);
    // Samples the middle column at a quarter of the height. For a picture 40 x 40 that is (20,
    // 10).
    const int cx = onImage.getWidth() / 2, cy = onImage.getHeight() / 4;
    EXPECT_TRUE(near(on.getPixelAt(cx, cy), onImage.getPixelAt(cx, cy), 3));
    EXPECT_TRUE(near(off.getPixelAt(cx, cy), offImage.getPixelAt(cx, cy), 3));
    const auto lit = on.getPixelAt(cx, cy);
    EXPECT_GT(lit.getGreen(), lit.getRed() + 40);   // green when ticked
    // The wider tolerance makes this negative check harder to pass: ticked and unticked have to
    // differ by more than 20, while a match above is allowed 3.
    EXPECT_FALSE(near(on.getPixelAt(cx, cy), off.getPixelAt(cx, cy), 20));
    const auto grey = disabledOn.getPixelAt(cx, cy);
    EXPECT_LE(std::abs(grey.getGreen() - grey.getRed()), 3);   // desaturated when disabled
}

TEST(schematicBitmaps, EveryCircuitEditorBitmapIsBlackLineArtOfItsSize)
{
    ensureSharedFolder();
    auto* archive = getGuiArchive();
    ASSERT_NE(archive, nullptr);
    // Gives the highest alpha among near-black pixels. Coloured or light pixels are skipped, so a
    // picture without black line art returns 0 and fails the thresholds below; clear pixels add
    // nothing, as their alpha is 0.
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
    // Keeps the alphas for the comparison after the loop. Reading a name that was not stored gives
    // 0, so both inductance pictures have to be in the schematicBitmaps list for that comparison
    // to mean anything.
    std::map<juce::String, int> alphaOf;
    for (const auto& b : twskin::schematicBitmaps())
    {
        const auto img = archive->loadImage(b.file, true, 1.0f);
        ASSERT_TRUE(img.isValid()) << b.file;
        EXPECT_EQ(img.getBounds(), juce::Rectangle<int>(0, 0, b.width, b.height)) << b.file;
        EXPECT_EQ(img.getPixelAt(0, 0).getAlpha(), 0) << b.file << ": a clear ground";
        alphaOf[b.file] = strongestAlpha(img);
        // A shown circuit needs near-solid lines, above 200 of 255, while a hidden one has to be
        // merely visible, above 40.
        EXPECT_GT(alphaOf[b.file], b.hidden ? 40 : 200) << b.file;
    }
    // a hidden circuit's picture is dimmer than the shown one
    EXPECT_LT(alphaOf["inductance_X.png"], alphaOf["inductance.png"]);
}

TEST(wizardPictures, EveryWizardPageAndIconRendersFromTheGuiArchive)
{
    ensureSharedFolder();
    auto* archive = getGuiArchive();
    ASSERT_NE(archive, nullptr);
    struct row
    {
        const char* name;
        int width, height;
    };
    // Sizes are in pixels at scale 1. The same name serves loadImage and loadText, so a row has to
    // name an SVG and not a bitmap.
    const row pages[] = {
        { "wiz_welcome.svg", 710, 540 },   // its frame holds the start button
        { "wiz_type_main.svg", 710, 500 },
        { "wiz_connect_software.svg", 710, 500 },
        { "wiz_connect_stack.svg", 710, 500 },
        { "wiz_connect_pre.svg", 710, 500 },
        { "wiz_connect_stomp.svg", 710, 500 },
        { "wiz_clone_stack.svg", 710, 500 },
        { "wiz_clone_pre.svg", 710, 500 },
        { "wiz_clone_stomp.svg", 710, 500 },
        { "wiz_match.svg", 710, 500 },
        { "wiz_refine.svg", 710, 500 },
        { "wiz_skin.svg", 710, 500 },
        { "wiz_save.svg", 710, 500 },
        { "wiz_sc_assembler_welcome.svg", 710, 500 },
        { "wiz_sc_assembler_assemble.svg", 710, 500 },
        { "wiz_sc_assembler_volume.svg", 710, 500 },
        { "wiz_sc_assembler_skin.svg", 710, 500 },
        { "wiz_sc_assembler_save.svg", 710, 500 },
        { "wiz_type_stack.svg", 130, 130 },
        { "wiz_type_pre.svg", 130, 130 },
        { "wiz_type_stomp.svg", 130, 130 },
        { "wiz_type_guitar.svg", 130, 130 },
        { "wiz_type_bass.svg", 130, 130 },
        { "wiz_instrument_guitar.svg", 130, 130 },
        { "wiz_instrument_bass.svg", 130, 130 },
        { "loading-ring.svg", 200, 200 },
        { "SVG/DeleteIcon.svg", 24, 24 },
        { "ImageButton/ImageButton_SearchIcon.svg", 24, 24 },
        { "SVG/ImportIcon.svg", 24, 24 },
        { "SVG/EditIcon.svg", 24, 24 },
        { "SVG/ExportIcon.svg", 24, 24 },
        { "SVG/UploadIcon.svg", 24, 24 },
        { "SVG/CreateIcon.svg", 24, 24 },
        { "SVG/SaveIcon.svg", 24, 24 },
    };
    for (const auto& r : pages)
    {
        // rendered at the requested scale, from the SVG text
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto img = archive->loadImage(r.name, false, scale);
            ASSERT_TRUE(img.isValid()) << r.name;
            // The tolerance grows with the scale: a page 710 wide has to come out at 1420, give or
            // take 4, at scale 2. A picture rendered at 1x whatever the request would fail there.
            EXPECT_NEAR(img.getWidth(), r.width * scale, 2.0f * scale) << r.name;
            EXPECT_NEAR(img.getHeight(), r.height * scale, 2.0f * scale) << r.name;
            // Samples every second pixel both ways to keep large pages quick. A 24 x 24 icon at
            // scale 1 gives 144 samples, of which at least 5 must be clearly drawn, so a valid but
            // blank image fails.
            int ink = 0;
            for (int y = 0; y < img.getHeight(); y += 2)
                for (int x = 0; x < img.getWidth(); x += 2)
                    ink += img.getPixelAt(x, y).getAlpha() > 100 ? 1 : 0;
            EXPECT_GT(ink, 4) << r.name;
        }
        // The raw text must be well-formed XML as well, which a successful render does not show by
        // itself.
        EXPECT_TRUE(juce::parseXML(archive->loadText(r.name)) != nullptr) << r.name;
    }
    // the page backgrounds carry their wording
    EXPECT_TRUE(archive->loadText("wiz_sc_assembler_volume.svg").contains("same volume?"));
    // for review
    const auto out = juce::File(TW_UI_SCREENSHOT_DIR);
    // Succeeds too when the folder is already there, so repeated runs work.
    ASSERT_TRUE(out.createDirectory());
    for (const char* name : { "wiz_welcome.svg", "wiz_connect_stack.svg" })
        EXPECT_TRUE(saveImageToFile(archive->loadImage(name, false, 1.0f),
                                    out.getChildFile(juce::String(name).replace(".svg", ".png")).getFullPathName()));
}
