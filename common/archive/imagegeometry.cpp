// Resampling, scaling, cropping and the symbol orientations.

#include "common/archive/imagehelpers.h"

#include "common/archive/imagepixels.h"

#include <cmath>
#include <vector>

using namespace jImagePixels;

namespace
{
// An image side from a real size: cut to an integer, at least 1, and bounded so
// that a wild factor cannot ask for an absurd allocation.
int toSide(double v)
{
    // Written as a negation so that a NaN, which fails every comparison, ends up as 1 too.
    if (! (v >= 1.0))
        return 1;
    // Has to come before the cast, because converting a double that does not fit an int is
    // undefined.
    if (v > 65536.0)
        return 65536;
    return (int) v;
}

// An image that is already ARGB, or invalid, is handed back as it is and shares its pixels with
// the argument, so callers must only read from the result.
juce::Image asArgb(const juce::Image& image)
{
    if (! image.isValid() || image.getFormat() == juce::Image::ARGB)
        return image;
    return image.convertedToFormat(juce::Image::ARGB);
}

// One target column (or row) of the box filter: the source cells it covers and
// their weights in 1/256 pixel.
struct Span
{
    int first = 0;
    std::vector<uint32_t> weights;
};

// Divides the source side into targetSize stretches, with positions in 1/256 pixel. Going from 5
// cells to 2, each stretch is 640 long: the first takes cells 0, 1 and 2 with weights 256, 256 and
// 128, the second cells 2, 3 and 4 with 128, 256 and 255.
std::vector<Span> makeSpans(int sourceSize, int targetSize)
{
    const float f = (float) (sourceSize * 256) / (float) targetSize;
    // Keeps the last stretch inside the last cell; without it p1 >> 8 would name a cell past the
    // end of the source.
    const int limit = sourceSize * 256 - 1;
    std::vector<Span> spans((size_t) targetSize);
    for (int i = 0; i < targetSize; ++i)
    {
        const int p0 = (int) ((float) i * f);
        const int p1 = std::min(limit, (int) ((float) (i + 1) * f));
        const int c0 = p0 >> 8, c1 = p1 >> 8;
        auto& s = spans[(size_t) i];
        s.first = c0;
        // A stretch that ends exactly on a cell border still lists the next cell, with weight 0.
        // The limit above guarantees that this cell exists.
        for (int c = c0; c <= c1; ++c)
        {
            uint32_t w = 256;
            if (c0 != c1)
            {
                if (c == c0)
                    w = 256u - (uint32_t) (p0 & 255);
                else if (c == c1)
                    w = (uint32_t) (p1 & 255);
            }
            s.weights.push_back(w);
        }
    }
    return spans;
}

// Moves each source pixel to the place that mapX and mapY return; both get the source position and
// the source's sides. The mapping has to be one-to-one and fit the sides chosen by swapSides, as
// nothing here checks the destination or fills gaps. The four-byte copy relies on asArgb.
juce::Image transformed(const juce::Image& image, bool swapSides, int (*mapX)(int, int, int, int),
                        int (*mapY)(int, int, int, int))
{
    const auto src = asArgb(image);
    if (! src.isValid())
        return {};
    const int W = src.getWidth(), H = src.getHeight();
    auto dst = makeImage(swapSides ? H : W, swapSides ? W : H);
    juce::Image::BitmapData s(src, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData d(dst, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            memcpy(d.getPixelPointer(mapX(x, y, W, H), mapY(x, y, W, H)), s.getPixelPointer(x, y), 4);
    return dst;
}
} // namespace

//==============================================================================
juce::Image resampleImageToSize(const juce::Image& source, int width, int height)
{
    auto target = makeImage(width, height);
    if (! source.isValid())
        return target;

    const int w = target.getWidth(), h = target.getHeight();
    const int W = source.getWidth(), H = source.getHeight();

    // The box filter reads four bytes per pixel, so other formats take the graphics route, as does
    // any widening. Only the width decides: when the height grows while the width does not, the
    // filter below runs and repeats source rows.
    if (W < w || source.getFormat() != juce::Image::ARGB)
    {
        juce::Graphics g(target);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImageTransformed(source, juce::AffineTransform::scale((float) w / (float) W, (float) h / (float) H));
        return target;
    }

    // Box filter with coverage weights in 1/256 pixel; the shift keeps the
    // weight products small for strong reductions.
    const float q = (float) ((juce::int64) (W / w + 1) * (H / h + 1)) * std::nextafter(1.0f / 256.0f, 1.0f);
    // Reducing 4000 by 4000 to 100 by 100 gives 41 * 41 / 256, about 6.6, hence a shift of 3. At
    // 400 by 400 to the same size q is below 1 and the weights keep all their bits.
    const int shift = q > 1.0f ? std::min(15, (int) std::ceil(std::log2((double) q))) : 0;

    const auto cols = makeSpans(W, w);
    const auto rows = makeSpans(H, h);

    juce::Image::BitmapData s(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData d(target, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < h; ++j)
    {
        const auto& row = rows[(size_t) j];
        for (int i = 0; i < w; ++i)
        {
            const auto& col = cols[(size_t) i];
            uint64_t sum[4] = { 0, 0, 0, 0 }, total = 0;
            for (size_t r = 0; r < row.weights.size(); ++r)
            {
                const uint8_t* line = s.getLinePointer(row.first + (int) r);
                for (size_t c = 0; c < col.weights.size(); ++c)
                {
                    // Both weights are at most 256, so the product fits 32 bits before the shift.
                    const uint64_t wgt = (row.weights[r] * col.weights[c]) >> shift;
                    const uint8_t* p = line + (size_t) (col.first + (int) c) * (size_t) s.pixelStride;
                    // The bytes are premultiplied, so averaging them directly weights each colour
                    // by its alpha, and transparent pixels do not tint the edges.
                    for (int k = 0; k < 4; ++k)
                        sum[k] += wgt * p[k];
                    total += wgt;
                }
            }
            uint8_t* out = d.getPixelPointer(i, j);
            // Dividing by the weights really used, not by a nominal area, absorbs the bits lost in
            // the shift and the shortened last cell: an area of one value keeps exactly that
            // value. The test for 0 guards the division.
            for (int k = 0; k < 4; ++k)
                out[k] = total > 0 ? (uint8_t) (sum[k] / total) : 0;
        }
    }
    return target;
}

juce::Image scaleImageByFactor(const juce::Image& source, double k, bool nullWhenEmpty)
{
    if (! source.isValid())
        return nullWhenEmpty ? juce::Image() : makeImage(1, 1);
    return resampleImageToSize(source, toSide(source.getWidth() * k), toSide(source.getHeight() * k));
}

juce::Image scaleImageToFit(const juce::Image& source, int width, int height)
{
    if (! source.isValid())
        return makeImage(1, 1);
    // The smaller ratio wins, so the whole picture fits with its proportions kept: 200 by 100 into
    // 100 by 100 gives 100 by 50, without padding. Smaller sources are enlarged.
    const double k = std::min((double) width / source.getWidth(), (double) height / source.getHeight());
    return resampleImageToSize(source, toSide(source.getWidth() * k), toSide(source.getHeight() * k));
}

// The upper half of the image is the picture, and the lower half is a mask whose red byte says how
// strongly tint brightens the pixel that lies half the height above it. With an odd height the
// last row is not used.
juce::Image makeHalfHeightImage(const juce::Image& image, juce::Colour tint)
{
    const auto src = asArgb(image);
    if (! src.isValid())
        return makeImage(1, 1);

    const int W = src.getWidth(), half = src.getHeight() / 2;
    auto dst = makeImage(W, half);
    if (half == 0)
        return dst;

    uint32_t tb[4] = { 0, 0, 0, 0 };
    tb[iB] = tint.getBlue();
    tb[iG] = tint.getGreen();
    tb[iR] = tint.getRed();
    juce::Image::BitmapData s(src, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData d(dst, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < W; ++x)
        {
            const uint8_t* p = s.getPixelPointer(x, y);
            const uint8_t* mask = s.getPixelPointer(x, y + half);
            uint8_t* out = d.getPixelPointer(x, y);
            const uint32_t a = p[iA];
            // Mask values up to 120 leave the pixel untinted; 255 gives the greatest strength,
            // 135.
            const uint32_t t = mask[iR] > 120 ? mask[iR] - 120u : 0u;
            for (int c : { iB, iG, iR })
            {
                uint32_t v = p[c];
                // Alpha is divided out first, so that the tint acts on the true colour. An alpha
                // of 0 would divide by zero, and 255 needs no change.
                if (a == 0)
                    v = 0;
                else if (a < 255)
                    v = std::min(255u, v * 255u / a);
                // The tint can only brighten, and in proportion to the colour: v 100 with t 64 and
                // a tint byte of 128 gains 25. Black pixels and black tint bytes gain nothing.
                v = std::min(255u, v + ((v * t * tb[c]) >> 15));
                // Multiplies alpha back in. The result cannot exceed a, as premultiplied pixels
                // require: v 255 at alpha 128 gives 127.
                if (a == 0)
                    v = 0;
                else if (a < 255)
                    v = (v * a + 127u) / 256u;
                out[c] = (uint8_t) v;
            }
            out[iA] = (uint8_t) a;
        }
    return dst;
}

// Highest alpha in the column, from 0 to 1; an invalid image or a column outside it counts as
// fully transparent.
float getColumnMaxAlpha(const juce::Image& image, int column)
{
    const auto src = asArgb(image);
    if (! src.isValid() || column < 0 || column >= src.getWidth())
        return 0.0f;
    juce::Image::BitmapData s(src, juce::Image::BitmapData::readOnly);
    int best = 0;
    for (int y = 0; y < s.height; ++y)
        best = std::max(best, (int) s.getPixelPointer(column, y)[iA]);
    return best / 255.0f;
}

float getRowMaxAlpha(const juce::Image& image, int row)
{
    const auto src = asArgb(image);
    if (! src.isValid() || row < 0 || row >= src.getHeight())
        return 0.0f;
    juce::Image::BitmapData s(src, juce::Image::BitmapData::readOnly);
    int best = 0;
    for (int x = 0; x < s.width; ++x)
        best = std::max(best, (int) s.getPixelPointer(x, row)[iA]);
    return best / 255.0f;
}

// Gives an invalid image when nothing reaches the threshold, and also when just one row or one
// column does. The image is converted once up front, so the per-row and per-column calls below
// find it ready.
juce::Image trimTransparentBorders(const juce::Image& image, float threshold)
{
    const auto src = asArgb(image);
    if (! src.isValid())
        return {};
    const int W = src.getWidth(), H = src.getHeight();
    int top = -1, bottom = -1, left = -1, right = -1;
    // Runs through all rows without stopping early, because bottom has to end up at the last
    // match; transparent gaps inside the picture are therefore kept.
    for (int y = 0; y < H; ++y)
        if (getRowMaxAlpha(src, y) >= threshold)
        {
            if (top < 0)
                top = y;
            bottom = y;
        }
    for (int x = 0; x < W; ++x)
        if (getColumnMaxAlpha(src, x) >= threshold)
        {
            if (left < 0)
                left = x;
            right = x;
        }

    // The last qualifying row and column are left out.
    if (! (left >= 0 && left < right && right < W && top >= 0 && top < bottom && bottom < H))
        return {};
    // A clipped image still refers to the pixels of the larger one; the copy makes the result
    // independent of it.
    return src.getClippedImage({ left, top, right - left, bottom - top }).createCopy();
}

// Quarter turn clockwise: the top-left pixel goes to the top-right corner, and a 3 by 2 image
// becomes 2 by 3.
juce::Image orientImageCode5(const juce::Image& image)
{
    return transformed(image, true, [](int, int y, int, int H) { return H - 1 - y; }, [](int x, int, int, int) { return x; });
}

// Half turn; the sides keep their lengths.
juce::Image orientImageCode6(const juce::Image& image)
{
    return transformed(image, false, [](int x, int, int W, int) { return W - 1 - x; },
                       [](int, int y, int, int H) { return H - 1 - y; });
}

// Quarter turn anticlockwise: the top-left pixel goes to the bottom-left corner.
juce::Image orientImageCode7(const juce::Image& image)
{
    return transformed(image, true, [](int, int y, int, int) { return y; }, [](int x, int, int W, int) { return W - 1 - x; });
}

// Left-right mirror.
juce::Image orientImageCode8(const juce::Image& image)
{
    return transformed(image, false, [](int x, int, int W, int) { return W - 1 - x; }, [](int, int y, int, int) { return y; });
}

// M90 is the left-right mirror followed by the quarter turn clockwise.
juce::Image orientImageCode9(const juce::Image& image)
{
    // The top-left pixel lands in the bottom-right corner, while the top-right and bottom-left
    // ones stay in their corners.
    return transformed(image, true, [](int, int y, int, int H) { return H - 1 - y; },
                       [](int x, int, int W, int) { return W - 1 - x; });
}

// Top-bottom mirror.
juce::Image orientImageCode10(const juce::Image& image)
{
    return transformed(image, false, [](int x, int, int, int) { return x; }, [](int, int y, int, int H) { return H - 1 - y; });
}

// M270 is the left-right mirror followed by the quarter turn anticlockwise.
juce::Image orientImageCode11(const juce::Image& image)
{
    // Swaps x and y, so the top-left pixel stays in its corner and rows become columns.
    return transformed(image, true, [](int, int y, int, int) { return y; }, [](int x, int, int, int) { return x; });
}
