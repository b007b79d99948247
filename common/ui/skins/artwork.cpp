#include "common/ui/skins/artwork.h"

namespace twskin::art
{
namespace
{
using juce::Colour;
constexpr float pi = juce::MathConstants<float>::pi;
}   // namespace

juce::Image blank(int w, int h)
{
    // A juce::Image needs at least one pixel each way, hence the lower limit of 1. The image
    // starts cleared to transparent, and the software type keeps its pixels in ordinary memory
    // rather than in a platform bitmap.
    return juce::Image(juce::Image::ARGB, juce::jmax(1, w), juce::jmax(1, h), true, juce::SoftwareImageType());
}

juce::MemoryBlock png(const juce::Image& img)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(img, out);
    return out.getMemoryBlock();
}

// ---------------------------------------------------------------- the pictures
void knob(juce::Graphics& g, float w, float, int frame, int frames)
{
    // The radius stops 1.5 short of the edge to leave room for the shadow disc, which is shifted
    // down by 1.5 and so ends exactly at w.
    const float c = w / 2, r = w / 2 - 1.5f;
    // Frame 0 points to -135 degrees and the last frame to +135. With 5 frames, frame 1 is
    // position 0.25, or -67.5 degrees. A single frame would divide by zero, so it takes the middle
    // position and points straight up.
    const float position = frames > 1 ? (float) frame / (float) (frames - 1) : 0.5f;
    const float angle = (-135.0f + 270.0f * position) * pi / 180.0f;
    g.setColour(Colour(palette::edge).withAlpha(0.6f));
    g.fillEllipse(c - r, c - r + 1.5f, 2 * r, 2 * r);
    // The radial gradient is centred up and left of the cap's middle, which makes the light seem
    // to come from there.
    g.setGradientFill(juce::ColourGradient(Colour(palette::knobCap), c - r * 0.4f, c - r * 0.6f,
                                           Colour(palette::knobCapDark), c + r * 0.5f, c + r, true));
    g.fillEllipse(c - r, c - r, 2 * r, 2 * r);
    g.setColour(Colour(palette::edge));
    g.drawEllipse(c - r, c - r, 2 * r, 2 * r, 1.0f);
    g.setColour(Colour(palette::bevel).withAlpha(0.5f));
    g.drawEllipse(c - r * 0.78f, c - r * 0.78f, 1.56f * r, 1.56f * r, 0.75f);
    // Angles count clockwise from straight up, while y grows downwards, so the cosine is negated:
    // angle 0 gives (0, -1), the top of the knob.
    const float s = std::sin(angle), co = -std::cos(angle);
    g.setColour(Colour(palette::accent));
    // The pointer runs from 30% to 88% of the radius. Its width is w / 16 but at least 2, so knobs
    // narrower than 32 keep a visible pointer.
    g.drawLine(c + s * r * 0.3f, c + co * r * 0.3f, c + s * r * 0.88f, c + co * r * 0.88f, juce::jmax(2.0f, w / 16));
}

void toggleSwitch(juce::Graphics& g, float w, float h, int frame, int)
{
    const float c = w / 2;
    g.setColour(Colour(palette::edge));
    g.fillEllipse(c - w * 0.3f, h / 2 - w * 0.3f, w * 0.6f, w * 0.6f);
    g.setColour(Colour(palette::screw));
    g.fillEllipse(c - w * 0.22f, h / 2 - w * 0.22f, w * 0.44f, w * 0.44f);
    // Only frame 1 is the raised, accented position; any other frame draws the lever down. For h =
    // 50 the tip sits at 6 or at 44.
    const float tip = frame == 1 ? h * 0.12f : h * 0.88f;
    g.setColour(frame == 1 ? Colour(palette::accent) : Colour(palette::text));
    g.drawLine(c, h / 2, c, tip, w * 0.2f);
    g.fillEllipse(c - w * 0.16f, tip - w * 0.16f, w * 0.32f, w * 0.32f);
}

void button(juce::Graphics& g, float w, float h, int frame, int frames)
{
    // The last frame is the on state, and it wins over hover. With 3 frames the order is normal,
    // hover, on; with 2 frames, frame 1 is on and there is no hover picture.
    const bool on = frame == frames - 1, hover = ! on && frame == 1;
    // The inset of 1 keeps the outline, which is stroked half inside and half outside this
    // rectangle, within the picture.
    const juce::Rectangle<float> r(1, 1, w - 2, h - 2);
    g.setGradientFill(juce::ColourGradient(Colour(on ? palette::accentDim : palette::bevel), 0, 0,
                                           Colour(palette::knobCapDark), 0, h, false));
    g.fillRoundedRectangle(r, 3);
    g.setColour(on ? Colour(palette::accent) : Colour(palette::edge).brighter(hover ? 0.8f : 0.0f));
    g.drawRoundedRectangle(r, 3, on ? 1.5f : 1.0f);
}

void footswitch(juce::Graphics& g, float w, float, int frame, int frames)
{
    const bool on = frame == frames - 1;
    const float c = w / 2, r = w / 2 - 2;
    g.setColour(Colour(palette::edge));
    g.fillEllipse(c - r, c - r, 2 * r, 2 * r);
    // The cap shrinks from 84% to 78% of the radius when on, so it looks pressed in, and the
    // accent ring below marks the same state.
    const float inner = on ? r * 0.78f : r * 0.84f;
    g.setGradientFill(juce::ColourGradient(Colour(palette::screw).brighter(frame == 1 ? 0.3f : 0.0f), c, c - inner,
                                           Colour(palette::knobCapDark), c, c + inner, false));
    g.fillEllipse(c - inner, c - inner, 2 * inner, 2 * inner);
    if (on)
    {
        g.setColour(Colour(palette::accent));
        g.drawEllipse(c - r + 1, c - r + 1, 2 * r - 2, 2 * r - 2, 1.5f);
    }
}

void faderCap(juce::Graphics& g, float w, float h, int frame, int frames, bool vertical)
{
    // Tilt runs from -0.5 on the first frame to +0.5 on the last, so the cap's brightening falls
    // from 0.3 to 0 over the strip. A single frame has tilt 0 and gets 0.15.
    const float tilt = frames > 1 ? (float) frame / (float) (frames - 1) - 0.5f : 0.0f;
    const juce::Rectangle<float> r(1, 1, w - 2, h - 2);
    g.setGradientFill(juce::ColourGradient(Colour(palette::knobCap).brighter(0.3f * (0.5f - tilt)), 0, 0,
                                           Colour(palette::knobCapDark), vertical ? 0 : w, vertical ? h : 0, false));
    g.fillRoundedRectangle(r, 2);
    g.setColour(Colour(palette::edge));
    g.drawRoundedRectangle(r, 2, 1);
    g.setColour(Colour(palette::accent));
    // The mark is 2 thick and starts 1 before the middle, so it is centred on the cap. It lies
    // across the direction of travel.
    if (vertical)
        g.fillRect(2.0f, h / 2 - 1, w - 4, 2.0f);
    else
        g.fillRect(w / 2 - 1, 2.0f, 2.0f, h - 4);
}

void lamp(juce::Graphics& g, float w, bool lit)
{
    const float c = w / 2, r = w / 2 - 1;
    if (lit)
    {
        // The halo fades to the accent colour at zero alpha, not to another colour, so its rim
        // blends into whatever lies behind the lamp.
        g.setGradientFill(juce::ColourGradient(Colour(palette::accent).brighter(0.6f), c, c,
                                               Colour(palette::accent).withAlpha(0.0f), c + r, c, true));
        g.fillEllipse(c - r, c - r, 2 * r, 2 * r);
        g.setColour(Colour(palette::accent));
        g.fillEllipse(c - r * 0.55f, c - r * 0.55f, 1.1f * r, 1.1f * r);
    }
    else
    {
        // The unlit lamp has a dark rim at 70% of the radius instead of a halo. The core is 55% in
        // both states, so the lamp does not change size when it lights.
        g.setColour(Colour(palette::edge));
        g.fillEllipse(c - r * 0.7f, c - r * 0.7f, 1.4f * r, 1.4f * r);
        g.setColour(Colour(palette::accentDim));
        g.fillEllipse(c - r * 0.55f, c - r * 0.55f, 1.1f * r, 1.1f * r);
    }
}

void meterBar(juce::Graphics& g, float w, float h, bool lit)
{
    if (lit)
        g.setGradientFill(
            juce::ColourGradient(Colour(palette::meterLow), 0, 0, Colour(palette::meterHigh), w, 0, false));
    else
        g.setColour(Colour(palette::header));
    g.fillRoundedRectangle(0, 0, w, h, 2);
}

// layers of the needle meter: face, scale, glass, shadow, pivot
void needleLayer(juce::Graphics& g, float w, float h, int layer)
{
    // The scale and the pivot share this origin, near the bottom edge. The arc's radius comes from
    // the height alone, and the outermost ticks reach about 0.61 h to either side, so the picture
    // must be wider than about 1.23 h to hold them.
    const float ox = w / 2, oy = h * 0.95f, r = h * 0.8f;
    switch (layer)
    {
        case 0:
            g.setGradientFill(juce::ColourGradient(Colour(0xfff1e8d0u), ox, 0, Colour(0xffc9bc98u), ox, h, false));
            g.fillRoundedRectangle(0, 0, w, h, 4);
            break;
        case 1:
            g.setColour(Colour(palette::edge));
            for (int i = 0; i <= 10; ++i)
            {
                // Eleven ticks, 10 degrees apart, run from -50 to +50, with i = 5 upright. Ticks
                // 0, 5 and 10 are drawn twice as thick.
                const float a = (-50.0f + 10.0f * (float) i) * pi / 180.0f;
                g.drawLine(ox + std::sin(a) * r * 0.9f, oy - std::cos(a) * r * 0.9f, ox + std::sin(a) * r,
                           oy - std::cos(a) * r, i % 5 == 0 ? 1.5f : 0.75f);
            }
            break;
        case 2:
            // The reflection covers the upper half only and has faded to nothing where that half
            // ends, so no edge shows across the face.
            g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.25f), 0, 0,
                                                   juce::Colours::white.withAlpha(0.0f), 0, h * 0.5f, false));
            g.fillRoundedRectangle(0, 0, w, h * 0.5f, 4);
            break;
        case 3:
            g.setColour(Colour(palette::edge));
            g.drawRoundedRectangle(0.5f, 0.5f, w - 1, h - 1, 4, 1);
            break;
        default:
            // Layer 4 and any number outside 0 to 3 end up here and draw the pivot.
            g.setColour(Colour(palette::edge));
            g.fillEllipse(ox - 4, oy - 4, 8, 8);
            break;
    }
}

void speakerCone(juce::Graphics& g, float w)
{
    const float c = w / 2;
    g.setColour(Colour(palette::edge));
    g.fillEllipse(0, 0, w, w);
    for (int i = 0; i < 6; ++i)
    {
        // The discs shrink from 92% to 27% of the cone's radius in steps of 13%. They are painted
        // largest first, so each later one leaves just a ring of the one before; alternate shades
        // make the ridges.
        const float r = c * (0.92f - 0.13f * (float) i);
        g.setColour(Colour(palette::knobCapDark).brighter(0.15f * (float) (i % 2)));
        g.fillEllipse(c - r, c - r, 2 * r, 2 * r);
    }
    g.setColour(Colour(palette::knobCap));
    g.fillEllipse(c - c * 0.18f, c - c * 0.18f, c * 0.36f, c * 0.36f);
}

void selectionDot(juce::Graphics& g, float w)
{
    g.setColour(Colour(palette::edge));
    g.fillEllipse(0, 0, w, w);
    g.setColour(Colour(palette::accent));
    // The inset of 2 leaves the dark disc showing as a rim, so w has to be more than 4 for the
    // accent to appear.
    g.fillEllipse(2, 2, w - 4, w - 4);
}

// A brushed grain at the picture's own resolution, one shade a row (rows compress well),
// from a fixed seed: the same bytes on every build.
void grain(juce::Image& img, float amount, int seed)
{
    // One random number is drawn per row, so the pattern depends on the seed and the row and not
    // on the image's width.
    juce::Random random(seed);
    juce::Image::BitmapData data(img, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < img.getHeight(); ++y)
    {
        // The shift lies between minus and plus half of amount: 0.1 gives at most 0.05 lighter or
        // darker.
        const float d = (random.nextFloat() - 0.5f) * amount;
        for (int x = 0; x < img.getWidth(); ++x)
        {
            // brighter and darker expect a positive amount, so the sign picks the call. Both keep
            // the pixel's alpha, so transparent corners stay transparent.
            const auto p = data.getPixelColour(x, y);
            data.setPixelColour(x, y, d > 0 ? p.brighter(d) : p.darker(-d));
        }
    }
}

void panel(juce::Graphics& g, float w, float h, bool rack)
{
    g.setGradientFill(juce::ColourGradient(Colour(rack ? palette::rackTop : palette::panelTop), 0, 0,
                                           Colour(rack ? palette::rackBottom : palette::panelBottom), 0, h, false));
    g.fillRoundedRectangle(0, 0, w, h, rack ? 2.0f : 8.0f);
    if (! rack)
    {
        g.setColour(Colour(palette::header));
        // The title area starts at 4 and is headerHeight - 6 tall, so it ends 2 above
        // headerHeight. A rack panel has a block 120 wide at its left end instead.
        g.fillRoundedRectangle(4, 4, w - 8, (float) headerHeight - 6, 5.0f);
    }
    else
    {
        g.setColour(Colour(palette::header));
        g.fillRect(4.0f, 4.0f, 120.0f, h - 8);
    }
    // The bevel goes first because its stroke, from 0.5 to 1.5, partly lies under the edge line,
    // which is centred on 0.5 to fill exactly the outermost pixel.
    g.setColour(Colour(palette::bevel));
    g.drawRoundedRectangle(1, 1, w - 2, h - 2, rack ? 2.0f : 7.0f, 1.0f);
    g.setColour(Colour(palette::edge));
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1, h - 1, rack ? 2.0f : 8.0f, 1.0f);
    // corner screws
    g.setColour(Colour(palette::screw));
    const float s = 6;
    // The pairs are the top left corners of the screws, one in each bottom corner. With a size of
    // 6, an offset of 12 leaves a margin of 6 to the panel's edge.
    for (const auto& [x, y] : { std::pair { 6.0f, h - 12.0f }, { w - 12.0f, h - 12.0f } })
        g.fillEllipse(x, y, s, s);
}

void cabinetPicture(juce::Graphics& g, float w, float h, int speakers)
{
    g.setColour(Colour(palette::edge));
    g.fillRoundedRectangle(0, 0, w, h, 6);
    g.setColour(Colour(0xff2a2622u));
    g.fillRoundedRectangle(6, 6, w - 12, h - 12, 4);
    // One speaker gives a single cell, 2 or 3 give two side by side, and 4 or more give two by
    // two.
    const int across = speakers >= 2 ? 2 : 1, down = speakers >= 4 ? 2 : 1;
    const float cw = (w - 12) / (float) across, ch = (h - 12) / (float) down;
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < down; ++j)
        {
            const float d = juce::jmin(cw, ch) * 0.82f;
            // The saved state undoes the translation after each speaker; without it the offsets
            // would add up from one cell to the next.
            juce::Graphics::ScopedSaveState s(g);
            // This centres the cone in its cell. With w = 212, h = 112 and 2 speakers, cells are
            // 100 by 100 and d is 82, so the cones start at x = 15 and x = 115, both at y = 15.
            g.addTransform(juce::AffineTransform::translation(6 + cw * ((float) i + 0.5f) - d / 2,
                                                              6 + ch * ((float) j + 0.5f) - d / 2));
            speakerCone(g, d);
        }
}

void microphonePicture(juce::Graphics& g, float w, float h)
{
    const float bw = w * 0.32f;
    g.setColour(Colour(palette::screw));
    // A corner radius of half the body's width rounds both ends completely. The five lines below
    // run from 13% to 33% of the height and suggest the grille.
    g.fillRoundedRectangle((w - bw) / 2, h * 0.08f, bw, h * 0.84f, bw / 2);
    g.setColour(Colour(palette::edge));
    for (int i = 1; i < 6; ++i)
        g.drawLine((w - bw) / 2, h * (0.08f + 0.05f * (float) i), (w + bw) / 2, h * (0.08f + 0.05f * (float) i), 1);
}

// ---------------------------------------------------------------- the editor's chain strips
void fill(juce::Graphics& g, float w, float h, uint32_t top, uint32_t bottom)
{
    // The colours are packed ARGB, so their top byte must be ff for an opaque strip. The corners
    // are square, which lets neighbouring strips meet without gaps.
    g.setGradientFill(juce::ColourGradient(Colour(top), 0, 0, Colour(bottom), 0, h, false));
    g.fillRect(0.0f, 0.0f, w, h);
}

// A soft shadow that fades from `dark` at one edge to nothing at the other.
void shade(juce::Graphics& g, float w, float h, bool horizontal, bool fromStart, float dark)
{
    // Both ends are black and differ in alpha alone, so the fade darkens what is below without
    // tinting it.
    const auto c0 = juce::Colours::black.withAlpha(dark), c1 = juce::Colours::black.withAlpha(0.0f);
    const float x1 = horizontal ? w : 0, y1 = horizontal ? 0 : h;
    // The gradient runs along x when horizontal and along y otherwise; fromStart selects the dark
    // end. Horizontal with fromStart false and dark 0.4 goes from clear at the left to 0.4 at the
    // right.
    g.setGradientFill(juce::ColourGradient(fromStart ? c0 : c1, 0, 0, fromStart ? c1 : c0, x1, y1, false));
    g.fillRect(0.0f, 0.0f, w, h);
}

void glow(juce::Graphics& g, float w, float h, float alpha)
{
    // The second point lies on the top edge, so the fade's radius is h / 2 in every direction,
    // whatever w is. For 100 by 40 the light spans x from 30 to 70.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(alpha), w / 2, h / 2,
                                           juce::Colours::white.withAlpha(0.0f), w / 2, 0, true));
    g.fillEllipse(0, 0, w, h);
}

void floorPicture(juce::Graphics& g, float w, float h)
{
    fill(g, w, h, 0xff2a2723u, 0xff14120fu);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    // The lines start at 0 and lie 42 apart, so copies stacked vertically keep an even pattern
    // when h is a multiple of 42: at h = 84 the lines are at 0 and 42, and the next copy continues
    // at 84.
    for (float y = 0; y < h; y += 42)
        g.drawLine(0, y, w, y, 1);
}

void boardRail(juce::Graphics& g, float w, float h, bool left)
{
    fill(g, w, h, palette::bevel, palette::edge);
    g.setColour(Colour(palette::edge));
    g.drawRect(0.0f, 0.0f, w, h, 1.0f);
    g.setColour(Colour(palette::screw));
    // The two rails mirror each other: screws sit left of centre on the left rail and right of
    // centre on the right one.
    const float x = left ? w * 0.4f : w * 0.6f;
    for (const float y : { h * 0.15f, h * 0.85f })
        g.fillEllipse(x - 3, y - 3, 6, 6);
}

void boardTile(juce::Graphics& g, float w, float h, bool lower)
{
    fill(g, w, h, lower ? palette::knobCapDark : palette::rackTop, lower ? palette::edge : palette::rackBottom);
    g.setColour(Colour(palette::edge).withAlpha(0.6f));
    g.drawLine(0, 1, w, 1, 1);
}

void rackRail(juce::Graphics& g, float w, float h)
{
    fill(g, w, h, palette::screw, palette::knobCapDark);
    g.setColour(Colour(palette::edge));
    // Slot width follows the rail, but the height stays 6, with y as the slot's middle.
    for (const float y : { h * 0.25f, h * 0.75f })
        g.fillRoundedRectangle(w * 0.3f, y - 3, w * 0.4f, 6, 2);
}

// The insert marker's glow: a bright line along the long side, fading across it.
void insertGlow(juce::Graphics& g, float w, float h, bool vertical)
{
    const auto lit = Colour(palette::accent);
    const float across = vertical ? w : h;
    for (float d = 0; d < across / 2; d += 1)
    {
        // Squaring k makes the glow drop quickly next to the bright centre: with across = 20,
        // alpha is 1 at d = 0 and 0.25 at d = 5.
        const float k = 1.0f - d / (across / 2);
        g.setColour(lit.withAlpha(k * k));
        if (vertical)
        {
            // The two lines mirror each other about the middle and never share a pixel, so alpha
            // does not build up. For w = 20 they start at columns 9 and 10 and end at 0 and 19.
            g.fillRect(w / 2 - d - 1, 0.0f, 1.0f, h);
            g.fillRect(w / 2 + d, 0.0f, 1.0f, h);
        }
        else
        {
            g.fillRect(0.0f, h / 2 - d - 1, w, 1.0f);
            g.fillRect(0.0f, h / 2 + d, w, 1.0f);
        }
    }
}

void chock(juce::Graphics& g, float w, float h)
{
    g.setColour(Colour(0xffd8b400u));
    g.fillRoundedRectangle(0, 0, w, h, 3);
    g.setColour(Colour(palette::edge));
    // Each stripe leans right by h on its way up, so the first one starts at -h; starting at 0
    // would leave the upper left corner without stripes.
    for (float x = -h; x < w; x += 10)
        g.drawLine(x, h, x + h, 0, 4);
}

void addDevice(juce::Graphics& g, float w, float h, uint32_t ring, float fillAlpha)
{
    // Taking 4 off the short side leaves 2 around the circle, enough for the outer half of the
    // ring's stroke of 3.
    const float d = juce::jmin(w, h) - 4;
    const float x = (w - d) / 2, y = (h - d) / 2;
    // withAlpha replaces the alpha in ring for the fill only; the circle and the plus sign keep
    // the colour as passed.
    g.setColour(Colour(ring).withAlpha(fillAlpha));
    g.fillEllipse(x, y, d, d);
    g.setColour(Colour(ring));
    g.drawEllipse(x, y, d, d, 3);
    g.drawLine(w / 2, y + d * 0.25f, w / 2, y + d * 0.75f, 5);
    g.drawLine(x + d * 0.25f, h / 2, x + d * 0.75f, h / 2, 5);
}

void unknownSkin(juce::Graphics& g, float w, float h)
{
    // The picture counts as a rack unit when it is wider than tall, the same test thumbnail uses;
    // a square one gets the other panel.
    panel(g, w, h, w > h);
    g.setColour(Colour(palette::textDim));
    const float d = juce::jmin(w, h) * 0.3f;
    g.drawEllipse(w / 2 - d / 2, h / 2 - d / 2, d, d, 3);
}

void folderIcon(juce::Graphics& g, float w, float h)
{
    g.setColour(Colour(palette::accent));
    // The tab reaches down to 40% of the height and the body starts at 30%, so they overlap and
    // read as one shape.
    g.fillRoundedRectangle(1, h * 0.2f, w * 0.45f, h * 0.2f, 1.5f);
    g.fillRoundedRectangle(1, h * 0.3f, w - 2, h * 0.55f, 1.5f);
}

void cancelButton(juce::Graphics& g, float w, float h, float alpha)
{
    const float d = juce::jmin(w, h) - 2.0f, x = (w - d) / 2, y = (h - d) / 2;
    // The same alpha goes to the disc, the ring and the cross, so the whole button fades together.
    g.setColour(Colour(palette::knobCapDark).withAlpha(alpha));
    g.fillEllipse(x, y, d, d);
    g.setColour(Colour(palette::text).withAlpha(alpha));
    g.drawEllipse(x + 1, y + 1, d - 2, d - 2, 1.5f);
    // The cross spans the middle 36% of the disc, from 32% to 68% both ways. For 24 by 24, d is 22
    // and the strokes run between about 8 and 16.
    const float a = x + d * 0.32f, b = x + d * 0.68f, c = y + d * 0.32f, e = y + d * 0.68f;
    g.drawLine(a, c, b, e, 2.0f);
    g.drawLine(b, c, a, e, 2.0f);
}

void tickBox(juce::Graphics& g, float w, float h, bool on)
{
    const juce::Rectangle<float> box(1.0f, 1.0f, w - 2.0f, h - 2.0f);
    const float corner = juce::jmin(w, h) * 0.2f;
    g.setColour(Colour(palette::edge));
    g.fillRoundedRectangle(box, corner);
    if (on)
    {
        const auto lit = Colour(palette::meterLow);
        g.setGradientFill(
            juce::ColourGradient(lit.brighter(0.4f), 0.0f, 2.0f, lit.darker(0.3f), 0.0f, h - 2.0f, false));
        // The fill is 1.5 smaller on each side than the dark box under it, which stays visible as
        // a rim. The smaller corner keeps the two curves close to parallel.
        g.fillRoundedRectangle(box.reduced(1.5f), corner * 0.8f);
        juce::Path tick;
        tick.startNewSubPath(w * 0.25f, h * 0.52f);
        tick.lineTo(w * 0.43f, h * 0.7f);
        tick.lineTo(w * 0.76f, h * 0.3f);
        g.setColour(Colour(palette::edge));
        // The tick's thickness follows the width but stays at least 1.5, a limit that applies
        // below w = 12.5.
        g.strokePath(tick, juce::PathStrokeType(juce::jmax(1.5f, w * 0.12f), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour(Colour(palette::knobCapDark));
        g.fillRoundedRectangle(box.reduced(1.5f), corner * 0.8f);
    }
    g.setColour(Colour(palette::bevel));
    g.drawRoundedRectangle(box, corner, 1.0f);
}

void schematicSymbol(juce::Graphics& g, float w, float h, const juce::String& symbol, bool hidden)
{
    // All parts of a symbol gather in this one path and are stroked together at the end. Stroking
    // them one by one would make crossings darker when the symbol is half transparent. A symbol
    // that matches no branch leaves the path empty, and nothing is drawn.
    juce::Path p;
    // Coordinates in these helpers are fractions of the picture, with y growing downwards, so
    // symbols stretch with w and h.
    const auto line = [&](float x1, float y1, float x2, float y2) {
        p.startNewSubPath(x1 * w, y1 * h);
        p.lineTo(x2 * w, y2 * h);
    };
    const auto triangle = [&](float x1, float y1, float x2, float y2, float x3, float y3) {
        p.startNewSubPath(x1 * w, y1 * h);
        p.lineTo(x2 * w, y2 * h);
        p.lineTo(x3 * w, y3 * h);
        p.closeSubPath();
    };
    // Stacks half circles between y0 and y1. JUCE measures arc angles clockwise from the top, so 0
    // to pi bulges right and pi to two pi bulges left. Both radii come from the height, so the
    // turns stay round in a picture that is not square. From 0.15 to 0.85 with 4 turns, each is
    // 0.175 h tall.
    const auto coil = [&](float x, float y0, float y1, int turns, bool right) {
        const float step = (y1 - y0) / (float) turns;
        for (int i = 0; i < turns; ++i)
            p.addCentredArc(x * w, (y0 + step * ((float) i + 0.5f)) * h, step * 0.5f * h, step * 0.5f * h, 0.0f,
                            right ? 0.0f : juce::MathConstants<float>::pi,
                            right ? juce::MathConstants<float>::pi : juce::MathConstants<float>::twoPi, true);
    };
    if (symbol == "npn" || symbol == "pnp")
    {
        line(0.0f, 0.5f, 0.45f, 0.5f);   // base
        line(0.45f, 0.3f, 0.45f, 0.7f);
        line(0.45f, 0.42f, 0.9f, 0.15f);   // collector
        line(0.9f, 0.15f, 0.9f, 0.0f);
        line(0.45f, 0.58f, 0.9f, 0.85f);   // emitter
        line(0.9f, 0.85f, 0.9f, 1.0f);
        // The first point of the triangle is the arrow's tip: for npn at the emitter's outer end,
        // pointing away from the base, and for pnp at the base bar, pointing in.
        if (symbol == "npn")
            triangle(0.9f, 0.85f, 0.74f, 0.82f, 0.8f, 0.73f);
        else
            triangle(0.45f, 0.58f, 0.6f, 0.6f, 0.55f, 0.7f);
    }
    else if (symbol == "njf")
    {
        line(0.0f, 0.62f, 0.45f, 0.62f);   // gate
        line(0.45f, 0.3f, 0.45f, 0.7f);
        line(0.45f, 0.38f, 0.9f, 0.38f);
        line(0.9f, 0.38f, 0.9f, 0.0f);
        line(0.45f, 0.62f, 0.9f, 0.62f);
        line(0.9f, 0.62f, 0.9f, 1.0f);
        // The tip touches the channel bar, so the gate arrow points inwards, the mark of an
        // n-channel device.
        triangle(0.45f, 0.62f, 0.32f, 0.58f, 0.32f, 0.66f);
    }
    else if (symbol == "diode")
    {
        line(0.5f, 0.0f, 0.5f, 0.3f);
        // The triangle points down at the bar, so the anode is the upper lead and the cathode the
        // lower one.
        triangle(0.15f, 0.3f, 0.85f, 0.3f, 0.5f, 0.65f);
        line(0.15f, 0.65f, 0.85f, 0.65f);
        line(0.5f, 0.65f, 0.5f, 1.0f);
    }
    else if (symbol == "inductance")
    {
        line(0.5f, 0.0f, 0.5f, 0.15f);
        coil(0.5f, 0.15f, 0.85f, 4, true);
        line(0.5f, 0.85f, 0.5f, 1.0f);
    }
    else if (symbol == "transformer")
    {
        // The windings bulge towards each other and the two core lines between them. Their ends at
        // 0.15 and 0.85 must match the leads drawn below.
        coil(0.3f, 0.15f, 0.85f, 4, true);
        coil(0.7f, 0.15f, 0.85f, 4, false);
        line(0.47f, 0.1f, 0.47f, 0.9f);
        line(0.53f, 0.1f, 0.53f, 0.9f);
        line(0.0f, 0.15f, 0.3f, 0.15f);
        line(0.0f, 0.85f, 0.3f, 0.85f);
        line(0.7f, 0.15f, 1.0f, 0.15f);
        line(0.7f, 0.85f, 1.0f, 0.85f);
    }
    else if (symbol == "diodebridge" || symbol == "rectifier")
    {
        p.addRectangle(0.2f * w, 0.2f * h, 0.6f * w, 0.6f * h);
        triangle(0.38f, 0.42f, 0.62f, 0.42f, 0.5f, 0.6f);
        line(0.38f, 0.6f, 0.62f, 0.6f);
        line(0.5f, 0.0f, 0.5f, 0.2f);
        line(0.5f, 0.8f, 0.5f, 1.0f);
        // Both symbols share the box, the diode and the vertical leads; the bridge adds the side
        // leads for its other two terminals.
        if (symbol == "diodebridge")
        {
            line(0.0f, 0.5f, 0.2f, 0.5f);
            line(0.8f, 0.5f, 1.0f, 0.5f);
        }
    }
    else if (symbol == "sine" || symbol == "fixed_voltage")
    {
        p.addEllipse(0.15f * w, 0.15f * h, 0.7f * w, 0.7f * h);
        line(0.5f, 0.0f, 0.5f, 0.15f);
        line(0.5f, 0.85f, 0.5f, 1.0f);
        if (symbol == "sine")
        {
            p.startNewSubPath(0.3f * w, 0.5f * h);
            // The control point at 0.25 is not the crest: a quadratic curve reaches only halfway
            // to it, so the wave peaks at 0.375 h and mirrors that below the middle.
            p.quadraticTo(0.4f * w, 0.25f * h, 0.5f * w, 0.5f * h);
            p.quadraticTo(0.6f * w, 0.75f * h, 0.7f * w, 0.5f * h);
        }
        else
        {
            line(0.42f, 0.35f, 0.58f, 0.35f);   // plus
            line(0.5f, 0.27f, 0.5f, 0.43f);
            line(0.42f, 0.65f, 0.58f, 0.65f);   // minus
        }
    }
    else if (symbol == "exposed_value" || symbol == "exposed_textreport")
    {
        p.addRoundedRectangle(0.08f * w, 0.08f * h, 0.84f * w, 0.84f * h, 0.12f * w);
        if (symbol == "exposed_value")
        {
            p.addEllipse(0.3f * w, 0.3f * h, 0.4f * w, 0.4f * h);   // a knob with its pointer
            line(0.5f, 0.5f, 0.62f, 0.34f);
        }
        else
            for (const float y : { 0.32f, 0.5f, 0.68f })   // lines of text
                line(0.24f, y, y < 0.6f ? 0.76f : 0.56f, y);
    }
    else if (symbol == "module_input_puzzle" || symbol == "module_output_puzzle")
    {
        // a puzzle piece: the input's tab points into the circuit, the output's slot takes it
        const bool input = symbol == "module_input_puzzle";
        // edge is the side that carries the tab or slot: the right side at 0.7 for the input, the
        // left side at 0.3 for the output. The curves below place their control points 0.26 to the
        // right of it in both cases, at 0.96 outside the input and at 0.56 inside the output, so
        // the shapes fit.
        const float x0 = input ? 0.06f : 0.3f, x1 = input ? 0.7f : 0.94f, edge = input ? x1 : x0;
        const float dir = input ? 1.0f : -1.0f;
        p.startNewSubPath(x0 * w, 0.1f * h);
        p.lineTo(x1 * w, 0.1f * h);
        if (input)
        {
            p.lineTo(edge * w, 0.38f * h);
            p.quadraticTo((edge + dir * 0.26f) * w, 0.3f * h, (edge + dir * 0.26f) * w, 0.5f * h);
            p.quadraticTo((edge + dir * 0.26f) * w, 0.7f * h, edge * w, 0.62f * h);
            p.lineTo(x1 * w, 0.9f * h);
            p.lineTo(x0 * w, 0.9f * h);
        }
        else
        {
            // The outline runs clockwise for both pieces, so the output meets its slot on the way
            // up and lists 0.62 before 0.38, the reverse of the input.
            p.lineTo(x1 * w, 0.9f * h);
            p.lineTo(x0 * w, 0.9f * h);
            p.lineTo(edge * w, 0.62f * h);
            p.quadraticTo((edge - dir * 0.26f) * w, 0.7f * h, (edge - dir * 0.26f) * w, 0.5f * h);
            p.quadraticTo((edge - dir * 0.26f) * w, 0.3f * h, edge * w, 0.38f * h);
        }
        p.closeSubPath();
    }
    else if (symbol.startsWith("tweak_"))
    {
        // Names with this prefix share the frame. One that is neither the transform nor the source
        // code gets a filter curve, and the first-order shape unless it is tweak_filter_2nd.
        p.addRoundedRectangle(0.08f * w, 0.08f * h, 0.84f * w, 0.84f * h, 0.12f * w);
        if (symbol == "tweak_parameter_transform")
        {
            p.startNewSubPath(0.2f * w, 0.75f * h);
            p.quadraticTo(0.5f * w, 0.7f * h, 0.8f * w, 0.25f * h);
        }
        else if (symbol == "tweak_sourcecode")
        {
            line(0.4f, 0.3f, 0.22f, 0.5f);
            line(0.22f, 0.5f, 0.4f, 0.7f);
            line(0.6f, 0.3f, 0.78f, 0.5f);
            line(0.78f, 0.5f, 0.6f, 0.7f);
        }
        else
        {
            // a low-pass curve, steeper for the second order
            const float knee = symbol == "tweak_filter_2nd" ? 0.55f : 0.45f;
            p.startNewSubPath(0.18f * w, 0.35f * h);
            p.lineTo(knee * w, 0.35f * h);
            p.quadraticTo((knee + 0.12f) * w, 0.35f * h, 0.82f * w,
                          symbol == "tweak_filter_2nd" ? 0.8f * h : 0.65f * h);
        }
    }
    g.setColour(juce::Colour(0xFF000000).withAlpha(hidden ? 0.35f : 1.0f));
    // The line is 4% of the short side but at least 1.5: a 50 by 50 symbol gets 2, and anything
    // under 37.5 gets the minimum.
    g.strokePath(p, juce::PathStrokeType(juce::jmax(1.5f, juce::jmin(w, h) * 0.04f)));
}

// Draws a small preview of a skin at the given scale, using the skin's own coordinates throughout:
// a 300 by 500 skin at 0.25 becomes a 75 by 125 image. Missing cx and cy read as 0, which blank
// turns into a single pixel.
juce::Image thumbnail(const juce::XmlElement& skin, float scale)
{
    const float w = (float) skin.getIntAttribute("cx"), h = (float) skin.getIntAttribute("cy");
    auto img = blank(juce::roundToInt(w * scale), juce::roundToInt(h * scale));
    juce::Graphics g(img);
    g.addTransform(juce::AffineTransform::scale(scale));
    panel(g, w, h, w > h);
    // Children are drawn in document order, so later ones cover earlier ones, and tags without a
    // branch below draw nothing.
    for (const auto* e : skin.getChildIterator())
    {
        juce::Graphics::ScopedSaveState s(g);
        // This translation applies before the scale set above, so x and y are in skin units: x =
        // 100 at scale 0.25 lands on pixel 25.
        g.addTransform(
            juce::AffineTransform::translation((float) e->getIntAttribute("x"), (float) e->getIntAttribute("y")));
        // The strip name picks the kind of button. The footswitch and toggle tests must come
        // before the plain jControlButton branch, which accepts any strip. Buttons and lamps are
        // shown in their off state.
        const auto strip = e->getStringAttribute("filmstrip_p");
        if (e->hasTagName("jControlFilmstrip"))
        {
            const double min = e->getDoubleAttribute("fMin", 0.0), max = e->getDoubleAttribute("fMax", 1.0);
            // Turns the initial value into a fraction of the range: 2.5 in 0 to 10 gives 0.25. A
            // missing value counts as the minimum, and an empty or reversed range gives 0.5
            // instead of a division by zero.
            const double at = max > min ? (e->getDoubleAttribute("fInitialValue", min) - min) / (max - min) : 0.5;
            // Rounding to a whole frame shows the knob in a position its strip of knobFrames
            // pictures can have; the fractions 0 and 1 map to the first and last frame.
            knob(g, (float) knobSize, (float) knobSize, juce::roundToInt(at * (knobFrames - 1)), knobFrames);
        }
        else if (e->hasTagName("jControlButton") && strip == assets::footswitch)
            footswitch(g, (float) footswitchSize, (float) footswitchSize, 0, 3);
        else if (e->hasTagName("jControlButton") && strip == assets::toggle)
            toggleSwitch(g, (float) toggleWidth, (float) toggleHeight, 0, 2);
        else if (e->hasTagName("jControlButton"))
            button(g, (float) buttonWidth, (float) buttonHeight, 0, 3);
        else if (e->hasTagName("jControlLED"))
            lamp(g, (float) ledSize, false);
        else if (e->hasTagName("jControlCab") || e->hasTagName("jControlMikes"))
            speakerCone(g, (float) e->getIntAttribute("cy"));
    }
    return img;
}
}   // namespace twskin::art
