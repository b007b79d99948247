/*
 * Drives the profiler, analyser and matrix circuits sample by sample without a sound card or an
 * engine and checks their audio, parameters, stored state and dialogs. Most tests build a circuit
 * by its type name, store parameters or a state block, prepare it at a sample rate, and only then
 * play samples or read values back. The profiler tests also write members directly, to place a run
 * at a chosen point without playing all that comes before it. Attention messages and engine
 * options are shared by the whole process, so tests that use them clear or restore them.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/profiler/kyp_circuits.h"
#include "common/engine/jcEngine.h"
#include "tests/circuits/circuit_rig.h"
#include "common/profiler/kyp_signals.h"
#include "tests/support/attention_capture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Gives typed access to a circuit that the unique_ptr still owns, so the result must not outlive
// it. A wrong type yields null and a non-fatal failure; callers that go on to use the pointer
// therefore add their own ASSERT_NE. The template argument has to match the flag given to
// rig::make: float for false, double for true.
template <typename C>
C* as(const std::unique_ptr<II_circuit>& c)
{
    auto* p = dynamic_cast<C*>(c.get());
    EXPECT_NE(p, nullptr);
    return p;
}

// Plays x through the circuit's current process function, fetched again every sample as
// a module does after a refresh; returns the left and right outputs.
struct played
{
    std::vector<float> left, right;
};

// The left input follows x while the right input holds one constant value, so a channel mix-up
// shows in the outputs. Because the process function is looked up for every sample, a mode change
// that happens inside a sample already governs the next one. The one-sample and four-sample pass
// tests rely on this.
played play(II_circuit& c, const std::vector<float>& x, bool mono = true, float right = 0.0f)
{
    rig::source src;
    src.feed(c, "In");
    played out;
    for (float v : x)
    {
        src.set(v, right);
        const float* y = rig::step(c.getProcessFunction(mono), c);
        out.left.push_back(y[0]);
        out.right.push_back(y[1]);
    }
    return out;
}

// Rises in steps of 0.001 and starts at 0.001 rather than zero: ramp(4) is about 0.001, 0.002,
// 0.003, 0.004. No two neighbouring samples are equal and none is silent, so a muted, delayed or
// repeated sample can't pass for the input.
std::vector<float> ramp(int n)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i + 1);
    return v;
}

// The state format is the bare float samples without a header, so eight taps make 32 bytes. The
// block can't tell its own sample rate; that is stored apart, in the StoredIRSR parameter.
juce::MemoryBlock impulseBlock(const std::vector<float>& taps)
{
    return juce::MemoryBlock(taps.data(), taps.size() * sizeof(float));
}

// The types that keep an impulse in their state block; the state tests run the same checks on each
// of them.
const char* const storingTypes[] = { "kyp_profiler", "kyp_profiler_v3", "kyp_profiler_v2" };
}   // namespace

// Pins what the registry exposes for each type. The search text is the type name, a space and the
// keywords, so "fft_analyzer" is found under "fft_analyzer fft analyzer". Each type must also be
// constructible in both sample formats.
TEST(kypRegistration, TheFiveTypesAreListedUnderMiscWithTheirVersionsAndSearchTexts)
{
    registerAllCircuitTypes();
    struct row
    {
        const char* type;
        const char* keywords;
        const char* version;
    } rows[] = {
        { "kyp_profiler", "kyp profiler", "150106" },
        { "fft_analyzer", "fft analyzer", "150402" },
        { "parameter_matrix", "internal parameter matrix transform", "150106" },
        { "kyp_profiler_v2", "kyp eq matching master filter", "150503" },
        { "kyp_profiler_v3", "kyp profiler", "200828" },
    };
    for (const auto& r : rows)
    {
        const auto* record = circuitRegistry::instance().find(r.type);
        ASSERT_NE(record, nullptr) << r.type;
        EXPECT_EQ(record->searchText, juce::String(r.type) + " " + r.keywords);
        EXPECT_EQ(record->categories, juce::StringArray("Misc")) << r.type;
        EXPECT_EQ(getCircuitVersion(r.type), r.version);
        for (bool d : { false, true })
            EXPECT_NE(rig::make(r.type, d), nullptr) << r.type;
    }
}

// Saving a preset must not degrade its profile: whatever rate the circuit runs at, the block
// handed back is byte for byte the one stored, and StoredIRSR still names the original rate. At
// 44100 this shows that the stored taps aren't replaced by a version converted to the running
// rate.
TEST(kypState, AStoredImpulseComesBackAsStoredAtItsRateAndBelowIt)
{
    const std::vector<float> taps { 0.5f, 0.25f, -0.125f, 0.0625f, 0.01f, 0.0f, 0.0f, 0.003f };
    for (const char* type : storingTypes)
        for (double runRate : { 48000.0, 44100.0 })
        {
            auto c = rig::make(type, false);
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(c->hasStateData()) << type;
            EXPECT_EQ(c->getStateData().getSize(), 0u) << type;
            // The rate is stored before the block, and both before prepare, because the block has
            // no meaning without its rate.
            c->storeParameter("StoredIRSR", 48000.0, true);
            c->setStateData(impulseBlock(taps));
            rig::prepare(*c, runRate);
            EXPECT_TRUE(c->hasStateData()) << type << " at " << runRate;
            EXPECT_EQ(c->getStateData(), impulseBlock(taps)) << type << " at " << runRate;
            EXPECT_EQ(static_cast<double>(c->getParameter("StoredIRSR")), 48000.0);
        }
}

// A refused block must leave the circuit with no state at all, and still able to play. The number
// of messages is part of the contract: a malformed block or an absurd finite rate is reported
// once, while a zero or infinite rate drops the block in silence.
TEST(kypState, BadBlocksAreRefusedWithAMessageAndThePresetPlaysWithoutAProfile)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad preset: the block, the rate stored with it, and whether the user is told. Seven
    // bytes fail because a float takes four, so the block would end in the middle of its second
    // sample.
    struct row
    {
        const char* what;
        juce::MemoryBlock block;
        double storedRate;
        bool reported;
    } rows[] = {
        { "not whole samples", juce::MemoryBlock("abcdefg", 7), 48000.0, true },
        { "not a number", impulseBlock({ 0.5f, nan }), 48000.0, true },
        { "a rate beyond any device", impulseBlock({ 0.5f }), 1.0e7, true },
        { "an infinite rate (discarded quietly)", impulseBlock({ 0.5f }), std::numeric_limits<double>::infinity(),
          false },
        { "no rate (discarded quietly)", impulseBlock({ 0.5f }), 0.0, false },
    };
    for (const char* type : storingTypes)
        for (const auto& r : rows)
        {
            // Messages collect in one place for all circuits, so without this the count below
            // would include those of the row before.
            testAttention::clear();
            auto c = rig::make(type, true);
            ASSERT_NE(c, nullptr);
            c->storeParameter("StoredIRSR", r.storedRate, true);
            c->setStateData(r.block);
            rig::prepare(*c, rate);
            EXPECT_FALSE(c->hasStateData()) << type << ": " << r.what;
            EXPECT_EQ(testAttention::messages().size(), r.reported ? 1 : 0) << type << ": " << r.what;
            const auto out = play(*c, ramp(64));
            // A NaN that slipped through from the block would spread into the output, which is why
            // finiteness is checked and not just the missing state.
            for (float y : out.left)
                ASSERT_TRUE(std::isfinite(y)) << type << ": " << r.what;
        }
    testAttention::clear();
}

// Each profiler enables its own match when its parameters are applied; the audio side
// (which reads the published state without the lock) must see it.
TEST(kypState, TheProfilersEnableTheirMatchWhereTheAudioSideSeesIt)
{
    for (const char* type : storingTypes)
    {
        auto c = rig::make(type, false);
        ASSERT_NE(c, nullptr);
        c->storeParameter("StoredIRSR", rate, true);
        c->setStateData(impulseBlock({ 0.5f }));
        rig::prepare(*c, rate);
        // The version 3 profiler has no branch of its own, since it can be cast to kyp_profiler;
        // kyp_profiler_v2 needs a separate cast to reach its matcher.
        frequencymatcher* m = nullptr;
        if (auto* v2 = dynamic_cast<kyp_profiler_v2<float>*>(c.get()))
            m = v2->matcher.get();
        else if (auto* v1 = dynamic_cast<kyp_profiler<float>*>(c.get()))
            m = v1->matcher.get();
        ASSERT_NE(m, nullptr) << type;
        ASSERT_TRUE(m->isMatchActive()) << type;
        // Turning the match off by hand first makes the next check meaningful: it was already
        // active after prepare, so only an off-to-on change proves that updateFromParameters
        // enables it again.
        m->setMatchEnabled(false);
        ASSERT_FALSE(m->isMatchActive()) << type;
        c->updateFromParameters();
        EXPECT_TRUE(m->isMatchActive()) << type;
        // isMatchActive is read without the lock, as the audio side does, while matchEnabled is
        // read under it. The lock is declared after the circuit, so it is released before the
        // circuit and its matcher are destroyed.
        const juce::ScopedLock sl(m->lock);
        EXPECT_TRUE(m->matchEnabled()) << type;
    }
}

// Covers the modes that run no timed pass. Modes 7 and 8 mute, and the others listed here copy the
// left input to both sides. Modes 6, 11, 12 and 14 are left out because they are timed passes that
// change the mode themselves. Mode 1 is the resting mode; it passes the input unchanged here only
// because no profile has been stored.
TEST(kypProfilerModes, UnlistedModesPassTheLeftInputAndTheSilentModesMute)
{
    for (bool v3 : { false, true })
    {
        auto c = rig::make(v3 ? "kyp_profiler_v3" : "kyp_profiler", false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        rig::prepare(*c, rate);
        const auto x = ramp(32);
        for (int mode : { 0, 1, 2, 3, 4, 5, 9, 10, 13, 15, 1000, -1 })
        {
            p->setProcessingMode(mode);
            // Even modes run the mono function and odd ones the stereo function, -1 included,
            // since -1 % 2 is -1 and not 0. The right input of -0.7 lies far outside the ramp, so
            // any leak into either output would show.
            const auto out = play(*c, x, mode % 2 == 0, -0.7f);
            EXPECT_EQ(out.left, x) << "mode " << mode;
            EXPECT_EQ(out.right, x) << "mode " << mode;   // the left input on both sides
        }
        for (int mode : { 7, 8 })
        {
            p->setProcessingMode(mode);
            const auto out = play(*c, x);
            EXPECT_EQ(out.left, std::vector<float>(x.size(), 0.0f)) << "mode " << mode;
            EXPECT_EQ(out.right, std::vector<float>(x.size(), 0.0f)) << "mode " << mode;
        }
    }
}

TEST(kypProfilerModes, ARestingProfileRunsTheMatchFilterThenTheBandLimit)
{
    auto c = rig::make("kyp_profiler", true);
    auto* p = as<kyp_profiler<double>>(c);
    ASSERT_NE(p, nullptr);
    c->storeParameter("StoredIRSR", rate, true);
    // A single tap of 0.5 is a plain gain of one half, so the expected level can be worked out by
    // hand: a sine with a peak of 0.5 must come out with a peak of 0.25.
    c->setStateData(impulseBlock({ 0.5f }));
    rig::prepare(*c, rate);
    // Reads 1 here because a profile is loaded and at rest; the readouts test expects 0 from
    // circuits that have none.
    EXPECT_EQ(static_cast<int>(c->getParameter("KYP_IS_ENABLED_AND_RUNNING")), 1);
    // at rest the module plays and listens to its own input
    EXPECT_FALSE(p->outputMuted);
    EXPECT_FALSE(p->kypInputExternal);
    EXPECT_TRUE(p->moduleInputExternal);
    // a low tone passes at the impulse's gain: the band limit leaves it alone
    std::vector<float> x(4800);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 200.0 * static_cast<double>(i) / rate));
    const auto out = play(*c, x);
    float peak = 0.0f;
    // The first 2400 samples, 50 ms at 48 kHz, are skipped so that the filters' start-up doesn't
    // count towards the peak. At 200 Hz a cycle is 240 samples, which leaves ten full cycles to
    // measure.
    for (std::size_t i = 2400; i < out.left.size(); ++i)
        peak = std::max(peak, std::fabs(out.left[i]));
    EXPECT_NEAR(peak, 0.25f, 0.01f);
    EXPECT_EQ(out.left, out.right);
    // a tone above 17 kHz is cut
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 21000.0 * static_cast<double>(i) / rate));
    const auto high = play(*c, x);
    peak = 0.0f;
    for (std::size_t i = 2400; i < high.left.size(); ++i)
        peak = std::max(peak, std::fabs(high.left[i]));
    // The 21 kHz tone has to drop below 0.025, a tenth of the level that the 200 Hz tone kept. The
    // impulse alone would give 0.25 for both, so the difference comes from the band limit.
    EXPECT_LT(peak, 0.25f * 0.1f);
}

// A timed pass is set up by filling its signal, sizing its recording buffer, resetting its
// position and then choosing the mode. Each one here is given exactly as many input samples as its
// signal has, so a pass that needed one more call to finish would leave its message missing.
TEST(kypProfilerPasses, EachTimedPassPlaysItsSignalRecordsAndEndsInTheCallOfItsLastSample)
{
    auto c = rig::make("kyp_profiler_v3", false);
    auto* p = as<kyp_profiler<float>>(c);
    ASSERT_NE(p, nullptr);
    rig::prepare(*c, rate);
    // Powers of two and their sums survive the division by eight without rounding, which allows
    // exact comparison: 1.0 becomes 0.125 and 0.75 becomes 0.09375.
    const std::vector<float> signal { 1.0f, -0.5f, 0.25f, 0.75f };
    const auto x = ramp(4);

    // dynamics pass: the signal at 1/8, the raw input recorded
    p->dynamicsSignal = signal;
    // The recording buffer must be sized before the pass starts, as the audio side only writes
    // into the room it finds and doesn't grow it.
    p->dynamicsRecording.assign(signal.size(), 0.0f);
    p->playPosition = 0;
    p->setProcessingMode(14);
    auto out = play(*c, x);
    EXPECT_EQ(out.left, (std::vector<float> { 0.125f, -0.0625f, 0.03125f, 0.09375f }));
    EXPECT_EQ(p->dynamicsRecording, x);
    // The pass announces its end by leaving a key for the control side to collect. Taking the key
    // also clears it, so the second call returns an empty string and the same end can't be handled
    // twice.
    EXPECT_EQ(p->takePendingMessage(), "kypprofiler_warble_software");
    EXPECT_EQ(p->takePendingMessage(), "");
    // After its last sample the pass switches itself to silent mode 7, so nothing sounds until the
    // control side decides what comes next.
    EXPECT_EQ(p->getProcessingMode(), 7);

    // A/B playback: the clip as stored
    p->demoClip = signal;
    // Clip playback has a position of its own, separate from playPosition, which the recording
    // passes use.
    p->playbackPosition = 0;
    p->setProcessingMode(12);
    out = play(*c, x);
    EXPECT_EQ(out.left, signal);
    EXPECT_EQ(p->takePendingMessage(), "kyp_profiler_demo_playback");

    // demo pass: the signal played, the processed input recorded
    p->demoSignal = signal;
    p->modelledDemo.assign(signal.size(), 0.0f);
    p->playPosition = 0;
    p->setProcessingMode(11);
    out = play(*c, x);
    // The demo signal is played at one eighth as well: 1.0 comes out as 0.125.
    EXPECT_EQ(out.left[0], 0.125f);
    EXPECT_EQ(p->takePendingMessage(), "kypprofiler_demo_software");
    EXPECT_EQ(p->getProcessingMode(), 7);
}

// With nothing to play, a pass must still finish in its first call, leave its usual key and go to
// mode 7. Otherwise a run whose signals are missing would wait for an end that never comes.
TEST(kypProfilerPasses, EmptySignalsAndShortRecordingsEndThePassAtOnceWithoutLeavingTheBuffers)
{
    auto c = rig::make("kyp_profiler", false);
    auto* p = as<kyp_profiler<float>>(c);
    ASSERT_NE(p, nullptr);
    rig::prepare(*c, rate);
    const auto x = ramp(3);
    struct row
    {
        int mode;
        const char* key;
    } rows[] = { { 14, "kypprofiler_warble_software" },
                 { 12, "kyp_profiler_demo_playback" },
                 { 11, "kypprofiler_demo_software" },
                 { 6, "kypprofiler_test_software" } };
    for (const auto& r : rows)
    {
        p->setProcessingMode(r.mode);
        // One input sample is enough, because an empty signal is already over when the first call
        // looks at it.
        const auto out = play(*c, { x[0] });
        EXPECT_TRUE(std::isfinite(out.left[0])) << r.mode;
        EXPECT_EQ(p->takePendingMessage(), r.key) << r.mode;
        EXPECT_EQ(p->getProcessingMode(), 7) << r.mode;
    }
    // a recording shorter than its signal keeps what fits
    p->dynamicsSignal.assign(8, 0.5f);
    p->dynamicsRecording.assign(2, 0.0f);
    p->playPosition = 0;
    p->setProcessingMode(14);
    play(*c, ramp(8));
    EXPECT_EQ(p->dynamicsRecording, (std::vector<float> { 0.001f, 0.002f }));
}

// These readouts come straight from the stored parameters, so no prepare is needed. The two
// generations treat the same channel differently: with only the secondary gain engaged, channel 3
// is ready in the older one but not in version 3, where channel 4 is.
TEST(kypProfilerReadouts, TheChannelDecidesWhichGainControlsTheGenerationsOffer)
{
    struct row
    {
        bool v3;
        // The engaged flags as stored by the user, which are the inputs of the row together with
        // generation and channel.
        int channel, primary, secondary, noisegate;
        // The expected readouts. The secondary button follows the channel and not the gain:
        // version 3 on channel 2 shows the button with the secondary gain off, and gainSecondary
        // then stays 0.
        int ready, secondaryButton, gainSecondary, noisegateEnabled;
    } rows[] = {
        // only the secondary gain engaged
        { false, 0, 0, 1, 0, 0, 0, 0, 0 },
        { false, 3, 0, 1, 0, 1, 0, 1, 0 },
        { true, 3, 0, 1, 0, 0, 0, 0, 0 },
        { true, 4, 0, 1, 0, 1, 1, 1, 0 },
        { false, 2, 0, 1, 1, 1, 1, 1, 1 },
        { true, 2, 0, 0, 1, 0, 1, 0, 1 },
        { false, 3, 0, 0, 1, 0, 0, 0, 1 },
        { true, 3, 0, 0, 1, 0, 0, 0, 0 },
        // the primary gain alone makes it ready on any channel
        { true, 0, 1, 0, 0, 1, 0, 0, 0 },
    };
    for (const auto& r : rows)
    {
        auto c = rig::make(r.v3 ? "kyp_profiler_v3" : "kyp_profiler", false);
        ASSERT_NE(c, nullptr);
        c->storeParameter("CHANNEL", r.channel, true);
        c->storeParameter("iPrimaryGainEngaged", r.primary, true);
        c->storeParameter("iSecondaryGainEngaged", r.secondary, true);
        c->storeParameter("iNoisegateEngaged", r.noisegate, true);
        const auto what = juce::String(r.v3 ? "V3" : "V1") + " channel " + juce::String(r.channel);
        EXPECT_EQ(static_cast<int>(c->getParameter("IS_READY_TO_BEGIN")), r.ready) << what;
        EXPECT_EQ(static_cast<int>(c->getParameter("ENABLE_SEC_ENG_BUTTON")), r.secondaryButton) << what;
        EXPECT_EQ(static_cast<int>(c->getMappedParameterValue("ENABLE_GAIN_SECONDARY")), r.gainSecondary) << what;
        EXPECT_EQ(static_cast<int>(c->getMappedParameterValue("ENABLE_NOISEGATE")), r.noisegateEnabled) << what;
        // The noise gate button depends on the channel alone: channel 2 shows it in both
        // generations, whether or not the gate is engaged.
        EXPECT_EQ(static_cast<int>(c->getParameter("ENABLE_NOISEGATE_BUTTON")), r.channel == 2 ? 1 : 0) << what;
        EXPECT_EQ(static_cast<int>(c->getParameter("KYP_IS_ENABLED_AND_RUNNING")), 0) << what;
    }
}

// The steps build on each other: the gain set in one stays in force for the next. The capture
// checks at the end therefore start with the gain at its lowest value, where an enabled transform
// would give silence.
TEST(kypEqMatching, TheGainActsOnlyWhileTheTransformIsEnabledAndCaptureNeverChangesTheAudio)
{
    auto c = rig::make("kyp_profiler_v2", false);
    auto* e = as<kyp_profiler_v2<float>>(c);
    ASSERT_NE(e, nullptr);
    rig::prepare(*c, rate);
    const auto x = ramp(16);
    // This value is expected to give a factor of two, which the check on the enabled transform
    // confirms: an input of 0.003 becomes 0.006.
    rig::change(*c, "fGainWhenEnabledDb", 8.656 * std::log(2.0));
    EXPECT_EQ(play(*c, x).left, x);   // disabled: unity whatever the gain
    // no transform: enabling is refused
    rig::change(*c, "iIsTransformEnabled", 1);
    // The refused request is visible to the panel, because the parameter reads 0 again instead of
    // keeping the 1 just written.
    EXPECT_EQ(static_cast<int>(c->getParameter("iIsTransformEnabled")), 0);
    // enabled without a match filter: the input times the gain
    e->transformEnabled = true;
    const auto doubled = play(*c, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_FLOAT_EQ(doubled.left[i], 2.0f * x[i]);
    // The lowest float stands for complete silence: the output must be exactly zero, not just very
    // small.
    rig::change(*c, "fGainWhenEnabledDb", static_cast<double>(std::numeric_limits<float>::lowest()));
    EXPECT_EQ(play(*c, x).left, std::vector<float>(x.size(), 0.0f));

    for (const char* capture : { "iModeSource", "iModeTarget" })
    {
        // Entering a capture must take the gain out of the path. With the gain still at its
        // lowest, an unchanged ramp at the output can't come from the enabled transform.
        rig::change(*c, capture, 1);
        EXPECT_EQ(static_cast<int>(c->getParameter("isProfilingMode")), 1) << capture;
        const auto mono = play(*c, x);
        EXPECT_EQ(mono.left, x) << capture;
        const auto stereo = play(*c, x, false, 0.3f);
        EXPECT_EQ(stereo.left, x) << capture;
        EXPECT_EQ(stereo.right, std::vector<float>(x.size(), 0.3f)) << capture;
        const double progress = static_cast<double>(c->getParameter("fProfilingProgress"));
        // The 32 samples played so far, 16 mono and 16 stereo, already have to move the progress
        // above zero, though they are far from completing a capture.
        EXPECT_GT(progress, 0.0) << capture;
        EXPECT_LE(progress, 1.0) << capture;
        rig::change(*c, capture, 0);
        EXPECT_EQ(static_cast<int>(c->getParameter("isProfilingMode")), 0) << capture;
        // Ending a capture leaves the transform off; it doesn't return to the enabled state set by
        // hand earlier in this test.
        EXPECT_EQ(static_cast<int>(c->getParameter("iIsTransformEnabled")), 0) << capture;
    }
}

// The circuit is deliberately never prepared, so it has no sample rate. The request must be
// answered with one message, and iModeSource must fall back to 0 so that the switch doesn't show a
// capture that isn't running.
TEST(kypEqMatching, ACaptureAskedForWithoutASampleRateSaysSoAndStaysApplying)
{
    testAttention::clear();
    auto c = rig::make("kyp_profiler_v2", true);
    ASSERT_NE(c, nullptr);
    rig::change(*c, "iModeSource", 1);
    EXPECT_EQ(static_cast<int>(c->getParameter("iModeSource")), 0);
    ASSERT_EQ(testAttention::messages().size(), 1);
    EXPECT_EQ(testAttention::messages()[0], "Unknown sample rate. Please make sure audio is running.");
    testAttention::clear();
}

// The size may come from a preset as any number, so each request has to end as a power of two from
// 1 to maxSize. 3000 goes up to 4096, an exact 4096 stays, zero and negative values become 1, and
// a NaN gives 4096.
TEST(fftAnalyzer, TheSizeIsRoundedUpToAPowerOfTwoAndBounded)
{
    struct row
    {
        juce::var asked;
        int size;
    } rows[] = { { 3000, 4096 },
                 { 4096, 4096 },
                 { 1, 1 },
                 { 0, 1 },
                 { -5, 1 },
                 { 100000000, fft_analyzer<float>::maxSize },
                 { std::numeric_limits<double>::quiet_NaN(), 4096 } };
    for (const auto& r : rows)
    {
        auto c = rig::make("fft_analyzer", false);
        auto* a = as<fft_analyzer<float>>(c);
        ASSERT_NE(a, nullptr);
        c->storeParameter("iFFTSIZE", r.asked, true);
        rig::prepare(*c, rate);
        EXPECT_EQ(a->fftSize, r.size) << r.asked.toString();
        const auto block = c->getParameter("FETCH_FFT");
        ASSERT_NE(block.getBinaryData(), nullptr);
        // The spectrum holds half as many bins as the frame has samples: size 4096 gives 2048
        // floats, or 8192 bytes. Size 1 gives no bins by integer division, yet the result must
        // still be a binary block, only an empty one.
        EXPECT_EQ(block.getBinaryData()->getSize(), static_cast<std::size_t>(r.size / 2) * sizeof(float));
        const auto out = play(*c, ramp(8));
        EXPECT_TRUE(std::isfinite(out.left.back()));
    }
}

// Two analysers receive the same three frames. One is read after each frame and the other only at
// the end, where it must show the mean of the three readings. A third analyser checks the tilted
// display mode.
TEST(fftAnalyzer, AccumulationAveragesTheSmoothedSpectraAndTheTiltSilencesBinZero)
{
    // The parameters are stored before prepare so that the analyser starts with frames of 64
    // samples, which give 32 bins.
    auto make = [](int mode, int accumulate) {
        auto c = rig::make("fft_analyzer", true);
        c->storeParameter("iFFTSIZE", 64, true);
        c->storeParameter("iDisplayMode", mode, true);
        c->storeParameter("iAccumulate", accumulate, true);
        rig::prepare(*c, rate);
        return c;
    };
    std::vector<float> x(64 * 3);
    // The added 0.1 is a constant offset, so bin zero has real content. If the tilted display
    // shows the floor there, it is due to the tilt and not to a silent input.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(0.3 * static_cast<double>(i)) + 0.1);
    auto plain = make(0, 0);
    auto averaged = make(0, 1);
    std::vector<std::vector<float>> shown;
    for (int frame = 0; frame < 3; ++frame)
    {
        const std::vector<float> part(x.begin() + frame * 64, x.begin() + (frame + 1) * 64);
        play(*plain, part);
        play(*averaged, part);
        const auto spectrum = plain->getParameter("FETCH_FFT");
        const auto* f = static_cast<const float*>(spectrum.getBinaryData()->getData());
        // Copies the bins out, because f points into the block held by the local spectrum
        // variable, which is gone at the end of this turn.
        shown.emplace_back(f, f + 32);
    }
    const auto averagedSpectrum = averaged->getParameter("FETCH_FFT");
    const auto* mean = static_cast<const float*>(averagedSpectrum.getBinaryData()->getData());
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(mean[i], (shown[0][i] + shown[1][i] + shown[2][i]) / 3.0f, 1.0e-3f) << "bin " << i;

    auto tilted = make(1, 0);
    play(*tilted, std::vector<float>(x.begin(), x.begin() + 64));
    const auto tiltedSpectrum = tilted->getParameter("FETCH_FFT");
    const auto* t = static_cast<const float*>(tiltedSpectrum.getBinaryData()->getData());
    const float o = as<fft_analyzer<double>>(tilted)->keep;
    // The smoothing starts from zero and moves by (1 - keep) of the way in each frame. With bin
    // zero at the floor of -192, the first frame therefore shows (1 - keep) * -192 and not yet the
    // full floor.
    EXPECT_NEAR(t[0], (1.0f - o) * -192.0f, 1.0e-3f);   // one frame into the smoothing

    // the stereo path passes audio on and leaves the spectrum alone
    const auto before = *plain->getParameter("FETCH_FFT").getBinaryData();
    // 192 stereo samples would complete three frames of 64, so a stereo path that fed the analysis
    // would have changed the spectrum by now.
    const auto out = play(*plain, x, false, 0.25f);
    EXPECT_EQ(out.right, std::vector<float>(x.size(), 0.25f));
    EXPECT_EQ(*plain->getParameter("FETCH_FFT").getBinaryData(), before);
    // and the mono path's right output is silent
    EXPECT_EQ(play(*plain, x).right, std::vector<float>(x.size(), 0.0f));
}

// The circuit only carries the parameters it was given. It adds none of its own, which the count
// of 1 confirms, and both process functions leave the output pin at zero.
TEST(parameterMatrix, HoldsItsParametersAndNeverTouchesTheAudio)
{
    juce::ValueTree given("circuit");
    given.setProperty("fSomething", 0.75, nullptr);
    for (bool d : { false, true })
    {
        // Passes a copy because a ValueTree is a shared reference: without it, the 0.5 written in
        // the first turn could reach the tree that the second turn expects to hold 0.75.
        auto c = rig::make("parameter_matrix", d, given.createCopy());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getParameters().getNumProperties(), 1);
        EXPECT_EQ(static_cast<double>(c->getParameter("fSomething")), 0.75);
        rig::change(*c, "fSomething", 0.5);
        EXPECT_EQ(static_cast<double>(c->getParameter("fSomething")), 0.5);
        rig::prepare(*c, rate);
        c->getProcessFunction(true)();
        c->getProcessFunction(false)();
        EXPECT_EQ(c->getOutputPin(0)->value[0], 0.0f);
        EXPECT_EQ(c->getOutputPin(0)->value[1], 0.0f);
    }
}

// The clip joins the recording, cut to ten seconds, and the modelled demo, and is then scaled as a
// whole. At 8000 Hz the 25 s recording shrinks from 200000 to 80000 samples, and the 4000 of the
// model bring the file to 84000.
TEST(kypComparisonClipFile, ThePassWritesItsClipWithTheRecordingCutToTenSecondsAndSilenceStaysSilent)
{
    constexpr double clipRate = 8000.0;
    for (bool silent : { false, true })
    {
        auto c = rig::make("kyp_profiler_v3", false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        rig::prepare(*c, clipRate);
        const float level = silent ? 0.0f : 0.5f;
        p->recording.assign(static_cast<std::size_t>(clipRate * 25), level);
        p->modelledDemo.assign(4000, level * 0.1f);
        p->sourceDemoRecording.assign(4000, level);
        // The pass number becomes part of the file name, so 7 must lead to kyp_profiler_7.wav.
        p->passCounter = 7;
        testAttention::clear();
        // An empty string means success; the attention list is checked as well, because a failure
        // could also be reported there.
        EXPECT_EQ(p->writeComparisonClip(), "");
        EXPECT_TRUE(testAttention::messages().isEmpty());
        EXPECT_EQ(p->demoClipFile.getFileName(), "kyp_profiler_7.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(p->demoClipFile.createInputStream().release(), true));
        ASSERT_NE(reader, nullptr);
        // no announcements without the shared data folder: the cut recording, then the model
        EXPECT_EQ(reader->lengthInSamples, static_cast<juce::int64>(clipRate * 10 + 4000));
        juce::AudioBuffer<float> b(1, static_cast<int>(reader->lengthInSamples));
        reader->read(&b, 0, b.getNumSamples(), 0, true, false);
        // A clip with sound is brought to a peak of 0.9. A silent one has a peak of zero and
        // nothing to scale by, so it must stay at zero instead of turning into NaN or noise.
        EXPECT_NEAR(b.getMagnitude(0, 0, b.getNumSamples()), silent ? 0.0f : 0.9f, 1.0e-3f);
        p->demoClipFile.deleteFile();
    }
}

// The end of the demo pass offers the A/B clip: the older generation when the options file's
// flag is on (off unless set), the newer one by its own setting (on unless set); "Play" shows
// where the playback is, in seconds over the clip's length.
TEST(kypABOffer, TheOfferFollowsEachGenerationsSwitchAndPlayShowsThePlaybackPosition)
{
    constexpr double clipRate = 8000.0;
    // A reference to the process-wide option, not a copy: setting it changes what the circuits
    // see, so the earlier value is kept and written back after the last row.
    auto& flag = jcEngine::getOptions().kypComboDemo;
    const bool before = flag.load();
    const struct
    {
        const char* type;
        bool optionFlag, offered;
    } rows[] = {
        { "kyp_profiler", false, false },
        { "kyp_profiler", true, true },
        { "kyp_profiler_v3", false, true },
    };
    for (const auto& r : rows)
    {
        flag = r.optionFlag;
        auto c = rig::make(r.type, false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        rig::prepare(*c, clipRate);
        p->recording.assign(static_cast<std::size_t>(clipRate * 3), 0.5f);
        p->modelledDemo.assign(4000, 0.05f);
        p->sourceDemoRecording.assign(4000, 0.5f);
        // With batchCount and running set by hand, the circuit stands at the end of a demo pass,
        // and the next command is handled as the finish of a real run.
        p->batchCount = 1;
        p->running = true;
        c->parameterChanged("kypprofiler_demo_software", "Next");
        const auto what = juce::String(r.type) + (r.optionFlag ? " flag on" : " flag off");
        EXPECT_EQ(p->lastDialog.key == "kypprofiler_play_demo", r.offered) << what;
        if (! r.offered)
        {
            // Without an offer nothing is left to ask, so the same command ends the run at once.
            EXPECT_FALSE(p->running) << what;
            p->demoClipFile.deleteFile();
            continue;
        }
        EXPECT_EQ(p->lastDialog.buttons, (juce::StringArray { "Skip", "Save...", "Play" })) << what;
        c->parameterChanged("kypprofiler_play_demo", "Play");
        EXPECT_EQ(p->getProcessingMode(), 12) << what;
        ASSERT_FALSE(p->demoClip.empty()) << what;
        const auto shown = p->copyStatus();
        EXPECT_EQ(shown.caption, "Playback position") << what;
        EXPECT_EQ(shown.unit, "s") << what;
        EXPECT_EQ(shown.value, 0.0) << what;
        // The length shown is samples divided by the rate. Three seconds of recording and half a
        // second of model come to well over the one second required next.
        EXPECT_NEAR(shown.max, static_cast<double>(p->demoClip.size()) / clipRate, 1.0e-9) << what;
        EXPECT_GT(shown.max, 1.0) << what;
        p->demoClipFile.deleteFile();
    }
    flag = before;
}

// Feeds one second of noise at a time until the circuit itself leaves the capture. Nothing stops
// it by hand: the parameter reads in the loop are the only polling. The limit of 14 turns leaves a
// margin over the 11 s needed and makes a capture that never ends fail instead of hang.
TEST(kypEqMatching, ACaptureEndsWhenThePollSeesElevenSecondsOfMaterialAndKeepsItsProfile)
{
    constexpr double captureRate = 8000.0;
    auto c = rig::make("kyp_profiler_v2", false);
    ASSERT_NE(c, nullptr);
    rig::prepare(*c, captureRate);
    rig::change(*c, "iModeSource", 1);
    ASSERT_EQ(static_cast<int>(c->getParameter("iModeSource")), 1);
    std::vector<float> loud(static_cast<std::size_t>(captureRate));
    std::uint32_t seed = 5u;
    for (auto& v : loud)
    {
        // A small generator with a fixed seed, so every run hears the same noise. The unsigned
        // product wraps by definition; the top 24 bits divided by 8388608, minus 1, give values
        // from -1 to just below 1, and the factor halves that.
        seed = seed * 1664525u + 1013904223u;
        v = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    double last = 0.0;
    for (int second = 0; second < 14 && static_cast<int>(c->getParameter("isProfilingMode")) == 1; ++second)
    {
        play(*c, loud);
        const double p = static_cast<double>(c->getParameter("fProfilingProgress"));
        EXPECT_LE(p, 1.0);
        // Progress may not fall back, not even in the turn in which the capture ends, or a
        // progress bar would jump.
        EXPECT_GE(p, last);
        last = p;
    }
    EXPECT_EQ(static_cast<int>(c->getParameter("isProfilingMode")), 0);
    EXPECT_EQ(static_cast<int>(c->getParameter("iHasSourceProfile")), 1);
    EXPECT_EQ(static_cast<int>(c->getParameter("iHasBothProfiles")), 0);
    // the first fetch delivers the profile, the next ones nothing new
    const auto first = c->getParameter("FETCH_SOURCE");
    ASSERT_NE(first.getBinaryData(), nullptr);
    EXPECT_GT(first.getBinaryData()->getSize(), 0u);
    EXPECT_TRUE(c->getParameter("FETCH_SOURCE").isVoid());
}

// FETCH_TARGET has three answers that a caller must tell apart: an empty block while there is no
// analyser, a filled block for a spectrum not yet delivered, and void once it has been fetched.
TEST(kypProfilerReadouts, TheRecordingsSpectrumIsDeliveredOnceAndAsZerosAtAnotherRate)
{
    for (double circuitRate : { 48000.0, 44100.0 })
    {
        auto c = rig::make("kyp_profiler_v3", false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        rig::prepare(*c, circuitRate);
        // no analyser yet: an empty block
        const auto none = c->getParameter("FETCH_TARGET");
        ASSERT_NE(none.getBinaryData(), nullptr);
        EXPECT_EQ(none.getBinaryData()->getSize(), 0u);

        alignedbuffer<double> spectrum;
        spectrum.allocate(4);
        // Chosen for their display values: 1 gives 0, e gives 8.656, and both 0 and 1e-12 land on
        // the floor of -192, the first because it has no logarithm and the second because its
        // result would lie below the floor.
        const double values[] = { 0.0, 1.0, std::exp(1.0), 1.0e-12 };
        std::copy(std::begin(values), std::end(values), spectrum.data);
        {
            // The analyser is swapped under the matcher's lock because other threads may be using
            // it. The inner block ends the lock before the fetch.
            const juce::ScopedLock sl(p->matcher->lock);
            p->matcher->outputAnalyser = std::make_unique<spectrumanalyser>(48000.0, spectrum);
        }
        const auto first = c->getParameter("FETCH_TARGET");
        ASSERT_NE(first.getBinaryData(), nullptr) << circuitRate;
        ASSERT_EQ(first.getBinaryData()->getSize(), 4 * sizeof(float));
        const auto* f = static_cast<const float*>(first.getBinaryData()->getData());
        if (circuitRate == 48000.0)
        {
            EXPECT_EQ(f[0], -192.0f);
            EXPECT_EQ(f[1], 0.0f);
            EXPECT_NEAR(f[2], 8.656f, 1.0e-4f);
            // Without the floor, 1e-12 would give about 8.656 * -27.6, or -239.
            EXPECT_EQ(f[3], -192.0f);
        }
        else
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(f[i], 0.0f);
        EXPECT_TRUE(c->getParameter("FETCH_TARGET").isVoid()) << circuitRate;
    }
}

// A sequence needs a known rate first, and then something to listen to. Lacking either, it starts
// nothing and leaves one message. The older generation needs a recording when there is no audio,
// while version 3 needs audio only for a live run.
TEST(kypSequence, AStartNeedsARateAndAudioOrARecordingAndThenSetsUpTheRun)
{
    const char* const noRate = "The target sample rate is unknown so the sequence can't start.";
    const char* const noAudio =
        "To initiate a test sequence, the audio must stream through Tarnwick. Please enable "
        "the sound card or the DAW routing through Tarnwick.";
    const struct
    {
        const char* what;
        const char* type;
        bool prepared, withRecording, live;
        const char* message;   // null: the sequence starts
    } rows[] = {
        { "no rate", "kyp_profiler", false, true, false, noRate },
        { "V1 without audio or recording", "kyp_profiler", true, false, false, noAudio },
        { "V1 with a recording", "kyp_profiler", true, true, false, nullptr },
        { "V3 live without audio", "kyp_profiler_v3", true, false, true, noAudio },
        { "V3 with a file", "kyp_profiler_v3", true, false, false, nullptr },
    };
    for (const auto& r : rows)
    {
        testAttention::clear();
        auto c = rig::make(r.type, false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        if (r.prepared)
            rig::prepare(*c, rate);
        if (r.withRecording)
            p->recording.assign(4800, 0.5f);
        // Both members start with values left over from an earlier run, so the checks for pass 1
        // and no gain limit can only succeed if the start resets them.
        p->gainLimit = true;
        p->passCounter = 9;
        const bool started = p->startTestSequence(false, r.live);
        EXPECT_EQ(started, r.message == nullptr) << r.what;
        EXPECT_EQ(p->running, started) << r.what;
        if (r.message != nullptr)
        {
            ASSERT_EQ(testAttention::messages().size(), 1) << r.what;
            EXPECT_EQ(testAttention::messages()[0], r.message) << r.what;
            // A refused start leaves the output muted, unlike a successful one.
            EXPECT_TRUE(p->outputMuted) << r.what;
            continue;
        }
        EXPECT_EQ(p->passCounter, 1) << r.what;
        EXPECT_FALSE(p->gainLimit) << r.what;
        EXPECT_FALSE(p->outputMuted) << r.what;
        EXPECT_TRUE(p->kypInputExternal) << r.what;
        const juce::ScopedLock sl(p->matcher->lock);
        ASSERT_NE(p->matcher->inputAnalyser, nullptr) << r.what;
        ASSERT_NE(p->matcher->outputAnalyser, nullptr) << r.what;
        ASSERT_NE(p->matcher->referenceAnalyser, nullptr) << r.what;
        // a prerecorded file names both analysers; V3 on a channel without gain adds "clean"
        const auto named = juce::String(r.type) == "kyp_profiler" ? "prerecorded_profile" : "prerecorded_profile_clean";
        EXPECT_EQ(p->matcher->inputAnalyser->sectionName, named) << r.what;
        EXPECT_EQ(p->matcher->outputAnalyser->sectionName, named) << r.what;
        // Each recording buffer must have the length of the signal it belongs to before the pass
        // begins; a shorter one would lose the end of the recording, as the short-recording test
        // shows.
        EXPECT_EQ(p->dynamicsRecording.size(), p->dynamicsSignal.size()) << r.what;
        EXPECT_EQ(p->modelledDemo.size(), p->demoSignal.size()) << r.what;
    }
    // stopping a run frees the recording and returns to rest
    auto c = rig::make("kyp_profiler", false);
    auto* p = as<kyp_profiler<float>>(c);
    rig::prepare(*c, rate);
    p->recording.assign(4800, 0.5f);
    ASSERT_TRUE(p->startTestSequence(false, false));
    // The mode is moved to a running pass by hand, so the return to mode 1 is a real change and
    // not the mode the circuit already had.
    p->setProcessingMode(14);
    p->stopTest(false);
    EXPECT_FALSE(p->running);
    EXPECT_TRUE(p->recording.empty());
    EXPECT_EQ(p->getProcessingMode(), 1);
    EXPECT_FALSE(p->outputMuted);
    EXPECT_FALSE(p->kypInputExternal);
}

// Length alone isn't enough for a recording to be accepted: it must hold enough material above a
// threshold. Silence at the start is trimmed first, and a refusal opens the profiler's own dialog
// and leaves no run behind.
TEST(kypRecordingImport, APlainRecordingIsTrimmedAndAcceptedWhenItBringsEnoughMaterial)
{
    constexpr double importRate = 8000.0;
    const auto noiseOf = [](int n, float level) {
        std::vector<float> v(static_cast<std::size_t>(n));
        std::uint32_t seed = 17u;
        for (auto& x : v)
        {
            seed = seed * 1664525u + 1013904223u;
            x = level * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        return v;
    };
    // 25 s of near silence with a click every second: still long after trimming, but quiet
    auto clicks = std::vector<float>(static_cast<std::size_t>(importRate * 25), 1.0e-4f);
    // Places a click at samples 0, 8000, 16000 and so on. The one at sample 0 keeps the trimming
    // from removing anything at the start, so the recording is refused for its quietness and not
    // for its length.
    for (std::size_t i = 0; i < clicks.size(); i += static_cast<std::size_t>(importRate))
        clicks[i] = 1.0f;
    auto padded = std::vector<float>(static_cast<std::size_t>(importRate * 2), 0.0f);
    const auto loud = noiseOf(static_cast<int>(importRate * 15), 0.5f);
    padded.insert(padded.end(), loud.begin(), loud.end());
    // 22 s of clicks, then the loud material: the older generation has refused before it comes
    auto lateMaterial = std::vector<float>(clicks.begin(), clicks.begin() + static_cast<long>(importRate * 22));
    lateMaterial.insert(lateMaterial.end(), loud.begin(), loud.end());
    const struct
    {
        const char* what;
        const char* type;
        std::vector<float> samples;
        bool repeat, accepted;
        const char* next;
        std::size_t trimmedAbout;
    } rows[] = {
        { "15 s after 2 s of silence", "kyp_profiler", padded, false, true, "kypprofiler_loaded_files=Next",
          loud.size() + static_cast<std::size_t>(0.05 * importRate) },
        { "the same file again", "kyp_profiler", padded, true, true, "kypprofiler_ask_iterate=Done",
          loud.size() + static_cast<std::size_t>(0.05 * importRate) },
        { "long and quiet", "kyp_profiler", clicks, false, false, "", 0 },
        { "long and quiet, V3", "kyp_profiler_v3", clicks, false, false, "", 0 },
        { "material after 22 s, V1", "kyp_profiler", lateMaterial, false, false, "", 0 },
        { "material after 22 s, V3", "kyp_profiler_v3", lateMaterial, false, true, "kypprofiler_loaded_files=Next",
          lateMaterial.size() },
        { "empty", "kyp_profiler", {}, false, false, "", 0 },
        { "silent", "kyp_profiler", std::vector<float>(1000, 0.0f), false, false, "", 0 },
    };
    const juce::String refusal = "Difficulties reading audio file. Not enough samples above threshold volume.";
    for (const auto& r : rows)
    {
        testAttention::clear();
        auto c = rig::make(r.type, false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        rig::prepare(*c, importRate);
        EXPECT_EQ(p->analyseRecording(r.samples, r.repeat), r.accepted) << r.what;
        EXPECT_EQ(p->nextCommand, r.next) << r.what;
        EXPECT_EQ(p->running, r.accepted) << r.what;
        // the refusal is the profiler's own dialog with one button, never an attention box
        EXPECT_FALSE(testAttention::messages().contains(refusal)) << r.what;
        // Separates the refusals that show the dialog from those that don't. The click recordings
        // begin with 1.0 and so count as having material, while the empty and the silent ones are
        // turned down without this dialog.
        const bool refusedForMaterial = ! r.accepted && ! r.samples.empty() && r.samples[0] != 0.0f;
        EXPECT_EQ(p->lastDialog.key == "error_no_content", refusedForMaterial) << r.what;
        if (refusedForMaterial)
        {
            EXPECT_EQ(p->lastDialog.message, refusal) << r.what;
            EXPECT_EQ(p->lastDialog.buttons, juce::StringArray { "Cancel" }) << r.what;
            EXPECT_FALSE(p->running) << r.what;
        }
        if (r.accepted)
        {
            // Allows two samples of difference, as the exact trimming point depends on where the
            // noise first crosses the threshold.
            EXPECT_NEAR(static_cast<double>(p->recording.size()), static_cast<double>(r.trimmedAbout), 2.0) << r.what;
        }
    }
    testAttention::clear();
}

// The same clip is read in two ways. Version 3 recognises the test tones and treats the clip as a
// live run, which then fails for lack of audio; the older generation sees only a recording with
// enough material and accepts it.
TEST(kypRecordingImport, TheV3ProfilerTakesARecordedTestToneClipAsALiveRunAndV1AsAPlainRecording)
{
    // Three seconds of passage and two of closing at 48000 samples per second. Their sines have
    // different pitches, with periods of about 242 and 449 samples.
    std::vector<float> passage(48000 * 3), closing(48000 * 2);
    for (std::size_t i = 0; i < passage.size(); ++i)
        passage[i] = 0.25f * std::sin(0.026f * static_cast<float>(i));
    for (std::size_t i = 0; i < closing.size(); ++i)
        closing[i] = 0.25f * std::sin(0.014f * static_cast<float>(i));
    const auto clip = kyp::buildTestToneClip(passage, closing);
    for (bool v3 : { true, false })
    {
        testAttention::clear();
        auto c = rig::make(v3 ? "kyp_profiler_v3" : "kyp_profiler", false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        // Prepared at the rate of the clip itself, so the recording matches the circuit's rate.
        rig::prepare(*c, kyp::clipRate);
        const bool accepted = p->analyseRecording(clip, false);
        EXPECT_EQ(p->liveRecording, v3);
        // a live run needs the audio running, which a circuit without an engine never has
        EXPECT_EQ(accepted, ! v3);
        if (v3)
        {
            ASSERT_EQ(testAttention::messages().size(), 1);
            EXPECT_TRUE(testAttention::messages()[0].startsWith("To initiate a test sequence"));
            // the demo section holds the closing passage
            EXPECT_GE(p->demoSource.size(), closing.size());
        }
    }
    testAttention::clear();
}

// Plays a whole run with the circuit's output fed back to its input, and answers each dialog as a
// user would. It checks that the passes come in the right order, that the circuit returns to rest,
// and that a profile and the comparison clip remain.
TEST(kypRun, APlainRecordingRunsThroughDynamicsResponseDemoAndPlaybackBackToRest)
{
    constexpr double runRate = 8000.0;
    const auto guitar = [](int n, std::uint32_t seed) {
        std::vector<float> v(static_cast<std::size_t>(n));
        float low = 0.0f;
        for (auto& x : v)
        {
            seed = seed * 1664525u + 1013904223u;
            // Smooths the noise with a one-pole low-pass, each step covering a fifth of the
            // distance to the new value, so the result is stronger in the low range than plain
            // noise.
            low += 0.2f * ((static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) - low);
            x = low;
        }
        return v;
    };
    // the older generation offers the A/B clip only with the options file's flag on
    auto& offer = jcEngine::getOptions().kypComboDemo;
    const bool offerBefore = offer.load();
    offer = true;
    for (bool v3 : { false, true })
    {
        testAttention::clear();
        auto c = rig::make(v3 ? "kyp_profiler_v3" : "kyp_profiler", false);
        auto* p = as<kyp_profiler<float>>(c);
        ASSERT_NE(p, nullptr);
        c->storeParameter("CHANNEL", 1, true);
        c->storeParameter("fPrimaryGain", 1.0, true);
        c->storeParameter("fMaster", 1.0, true);
        rig::prepare(*c, runRate);
        ASSERT_TRUE(p->analyseRecording(guitar(static_cast<int>(runRate * 12), 3u), false));
        // the template's signals (the shared data folder is not known here)
        p->dynamicsSignal = p->irTestSignal = guitar(static_cast<int>(runRate * 3), 8u);
        p->demoSignal = guitar(static_cast<int>(runRate * 2), 9u);
        p->dynamicsRecording.assign(p->dynamicsSignal.size(), 0.0f);
        p->modelledDemo.assign(p->demoSignal.size(), 0.0f);
        ASSERT_EQ(p->nextCommand, "kypprofiler_loaded_files=Next");
        // analyseRecording only leaves the next command in nextCommand; the test carries it out
        // itself to start the first pass.
        c->parameterChanged("kypprofiler_loaded_files", "Next");

        // the modelled amplifier is a wire: the circuit hears what it played a sample ago
        rig::source src;
        src.feed(*c, "In");
        juce::StringArray passes, dialogs;
        float last = 0.0f;
        // The bound of 20000 blocks of 64 samples is 160 s at 8000 Hz, so a run that gets stuck
        // ends in a failed check and not in an endless loop.
        for (int block = 0; block < 20000 && p->running; ++block)
        {
            // Fetched once per block here, unlike in play, so the same function stays in use for
            // the rest of a block even when a pass ends within it.
            const auto f = c->getProcessFunction(true);
            for (int i = 0; i < 64; ++i)
            {
                src.set(last, last);
                last = rig::step(f, *c)[0];
                ASSERT_TRUE(std::isfinite(last));
            }
            if (dialogs.isEmpty() || dialogs[dialogs.size() - 1] != p->lastDialog.key)
                dialogs.add(p->lastDialog.key);
            // The end of each pass is picked up between blocks and answered with "Next", which
            // lets the run move on from its silent mode.
            const auto pass = p->takePendingMessage();
            if (pass.isNotEmpty())
            {
                passes.add(pass);
                c->parameterChanged(pass, "Next");
            }
            else if (p->lastDialog.key == "kypprofiler_play_demo" && p->getProcessingMode() == 8)
                c->parameterChanged("kypprofiler_play_demo",
                                    passes.contains("kyp_profiler_demo_playback") ? "Skip" : "Play");
        }
        const auto what = v3 ? "V3" : "V1";
        EXPECT_FALSE(p->running) << what;
        EXPECT_EQ(p->getProcessingMode(), 1) << what;
        // Only the first pass and the last three have fixed places. Counting those three from the
        // end allows the earlier passes to repeat without breaking the test.
        ASSERT_GE(passes.size(), 4) << what << ": " << passes.joinIntoString(", ");
        EXPECT_EQ(passes[0], "kypprofiler_warble_software") << what;
        EXPECT_EQ(passes[passes.size() - 3], "kypprofiler_test_software") << what;
        EXPECT_EQ(passes[passes.size() - 2], "kypprofiler_demo_software") << what;
        EXPECT_EQ(passes[passes.size() - 1], "kyp_profiler_demo_playback") << what;
        EXPECT_TRUE(dialogs.contains("kypprofiler_test_software")) << what;
        // the run leaves a profile that the preset keeps, and the A/B clip
        EXPECT_TRUE(c->hasStateData()) << what;
        EXPECT_TRUE(p->demoClipFile.existsAsFile()) << what;
        EXPECT_FALSE(p->demoClip.empty()) << what;
        p->demoClipFile.deleteFile();
    }
    offer = offerBefore;
    testAttention::clear();
}

// Files are taken from the end of the list, and each one leaves the list when its turn comes.
// Refining is offered only after a single file, because it repeats exactly that file.
TEST(kypRecordingImport, ChosenFilesAreAnalysedLastFirstAndASingleFileCanBeRefined)
{
    constexpr double importRate = 8000.0;
    const auto folder = makeTestFolder("kyp_import_");
    ASSERT_TRUE(folder.isDirectory());
    alignedbuffer<float> take;
    take.allocate(static_cast<int>(importRate * 15));
    std::uint32_t seed = 21u;
    for (int i = 0; i < take.size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        take.data[i] = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    const auto first = folder.getChildFile("first.wav"), second = folder.getChildFile("second.wav");
    // Both files hold the same 15 s of noise, so only the name shows which one is being analysed.
    // An empty string from writeMonoWav means the file was written.
    ASSERT_EQ(kyp::writeMonoWav(first, take, importRate), "");
    ASSERT_EQ(kyp::writeMonoWav(second, take, importRate), "");

    auto c = rig::make("kyp_profiler", false);
    auto* p = as<kyp_profiler<float>>(c);
    ASSERT_NE(p, nullptr);
    rig::prepare(*c, importRate);
    // a batch: the last chosen file first, under its own name; nothing to refine
    ASSERT_TRUE(p->analyseFiles({ first.getFullPathName(), second.getFullPathName() }));
    EXPECT_EQ(p->batchFileName, "second");
    EXPECT_EQ(p->fileList, juce::StringArray(first.getFullPathName()));
    EXPECT_EQ(static_cast<int>(c->getParameter("iCanRefineStatic")), 0);
    EXPECT_EQ(p->getProcessingMode(), 14);   // the dynamics pass runs

    // one file: remembered; refining repeats it and goes straight to the response pass
    ASSERT_TRUE(p->analyseFiles({ first.getFullPathName() }));
    EXPECT_EQ(static_cast<int>(c->getParameter("iCanRefineStatic")), 1);
    c->parameterChanged("iInitiateStaticTestRefine", 1);
    EXPECT_TRUE(p->refine);
    EXPECT_TRUE(p->running);
    // Mode 6 is the response pass, so refining skips the dynamics pass in mode 14 with which a new
    // file begins.
    EXPECT_EQ(p->getProcessingMode(), 6);

    // a file that is gone stops the run
    EXPECT_FALSE(p->analyseFiles({ folder.getChildFile("gone.wav").getFullPathName() }));
    EXPECT_FALSE(p->running);
    EXPECT_EQ(p->getProcessingMode(), 1);
    // An empty list is refused as well, since there is no last file to take.
    EXPECT_FALSE(p->analyseFiles({}));
    folder.deleteRecursively();
    testAttention::clear();
}
