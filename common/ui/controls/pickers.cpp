// Cabinet and microphone pickers: pictures and recording positions from the
// content trees below the shared data folder.
#include "common/archive/guiscale.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

// Strips slashes and backslashes from both ends and keeps those inside, so "/foo/bar/" becomes
// "foo/bar" and can be joined with "/" in the path builders below. Text that is empty or holds
// nothing but separators gives the default folder.
juce::String contentRootFolder(const juce::String& text)
{
    int a = 0, b = text.length();
    while (a < b && (text[a] == '\\' || text[a] == '/'))
        ++a;
    while (b > a && (text[b - 1] == '\\' || text[b - 1] == '/'))
        --b;
    const auto root = text.substring(a, b);
    return root.isEmpty() ? juce::String("composite ir") : root;
}

juce::Image drawGenericPicture(int width, int height, bool microphone)
{
    const int side = juce::jmax(1, juce::jmin(width, height));
    juce::Image image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const auto r = image.getBounds().toFloat();
    if (microphone)
    {
        const auto body = r.reduced(side * 0.3f, side * 0.08f);
        g.setColour(juce::Colour(0xFF9A9A9Au));
        g.fillRoundedRectangle(body, body.getWidth() * 0.5f);
        g.setColour(juce::Colour(0xFF505050u));
        // The grip covers the lower 55 percent of the body and is a tenth narrower on each side.
        g.fillRect(body.withTrimmedTop(body.getHeight() * 0.45f).reduced(body.getWidth() * 0.1f, 0.0f));
        return image;
    }
    // Speaker cone: surround, cone and dust cap, centred, so percent positions name what they hit.
    const juce::Colour rings[] = { juce::Colour(0xFF202020u), juce::Colour(0xFF3A3A3Au), juce::Colour(0xFF585858u) };
    // Radii are fractions of the side and match the limits in coneName: 0.14 is the cap edge (14
    // squared is 196) and 0.39 the cone edge (39 squared is 1521). Change both together. The
    // largest ring is drawn first so that the smaller ones stay visible.
    const float radii[] = { 0.5f, 0.39f, 0.14f };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour(rings[i]);
        const float d = side * radii[i] * 2.0f;
        g.fillEllipse(r.withSizeKeepingCentre(d, d));
    }
    return image;
}

// jControlCab

jControlCab::jControlCab() = default;

// Names a spot by its distance from the centre at 50, 50, in percent of the picture. Distances are
// compared squared, so the limits are radii of 1, 14, 20, 29 and 39. For example 60, 60 gives 200,
// just past 196, and is "Cone inner".
juce::String jControlCab::coneName(double px, double py)
{
    const double d2 = (px - 50.0) * (px - 50.0) + (py - 50.0) * (py - 50.0);
    if (d2 <= 1.0)
        return "Cap middle";
    if (d2 <= 196.0)
        return "Cap";
    if (d2 <= 400.0)
        return "Cone inner";
    if (d2 <= 841.0)
        return "Cone middle";
    if (d2 <= 1521.0)
        return "Cone outer";
    return "Outside cone";
}

// Reads the number at the start as x and the one after the last blank as y: "30 45" gives 30, 45.
// Text without a blank uses its one number for both.
juce::Point<double> jControlCab::parsePos(const juce::String& pos)
{
    const double x = pos.getDoubleValue();
    const int blank = pos.lastIndexOfChar(' ');
    return { x, blank >= 0 ? pos.substring(blank + 1).getDoubleValue() : x };
}

// Maps a cabinet name from the value to its archive path. The letter U+00E4 becomes a plain "a",
// and two older names lead to the present one, whatever their case.
juce::String jControlCab::cabinetPath(const juce::String& name) const
{
    auto path = getSharedFolderPath() + "/" + root + "/cabs/" + name;
    path = path.replaceCharacter((juce::juce_wchar) 0xE4, 'a');
    for (const char* legacy : { "80'S KR77", "Early KR77" })
        path = path.replace(legacy, "KR77 Prototype", true);
    return path;
}

// A string value reloads everything: archive, picture, positions and selection. With another kind
// of value the picture and positions of the last load stay and are drawn again.
void jControlCab::renderImage()
{
    clearImageRegion(renderedImage, 0, 0, renderedImage.getWidth(), renderedImage.getHeight());
    const auto& value = getEntries()[0].value;
    if (value.isString())
    {
        cabinet = openResourceArchive(cabinetPath(value.toString()), nullptr);
        if (cabinet != nullptr && ! cabinet->isValid())
            cabinet.reset();
        // Old positions must go before the new cabinet is read, or they would remain for a cabinet
        // that fails to open or has fewer of them.
        picture = {};
        positions.clear();
        hovered = -1;
        if (auto* l = getListener())
        {
            // The listener holds the selection under the second map name. An answer that is not a
            // number means nothing is selected; without a listener the earlier selection stays.
            const auto answer = l->query("jControl", getMapName(1), {}, {});
            selected = answer.isInt() || answer.isInt64() || answer.isDouble() ? (int) answer : -1;
        }
        if (cabinet != nullptr)
        {
            juce::Image source;
            genericCone = ! useCabinetPicture;
            if (useCabinetPicture)
                source = cabinet->loadImage("cab", false, 1.0f);
            // A picture one pixel wide or less counts as missing. The archive's generic cone is
            // tried next, then the drawn one, so a cabinet that opens ends up with a picture.
            if (! source.isValid() || source.getWidth() <= 1)
            {
                // No picture of its own: the generic cone stands in (and names the positions).
                genericCone = true;
                if (auto* a = getArchive())
                    source = a->loadImage("generic_speaker_cone.png", false, 1.0f);
                if (! source.isValid() || source.getWidth() <= 1)
                    source = drawGenericPicture(renderedImage.getWidth(), renderedImage.getHeight(), false);
            }
            picture = scaleImageToFit(source, renderedImage.getWidth(), renderedImage.getHeight());
            // The offsets centre the fitted picture. They are kept because the positions below
            // include them and the final copy uses them again.
            xOffset = (renderedImage.getWidth() - picture.getWidth()) / 2;
            yOffset = (renderedImage.getHeight() - picture.getHeight()) / 2;
            const auto text = cabinet->loadText("meta.xml");
            if (auto xml = text.isNotEmpty() ? parseBoundedXml(text) : nullptr)
                for (auto* r : xml->getChildWithTagNameIterator("recording"))
                {
                    juce::Point<double> p(r->getDoubleAttribute("percent_x", 0.0),
                                          r->getDoubleAttribute("percent_y", 0.0));
                    // "pos" takes precedence over the two percent attributes.
                    if (r->hasAttribute("pos"))
                        p = parsePos(r->getStringAttribute("pos"));
                    position q;
                    // Percent of the fitted picture, shifted into control coordinates: 25 percent
                    // of a picture 100 wide with an offset of 10 lands at about 35.
                    q.x = (float) (picture.getWidth() * p.x * (double) 0.01f + xOffset);
                    q.y = (float) (picture.getHeight() * p.y * (double) 0.01f + yOffset);
                    // on the generic cone a place of the cone, on a cabinet's own picture its number
                    const int number = r->getIntAttribute("number", -1);
                    // Numbers count from 0 but are shown from 1, so number 0 reads "Position 1".
                    q.name = genericCone ? coneName(p.x, p.y) : "Position " + juce::String(number + 1);
                    const double distance = r->getDoubleAttribute("distance", -100.0);
                    // The default of -100 keeps the suffix away when the attribute is absent; a
                    // distance of 0 is not shown either.
                    if (distance > 0.0)
                        q.name << " (" << juce::String(distance, 1) << " inches from grill)";
                    // Recordings are keyed by number, so a repeated number replaces the earlier
                    // entry.
                    positions[number] = q;
                }
        }
    }
    if (picture.isValid())
        copyImageRegion(renderedImage, picture, xOffset, yOffset, picture.getWidth(), picture.getHeight());
    if (glassyHighlightOn)
        drawBevelledFace(renderedImage);
}

// Draws the dots over the rendered image, so hover and selection changes need just a repaint and
// no reload of the cabinet.
void jControlCab::paintOverlay(juce::Graphics& g)
{
    if (! showPositions)
        return;
    if (! dotLoaded)
    {
        // Set before the attempt, so a picture that is missing is not looked for on each paint.
        dotLoaded = true;
        if (auto* a = getArchive())
            dot = a->loadImage("selected_dot.png", false, 1.0f);
    }
    const float r = (float) getGuiScaling(this) * 3.0f;
    const juce::Colour ring(0xFF08D8B0u);
    auto circle = [&g](float x, float y, float d, float thickness) {
        g.drawEllipse(x - d / 2.0f, y - d / 2.0f, d, d, thickness);
    };
    bool hoverRing = false;
    for (const auto& [number, p] : positions)
    {
        const float X = (float) (int) p.x, Y = (float) (int) p.y;
        juce::Colour fill(0x77FFFFFFu);
        // Selection is tested before hover, so pointing at the selected dot leaves hoverRing false
        // and its own ring is drawn further down.
        if (number == selected)
            fill = juce::Colour(0xCCFFFFFFu);
        else if (number == hovered)
        {
            g.setColour(ring);
            // At scale 1 the dot is 6 px across and the two rings 9.1 and 8.1 px.
            circle(X, Y, 2.7f * r + 1.0f, 1.0f);
            circle(X, Y, 2.7f * r, 1.0f);
            hoverRing = true;
        }
        g.setColour(fill);
        g.fillEllipse(X - r, Y - r, 2.0f * r, 2.0f * r);
    }
    const auto s = positions.find(selected);
    // Drawn after the loop so that the selected marker lies above its neighbours.
    if (selected >= 0 && s != positions.end())
    {
        const int X = (int) s->second.x, Y = (int) s->second.y;
        if (dot.isValid())
        {
            g.setOpacity(1.0f);
            g.drawImageAt(dot, X - dot.getWidth() / 2, Y - dot.getHeight() / 2);
        }
        // One ring at a time: while another position is hovered, the selected one gives up its
        // ring.
        if (! hoverRing)
        {
            g.setColour(ring);
            circle((float) X, (float) Y, 2.7f * r + 1.5f, 1.0f);
            circle((float) X, (float) Y, 2.7f * r + 0.5f, 1.0f);
        }
    }
}

// Returns the number of the nearest position less than 9 px away, or -1 when there is none. If two
// are equally near, the one visited first wins.
int jControlCab::positionAt(juce::Point<int> m) const
{
    int best = -1;
    double bestDistance = 9.0;
    for (const auto& [number, p] : positions)
    {
        const double d = std::hypot(m.x - (double) p.x, m.y - (double) p.y);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = number;
        }
    }
    return best;
}

// Falls back to wording without a name when the hovered number is unknown or its name is empty.
juce::String jControlCab::bubbleText() const
{
    const auto it = positions.find(hovered);
    if (it == positions.end() || it->second.name.isEmpty())
        return hovered == selected ? "Currently selected recording position"
                                   : "Click to select this recording position";
    return (hovered == selected ? "Currently selected recording position:\n" : "Click to select recording position:\n")
           + it->second.name;
}

void jControlCab::onMouseMove(const juce::MouseEvent& e, bool)
{
    if (! showPositions)
        return;
    hovered = positionAt(e.getPosition());
    repaint();
    if (hovered == -1)
        dismissBubble();
    else
        showHelpBubbleAbove(bubbleText());
}

void jControlCab::onMouseEnter(const juce::MouseEvent&)
{
    hovered = -1;
}

void jControlCab::onMouseExit(const juce::MouseEvent&)
{
    hovered = -1;
}

// Relies on hovered from the last mouse move and does not test the click position itself.
void jControlCab::onMouseDown(const juce::MouseEvent& e)
{
    if (! showPositions || hovered == -1)
    {
        // A click that hits no position goes to the parent, with its coordinates converted to the
        // parent's space.
        if (auto* parent = getParentComponent())
            parent->mouseDown(e.getEventRelativeTo(parent));
        return;
    }
    // The listener is told first, under the same map name that renderImage queries, so a later
    // reload can read the choice back.
    if (auto* l = getListener())
        l->say("jControl", getMapName(1), hovered, {});
    selected = hovered;
    repaint();
    showHelpBubbleAbove(bubbleText());
}

// The archive argument is not needed, as cabinets come from the shared folder. Several attribute
// names do not tell their use: "cTopLabel" is the content folder, "bUseInfo2" shows the positions
// and "bUseInfo1" prefers the cabinet's own picture.
jControl* readCab(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlCab();
    applyCommonAttributes(panel, c, e);
    c->glassyHighlightOn = e->getBoolAttribute("bGlassyHighlight", false);
    c->root = contentRootFolder(e->getStringAttribute("cTopLabel", "composite ir"));
    c->showPositions = e->getBoolAttribute("bUseInfo2", false);
    c->useCabinetPicture = e->getBoolAttribute("bUseInfo1", false);
    setControlBounds(c, *e, 100, 100);
    return c;
}

// jControlMikes

juce::String jControlMikes::microphonePath(const juce::String& name) const
{
    return getSharedFolderPath() + "/" + root + "/mikes/" + name;
}

// Unlike the cabinet picker, this keeps no picture between calls: a value that is not a string
// leaves the control without one.
void jControlMikes::renderImage()
{
    clearImageRegion(renderedImage, 0, 0, renderedImage.getWidth(), renderedImage.getHeight());
    juce::Image image;
    const auto& value = getEntries()[0].value;
    if (value.isString())
    {
        auto path = microphonePath(value.toString());
        microphone = openResourceArchive(path, nullptr);
        if (microphone == nullptr || ! microphone->isValid())
        {
            // Second try under a shorter name: maker prefixes are dropped and "(Lowcut M)" becomes
            // "(M)", ignoring case. The microphone is given up only if this path fails too.
            for (const char* maker : { "Neumann ", "Royer ", "Shure " })
                path = path.replace(maker, "", true);
            path = path.replace("(Lowcut M)", "(M)", true);
            microphone = openResourceArchive(path, nullptr);
            if (microphone != nullptr && ! microphone->isValid())
                microphone.reset();
        }
        if (microphone != nullptr)
        {
            image = microphone->loadImage("mike", false, 1.0f);
            // The drawn microphone stands in only when the archive opened but has no usable
            // picture.
            if (! image.isValid() || image.getWidth() <= 1)
                image = drawGenericPicture(renderedImage.getWidth(), renderedImage.getHeight(), true);
        }
    }
    shown = image.isValid();
    if (shown)
    {
        // With the glassy look the picture sits on opaque black; otherwise its surroundings stay
        // transparent.
        if (glassyHighlightOn)
            renderedImage.clear(renderedImage.getBounds(), juce::Colour(0xFF000000u));
        const auto fitted = scaleImageToFit(image, renderedImage.getWidth(), renderedImage.getHeight());
        const int x = renderedImage.getWidth() / 2 - fitted.getWidth() / 2;
        const int y = renderedImage.getHeight() / 2 - fitted.getHeight() / 2;
        compositeImageOver(renderedImage, fitted, x, y, fitted.getWidth(), fitted.getHeight(), 0, 0);
    }
    else if (glassyHighlightOn)
    {
        // Without a picture the glassy look still shows a translucent grey face, while the plain
        // look leaves the control empty.
        renderedImage.clear(renderedImage.getBounds(), juce::Colour(0xAA555555u));
    }
    if (glassyHighlightOn)
        drawBevelledFace(renderedImage);
}

jControl* readMikes(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlMikes();
    applyCommonAttributes(panel, c, e);
    c->glassyHighlightOn = e->getBoolAttribute("bGlassyHighlight", false);
    c->root = contentRootFolder(e->getStringAttribute("cTopLabel", "composite ir"));
    setControlBounds(c, *e, 64, 64);
    return c;
}
