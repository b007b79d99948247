// The newer profiler's wizard pages over a test host (the module's side), its file
// dialogs through a test launcher, and the audition preview. A walk through the pages
// runs a whole profiling pass on a recording of a synthetic amplifier.
#include "common/archive/imagehelpers.h"
#include "tests/support/buildpath.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitHost.h"
#include "common/profiler/kyp_chooser.h"
#include "common/profiler/kyp_circuits.h"
#include "tests/circuits/circuit_rig.h"
#include "tests/support/attention_capture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <map>

namespace juce
{
// JUCE defines this in its event module without offering it in the public headers, so it is
// declared here. With true it returns false at once when the queue is empty instead of waiting.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// The build's shared data folder and GUI archives, as the program finds them at its start.
void openResources()
{
    // The archive is shared by the whole process; the first test that needs it sets it up and
    // later ones find it there.
    if (getGuiArchive() == nullptr)
        setupResourceArchive({});
}

// Delivers waiting messages and returns as soon as none are left. The limit of 200 ends the loop
// even if handlers keep posting new ones.
void pump()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// The module as the circuit sees it: values, GUI commands, settings and the view parent.
struct testHost : circuitHost
{
    juce::Component parent;
    // The latest value for each name. Tests also fill it beforehand, for instance with CHARACTER,
    // to give the circuit a state to read.
    std::map<juce::String, juce::var> values;
    // Logs in order of arrival; a command is kept as "name=value", which lets a test compare a
    // whole exchange at once.
    juce::StringArray commands, customisations, errors;
    std::map<juce::String, juce::var> settings;
    int refreshes = 0;
    genericlistener* engineListener = nullptr;

    // The size pages are centred in and the area the screenshots cover.
    testHost() { parent.setSize(1000, 800); }
    juce::CriticalSection* hostLock() override { return nullptr; }
    void hostPrepare() override {}
    void hostRefreshPanel() override { ++refreshes; }
    juce::Component* hostViewParent() override { return &parent; }
    void hostGuiMessage(const juce::String& name, const juce::var& value, bool) override
    {
        values[name] = value;
        commands.add(name + "=" + value.toString());
    }
    void hostSetParameter(const juce::String&, const juce::var&, bool) override {}
    // Looks before it reads, since operator[] on the map would add an empty entry for an unknown
    // name.
    juce::var hostValue(const juce::String& name) override { return values.count(name) ? values[name] : juce::var(); }
    void hostRequestReorder() override {}
    bool hostAppliesChangesAlways() const override { return true; }
    juce::String hostModuleName() override { return "KYP"; }
    void hostCustomizeBackgroundImage(const juce::var&) override { customisations.add("background"); }
    void hostCustomizeKnobs(const juce::var&) override { customisations.add("knobs"); }
    void hostCustomizeKnobsBackground(const juce::var&) override { customisations.add("knob back"); }
    void hostSetSetting(const juce::String& name, const juce::var& value) override { settings[name] = value; }
    void hostReportError(const juce::String& text) override { errors.add(text); }
    bool hostHasEngine() override { return false; }
    juce::var hostEngineValue(const juce::String&) override { return {}; }
    void hostSetEngineValue(const juce::String&, const juce::var&) override {}
    void hostRegisterFreeRunning() override {}
    void hostUnregisterFreeRunning() override {}
    void hostSetAuditionTarget(bool) override {}
    bool hostSaveModulePreset(const juce::File&) override { return false; }
    bool hostRunsAudio() override { return false; }
    jRtguiReceiver* hostRtguiReceiver() override { return nullptr; }
    genericlistener* hostEngineListener() override { return engineListener; }
};

// Takes the file dialogs' requests; the test answers them.
struct testChooser
{
    // A copy of each request. Tests clear the list once they are finished with it, so index 0 is
    // the newest dialog, but not before answer() has run, as that uses the last entry.
    std::vector<kyp::fileRequest> requests;
    std::vector<kyp::fileAnswer> answers;
    testChooser()
    {
        // The launcher holds a pointer to this object, and the destructor therefore replaces it
        // with an empty function.
        kyp::setFileChooserLauncher([this](const kyp::fileRequest& r, kyp::fileAnswer a) {
            requests.push_back(r);
            answers.push_back(std::move(a));
        });
    }
    ~testChooser() { kyp::setFileChooserLauncher({}); }
    void answer(const juce::Array<juce::File>& files)
    {
        ASSERT_FALSE(answers.empty());
        // Copied out and removed before it is called, so an answer that opens another dialog can
        // add to the list undisturbed.
        auto a = answers.back();
        answers.pop_back();
        // the dialog is gone before its answer runs
        requests.back().preview.reset();
        a(files);
    }
};

// A listener that writes down what it is told as "name=value" and leaves out the last two
// arguments.
struct recorder : genericlistener
{
    juce::StringArray said;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&) override
    {
        said.add(name + "=" + a.toString());
        return {};
    }
};

bool writeWav(const juce::File& f, const std::vector<float>& x, double rate)
{
    // A JUCE output stream on an existing file starts at its end, so old contents have to go
    // first.
    f.deleteFile();
    auto stream = f.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    // 24 bits, one channel. The writer owns the stream from here and completes the file when it is
    // destroyed on return, so callers can open the file immediately.
    std::unique_ptr<juce::AudioFormatWriter> w(wav.createWriterFor(stream.release(), rate, 1, 24, {}, 0));
    const float* channels[] = { x.data() };
    return w != nullptr && w->writeFromFloatArrays(channels, 1, (int) x.size());
}

// A guitar-like recording of a synthetic amplifier: filtered noise through a soft clipper.
std::vector<float> ampRecording(int n, std::uint32_t seed)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    float low = 0.0f;
    for (auto& x : v)
    {
        // A linear congruential generator that relies on unsigned wrap-around. The same seed gives
        // the same recording on every run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits map to -1 to 1, then a one-pole low-pass moves a fifth of the way to the
        // new value. If seed >> 8 is 12582912 the noise is 0.5, and low goes from 0 to 0.1.
        low += 0.2f * ((static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) - low);
        // The clipper keeps the result within 0.5 of zero; the low of 0.1 gives tanh(0.3) * 0.5,
        // about 0.146.
        x = std::tanh(3.0f * low) * 0.5f;
    }
    return v;
}

// Holds a profiler circuit joined to a test host. The host is declared before the circuit and so
// outlives it, which matters because the circuit keeps a plain pointer to it.
struct Wizard : ::testing::Test
{
    // A low rate keeps the number of samples in a full profiling pass small.
    static constexpr double rate = 8000.0;
    testHost host;
    std::unique_ptr<II_circuit> circuit = rig::make("kyp_profiler_v3", false);
    // A view into circuit, not an owner: after circuit.reset() it dangles and must not be touched.
    kyp_profiler_v3<float>* p = dynamic_cast<kyp_profiler_v3<float>*>(circuit.get());
    juce::File folder = makeTestFolder("tw_kyp_wizard_");
    // the dialogs remember their folders in the shared folder
    std::unique_ptr<ownShared::scope> shared;

    void SetUp() override
    {
        // Stops SetUp if the factory gave another type, before p is used.
        ASSERT_NE(p, nullptr);
        openResources();
        ASSERT_NE(getGuiArchive(), nullptr) << "the build's GUI archives";
        shared = std::make_unique<ownShared::scope>();
        ASSERT_TRUE(shared->isValid());
        testAttention::clear();
        // Host and archive are set by hand, as no module does it here; pages need the host for
        // their parent view.
        p->host = &host;
        p->archive = getGuiArchive();
        circuit->storeParameter("CHANNEL", 1, true);
        circuit->storeParameter("fPrimaryGain", 1.0, true);
        circuit->storeParameter("fMaster", 1.0, true);
        rig::prepare(*circuit, rate);
    }
    void TearDown() override
    {
        // The circuit goes first, while the host's view still exists for its pages to leave.
        // Messages it left behind are then delivered before the folders disappear. For a test that
        // has already reset the circuit this does nothing.
        circuit.reset();
        pump();
        shared.reset();
        folder.deleteRecursively();
    }
    // The open page if it is a Page, otherwise null, so one call tells both whether a page shows
    // and which.
    template <typename Page>
    Page* current() const
    {
        return dynamic_cast<Page*>(p->getCurrentPage());
    }
    // A failed assertion in here ends this helper and not the calling test, so a caller that goes
    // on to use the page would meet a null pointer.
    void open()
    {
        circuit->parameterChanged("iOpenCloningWizard", 1);
        ASSERT_NE(current<wizard_kypprofiler_v3_start>(), nullptr);
    }
};
}   // namespace

TEST_F(Wizard, PagesAreMadeByTheirExactNames)
{
    recorder r;
    const struct
    {
        const char* name;
        int step;
    } rows[] = { { "start", 0 }, { "analyze", 1 }, { "finalize", 2 } };
    for (const auto& row : rows)
    {
        // createWizardPage returns a page that already sits on an overlay in the host's view.
        std::unique_ptr<jpseudomodaldialog> page(p->createWizardPage(row.name, &r));
        ASSERT_NE(page, nullptr) << row.name;
        EXPECT_EQ(page->getWidth(), 730);
        EXPECT_EQ(page->getHeight(), 400);
        // The start page in a 1000 by 800 parent thus has its centre at 500, 400.
        EXPECT_EQ(page->getBounds().getCentre(), host.parent.getLocalBounds().getCentre()) << "centred on the host";
        // Page and overlay are freed separately here: the page is taken out first, the overlay
        // deleted, and the unique_ptr then deletes the page.
        page->getOverlay()->removeChildComponent(page.get());
        delete page->getOverlay();
    }
    // Names are matched whole and with their case: "Start" and "analysis" come close and still
    // give null.
    for (const char* name : { "done", "", "Start", "analysis" })
        EXPECT_EQ(p->createWizardPage(name, &r), nullptr) << name;
    // a circuit outside a module has no view to show pages in
    p->host = nullptr;
    EXPECT_EQ(p->createWizardPage("start", &r), nullptr);
    // Put back for TearDown, which destroys a circuit with its host in place.
    p->host = &host;
}

TEST_F(Wizard, TheSwitchAndTheModuleCharacterMapBothWays)
{
    // Characters 0 to 2 move up by one because character 3 holds position 0. Values outside the
    // range, such as 9 and -1, also land on 0.
    const int positionOf[][2] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 }, { 4, 4 }, { 5, 5 }, { 9, 0 }, { -1, 0 } };
    for (const auto& row : positionOf)
        EXPECT_EQ(wizard_kypprofiler_v3_start::positionOfCharacter(row[0]), row[1]) << row[0];
    // For the six positions the two maps undo each other: position 0 gives character 3, which
    // gives 0 again.
    for (int position = 0; position < 6; ++position)
        EXPECT_EQ(wizard_kypprofiler_v3_start::positionOfCharacter(
                      wizard_kypprofiler_v3_start::characterOfPosition(position)),
                  position);

    host.values["CHARACTER"] = 3;
    open();
    auto* start = current<wizard_kypprofiler_v3_start>();
    EXPECT_EQ((int) start->panel.getMappedValue("POSITION"), 0) << "bass";
    EXPECT_EQ(start->header.getStep(), 0);
    // Step 0 is current, so the label of step 1 is drawn faint.
    EXPECT_NEAR(start->header.getLabel(1).getAlpha(), 0.33f, 0.01f);
    // The switch speaks in positions and the host hears characters: 4 stays 4 and 0 becomes 3. A
    // control with another name sends nothing.
    start->say("jControl", "POSITION", 4, {});
    start->say("jControl", "POSITION", 0, {});
    start->say("jControl", "OTHER", 2, {});
    EXPECT_EQ(host.commands, juce::StringArray({ "CHARACTER=4", "CHARACTER=3" }));

    // "Continue..." sends the switch's value even when it was never touched
    host.commands.clear();
    // Handlers are called directly, so the page change has happened when the call returns.
    start->buttonClicked(&start->next);
    EXPECT_TRUE(host.commands.contains("CHARACTER=3"));
    auto* analyze = current<wizard_kypprofiler_v3_analyze>();
    ASSERT_NE(analyze, nullptr);
    // Character 3 is the bass setting, so the bass button is offered and the guitar button is not.
    // Finalizing waits for a finished pass.
    EXPECT_TRUE(analyze->bass.isEnabled());
    EXPECT_FALSE(analyze->guitar.isEnabled());
    EXPECT_FALSE(analyze->finalize.isEnabled());
    EXPECT_FALSE(analyze->isBusy());
    EXPECT_EQ(p->getDialogPage(), analyze);
}

TEST_F(Wizard, BackCancelAndAClickOutsideEndOrMoveTheWizard)
{
    open();
    auto* start = current<wizard_kypprofiler_v3_start>();
    start->buttonClicked(&start->next);
    auto* analyze = current<wizard_kypprofiler_v3_analyze>();
    ASSERT_NE(analyze, nullptr);
    analyze->buttonClicked(&analyze->back);
    ASSERT_NE(current<wizard_kypprofiler_v3_start>(), nullptr);
    EXPECT_EQ(p->getDialogPage(), nullptr) << "the analysis page is gone";
    // Moving between pages replaces the page, so the count stays at one and overlays do not pile
    // up.
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 1);
    // a second opening while a page shows does nothing
    circuit->parameterChanged("iOpenCloningWizard", 1);
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 1);
    // a click on the dimmed area ends the wizard and the view refreshes
    current<wizard_kypprofiler_v3_start>()->dismiss();
    EXPECT_FALSE(p->isWizardOpen());
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
    // One refresh in spite of two page changes before it: the view is refreshed when the wizard
    // ends, not when it turns a page.
    EXPECT_EQ(host.refreshes, 1);
    // The parameter opens the wizard on 1; a 0 leaves it closed.
    circuit->parameterChanged("iOpenCloningWizard", 0);
    EXPECT_FALSE(p->isWizardOpen());
    open();
    current<wizard_kypprofiler_v3_start>()->buttonClicked(&current<wizard_kypprofiler_v3_start>()->cancel);
    EXPECT_FALSE(p->isWizardOpen());
}

TEST_F(Wizard, ProgressIsShownInPercentTruncated)
{
    // Percentages are cut and limited, so 49.99 shows 49% and 150 shows 100%: the display does not
    // run ahead of the work. Other units keep one decimal, and 3.25, which is exact in binary,
    // becomes 3.2.
    const struct
    {
        double value;
        const char* unit;
        const char* text;
    } rows[] = { { 50.0, "%", "50%" },
                 { 49.99, "%", "49%" },
                 { 150.0, "%", "100%" },
                 { 50.0, "dB", "50.0 dB" },
                 { 3.25, "s", "3.2 s" } };
    for (const auto& r : rows)
        EXPECT_EQ(wizard_kypprofiler_v3_analyze::progressText(r.value, r.unit), r.text);

    open();
    current<wizard_kypprofiler_v3_start>()->buttonClicked(&current<wizard_kypprofiler_v3_start>()->next);
    auto* analyze = current<wizard_kypprofiler_v3_analyze>();
    p->reportStatus({ "Applying amp dynamics...", "%", 50.0, 0.0, 100.0 });
    // The status travels to the page as a message, so nothing shows until the queue has been run.
    pump();
    EXPECT_EQ(analyze->getShownStatus().caption, "Applying amp dynamics...");
    const auto shot = analyze->createComponentSnapshot(analyze->getLocalBounds(), true, 1.0f);
    const auto area = analyze->progressArea.getBounds();
    // A row of pixels 30 below the top of the progress area, which crosses the bar.
    const int barY = area.getY() + 30;
    // At 50 of 0 to 100 the fill ends in the middle: one eighth of the width lies inside it and
    // seven eighths lies beyond.
    EXPECT_EQ(shot.getPixelAt(area.getX() + area.getWidth() / 8, barY).getARGB(), 0xFF5577FFu) << "filled half";
    EXPECT_NE(shot.getPixelAt(area.getX() + area.getWidth() * 7 / 8, barY).getARGB(), 0xFF5577FFu);
    // a reset draws nothing until a value above the minimum arrives
    analyze->handleCommandMessage(kypDialogChannel::resetCommand);
    // A value below the minimum of 0 marks that there is no progress to draw.
    EXPECT_LT(analyze->getShownStatus().value, 0.0);
}

TEST_F(Wizard, AWalkThroughThePagesProfilesARecordingAndNamesTheClone)
{
    testChooser chooser;
    const auto recording = folder.getChildFile("Plexi crunch.wav");
    // Twelve seconds at 8000 a second, 96000 samples, enough to be accepted as a recording.
    ASSERT_TRUE(writeWav(recording, ampRecording((int) (rate * 12), 3u), rate));
    host.values["CHARACTER"] = 1;
    open();
    current<wizard_kypprofiler_v3_start>()->buttonClicked(&current<wizard_kypprofiler_v3_start>()->next);
    auto* analyze = current<wizard_kypprofiler_v3_analyze>();
    ASSERT_NE(analyze, nullptr);

    analyze->buttonClicked(&analyze->loadClip);
    // An assertion, because the next lines read element 0.
    ASSERT_EQ(chooser.requests.size(), 1u);
    const auto& r = chooser.requests[0];
    EXPECT_EQ(r.title, "Load audio file containing the desired amp sound.");
    EXPECT_EQ(r.patterns, "*.wav;*.ogg;*.opus");
    EXPECT_TRUE(r.multiple);
    EXPECT_FALSE(r.save);
    // The preview travels with the request, so the dialog can play a file before it is chosen.
    EXPECT_NE(dynamic_cast<audioAuditionFilePreviewComponent*>(r.preview.get()), nullptr);
    // busy: only "Demo" stays usable until the demonstration has played
    EXPECT_TRUE(analyze->isBusy());
    for (auto* b : { &analyze->loadClip, &analyze->back, &analyze->cancel, &analyze->guitar, &analyze->finalize })
        EXPECT_FALSE(b->isEnabled()) << b->getButtonText();
    EXPECT_TRUE(analyze->demo.isEnabled());
    // The answer runs the circuit's callback at once: on return the run has started and the module
    // bears the file's name without its extension.
    chooser.answer({ recording });
    ASSERT_TRUE(p->running);
    EXPECT_TRUE(host.commands.contains("MODULE_FRIENDLY_NAME=Plexi crunch"));

    // the modelled amplifier is a wire; the page takes each pass's end on its timer
    rig::source src;
    src.feed(*circuit, "In");
    // The circuit's output of one step is its input in the next, so the modelled amplifier is a
    // wire with a delay of one sample.
    float last = 0.0f;
    juce::StringArray captions;
    // The limit is 40000 blocks of 64 samples, 320 seconds at this rate. A run that never finishes
    // fails at the assertion below instead of hanging.
    for (int block = 0; block < 40000 && ! analyze->isDone(); ++block)
    {
        // Fetched again for each block, so a change of processing function between passes takes
        // effect at the next one.
        const auto f = circuit->getProcessFunction(true);
        for (int i = 0; i < 64; ++i)
        {
            src.set(last, last);
            last = rig::step(f, *circuit)[0];
        }
        // The test calls the timer itself, which ties the page's progress to the blocks processed
        // and not to the clock.
        analyze->timerCallback();
        pump();
        const auto caption = analyze->getShownStatus().caption;
        // Captions are gathered on the way because each is replaced by the next; at the end just
        // the last could be seen.
        if (caption.isNotEmpty() && ! captions.contains(caption))
            captions.add(caption);
        // Also guards the pointer: if the page had been replaced, analyze would no longer be valid
        // for the next round.
        ASSERT_EQ(current<wizard_kypprofiler_v3_analyze>(), analyze);
    }
    ASSERT_TRUE(analyze->isDone());
    EXPECT_TRUE(captions.contains("Applying amp dynamics...")) << captions.joinIntoString("|");
    EXPECT_TRUE(captions.contains("Applying amp response...")) << captions.joinIntoString("|");
    for (auto* b : { &analyze->loadClip, &analyze->back, &analyze->cancel, &analyze->finalize })
        EXPECT_TRUE(b->isEnabled()) << b->getButtonText();
    // the A/B question (three buttons) is not the page's: it shows over the module's view
    auto* question = dynamic_cast<kypCircuitDialog*>(p->getCircuitDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getKey(), "kypprofiler_play_demo");
    EXPECT_EQ(question->getButtonRow()->getNumButtons(), 3);
    // Answers as the "Skip" button would. The run ends and the question goes, while the wizard
    // stays on its analysis page.
    question->closeWithMessage("jControl", juce::String("Skip"), {}, {});
    EXPECT_FALSE(p->running);
    EXPECT_EQ(p->getCircuitDialog(), nullptr);
    EXPECT_EQ(current<wizard_kypprofiler_v3_analyze>(), analyze);

    analyze->buttonClicked(&analyze->finalize);
    auto* finalize = current<wizard_kypprofiler_v3_finalize>();
    ASSERT_NE(finalize, nullptr);
    // The name comes from the recording, by way of the friendly name sent when it was loaded.
    EXPECT_EQ(finalize->name.getText(), "Plexi crunch");
    // These three buttons hand over to the module's own customisation, noted by the host in the
    // order clicked.
    for (auto* b : { &finalize->browse, &finalize->knobs, &finalize->knobBack })
        finalize->buttonClicked(b);
    EXPECT_EQ(host.customisations, juce::StringArray({ "background", "knobs", "knob back" }));
    EXPECT_EQ(current<wizard_kypprofiler_v3_finalize>(), finalize) << "the page stays open";
    finalize->name.setText("My clone", false);
    finalize->colour.setColour(juce::Colour(0xFF112233u));
    // Emptied so that the comparison below proves the name is the one command sent by "Done".
    host.commands.clear();
    finalize->buttonClicked(&finalize->doneButton);
    EXPECT_EQ(host.commands, juce::StringArray({ "MODULE_FRIENDLY_NAME=My clone" }));
    // The colour is stored as text, eight hex digits with alpha first.
    EXPECT_EQ(host.settings["text_and_vector_colour"].toString(), "ff112233");
    EXPECT_FALSE(p->isWizardOpen());
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(Wizard, ARefusedOrCancelledClipGivesThePageBack)
{
    testChooser chooser;
    const auto silent = folder.getChildFile("silence.wav");
    // 25 seconds, longer than the recording that the walk-through accepts, so what speaks against
    // this one is its silence.
    ASSERT_TRUE(writeWav(silent, std::vector<float>((std::size_t) rate * 25, 0.0f), rate));
    open();
    current<wizard_kypprofiler_v3_start>()->buttonClicked(&current<wizard_kypprofiler_v3_start>()->next);
    auto* analyze = current<wizard_kypprofiler_v3_analyze>();
    // Cancelling comes first and the refusal uses the same page, which shows that the page can
    // start again after a cancelled dialog.
    for (const bool cancel : { true, false })
    {
        analyze->buttonClicked(&analyze->loadClip);
        ASSERT_TRUE(analyze->isBusy());
        // A timer tick with the dialog open must not mistake "not running yet" for "finished" and
        // unlock the buttons.
        analyze->timerCallback();
        EXPECT_TRUE(analyze->isBusy()) << "the dialog is still open";
        // An empty list is how a cancelled dialog answers.
        chooser.answer(cancel ? juce::Array<juce::File>() : juce::Array<juce::File> { silent });
        analyze->timerCallback();
        EXPECT_FALSE(analyze->isBusy());
        EXPECT_FALSE(analyze->isDone());
        EXPECT_TRUE(analyze->loadClip.isEnabled());
        EXPECT_FALSE(analyze->finalize.isEnabled());
        EXPECT_FALSE(p->running);
    }
}

TEST_F(Wizard, DeletingTheCircuitClosesItsPageAndSilencesItsDialogs)
{
    testChooser chooser;
    open();
    current<wizard_kypprofiler_v3_start>()->buttonClicked(&current<wizard_kypprofiler_v3_start>()->next);
    auto* analyze = current<wizard_kypprofiler_v3_analyze>();
    analyze->buttonClicked(&analyze->loadClip);
    ASSERT_EQ(chooser.answers.size(), 1u);
    // A SafePointer turns null when its component is deleted, so the page can be checked without
    // touching freed memory.
    const juce::Component::SafePointer<juce::Component> page(analyze);
    circuit.reset();
    EXPECT_EQ(page.getComponent(), nullptr);
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
    // the dialog answers after its circuit went: nothing happens
    chooser.answer({ folder.getChildFile("late.wav") });
}

TEST_F(Wizard, RequestsNoPageTakesShowOverTheViewAndAnswerTheCircuit)
{
    // a pass dialog closed without "Next" stops the run
    p->running = true;
    p->showDialogRequest("kypprofiler_warble_software", "Applying amp dynamics...", { "Cancel" });
    auto* pass = dynamic_cast<kypCircuitDialog*>(p->getCircuitDialog());
    ASSERT_NE(pass, nullptr);
    // The dialog's parent is its overlay, and the overlay's parent is the host's view.
    EXPECT_EQ(pass->getParentComponent()->getParentComponent(), &host.parent);
    // Dismissing counts as giving up, the same as a click beside the dialog.
    pass->dismiss();
    EXPECT_FALSE(p->running);
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
    // a new request replaces the open one
    p->showDialogRequest("iInitiateStaticTest_2", "First", { "Cancel", "Continue like this" });
    p->showDialogRequest("kypprofiler_play_demo", "Second", { "Skip", "Save...", "Play" });
    // One dialog at a time: the first request is closed by the second and not stacked under it.
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 1);
    EXPECT_EQ(dynamic_cast<kypCircuitDialog*>(p->getCircuitDialog())->getMessage(), "Second");
    // the circuit takes its dialog with it
    circuit.reset();
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), 0);
}

TEST_F(Wizard, TheTestToneClipIsSavedWhereTheUserSays)
{
    testChooser chooser;
    // Guitar and bass take the same path, with one target that has a foreign extension and one
    // that has none: tone.clip becomes tone.wav and bass becomes bass.wav.
    for (const bool guitar : { true, false })
    {
        // The clip is requested by parameter, with no wizard page open.
        circuit->parameterChanged(guitar ? "createAndSaveLiveWavefileGuitar" : "createAndSaveLiveWavefileBass", 1);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].title, "Save wave clip (*.wav)");
        EXPECT_TRUE(chooser.requests[0].save);
        const auto target = folder.getChildFile(guitar ? "tone.clip" : "bass");
        chooser.answer({ target });
        // Leaves the list empty so that the next round finds its own request at index 0.
        chooser.requests.clear();
        const auto written = target.withFileExtension("wav");
        ASSERT_TRUE(written.existsAsFile());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(written.createInputStream().release(), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->sampleRate, 48000.0);
        EXPECT_EQ(reader->bitsPerSample, 24u);
        EXPECT_EQ(reader->numChannels, 1u);
        // 624000 samples belong to markers and gaps; anything above that is passage material.
        EXPECT_GT(reader->lengthInSamples, 624000);
    }
    EXPECT_TRUE(testAttention::messages()[0].startsWith("An audio file containing various test tones"));
    // cancelled: nothing is written
    const auto before = folder.findChildFiles(juce::File::findFiles, false).size();
    circuit->parameterChanged("createAndSaveLiveWavefileGuitar", 1);
    chooser.answer({});
    // Counting files catches one written under any name.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), before);
}

TEST_F(Wizard, SaveCopiesTheABClipAndEndsTheRun)
{
    testChooser chooser;
    for (const bool chosen : { true, false })
    {
        p->demoClipFile = folder.getChildFile("ab_temp.wav");
        // Any contents will do, since the clip is moved as a file and not decoded.
        ASSERT_TRUE(p->demoClipFile.replaceWithText("clip"));
        p->running = true;
        circuit->parameterChanged("kypprofiler_play_demo", "Save...");
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].title, "Save A/B demo audio clip (*.wav)");
        EXPECT_EQ(chooser.requests[0].patterns, "*.wav");
        // The run stays in progress while the dialog is open, and ends with its answer.
        EXPECT_TRUE(p->isRunInProgress());
        const auto target = folder.getChildFile(chosen ? "my demo.txt" : "not chosen.txt");
        chooser.answer(chosen ? juce::Array<juce::File> { target } : juce::Array<juce::File>());
        chooser.requests.clear();
        // The chosen extension is replaced: "my demo.txt" is saved as "my demo.wav".
        EXPECT_EQ(target.withFileExtension("wav").existsAsFile(), chosen);
        EXPECT_EQ(p->demoClipFile.existsAsFile(), ! chosen) << "moved, or left in the temporary folder";
        EXPECT_FALSE(p->running);
        // Saving and cancelling leave the same state behind; just the place of the clip differs.
        EXPECT_EQ(p->getProcessingMode(), 1);
    }
}

TEST(AuditionPreview, OnlyExistingWavOggAndOpusFilesCanBePlayed)
{
    const auto folder = makeTestFolder("tw_kyp_audition_");
    // One letter is enough: the preview decides by extension and existence and does not open the
    // file.
    for (const char* name : { "clip.wav", "clip.ogg", "clip.opus", "clip.mp3", "clip.WAV" })
        folder.getChildFile(name).replaceWithText("x");
    recorder engine;
    {
        audioAuditionFilePreviewComponent preview(&engine);
        // Creating the preview sends the gain and no path, so nothing starts to play by itself.
        EXPECT_EQ(engine.said, juce::StringArray({ "audition_gain=0.0" }));
        EXPECT_EQ(preview.getWidth(), 64);
        EXPECT_EQ(preview.getButton().getBounds(), juce::Rectangle<int>(8, 4, 56, 22));
        const struct
        {
            juce::File file;
            bool playable;
        } rows[] = { { folder.getChildFile("clip.wav"), true },
                     { folder.getChildFile("clip.ogg"), true },
                     { folder.getChildFile("clip.opus"), true },
                     { folder.getChildFile("clip.mp3"), false },
                     { folder.getChildFile("clip.WAV"), false },
                     { folder.getChildFile("gone.wav"), false },
                     { folder, false } };
        for (const auto& row : rows)
        {
            engine.said.clear();
            preview.selectedFileChanged(row.file);
            // An empty path is the command to stop. It goes out for playable files too, so a
            // selection never starts sound on its own.
            EXPECT_EQ(engine.said, juce::StringArray({ "audition_absolute_path=" })) << "a new selection stops";
            EXPECT_EQ(preview.getButton().isEnabled(), row.playable) << row.file.getFileName();
        }
        preview.selectedFileChanged(folder.getChildFile("clip.opus"));
        engine.said.clear();
        // triggerClick posts a message, and the click arrives when pump() runs.
        preview.getButton().triggerClick();
        pump();
        EXPECT_EQ(engine.said, juce::StringArray(
                                   { "audition_absolute_path=" + folder.getChildFile("clip.opus").getFullPathName() }));
        // Emptied inside the block, so what is found after it was said by the destructor.
        engine.said.clear();
    }
    EXPECT_EQ(engine.said, juce::StringArray({ "audition_absolute_path=" })) << "closing stops the audition";
    // without a listener nothing is told
    audioAuditionFilePreviewComponent alone(nullptr);
    alone.selectedFileChanged(folder.getChildFile("clip.wav"));
    EXPECT_TRUE(alone.getButton().isEnabled());
    folder.deleteRecursively();
}

// For review: the three pages.
TEST_F(Wizard, Screenshots)
{
    // The folder comes from the build and is kept, unlike the temporary folders of the other
    // tests.
    const juce::File out(TW_PROFILER_SCREENSHOT_DIR);
    out.createDirectory();
    recorder r;
    for (const char* name : { "start", "analyze", "finalize" })
    {
        auto* page = p->createWizardPage(name, &r);
        ASSERT_NE(page, nullptr);
        // Done before the snapshot so that the bars do not appear in the picture.
        page->setBarsHidden(true, true);
        // Taken from the parent view, so the picture shows the page together with the overlay
        // around it.
        const auto shot = host.parent.createComponentSnapshot(host.parent.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(
            saveImageToFile(shot, out.getChildFile(juce::String("kyp_wizard_") + name + ".png").getFullPathName()));
        // the header's black strip and the current step's blue box
        const auto origin = page->getPosition();
        EXPECT_EQ(shot.getPixelAt(origin.x + 300, origin.y + 30).getARGB(), 0xFF000000u) << name;
        // Closed before the next page is made, which would otherwise be drawn over this one.
        page->dismiss();
    }
    // the A/B question of a run over the module's view
    p->showDialogRequest("kypprofiler_play_demo", "Do you wish to play or save this demo clip?",
                         { "Skip", "Save...", "Play" });
    const auto shot = host.parent.createComponentSnapshot(host.parent.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveImageToFile(shot, out.getChildFile("kyp_ab_question.png").getFullPathName()));
}

TEST(EqMatchFiles, ATargetLoadedFromARecordingCanBeSavedAsAProfile)
{
    openResources();
    // Lives to the end of the test, so folders remembered by the dialogs go to a shared folder of
    // the test's own.
    const ownShared::scope shared;
    ASSERT_TRUE(shared.isValid());
    testAttention::clear();
    testChooser chooser;
    testHost host;
    const auto folder = makeTestFolder("tw_kyp_eqfiles_");
    auto c = rig::make("kyp_profiler_v2", false);
    auto* v2 = dynamic_cast<kyp_profiler_v2<float>*>(c.get());
    ASSERT_NE(v2, nullptr);
    v2->host = &host;
    // no rate yet: nothing opens
    c->sampleRate = -1.0;
    c->parameterChanged("iLoadSource", 1);
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_EQ(testAttention::messages(),
              juce::StringArray({ "Unknown sample rate. Please make sure audio is running." }));
    rig::prepare(*c, 8000.0);
    // nothing to save yet: nothing opens
    c->parameterChanged("iSaveTarget", 1);
    // Saving is silent here, as no target has been loaded or analysed.
    EXPECT_TRUE(chooser.requests.empty());

    const auto clip = folder.getChildFile("Tweed.wav");
    ASSERT_TRUE(writeWav(clip, ampRecording(8000 * 12, 5u), 8000.0));
    c->parameterChanged("iLoadTarget", 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    // A target may be a recording or a finished profile, hence the fourth pattern.
    EXPECT_EQ(chooser.requests[0].patterns, "*.wav;*.ogg;*.opus;*.kypprofile");
    EXPECT_NE(dynamic_cast<audioAuditionFilePreviewComponent*>(chooser.requests[0].preview.get()), nullptr);
    chooser.answer({ clip });
    chooser.requests.clear();
    EXPECT_TRUE(host.commands.contains("MODULE_FRIENDLY_NAME=Tweed"));
    {
        // The analyser is shared with other users of the matcher, so the lock is held while it is
        // read and run. The braces release it before saving is requested.
        const juce::ScopedLock sl(v2->matcher->lock);
        ASSERT_NE(v2->matcher->outputAnalyser, nullptr);
        // Run here directly, so the analysis is complete before the save and the test need not
        // wait for it.
        v2->matcher->outputAnalyser->analyseFile(nullptr, 1.0, false);
        ASSERT_TRUE(v2->matcher->outputAnalyser->analysed);
    }
    EXPECT_FALSE(v2->transformEnabled.load()) << "loaded, not applied";

    c->parameterChanged("iSaveTarget", 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Save PROFILE...");
    EXPECT_TRUE(chooser.requests[0].save);
    chooser.answer({ folder.getChildFile("tweed target.txt") });
    // The saved name keeps its stem, and .txt gives way to .kypprofile.
    EXPECT_TRUE(folder.getChildFile("tweed target.kypprofile").existsAsFile());

    // a dialog answered after its circuit went does nothing
    c->parameterChanged("iLoadSource", 1);
    // Resets the circuit with its dialog unanswered; the callback that follows must find nothing
    // to act on.
    c.reset();
    chooser.answer({ clip });
    folder.deleteRecursively();
}

TEST(TestToneImport, TheOlderProfilerFindsTheMarkersOfARecordedClip)
{
    openResources();
    const ownShared::scope shared;
    ASSERT_TRUE(shared.isValid());
    testChooser chooser;
    testHost host;
    const auto folder = makeTestFolder("tw_kyp_import_");
    const auto clip = kyp_profiler<float>::buildTestToneClipFromTemplates(true);
    ASSERT_FALSE(clip.empty()) << "the build's test templates";
    const auto recorded = folder.getChildFile("Recorded clip.wav");
    // The clip at 0.3 of its level, as a recording might come back: finding the markers must not
    // depend on their absolute level.
    std::vector<float> quiet(clip.size());
    for (std::size_t i = 0; i < clip.size(); ++i)
        quiet[i] = 0.3f * clip[i];
    ASSERT_TRUE(writeWav(recorded, quiet, 48000.0));
    // Three seconds of noise with no marker tones in it, a readable file that has to fail in the
    // search and not in loading.
    const auto noise = folder.getChildFile("noise.wav");
    ASSERT_TRUE(writeWav(noise, ampRecording(48000 * 3, 7u), 48000.0));
    auto c = rig::make("kyp_profiler", false);
    dynamic_cast<kyp_profiler<float>&>(*c).host = &host;
    rig::prepare(*c, 48000.0);
    const struct
    {
        bool yes;
        juce::File file;
        // Null for the declined question, whose round ends before the text is compared.
        const char* message;
    } rows[] = {
        { false, {}, nullptr },
        { true, noise, "Could not find required markers in the audio file. Can't continue." },
        // the markers are found; the sequence then needs audio streaming, which a test has not
        { true, recorded, "To initiate a test sequence, the audio must stream through Tarnwick." },
    };
    for (const auto& row : rows)
    {
        testAttention::clear();
        // Decides the answer to the question that comes before the file dialog; "no" must keep the
        // dialog from opening.
        testAttention::setQuestionAnswer(row.yes);
        c->parameterChanged("iConcludeLiveTest", 1);
        ASSERT_EQ(testAttention::messages().size(), 1) << "the question";
        if (! row.yes)
        {
            EXPECT_TRUE(chooser.requests.empty());
            continue;
        }
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].title, "Load wave clip (*.wav)");
        EXPECT_FALSE(chooser.requests[0].multiple);
        chooser.answer({ row.file });
        chooser.requests.clear();
        // The first message is the question, the second the outcome.
        ASSERT_EQ(testAttention::messages().size(), 2);
        EXPECT_TRUE(testAttention::messages()[1].startsWith(row.message)) << testAttention::messages()[1];
        // The module takes the file's name as soon as the file is loaded, even if the search for
        // markers then fails.
        EXPECT_TRUE(host.commands.contains("MODULE_FRIENDLY_NAME=" + row.file.getFileNameWithoutExtension()));
    }
    testAttention::setQuestionAnswer(true);
    std::array<int, 5> centres {};
    ASSERT_TRUE(kyp::findMarkerCentres(clip.data(), (int) clip.size(), 48000.0, centres));
    // the first two markers of the clip's layout (at 0 and 240000), each found within its burst
    std::vector<float> burst;
    kyp::makeMarkerTone(burst, 1100.0, 48000.0);
    // The length of a whole marker block, silent edges included, which gives a generous upper
    // bound for its centre.
    const int length = (int) burst.size();
    EXPECT_GE(centres[0], 0);
    EXPECT_LT(centres[0], length);
    EXPECT_GE(centres[1], 240000);
    EXPECT_LT(centres[1], 240000 + length);
    // a recording too short for one frame has no markers
    EXPECT_FALSE(kyp::findMarkerCentres(clip.data(), 1000, 48000.0, centres));
    folder.deleteRecursively();
}
