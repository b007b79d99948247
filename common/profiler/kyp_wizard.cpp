/*
 * Runs the three-page wizard that picks a target type, has a clip analysed and names the result,
 * and also the circuit's own message dialogs. circuitwizardcallback opens the first page; a page
 * ends by closing with a message, whose value the adaptor hands to next as the name of the
 * following page, until a name yields no page. Choices go into the circuit through
 * sendModuleCommand, while parameterChanged starts work and answers passes that have ended.
 * kypDialogChannel links a running pass to the dialogs: status is copied under a lock, commands
 * are posted to the page, and timers collect pending keys and progress.
 */
#include "common/profiler/kyp_wizard.h"
#include <juce_gui_extra/juce_gui_extra.h>
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/II_circuit.h"
#include "common/ui/controls/jControl.h"

namespace
{
// The captions in tipformat_integer stand in position order, 0 to 5, and must agree with
// characterOfPosition. MapName is the key that the start page uses in findControl, setMappedValue
// and say.
const char* const startSkin =
    R"(<jControlFilmstrip x="218" y="39" MapName="POSITION" bToggle="1" bFader="0" iMomentaryButtonValue="1" )"
    R"(iMin="0" iMax="5" fTipMin="0" fTipMax="0" filmstrip_p="DN58 2larger wider brighter" bgscale="100" )"
    R"(colLabel="BCffffff" fLabelSize="11" typeface="" fLabelSizeHorizScale="1" fAmount="1" fAmount2="1" )"
    R"(tipformat="" tipformat_integer="Bass amp (No distortion)&#10;Clean (Almost no distortion)&#10;Crunch&#10;Heavy&#10;British&#10;Hot" )"
    R"(bCentreText="0" bGlassyHighlight="204" bUseInfo1="1" bUseInfo2="1" bUseInfo3="0" bUseInfo4="0" )"
    R"(iCondition1="0" bForceSiblingRefresh="0" fHoverEmphasis="0.2" fMovedOnScreenCoeff="0.5"/>)";

// The MapName RESPONSE is the key under which the analysis page's timer hands its data to the
// graph.
const char* const analysisSkin =
    R"(<jGraph x="129" y="253" cx="320" cy="152" MapName="RESPONSE" bToggle="1" bFader="0" )"
    R"(iMomentaryButtonValue="1" fMin="0" fMax="1" fLog="0" bFloatTooltipIsLog="1" fTipMin="0" fTipMax="0" )"
    R"(bg="standard" bgscale="100" colLabel="bc0d0a1e" fLabelSize="11" typeface="" fLabelSizeHorizScale="1" )"
    R"(fAmount="1" fAmount2="1" tipformat="" tipformat_integer="" bCentreText="0" bGlassyHighlight="204" )"
    R"(bUseInfo1="1" bUseInfo2="1" bUseInfo3="0" bUseInfo4="0" iCondition1="0" bForceSiblingRefresh="0"/>)";

// Text and heading labels are forced to white; small ones keep the label's default colours.
enum class look
{
    text,
    heading,
    small
};

void setupLabel(juce::Component& page, juce::Label& label, const juce::String& text, juce::Rectangle<int> bounds,
                look kind, juce::Justification j = juce::Justification::centredLeft)
{
    label.setText(text, juce::dontSendNotification);
    juce::Font font(15.0f);
    font.setTypefaceStyle(kind == look::heading ? "Bold" : "Regular");
    label.setFont(font);
    label.setEditable(false, false, false);
    if (kind != look::small)
    {
        label.setColour(juce::Label::textColourId, juce::Colours::white);
        label.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }
    // Headings ignore the j argument and are always left-aligned.
    label.setJustificationType(kind == look::heading ? juce::Justification::centredLeft : j);
    label.setBounds(bounds);
    page.addAndMakeVisible(label);
}

// The listener added here is taken off again in each page's destructor, so a new button must be
// added to that list as well.
void setupButton(juce::Component& page, juce::Button& b, juce::Button::Listener* l, juce::Rectangle<int> bounds)
{
    b.addListener(l);
    b.setBounds(bounds);
    page.addAndMakeVisible(b);
}

// The page's size and place: 730 x 400 centred on the host.
void finishPage(jpseudomodaldialog& page)
{
    page.setSize(730, 400);
    page.fitToChildren(false, false);
}

// The banner picture of the header: a plain drawn title strip.
juce::Image drawBanner()
{
    juce::Image image(juce::Image::ARGB, 301, 44, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF0E6297));
    g.fillRoundedRectangle(40.0f, 8.0f, 250.0f, 28.0f, 3.0f);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText("KYP PROFILER", 40, 8, 250, 28, juce::Justification::centred);
    return image;
}

const juce::Image& banner()
{
    // Drawn at the first call and kept for later headers; copies of a juce::Image share the same
    // pixels.
    static const juce::Image image = drawBanner();
    return image;
}
}   // namespace

// ---------------------------------------------------------------- the dialog channel

void kypDialogChannel::setDialogPage(juce::Component* p)
{
    // Passing null detaches the page, after which postToPage does nothing.
    page = p;
}

void kypDialogChannel::reportStatus(const status& s)
{
    {
        const juce::ScopedLock sl(statusLock);
        current = s;
    }
    // The lock is released before posting, so it covers only the copy and never the call into the
    // page. The message tells the page to fetch the status itself through copyStatus.
    postToPage(statusCommand);
}

kypDialogChannel::status kypDialogChannel::copyStatus() const
{
    // The copy is made under the lock, so the caller can read it later while reportStatus stores a
    // newer one.
    const juce::ScopedLock sl(statusLock);
    return current;
}

void kypDialogChannel::postToPage(int command)
{
    // postCommandMessage only queues the command: the page reacts later, on the message thread, in
    // handleCommandMessage. Without a page the command is dropped.
    if (auto* p = page.getComponent())
        p->postCommandMessage(command);
}

void kypDialogChannel::closeCircuitDialog()
{
    auto* d = dynamic_cast<jpseudomodaldialog*>(circuitDialog.getComponent());
    // Cleared before the deletion, so the channel no longer refers to a dialog that is being
    // destroyed and the dialog's destructor finds nothing of its own to detach.
    circuitDialog = nullptr;
    if (d == nullptr)
        return;
    // Only one of the two is deleted. Where there is an overlay, the code relies on it to take the
    // dialog along.
    if (auto* overlay = d->getOverlay())
        delete overlay;
    else
        delete d;
}

// ---------------------------------------------------------------- the circuit's dialog

namespace
{
// Lets callers give fewer than three buttons. The constructor below passes each entry twice, so a
// list of one leaves the other four button arguments empty.
juce::String buttonAt(const juce::StringArray& b, int i)
{
    return i < b.size() ? b[i] : juce::String();
}
}   // namespace

kypCircuitDialog::kypCircuitDialog(II_circuit& c, kypDialogChannel& ch, const juce::String& k, const juce::String& m,
                                   const juce::StringArray& buttons)
    : jpseudomodaldialog(c.getViewParent(), &relay, c.getArchive(), {}, buttonAt(buttons, 0), buttonAt(buttons, 0),
                         buttonAt(buttons, 1), buttonAt(buttons, 1), buttonAt(buttons, 2), buttonAt(buttons, 2), true),
      circuit(c), channel(ch), key(k), message(m)
{
    // Until this pointer is set and after it is cleared, the relay ignores messages. The base
    // class only ever sees the relay, not the dialog as listener.
    relay.dialog = this;
    const juce::Font font(15.0f);
    // The message is measured as a single line of text; contentSizeFor turns that width into the
    // size of the box.
    const auto size = mindlessQuestionDialog::contentSizeFor(font.getStringWidthFloat(message), font.getHeight(), 1.0);
    setContentSize(size.x, size.y + 30);
    // Ten ticks a second serve both the progress display and the check for a finished pass.
    startTimer(100);
}

kypCircuitDialog::~kypCircuitDialog()
{
    relay.dialog = nullptr;
    // The channel may already hold a newer dialog, opened by the answer to this one, and that
    // entry must stay.
    if (channel.getCircuitDialog() == this)
        channel.setCircuitDialog(nullptr);
}

void kypCircuitDialog::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(15.0f));
    // The text box ends 60 pixels above the bottom edge and the progress line starts at 50, so the
    // two do not overlap.
    g.drawFittedText(message, { 90, 30, getWidth() - 180, getHeight() - 90 }, juce::Justification::centred, 100, 1.0f);
    // a pass shows its progress in percent
    const double progress = channel.runProgress();
    if (channel.isRunInProgress() && progress > 0.0)
        g.drawText(wizard_kypprofiler_v3_analyze::progressText(progress, "%"), 0, getHeight() - 50, getWidth(), 20,
                   juce::Justification::centred);
}

void kypCircuitDialog::timerCallback()
{
    // Repainting on every tick keeps the percentage moving, since paint reads the progress from
    // the channel.
    repaint();
    const auto pass = channel.takePendingMessage();
    if (pass.isEmpty())
        return;
    // the pass has ended: this dialog goes, the circuit goes on
    auto& c = circuit;
    // The order matters. With the relay cut, closing cannot be taken for an answer by the user.
    // The local reference to the circuit is fetched beforehand, because this object may be gone
    // once closeWithMessage has run, so no member may be used after it.
    channel.setCircuitDialog(nullptr);
    relay.dialog = nullptr;
    closeWithMessage({}, {}, {}, {});
    c.parameterChanged(pass, juce::String("Next"));
}

void kypCircuitDialog::answer(const juce::String& value)
{
    // detached first: the answer may open the next dialog or end the run
    if (channel.getCircuitDialog() == this)
        channel.setCircuitDialog(nullptr);
    // With the relay cut, a second message from the same dialog does nothing, so the circuit gets
    // one answer per question.
    relay.dialog = nullptr;
    stopTimer();
    // key is what the dialog was created with and tells the circuit which question the value
    // belongs to. It comes last because the circuit may open another dialog from within this call.
    circuit.parameterChanged(key, value);
}

juce::var kypCircuitDialog::answerRelay::say(const juce::String& name, const juce::var& a, const juce::var&,
                                             const juce::var&)
{
    // A "jControl" message with the value "Yes" answers "Yes"; an empty value or any other message
    // name answers "Done".
    if (dialog != nullptr)
        dialog->answer(name == "jControl" && a.toString().isNotEmpty() ? a.toString() : juce::String("Done"));
    return {};
}

// ---------------------------------------------------------------- the pages' base and parts

wizardComponentAdvanced::wizardComponentAdvanced(II_circuit& c, kypDialogChannel& ch, genericlistener* listener)
    : jpseudomodaldialog(c.getViewParent(), listener, c.getArchive(), {}, {}, {}, {}, {}, {}, {}, true), circuit(c),
      channel(ch)
{
}

wizard_kypprofiler_v3_header::wizard_kypprofiler_v3_header()
{
    // The array index is the step number, which resized, dimFrom and paint rely on.
    for (const char* t : { "TARGET TYPE", "ANALYZE", "FINALIZE" })
    {
        auto* l = labels.add(new juce::Label({}, t));
        l->setFont(juce::Font(12.0f, juce::Font::plain));
        l->setJustificationType(juce::Justification::centred);
        l->setColour(juce::Label::textColourId, juce::Colours::white);
        l->setEditable(false, false, false);
        addAndMakeVisible(l);
    }
    // The :: is needed because the member of the same name hides the function.
    banner = ::banner();
    // The header covers the whole page, so it has to let mouse clicks through to the controls on
    // it.
    setInterceptsMouseClicks(false, false);
    // Must follow the loop: setSize calls resized, which reads labels 0 to 2.
    setSize(730, 400);
}

void wizard_kypprofiler_v3_header::setStep(int s)
{
    step = s;
    repaint();
}

void wizard_kypprofiler_v3_header::dimFrom(int firstDimmed)
{
    // Dims the titles of steps still to come; the start page passes 1, which leaves only the first
    // at full strength. Nothing here restores the alpha.
    for (int i = firstDimmed; i < labels.size(); ++i)
        labels[i]->setAlpha(0.33f);
}

void wizard_kypprofiler_v3_header::resized()
{
    labels[0]->setBounds(372, 16, 88, 24);
    labels[1]->setBounds(500, 15, 88, 24);
    labels[2]->setBounds(622, 15, 88, 24);
}

void wizard_kypprofiler_v3_header::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    g.fillRect(0, 4, 730, 44);
    g.setColour(juce::Colours::white);
    g.fillRect(465, 26, 26, 1);
    g.setColour(juce::Colour(0xBEFFFFFFu));
    g.drawRoundedRectangle(juce::Rectangle<float>(8, 61, 353, 282), 3.0f, 1.0f);
    g.drawRoundedRectangle(juce::Rectangle<float>(369, 61, 353, 282), 3.0f, 1.0f);
    g.setColour(juce::Colours::white);
    g.fillRect(593, 26, 26, 1);
    // The strip in the picture begins at x = 40, so the offset of -40 puts it at the left edge.
    g.drawImageAt(banner, -40, 5);
    const int xs[] = { 365, 492, 620 };
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> box((float) xs[i], 12.0f, 100.0f, 29.0f);
        // At step 1, box 0 is filled faintly (alpha 84 of 255), box 1 fully, and box 2 gets just
        // its outline. A step of 3 or more fills none.
        if (i == step)
            g.setColour(juce::Colour(0xFF0E6297u));
        else if (i < step && step < 3)
            g.setColour(juce::Colour(0xFF0E6297u).withAlpha((juce::uint8) 84));
        if (i <= step && step < 3)
            g.fillRoundedRectangle(box, 3.0f);
        g.setColour(juce::Colours::white);
        g.drawRoundedRectangle(box, 3.0f, 1.0f);
    }
}

juce::var jControlAnywhere::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    // Without a target the message is swallowed and a void value returned.
    return target != nullptr ? target->say(name, a, b, c) : juce::var();
}

juce::var jControlAnywhere::query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    // A target that is a jControlListener gets the full query; any other is asked by name alone
    // and the three arguments are lost. The cast of a null target gives null, so that case ends in
    // a void result below.
    if (auto* l = dynamic_cast<jControlListener*>(target))
        return l->query(name, a, b, c);
    return target != nullptr ? target->ask(name) : juce::var();
}

// ---------------------------------------------------------------- start page

int wizard_kypprofiler_v3_start::positionOfCharacter(int c)
{
    // The inverse of characterOfPosition. Character 3 is bass and belongs at position 0, which is
    // also where unknown values land.
    switch (c)
    {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 4: return 4;
        case 5: return 5;
        default: return 0;
    }
}

int wizard_kypprofiler_v3_start::characterOfPosition(int p)
{
    // Position 3, captioned Heavy, gives character 2, and positionOfCharacter(2) leads back to 3.
    // The -1 for a position out of range tells say to send nothing.
    const int map[] = { 3, 0, 1, 2, 4, 5 };
    return p >= 0 && p < 6 ? map[p] : -1;
}

wizard_kypprofiler_v3_start::wizard_kypprofiler_v3_start(II_circuit& c, kypDialogChannel& ch, genericlistener* l)
    : wizardComponentAdvanced(c, ch, l), panel(c.getViewParent(), c.getArchive())
{
    // Added first, so the controls that follow lie in front of the header.
    addAndMakeVisible(header);
    header.setBounds(0, 0, 730, 400);
    header.setStep(0);
    header.dimFrom(1);
    setupLabel(*this, heading, "AMP TARGET TYPE", { 24, 72, 150, 24 }, look::heading);
    setupLabel(*this, text,
               "Belvotrix has 4 channels based on amp type and distortion level: Bass, Clean, Crunch, Heavy, each "
               "with a unique character. Before analyzing any content, you need to select your target channel "
               "type. The level of distortion in the tartet sound should be the leading factor in this choice.",
               { 24, 102, 320, 120 }, look::text);
    setupButton(*this, cancel, this, { 407, 352, 150, 24 });
    setupButton(*this, next, this, { 567, 352, 150, 24 });
    addAndMakeVisible(panel);
    // The flag marks names left of the switch; they are right-aligned so that their text ends next
    // to it.
    const struct
    {
        const char* text;
        juce::Rectangle<int> bounds;
        bool right;
    } names[] = { { "BASS", { 464, 216, 55, 24 }, true },     { "CLEAN", { 464, 168, 55, 24 }, true },
                  { "CRUNCH", { 488, 128, 55, 24 }, false },  { "HEAVY", { 568, 128, 55, 24 }, false },
                  { "BRITISH", { 592, 168, 55, 24 }, false }, { "HOT", { 592, 216, 55, 24 }, false } };
    for (const auto& n : names)
        setupLabel(*this, *positionLabels.add(new juce::Label()), n.text, n.bounds, look::text,
                   n.right ? juce::Justification::centredRight : juce::Justification::centredLeft);
    // The skin creates the switch, so it must be loaded before findControl and setMappedValue look
    // for POSITION.
    panel.loadAndShow(startSkin);
    // From here on, changes of the switch arrive in this page's say.
    panel.setForwardTarget(this);
    panel.setBounds(504, 152, 100, 100);
    // A switch that the skin left without a width would be invisible, so it is given the whole
    // panel.
    if (auto* sw = panel.findControl("POSITION"); sw != nullptr && sw->getWidth() == 0)
        sw->setBounds(panel.getLocalBounds());
    panel.setMappedValue("POSITION", positionOfCharacter((int) circuit.getModuleValue("CHARACTER")));
    finishPage(*this);
}

wizard_kypprofiler_v3_start::~wizard_kypprofiler_v3_start()
{
    for (auto* b : { &cancel, &next })
        b->removeListener(this);
}

juce::var wizard_kypprofiler_v3_start::say(const juce::String& name, const juce::var& a, const juce::var& b,
                                           const juce::var&)
{
    // Only the switch's own messages count. Here b is the position: 0 sends character 3, and an
    // unknown position leaves CHARACTER as it was.
    if (name != "jControl" || a.toString() != "POSITION")
        return {};
    const int character = characterOfPosition((int) b);
    if (character >= 0)
        circuit.sendModuleCommand("CHARACTER", character, false, true);
    return {};
}

void wizard_kypprofiler_v3_start::buttonClicked(juce::Button* b)
{
    if (b == &cancel)
        closeWithMessage("jControl", juce::String("done"), {}, {});
    else if (b == &next)
    {
        // Sent before closing, so that the choice shown is in the circuit when the analysis page
        // reads CHARACTER to pick its download button.
        panel.sendAllValues();
        closeWithMessage("jControl", juce::String("analyze"), {}, {});
    }
}

// ---------------------------------------------------------------- analysis page

wizard_kypprofiler_v3_analyze::wizard_kypprofiler_v3_analyze(II_circuit& c, kypDialogChannel& ch, genericlistener* l)
    : wizardComponentAdvanced(c, ch, l), panel(c.getViewParent(), c.getArchive())
{
    addAndMakeVisible(header);
    header.setBounds(0, 0, 730, 400);
    header.setStep(1);
    header.dimFrom(2);
    setupLabel(*this, heading, "CREATE TARGET TEST CLIP", { 24, 72, 200, 24 }, look::heading);
    setupLabel(*this, text,
               "Belvotrix will need a recorded clip of the amp you wish to clone.\n\nLive amps benefit from "
               "Belvotrixs generated test tone. Load it into your favourite DAW. Route the test tone to output of "
               "the DAW, and plug it into the target amp. At the same time, record the output of the amp with a "
               "Mic. \nThe recorded clip can then be loaded into the next step, \"LOAD CLIP\".",
               { 24, 102, 320, 186 }, look::text, juce::Justification::topLeft);
    setupLabel(*this, downloadLabel, "DOWNLOAD TEST TONE CLIP:", { 80, 280, 215, 24 }, look::text);
    setupButton(*this, guitar, this, { 64, 304, 104, 24 });
    setupButton(*this, bass, this, { 188, 304, 104, 24 });
    setupLabel(*this, loadHeading, "LOAD TARGET CLIP", { 376, 72, 150, 24 }, look::heading);
    addAndMakeVisible(panel);
    // This label has no text; it just marks the area in which paint draws the caption and the
    // progress bar.
    setupLabel(*this, progressArea, {}, { 384, 262, 320, 40 }, look::small);
    setupButton(*this, loadClip, this, { 472, 308, 150, 24 });
    demo.setTooltip("Play a demonstration of the result when done.");
    setupButton(*this, demo, this, { 636, 308, 72, 24 });
    setupButton(*this, back, this, { 104, 352, 150, 24 });
    setupButton(*this, cancel, this, { 288, 352, 150, 24 });
    setupButton(*this, finalize, this, { 472, 352, 150, 24 });
    finalize.setEnabled(false);
    panel.loadAndShow(analysisSkin);
    panel.setBounds(384, 104, 320, 152);
    startTimer(100);
    // From here the channel posts its commands to this page, until the destructor takes it out
    // again.
    channel.setDialogPage(this);
    updateButtons();
    // Restores the stored choice, on by default, without a notification, so that loading it does
    // not count as a click.
    demo.setToggleState(readSettingBool("TQ_demo", true), juce::dontSendNotification);
    finishPage(*this);
}

wizard_kypprofiler_v3_analyze::~wizard_kypprofiler_v3_analyze()
{
    stopTimer();
    // Another page may have registered in the meantime; only this page's own entry may be cleared.
    if (channel.getDialogPage() == this)
        channel.setDialogPage(nullptr);
    for (juce::Button* b :
         { (juce::Button*) &guitar, (juce::Button*) &bass, (juce::Button*) &loadClip, (juce::Button*) &demo,
           (juce::Button*) &back, (juce::Button*) &cancel, (juce::Button*) &finalize })
        b->removeListener(this);
}

void wizard_kypprofiler_v3_analyze::updateButtons()
{
    // A run that is busy and not done locks the page. A finished one unlocks it along with
    // Finalize; without a run the page is usable but Finalize stays off.
    const bool enabled = done || ! busy;
    for (auto* b : { &cancel, &loadClip, &back })
        b->setEnabled(enabled);
    // Character 3 is bass, so just one of the two download buttons can be enabled at a time.
    const int character = (int) circuit.getModuleValue("CHARACTER");
    guitar.setEnabled(enabled && character != 3);
    bass.setEnabled(enabled && character == 3);
    finalize.setEnabled(done);
}

void wizard_kypprofiler_v3_analyze::buttonClicked(juce::Button* b)
{
    if (b == &loadClip)
    {
        // true: a file dialog opened and the run is under way
        if (circuit.parameterChanged("getFilesAndProcess", 1))
        {
            // Clearing done turns Finalize off until this run has finished too. When
            // parameterChanged returns false, the page keeps its previous state.
            busy = true;
            done = false;
            updateButtons();
        }
    }
    else if (b == &guitar || b == &bass)
    {
        // The same click handler serves both buttons; only the command name differs.
        circuit.parameterChanged(b == &guitar ? "createAndSaveLiveWavefileGuitar" : "createAndSaveLiveWavefileBass", 1);
        showAttentionBox(clipNotice, {});
    }
    else if (b == &demo)
        writeSettingBool("TQ_demo", demo.getToggleState());
    else if (b == &cancel)
        closeWithMessage("jControl", juce::String("done"), {}, {});
    else if (b == &back)
        closeWithMessage("jControl", juce::String("start"), {}, {});
    else if (b == &finalize)
        closeWithMessage("jControl", juce::String("finalize"), {}, {});
}

void wizard_kypprofiler_v3_analyze::takePending()
{
    // The key is taken out of the channel, so the timer and a posted pendingCommand can both come
    // here without the circuit hearing of the same pass twice.
    const auto key = channel.takePendingMessage();
    if (key.isEmpty())
        return;
    // This key alone marks the run as complete and enables Finalize; after any other the run goes
    // on.
    if (key == "kypprofiler_demo_software")
    {
        done = true;
        updateButtons();
    }
    // Empties the caption and bar, so the ended pass does not linger on screen while the next one
    // starts.
    shown.caption.clear();
    shown.value = shown.min;
    repaint();
    // last: the answer may start the next pass, or end the run
    circuit.parameterChanged(key, juce::String("Next"));
}

void wizard_kypprofiler_v3_analyze::handleCommandMessage(int command)
{
    // These are the commands sent through postToPage. Others must reach the base class, or its own
    // commands would be lost.
    if (command == kypDialogChannel::resetCommand)
    {
        shown = {};
        repaint();
    }
    else if (command == kypDialogChannel::statusCommand)
    {
        shown = channel.copyStatus();
        repaint();
    }
    else if (command == kypDialogChannel::pendingCommand)
        takePending();
    else
        wizardComponentAdvanced::handleCommandMessage(command);
}

void wizard_kypprofiler_v3_analyze::timerCallback()
{
    // Nothing is polled before a run or after its end; commands posted by the channel still get
    // through.
    if (! busy || done)
        return;
    // A void result means there is no new data, so the graph keeps its last curve.
    const auto response = circuit.getParameter("FETCH_TARGET");
    if (! response.isVoid())
        panel.setMappedValue("RESPONSE", response);
    // the audio thread cannot post: its pass ends and progress are picked up here
    const auto s = channel.copyStatus();
    // Caption and unit come from the last report, but the value is replaced by the live progress,
    // which may have moved on since.
    if (s.caption.isNotEmpty())
    {
        shown = s;
        shown.value = channel.runProgress();
    }
    // Must come before the test below, as the circuit may start the next pass in here. Members are
    // used afterwards, so the circuit must not delete this page within that call.
    takePending();
    // a refused recording or a cancelled dialog ends the run: the page is usable again
    if (busy && ! done && ! channel.isRunInProgress())
    {
        // done stays false, so Finalize remains disabled while the other buttons return.
        busy = false;
        shown = {};
        updateButtons();
    }
    repaint();
}

void wizard_kypprofiler_v3_analyze::paint(juce::Graphics& g)
{
    const auto area = progressArea.getBounds();
    // The bar always runs from 0 to 100, whatever range the status carries.
    const double min = 0.0, max = 100.0;
    g.setColour(findColour(juce::ComboBox::textColourId));
    const auto firstLine = shown.caption.upToFirstOccurrenceOf("\n", false, false);
    // Without a caption the bar is centred: in the area at y = 262 with height 40 it starts at
    // 272. A caption takes the top 20 pixels and moves it to 282.
    int barTop = area.getY() + area.getHeight() / 2 - 10;
    if (firstLine.isNotEmpty())
    {
        g.drawFittedText(firstLine, area.withHeight(area.getHeight() - 6), juce::Justification::centredTop, 1, 0.0f);
        barTop = area.getY() + 20;
    }
    // Clamped, so that a value out of range cannot draw beyond the frame; 25 fills 80 of the 320
    // pixels.
    const double f = juce::jlimit(0.0, 1.0, (shown.value - min) / (max - min));
    const juce::Rectangle<int> bar(area.getX(), barTop, area.getWidth(), 20);
    g.setColour(juce::Colour(0x205577FFu));
    g.fillRect(bar);
    g.setColour(juce::Colour(0xFF5577FFu));
    g.fillRect(bar.withWidth(juce::jmax(0, (int) (bar.getWidth() * f))));
    g.setColour(juce::Colours::black);
    g.drawRect(bar, 1);
    if (shown.value > min)
    {
        g.setColour(findColour(juce::ComboBox::textColourId).withAlpha(1.0f));
        g.drawText(progressText(shown.value, shown.unit), bar, juce::Justification::centred, false);
    }
}

juce::String wizard_kypprofiler_v3_analyze::progressText(double value, const juce::String& unit)
{
    // Percentages are clamped and cut to whole numbers: 57.9 gives "57%" and 120 gives "100%".
    // Other units show the value itself with one decimal, such as "3.5 dB". The circuit's dialog
    // uses this too.
    const double f = juce::jlimit(0.0, 1.0, value / 100.0);
    return unit == "%" ? juce::String(juce::jlimit(0, 100, (int) (f * 100.0))) + "%"
                       : juce::String(value, 1) + " " + unit;
}

// ---------------------------------------------------------------- finalize page

void kypColourSwatch::setColour(juce::Colour c)
{
    colour = c;
    repaint();
}

void kypColourSwatch::paint(juce::Graphics& g)
{
    g.fillAll(colour);
    g.setColour(juce::Colours::grey);
    g.drawRect(getLocalBounds(), 1);
}

void kypColourSwatch::mouseDown(const juce::MouseEvent&)
{
    auto selector = std::make_unique<juce::ColourSelector>();
    selector->setCurrentColour(colour);
    selector->setSize(300, 300);
    selector->addChangeListener(this);
    // The call-out box takes ownership of the selector and the call returns at once; the colour
    // comes back through changeListenerCallback.
    juce::CallOutBox::launchAsynchronously(std::move(selector), getScreenBounds(), nullptr);
}

void kypColourSwatch::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Applied at every change in the selector, so there is no confirming step.
    if (auto* selector = dynamic_cast<juce::ColourSelector*>(source))
        setColour(selector->getCurrentColour());
}

wizard_kypprofiler_v3_finalize::wizard_kypprofiler_v3_finalize(II_circuit& c, kypDialogChannel& ch, genericlistener* l)
    : wizardComponentAdvanced(c, ch, l)
{
    addAndMakeVisible(header);
    header.setBounds(0, 0, 730, 400);
    header.setStep(2);
    setupLabel(*this, heading, "FINALIZE", { 24, 72, 150, 24 }, look::heading);
    setupLabel(*this, text,
               "Now, name your new KYP amp clone and save it. If you like, you can also skin your new amp clone "
               "with your own graphic. Once saved, you will be able to load and play your new amp clone in both "
               "this app and the KYP Cloner player in Tarnwick. You can also tweak your amp clone with the KYP "
               "Belvotrix standard controls and advanced EQ controls.",
               { 24, 102, 320, 186 }, look::text, juce::Justification::topLeft);
    setupLabel(*this, nameLabel, "AMP CLONE NAME", { 380, 96, 123, 24 }, look::small);
    name.setMultiLine(false);
    name.setReadOnly(false);
    name.setScrollbarsShown(true);
    name.setCaretVisible(true);
    name.setPopupMenuEnabled(true);
    name.setBounds(512, 96, 190, 24);
    addAndMakeVisible(name);
    group.setBounds(384, 144, 318, 128);
    addAndMakeVisible(group);
    setupLabel(*this, skinLabel, "Background skin:", { 394, 168, 140, 24 }, look::small,
               juce::Justification::centredRight);
    setupButton(*this, browse, this, { 548, 168, 140, 24 });
    setupLabel(*this, colourLabel, "Text Color:", { 394, 200, 136, 24 }, look::small,
               juce::Justification::centredRight);
    colour.setBounds(548, 200, 140, 24);
    addAndMakeVisible(colour);
    setupButton(*this, knobs, this, { 396, 232, 140, 24 });
    setupButton(*this, knobBack, this, { 548, 232, 140, 24 });
    setupButton(*this, doneButton, this, { 472, 296, 150, 24 });
    setupButton(*this, back, this, { 128, 352, 150, 24 });
    nameLabel.removeColour(juce::Label::textColourId);
    // Filled from the module's current name without notifying listeners, so an untouched field
    // sends the same name back.
    name.setText(circuit.getModuleValue("MODULE_FRIENDLY_NAME").toString(), false);
    // The swatch starts at black and is not read from the circuit, so finishing without a choice
    // sets black text.
    colour.setColour(juce::Colour(0xFF000000u));
    setSize(1024, 800);
    finishPage(*this);
}

wizard_kypprofiler_v3_finalize::~wizard_kypprofiler_v3_finalize()
{
    for (auto* b : { &browse, &knobs, &knobBack, &doneButton, &back })
        b->removeListener(this);
}

void wizard_kypprofiler_v3_finalize::buttonClicked(juce::Button* b)
{
    // The three graphics buttons act on the circuit at once, whereas text colour and name are
    // applied only by the done button. Going back therefore drops both.
    if (b == &browse)
        circuit.customizeBackgroundImage(0);
    else if (b == &knobs)
        circuit.customizeKnobs(0);
    else if (b == &knobBack)
        circuit.customizeKnobsBackground(0);
    else if (b == &back)
        closeWithMessage("jControl", juce::String("analyze"), {}, {});
    else if (b == &doneButton)
    {
        circuit.setTextColour(colour.getColour().getARGB());
        // An empty field leaves the module's name as it is.
        if (name.getText().isNotEmpty())
            circuit.sendModuleCommand("MODULE_FRIENDLY_NAME", name.getText(), false, true);
        closeWithMessage("jControl", juce::String("done"), {}, {});
    }
}

// ---------------------------------------------------------------- the wizard host

jpseudomodaldialog* createKypWizardPage(const juce::String& name, II_circuit& circuit, kypDialogChannel& channel,
                                        genericlistener* listener)
{
    // The page constructors hand this parent to their base class, so no page is made without one.
    if (circuit.getViewParent() == nullptr)
        return nullptr;
    if (name == "start")
        return new wizard_kypprofiler_v3_start(circuit, channel, listener);
    if (name == "analyze")
        return new wizard_kypprofiler_v3_analyze(circuit, channel, listener);
    if (name == "finalize")
        return new wizard_kypprofiler_v3_finalize(circuit, channel, listener);
    // "done", which the pages send to finish, matches none of the names and gives null; next takes
    // a null page as the end of the wizard.
    return nullptr;
}

circuitwizardcallback::circuitwizardcallback() = default;

circuitwizardcallback::~circuitwizardcallback()
{
    // Cut first, so a message sent while the page is being deleted cannot reach next on this
    // half-destroyed object.
    listener.callback = nullptr;
    // a page must not outlive the circuit it talks to
    if (auto* p = page.getComponent())
    {
        if (auto* overlay = p->getOverlay())
            delete overlay;
        else
            delete p;
    }
}

bool circuitwizardcallback::openWizard(juce::Component* h)
{
    // One wizard at a time: a second call is refused as long as the first host is still there.
    if (wizardHost.getComponent() != nullptr)
        return false;
    listener.callback = this;
    wizardHost = h;
    next("start");
    // False when the first page could not be created, since next has then cleared the host again.
    return wizardHost.getComponent() != nullptr;
}

void circuitwizardcallback::next(const juce::String& pageName)
{
    // Only the pointer is replaced here. The previous page is not deleted, because it is closing
    // itself and may still be inside the call that led here.
    page = createWizardPage(pageName, &listener);
    if (page != nullptr)
        showPage();
    else
    {
        // Cleared before the notification, so that wizardFinished could already open a new wizard.
        wizardHost = nullptr;
        wizardFinished();
    }
}

void circuitwizardcallback::showPage()
{
    if (auto* p = page.getComponent())
    {
        // The bars are hidden before the page becomes visible, so they never flash up.
        p->setBarsHidden(true, true);
        p->setVisible(true);
    }
}

juce::var circuitwizardcallback::adaptor::say(const juce::String&, const juce::var& a, const juce::var&,
                                              const juce::var&)
{
    // The message name is ignored; its first value is the name of the next page, as in "analyze"
    // from the start page. The pointer is null before openWizard and during destruction.
    if (callback != nullptr)
        callback->next(a.toString());
    return {};
}
