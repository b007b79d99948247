// GUI asset loaders: names completed by extension, hi-res variants chosen by the
// effective scale (archive GUI scale times the requested one), results resized.

#include "common/archive/jSimpleArchive.h"

#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/imagepixels.h"
#include "common/archive/safeimage.h"

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The position in this table carries the factor: prefix k stands for artwork drawn k + 2 times as
// large, and the loaders derive their correction 1 / (k + 2) from it. Reordering the entries would
// break that. A prefix goes before the whole name with its folders, so "knobs/a.png" is looked up
// as "GUIx2 knobs/a.png".
const char* const variantPrefixes[] = { "GUIx2 ", "GUIx3 ", "GUIx4 " };

// Reads from the stream's current position to its end, so a caller can place the stream behind a
// header first, as loadFilmstrip does.
juce::Image decodeImage(juce::InputStream& in)
{
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes);
    return decodeImageBytes(bytes.getData(), bytes.getSize());
}

// Draws the vector picture directly at the target size, so the caller must not resize the result
// again. Text that does not parse, or whose root is not "svg", gives a null image.
juce::Image renderSvg(juce::InputStream& in, float scale)
{
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes);
    auto xml = parseBoundedXml(decodeTextBytes(bytes));
    if (xml == nullptr || ! xml->hasTagName("svg"))
        return {};
    auto drawable = juce::Drawable::createFromSVG(*xml);
    if (drawable == nullptr)
        return {};
    const auto bounds = drawable->getDrawableBounds();
    // Cuts off the fraction and keeps each side within 1 to 65536, so an empty, huge or NaN extent
    // still gives a size an image can be made with.
    auto side = [](float v) { return v >= 1.0f && v < 65536.0f ? (int) v : (v >= 65536.0f ? 65536 : 1); };
    auto img = jImagePixels::makeImage(side(bounds.getWidth() * scale), side(bounds.getHeight() * scale));
    juce::Graphics g(img);
    drawable->draw(g, 1.0f, juce::AffineTransform::scale(scale));
    return img;
}

// Runs before anything can fail in loadFilmstrip, so every early return there leaves zeros beside
// its null image.
void clearOutputs(int& count, int& width, int& height)
{
    count = width = height = 0;
}
} // namespace

juce::Image jSimpleArchive::loadImage(const juce::String& name, bool raw, float scale) const
{
    if (name.isEmpty())
        return {};

    auto n = name.replaceCharacter('\\', '/');
    if (n.startsWithChar('/'))
        n = n.substring(1);

    // The suffix test is case-sensitive and the order decides between twins: with both "a.jpg" and
    // "a.png" present, "a" becomes "a.jpg". When no completed name exists, the name stays as
    // given.
    if (! (n.endsWith(".png") || n.endsWith(".jpg") || n.endsWith(".svg")))
        for (const char* ext : { ".jpg", ".png", ".svg" })
            if (exists(n + ext))
            {
                n += ext;
                break;
            }

    float s = (float) getGuiScale() * scale;
    float v = 1.0f;
    // The first variant that exists wins, not the closest one: at s = 3 an existing x2 picture is
    // taken even if an x3 one is there. v makes up for its larger pixels. At s = 1.5 a 200 pixel
    // wide x2 picture is resized by 1.5 * 0.5 to 150 pixels, as a 100 pixel original would be.
    if (! raw && s > 1.0f)
        for (int k = 0; k < 3; ++k)
            if (exists(variantPrefixes[k] + n))
            {
                n = variantPrefixes[k] + n;
                v = 1.0f / (float) (k + 2);
                break;
            }

    juce::Image img;
    if (auto in = createInputStream(n))
    {
        if (n.endsWithIgnoreCase(".svg"))
        {
            img = renderSvg(*in, s);
            // The scale is already in the drawing; 1 makes the test at the end return it without
            // resizing.
            s = 1.0f;
        }
        else
        {
            img = decodeImage(*in);
        }
        // An entry that was found but cannot be decoded is reported and ends the search; the
        // fallback is asked only when no stream could be opened.
        if (! img.isValid())
            reportSharedFileProblem(isFolder() ? getPath() + "/" + n : getPath() + " (its entry " + n + ")",
                                    "could not be read: the picture in it is damaged.");
    }
    else if (getFallbackArchive() != nullptr)
    {
        img = getFallbackArchive()->loadImage(n, false, 1.0f);
    }

    if (raw || s == 1.0f || ! img.isValid())
        return img;
    return scaleImageByFactor(img, s * v);
}

juce::Image jSimpleArchive::loadFilmstrip(const juce::String& name, int& frameCount, int& frameWidth,
                                          int& frameHeight, double scale, int requestedWidth) const
{
    clearOutputs(frameCount, frameWidth, frameHeight);
    auto n = name.replaceCharacter('\\', '/');
    const float u = (float) (getGuiScale() * scale);
    float v = 1.0f;

    // The plain entry is used straight away only at a scale up to 1 with no requested width.
    // Otherwise a variant is preferred, even for shrinking, and the plain name remains when none
    // exists.
    if (! (u <= 1.0f && exists(n) && requestedWidth <= 0))
        for (int k = 0; k < 3; ++k)
            if (exists(variantPrefixes[k] + n))
            {
                n = variantPrefixes[k] + n;
                v = 1.0f / (float) (k + 2);
                break;
            }

    juce::MemoryBlock bytes;
    if (auto in = createInputStream(n))
        in->readIntoMemoryBlock(bytes);
    // Three header bytes and at least one byte of picture are needed.
    if (bytes.getSize() < 4)
        return {};

    const auto* header = static_cast<const uint8_t*>(bytes.getData());
    const int W = header[0], H = header[1], C = header[2];
    // The stream reads bytes in place without copying, so bytes must outlive it.
    juce::MemoryInputStream picture(header + 3, bytes.getSize() - 3, false);

    // A strip without frame size cannot be scaled or fitted to a width.
    if ((W == 0 || H == 0) && (requestedWidth > 0 || u != 1.0f))
        return {};

    // The header of a variant holds the variant's own frame size, hence the factor v. With W = 80
    // from an x2 entry and u = 1.5, w is 80 * 1.5 * 0.5 = 60.
    int w = (int) std::floor((double) W * u * v);
    int h = (int) std::floor((double) H * u * v);
    if (requestedWidth > 0)
    {
        if (w <= 0)
            return {};
        // Keeps the proportions: a 60 x 40 frame with a requested width of 30 becomes 30 x 20. The
        // height must be computed before w is overwritten.
        h = (int) (h * ((double) requestedWidth / w));
        w = requestedWidth;
    }

    // The stored frames already have the wanted size, for example an x2 strip at scale 2, so the
    // picture is returned without resampling.
    if (w == W && h == H)
    {
        auto img = decodeImage(picture);
        if (img.isValid())
        {
            frameCount = C;
            frameWidth = W;
            frameHeight = H;
        }
        return img;
    }

    auto img = decodeImage(picture);
    if (! img.isValid())
        return {};
    // A strip may hold two rows per counted frame, recognised by its height: with C = 10 and H =
    // 80, 1600 pixels mean 20 rows. The target height has to cover them all, while frameCount
    // still reports C.
    const int rows = img.getHeight() == 2 * C * H ? 2 * C : C;
    const juce::int64 targetHeight = (juce::int64) h * rows;
    // Also catches a frame count of 0, which makes the target height 0. The outputs are filled
    // only after this test.
    if (w <= 0 || targetHeight <= 0 || targetHeight > 65536)
        return {};

    frameCount = C;
    frameWidth = w;
    frameHeight = h;
    return resampleImageToSize(img, w, (int) targetHeight);
}

std::unique_ptr<juce::XmlElement> jSimpleArchive::loadXml(const juce::String& name, bool noScaling, double xOffset,
                                                          double yOffset) const
{
    // When the entry is missing here, the fallback does the whole job, so its layout is scaled by
    // the fallback's own getGuiScale().
    auto in = createInputStream(name.replaceCharacter('\\', '/'));
    if (in == nullptr)
        return getFallbackArchive() != nullptr ? getFallbackArchive()->loadXml(name, noScaling, xOffset, yOffset)
                                               : nullptr;

    juce::MemoryBlock bytes;
    in->readIntoMemoryBlock(bytes);
    auto xml = parseBoundedXml(decodeTextBytes(bytes));
    if (xml == nullptr)
    {
        // a skin without its layout shows nothing of it: the user hears which file it is
        const auto n = name.replaceCharacter('\\', '/');
        reportSharedFileProblem(isFolder() ? getPath() + "/" + n : getPath() + " (its entry " + n + ")",
                                "could not be read: the layout in it is damaged.");
        return nullptr;
    }
    if (noScaling)
        return xml;
    scaleSkinXmlGeometry(this, getGuiScale(), xml.get(), xOffset, yOffset);
    return xml;
}

juce::XmlElement* scaleSkinXmlGeometry(const jSimpleArchive* archive, double scale, juce::XmlElement* element,
                                       double xOffset, double yOffset)
{
    if (element == nullptr || (scale == 1.0 && xOffset == 0.0 && yOffset == 0.0))
        return element;

    // The clone name and file fields stay where they were drawn.
    const auto mapName = element->getStringAttribute("MapName");
    // The offsets are by-value parameters, so clearing them reaches this element and its
    // descendants but not its siblings. Scaling still applies.
    if (mapName == "CLONENAME" || mapName == "CLONEFILE")
        xOffset = yOffset = 0.0;

    // The shift is in unscaled units: x = 10 with offset 5 and scale 2 gives 30. Missing
    // attributes are not added, and cx and cy are sizes, so they are scaled but not shifted.
    if (element->hasAttribute("x"))
        element->setAttribute("x", (element->getDoubleAttribute("x") + xOffset) * scale);
    if (element->hasAttribute("y"))
        element->setAttribute("y", (element->getDoubleAttribute("y") + yOffset) * scale);
    if (element->hasAttribute("cx"))
        element->setAttribute("cx", element->getDoubleAttribute("cx") * scale);
    if (element->hasAttribute("cy"))
        element->setAttribute("cy", element->getDoubleAttribute("cy") * scale);

    for (auto* child : element->getChildIterator())
        scaleSkinXmlGeometry(archive, scale, child, xOffset, yOffset);
    return element;
}
