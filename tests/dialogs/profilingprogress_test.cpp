/*
 * Runs the profiling progress dialog against a real jcEngine whose two matchers are scripted.
 * Setting an engine value starts a run, the engine asks the editor to open the dialog, and the
 * dialog polls the engine on its timer. The tests write progress and status into a matcher and
 * mostly call timerCallback themselves: the first call that sees a complete measurement marks the
 * dialog done, the next finishes the run and deletes the dialog. An output run then opens the
 * profile browser and an input run offers a save, while a click on the overlay ends the run with
 * neither.
 */
#include "tests/dialogs/dialogTestSupport.h"
#include "common/archive/attention.h"
#include "common/engine/jcEngine.h"
#include "common/engine/profilingprogress.h"

namespace
{
// A matcher whose measurement progress the test sets.
struct scriptedMatcher : jEngineMatcher
{
    bool isMatchActive() override { return false; }
    bool isEnabled() override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }
    void feedMeasurement(const float*, const float*, int, int) override {}
    void processMatch(float*, float*, int, int) override {}
    void setupMatchFilter(double) override {}
    void reset() override {}
    void clear() override {}
    bool hasInputAnalyser() override { return true; }
    bool hasOutputAnalyser() override { return true; }
    void startMeasuring(double) override { ++starts; }
    double getProgress() override { return progress; }
    int getProgressStatus() override { return status; }
    // Only counted: nothing is computed, so a finished measurement leads straight on to the
    // closing step.
    void computeMatch(double, juce::CriticalSection*, juce::Component*) override { ++matches; }
    void deactivate() override {}
    void loadTarget(const juce::String&, double) override {}
    juce::String getFilterName() override { return {}; }
    juce::String getDescription() override { return {}; }
    bool saveUserProfile(const juce::String&, const juce::String&) override { return false; }
    bool loadUserProfile(const juce::String&) override { return false; }
    bool profileExists(const juce::String&) override { return false; }
    bool getStoredResponse(double&, juce::String&, juce::MemoryBlock&) override { return false; }
    bool applyStoredResponse(double, const juce::String&, const juce::MemoryBlock&, bool, double) override
    {
        return false;
    }

    // A fraction from 0 to 1; 1.0 is a complete measurement.
    double progress = 0.0;
    // With 2 or 0 the bar shows the percentage, with 1 it shows the volume warning instead.
    int status = 2;
    int starts = 0, matches = 0;
    bool enabled = false;
};

// The main window's side: opens the progress dialog over itself when the engine asks.
struct profilingEditor : juce::Component, jEngineEditor
{
    profilingEditor() { setBounds(0, 0, 1200, 800); }
    void rebuildChainViews() override {}
    void startRebuildTimer() override {}
    bool isForChain(int, int) override { return false; }
    int getGigModeState() override { return 0; }
    void openProfilingProgress(const juce::String& text, const juce::String& cancelKey,
                               const juce::String& progressKey, bool input) override
    {
        // No owner keeps the dialog: it is deleted when it closes, and the safe pointer then reads
        // null. The engine pointer has to be set before a run starts, as it is handed on here.
        dialog = new profilingprogress(this, engine, text, cancelKey, progressKey, input);
    }
    void openOutputProfileBrowser() override { ++browsers; }
    void offerInputProfileSave() override { ++saveOffers; }

    jcEngine* engine = nullptr;
    juce::Component::SafePointer<profilingprogress> dialog;
    int browsers = 0, saveOffers = 0;
};

struct progressFixture
{
    progressFixture()
    {
        jcEngineConfig cfg;
        cfg.startThreads = false;
        cfg.readOptionsFile = false;
        cfg.createReverb = false;
        engine = std::make_unique<jcEngine>(cfg);
        auto out = std::make_unique<scriptedMatcher>();
        auto in = std::make_unique<scriptedMatcher>();
        // The raw pointers are taken before the matchers move into the engine, which owns them
        // from then on; they are valid as long as the engine is.
        output = out.get();
        input = in.get();
        engine->setMatchers(std::move(out), std::move(in));
        engine->setSampleRate(48000.0f);
        editor.engine = engine.get();
        engine->setEditor(&editor);
    }
    // The members go in reverse order, the editor before the engine, so the engine must drop its
    // pointer while both still exist.
    ~progressFixture() { engine->setEditor(nullptr); }

    // Starts a run the way the value bus does; the editor opens the dialog.
    profilingprogress* start(bool pickup)
    {
        // The engine calls openProfilingProgress within this call, so the dialog can be fetched
        // right after it. The result is null if the editor was not asked.
        engine->setEngineValue(pickup ? "pickupprofilenow" : "profilenow", 1, true, true);
        return editor.dialog.getComponent();
    }

    std::unique_ptr<jcEngine> engine;
    scriptedMatcher* output = nullptr;
    scriptedMatcher* input = nullptr;
    profilingEditor editor;
};

int routing(jcEngine& e) { return static_cast<int>(e.getEngineValue("global_streaming_routing")); }
} // namespace

TEST(ProfilingProgress, OpensSizedByTheGuiScaleAndPolls)
{
    for (const double scale : { 1.0, 2.0 })
    {
        progressFixture f;
        // Set before the run starts, because the dialog takes its size from the scale as it opens.
        setGuiScaling(&f.editor, scale);
        auto* d = f.start(false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getWidth(), static_cast<int>(500 * scale));
        EXPECT_EQ(d->getHeight(), static_cast<int>(200 * scale));
        EXPECT_FLOAT_EQ(d->getFontHeight(), static_cast<float>(14 * scale));
        EXPECT_EQ(d->getTitleStrip()->getTitle(), "Profiling sound of preset...");
        EXPECT_TRUE(d->isPolling());
        // nothing to click: the one button the base makes is hidden
        ASSERT_EQ(d->getButtonRow()->getNumButtons(), 1);
        EXPECT_FALSE(d->getButtonRow()->getButton(0)->isVisible());
        // bar: 10 % in, below the instruction, 80 % wide
        const int s = static_cast<int>(scale);
        // At scale 1 the bar is at (50, 115) and 400 x 21 in size, at scale 2 at (100, 230) and
        // 800 x 42.
        EXPECT_EQ(d->getBarBounds(),
                  juce::Rectangle<int>(50 * s, 25 * s + 60 * s + 30 * s, 400 * s, 21 * s));
        // Closed by hand while the engine and editor it was given still exist; the fixture goes at
        // the end of the pass.
        d->closeHook();
    }
}

TEST(ProfilingProgress, BarShowsProgressOrStatus)
{
    struct barCase
    {
        double progress;
        int status;
        // Width and percentage are both cut, not rounded: 0.999 x 400 = 399.6 fills 399, and 99.9
        // reads "99%".
        int filledOf400;
        const char* text;
        // 0x66 / 255 is 0.4; the volume warning halves it to 0.2.
        float alpha;
    };
    const barCase cases[] = {
        { 0.0, 2, 0, "0%", 0x66 / 255.0f },
        { 0.4, 2, 160, "40%", 0x66 / 255.0f },
        { 0.4, 1, 160, "Insufficient volume!", 0.5f * 0x66 / 255.0f },
        { 0.999, 0, 399, "99%", 0x66 / 255.0f },
    };
    for (const auto& c : cases)
    {
        progressFixture f;
        auto* d = f.start(false);
        ASSERT_NE(d, nullptr);
        f.output->progress = c.progress;
        f.output->status = c.status;
        // Called directly so that the new values are read now and not at the timer's next turn.
        d->timerCallback();
        EXPECT_EQ(d->getFilledWidth(), c.filledOf400) << c.progress;
        EXPECT_EQ(d->getBarText(), c.text) << c.progress << " " << c.status;
        // A colour keeps its alpha in 8 bits, in steps of about 0.004, hence the tolerance.
        EXPECT_NEAR(d->getFillColour().getFloatAlpha(), c.alpha, 0.01f);
        EXPECT_FALSE(d->isDone());
        d->closeHook();
    }
}

TEST(ProfilingProgress, ACompleteMeasurementFinishesTheOutputRun)
{
    progressFixture f;
    // The dialog deletes itself during the test, so only a safe pointer can tell when it has gone.
    juce::Component::SafePointer<profilingprogress> d = f.start(false);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(f.engine->isProfiling(false));
    f.output->progress = 1.0;   // the engine then computes the match and answers 2
    d->timerCallback();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isDone());
    EXPECT_EQ(d->getFilledWidth(), d->getBarBounds().getWidth());
    // Once done the bar holds a single space, not "100%".
    EXPECT_EQ(d->getBarText(), " ");
    // Completing and finishing are separate ticks: the browser must not open while the full bar is
    // still up.
    EXPECT_EQ(f.editor.browsers, 0);
    d->timerCallback();   // read above 1.5 after done: finish and close
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(f.editor.browsers, 1);
    EXPECT_FALSE(f.engine->isProfiling(false));
    // A lower bound, since the number of times the engine computes the match is not part of what
    // is checked.
    EXPECT_GE(f.output->matches, 1);
}

TEST(ProfilingProgress, FinishingRunsOnTheTimer)
{
    progressFixture f;
    juce::Component::SafePointer<profilingprogress> d = f.start(false);
    ASSERT_NE(d, nullptr);
    f.output->progress = 1.0;
    // Here nobody calls timerCallback: the dialog's own timer has to deliver both ticks, with five
    // seconds allowed for them.
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    while (d != nullptr && juce::Time::getMillisecondCounter() < until)
        juce::dispatchNextMessageOnSystemQueue(false);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(f.editor.browsers, 1);
}

TEST(ProfilingProgress, AnInputRunRoutesAndRestoresAndOffersTheSave)
{
    progressFixture f;
    // A starting value other than 3, the routing of an input run, so that switching and restoring
    // can both be seen.
    f.engine->setEngineValue("global_streaming_routing", 1, false, true);
    juce::Component::SafePointer<profilingprogress> d = f.start(true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getTitleStrip()->getTitle(), "Profiling sound of guitar...");
    EXPECT_EQ(routing(*f.engine), 3);
    f.input->progress = 1.0;
    // The first tick completes the measurement, the second finishes the run, restores the routing
    // and deletes the dialog.
    d->timerCallback();
    d->timerCallback();
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(f.editor.saveOffers, 1);
    EXPECT_FALSE(f.engine->isProfiling(true));
    EXPECT_EQ(routing(*f.engine), 1);
}

TEST(ProfilingProgress, AnOverlayClickStopsTheRunWithoutFinishing)
{
    for (const bool pickup : { false, true })
    {
        progressFixture f;
        // An input run has to bring this value back, and an output run has to end with it too.
        f.engine->setEngineValue("global_streaming_routing", 2, false, true);
        juce::Component::SafePointer<profilingprogress> d = f.start(pickup);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(f.engine->isProfiling(pickup));
        (pickup ? f.input : f.output)->progress = 0.5;
        d->timerCallback();
        auto* overlay = d->getOverlay();
        // The run ends and the dialog is deleted within this call, so nothing is pumped before the
        // checks.
        overlay->mouseDown(mouseAt(*overlay, { 2.0f, 2.0f }));
        EXPECT_EQ(d, nullptr) << pickup;
        EXPECT_FALSE(f.engine->isProfiling(pickup)) << pickup;
        EXPECT_EQ(routing(*f.engine), 2) << pickup;   // restored even without finishing
        // a later finish has nothing to finish
        f.engine->finishInputProfiling(true);
        f.engine->finishOutputProfiling(true);
        // Both counts stay at 0: neither the click nor the explicit finish calls reach the editor.
        EXPECT_EQ(f.editor.saveOffers + f.editor.browsers, 0) << pickup;
    }
}

TEST(ProfilingProgress, PaintsWithoutTouchingTheRun)
{
    progressFixture f;
    auto* d = f.start(false);
    ASSERT_NE(d, nullptr);
    f.output->progress = 0.25;
    d->timerCallback();
    // The image starts fully transparent, so an alpha of 0 later means that nothing was painted
    // there.
    juce::Image image(juce::Image::ARGB, d->getWidth(), d->getHeight(), true);
    juce::Graphics g(image);
    d->paint(g);
    const auto bar = d->getBarBounds();
    // inside the filled part the fill colour shows, past it nothing
    EXPECT_GT(image.getPixelAt(bar.getX() + 5, bar.getY() + 3).getAlpha(), 0);
    // At 0.25 the fill covers 100 of the 400 pixels, so 5 in from the left lies inside it and 5 in
    // from the right is well past it.
    EXPECT_EQ(image.getPixelAt(bar.getX() + bar.getWidth() - 5, bar.getY() + 3).getAlpha(), 0);
    // Painting must not move the run along; that is left to timerCallback.
    EXPECT_FALSE(d->isDone());
    EXPECT_TRUE(f.engine->isProfiling(false));
    d->closeHook();
}
