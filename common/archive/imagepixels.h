#pragma once

// Internal pixel plumbing of the image helpers.

#include <juce_graphics/juce_graphics.h>
#include <algorithm>
#include <cstdint>

namespace jImagePixels
{
constexpr int iB = juce::PixelARGB::indexB, iG = juce::PixelARGB::indexG, iR = juce::PixelARGB::indexR,
              iA = juce::PixelARGB::indexA;

inline juce::Image makeImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, std::max(1, width), std::max(1, height), true, juce::SoftwareImageType());
}

// A byte result: cut towards zero, below 1 gives 0, above 255 gives 255 (NaN gives 0).
inline uint8_t cutByte(float v)
{
    if (! (v >= 1.0f))
        return 0;
    if (v > 255.0f)
        return 255;
    return (uint8_t) (int) v;
}

inline bool isArgb(const juce::Image& image)
{
    return image.isValid() && image.getFormat() == juce::Image::ARGB;
}

// The source as ARGB, and as a copy when it shares pixels with the destination,
// so that reading never sees bytes already written.
inline juce::Image readableSource(const juce::Image& src, const juce::Image& dst)
{
    if (! src.isValid())
        return {};
    juce::Image s = src.getFormat() == juce::Image::ARGB ? src : src.convertedToFormat(juce::Image::ARGB);
    if (s.getPixelData() == dst.getPixelData())
        s = s.createCopy();
    return s;
}

struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
    bool isEmpty() const { return w <= 0 || h <= 0; }
};

// Negative width or height runs to the edge; then clipped to the image.
inline Rect clipToImage(int imageW, int imageH, int x, int y, int w, int h)
{
    int64_t x0 = x, y0 = y;
    int64_t ww = w < 0 ? (int64_t) imageW - x : w;
    int64_t hh = h < 0 ? (int64_t) imageH - y : h;
    int64_t x1 = x0 + ww, y1 = y0 + hh;
    x0 = std::max<int64_t>(0, x0);
    y0 = std::max<int64_t>(0, y0);
    x1 = std::min<int64_t>(imageW, x1);
    y1 = std::min<int64_t>(imageH, y1);
    return { (int) x0, (int) y0, (int) std::max<int64_t>(0, x1 - x0), (int) std::max<int64_t>(0, y1 - y0) };
}

// A destination rectangle fed from up to two sources. A negative destination
// position moves the source starts on instead, and a negative source position
// moves the destination start; the width and height shrink to what all images hold.
struct Placement
{
    int x = 0, y = 0, w = 0, h = 0;
    int sx[2] = { 0, 0 }, sy[2] = { 0, 0 };
    bool isEmpty() const { return w <= 0 || h <= 0; }
};

inline Placement place(const juce::Image& dst, const juce::Image* const* srcs, int numSrcs, int x, int y, int w,
                       int h, const int* sx, const int* sy)
{
    int64_t X = x, Y = y;
    int64_t W = w < 0 ? (int64_t) dst.getWidth() - x : w;
    int64_t H = h < 0 ? (int64_t) dst.getHeight() - y : h;
    int64_t SX[2] = { numSrcs > 0 ? sx[0] : 0, numSrcs > 1 ? sx[1] : 0 };
    int64_t SY[2] = { numSrcs > 0 ? sy[0] : 0, numSrcs > 1 ? sy[1] : 0 };

    auto moveSources = [numSrcs](int64_t& pos, int64_t* srcPos, int64_t& size) {
        if (pos >= 0)
            return;
        const int64_t d = -pos;
        pos = 0;
        size -= d;
        for (int i = 0; i < numSrcs; ++i)
            srcPos[i] += d;
    };

    moveSources(X, SX, W);
    moveSources(Y, SY, H);
    for (int i = 0; i < numSrcs; ++i)
    {
        if (SX[i] < 0)
        {
            const int64_t d = -SX[i];
            X += d;
            W -= d;
            for (int j = 0; j < numSrcs; ++j)
                SX[j] += d;
        }
        if (SY[i] < 0)
        {
            const int64_t d = -SY[i];
            Y += d;
            H -= d;
            for (int j = 0; j < numSrcs; ++j)
                SY[j] += d;
        }
    }

    W = std::min<int64_t>(W, (int64_t) dst.getWidth() - X);
    H = std::min<int64_t>(H, (int64_t) dst.getHeight() - Y);
    for (int i = 0; i < numSrcs; ++i)
    {
        W = std::min<int64_t>(W, (int64_t) srcs[i]->getWidth() - SX[i]);
        H = std::min<int64_t>(H, (int64_t) srcs[i]->getHeight() - SY[i]);
    }

    Placement p;
    if (W <= 0 || H <= 0)
        return p;
    p.x = (int) X;
    p.y = (int) Y;
    p.w = (int) W;
    p.h = (int) H;
    for (int i = 0; i < numSrcs; ++i)
    {
        p.sx[i] = (int) SX[i];
        p.sy[i] = (int) SY[i];
    }
    return p;
}

inline Placement place1(const juce::Image& dst, const juce::Image& src, int x, int y, int w, int h, int sx, int sy)
{
    const juce::Image* s[] = { &src };
    const int sxs[] = { sx }, sys[] = { sy };
    return place(dst, s, 1, x, y, w, h, sxs, sys);
}
} // namespace jImagePixels
