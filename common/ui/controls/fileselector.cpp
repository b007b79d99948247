// The file selector: a box whose value is a path, chosen in an in-window dialog.
#include "common/archive/imagehelpers.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

// Draws a button-like box and, on a mouse press, opens one of two in-window dialogs from a request
// that carries the box's value and filter settings. Replies arrive in say(): choices go through
// storeAndSend() into the first mapped value, while other messages are passed to the control's
// listener or dropped. The picture comes from backgroundCache, which resized() must have built
// before renderImage() can draw anything.
jControlFileSelector::jControlFileSelector()
{
    dialogListener.owner = this;
}

void jControlFileSelector::setBackgroundImage(const juce::Image& image)
{
    backgroundSource = image;
    backgroundCache = {};
    // Rebuilds the cache at the present size; an invalid image is allowed and brings back the
    // bevelled box.
    resized();
}

void jControlFileSelector::resized()
{
    const int w = juce::jmax(1, getWidth()), h = juce::jmax(1, getHeight());
    if (backgroundSource.isValid())
        backgroundCache = resampleImageToSize(backgroundSource, w, h);
    else
        renderBevelledButtonImage(this, backgroundCache, w, h, 1.0f, 1.0f);
    jControl::resized();
}

void jControlFileSelector::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    if (! backgroundCache.isValid())
        return;
    // Without a picture of its own the box gets a black ground at alpha 170 of 255, which has to
    // lie under the bevel.
    if (! backgroundSource.isValid())
        fillImageWithPremultipliedColour(renderedImage, juce::Colour(0xAA000000u));
    compositeImageOver(renderedImage, backgroundCache, 0, 0, getWidth(), getHeight(), 0, 0);
    if (! backgroundSource.isValid())
    {
        juce::Graphics g(renderedImage);
        // A 100 by 40 box gives s = 12: an arrow 12 wide and 6 high, pointing down, centred at
        // (50, 20).
        const float s = (float) juce::jmin(getWidth(), getHeight()) * 0.3f;
        juce::Path p;
        const float cx = getWidth() / 2.0f, cy = getHeight() / 2.0f;
        p.addTriangle(cx - s / 2, cy - s / 4, cx + s / 2, cy - s / 4, cx, cy + s / 4);
        g.setColour(labelColour);
        g.fillPath(p);
    }
}

void jControlFileSelector::onMouseDown(const juce::MouseEvent&)
{
    jFileDialogRequest r;
    r.host = getDialogHost();
    r.listener = &dialogListener;
    r.archive = getArchive();
    r.folder = folder;
    r.wildcard = wildcard;
    r.browserGroup = browserGroup;
    r.currentValue = getEntries()[0].value.toString();
    if (kypMode)
        kypBrowser = openKypBrowser(r);
    else
        expandedSelector = openExpandedFileSelector(r);
}

void jControlFileSelector::storeAndSend(const juce::var& value)
{
    // Sending takes only an index, so the value has to be stored first.
    setMappedValue(getMapName(0), value);
    sendMappedValue(true, 0);
}

juce::var jControlFileSelector::say(const juce::String& name, const juce::var& a, const juce::var& b,
                                    const juce::var& c)
{
    auto* l = getListener();
    if (name == "jControl")
    {
        if (l != nullptr)
            l->say("jControl", a.toString(), b, {});
    }
    else if (name == "done")
    {
    }
    else if (name == "file")
    {
        storeAndSend(c);
        if (closeOnChoice)
            for (auto* d : { expandedSelector.getComponent(), kypBrowser.getComponent() })
                if (auto* dialog = dynamic_cast<jpseudomodaldialog*>(d))
                    dialog->closeAsync({});
    }
    else if (name == "audition_gain" || name == "kyp_quality")
    {
        if (l != nullptr)
            l->say("jControl", name, a, {});
    }
    else
    {
        // Any other message also counts as a choice, but it leaves the dialog open and tells the
        // listener which message brought the value. This is why "done" needs its own empty branch:
        // here it would overwrite the path.
        storeAndSend(c);
        if (l != nullptr)
            l->say("jControl", getMapName(0), name, c);
    }
    return {};
}

juce::var jControlFileSelector::query(const juce::String& name, const juce::var& a, const juce::var& b,
                                      const juce::var& c)
{
    if (name == "file")
        return getEntries()[0].value;
    return getListener() != nullptr ? getListener()->query(name, a, b, c) : juce::var();
}

jControl* readFileSelector(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlFileSelector();
    applyCommonAttributes(panel, c, e);
    // General attributes are reused here: the label texts carry folder and filter, and a missing
    // bToggle means the dialog closes once a file is chosen.
    c->folder = e->getStringAttribute("cTopLabel");
    c->wildcard = e->getStringAttribute("cBottomLabel", "*");
    c->closeOnChoice = e->getBoolAttribute("bToggle", true);
    c->kypMode = e->getBoolAttribute("bUseInfo3");
    c->browserGroup = e->getIntAttribute("iEnforceGSR", -1);
    setControlBounds(c, *e, 0, 0);
    return c;
}
