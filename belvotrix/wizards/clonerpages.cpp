/*
 * Two pages of the cloner wizard: one where tone controls are matched by ear before cloning, one
 * where the finished clone is compared with the target and adjusted. Both keep their values in the
 * shared ClonerWizardState, loading the sliders in enter and writing back on the way out, so the
 * match values stored by the first page are the starting tone of the second. The audio side is
 * driven through state->cloning, which may be null; the pages then still show and navigate, but
 * send nothing.
 */
#include "belvotrix/wizards/clonerpages.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"

// A null state and a state without an archive of its own both fall back to the GUI archive, so
// page constructors can ask for their background without checking.
jSimpleArchive* clonerPageArchive(const ClonerWizardState* s)
{
    return s != nullptr && s->archive != nullptr ? s->archive : getGuiArchive();
}

// Moves relative to the wizard's current page: from page 3, step -1 makes page 2 pending and then
// goes there. A page that belongs to no wizard does nothing.
void goToNeighbourPage(genWizardPage& page, int step)
{
    if (auto* w = page.wizard)
    {
        w->pendingPageIndex = w->currentPageIndex + step;
        w->goToPendingPage();
    }
}

namespace
{
// One row of a page's slider table. The slider is a borrowed pointer to the page's member; home is
// both its first value and the one it returns to.
struct sliderSpec
{
    MoldavenHorizontalSlider* slider;
    int x, y;
    double low, high, home;
};

void setUpSliders(juce::Component& page, std::initializer_list<sliderSpec> specs, int width, int height)
{
    for (const auto& s : specs)
    {
        // The range has to come before the value, because setValue clamps to the range in force
        // and a home of 50 could otherwise be cut short.
        s.slider->setRange(s.low, s.high, 0.01);
        s.slider->setValue(s.home, juce::dontSendNotification);
        // a double-click or an Alt-click brings the slider home
        s.slider->setDoubleClickReturnValue(true, s.home);
        s.slider->setBounds(s.x, s.y, width, height);
        page.addAndMakeVisible(*s.slider);
    }
}
}   // namespace

//==============================================================================
tqWizMatch::tqWizMatch(float scale, ClonerWizardState* s) : genWizardPage(scale), state(s)
{
    back.setBounds(40, 530, 100, 24);
    startClone.setBounds(602, 530, 100, 24);
    for (auto* b : { &back, &startClone })
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    setUpSliders(*this,
                 { { &bass, 159, 276, 0, 100, 50 },
                   { &middle, 398, 276, 0, 100, 50 },
                   { &treble, 159, 356, 0, 100, 50 },
                   { &presence, 398, 356, 0, 100, 50 },
                   { &tone, 278, 316, 0, 100, 50 } },
                 192, 58);
    setBackgroundImage("wiz_match.svg", clonerPageArchive(state));
    setSize(pageWidth, pageHeight);
}

tqWizMatch::~tqWizMatch()
{
    back.removeListener(this);
    startClone.removeListener(this);
}

// Slider values change at once, while listeners hear of it later from the message loop, after the
// whole page has been filled.
void tqWizMatch::enter()
{
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    bass.setValue(state->matchBass, juce::sendNotificationAsync);
    middle.setValue(state->matchMiddle, juce::sendNotificationAsync);
    treble.setValue(state->matchTreble, juce::sendNotificationAsync);
    presence.setValue(state->matchPresence, juce::sendNotificationAsync);
    // Tone and treble share matchTreble, since only one of the two is visible for a given clone
    // type.
    tone.setValue(state->matchTreble, juce::sendNotificationAsync);
    // Clone type 2 is a pedal, which gets the single tone slider in place of the four amp
    // controls.
    const bool pedal = state->cloneType == 2;
    for (auto* s : { &bass, &middle, &treble, &presence })
        s->setVisible(! pedal);
    tone.setVisible(pedal);
    // a hosted plug-in shows its own editor; without one nothing opens
    if (state->cloning != nullptr)
        state->cloning->showPluginEditor(true);
}

// Reverses enter. For a pedal, tone at 70 is stored as matchTreble 70 and the hidden treble slider
// is ignored; the other hidden sliders write back the values enter gave them.
void tqWizMatch::store()
{
    state->matchBass = (float) bass.getValue();
    state->matchMiddle = (float) middle.getValue();
    state->matchPresence = (float) presence.getValue();
    state->matchTreble = (float) (state->cloneType == 2 ? tone.getValue() : treble.getValue());
}

void tqWizMatch::buttonClicked(juce::Button* b)
{
    if (b == &startClone)
    {
        // the clone page reads the record in its enter, which runs before this page's leave
        store();
        goToNeighbourPage(*this, 1);
    }
    else
        goToNeighbourPage(*this, -1);
}

//==============================================================================
void tqWizRefine::LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    // The ring sits in a square of side m at the right end, the text in the rest. A 150 by 35
    // button gives m = 35, a ring 18.2 wide starting at x = 123.4, and 115 pixels for the text.
    const float w = (float) b.getWidth(), h = (float) b.getHeight(), m = juce::jmin(w, h);
    const bool on = b.getToggleState();
    g.setColour(juce::Colour(on ? 0xFF08D8B0 : 0xFF30303E));
    g.fillRoundedRectangle(b.getLocalBounds().toFloat(), (float) (b.getHeight() / 2));
    auto current = juce::Colour(on ? 0xFF000000 : 0xFFFFFFFF);
    const float bx = w - m + 0.24f * h, by = 0.24f * h;
    const float bw = juce::jmax(0.0f, m - 0.48f * h), bh = juce::jmax(0.0f, 0.52f * h);
    g.setColour(current);
    g.drawEllipse(bx, by, bw, bh, 2.0f);
    if (on)
    {
        // The tick is placed relative to the ring and drawn after the disc, which would otherwise
        // cover it.
        g.fillEllipse(bx, by, bw, bh);
        const float tx = bx + 0.25f * bh + 0.25f, ty = by + 0.25f * bh - 1.7f;
        const float tw = juce::jmax(0.0f, bw - 0.5f * bh), th = 0.5f * bh;
        juce::Path tick;
        tick.startNewSubPath(tx, ty + 0.6f * th);
        tick.lineTo(tx + 0.35f * tw, ty + th);
        tick.lineTo(tx + tw, ty + 0.3f * th);
        g.setColour(juce::Colour(0xFF08D8B0));
        g.strokePath(tick, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        current = juce::Colour(0xFF000000);
    }
    g.setColour(current);
    g.setFont(getEmbeddedFont("Roboto Bold", 13.0f));
    g.drawFittedText(b.getButtonText(), juce::Rectangle<int>(0, 0, (int) (w - m), (int) h),
                     juce::Justification::centred, 1, 1.0f);
}

tqWizRefine::tqWizRefine(float scale, ClonerWizardState* s) : genWizardPage(scale), state(s)
{
    back.setBounds(40, 530, 100, 24);
    next.setBounds(602, 530, 100, 24);
    // below the subtitle line, above the first slider row
    cloneButton.setBounds(183, 128, 150, 35);
    targetButton.setBounds(423, 128, 150, 35);
    for (auto* b : { &cloneButton, &targetButton })
    {
        // The buttons only keep a pointer to compareLook, so the destructor has to take it away
        // again.
        b->setLookAndFeel(&compareLook);
        b->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    }
    for (auto* b : { &back, &next, &cloneButton, &targetButton })
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    setUpSliders(*this,
                 { { &gain, 164, 189, -15, 15, 0 },
                   { &middle, 164, 264, 0, 100, 50 },
                   { &presence, 164, 339, 0, 100, 50 },
                   { &sag, 164, 414, 0, 100, 0 },
                   { &bass, 403, 189, 0, 100, 50 },
                   { &treble, 403, 264, 0, 100, 50 },
                   { &chug, 403, 339, 0, 100, 0 },
                   { &master, 403, 414, -24, 24, 0 } },
                 192, 55);
    setBackgroundImage("wiz_refine.svg", clonerPageArchive(state));
    setSize(pageWidth, pageHeight);
}

tqWizRefine::~tqWizRefine()
{
    for (auto* b : { &back, &next, &cloneButton, &targetButton })
        b->removeListener(this);
    // Detached while compareLook still exists, so neither button is left pointing at a destroyed
    // look, whatever order the members go in.
    cloneButton.setLookAndFeel(nullptr);
    targetButton.setLookAndFeel(nullptr);
}

// Sends all eight controls together, read from the sliders at the time the message arrives. The
// factors turn percentages into the model's scales: bass 50 becomes 5.0 and chug 25 becomes 0.25,
// while gain and master pass unchanged.
void tqWizRefine::handleCommandMessage(int)
{
    if (state->cloning == nullptr)
        return;
    auto w = [](const juce::Slider& s, double factor) { return cloningWord((float) (s.getValue() * factor)); };
    state->cloning->setModelSettingsB(w(gain, 1.0), w(master, 1.0), w(bass, 0.1), w(middle, 0.1), w(treble, 0.1),
                                      w(presence, 0.1), w(chug, 0.01), w(sag, 0.01));
}

void tqWizRefine::enter()
{
    // Every visit starts on the clone, with the buttons set silently so that they agree with mode
    // 2 below without running the click handler.
    targetButton.setToggleState(false, juce::dontSendNotification);
    cloneButton.setToggleState(true, juce::dontSendNotification);
    if (state->cloning != nullptr)
        state->cloning->setMode(2);
    gain.setValue(state->refineGain, juce::sendNotificationAsync);
    master.setValue(state->refineMaster, juce::sendNotificationAsync);
    chug.setValue(state->refineChug, juce::sendNotificationAsync);
    sag.setValue(state->refineSag, juce::sendNotificationAsync);
    // These four start from the match page's values; for a pedal, treble therefore starts from
    // what the tone slider stored.
    bass.setValue(state->matchBass, juce::sendNotificationAsync);
    middle.setValue(state->matchMiddle, juce::sendNotificationAsync);
    treble.setValue(state->matchTreble, juce::sendNotificationAsync);
    presence.setValue(state->matchPresence, juce::sendNotificationAsync);
    const bool pedal = state->cloneType == 2;
    targetButton.setButtonText(pedal ? "Target Pedal" : "Target Amp");
    cloneButton.setButtonText(pedal ? "Pedal Clone" : "Amp Clone");
    // Posted rather than called, so the settings go out once enter has finished, and they go out
    // even if no slider value changed and no listener is notified.
    postCommandMessage(0);
}

// Keeps only the four refine values. Bass, middle, treble and presence are not written back, so
// the next enter takes them from the match values again.
void tqWizRefine::leave(bool)
{
    state->refineGain = (float) gain.getValue();
    state->refineChug = (float) chug.getValue();
    state->refineSag = (float) sag.getValue();
    state->refineMaster = (float) master.getValue();
}

void tqWizRefine::buttonClicked(juce::Button* b)
{
    if (b == &cloneButton || b == &targetButton)
    {
        // The two buttons act as a pair: one click picks mode 2 for the clone or 1 for the target
        // and sets both toggles, so exactly one is lit. Clicking the lit one leaves it lit.
        const bool clone = b == &cloneButton;
        if (state->cloning != nullptr)
            state->cloning->setMode(clone ? 2 : 1);
        cloneButton.setToggleState(clone, juce::dontSendNotification);
        targetButton.setToggleState(! clone, juce::dontSendNotification);
        return;
    }
    goToNeighbourPage(*this, b == &next ? 1 : -1);
}
