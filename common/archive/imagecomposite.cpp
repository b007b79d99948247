// Operations that combine a destination with one or two sources.

#include "common/archive/imagehelpers.h"

#include "common/archive/imagepixels.h"

using namespace jImagePixels;

namespace
{
// Calls fn(destination bytes, source bytes) for every placed pixel.
template <typename Fn>
void forEachPair(juce::Image& dst, const juce::Image& source, const Placement& p, Fn&& fn)
{
    // Bitmap access needs a region that is not empty, so an empty placement has to end here.
    if (p.isEmpty())
        return;
    juce::Image::BitmapData d(dst, p.x, p.y, p.w, p.h, juce::Image::BitmapData::readWrite);
    juce::Image::BitmapData s(source, p.sx[0], p.sy[0], p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            fn(d.getPixelPointer(x, y), s.getPixelPointer(x, y));
}

// Shared frame of the byte-wise operations. fn gets two raw four-byte pixels whose colours are
// already multiplied by alpha, and it writes its result into the first. A destination that is not
// ARGB, or a source that readableSource cannot supply, leaves dst untouched.
template <typename Fn>
void bytesOp(juce::Image& dst, const juce::Image& src, int x, int y, int w, int h, int sx, int sy, Fn&& fn)
{
    if (! isArgb(dst))
        return;
    const auto s = readableSource(src, dst);
    if (! s.isValid())
        return;
    forEachPair(dst, s, place1(dst, s, x, y, w, h, sx, sy), std::forward<Fn>(fn));
}

// Un-premultiplied colours in and out, through JUCE's conversions.
template <typename Fn>
void colourOp(juce::Image& dst, const juce::Image& src, int x, int y, int w, int h, int sx, int sy, Fn&& fn)
{
    if (! isArgb(dst))
        return;
    const auto s = readableSource(src, dst);
    if (! s.isValid())
        return;
    const auto p = place1(dst, s, x, y, w, h, sx, sy);
    if (p.isEmpty())
        return;
    juce::Image::BitmapData d(dst, p.x, p.y, p.w, p.h, juce::Image::BitmapData::readWrite);
    juce::Image::BitmapData sd(s, p.sx[0], p.sy[0], p.w, p.h);
    // setPixelColour multiplies by alpha again, so a pixel is rounded on the way in and on the way
    // out even when fn changes little.
    for (int yy = 0; yy < p.h; ++yy)
        for (int xx = 0; xx < p.w; ++xx)
            d.setPixelColour(xx, yy, fn(d.getPixelColour(xx, yy), sd.getPixelColour(xx, yy)));
}

// Source-over on premultiplied bytes, the source scaled by amount.
void compositeScaled(uint8_t* d, const uint8_t* s, float amount)
{
    // With amount 1, a source byte of 100 at alpha 128 over a destination byte of 200 gives 100 +
    // 200 * 0.498, or 199.6 before the cut to a byte.
    const float keep = 1.0f - s[iA] / 255.0f;
    for (int c : { iB, iG, iR, iA })
        d[c] = cutByte(s[c] * amount + d[c] * keep);
}
} // namespace

// Alpha is copied along with the colours, so transparent source pixels clear the destination
// instead of letting it show.
void copyImageRegion(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height)
{
    bytesOp(dst, src, x, y, width, height, 0, 0, [](uint8_t* d, const uint8_t* s) { memcpy(d, s, 4); });
}

// Replaces the destination without blending. Alpha is scaled with the colours, which keeps the
// pixel validly premultiplied: opaque white at amount 0.5 has 127.5 in all four bytes before the
// cut.
void copyImageRegionScaled(juce::Image& dst, const juce::Image& src, float amount, int x, int y, int width, int height)
{
    bytesOp(dst, src, x, y, width, height, 0, 0, [amount](uint8_t* d, const uint8_t* s) {
        for (int c = 0; c < 4; ++c)
            d[c] = cutByte(s[c] * amount);
    });
}

// Here x and y are the offset into the source; the destination is always addressed from its
// top-left corner.
void copyImageRows(juce::Image& dst, const juce::Image& src, int x, int y)
{
    bytesOp(dst, src, 0, 0, -1, -1, x, y, [](uint8_t* d, const uint8_t* s) { memcpy(d, s, 4); });
}

void blendImageRegionA(juce::Image& dst, const juce::Image& src, float amount, int x, int y, int width, int height,
                       int sx, int sy)
{
    colourOp(dst, src, x, y, width, height, sx, sy, [amount](juce::Colour d, juce::Colour s) {
        const float f = s.getFloatAlpha() * amount;
        // The gain is proportional to the destination, so black stays black: dc 0.5 with sc 0.4
        // and f 0.5 becomes 0.6. Alpha never falls, and it stays as it was for any f up to 1.
        auto mix = [f](float dc, float sc) { return dc + sc * dc * f; };
        const float da = d.getFloatAlpha();
        return juce::Colour::fromFloatRGBA(mix(d.getFloatRed(), s.getFloatRed()), mix(d.getFloatGreen(), s.getFloatGreen()),
                                           mix(d.getFloatBlue(), s.getFloatBlue()), std::max(da, da * f));
    });
}

void blendImageRegionB(juce::Image& dst, const juce::Image& src, float amount, int x, int y, int width, int height,
                       int sx, int sy)
{
    colourOp(dst, src, x, y, width, height, sx, sy, [amount](juce::Colour d, juce::Colour s) {
        const float f = s.getFloatAlpha() * amount;
        // Adds light whatever the destination holds: dc 0 with sc 0.4 and f 0.5 becomes 0.2. Alpha
        // is raised to f where it was lower, so this one can also paint onto transparent pixels.
        // fromFloatRGBA limits sums above 1.
        auto mix = [f](float dc, float sc) { return dc + sc * f; };
        return juce::Colour::fromFloatRGBA(mix(d.getFloatRed(), s.getFloatRed()), mix(d.getFloatGreen(), s.getFloatGreen()),
                                           mix(d.getFloatBlue(), s.getFloatBlue()), std::max(d.getFloatAlpha(), f));
    });
}

void blendImageOver(juce::Image& dst, const juce::Image& src, float k, int x, int y, int width, int height, int sx, int sy)
{
    bytesOp(dst, src, x, y, width, height, sx, sy, [k](uint8_t* d, const uint8_t* s) {
        // What is laid over the destination is itself a crossfade, s * k + d * (1 - k), and F is
        // the share of the old destination that shows through it. At k 1 this is plain
        // source-over. At k 0 the destination is laid over itself, so alpha 128 grows to about
        // 191.
        const float F = 1.0f - (s[iA] * k + (1.0f - k) * d[iA]) / 255.0f;
        for (int c : { iB, iG, iR })
            d[c] = cutByte(s[c] * k + d[c] * (1.0f - k + F));
        // Equals the crossfade's alpha plus d[iA] * F, as the crossfade's alpha is 255 * (1 - F).
        // It must follow the colour loop and the computation of F, which need the old alpha.
        d[iA] = cutByte(255.0f - (255.0f - d[iA]) * F);
    });
}

void blendImageOverlay(juce::Image& dst, const juce::Image& src, int x)
{
    bytesOp(dst, src, 0, 0, -1, -1, x, 0, [](uint8_t* d, const uint8_t* s) {
        // A source byte of 127 is neutral: at full alpha it leaves the destination as it is, while
        // 137 adds 20 and 117 takes 20 away. The destination then takes over the source's alpha,
        // so a fully transparent source pixel clears it.
        const float a = s[iA] / 255.0f;
        for (int c : { iB, iG, iR })
            d[c] = cutByte((2.0f * (s[c] - 127.0f) + d[c]) * a);
        d[iA] = s[iA];
    });
}

// The same blend as compositeImageOver, but always read from the source's top-left corner.
void compositePremultipliedImage(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height)
{
    bytesOp(dst, src, x, y, width, height, 0, 0, [](uint8_t* d, const uint8_t* s) { compositeScaled(d, s, 1.0f); });
}

void compositeImageOver(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height, int sx, int sy)
{
    bytesOp(dst, src, x, y, width, height, sx, sy, [](uint8_t* d, const uint8_t* s) { compositeScaled(d, s, 1.0f); });
}

void compositeImageScaled(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height, int sx, int sy,
                          float amount)
{
    bytesOp(dst, src, x, y, width, height, sx, sy,
            [amount](uint8_t* d, const uint8_t* s) { compositeScaled(d, s, amount); });
}

void drawCrossfadedImagesOver(juce::Image& dst, const juce::Image& a, const juce::Image& b, float k, int x, int y,
                              int width, int height, int ax, int ay, int bx, int by)
{
    if (! isArgb(dst))
        return;
    // Both sources have to be usable, even at k 0 or 1, where only one of them contributes.
    const auto sa = readableSource(a, dst), sb = readableSource(b, dst);
    if (! sa.isValid() || ! sb.isValid())
        return;
    const juce::Image* srcs[] = { &sa, &sb };
    const int sxs[] = { ax, bx }, sys[] = { ay, by };
    // One placement serves both sources, because the loop walks all three bitmaps with the same xx
    // and yy.
    const auto p = place(dst, srcs, 2, x, y, width, height, sxs, sys);
    if (p.isEmpty())
        return;

    juce::Image::BitmapData d(dst, p.x, p.y, p.w, p.h, juce::Image::BitmapData::readWrite);
    juce::Image::BitmapData da(sa, p.sx[0], p.sy[0], p.w, p.h);
    juce::Image::BitmapData db(sb, p.sx[1], p.sy[1], p.w, p.h);
    for (int yy = 0; yy < p.h; ++yy)
        for (int xx = 0; xx < p.w; ++xx)
        {
            uint8_t* dp = d.getPixelPointer(xx, yy);
            const uint8_t* ap = da.getPixelPointer(xx, yy);
            const uint8_t* bp = db.getPixelPointer(xx, yy);
            // The sources are mixed first and laid over the destination afterwards: bytes 200 and
            // 100 at k 0.25 give 125. Two opaque images thus stay opaque throughout the fade,
            // whereas drawing one after the other at partial strength would let the destination
            // shine through.
            float m[4];
            for (int c = 0; c < 4; ++c)
                m[c] = ap[c] * k + bp[c] * (1.0f - k);
            const float keep = 1.0f - m[iA] / 255.0f;
            for (int c : { iB, iG, iR })
                dp[c] = cutByte(dp[c] * keep + m[c]);
            dp[iA] = cutByte(dp[iA] * keep + m[iA]);
        }
}
