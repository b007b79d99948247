/*
 * Builds a panel of controls from a skin's XML tree and passes named values between those controls
 * and the panel's owner. A build picks the background, fixes the size, then hands each child
 * element to the control factory; lookups afterwards go through the controls list by map name.
 * That list holds plain pointers, while the component tree decides what the destructor deletes, so
 * the two have to be kept in step. The free functions at the top are hooks that higher layers fill
 * in, plus a locked queue that carries notifications from other threads to the message thread.
 */
#include "common/ui/controls/jControlPanel.h"
#include "common/archive/fileutil.h"

#include "common/archive/attention.h"
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

#include <mutex>

// Interfaces to the layers above.

namespace
{
// Empty until a setter installs them; until then the two open functions return null and
// notifications fall back to the attention box.
jFileDialogOpener expandedOpener, kypOpener;
jNotificationShower notificationShower;
std::mutex pendingLock;
juce::StringArray pendingTexts;
}   // namespace

void setExpandedFileSelectorOpener(jFileDialogOpener opener)
{
    expandedOpener = std::move(opener);
}
void setKypBrowserOpener(jFileDialogOpener opener)
{
    kypOpener = std::move(opener);
}
jpseudomodaldialog* openExpandedFileSelector(const jFileDialogRequest& r)
{
    return expandedOpener ? expandedOpener(r) : nullptr;
}
jpseudomodaldialog* openKypBrowser(const jFileDialogRequest& r)
{
    return kypOpener ? kypOpener(r) : nullptr;
}
void setNotificationShower(jNotificationShower shower)
{
    notificationShower = std::move(shower);
}

// Picks one of three routes: no host gives a plain attention box, the message thread shows the
// text at once, and any other thread queues it and wakes the host.
void showControlNotification(juce::Component* host, jSimpleArchive* archive, const juce::String& text)
{
    if (host == nullptr)
    {
        showAttentionBox(text);
        return;
    }
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        if (notificationShower)
            notificationShower(host, archive, text);
        else
            showAttentionBox(text, "Notification message");
        return;
    }
    {
        // The inner scope releases the lock before the command is posted, so a host that reacts at
        // once can take the queue.
        std::lock_guard<std::mutex> lock(pendingLock);
        pendingTexts.add(text);
    }
    // The command carries no text. The receiver has to fetch it with takePendingNotifications, and
    // the queue is shared, so one call returns the texts queued for every host.
    host->postCommandMessage(998);
}

// Copies and clears under one lock, so a text added by another thread lands either in this result
// or in the next one.
juce::StringArray takePendingNotifications()
{
    std::lock_guard<std::mutex> lock(pendingLock);
    auto out = pendingTexts;
    pendingTexts.clear();
    return out;
}

// jControlPanel

jControlPanel::jControlPanel(juce::Component* h, jSimpleArchive* a) : archive(a), host(h)
{
    setGuiScaling(this, h != nullptr ? getGuiScaling(h) : 1.0);
}

jControlPanel::~jControlPanel()
{
    // Emptied first so that nothing reached during the deletions finds a dead control in the list.
    // Deleting the children also frees the plain TextButtons, which are not in the list.
    controls.clear();
    deleteAllChildren();
}

jSimpleArchive* jControlPanel::getArchive() const
{
    return archive != nullptr ? archive : getGuiArchive();
}

// Reads the XML from the given archive, but images and controls come from getArchive(). A false
// result can also mean that the panel was built and had to take its size from its children.
bool jControlPanel::buildFromXml(jSimpleArchive* a, const juce::String& fileName,
                                 const juce::String& backgroundOverride, const juce::String& labelColourText,
                                 const juce::String& relativeBase, double shiftX, double shiftY)
{
    backgroundName.clear();
    if (fileName.isEmpty() || getSharedFolderPath().isEmpty() || a == nullptr)
        return false;
    painted = false;
    auto root = a->loadXml(fileName, false, shiftX, shiftY);
    if (root == nullptr || ! root->hasTagName("jControlPanel"))
        return false;
    return buildFromElement(*root, backgroundOverride, labelColourText, relativeBase);
}

bool jControlPanel::buildFromElement(juce::XmlElement& root, const juce::String& backgroundOverride,
                                     const juce::String& labelColourText, const juce::String& relativeBase)
{
    auto* a = getArchive();
    painted = false;
    int cx = root.getIntAttribute("cx"), cy = root.getIntAttribute("cy");
    perspectivePanel = root.getBoolAttribute("bPanelUsesPerspective");

    bool found = false;
    // An override with %REL% is loaded from the relativeBase folder and scaled to the XML size;
    // any other name goes to the lookup callback, which may change cx and cy. If neither gives a
    // valid image, the skin's own background is used.
    if (backgroundOverride.isNotEmpty())
    {
        juce::Image img;
        if (backgroundOverride.containsIgnoreCase("%REL%"))
        {
            const auto name = backgroundOverride.replace("%REL%", "", true);
            jSimpleArchiveDirectory relative(relativeBase);
            img = relative.loadImage(name, false, 1.0f);
            if (img.isValid())
                img = scaleImageToFit(img, cx, cy);
        }
        else if (customizationImageLookup)
        {
            img = customizationImageLookup(backgroundOverride, cx, cy);
            backgroundName = "customizations/" + backgroundOverride;
        }
        if (img.isValid())
        {
            background = img;
            cx = img.getWidth();
            cy = img.getHeight();
            found = true;
        }
    }
    if (! found)
    {
        backgroundName = root.getStringAttribute("background");
        background = a != nullptr ? a->loadImage(backgroundName, false, 1.0f) : juce::Image();
        if (background.isValid())
        {
            cx = background.getWidth();
            cy = background.getHeight();
        }
    }
    // The default has alpha 00, which makes paint() skip the fill.
    fillColour = readSkinColour(root.getStringAttribute("col", "00ff00ff"));
    labelColourOverride = labelColourText.isEmpty() ? juce::Colour() : readSkinColour(labelColourText);
    // Tested after the background has replaced cx and cy, so a skin without size attributes still
    // counts as sized when its image loads.
    const bool sizeKnown = cx >= 1 && cy >= 1;
    if (root.getBoolAttribute("background_look_and_feel"))
        renderGlossImage(lookAndFeelBackground, findColour(juce::AlertWindow::backgroundColourId), cx, cy, -1.0f, 0.25f,
                         2.0f);
    if (cx > 0 && cy > 0)
        setSize(cx, cy);

    for (auto* child : root.getChildIterator())
    {
        // Buttons made here report to buttonClicked and stay outside the controls list, so
        // findControl and the mapped values do not reach them.
        if (child->hasTagName("TextButton"))
        {
            auto* b = new juce::TextButton(child->getStringAttribute("label", "<error>"));
            b->setBounds(child->getIntAttribute("x"), child->getIntAttribute("y"), child->getIntAttribute("cx"),
                         child->getIntAttribute("cy"));
            b->addListener(this);
            addAndMakeVisible(b);
            continue;
        }
        createControlFromXml(this, child->getTagName(), a, child);
    }

    if (sizeKnown)
        setSize(cx, cy);
    else
        sizeFromChildren();
    return sizeKnown;
}

// Repeats the left and top margins on the opposite sides. A single visible child at x = 10 with
// width 80 ends at 90, which gives a panel width of 10 + 90 = 100.
void jControlPanel::sizeFromChildren()
{
    int left = INT_MAX, top = INT_MAX, right = 0, bottom = 0;
    bool any = false;
    for (auto* c : getChildren())
        if (c->isVisible())
        {
            any = true;
            left = juce::jmin(left, c->getX());
            top = juce::jmin(top, c->getY());
            right = juce::jmax(right, c->getRight());
            bottom = juce::jmax(bottom, c->getBottom());
        }
    // Without a visible child the INT_MAX start values would go into the sum; zeroing them gives a
    // panel of size 0 by 0.
    if (! any)
        left = top = 0;
    setSize(juce::jmax(0, left + right), juce::jmax(0, top + bottom));
}

bool jControlPanel::addControlFromXmlText(const juce::String& xmlText)
{
    auto xml = parseBoundedXml(xmlText);
    if (xml == nullptr)
        return false;
    // The position in the text is overridden, so the new control sits in the panel's top left
    // corner.
    xml->setAttribute("x", 0);
    xml->setAttribute("y", 0);
    if (createControlFromXml(this, xml->getTagName(), getArchive(), xml.get()) == nullptr)
        return false;
    sizeFromChildren();
    return true;
}

bool jControlPanel::loadAndShow(const juce::String& xmlText)
{
    addControlFromXmlText(xmlText);
    setVisible(true);
    return true;
}

jControl* jControlPanel::findControl(const juce::String& name) const
{
    for (auto* c : controls)
        if (c->getMapName(0) == name)
            return c;
    return nullptr;
}

// Deletes the first match, whereas reloadControl handles every control with the name. The entry
// leaves the list before the control dies, and the loop ends there because erase has invalidated
// the iterator.
void jControlPanel::removeControl(const juce::String& name)
{
    for (auto it = controls.begin(); it != controls.end(); ++it)
        if ((*it)->getMapName(0) == name)
        {
            auto* c = *it;
            controls.erase(it);
            delete c;
            return;
        }
}

void jControlPanel::reloadControl(const juce::String& name)
{
    for (auto* c : controls)
        if (c->getMapName(0) == name)
            c->reload();
}

// Setting a value may shrink the list, so the index is checked again on each pass. If five
// controls drop to two during the call for index 4, indices 3 and 2 are skipped and the loop goes
// on at 1.
void jControlPanel::setMappedValue(const juce::String& name, const juce::var& value)
{
    for (int i = (int) controls.size(); --i >= 0;)
        if (i < (int) controls.size())
            controls[(size_t) i]->setMappedValue(name, value);
}

// Searches from the back, so the last control that answers to the name wins. A void value means
// "not mine" and lets the search continue.
juce::var jControlPanel::getMappedValue(const juce::String& name)
{
    for (int i = (int) controls.size(); --i >= 0;)
    {
        const auto v = controls[(size_t) i]->getValueForMapName(name);
        if (! v.isVoid())
            return v;
    }
    return {};
}

// Compares pointers with the child list and does not delete anything. A JUCE component leaves its
// parent when destroyed, so controls deleted elsewhere are found here too.
void jControlPanel::dropOrphanedControls()
{
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [this](jControl* c) { return getIndexOfChildComponent(c) < 0; }),
                   controls.end());
}

void jControlPanel::refreshControls(bool onlyAccepting)
{
    dropOrphanedControls();
    // Walking a copy keeps the loop valid if refreshValue changes the list. The copy holds bare
    // pointers, so the controls themselves must live until the loop ends.
    const auto copy = controls;
    for (int i = (int) copy.size(); --i >= 0;)
    {
        auto* c = copy[(size_t) i];
        if (onlyAccepting && ! c->acceptsPanelRefresh(c))
            continue;
        c->refreshValue();
    }
}

void jControlPanel::sendAllValues()
{
    const auto copy = controls;
    for (auto* c : copy)
        c->sendMappedValue(true, 0);
}

void jControlPanel::setLabelColour()
{
    for (auto* c : controls)
        if (c->getAttributes().className == "jControlTextLabel")
        {
            c->labelColour = juce::Colour(0xFFB7B7B7u);
            c->markChanged();
        }
}

// Strips a weight suffix from the name and lets the bold flag choose the files. "Inter Bold" with
// bold set becomes family "Inter" and tries "Inter Bold.ctf", then the Regular, Variable and plain
// names.
juce::Typeface::Ptr jControlPanel::loadTypeface(const juce::String& name, bool bold, jSimpleArchive* a)
{
    juce::String family = name.isEmpty() ? (bold ? "Inter Bold" : "Inter Regular") : name;
    if (family.endsWith(" Bold") || family.endsWith(" Regular") || family.endsWith(" Variable"))
        family = family.upToLastOccurrenceOf(" ", false, false);
    // The key is family and weight without the archive, so a typeface found in one archive also
    // answers requests that name another. A remembered failure returns null here without a new
    // search.
    for (auto& t : typefaces)
        if (t.family == family && t.bold == bold)
            return t.typeface;
    if (a == nullptr)
        a = getArchive();
    juce::StringArray names;
    if (bold)
        names.add(family + " Bold.ctf");
    names.add(family + " Regular.ctf");
    names.add(family + " Variable.ctf");
    names.add(family + ".ctf");
    std::unique_ptr<juce::InputStream> in;
    if (a != nullptr)
        in = a->openFirstOf(names);
    if (in == nullptr)
    {
        // Told once per panel and family: the failure is remembered like a typeface.
        typefaces.push_back({ family, nullptr, bold });
        showNotification("Could not load typeface " + family);
        return nullptr;
    }
    juce::Typeface::Ptr tf = new juce::CustomTypeface(*in);
    typefaces.push_back({ family, tf, bold });
    return tf;
}

void jControlPanel::showNotification(const juce::String& text)
{
    showControlNotification(host, getArchive(), text);
}

void jControlPanel::paint(juce::Graphics& g)
{
    if (lookAndFeelBackground.isValid())
        g.drawImageAt(lookAndFeelBackground, 0, 0);
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
    // Drawn over the background images: a translucent colour tints them and an opaque one hides
    // them.
    if (fillColour.getAlpha() != 0)
        g.fillAll(fillColour);
    paintExtras(g);
    // Both build functions reset this flag, so it tells whether the panel has been painted since
    // its last build.
    painted = true;
}
