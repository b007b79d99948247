/*
 * Drives one capture at a time through the cloning engine held in the wizard state. enter() places
 * the meters for the clone type and calls startCapture(), which starts a session and the timer;
 * poll() then turns the engine's state number, progress and levels into what the widgets show. The
 * flag cloneDone links them: poll() sets it on success, and while it is set, entering again offers
 * Retry instead of recording anew.
 */
#include "belvotrix/wizards/clonerclone.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include <cmath>

namespace
{
// The state may be null or name no archive; the GUI archive then supplies the pictures.
jSimpleArchive* archiveOf(const ClonerWizardState* s)
{
    return s != nullptr && s->archive != nullptr ? s->archive : getGuiArchive();
}
}   // namespace

tqWizClone::tqWizClone(float scale, ClonerWizardState* s) : genWizardPage(scale), ring(archiveOf(s)), state(s)
{
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    // circle and ring are drawn in its top-left corner; the component ends where the page's shown part does
    ring.setBounds(317, 400, 250, shownHeight - 400);
    back.setBounds(40, 530, 100, 24);
    next.setBounds(602, 530, 100, 24);
    progress.setBounds(285, 396, 180, 31);
    status.setText("Please wait...", juce::dontSendNotification);
    status.setFont(juce::Font(15.0f, juce::Font::plain));
    status.setJustificationType(juce::Justification::centred);
    status.setEditable(false);
    status.setBounds(288, 366, 176, 24);
    returnMeter.setSize(27, 122);
    outputMeter.setSize(27, 122);
    message.setBounds(200, 440, 360, 40);
    retry.setBounds(152, 530, 100, 24);
    retry.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // The casts give the braced list a single element type; without them the loop would not
    // compile.
    for (juce::Component* c :
         { (juce::Component*) &ring, (juce::Component*) &back, (juce::Component*) &next, (juce::Component*) &progress,
           (juce::Component*) &status, (juce::Component*) &returnMeter, (juce::Component*) &outputMeter,
           (juce::Component*) &message, (juce::Component*) &retry })
        addAndMakeVisible(*c);
    for (auto* b : { &back, &next, &retry })
        b->addListener(this);
    progress.setVisible(false);
    returnMeter.setVisible(false);
    outputMeter.setVisible(false);
    message.setVisible(false);
    retry.setVisible(false);
    setSize(pageWidth, pageHeight);
}

tqWizClone::~tqWizClone()
{
    // Ends the polling before the members that poll() uses are destroyed.
    stopTimer();
}

void tqWizClone::paint(juce::Graphics& g)
{
    paintBackground(g);
    g.setColour(juce::Colour(0xFFFFD802));
    g.setFont(14.0f);
    g.drawFittedText(noteText, noteArea(), juce::Justification::centred, 2);
}

void tqWizClone::enter()
{
    struct placement
    {
        const char* picture;
        int returnX, outputRight;
    };
    static constexpr placement byType[] = { { "wiz_clone_stack.svg", 190, 585 },
                                            { "wiz_clone_pre.svg", 140, 590 },
                                            { "wiz_clone_stomp.svg", 195, 590 } };
    placement p { nullptr, 100, 200 };
    if (state->cloneType >= 0 && state->cloneType <= 2)
        p = byType[state->cloneType];
    if (p.picture != nullptr)
        setBackgroundImage(p.picture, archiveOf(state));
    // Turns image pixels back into page units: at an imageScale of 2, a picture 600 pixels high
    // counts as 300, and the 122 high meters start at 300 + 20 - 122 = 198.
    const int pictureHeight = backgroundImage.isValid() ? (int) ((float) backgroundImage.getHeight() / imageScale) : 0;
    const int meterY = pictureHeight + 20 - returnMeter.getHeight();
    returnMeter.setTopLeftPosition(p.returnX, meterY);
    outputMeter.setTopLeftPosition(p.outputRight - outputMeter.getWidth(), meterY);

    if (state->cloning != nullptr)
        state->cloning->showPluginEditor(false);
    // Reached when the user returns from a later page: the finished clone stays and Next remains
    // enabled. Back clears the flag, so a visit after that captures again.
    if (cloneDone)
    {
        retry.setVisible(true);
        return;
    }
    startCapture();
}

void tqWizClone::startCapture()
{
    shownPercent = 0.0f;
    progress.percent = 0.0f;
    progress.repaint();
    next.setEnabled(false);
    captureStartMs = clock();
    startTimer(pollMs);
    message.setAlpha(1.0f);
    message.setVisible(false);
    retry.setVisible(false);
    // Lies below any real level, so an attempt whose return is never read still fails the dropout
    // test, and the peak of an earlier attempt does not count.
    maxReturnLevel = -200.0f;
    if (auto* c = state->cloning)
    {
        c->startSession();
        // percent to the model's 0..10, as floats in their words
        c->setModelSettingsA(cloningWord(state->matchBass * 0.1f), cloningWord(state->matchMiddle * 0.1f),
                             cloningWord(state->matchTreble * 0.1f), cloningWord(state->matchPresence * 0.1f),
                             state->instrument == 0);
        c->setMode(3);
    }
    progress.setVisible(false);
    returnMeter.setVisible(false);
    outputMeter.setVisible(false);
    ring.startTimer(16);
    ring.setVisible(true);
}

void tqWizClone::poll()
{
    auto* c = state->cloning;
    if (c == nullptr)
        return;
    status.setText(c->getStatusText(), juce::dontSendNotification);

    const float percent = c->getProgress() * 100.0f;
    // The bar does not run backwards within a capture. When the engine reports less than is shown,
    // the bar creeps instead by a 13400th of what remains: from 50 that is about 0.004 a poll,
    // slowing as it nears 100.
    if (percent >= 1.0f)
    {
        if (percent >= shownPercent)
            shownPercent = percent;
        else
            shownPercent += (100.0f - shownPercent) / 13400.0f;
        progress.percent = juce::jlimit(0.0f, 100.0f, shownPercent);
        progress.repaint();
    }

    const int32_t s = c->getSessionState();
    if (s == 3)
        // the processor gives the count-down number as its detail text
        ring.setText(c->getDetailText(), -1.0f, juce::Colours::transparentBlack);
    // the processor holds state 0 (starting) until its timer has set the capture up
    if ((previousEngineState == 3 || previousEngineState == 0) && s == 1)
    {
        // Happens on the poll where the state changes, which is why the state of the poll before
        // is kept: the ring gives way to the bar and meters.
        progress.setVisible(true);
        returnMeter.setVisible(true);
        outputMeter.setVisible(true);
        ring.stopTimer();
        ring.setVisible(false);
    }
    if (s == 6)
    {
        stopTimer();
        next.setEnabled(true);
        status.setText("Cloning was successful", juce::dontSendNotification);
        cloneDone = true;
    }
    if (s == 7 && ! message.isVisible())
    {
        const auto text = c->takeMessage();
        if (text.isNotEmpty())
        {
            message.showMessage(text);
            retry.setVisible(true);
        }
    }

    float instrument = 0, ret = 0, monitor = 0, toAmp = 0;
    c->getLevels(instrument, ret, monitor, toAmp);
    // Levels count only in the first half of the progress; later ones neither raise the peak nor
    // move the meters, which fall to zero.
    if (s != 6 && s != 7 && percent <= 50.0f)
    {
        maxReturnLevel = juce::jmax(maxReturnLevel, ret);
        returnMeter.setLevel(ret, false, true);
        outputMeter.setLevel(toAmp, false, true);
    }
    else
    {
        returnMeter.setLevel(0.0f, false, true);
        outputMeter.setLevel(0.0f, false, true);
    }

    // The peak is tested for being positive before it is converted to decibels, as zero and the
    // -200 start value have no logarithm. -48 dB is a gain of about 0.004. A visible message
    // blocks the test, so the warning is not repeated every 15 ms.
    if (clock() - captureStartMs > dropoutWaitMs && ! message.isVisible()
        && (! (maxReturnLevel > 0.0f) || wizardGainToDb(maxReturnLevel) < -48.0f))
    {
        c->setMode(4);
        message.showMessage(dropoutText);
        retry.setVisible(true);
    }
    previousEngineState = s;
}

void tqWizClone::buttonClicked(juce::Button* b)
{
    if (b == &retry)
    {
        // A failed attempt is repeated on this page and needs no wizard; a finished clone sends
        // the whole wizard back to its start.
        if (! cloneDone)
        {
            enter();
            return;
        }
        cloneDone = false;
        progress.setVisible(false);
        returnMeter.setVisible(false);
        outputMeter.setVisible(false);
        if (wizard != nullptr)
            wizard->restart();
        return;
    }
    if (wizard == nullptr)
        return;
    if (b == &back)
    {
        if (state->cloning != nullptr)
            state->cloning->setMode(4);
        reset();
        wizard->pendingPageIndex = wizard->currentPageIndex - 1;
    }
    else
        wizard->pendingPageIndex = wizard->currentPageIndex + 1;
    wizard->goToPendingPage();
}
