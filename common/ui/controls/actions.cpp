// Action buttons: the drop-down button, the folder launcher, the clone picker
// button and the module badge.
#include "common/archive/imagehelpers.h"
#include "common/archive/spawnarguments.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Builds and runs four clickable skin controls. Each reader creates its control, lets
// applyCommonAttributes fill in the shared settings and then sets its own, so the control's own
// values win. Input handlers only change flags or entry values and call markChanged; the look
// itself is produced in renderImage, which clears renderedImage and draws the current state into
// it. Three of the controls report a click through sendMappedValue on entry 0, while the folder
// launcher starts an outside program after checking its path. Timers carry the work that must
// wait: the end of the drop-down's flash and the badge's regular polling.
extern char** environ;

namespace
{
// The look-and-feel's plain text colour (id 0x1000181).
juce::Colour plainTextColour(juce::Component& c)
{
    return c.getLookAndFeel().findColour(0x1000181);
}

// Makes entry 0 a whole number. The range lo to hi is applied only while both limits are equal, so
// a range that was already set survives: 0 and 0 become 0 and 1, but 0 and 5 stay.
void integerEntry(jControl& c, int lo, int hi)
{
    auto& e = c.getEntries()[0];
    e.isInteger = true;
    if (! e.value.isInt())
        e.value = 0;
    if (e.iMin == e.iMax)
    {
        e.iMin = lo;
        e.iMax = hi;
    }
}
}   // namespace

// Starts arguments[0], looked up on PATH, without waiting for it. An empty result means only that
// the program was started; how it ends is not reported. Otherwise the result is a text for the
// user.
juce::String startProgram(const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return "nothing to start";
    spawnArguments args(arguments);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc is examined here and not errno.
    const int rc = posix_spawnp(&pid, args.argv()[0], nullptr, nullptr, args.argv(), environ);
    if (rc != 0)
        return rc == ENOENT ? arguments[0] + " was not found" : juce::String(std::strerror(rc));
    // Reaped in the background so no zombie is left.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR, and then the child is not reaped yet, so the
        // call is repeated. Another error ends the loop.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return {};
}

// jControlDropDown

jControlDropDown::jControlDropDown() = default;

void jControlDropDown::setLook(int w, int h, juce::Colour c, bool info, bool theme)
{
    // Rebuilding resizes the control and redraws it, so unchanged settings stop here.
    if (w == width && h == height && c == colour && info == useInfo && theme == forceTheme)
        return;
    width = w;
    height = h;
    colour = c;
    useInfo = info;
    forceTheme = theme;
    rebuildFace();
}

// An invalid image does not remove an earlier one; noImage becomes true only if there has never
// been a valid source. The face is rebuilt in either case.
void jControlDropDown::setSourceImage(const juce::Image& image)
{
    if (image.isValid())
        source = image;
    noImage = ! source.isValid();
    rebuildFace();
}

// A valid source decides the size and overrules width and height. Without one, a plain box in the
// set colour with an arrow is drawn at the configured size.
void jControlDropDown::rebuildFace()
{
    const int w = source.isValid() ? source.getWidth() : width, h = source.isValid() ? source.getHeight() : height;
    integerEntry(*this, 0, 1);
    bevel = {};
    // The recolouring below writes into the pixels, so it works on a clone; source has to stay as
    // loaded for the next rebuild.
    face = source.isValid() ? cloneImage(source) : juce::Image();
    if (face.isValid() && forceTheme)
    {
        // Takes the colour from the theme and only the alpha from the picture: a pixel with alpha
        // 128 becomes the text colour at alpha 128, so the shape and its soft edges stay.
        const auto t = plainTextColour(*this);
        const juce::Image::BitmapData d(face, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < face.getHeight(); ++y)
            for (int x = 0; x < face.getWidth(); ++x)
                d.setPixelColour(x, y, t.withAlpha(d.getPixelColour(x, y).getAlpha()));
    }
    if (! face.isValid())
    {
        face = juce::Image(juce::Image::ARGB, juce::jmax(1, w), juce::jmax(1, h), true, juce::SoftwareImageType());
        face.clear(face.getBounds(), colour);
        juce::Graphics g(face);
        juce::Path arrow;
        const float fw = (float) face.getWidth(), fh = (float) face.getHeight();
        // Corners as fractions of the face. For 22 by 22 they are (6.6, 8.8), (15.4, 8.8) and (11,
        // 13.64), a triangle pointing down.
        arrow.addTriangle(fw * 0.3f, fh * 0.4f, fw * 0.7f, fh * 0.4f, fw * 0.5f, fh * 0.62f);
        g.setColour(plainTextColour(*this));
        g.fillPath(arrow);
    }
    setSize(juce::jmax(1, w), juce::jmax(1, h));
    markChanged();
}

// Layers the face, the bevel and the press or hover mark, in that order, and brightens the sum at
// the end. It also starts the delayed send of a click, so a press goes out only after it has been
// drawn.
void jControlDropDown::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const int W = getWidth(), H = getHeight();
    {
        juce::Graphics g(renderedImage);
        // Centred: a 22 wide face in a 30 wide control starts at x = 4. A face larger than the
        // control gets a negative offset and is cropped on both sides.
        g.drawImageAt(face, (W - face.getWidth()) / 2, (H - face.getHeight()) / 2);
    }
    // Built on demand; rebuildFace, resized and moved empty it so that it is made again here.
    if (! bevel.isValid())
        renderBevelledButtonImage(this, bevel, W, H, 0.66f, 1.0f);
    if (useInfo && bevel.isValid())
        compositeImageOver(renderedImage, bevel, 0, 0, W, H, 0, 0);
    const auto accent = getLookAndFeel().findColour(juce::TextButton::textColourOnId);
    if (flashing || hovered)
    {
        juce::Graphics g(renderedImage);
        // A press outranks hovering, so a flashing control gets only the press outline.
        if (flashing)
        {
            g.setColour(useInfo ? accent : accent.withMultipliedAlpha(0.25f));
            g.drawRect(getLocalBounds(), 1);
        }
        else if (useInfo)
        {
            g.setColour(accent.withMultipliedAlpha(0.5f));
            g.drawRect(getLocalBounds(), 1);
        }
        else
        {
            g.setColour(accent.withMultipliedAlpha(0.125f));
            g.fillRect(getLocalBounds());
        }
    }
    if (flashing || hovered)
        scaleImageRGB(renderedImage, 1.25f);
    // The pressed look is in the image now, so the 50 ms of the flash start here. Clearing the
    // flag first keeps a repaint during the flash from restarting the timer.
    if (sendPending)
    {
        sendPending = false;
        startTimer(flashTimerId, 50);
    }
}

void jControlDropDown::onMouseMove(const juce::MouseEvent&, bool)
{
    if (! hovered)
    {
        hovered = true;
        markChanged();
    }
}

void jControlDropDown::onMouseExit(const juce::MouseEvent&)
{
    hovered = false;
    markChanged();
}

// Sends nothing yet. The redraw requested here starts the timer, and onTimer does the sending.
void jControlDropDown::onMouseDown(const juce::MouseEvent&)
{
    dismissBubble();
    flashing = true;
    sendPending = true;
    markChanged();
}

void jControlDropDown::onTimer(int id)
{
    if (id != flashTimerId)
        return;
    // The timer would repeat, so it is stopped first. The send comes last, when the flash has
    // already been cleared and the redraw requested.
    stopTimer(flashTimerId);
    flashing = false;
    markChanged();
    sendMappedValue(false, 0);
}

void jControlDropDown::resized()
{
    bevel = {};
    jControl::resized();
}

void jControlDropDown::moved()
{
    bevel = {};
    jControl::moved();
}

// Only the position is set here; the size follows from setLook or, if there is one, from the
// image.
jControl* readDropDown(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlDropDown();
    applyCommonAttributes(panel, c, e);
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    c->setLook(e->getIntAttribute("cx", 22), e->getIntAttribute("cy", 22),
               readSkinColour(e->getStringAttribute("colLabel", "0x00000000")), e->getBoolAttribute("bUseInfo1", true),
               e->getBoolAttribute("bForceColourTheme", false));
    const auto name = e->getStringAttribute("cTopLabel");
    juce::Image image;
    juce::MemoryBlock bytes;
    // The bytes are not used further. Reading them tests that the entry can be loaded before
    // loadImage is asked for it.
    if (archive != nullptr && name.isNotEmpty() && archive->loadEntryData(name, bytes))
        image = archive->loadImage(name, false, 1.0f);
    // Called even with an invalid image: it sets noImage, and it builds the face when setLook
    // returned early because nothing differed.
    c->setSourceImage(image);
    return c;
}

// jControlFSlaunch

jControlFSlaunch::jControlFSlaunch() : starter(startProgram) {}

// Composes bevel and icon once per size, so that renderImage only has to copy. With a zero width
// or height the face stays empty and nothing is drawn.
void jControlFSlaunch::resized()
{
    face = {};
    if (getWidth() > 0 && getHeight() > 0)
    {
        renderBevelledButtonImage(this, face, getWidth(), getHeight(), 1.0f, 1.0f);
        if (auto* a = getArchive())
        {
            const auto icon = a->loadImage("open_fs", false, 1.0f);
            if (icon.isValid() && face.isValid())
            {
                juce::Graphics g(face);
                g.drawImageAt(icon, (getWidth() - icon.getWidth()) / 2, (getHeight() - icon.getHeight()) / 2);
            }
        }
    }
    markChanged();
    jControl::resized();
}

void jControlFSlaunch::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    if (face.isValid())
        copyImageRegion(renderedImage, face, 0, 0, juce::jmin(face.getWidth(), renderedImage.getWidth()),
                        juce::jmin(face.getHeight(), renderedImage.getHeight()));
}

// Turns the skin's text into a path below the shared folder: "\Presets\Amps" becomes
// "/Presets/Amps", then "Presets/Amps", and is appended after one slash. It does not judge the
// result; onMouseDown passes it to isInside before use.
juce::String jControlFSlaunch::getFolderPath() const
{
    // a child of the shared folder even when the skin's text lacks its leading "/"
    auto below = folder.replaceCharacter('\\', '/');
    while (below.startsWithChar('/'))
        below = below.substring(1);
    return getSharedFolderPath() + "/" + below;
}

namespace
{
// The path with every link of its existing part resolved (the rest cannot be a link); empty when
// the existing part cannot be resolved.
std::string resolvedPath(const std::string& path)
{
    // Cuts components off the end until realpath succeeds, then puts them back. If only "/data"
    // exists and links to "/mnt/d", "/data/new/x" fails twice, rest grows to "/x" and then
    // "/new/x", and the result is "/mnt/d/new/x".
    std::string existing = path, rest;
    while (! existing.empty())
    {
        if (char* real = ::realpath(existing.c_str(), nullptr))
        {
            std::string r(real);
            // realpath allocates the buffer when given a null one, so it must be freed here.
            std::free(real);
            return r + rest;
        }
        const auto cut = existing.find_last_of('/');
        if (cut == std::string::npos)
            return {};
        rest = existing.substr(cut) + rest;
        existing.resize(cut);
    }
    // Reached when not even the first component resolves: cutting "/x" at its only slash leaves
    // nothing to try.
    return {};
}
}   // namespace

// Compares resolved paths, and answers false whenever either cannot be resolved. A ".." component
// is refused even where the path would end up inside again, as in "a/../b".
bool jControlFSlaunch::isInside(const juce::String& shared, const juce::String& path)
{
    if (shared.isEmpty())
        return false;
    // ".." would climb out lexically before any link is looked at
    for (const auto& part : juce::StringArray::fromTokens(path, "/", ""))
        if (part == "..")
            return false;
    const auto root = resolvedPath(shared.toStdString()), target = resolvedPath(path.toStdString());
    if (root.empty() || target.empty())
        return false;
    // The character after the prefix must be a slash: with root "/data/shared", "/data/shared/a"
    // passes but "/data/shared2" does not. A root of "/" already ends in one, so there the next
    // character is not tested.
    return target == root
           || (target.size() > root.size() && target.compare(0, root.size(), root) == 0
               && (root.back() == '/' || target[root.size()] == '/'));
}

void jControlFSlaunch::onMouseDown(const juce::MouseEvent&)
{
    const auto path = getFolderPath();
    if (! isInside(getSharedFolderPath(), path))
    {
        // a skin may only open folders of the shared data folder
        showNotification("This button's folder is outside the shared data folder and is not opened: " + folder);
        return;
    }
    // The explanation accompanies the opening and does not hold it back.
    if (explanation.isNotEmpty())
        showNotification(explanation + "\n\nThe folder is\n\n" + path);
    // The path is one argument of the browser, never a command line.
    const auto failure = starter ? starter({ "xdg-open", path }) : juce::String("no program starter");
    // Covers a failed start only; a browser that starts and then fails is not noticed, as
    // startProgram does not pass on the exit status.
    if (failure.isNotEmpty())
        showNotification("Could not open the folder " + path + ": " + failure);
}

jControl* readFSlaunch(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlFSlaunch();
    applyCommonAttributes(panel, c, e);
    // The two label attributes are reused here: the top one carries the folder, the bottom one the
    // explanation.
    c->folder = e->getStringAttribute("cTopLabel");
    c->explanation = e->getStringAttribute("cBottomLabel");
    setControlBounds(c, *e, 0, 0);
    return c;
}

// jControlTQpicker

jControlTQpicker::jControlTQpicker()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    hoverEmphasis = 1.0;
}

void jControlTQpicker::setFace(const juce::Image& image, int w, int h)
{
    face = image.isValid() ? scaleImageToFit(image, juce::jmax(1, w), juce::jmax(1, h)) : juce::Image();
    if (! face.isValid())
        return;
    // juce::Image shares its pixels between copies, so the loop below needs a clone of its own to
    // write to.
    face = cloneImage(face);
    {
        const juce::Image::BitmapData d(face, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < face.getHeight(); ++y)
            for (int x = 0; x < face.getWidth(); ++x)
            {
                auto* p = d.getPixelPointer(x, y);
                // The factor falls as alpha rises: 1.5 for alpha 0, 0.5 for alpha 255. It is taken
                // before the inner loop, which changes p[3] too; an opaque pixel's alpha goes from
                // 255 to 127. Byte 3 is read as alpha, so the image must have four bytes per
                // pixel.
                const float k = 1.5f - p[3] / 255.0f;
                for (int ch = 0; ch < 4; ++ch)
                    p[ch] = (juce::uint8) juce::jmin(255.0f, p[ch] * k);
            }
    }
    multiplyImageBrightness(face, 0.9f);
}

void jControlTQpicker::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    // Drawn only at the exact size, never stretched. After a resize the control stays blank until
    // setFace is called with the new size, which is why the reader gives both the same cx and cy.
    if (face.isValid() && face.getWidth() == getWidth() && face.getHeight() == getHeight())
        copyImagePixels(renderedImage, face);
}

void jControlTQpicker::onMouseDown(const juce::MouseEvent&)
{
    sendMappedValue(false, 0);
}

jControl* readTQpicker(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlTQpicker();
    applyCommonAttributes(panel, c, e);
    c->listAmps = e->getBoolAttribute("bListAmps", false);
    c->listPreamps = e->getBoolAttribute("bListPreamps", false);
    c->listStomps = e->getBoolAttribute("bListStomps", false);
    const int cx = e->getIntAttribute("cx"), cy = e->getIntAttribute("cy");
    c->setFace(archive != nullptr ? archive->loadImage("open_fs.png", false, 1.0f) : juce::Image(), cx, cy);
    c->setBounds(e->getIntAttribute("x"), e->getIntAttribute("y"), cx, cy);
    return c;
}

// jControlNumberNotification

jControlNumberNotification::jControlNumberNotification()
{
    auto& e0 = getEntries()[0];
    e0.mapName = "enabledisable";
    e0.isInteger = true;
    e0.iMin = 0;
    e0.iMax = 1;
    e0.value = 0;
    jControlMapEntry e1;
    e1.mapName = "not named";
    e1.isInteger = true;
    e1.iMax = 1000;
    e1.value = 0;
    // Growing the list may move its entries, so e0 must not be used after this.
    getEntries().push_back(e1);
    startTimer(badgeTimerId, 333);
}

// Asks the listener for the state and the count, and redraws only if one of them changed. An
// answer other than 1 counts as disabled.
void jControlNumberNotification::poll()
{
    auto* l = getListener();
    if (l == nullptr)
        return;
    const int b = (int) l->query("jControl", getEntries()[0].mapName, {}, {});
    const int c = (int) l->query("jControl", getEntries()[1].mapName, {}, {});
    if (c == count && (b == 1) == enabled)
        return;
    count = c;
    enabled = b == 1;
    markChanged();
    tipFormat = (enabled ? "Disable modules^Click here to disable all modules in this view. There are currently "
                         : "Enable modules^Click here to enable all modules in this view. There are currently ")
                + juce::String(c) + " module(s) here.";
}

void jControlNumberNotification::onTimer(int id)
{
    if (id == badgeTimerId)
        poll();
}

void jControlNumberNotification::onMouseMove(const juce::MouseEvent&, bool)
{
    if (! hovered)
    {
        hovered = true;
        markChanged();
    }
}

void jControlNumberNotification::onMouseExit(const juce::MouseEvent&)
{
    hovered = false;
    markChanged();
}

// Flips entry 0 and sends it. The drawing follows enabled, not this value, so the badge changes
// its look when the next poll brings the listener's answer.
void jControlNumberNotification::onMouseDown(const juce::MouseEvent&)
{
    auto& e = getEntries()[0];
    e.value = (int) e.value == 0 ? 1 : 0;
    markChanged();
    sendMappedValue(false, 0);
}

void jControlNumberNotification::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    if (count <= 0)
        return;
    const float W = (float) getWidth(), H = (float) getHeight();
    auto c0 = colour;
    auto white = juce::Colour(0xFFFFFFFFu);
    auto c8 = c0.interpolatedWith(white, 0.5f);
    if (! enabled)
    {
        // Disabled badges are faded, and hovering restores the full fill and outline colours but
        // not the number's.
        if (! hovered)
            c0 = c0.withMultipliedAlpha(0.33f);
        white = white.withMultipliedAlpha(0.5f);
        if (! hovered)
            c8 = c8.withMultipliedAlpha(0.75f);
    }
    juce::Graphics g(renderedImage);
    // Runs from the top right to the bottom left corner, where half the alpha is left.
    g.setGradientFill(juce::ColourGradient(c0, W, 0.0f, c0.withMultipliedAlpha(0.5f), 0.0f, H, false));
    g.fillEllipse(0.0f, 0.0f, W, H);
    if (hovered || ! enabled)
    {
        g.setGradientFill(juce::ColourGradient(c8, W, 0.0f, c8.withMultipliedAlpha(0.66f), 0.0f, H, false));
        g.drawEllipse(0.0f, 0.0f, W, H, 1.0f);
    }
    // The font is 4 smaller than the height, so a 20 high badge uses 16. At 12 or less the number
    // is left out.
    if (H > 12.0f)
    {
        g.setFont(juce::Font(H - 4.0f, juce::Font::bold));
        g.setColour(white);
        g.drawFittedText(juce::String(count), getLocalBounds(), juce::Justification::centred, 1);
    }
}

jControl* readNumberNotification(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlNumberNotification();
    applyCommonAttributes(panel, c, e);
    // Here cMapNameNotifications names the count, not a notification text.
    c->setNotificationMapName({});
    if (e->getStringAttribute("MapName").isEmpty())
        c->getEntries()[0].mapName = "enabledisable";
    // Sets the limits again, because applyCommonAttributes ran after the constructor and may have
    // altered the entry.
    auto& e0 = c->getEntries()[0];
    e0.isInteger = true;
    e0.iMin = 0;
    e0.iMax = 1;
    if (! e0.value.isInt())
        e0.value = 0;
    // The second entry must exist before it is referenced below, and the resize may move the
    // first, so e0 is done with by now.
    if (c->getEntries().size() < 2)
        c->getEntries().resize(2);
    auto& e1 = c->getEntries()[1];
    e1.mapName = e->getStringAttribute("cMapNameNotifications", "not named");
    e1.isInteger = true;
    e1.iMin = 0;
    e1.iMax = 1000;
    e1.value = 0;
    c->colour = readSkinColour(e->getStringAttribute("colLabel", "0xffff0000"));
    setControlBounds(c, *e, 0, 0);
    return c;
}
