// Loading, saving, copying, whole-image adjustments and single-image rectangles.

#include "common/archive/imagehelpers.h"

#include "common/archive/fileutil.h"
#include "common/archive/imagepixels.h"
#include "common/archive/safeimage.h"

#include <cmath>

using namespace jImagePixels;

namespace
{
// Each pixel is read through JUCE, which un-premultiplies it, and fn's result is premultiplied
// again on writing. The rectangle must already lie inside the image, as clipToImage leaves it.
template <typename Fn>
void forEachColour(juce::Image& image, Rect r, Fn&& fn)
{
    if (! isArgb(image) || r.isEmpty())
        return;
    juce::Image::BitmapData bd(image, r.x, r.y, r.w, r.h, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            bd.setPixelColour(x, y, fn(bd.getPixelColour(x, y)));
}

template <typename Fn>
void forEachColour(juce::Image& image, Fn&& fn)
{
    forEachColour(image, Rect { 0, 0, image.getWidth(), image.getHeight() }, std::forward<Fn>(fn));
}

// Hands fn a pointer to the four stored bytes of each pixel, with no conversion either way.
// Callers index them with iB, iG, iR and iA and must bring their results into byte range
// themselves.
template <typename Fn>
void forEachPixelBytes(juce::Image& image, Rect r, Fn&& fn)
{
    if (! isArgb(image) || r.isEmpty())
        return;
    juce::Image::BitmapData bd(image, r.x, r.y, r.w, r.h, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            fn(bd.getPixelPointer(x, y));
}

template <typename Fn>
void forEachPixelBytes(juce::Image& image, Fn&& fn)
{
    forEachPixelBytes(image, Rect { 0, 0, image.getWidth(), image.getHeight() }, std::forward<Fn>(fn));
}
} // namespace

//==============================================================================
juce::Image loadImageFileAsSoftwareARGB(const juce::String& path)
{
    const auto file = fileFromPath(path);
    juce::Image img;
    if (path.isNotEmpty() && file.existsAsFile())
        img = decodeImageFile(file);
    if (! img.isValid())
        return makeImage(1, 1);

    img = juce::SoftwareImageType().convert(img);
    if (img.getFormat() == juce::Image::ARGB)
        return img;

    // A picture without alpha, such as a decoded JPEG, is drawn onto a cleared ARGB image to gain
    // an alpha channel.
    auto argb = makeImage(img.getWidth(), img.getHeight());
    juce::Graphics g(argb);
    g.drawImageAt(img, 0, 0);
    return argb;
}

bool saveImageToFile(const juce::Image& image, const juce::String& path)
{
    if (! image.isValid() || path.isEmpty())
        return false;

    juce::MemoryOutputStream encoded;
    // Holds the encoder's own result, so a failed encoding takes the same branch as an unknown
    // ending. "a.jpeg" is such an ending: only ".png" and ".jpg" are matched.
    bool known = false;
    if (path.endsWithIgnoreCase(".png"))
    {
        juce::PNGImageFormat png;
        known = png.writeImageToStream(image, encoded);
    }
    else if (path.endsWithIgnoreCase(".jpg"))
    {
        juce::JPEGImageFormat jpeg;
        known = jpeg.writeImageToStream(image, encoded);
    }

    if (! known)
    {
        // No encoder for this ending: the file is left empty.
        replaceFileWithData(fileFromPath(path), nullptr, 0);
        return false;
    }
    return replaceFileWithData(fileFromPath(path), encoded.getData(), encoded.getDataSize());
}

juce::Image copyImageHandle(const juce::Image& image)
{
    // A juce::Image is a counted reference, so the result shares its pixels with the argument and
    // in-place changes show through both; cloneImage gives separate pixels.
    return image;
}

juce::Image cloneImage(const juce::Image& image)
{
    return image.createCopy();
}

void copyImagePixels(juce::Image& destination, const juce::Image& source)
{
    if (! isArgb(destination) || ! source.isValid() || source.getWidth() != destination.getWidth()
        || source.getHeight() != destination.getHeight())
        return;
    // The loop uses the destination's width and height for both images, hence the size test above.
    // readableSource delivers ARGB, so four bytes a pixel holds on both sides.
    const auto src = readableSource(source, destination);
    juce::Image::BitmapData d(destination, juce::Image::BitmapData::writeOnly);
    juce::Image::BitmapData s(src, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < d.height; ++y)
        memcpy(d.getLinePointer(y), s.getLinePointer(y), (size_t) d.width * 4);
}

//==============================================================================
void multiplyImageBrightness(juce::Image& image, float k)
{
    forEachColour(image, [k](juce::Colour c) { return c.withBrightness(std::min(1.0f, c.getBrightness() * k)); });
}

void multiplyImageSaturation(juce::Image& image, float k)
{
    forEachColour(image, [k](juce::Colour c) { return c.withSaturation(std::min(1.0f, c.getSaturation() * k)); });
}

void exposeImage(juce::Image& image, float k)
{
    forEachColour(image, [k](juce::Colour c) {
        // k = 0 gives a factor of 1 and changes nothing. With k = 1 a pixel of brightness 0.5 is
        // scaled by 1.5, one of brightness 0.2 by 1.2.
        const float f = c.getBrightness() * k + 1.0f;
        return juce::Colour::fromFloatRGBA(c.getFloatRed() * f, c.getFloatGreen() * f, c.getFloatBlue() * f,
                                           c.getFloatAlpha());
    });
}

void scaleImageRGB(juce::Image& image, float k)
{
    forEachColour(image, [k](juce::Colour c) {
        return juce::Colour::fromFloatRGBA(c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k,
                                           c.getFloatAlpha());
    });
}

void lightenImage(juce::Image& image, float k)
{
    // Keeps the mix between the old value and 1. With k = 0.5 a channel of 0.2 becomes 0.6; alpha
    // moves as well, so a fully transparent pixel ends half opaque.
    k = juce::jlimit(0.0f, 1.0f, k);
    forEachColour(image, [k](juce::Colour c) {
        auto l = [k](float v) { return v * (1.0f - k) + k; };
        return juce::Colour::fromFloatRGBA(l(c.getFloatRed()), l(c.getFloatGreen()), l(c.getFloatBlue()),
                                           l(c.getFloatAlpha()));
    });
}

void setImageHue(juce::Image& image, juce::Colour colour)
{
    const float hue = colour.getHue();
    forEachColour(image, [hue](juce::Colour c) { return c.withHue(hue); });
}

//==============================================================================
void fillImageWithColour(juce::Image& image, juce::Colour colour)
{
    forEachPixelBytes(image, [colour](uint8_t* p) {
        p[iB] = colour.getBlue();
        p[iG] = colour.getGreen();
        p[iR] = colour.getRed();
        p[iA] = colour.getAlpha();
    });
}

void fillImageWithPremultipliedColour(juce::Image& image, juce::Colour colour)
{
    const float a = colour.getFloatAlpha();
    const uint8_t b = cutByte(colour.getBlue() * a), g = cutByte(colour.getGreen() * a),
                  r = cutByte(colour.getRed() * a);
    forEachPixelBytes(image, [=](uint8_t* p) {
        p[iB] = b;
        p[iG] = g;
        p[iR] = r;
        p[iA] = colour.getAlpha();
    });
}

void tintImageByAlpha(juce::Image& image, juce::Colour colour)
{
    forEachPixelBytes(image, [colour](uint8_t* p) {
        // The pixel's own alpha acts as a mask and is kept, while its old colour is lost. Red 200
        // on alpha 51 is stored as 200 * 0.2 = 40.
        const float a = p[iA] / 255.0f;
        p[iB] = cutByte(colour.getBlue() * a);
        p[iG] = cutByte(colour.getGreen() * a);
        p[iR] = cutByte(colour.getRed() * a);
    });
}

//==============================================================================
void blendImageHSBTowardsColour(juce::Image& image, int x, int y, int width, int height, juce::Colour colour,
                                float kh, float ks, float kb)
{
    const float ch = colour.getHue(), cs = colour.getSaturation(), cb = colour.getBrightness();
    // Each weight acts alone: 0 keeps the pixel's value, 1 takes the target's. Hue is mixed as a
    // plain number, so 0.9 and 0.1 at half weight give 0.5.
    forEachColour(image, clipToImage(image.getWidth(), image.getHeight(), x, y, width, height), [=](juce::Colour c) {
        return juce::Colour((1.0f - kh) * c.getHue() + kh * ch, (1.0f - ks) * c.getSaturation() + ks * cs,
                            (1.0f - kb) * c.getBrightness() + kb * cb, c.getAlpha());
    });
}

void renderShadedImageEffect(juce::Image& image, int x, int y, int width, int height, juce::Colour colour,
                             float hueMix, float saturationScale, float saturatedBrightness, float gain,
                             float alphaGamma)
{
    const float g = juce::jlimit(0.3f, 3.0f, alphaGamma);
    uint8_t gamma[256];
    // The table spares a power per pixel; 0 and 255 map to themselves, so clear and opaque pixels
    // stay so. With g = 2, alpha 64 becomes 255 * sqrt(64 / 255) = 127.75, cut to 127.
    for (int i = 0; i < 256; ++i)
    {
        if (g == 1.0f || i == 0 || i == 255)
            gamma[i] = (uint8_t) i;
        else
            gamma[i] = (uint8_t) juce::jlimit(0, 255, (int) (255.0f * std::pow(i / 255.0f, 1.0f / g)));
    }

    const float targetHue = colour.getHue();
    forEachPixelBytes(image, clipToImage(image.getWidth(), image.getHeight(), x, y, width, height), [&](uint8_t* p) {
        if (p[iA] == 0)
            return;
        // The stored bytes are read as a colour as they stand, premultiplied.
        const juce::Colour stored(p[iR], p[iG], p[iB], p[iA]);
        const float s = stored.getSaturation();
        const juce::Colour formed((1.0f - hueMix) * stored.getHue() + hueMix * targetHue, s * saturationScale,
                                  stored.getBrightness(), p[iA]);
        // Greys keep a factor of 1, full saturation gets saturatedBrightness. With s = 0.5 and
        // saturatedBrightness = 0.6 the factor is 0.3 + 0.5 = 0.8.
        const float f = s * saturatedBrightness + (1.0f - s);
        // The bytes were read premultiplied, so the results go back without multiplying by alpha
        // again.
        p[iR] = cutByte(formed.getRed() * f * gain);
        p[iG] = cutByte(formed.getGreen() * f * gain);
        p[iB] = cutByte(formed.getBlue() * f * gain);
        p[iA] = gamma[p[iA]];
    });
}

void clearImageRegion(juce::Image& image, int x, int y, int width, int height)
{
    // The start is raised to 0 before clipping, so a negative position does not shorten the size:
    // x = -5 with width 10 clears columns 0 to 9, where clipToImage alone would leave 0 to 4.
    forEachPixelBytes(image, clipToImage(image.getWidth(), image.getHeight(), std::max(0, x), std::max(0, y), width, height),
                      [](uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 0; });
}
