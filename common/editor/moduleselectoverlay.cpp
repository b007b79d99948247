/*
 * Lets the user pick a place for a module by laying a see-through dialog over the editor and
 * following the mouse. The entry has to be handed over before the dialog is shown; each mouse move
 * then asks the editor for the sub-chain and position under the pointer, and the painting, the
 * hint and the click all read that stored target. A click over a fitting sub-chain sends the
 * target to the listener, while a click elsewhere sends a cancel. The timer only toggles the
 * marker's blinking and never changes the target.
 */
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/editor/jEngineGUI.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/editor/modulepicker.h"

moduleselectoverlay::moduleselectoverlay(juce::Component* host, genericlistener* listener, jSimpleArchive* archive)
    : jpseudomodaldialog(host, listener, archive, "Module select")
{
    setOverlayTransparent();
    setBarsHidden(true, true);
}

moduleselectoverlay::~moduleselectoverlay()
{
    stopTimer();
}

void moduleselectoverlay::prepare(jEngineGUI* e, const moduleCatalogueEntry& entry, bool move)
{
    // An entry without an archive path leaves both thumbs as they were. paint() tests a thumb
    // before drawing it, so a module without pictures can still be placed.
    editor = e;
    module = entry;
    moving = move;
    if (entry.archivePath.isNotEmpty())
    {
        const jSimpleArchive archive(entry.archivePath);
        pedalThumb = archive.loadImage("pedal_thumb.png", false, 1.0f);
        rackThumb = archive.loadImage("rack_thumb.png", false, 1.0f);
    }
    // The name decides this, trailing space included: "Splitter A" would count, "Splitter" alone
    // would not. Both the marker and the click depend on the flag.
    splitter = entry.name.startsWith("Splitter ");
    // Dropping the blended glow makes paint() take a new snapshot for this round.
    cachedMarker = {};
    blink = true;
    // The blink state flips every 200 ms, so a full on and off cycle lasts 400 ms.
    startTimer(200);
}

void moduleselectoverlay::setModule(jEngineGUI* e, const moduleCatalogueEntry& entry)
{
    prepare(e, entry, false);
}

// The index goes unused: the view that receives "Move module" looks up the module's present place
// itself.
void moduleselectoverlay::setModuleToMove(jEngineGUI* e, const moduleCatalogueEntry& entry, int)
{
    prepare(e, entry, true);
}

void moduleselectoverlay::showDialog()
{
    jpseudomodaldialog::showDialog();
    // Only the size of the host's area is kept; the origin is dropped so that the dialog starts at
    // 0, 0.
    setBounds(getHostScreenArea().withZeroOrigin());
    if (auto* o = getOverlay())
        o->setBounds(getHostScreenArea().withZeroOrigin());
}

void moduleselectoverlay::timerCallback()
{
    blink = ! blink;
    repaint();
}

// Sub-chain 0 takes modules with a pedal skin, 1 and 2 those with a rack skin. Other values, such
// as -1 for no target, never fit.
bool moduleselectoverlay::fits(int subChain) const
{
    return (subChain == 0 && module.hasPedalSkin) || ((subChain == 1 || subChain == 2) && module.hasRackSkin);
}

void moduleselectoverlay::mouseMove(const juce::MouseEvent& e)
{
    // Compared before the stored point is overwritten, so an event at an unchanged point reaches
    // the editor with false.
    const bool moved = e.getPosition() != mouse;
    mouse = e.getPosition();
    // Cleared first, so that without an editor the target stays -1 and a click cancels.
    targetSubChain = targetPosition = -1;
    if (editor == nullptr)
        return;
    editor->findInsertPosition(this, mouse, targetSubChain, targetPosition, moved);
    marker = editor->getInsertMarkerArea(this, targetPosition, false);
    // An empty marker hides both the glow and the hint. The target itself stays set, which is why
    // mouseDown() repeats this test.
    if (splitter && ! splitterMayGoAtTarget())
        marker.setSize(0, 0);
    repaint();
}

// A splitter never goes inside a two-path section (position -1: an empty sub-chain).
bool moduleselectoverlay::splitterMayGoAtTarget() const
{
    return editor == nullptr
           || editor->getEngine().canInsertBefore(editor->getShownChain(), editor->getShownSubChain(),
                                                  juce::jmax(0, targetPosition));
}

void moduleselectoverlay::mouseExit(const juce::MouseEvent&)
{
    // The target is kept; only the glow and the hint go, since both need a marker with a size.
    marker.setSize(0, 0);
    repaint();
}

void moduleselectoverlay::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // The overlay lies over the viewport and receives the wheel in its place, so the event is
    // passed on in the viewport's own coordinates.
    if (editor != nullptr)
        if (auto* viewport = editor->getViewport(editor->getShownSubChain()))
            viewport->mouseWheelMove(e.getEventRelativeTo(viewport), w);
}

void moduleselectoverlay::paint(juce::Graphics& g)
{
    // Cleared before the early returns, so that no rectangle of an earlier hint survives them.
    hintArea = {};
    if (mouse.x < 0 || mouse.y < 0 || targetSubChain < 0)
        return;
    if (! fits(targetSubChain))
    {
        g.setColour(juce::Colours::white);
        g.drawSingleLineText(module.name + " can't be placed here.", mouse.x + 30, mouse.y + 30);
        return;
    }
    if (marker.getWidth() > 0 && blink && editor != nullptr)
    {
        // A marker taller than wide gets the vertical glow. A centre at the very left edge is
        // pushed inwards, for example from x = 1 to 6, before the key is made, so the key matches
        // the place drawn.
        const bool vertical = marker.getWidth() < marker.getHeight();
        juce::Point<int> centre = marker.getCentre();
        if (centre.x < 2)
            centre.x += 5;
        const markerKey key { vertical, centre.x, centre.y };
        // The snapshot is costly, so a marker that merely blinks in place reuses the picture; a
        // new direction or centre discards it.
        if (! (key == cachedKey))
            cachedMarker = {};
        const auto& image = editor->getInsertGlow(vertical);
        if (image.isValid())
        {
            const auto topLeft = centre - juce::Point<int>(image.getWidth() / 2, image.getHeight() / 2);
            if (! cachedMarker.isValid())
            {
                // The glow is blended into what lies under it, without the overlay in the picture.
                setVisible(false);
                auto area = juce::Rectangle<int>(topLeft.x, topLeft.y, image.getWidth(), image.getHeight());
                auto* host = getHost();
                // The host takes the snapshot, so the area must be in the host's coordinates.
                if (host != nullptr)
                    area = host->getLocalArea(this, area);
                auto shot = host != nullptr ? host->createComponentSnapshot(area, false, 1.0f)
                                            : juce::Image(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
                // The blending below writes into the pixels, so the picture is brought to ARGB and
                // made the sole owner of its data first.
                shot = shot.convertedToFormat(juce::Image::ARGB);
                shot.duplicateIfShared();
                blendImageRegionA(shot, image, vertical ? 1.5f : 0.5f, 0, 0, image.getWidth(), image.getHeight(), 0, 0);
                blendImageRegionB(shot, image, vertical ? 0.125f : 0.5f, 0, 0, image.getWidth(), image.getHeight(), 0,
                                  0);
                // Must follow the hiding above on every path, or the overlay would stay invisible.
                setVisible(true);
                cachedMarker = shot;
                cachedKey = key;
            }
            g.drawImageAt(cachedMarker, topLeft.x, topLeft.y);
        }
    }
    const auto& thumb = targetSubChain == 0 ? pedalThumb : rackThumb;
    if (thumb.isValid())
        g.drawImageAt(thumb, mouse.x - thumb.getWidth() / 2, mouse.y - thumb.getHeight() / 2);
    paintHint(g, thumb.isValid() ? thumb.getHeight() / 2 : 0);
}

juce::StringArray moduleselectoverlay::getHint() const
{
    juce::StringArray lines;
    if (editor == nullptr || targetSubChain < 0 || ! fits(targetSubChain) || marker.isEmpty())
        return lines;
    auto& engine = editor->getEngine();
    const int chain = editor->getShownChain(), count = engine.getModuleCount(chain, targetSubChain);
    const auto nameAt = [&](int i) {
        auto* m = engine.getModule(chain, targetSubChain, i);
        return m != nullptr ? m->getModuleName() : juce::String();
    };
    const juce::String act = carriedByDrag ? "Let go" : "Click";
    const juce::String verb = moving ? " moves " : " goes ";
    // With three modules, positions 0 to 2 name the module now standing there ("before"), and
    // position 3 names the last one ("after"). An empty sub-chain yields no line.
    if (targetPosition >= 0 && targetPosition < count)
    {
        lines.add(act + ": " + module.name + verb + "before " + nameAt(targetPosition));
        if (! moving)
            lines.add("To replace " + nameAt(targetPosition) + ", right-click it: Replace this module...");
    }
    else if (count > 0)
        lines.add(act + ": " + module.name + verb + "after " + nameAt(count - 1));
    return lines;
}

// The hint sits below the carried picture, on a dark box so that it reads over any skin.
void moduleselectoverlay::paintHint(juce::Graphics& g, int below)
{
    const auto lines = getHint();
    hintArea = {};
    if (lines.isEmpty())
        return;
    const float s =
        editor != nullptr && editor->getArchive() != nullptr ? (float) editor->getArchive()->getGuiScale() : 1.0f;
    const juce::Font font(14.0f * s);
    const int lineHeight = juce::roundToInt(font.getHeight() * 1.3f), pad = juce::roundToInt(6 * s);
    int width = 0;
    for (const auto& line : lines)
        width = juce::jmax(width, juce::roundToInt(std::ceil(font.getStringWidthFloat(line))));
    juce::Rectangle<int> box(0, 0, width + 2 * pad, lines.size() * lineHeight + 2 * pad);
    // setCentre() needs the middle, hence the added half height. At scale 1 with the mouse at y =
    // 100, a half thumb of 40 and a box 48 high, the centre is 176 and the top edge 152, 12 below
    // the picture.
    box.setCentre(mouse.x, mouse.y + below + juce::roundToInt(12 * s) + box.getHeight() / 2);
    // Near an edge the box is shifted back into view, and may then cover part of the picture.
    box = box.constrainedWithin(getLocalBounds());
    hintArea = box;
    g.setColour(juce::Colour(0xE0101014u));
    g.fillRoundedRectangle(box.toFloat(), 4.0f * s);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    auto text = box.reduced(pad);
    for (const auto& line : lines)
        g.drawText(line, text.removeFromTop(lineHeight), juce::Justification::centredLeft, false);
}

void moduleselectoverlay::mouseDown(const juce::MouseEvent&)
{
    if (targetSubChain < 0 || ! fits(targetSubChain))
    {
        closeWithMessage("Cancel", {}, {}, {});
        return;
    }
    if (splitter && ! splitterMayGoAtTarget())
    {
        dismiss();
        return;
    }
    // The two messages use their slots differently: a move starts with the position, an insertion
    // with the uuid, which pushes position and sub-chain one slot on.
    if (moving)
        closeWithMessage("Move module", targetPosition, targetSubChain, {});
    else
        closeWithMessage("Insert UUID", module.uuid, targetPosition, targetSubChain);
}
