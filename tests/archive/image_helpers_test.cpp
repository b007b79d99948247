// Image helpers, checked on the stored (premultiplied B, G, R, A) bytes.

#include "common/archive/imagehelpers.h"
#include "test_support.h"

using namespace twtest;
using Px = std::array<int, 4>;   // B, G, R, A

namespace
{
juce::Image blank(int w, int h)
{
    // The software type keeps the pixels in plain memory in the layout these tests read, whatever
    // the platform's native image type is. The image starts fully transparent.
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Each pixel a distinct opaque colour from its position.
juce::Image numbered(int w, int h)
{
    // setPixelBytes takes red, green, blue, alpha, while pixelBytes returns blue first. Pixel (2,
    // 1) is set as 20, 10, 100, 255 and reads back as 100, 10, 20, 255. The colours stay distinct
    // up to a coordinate of 25, where 10 x 25 = 250 still fits a byte.
    auto img = blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixelBytes(img, x, y, x * 10, y * 10, 100, 255);
    return img;
}
}   // namespace

TEST(ImageResample, HalvingAveragesTwoByTwoBlocks)
{
    // The two blocks that are not set stay transparent; the test reads the top-left and
    // bottom-right results.
    auto src = blank(4, 4);
    // Top-left block: red bytes 0, 40, 80, 120 -> average 60.
    setPixelBytes(src, 0, 0, 0, 0, 0, 255);
    setPixelBytes(src, 1, 0, 40, 0, 0, 255);
    setPixelBytes(src, 0, 1, 80, 0, 0, 255);
    setPixelBytes(src, 1, 1, 120, 0, 0, 255);
    // Bottom-right block: the last column and row weigh 255 instead of 256.
    setPixelBytes(src, 2, 2, 0, 0, 0, 255);
    setPixelBytes(src, 3, 2, 200, 0, 0, 255);
    setPixelBytes(src, 2, 3, 0, 0, 0, 255);
    setPixelBytes(src, 3, 3, 200, 0, 0, 255);

    const auto out = resampleImageToSize(src, 2, 2);
    ASSERT_EQ(out.getWidth(), 2);
    EXPECT_EQ(pixelBytes(out, 0, 0), (Px { 0, 0, 60, 255 }));
    // 200 x (255 x 256 + 255 x 255) / (256 x 256 + 255 x 256 + 256 x 255 + 255 x 255) = 99.8 -> 99
    EXPECT_EQ(pixelBytes(out, 1, 1)[2], 99);
}

TEST(ImageResample, PartialCoverageWeighsByOverlap)
{
    // 3 -> 2 columns: target 0 covers source 0 and half of 1, target 1 the other
    // half of 1 and source 2 (whose last 1/256 is left out).
    auto src = blank(3, 1);
    setPixelBytes(src, 0, 0, 0, 0, 0, 255);
    setPixelBytes(src, 1, 0, 90, 0, 0, 255);
    setPixelBytes(src, 2, 0, 200, 0, 0, 255);
    // The height stays at 1, so the weights come from the columns alone.
    const auto out = resampleImageToSize(src, 2, 1);
    EXPECT_EQ(pixelBytes(out, 0, 0)[2], 30);    // (256 x 0 + 128 x 90) / 384
    EXPECT_EQ(pixelBytes(out, 1, 0)[2], 163);   // (128 x 90 + 255 x 200) / 383 = 163.2
}

TEST(ImageResample, StrongReductionsDoNotOverflow)
{
    // Four million pixels, each weighing up to 256 x 256, add up to about 7 x 10^13 per channel,
    // far beyond 32 bits. White in must be white out, so a sum that wraps shows at once.
    const auto out = resampleImageToSize(solidImage(2048, 2048, juce::Colours::white), 1, 1);
    EXPECT_EQ(pixelBytes(out, 0, 0), (Px { 255, 255, 255, 255 }));
    // An even grey checks the division as well: the smaller weight of the last row and column must
    // be missing from the divisor too, or 128 would come out darker.
    const auto mid = resampleImageToSize(solidImage(100, 100, juce::Colour(0xff808080)), 1, 1);
    EXPECT_EQ(pixelBytes(mid, 0, 0), (Px { 128, 128, 128, 255 }));
}

TEST(ImageResample, EnlargingUsesTheFrameworkEvenWhenHeightShrinks)
{
    // The width doubles while the height drops to a quarter, so one direction that grows is enough
    // to leave the averaging path. The framework may round differently, hence the tolerance of 1
    // on the colours.
    const auto out = resampleImageToSize(solidImage(10, 40, juce::Colour(0xff336699)), 20, 10);
    ASSERT_EQ(out.getWidth(), 20);
    ASSERT_EQ(out.getHeight(), 10);
    const auto p = pixelBytes(out, 10, 5);
    EXPECT_NEAR(p[0], 0x99, 1);
    EXPECT_NEAR(p[2], 0x33, 1);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageScale, SizesAreCutToIntegers)
{
    const auto src = blank(40, 30);
    struct Case
    {
        double k;
        int w, h;
    };
    // 40 x 0.33 = 13.2 becomes 13 and 30 x 0.33 = 9.9 becomes 9, cut and not rounded. A factor of
    // 0 would leave nothing, so each side is kept at 1 or more.
    for (const auto& c : { Case { 1.5, 60, 45 }, Case { 0.33, 13, 9 }, Case { 0.0, 1, 1 } })
    {
        const auto out = scaleImageByFactor(src, c.k);
        EXPECT_EQ(out.getWidth(), c.w) << c.k;
        EXPECT_EQ(out.getHeight(), c.h) << c.k;
    }
    // An invalid source gives an invalid result by default; with the last argument false it gives
    // a transparent 1 x 1 image, which a caller can draw without a check.
    EXPECT_FALSE(scaleImageByFactor(juce::Image(), 2.0).isValid());
    const auto one = scaleImageByFactor(juce::Image(), 2.0, false);
    EXPECT_EQ(one.getWidth(), 1);
    EXPECT_EQ(pixelBytes(one, 0, 0)[3], 0);

    // The smaller of the two ratios decides: 20 / 40 = 0.5 against 100 / 30 = 3.3, so the result
    // is 20 x 15 and keeps its proportions.
    const auto fit = scaleImageToFit(src, 20, 100);
    EXPECT_EQ(fit.getWidth(), 20);
    EXPECT_EQ(fit.getHeight(), 15);
    EXPECT_EQ(scaleImageToFit(juce::Image(), 5, 5).getWidth(), 1);
}

TEST(ImageHalfHeight, MaskAboveThresholdLightensTowardsTheTint)
{
    // The source holds the picture in its upper half and the mask in the lower one. With a height
    // of 5 the picture is rows 0 and 1, the mask rows 2 and 3, and row 4 is not used.
    auto src = blank(10, 5);
    for (int x = 0; x < 10; ++x)
    {
        setPixelBytes(src, x, 0, 100, 100, 100, 255);
        setPixelBytes(src, x, 1, 50, 50, 50, 128);   // premultiplied
        setPixelBytes(src, x, 2, 120, 0, 0, 255);    // mask rows start at 5 / 2 = 2
        setPixelBytes(src, x, 3, 248, 0, 0, 255);
    }
    // The tint has red 255, green 128 and blue 0, which are the factors in the sums below. In the
    // second output row the stored bytes come to 49, 74, 98 and 128.
    const auto out = makeHalfHeightImage(src, juce::Colour(0xffff8000));
    ASSERT_EQ(out.getWidth(), 10);
    ASSERT_EQ(out.getHeight(), 2);
    EXPECT_EQ(pixelBytes(out, 3, 0), (Px { 100, 100, 100, 255 }));   // mask red 120: unchanged
    // Row 1: unpremultiplied 50 x 255 / 128 = 99; t = 128; red += 99 x 128 x 255 >> 15 = 98 -> 197,
    // green += 99 x 128 x 128 >> 15 = 49 -> 148, blue stays 99; premultiplied (c x 128 + 127) / 256.
    EXPECT_EQ(pixelBytes(out, 3, 1),
              (Px { (99 * 128 + 127) / 256, (148 * 128 + 127) / 256, (197 * 128 + 127) / 256, 128 }));
}

TEST(ImageTrim, CropsToTheQualifyingRowsAndColumns)
{
    auto src = blank(10, 10);
    for (int y = 3; y <= 7; ++y)
        for (int x = 2; x <= 5; ++x)
            setPixelBytes(src, x, y, x, y, 0, 255);
    // The opaque block spans columns 2 to 5 and rows 3 to 7. The size is the last qualifying index
    // minus the first, 5 - 2 = 3 by 7 - 3 = 4, and the result starts at source pixel (2, 3).
    const auto out = trimTransparentBorders(src, 0.5f);
    ASSERT_TRUE(out.isValid());
    EXPECT_EQ(out.getWidth(), 3);
    EXPECT_EQ(out.getHeight(), 4);
    EXPECT_EQ(pixelBytes(out, 0, 0), (Px { 0, 3, 2, 255 }));

    // By the same sum a single opaque row gives a height of 4 - 4 = 0, so there is no image to
    // return, just as for a picture that is transparent throughout.
    auto line = blank(10, 10);
    for (int x = 0; x < 10; ++x)
        setPixelBytes(line, x, 4, 0, 0, 0, 255);
    EXPECT_FALSE(trimTransparentBorders(line, 0.5f).isValid());
    EXPECT_FALSE(trimTransparentBorders(blank(4, 4), 0.1f).isValid());
    EXPECT_FLOAT_EQ(getRowMaxAlpha(line, 4), 1.0f);
    // Column 10 is one past the edge of a picture 10 wide. Indexes outside the picture count as
    // transparent, so a caller can look beyond the border.
    EXPECT_FLOAT_EQ(getColumnMaxAlpha(line, 10), 0.0f);
    EXPECT_FLOAT_EQ(getRowMaxAlpha(line, -1), 0.0f);
}

TEST(ImageOrientation, EachCodeMovesPixelsAsNamed)
{
    // The sides differ so that a turn which forgets to swap width and height fails on the size
    // check.
    const auto src = numbered(3, 2);   // W = 3, H = 2
    using Fn = juce::Image (*)(const juce::Image&);
    struct Case
    {
        int code;
        Fn fn;
        int w, h;
        // Lambdas without captures convert to plain function pointers. For code 5 the source pixel
        // (2, 1) lands at x = 1 - 1 = 0 and y = 2.
        int (*dx)(int, int), (*dy)(int, int);   // where source (x, y) lands
    };
    const std::vector<Case> cases = {
        { 5, orientImageCode5, 2, 3, [](int, int y) { return 1 - y; }, [](int x, int) { return x; } },
        { 6, orientImageCode6, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; } },
        { 7, orientImageCode7, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 2 - x; } },
        { 8, orientImageCode8, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return y; } },
        { 9, orientImageCode9, 2, 3, [](int, int y) { return 1 - y; }, [](int x, int) { return 2 - x; } },
        { 10, orientImageCode10, 3, 2, [](int x, int) { return x; }, [](int, int y) { return 1 - y; } },
        { 11, orientImageCode11, 2, 3, [](int, int y) { return y; }, [](int x, int) { return x; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const auto out = c.fn(src);
        ASSERT_EQ(out.getWidth(), c.w);
        ASSERT_EQ(out.getHeight(), c.h);
        // The loops run over the source, so all six pixels are followed to their new place; with
        // equal pixel counts that also accounts for the whole result.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixelBytes(out, c.dx(x, y), c.dy(x, y)), pixelBytes(src, x, y));
    }
    // The quarter turn puts the source's top-left pixel at the top right.
    EXPECT_EQ(pixelBytes(orientImageCode5(src), 1, 0), pixelBytes(src, 0, 0));
}

TEST(ImageComposite, BlendOverWithFullAmountIsSourceOver)
{
    auto dstA = solidImage(4, 4, juce::Colour(0xff204060));
    // A deep copy, so the two functions start from the same pixels without writing into each
    // other's image.
    auto dstB = dstA.createCopy();
    auto src = blank(4, 4);
    setPixelBytes(src, 1, 1, 100, 50, 0, 128);
    setPixelBytes(src, 2, 2, 200, 200, 200, 255);
    // A width and height of -1 take in everything up to the edge.
    blendImageOver(dstA, src, 1.0f, 0, 0, -1, -1, 0, 0);
    compositeImageOver(dstB, src, 0, 0, -1, -1, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(pixelBytes(dstA, x, y)[(size_t) c], pixelBytes(dstB, x, y)[(size_t) c], 1) << x << "," << y;
    // 0x40 x (1 - 128 / 255) + 50 = 81.8 -> 81
    EXPECT_EQ(pixelBytes(dstB, 1, 1)[1], 81);
}

TEST(ImageComposite, NegativePositionsMoveTheOtherStart)
{
    const auto src = numbered(4, 4);
    auto dst = blank(4, 4);
    copyImageRegion(dst, src, -1, -2, -1, -1);   // source origin at (-1, -2)
    EXPECT_EQ(pixelBytes(dst, 0, 0), pixelBytes(src, 1, 2));
    // Shifted by (-1, -2), destination (2, 1) shows source (3, 3), the last pixel there is; column
    // 3 would need source column 4.
    EXPECT_EQ(pixelBytes(dst, 2, 1), pixelBytes(src, 3, 3));
    EXPECT_EQ(pixelBytes(dst, 3, 0)[3], 0);   // nothing from beyond the source

    auto dst2 = blank(4, 4);
    // Source column 0 falls on destination column 1. The part cut off at the left is also taken
    // from the width, so one column is drawn and column 2 stays empty.
    compositeImageOver(dst2, src, 0, 0, 2, 2, -1, 0);   // negative source x moves the destination start
    EXPECT_EQ(pixelBytes(dst2, 0, 0)[3], 0);
    EXPECT_EQ(pixelBytes(dst2, 1, 0), pixelBytes(src, 0, 0));
    EXPECT_EQ(pixelBytes(dst2, 2, 0)[3], 0);   // width 2 shrank by one

    auto dst3 = blank(3, 3);
    // Here the offsets point into the source and not into the destination, as the two checks show.
    copyImageRows(dst3, src, 1, 1);
    EXPECT_EQ(pixelBytes(dst3, 0, 0), pixelBytes(src, 1, 1));
    EXPECT_EQ(pixelBytes(dst3, 2, 2), pixelBytes(src, 3, 3));

    auto far = blank(2, 2);
    // A position far outside must leave the picture as it was, without a write beyond the pixel
    // data.
    copyImageRegion(far, src, 1000000, -2000000000, 5, 5);   // clips to nothing
    EXPECT_EQ(pixelBytes(far, 0, 0)[3], 0);
}

TEST(ImageComposite, ByteOperationsCutResults)
{
    auto dst = blank(2, 1);
    auto src = blank(2, 1);
    setPixelBytes(src, 0, 0, 201, 3, 1, 255);
    // Alpha is scaled along with the colours, 127.5 to 127, so the pixel stays premultiplied.
    copyImageRegionScaled(dst, src, 0.5f, 0, 0, -1, -1);
    EXPECT_EQ(pixelBytes(dst, 0, 0), (Px { 0, 1, 100, 127 }));   // 0.5 -> 0, 1.5 -> 1, 100.5 -> 100

    auto over = solidImage(1, 1, juce::Colour(0xff000000));
    auto lay = blank(1, 1);
    setPixelBytes(lay, 0, 0, 255, 127, 0, 255);
    blendImageOverlay(over, lay, 0);
    EXPECT_EQ(pixelBytes(over, 0, 0), (Px { 0, 0, 255, 255 }));   // 2 x (255 - 127) -> 256 -> 255; 2 x (0 - 127) -> 0

    auto cross = blank(1, 1);
    auto a = solidImage(1, 1, juce::Colour(0xff0000ff));
    auto b = solidImage(1, 1, juce::Colour(0xffff0000));
    // The amount weighs the first image: blue is 255 x 0.25 = 63.75, cut to 63, and red from the
    // second is 255 x 0.75 = 191.25, cut to 191.
    drawCrossfadedImagesOver(cross, a, b, 0.25f, 0, 0, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(pixelBytes(cross, 0, 0), (Px { 63, 0, 191, 255 }));
}

TEST(ImageComposite, ColourBlendsWorkOnUnpremultipliedColours)
{
    // 0.5 is stored as the byte 128, which reads back as 0.502; the sum below starts from that
    // value.
    auto dst = solidImage(1, 1, juce::Colour::fromFloatRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    const auto src = solidImage(1, 1, juce::Colour::fromFloatRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    auto a = dst.createCopy();
    blendImageRegionA(a, src, 0.5f, 0, 0, -1, -1, 0, 0);
    // red: 0.502 + 1 x 0.502 x 0.5 = 0.753 -> 192; green stays
    EXPECT_EQ(pixelBytes(a, 0, 0), (Px { 128, 128, 192, 255 }));
    auto b = dst.createCopy();
    // This blend reaches 192 with an amount of 0.25 where the first one needed 0.5, so the two
    // amounts are not interchangeable.
    blendImageRegionB(b, src, 0.25f, 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(pixelBytes(b, 0, 0), (Px { 128, 128, 192, 255 }));
}

TEST(ImageFills, StoredBytesFollowEachRule)
{
    const juce::Colour c(0x80c84020);   // alpha 128
    auto plain = blank(1, 1);
    // The four components are stored as they are, without premultiplying, so red 200 stands above
    // alpha 128.
    fillImageWithColour(plain, c);
    EXPECT_EQ(pixelBytes(plain, 0, 0), (Px { 0x20, 0x40, 0xc8, 0x80 }));

    auto pre = blank(1, 1);
    fillImageWithPremultipliedColour(pre, c);
    EXPECT_EQ(pixelBytes(pre, 0, 0), (Px { 16, 32, 100, 128 }));   // x 128 / 255, cut

    auto tinted = blank(1, 1);
    setPixelBytes(tinted, 0, 0, 1, 2, 3, 51);
    // The old colour bytes are dropped and the alpha stays. 51 / 255 = 0.2, so the tint's 250, 200
    // and 100 become 50, 40 and 20.
    tintImageByAlpha(tinted, juce::Colour(0xff64c8fa));
    EXPECT_EQ(pixelBytes(tinted, 0, 0), (Px { 50, 40, 20, 51 }));

    auto cleared = solidImage(4, 4, juce::Colours::white);
    // The negative x does not shorten the width: columns 0 and 1 are cleared in rows 1 to 3. The
    // composite functions above behave differently and take the part cut off from the width.
    clearImageRegion(cleared, -3, 1, 2, -1);   // x counts as 0, height runs to the edge
    EXPECT_EQ(pixelBytes(cleared, 1, 3)[3], 0);
    EXPECT_EQ(pixelBytes(cleared, 2, 1)[3], 255);
    EXPECT_EQ(pixelBytes(cleared, 0, 0)[3], 255);
}

TEST(ImageColours, AdjustmentsKeepAlpha)
{
    auto grey = solidImage(2, 2, juce::Colour(0xffff0000));
    // The brightness of pure red is at its maximum and is kept, so without saturation it becomes
    // white and not a middle grey.
    multiplyImageSaturation(grey, 0.0f);
    EXPECT_EQ(pixelBytes(grey, 0, 0), (Px { 255, 255, 255, 255 }));

    auto half = solidImage(1, 1, juce::Colour(0x81000000));
    lightenImage(half, 0.5f);
    // r, g, b: 0 -> 0.5; alpha 129 / 255 -> 0.753 = 192 / 255; stored premultiplied
    const auto p = pixelBytes(half, 0, 0);
    EXPECT_EQ(p[3], 192);
    // About 96, the lightened value 128 multiplied by the new alpha of 192 / 255.
    EXPECT_NEAR(p[2], 128 * 192 / 255, 1);

    auto scaled = solidImage(1, 1, juce::Colour(0xff808080));
    // 128 x 3 = 384 has to stop at 255; wrapping round in the byte would give 128 again.
    scaleImageRGB(scaled, 3.0f);
    EXPECT_EQ(pixelBytes(scaled, 0, 0), (Px { 255, 255, 255, 255 }));

    auto hue = solidImage(1, 1, juce::Colour(0xffff0000));
    setImageHue(hue, juce::Colour(0xff0000ff));
    EXPECT_EQ(pixelBytes(hue, 0, 0), (Px { 255, 0, 0, 255 }));
}

TEST(ImageShading, AlphaGammaTableAndUntouchedTransparentPixels)
{
    auto img = blank(2, 1);
    setPixelBytes(img, 0, 0, 64, 64, 64, 64);
    // Colour bytes above an alpha of 0 do not occur in premultiplied data. They act as a marker:
    // if the effect wrote to this pixel, the nines would be gone.
    setPixelBytes(img, 1, 0, 9, 9, 9, 0);
    // The last argument is the alpha gamma; 2.0 means the exponent 1 / 2, the square root in the
    // check below.
    renderShadedImageEffect(img, 0, 0, -1, -1, juce::Colours::red, 0.0f, 1.0f, 1.0f, 1.0f, 2.0f);
    const auto p = pixelBytes(img, 0, 0);
    EXPECT_EQ(p[3], 127);   // 255 x sqrt(64 / 255) = 127.7
    EXPECT_EQ(p[2], 64);    // a grey stays grey with gain 1
    EXPECT_EQ(pixelBytes(img, 1, 0), (Px { 9, 9, 9, 0 }));
}

TEST(ImageFiles, SaveAndLoadByEnding)
{
    TempFolder tmp;
    const auto img = solidImage(3, 2, juce::Colour(0xff00ff00));
    // The folder sub does not exist yet, so saving has to create it.
    ASSERT_TRUE(saveImageToFile(img, (tmp / "sub/a.png").getFullPathName()));
    const auto back = loadImageFileAsSoftwareARGB((tmp / "sub/a.png").getFullPathName());
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_EQ(back.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(pixelBytes(back, 2, 1), (Px { 0, 255, 0, 255 }));

    // The ending is compared without regard to case. A JPEG has no alpha, yet it must load as
    // ARGB, because the helpers work on four bytes a pixel.
    ASSERT_TRUE(saveImageToFile(img, (tmp / "b.JPG").getFullPathName()));
    const auto jpeg = loadImageFileAsSoftwareARGB((tmp / "b.JPG").getFullPathName());
    EXPECT_EQ(jpeg.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(jpeg.getHeight(), 2);

    // An ending that is not supported returns false but leaves an empty file behind, so the
    // existence of the file does not prove that a save worked.
    EXPECT_FALSE(saveImageToFile(img, (tmp / "c.bmp").getFullPathName()));
    EXPECT_TRUE((tmp / "c.bmp").existsAsFile());
    EXPECT_EQ((tmp / "c.bmp").getSize(), 0);
    // An invalid image is refused before the file is created, so nothing is left on disk in this
    // case.
    EXPECT_FALSE(saveImageToFile(juce::Image(), (tmp / "d.png").getFullPathName()));
    EXPECT_FALSE((tmp / "d.png").exists());

    // A missing file gives a transparent 1 x 1 image instead of an invalid one, so isValid cannot
    // tell a caller that the load failed.
    const auto missing = loadImageFileAsSoftwareARGB((tmp / "none.png").getFullPathName());
    EXPECT_EQ(missing.getWidth(), 1);
    EXPECT_EQ(pixelBytes(missing, 0, 0)[3], 0);
}

TEST(ImageCopies, HandlesShareClonesDoNot)
{
    auto img = solidImage(2, 2, juce::Colours::white);
    // The handle refers to the same pixel data, the clone has its own. The write below comes after
    // both were made, so it shows in the handle and not in the clone.
    auto handle = copyImageHandle(img);
    auto clone = cloneImage(img);
    setPixelBytes(img, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(pixelBytes(handle, 0, 0), (Px { 3, 2, 1, 4 }));
    EXPECT_EQ(pixelBytes(clone, 0, 0), (Px { 255, 255, 255, 255 }));

    auto dst = blank(2, 2);
    // Copies the values into pixels that dst already owns; it does not turn dst into a handle on
    // img.
    copyImagePixels(dst, img);
    EXPECT_EQ(pixelBytes(dst, 0, 0), (Px { 3, 2, 1, 4 }));
    auto other = blank(3, 2);
    copyImagePixels(other, img);   // sizes differ: nothing
    EXPECT_EQ(pixelBytes(other, 0, 0)[3], 0);
}

TEST(ImageCaches, RenderedOnceForTheSameSize)
{
    juce::Image gloss;
    renderGlossImage(gloss, juce::Colour(0xff405060), 20, 10, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(gloss.getWidth(), 20);
    // A marker that no rendering would produce. If it survives the next call with the same
    // arguments, the stored image was reused; the call after that is one pixel wider and has to
    // render anew.
    setPixelBytes(gloss, 5, 5, 1, 2, 3, 4);
    renderGlossImage(gloss, juce::Colour(0xff405060), 20, 10, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(pixelBytes(gloss, 5, 5), (Px { 3, 2, 1, 4 }));
    renderGlossImage(gloss, juce::Colour(0xff405060), 21, 10, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(gloss.getWidth(), 21);

    juce::Image button;
    renderBevelledButtonImage(nullptr, button, 40, 20, 1.0f, 1.0f);
    ASSERT_EQ(button.getWidth(), 40);
    EXPECT_EQ(pixelBytes(button, 0, 0)[3], 255);   // the outline, black at full outline level
    // The same marker again, for the button's cache.
    setPixelBytes(button, 10, 10, 1, 2, 3, 4);
    renderBevelledButtonImage(nullptr, button, 40, 20, 1.0f, 1.0f);
    EXPECT_EQ(pixelBytes(button, 10, 10), (Px { 3, 2, 1, 4 }));

    juce::Image none;
    // A width of 0 leaves the image invalid rather than making an empty one.
    renderBevelledButtonImage(nullptr, none, 0, 20, 1.0f, 1.0f);
    EXPECT_FALSE(none.isValid());

    auto target = blank(60, 30);
    juce::Image cache;
    // The button is rendered into cache and then drawn from there onto target. It keeps its full
    // width of 40 with x counted as 0, so it covers columns 0 to 39 and column 45 stays
    // transparent.
    renderBevelledButtonImageAt(target, nullptr, cache, -5, 4, 40, 20, 1.0f, 1.0f);
    EXPECT_EQ(cache.getWidth(), 40);
    EXPECT_EQ(pixelBytes(target, 0, 4)[3], 255);   // negative x counts as 0
    EXPECT_EQ(pixelBytes(target, 45, 4)[3], 0);
}
