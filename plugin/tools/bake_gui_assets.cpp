// Draws every picture of the skins with the framework's Graphics, converts the Inter
// typefaces to the framework's custom-typeface streams and writes them, with the GUI
// archive's skins, into the shared data folder: packed ("gui/shared.sa", "gui/Q6.sa") and
// as the folder form ("gui/shared", "gui/Q6") that the build tree's folder layout selects.
// Cabinet and microphone folders of the content tree get their pictures, the cloning wizard
// its clone skins.
// Usage: tw_bake_gui_assets <shared data folder> <font folder> [--stamp <file>]
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/ui/skins/artwork.h"
#include "common/ui/skins/typefaceconvert.h"
#include "plugin/tools/wizard_pictures.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <future>
#include <iostream>

namespace
{
using namespace twskin;
using namespace twskin::art;
using Entry = jSimpleArchiveCreate::Entry;
using juce::Colour;

// Used for the names that end in ".jpg". The stream's bytes are copied into the returned block, so
// nothing refers to the local stream afterwards. JPEG keeps no transparency, so only pictures that
// cover their whole area suit it.
juce::MemoryBlock jpeg(const juce::Image& img)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat format;
    format.setQuality(0.9f);
    format.writeImageToStream(img, out);
    return out.getMemoryBlock();
}

// frame width, height and count, then the PNG of the frames stacked downwards
juce::MemoryBlock filmstrip(const juce::Image& strip, int fw, int fh, int frames)
{
    // The header gives each number one byte, and jassert checks this only in debug builds. Since
    // bake passes sizes already multiplied by the scale, a strip's frame may be at most 63 pixels
    // wide or high at scale 1: 63 * 4 = 252 fits, while 64 * 4 = 256 would be stored as 0.
    jassert(fw <= 255 && fh <= 255 && frames <= 255);
    juce::MemoryBlock block;
    const uint8_t header[3] = { (uint8_t) fw, (uint8_t) fh, (uint8_t) frames };
    // The header must come first and be exactly three bytes, with the PNG directly behind it. A
    // strip of six 60 x 60 frames starts with 60, 60, 6 at scale 1 and with 120, 120, 6 at scale
    // 2.
    block.append(header, 3);
    const auto picture = png(strip);
    block.append(picture.getData(), picture.getSize());
    return block;
}

// One picture drawn at a scale k into a w x h (scale 1) area.
using drawing = std::function<void(juce::Graphics&, float w, float h, int frame, int frames)>;

// Makes one tall image of all frames, k times the nominal size. The drawing works in scale 1
// coordinates with its origin at the frame's top left, and the transform turns these into pixels,
// so the same drawing serves each scale.
juce::Image drawFrames(const drawing& draw, int w, int h, int frames, int k)
{
    auto img = blank(w * k, h * k * frames);
    juce::Graphics g(img);
    for (int f = 0; f < frames; ++f)
    {
        // Restores clip and transform after each frame. Without it the transforms would pile up
        // and the clip regions, which can only shrink, would leave nothing of the second frame.
        juce::Graphics::ScopedSaveState s(g);
        // Set before the transform, so the numbers are image pixels. It keeps a drawing that
        // overshoots its area from marking the neighbouring frame. With h = 60 and k = 2, frame 3
        // covers the rows from 360 up to 480.
        g.reduceClipRegion(0, f * h * k, w * k, h * k);
        // Scales first and then moves by whole output pixels: y becomes y * k + f * h * k. In the
        // other order the offset would be scaled a second time.
        g.addTransform(juce::AffineTransform::scale((float) k).translated(0.0f, (float) (f * h * k)));
        draw(g, (float) w, (float) h, f, frames);
    }
    return img;
}

// ---------------------------------------------------------------- the archive entries
struct asset
{
    juce::String name;   // entry name at scale 1
    // Size of one frame at scale 1; bake multiplies width and height by the scale, but never the
    // frame count.
    int w, h, frames;
    // True wraps the image in the filmstrip header, whatever the name's ending is; false lets the
    // ending choose between JPEG and PNG.
    bool strip;
    drawing draw;
    // Zero leaves the picture without grain; a positive amount is applied to the finished pixels.
    float grainAmount = 0.0f;
};

// The drawings are only stored here and run later, on other threads and once per scale. A lambda
// must therefore hold its loop variables and parameters by value, and a drawing must not change
// shared state.
std::vector<asset> assetTable()
{
    std::vector<asset> t;
    // Strip names are put together from base, "_E" and ending, while the names given to picture
    // below are used as they stand and need their extension.
    const auto strip = [&](const juce::String& base, const char* ending, int w, int h, int frames, drawing d) {
        t.push_back({ base + "_E" + ending, w, h, frames, true, std::move(d) });
    };
    const auto picture = [&](const juce::String& name, int w, int h, drawing d, float grainAmount = 0.0f) {
        t.push_back({ name, w, h, 1, false, std::move(d), grainAmount });
    };
    // One drawing serves both knob sizes and the wizard's six-position switch, because it receives
    // the size, the frame and the number of frames on each call.
    strip(assets::knob, ".r.filmstrip", knobSize, knobSize, knobFrames, knob);
    strip(assets::knobSmall, ".r.filmstrip", knobSmallSize, knobSmallSize, knobFrames, knob);
    strip(assets::toggle, ".b.filmstrip", toggleWidth, toggleHeight, 2, toggleSwitch);
    strip(assets::button, ".b.filmstrip", buttonWidth, buttonHeight, 3, button);
    strip(assets::footswitch, ".b.filmstrip", footswitchSize, footswitchSize, 3, footswitch);
    // Width and height change places for the horizontal fader, and the last argument of faderCap
    // tells the two directions apart.
    strip(assets::faderH, ".h.filmstrip", faderHeight, faderWidth, faderFrames,
          [](auto& g, float w, float h, int f, int n) { faderCap(g, w, h, f, n, false); });
    strip(assets::faderV, ".v.filmstrip", faderWidth, faderHeight, faderFrames,
          [](auto& g, float w, float h, int f, int n) { faderCap(g, w, h, f, n, true); });
    picture(assets::led, ledSize, ledSize, [](auto& g, float w, float, int, int) { lamp(g, w, true); });
    picture(assets::ledBacking, ledSize, ledSize, [](auto& g, float w, float, int, int) { lamp(g, w, false); });
    picture(juce::String(assets::meter) + "_min.png", meterWidth, meterHeight,
            [](auto& g, float w, float h, int, int) { meterBar(g, w, h, false); });
    picture(juce::String(assets::meter) + "_max.png", meterWidth, meterHeight,
            [](auto& g, float w, float h, int, int) { meterBar(g, w, h, true); });
    // Five separate pictures, suffixed "_0" to "_4", one per layer. The layer is captured by value
    // because the loop is long over when the drawing runs.
    for (int layer = 0; layer < 5; ++layer)
        picture(juce::String(assets::needle) + "_" + juce::String(layer) + ".png", needleWidth, needleHeight,
                [layer](auto& g, float w, float h, int, int) { needleLayer(g, w, h, layer); });
    picture(assets::speakerCone, coneSize, coneSize, [](auto& g, float w, float, int, int) { speakerCone(g, w); });
    picture(assets::selectedDot, dotSize, dotSize, [](auto& g, float w, float, int, int) { selectionDot(g, w); });
    // the wizard's six-way rotary switch, larger than the knobs
    strip("DN58 2larger wider brighter", ".r.filmstrip", 60, 60, 6, knob);
    picture("open_fs.png", 16, 16, [](auto& g, float w, float h, int, int) { folderIcon(g, w, h); });
    for (const bool on : { false, true })
        picture(juce::String("SVG/ToggleButtonGreen") + (on ? "On" : "Off") + ".png", 24, 24,
                [on](auto& g, float w, float h, int, int) { tickBox(g, w, h, on); });
    picture("select_micro_thumb.png", 120, 42, [](auto& g, float w, float h, int, int) { unknownSkin(g, w, h); });
    // the companion's wizard frame background and its cancel button
    picture(
        "BelvotrixWizardBackground.png", 1600, 1000,
        [](auto& g, float w, float h, int, int) { fill(g, w, h, 0xff232120u, 0xff121110u); }, 0.04f);
    // The three states share one drawing and differ only in opacity. The empty suffix gives the
    // plain "ImageButton_Cancel.png".
    for (const auto& [suffix, alpha] : { std::pair { "", 0.55f }, { "_Hover", 0.8f }, { "_Focused", 1.0f } })
        picture(juce::String("ImageButton/ImageButton_Cancel") + suffix + ".png", 32, 32,
                [alpha = alpha](auto& g, float w, float h, int, int) { cancelButton(g, w, h, alpha); });
    // the circuit editor's schematic bitmaps
    for (const auto& [file, symbol, w, h, hidden] : schematicBitmaps())
        picture(file, w, h, [symbol = juce::String(symbol), hidden = hidden](auto& g, float w, float h, int, int) {
            schematicSymbol(g, w, h, symbol, hidden);
        });
    picture("amp_skin_unknown.png", rackWidth, rackHeight(1),
            [](auto& g, float w, float h, int, int) { unknownSkin(g, w, h); });
    picture("stomp_skin_unknown.png", pedalWidth, pedalHeight(2),
            [](auto& g, float w, float h, int, int) { unknownSkin(g, w, h); });
    // the chain strips of the editor
    const auto flat = [&](const juce::String& name, int w, int h, uint32_t top, uint32_t bottom) {
        // Colours are ARGB with an opaque top byte, and each strip made this way also gets a grain
        // of 0.04.
        picture(
            name, w, h, [top, bottom](auto& g, float w, float h, int, int) { fill(g, w, h, top, bottom); }, 0.04f);
    };
    const auto shadow = [&](const juce::String& name, int w, int h, bool horizontal, bool fromStart, float dark) {
        picture(name, w, h, [=](auto& g, float w, float h, int, int) { shade(g, w, h, horizontal, fromStart, dark); });
    };
    const auto highlight = [&](const juce::String& name, int w, int h, float alpha) {
        picture(name, w, h, [alpha](auto& g, float w, float h, int, int) { glow(g, w, h, alpha); });
    };
    flat("amp_back.png", 64, 64, 0xff20242cu, 0xff171a20u);
    shadow("amp_back_shadow.png", 64, 40, false, true, 0.6f);
    highlight("amp_back_highlight.png", 600, 200, 0.08f);
    picture("rack_left_rail.png", 24, 64, [](auto& g, float w, float h, int, int) { rackRail(g, w, h); });
    picture("rack_right_rail.png", 24, 64, [](auto& g, float w, float h, int, int) { rackRail(g, w, h); });
    flat("rack_back.png", 64, 64, 0xff1d2026u, 0xff15171cu);
    shadow("rack_back_shadow.png", 64, 40, false, true, 0.6f);
    shadow("rack_rail_shadow.png", 16, 64, true, true, 0.5f);
    highlight("rack_rail_highlight.png", 24, 400, 0.12f);
    highlight("rack_back_highlight.png", 600, 200, 0.08f);
    // The ".jpg" ending makes bake encode this one as JPEG; a change of the name's ending changes
    // the format too.
    picture(
        "floor_760x630.jpg", 760, 630, [](auto& g, float w, float h, int, int) { floorPicture(g, w, h); }, 0.06f);
    shadow("pedal_left_shadow.png", 40, 64, true, true, 0.8f);
    shadow("pedal_right_shadow.png", 40, 64, true, false, 0.8f);
    shadow("pedal_top_shadow.png", 64, 40, false, true, 0.8f);
    shadow("pedal_bottom_shadow.png", 64, 40, false, false, 0.8f);
    highlight("pedal_highlight.png", 700, 300, 0.15f);
    picture("pedalboard_left.png", 50, 420, [](auto& g, float w, float h, int, int) { boardRail(g, w, h, true); });
    picture("pedalboard_right.png", 50, 420, [](auto& g, float w, float h, int, int) { boardRail(g, w, h, false); });
    picture("pedalboard_tile.png", 64, 360, [](auto& g, float w, float h, int, int) { boardTile(g, w, h, false); });
    picture("pedalboard_b_tile.png", 64, 60, [](auto& g, float w, float h, int, int) { boardTile(g, w, h, true); });
    shadow("pedalboard_shadow_left.png", 60, 440, true, false, 0.6f);
    shadow("pedalboard_shadow_right.png", 60, 440, true, true, 0.6f);
    shadow("pedalboard_shadow_tile.png", 64, 40, false, true, 0.6f);
    picture("caution-chock.png", 48, 24, [](auto& g, float w, float h, int, int) { chock(g, w, h); });
    highlight("rug-highlight.png", 700, 200, 0.1f);
    // the placement overlay's insert markers, centred on its 2-pixel bar between two pedals or racks
    picture("insertpedal_glow.png", 24, pedalHeight(pedalMaxRows) + 24,
            [](auto& g, float w, float h, int, int) { insertGlow(g, w, h, true); });
    picture("insertrack_glow.png", rackWidth + 40, 24,
            [](auto& g, float w, float h, int, int) { insertGlow(g, w, h, false); });
    for (const auto& [suffix, ring, alpha] : { std::tuple { "", palette::textDim, 0.1f },
                                               { "_Light", palette::text, 0.15f },
                                               { "_Hover", palette::accent, 0.15f },
                                               { "_Focused", palette::accent, 0.35f } })
        picture(juce::String("ImageButton/ImageButton_add_device") + suffix + ".png", 96, 96,
                [ring, alpha](auto& g, float w, float h, int, int) { addDevice(g, w, h, ring, alpha); });
    // Bakes a face for each combination of columns and rows, both limits included. The names come
    // from pedalBackground, so they follow any change made there, and raising a limit adds four
    // images per new combination.
    for (int columns = pedalColumns; columns <= pedalMaxColumns; ++columns)
        for (int rows = 1; rows <= pedalMaxRows; ++rows)
            picture(
                pedalBackground(columns, rows), pedalFaceWidth(columns), pedalHeight(rows),
                [](auto& g, float w, float h, int, int) { panel(g, w, h, false); }, 0.05f);
    for (int rows = 1; rows <= rackMaxRows; ++rows)
        picture(
            rackBackground(rows), rackWidth, rackHeight(rows),
            [](auto& g, float w, float h, int, int) { panel(g, w, h, true); }, 0.05f);
    return t;
}

// The picture at scale 1 and its GUIx2..4 variants, each drawn at its own size.
std::vector<Entry> bake(const asset& a)
{
    std::vector<Entry> out;
    // Each scale is rendered afresh instead of enlarging the first image, so edges stay sharp. An
    // asset always yields four entries, in the order of the scales.
    for (const int k : { 1, 2, 3, 4 })
    {
        auto img = drawFrames(a.draw, a.w, a.h, a.frames, k);
        // Applied after drawing, on the image at its final size, so the grain is not magnified
        // along with the picture.
        if (a.grainAmount > 0.0f)
            grain(img, a.grainAmount, 43 + k);
        // The prefix goes before the whole entry name, including any folder part:
        // "SVG/ToggleButtonGreenOn.png" becomes "GUIx2 SVG/ToggleButtonGreenOn.png", whose folder
        // is then "GUIx2 SVG".
        const auto name = k == 1 ? a.name : "GUIx" + juce::String(k) + " " + a.name;
        // The strip flag is tested first. The header gets the frame size in pixels of this scale,
        // not the nominal one.
        out.push_back({ name, a.strip                   ? filmstrip(img, a.w * k, a.h * k, a.frames)
                              : a.name.endsWith(".jpg") ? jpeg(img)
                                                        : png(img) });
    }
    return out;
}

// Writes the packed archive first and then the same entries as single files, stopping at the first
// failure; what was written until then stays. Files of an earlier run that are no longer among the
// entries are not removed from the folder.
bool writeBoth(const juce::File& gui, const juce::String& archive, const std::vector<Entry>& entries)
{
    if (! jSimpleArchiveCreate::writeArchive(gui.getChildFile(archive + ".sa").getFullPathName(), entries))
    {
        std::cerr << "cannot write " << gui.getChildFile(archive + ".sa").getFullPathName() << "\n";
        return false;
    }
    const auto folder = gui.getChildFile(archive);
    // Also succeeds when the folder is already there, so a repeated run simply replaces the files.
    if (! folder.createDirectory())
        return false;
    for (const auto& e : entries)
        if (! replaceFileWithData(folder.getChildFile(e.name), e.data.getData(), e.data.getSize()))
        {
            std::cerr << "cannot write " << folder.getChildFile(e.name).getFullPathName() << "\n";
            return false;
        }
    return true;
}

// A product's splash: a panel with the product's name in Inter Bold, a rule in its accent
// colour and a row of knobs.
void splash(juce::Graphics& g, float w, float h, juce::Typeface::Ptr bold, const juce::String& product, uint32_t accent)
{
    // All measures are fractions of the size. At 600 x 300 the text is 72 high with its baseline
    // at y = 150, the rule lies at y = 186, and the knobs are 48 across with their tops at y =
    // 210.
    fill(g, w, h, palette::panelTop, palette::edge);
    g.setColour(Colour(accent));
    g.fillRect(0.0f, h * 0.62f, w, 3.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(juce::Font(bold).withHeight(h * 0.24f), product, w * 0.08f, h * 0.5f);
    juce::Path name;
    // The name is turned into outlines and filled as a shape, so it scales with the transform like
    // the rest of the picture.
    glyphs.createPath(name);
    g.setColour(Colour(palette::text));
    g.fillPath(name);
    for (int i = 0; i < 5; ++i)
    {
        juce::Graphics::ScopedSaveState s(g);
        const float d = h * 0.16f;
        // At 600 x 300 the knobs start at x = 48 and follow every 72 pixels: 48, 120, 192, 264 and
        // 336.
        g.addTransform(juce::AffineTransform::translation(w * 0.08f + (float) i * d * 1.5f, h * 0.7f));
        // Shows positions 2, 5, 8, 11 and 14 of 16, so the row seems to turn up from left to
        // right.
        knob(g, d, d, 2 + 3 * i, 16);
    }
}

// "4x12 Closed" has four speakers; anything else named "1x", "2x" keeps its count.
int speakerCount(const juce::String& cabinet)
{
    // Reads only the digits at the very start: "4x12 Closed" gives 4, and a name without leading
    // digits gives 0, which counts as one speaker. Larger numbers are limited, so "412 Closed"
    // also ends at 4.
    const int n = cabinet.initialSectionContainingOnly("0123456789").getIntValue();
    return juce::jlimit(1, 4, n == 0 ? 1 : n);
}

// Looks only at the direct subfolders of "cabs" and "mikes" and replaces the picture in each. If
// there are no such folders nothing is drawn and the result is still true; false means that a
// picture could not be written.
bool pictureContent(const juce::File& content)
{
    for (const auto& cab : content.getChildFile("cabs").findChildFiles(juce::File::findDirectories, false))
    {
        auto img = blank(160, 120);
        juce::Graphics g(img);
        cabinetPicture(g, 160, 120, speakerCount(cab.getFileName()));
        const auto bytes = png(img);
        if (! replaceFileWithData(cab.getChildFile("cab.png"), bytes.getData(), bytes.getSize()))
            return false;
    }
    for (const auto& mike : content.getChildFile("mikes").findChildFiles(juce::File::findDirectories, false))
    {
        auto img = blank(60, 120);
        juce::Graphics g(img);
        microphonePicture(g, 60, 120);
        const auto bytes = png(img);
        if (! replaceFileWithData(mike.getChildFile("mike.png"), bytes.getData(), bytes.getSize()))
            return false;
    }
    return true;
}

// The clone skins the cloning wizard offers: amplifier faces and pedal enclosures in a few
// colours, below the customizations folder (the names the clone files fall back to among them).
bool cloneSkinContent(const juce::File& customizations)
{
    // The name is a path below the customizations folder, and its ending selects the format. The
    // pedal flag decides the size, the number of knobs and whether a grille or a footswitch is
    // drawn.
    struct skin
    {
        const char* name;
        bool pedal;
        uint32_t colour;
    };
    const skin skins[] = {
        { "tq_amps/Default V2.jpg", false, 0xFF2A2A30u },
        { "tq_amps/Cream Panel.png", false, 0xFFD8CBA8u },
        { "tq_amps/Blackface.png", false, 0xFF101014u },
        { "tq_amps/Oxblood.png", false, 0xFF6A1A1Au },
        { "tq_stomps/Generic Style Silver [2].png", true, 0xFFB8BCC4u },
        { "tq_stomps/Green Drive.png", true, 0xFF2E8B4Au },
        { "tq_stomps/Orange Fuzz.png", true, 0xFFE07020u },
        { "tq_stomps/Blue Chorus.png", true, 0xFF3060C0u },
    };
    for (const auto& s : skins)
    {
        // an amplifier head: grille cloth above a row of six knobs
        const int w = s.pedal ? pedalWidth : 420, h = s.pedal ? pedalHeight(2) : 210;
        auto img = blank(w, h);
        {
            // The context lives only inside this block, so it is gone before the image is encoded
            // below.
            juce::Graphics g(img);
            panel(g, (float) w, (float) h, false);
            // Laid over the panel at 55 percent opacity and inset by 2 pixels, so the panel's
            // shading and rim still show.
            g.setColour(Colour(s.colour).withAlpha(0.55f));
            g.fillRoundedRectangle(2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f, 7.0f);
            if (! s.pedal)
            {
                // On the 420 x 210 head the cloth spans x 14 to 406 and y 14 to 124, which leaves
                // 86 pixels below it for the knobs.
                const juce::Rectangle<float> grille(14.0f, 14.0f, (float) w - 28.0f, (float) h - 100.0f);
                g.setColour(Colour(0xFF1A1816u));
                g.fillRoundedRectangle(grille, 4.0f);
                g.setColour(Colour(0x22FFFFFFu));
                for (float x = grille.getX() + 3.0f; x < grille.getRight(); x += 6.0f)
                    g.drawLine(x, grille.getY(), x, grille.getBottom(), 1.0f);
            }
            const int knobs = s.pedal ? 2 : 6;
            for (int k = 0; k < knobs; ++k)
            {
                juce::Graphics::ScopedSaveState save(g);
                // A pedal's knob is centred in its grid cell; the head's six stand at fixed steps
                // of 62, from x = 30 to x = 340, to suit the width of 420.
                const float x = s.pedal ? (float) margin + (float) (k * cellWidth) + (float) (cellWidth - knobSize) / 2
                                        : 30.0f + (float) k * 62.0f;
                const float y = s.pedal ? (float) headerHeight + (float) margin : (float) (h - knobSize - 18);
                g.addTransform(juce::AffineTransform::translation(x, y));
                // Each knob is turned 10 frames further than the one before: 40 and 50 on a pedal,
                // 40 to 90 on a head.
                knob(g, (float) knobSize, (float) knobSize, 40 + 10 * k, knobFrames);
            }
            if (s.pedal)
            {
                juce::Graphics::ScopedSaveState save(g);
                g.addTransform(juce::AffineTransform::translation((float) (w - footswitchSize) / 2,
                                                                  (float) (h - footswitchSize - 10)));
                footswitch(g, (float) footswitchSize, (float) footswitchSize, 0, 3);
            }
        }
        const auto bytes = juce::String(s.name).endsWith(".jpg") ? jpeg(img) : png(img);
        const auto file = customizations.getChildFile(s.name);
        // The folder must exist before the file is written; the || makes sure the write is tried
        // only after the folder was made or found.
        if (! file.getParentDirectory().createDirectory()
            || ! replaceFileWithData(file, bytes.getData(), bytes.getSize()))
            return false;
    }
    return true;
}
}   // namespace

// Returns 2 for wrong arguments, 1 for any step that fails and 0 when everything is written.
// Pictures and typefaces are prepared in memory first, and the archives are written only once the
// set is complete.
int main(int argc, char** argv)
{
    // Accepts two arguments, or four with "--stamp" in third place; the option cannot come before
    // the folders.
    if (argc != 3 && ! (argc == 5 && juce::String(argv[3]) == "--stamp"))
    {
        std::cerr << "usage: tw_bake_gui_assets <shared data folder> <font folder> [--stamp <file>]\n";
        return 2;
    }
    // the framework's singletons (the typeface list among them) are released at exit
    juce::ScopedJuceInitialiser_GUI framework;
    // Relative arguments count from the working directory, and getChildFile takes an absolute path
    // as it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File shared(cwd.getChildFile(argv[1])), fonts(cwd.getChildFile(argv[2]));
    const auto gui = shared.getChildFile("gui");
    if (! gui.createDirectory())
    {
        std::cerr << "cannot create " << gui.getFullPathName() << "\n";
        return 1;
    }

    // Declared after the framework object, so it is destroyed before it. The destructor of a
    // future from std::async waits for its task, so an early return below still lets the drawings
    // finish while the framework is alive.
    std::vector<std::future<std::vector<Entry>>> work;
    // The task copies the asset because the table is a temporary that is gone after this loop,
    // while tasks may still be running.
    for (const auto& a : assetTable())
        work.push_back(std::async(std::launch::async, [a] { return bake(a); }));
    std::vector<Entry> common;
    juce::Typeface::Ptr boldFace;
    for (const auto& [file, name, bold] : { std::tuple { "Inter-Regular.otf", assets::typefaceRegular, false },
                                            std::tuple { "Inter-Bold.otf", assets::typefaceBold, true } })
    {
        juce::MemoryBlock ctf;
        juce::Typeface::Ptr original;
        juce::String error;
        if (! convertTypeface(fonts.getChildFile(file), name, bold, false, ctf, original, error))
        {
            std::cerr << error << "\n";
            return 1;
        }
        // Typefaces go in as a single entry each, without scale variants. The bold original is
        // kept as well, since the splash draws with it.
        common.push_back({ juce::String(name) + ".ctf", ctf });
        if (bold)
            boldFace = original;
    }
    // text is drawn here, on one thread, away from the pictures baked in parallel
    // the companion program's splash carries its own name and the companion build's blue accent
    for (const auto& [file, product, accent] : { std::tuple { "Q6_splash.png", "Tarnwick", palette::accent },
                                                 std::tuple { "TQ_splash.png", "Belvotrix", 0xFF3D73F2u } })
        for (auto& e :
             bake({ file, 600, 300, 1, false, [boldFace, product, accent](auto&g, float w, float h, int, int) {
                       splash(g, w, h, boldFace, product, accent);
                   } }))
            common.push_back(std::move(e));
    // Waits for the tasks in table order, so the entries' order does not depend on which drawing
    // finishes first. An exception thrown in a task comes out of get() here.
    for (auto& w : work)
        for (auto& e : w.get())
            common.push_back(std::move(e));

    // every picture the programs load by name is drawn
    for (const auto& name : fixedPictureNames())
        if (std::none_of(common.begin(), common.end(), [&](const Entry& e) { return e.name == name; }))
        {
            // The comparison wants the exact scale 1 name. No archive has been written yet, so
            // stopping here leaves those of an earlier run untouched.
            std::cerr << "no drawing for " << name << "\n";
            return 1;
        }

    // the wizard pages' SVG pictures, rendered by the archive at the page's scale
    for (const auto& svg : wizardPictures::svgPictures())
        common.push_back({ svg.name, juce::MemoryBlock(svg.text.toRawUTF8(), svg.text.getNumBytesAsUTF8()) });

    // One list serves both the "Q6" and the "TQ" archive, so a change to the skins reaches both.
    std::vector<Entry> product;
    for (const auto& [name, text] : guiSkins())
        product.push_back({ name, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()) });

    // the companion program ("TQ") shows the same editor skins under its own product archive
    if (! writeBoth(gui, "shared", common) || ! writeBoth(gui, "Q6", product) || ! writeBoth(gui, "TQ", product)
        || ! pictureContent(shared.getChildFile("composite ir"))
        || ! cloneSkinContent(shared.getChildFile("presets").getChildFile("customizations")))
        return 1;
    // the circuit editor's panels read their bitmaps from the folder of the schematics
    const auto circuits = gui.getChildFile("circuits");
    if (! circuits.createDirectory())
        return 1;
    // Copies each schematic bitmap at all four scales: the plain name matches directly, the
    // variants by their ending. The space in front of the file name keeps out entries whose longer
    // name merely ends the same way.
    for (const auto& e : common)
        for (const auto& b : schematicBitmaps())
            if ((e.name == b.file || e.name.endsWith(juce::String(" ") + b.file))
                && ! replaceFileWithData(circuits.getChildFile(e.name), e.data.getData(), e.data.getSize()))
            {
                std::cerr << "cannot write " << circuits.getChildFile(e.name).getFullPathName() << "\n";
                return 1;
            }
    // Written last, so a new stamp means that every step before it succeeded; a failed run leaves
    // an older stamp as it was.
    if (argc == 5 && ! replaceFileWithText(cwd.getChildFile(argv[4]), "baked\n"))
    {
        std::cerr << "cannot write " << argv[4] << "\n";
        return 1;
    }
    return 0;
}
