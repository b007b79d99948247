/*
 * Shows a list of pages one at a time and cross-fades between them. currentPageIndex is the page
 * on show, pendingPageIndex the one coming in, and -1 means none. startFadeIn prepares the
 * incoming page, calls its enter and starts the timer; timerCallback blends the two, then calls
 * leave on the old page and makes the pending one current. A pending index with no page behind it
 * ends the wizard, which resets its pages, hides itself and posts a message to its parent.
 * virOrazizuz adds the backdrop and centres the pages.
 */
#include "belvotrix/wizards/wizardframe.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include <cmath>

namespace
{
// The fallback may be null as well, so callers still check the result.
jSimpleArchive* orGuiArchive(jSimpleArchive* archive)
{
    return archive != nullptr ? archive : getGuiArchive();
}
}   // namespace

genWizardPage::genWizardPage(float scale) : guiScale(scale)
{
    pageLook.guiScale = scale;
    setLookAndFeel(&pageLook);
}

genWizardPage::~genWizardPage()
{
    // pageLook is a member and dies before the Component base does, which must not be left
    // pointing at it.
    setLookAndFeel(nullptr);
}

// A frame half as high as shownHeight limits a guiScale of 1 to 0.5, and a frame of height 0 still
// gives 0.1, so the result can be used as a divisor.
float genWizardPage::fitScale(float guiScale, int frameHeight)
{
    return juce::jmax(0.1f, juce::jmin(guiScale, (float) frameHeight / (float) shownHeight));
}

void genWizardPage::setBackgroundImage(const juce::String& assetName, jSimpleArchive* archive)
{
    auto* a = orGuiArchive(archive);
    // The archive multiplies the asked scale by its own GUI scale: divide by both, or the
    // picture is drawn that much too large.
    imageScale = guiScale * (a != nullptr ? (float) a->getGuiScale() : 1.0f);
    backgroundImage = a != nullptr ? a->loadImage(assetName, false, guiScale) : juce::Image();
}

void genWizardPage::paintBackground(juce::Graphics& g)
{
    if (! backgroundImage.isValid() || imageScale <= 0.0f)
        return;
    // Turns pixels back into page units: with a guiScale of 1.5 and an archive scale of 2,
    // imageScale is 3 and a picture 2250 pixels wide is drawn 750 wide.
    const float w = (float) backgroundImage.getWidth() / imageScale;
    const float h = (float) backgroundImage.getHeight() / imageScale;
    const float x = (float) (getWidth() / 2) - w * 0.5f;
    g.drawImage(backgroundImage, juce::Rectangle<float>(x, 20.0f, w, h), juce::RectanglePlacement::stretchToFit);
}

genWizard::genWizard(float s) : scale(s) {}

genWizard::~genWizard()
{
    stopTimer();
    // This reset belongs to the unique_ptr and destroys the page, unlike genWizardPage::reset,
    // which resetAllPages calls. The pages go before the behaviour.
    for (auto& e : pages)   // in list order
        e.page.reset();
    pages.clear();
    behaviour.reset();
}

// An index of -1 or past the end gives null, which restart and goToPendingPage take as the end of
// the wizard.
genWizardPage* genWizard::getPage(int index) const
{
    return index >= 0 && index < (int) pages.size() ? pages[(size_t) index].page.get() : nullptr;
}

// Takes ownership of the page. A null page still takes up an index, and reaching it ends the
// wizard.
void genWizard::addPage(const juce::String& name, genWizardPage* page)
{
    pages.push_back({ name, std::unique_ptr<genWizardPage>(page) });
    if (page == nullptr)
        return;
    page->setVisible(false);
    page->wizard = this;
    page->setTransform(juce::AffineTransform::scale(scale));
    // Buffered, so that a fade can blend a stored picture of the page and need not redraw its
    // contents at each step.
    if (page->getCachedComponentImage() == nullptr)
        page->setBufferedToImage(true);
    addChildComponent(page, -1);
}

void genWizard::resetAllPages()
{
    for (auto& e : pages)
        if (e.page != nullptr)
            e.page->reset();
}

void genWizard::placePage(genWizardPage& page)
{
    page.setTopLeftPosition(0, 0);
}

void genWizard::startFadeIn(genWizardPage& page)
{
    placePage(page);
    // Made transparent before it is shown, so the page does not flash up at full strength. The
    // clock is read after enter, so a slow enter does not use up the fade.
    page.setAlpha(0.0f);
    page.setVisible(true);
    page.enter();
    fadeProgress = 0.0f;
    fadeStartMs = juce::Time::getMillisecondCounterHiRes();
    startTimer(25);
}

// Pages are reset before onStart runs, and both come before the first page's enter, which
// therefore sees the fresh state. With the current index at -1 the first page fades in with no
// outgoing one.
void genWizard::restart()
{
    resetAllPages();
    if (behaviour != nullptr)
        behaviour->onStart();
    currentPageIndex = pendingPageIndex = -1;
    for (auto& e : pages)
        if (e.page != nullptr)
            e.page->setVisible(false);
    pendingPageIndex = currentPageIndex + 1;
    if (auto* first = getPage(pendingPageIndex))
        startFadeIn(*first);
    else
        endWizard();
}

void genWizard::goToPendingPage()
{
    if (auto* next = getPage(pendingPageIndex))
        startFadeIn(*next);
    else
        endWizard();
}

void genWizard::endWizard()
{
    stopTimer();
    // Cleared before the wizard is hidden, so visibilityChanged finds no current page to call
    // leave on.
    currentPageIndex = pendingPageIndex = -1;
    fadeStartMs = 0.0;
    resetAllPages();
    setVisible(false);
    // Posted, not called: the parent gets it from the message loop after this method has returned.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage(wizardCommands::finished);
}

void genWizard::timerCallback()
{
    auto* outgoing = getPage(currentPageIndex);
    auto* incoming = getPage(pendingPageIndex);
    // The factor 0.005 makes the fade last 200 ms. After 50 ms p is 0.25, giving the outgoing page
    // an alpha of 0.75 and the incoming one 0.5, the square root.
    const double p = juce::jmin(1.0, (juce::Time::getMillisecondCounterHiRes() - fadeStartMs) * 0.005);
    fadeProgress = (float) p;
    if (p < 1.0)
    {
        if (outgoing != nullptr)
        {
            // Both pages are disabled during the fade, so a click cannot start another page change
            // halfway.
            outgoing->setEnabled(false);
            outgoing->setAlpha((float) (1.0 - p));
        }
        if (incoming != nullptr)
        {
            incoming->setEnabled(false);
            incoming->setAlpha((float) std::sqrt(p));
        }
        repaint();
        return;
    }
    stopTimer();
    // When a page is followed by itself it must stay visible, hence the comparison.
    if (outgoing != nullptr && outgoing != incoming)
    {
        outgoing->setVisible(false);
        outgoing->leave(false);
    }
    if (incoming != nullptr)
    {
        incoming->setEnabled(true);
        incoming->setAlpha(1.0f);
    }
    currentPageIndex = pendingPageIndex;
    pendingPageIndex = -1;
    fadeStartMs = 0.0;
    repaint();
}

void genWizard::visibilityChanged()
{
    const double now = (double) juce::Time::getApproximateMillisecondCounter();
    if (isVisible())
    {
        lastShownMs = now;
        return;
    }
    if (now <= lastShownMs)
        return;
    stopTimer();
    if (auto* page = getPage(currentPageIndex))
    {
        page->setVisible(false);
        // true marks a page left because the wizard was hidden; a finished fade passes false.
        page->leave(true);
    }
    currentPageIndex = pendingPageIndex = -1;
    if (behaviour != nullptr)
        behaviour->onHidden();
}

void genWizard::handleCommandMessage(int commandId)
{
    if (commandId == wizardCommands::restart)
        restart();
}

virOrazizuz::virOrazizuz(juce::Component* parent, int x, int y, int width, int height, float guiScale,
                         jSimpleArchive* archive)
    : genWizard(guiScale), guiScaleCopy(guiScale)
{
    setVisible(false);
    if (parent != nullptr)
        parent->addChildComponent(this, -1);
    setBounds(x, y, width, height);
    if (auto* a = orGuiArchive(archive))
        background = scaleImageToFit(a->loadImage("BelvotrixWizardBackground.png", true, 1.0f), width, 10000);
}

// The backdrop is at full strength on the first page and at 0.33 behind the others. Halfway
// through the fade away from page 0 it is 0.5 + 0.5 * 0.33 = 0.665.
float virOrazizuz::currentBackgroundAlpha() const
{
    if (currentPageIndex == 0)
    {
        if (pendingPageIndex >= 1)
            return (1.0f - fadeProgress) + fadeProgress * 0.33f;
        return 1.0f;
    }
    return currentPageIndex > 0 ? 0.33f : 1.0f;
}

void virOrazizuz::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF000000));
    if (! background.isValid())
        return;
    g.setOpacity(currentBackgroundAlpha() * backgroundOpacity);
    // stretched to the frame's height too, so the backdrop reaches the window's bottom
    g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void virOrazizuz::placePage(genWizardPage& page)
{
    // Measured and placed in frame coordinates, after the GUI-scale transform.
    page.setTopLeftPosition(0, 0);
    page.setTransform(juce::AffineTransform::scale(guiScaleCopy));
    const int shownWidth = page.getBoundsInParent().getWidth();
    // The shift is added after the scale, so it counts in frame pixels. A page measuring 1500
    // after scaling in a frame of 1600 is moved by 800 - 750 = 50.
    page.setTransform(
        juce::AffineTransform::scale(guiScaleCopy).translated((float) (getWidth() / 2 - shownWidth / 2), 0.0f));
}
