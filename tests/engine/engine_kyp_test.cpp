// The engine's KYP side: the profile writer against the reader, the preset's
// profile sections, and the process-wide options the engine publishes.
#include "tests/engine/engineTestSupport.h"
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/engineKypMatcher.h"
#include "common/engine/presetcompose.h"
#include "common/engine/presetstream.h"
#include "tests/support/attention_capture.h"
#include "tests/support/juce_printers.h"
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace
{
// Boxes are recorded (this program swallows them otherwise); questions get this answer.
bool questionAnswer = false;
void recordAttention()
{
    setAttentionTestHook([](const jAttentionRequest& r, std::function<void(bool)> answer) {
        testAttention::messages().add(r.message);
        if (r.isQuestion && answer)
            answer(questionAnswer);
    });
}

frequencymatcher& matcherOf(jcEngine& e, bool input)
{
    auto* m = dynamic_cast<engineKypMatcher*>(e.getMatcher(input));
    EXPECT_NE(m, nullptr);
    return m->matcher;
}

// A live analyser that kept every chunk of a two-tone signal.
std::unique_ptr<spectrumanalyser> analyserWithMaterial(double rate, double seconds)
{
    auto a = std::make_unique<spectrumanalyser>("input_options", rate, seconds, -200.0);
    const int n = static_cast<int>(rate * seconds);
    for (int i = 0; i < n; ++i)
        a->pushSample(static_cast<float>(0.3 * std::sin(2 * M_PI * 220.0 * i / rate)
                                         + 0.1 * std::sin(2 * M_PI * 3000.0 * i / rate)));
    return a;
}

struct loadedProfile
{
    bool ok = false;
    double rate = 0.0;
    alignedbuffer<double> spectrum;
};

void readProfile(const juce::File& f, loadedProfile& out)
{
    juce::FileInputStream in(f);
    out.ok = in.openedOk() && loadProfile(in, out.rate, out.spectrum, nullptr, f.getFileName());
}

juce::MemoryBlock floats(std::initializer_list<float> values)
{
    juce::MemoryBlock b;
    for (float v : values)
        b.append(&v, sizeof v);
    return b;
}

struct KypFiles : ::testing::Test
{
    void SetUp() override
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tw_engine_kyp_" + juce::String(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(dir.createDirectory());
        testAttention::clear();
        recordAttention();
    }
    void TearDown() override
    {
        quietAttention();
        dir.deleteRecursively();
    }
    juce::File dir;
};
} // namespace

TEST_F(KypFiles, SavedProfileReadsBackAsTheAnalysersAverage)
{
    frequencymatcher m("input_options");
    auto a = analyserWithMaterial(48000.0, 1.5);
    const auto file = dir.getChildFile("sub/Strat.kypprofile");   // the folder is made on the way
    ASSERT_TRUE(m.saveProfile(a.get(), "Strat", file.getFullPathName()));
    ASSERT_TRUE(a->analysed);   // made final before it was written

    loadedProfile p;
    readProfile(file, p);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rate, 48000.0);
    ASSERT_EQ(p.spectrum.size, a->average.size);
    ASSERT_GT(p.spectrum.size, 0);
    double worst = 0.0;
    for (int k = 0; k < p.spectrum.size; ++k)
        worst = std::max(worst, std::abs(p.spectrum[k] - static_cast<double>(static_cast<float>(a->average[k]))));
    EXPECT_EQ(worst, 0.0);
    // The 220 Hz tone stands out of the saved spectrum where it was played.
    const int bin220 = static_cast<int>(std::lround(220.0 * 2 * p.spectrum.size / 48000.0));
    EXPECT_GT(p.spectrum[bin220], 100.0 * p.spectrum[bin220 + 40]);

    // A profile written by this writer is of the current method: no notice.
    testAttention::clear();
    juce::Component parent;
    juce::FileInputStream in(file);
    double rate = 0;
    alignedbuffer<double> s;
    EXPECT_TRUE(loadProfile(in, rate, s, &parent, "Strat"));
    EXPECT_TRUE(testAttention::messages().isEmpty());
}

TEST_F(KypFiles, AnAnalyserWithoutMaterialWritesAnEmptySpectrumThatLoads)
{
    frequencymatcher m("input_options");
    spectrumanalyser empty("input_options", 44100.0, 10.0, -36.0);
    const auto file = dir.getChildFile("nothing.kypprofile");
    ASSERT_TRUE(m.saveProfile(&empty, "nothing", file.getFullPathName()));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    // Both headers and the tree; the spectrum block is empty.
    EXPECT_EQ(bytes.getSize(), 16 + juce::ByteOrder::littleEndianInt(static_cast<const char*>(bytes.getData()) + 4));

    loadedProfile p;
    readProfile(file, p);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.rate, 44100.0);
    EXPECT_EQ(p.spectrum.size, 0);

    // No analyser, or no place to write: nothing is written, the answer is false.
    bool answered = true;
    EXPECT_FALSE(m.saveProfile(nullptr, "x", dir.getChildFile("x.kypprofile").getFullPathName(),
                               [&answered](bool ok) { answered = ok; }));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(dir.getChildFile("x.kypprofile").exists());
}

TEST_F(KypFiles, AnExistingProfileIsReplacedOnlyAfterOverwrite)
{
    frequencymatcher m("input_options");
    const auto file = dir.getChildFile("Les Paul.kypprofile");
    ASSERT_TRUE(file.replaceWithText("old"));
    for (const bool overwrite : { false, true })
    {
        auto a = analyserWithMaterial(44100.0, 0.8);   // says that no tuning file exists
        testAttention::clear();
        questionAnswer = overwrite;
        int done = -1;
        EXPECT_EQ(m.saveProfile(a.get(), "Les Paul", file.getFullPathName(), [&done](bool ok) { done = ok; }),
                  overwrite);
        EXPECT_EQ(done, overwrite ? 1 : 0);
        EXPECT_EQ(testAttention::messages(), juce::StringArray("The KYP profile \"Les Paul\" already exist."));
        EXPECT_EQ(file.loadFileAsString() == "old", ! overwrite);
    }
    questionAnswer = false;
    loadedProfile p;
    readProfile(file, p);
    EXPECT_TRUE(p.ok);
}

TEST(KypProfileReader, EmptySpectrumLoadsButOtherOddLengthsDoNot)
{
    // Block lengths of 0, 1 (no power-of-two count problem) and 12 bytes (three values).
    for (const auto& [bytes, ok, values] : { std::tuple { 0, true, 0 }, std::tuple { 4, true, 1 },
                                            std::tuple { 12, false, 0 }, std::tuple { 6, false, 0 } })
    {
        juce::ValueTree tree("kypprofile");
        tree.setProperty("samplerate", 48000.0, nullptr);
        tree.setProperty("creationmethod", 1, nullptr);
        juce::MemoryOutputStream treeBytes;
        tree.writeToStream(treeBytes);
        juce::MemoryOutputStream out;
        out.writeInt(0x59264485);
        out.writeInt(static_cast<int>(treeBytes.getDataSize()));
        out << treeBytes.getMemoryBlock();
        out.writeInt(0x15583726);
        out.writeInt(bytes);
        for (int i = 0; i < bytes; ++i)
            out.writeByte(0);
        juce::MemoryInputStream in(out.getMemoryBlock(), true);
        double rate = -1;
        alignedbuffer<double> s;
        EXPECT_EQ(loadProfile(in, rate, s, nullptr, "p"), ok) << bytes;
        EXPECT_EQ(s.size, values) << bytes;
    }
}

// ---------------------------------------------------------------- preset sections

TEST(KypPresetSections, StoredResponsesTravelThroughThePresetStream)
{
    engineFixture source;
    source.prepare(48000.0f);
    // Output: a response stored at 96 kHz (the engine runs at 48 kHz); input: at 48 kHz.
    juce::MemoryBlock high;
    for (int i = 0; i < 64; ++i)
    {
        const float v = i == 0 ? 1.0f : 0.5f / static_cast<float>(i);
        high.append(&v, sizeof v);
    }
    ASSERT_TRUE(source.engine->getMatcher(false)->applyStoredResponse(96000.0, "amp target", high, true, 48000.0));
    ASSERT_TRUE(source.engine->getMatcher(true)->applyStoredResponse(48000.0, "my guitar", floats({ 0.9f, 0.1f }),
                                                                     true, 48000.0));
    EXPECT_TRUE(source.engine->getMatcher(false)->isMatchActive());

    juce::MemoryBlock stream;
    bool failed = true;
    ASSERT_TRUE(getPresetFromEngine(*source.engine, stream, failed, &source.engine->getPresetKyp()));
    EXPECT_FALSE(failed);

    // The chunks in the written order, with the higher of the rates the output filter keeps.
    std::vector<presetStream::chunk> chunks;
    ASSERT_EQ(presetStream::readAll(stream, chunks), presetStream::reader::status::end);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1].idText(), juce::String(presetStream::outputProfileId));
    EXPECT_EQ(chunks[2].idText(), juce::String(presetStream::inputProfileId));
    const auto out = presetStream::parseTree(chunks[1].payload);
    EXPECT_EQ(out.getType().toString(), "profiler");
    EXPECT_EQ(static_cast<double>(out["sr"]), 96000.0);
    EXPECT_EQ(out["source"].toString(), "amp target");
    EXPECT_TRUE(static_cast<bool>(out["profileenable"]));
    EXPECT_EQ(chunks[1].optional, high);
    const auto in = presetStream::parseTree(chunks[2].payload);
    EXPECT_EQ(in.getType().toString(), "pickupprofiler");
    EXPECT_TRUE(static_cast<bool>(in["pickupprofileenable"]));
    EXPECT_EQ(chunks[2].optional, floats({ 0.9f, 0.1f }));

    // Into a fresh engine at 44.1 kHz: both matchers play the stored responses.
    engineFixture target;
    target.prepare(44100.0f);
    ASSERT_TRUE(restorePresetState(*target.engine, stream, false, {}, {}, &target.engine->getPresetKyp()));
    for (const bool input : { false, true })
    {
        auto& m = matcherOf(*target.engine, input);
        ASSERT_NE(m.matchFilter, nullptr);
        EXPECT_TRUE(m.matchEnabled());
        EXPECT_TRUE(m.isMatchActive());
        EXPECT_EQ(m.matchFilter->sampleRate, 44100.0);
        EXPECT_EQ(m.matchFilter->name, input ? "my guitar" : "amp target");
    }
    // The 96 kHz original is kept, so saving again writes it, not a resampled copy.
    juce::MemoryBlock again;
    ASSERT_TRUE(getPresetFromEngine(*target.engine, again, failed, &target.engine->getPresetKyp()));
    std::vector<presetStream::chunk> second;
    ASSERT_EQ(presetStream::readAll(again, second), presetStream::reader::status::end);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(static_cast<double>(presetStream::parseTree(second[1].payload)["sr"]), 96000.0);
    EXPECT_EQ(second[1].optional, high);

    // A preset without sections clears both matchers.
    engineFixture plain;
    juce::MemoryBlock none;
    ASSERT_TRUE(getPresetFromEngine(*plain.engine, none, failed, &plain.engine->getPresetKyp()));
    ASSERT_TRUE(restorePresetState(*target.engine, none, false, {}, {}, &target.engine->getPresetKyp()));
    EXPECT_EQ(matcherOf(*target.engine, false).matchFilter, nullptr);
    EXPECT_FALSE(target.engine->getMatcher(true)->isMatchActive());
}

TEST(KypPresetSections, ASectionRestoredBeforePreparationIsStillSaved)
{
    // A host restores its state and saves it again without ever preparing.
    engineFixture source;
    source.prepare(48000.0f);
    ASSERT_TRUE(source.engine->getMatcher(true)->applyStoredResponse(48000.0, "g", floats({ 1.0f, 0.25f }), true,
                                                                     48000.0));
    juce::MemoryBlock stream;
    bool failed = false;
    getPresetFromEngine(*source.engine, stream, failed, &source.engine->getPresetKyp());

    engineFixture host;   // never prepared
    ASSERT_TRUE(restorePresetState(*host.engine, stream, false, {}, {}, &host.engine->getPresetKyp()));
    EXPECT_FALSE(host.engine->getMatcher(true)->isMatchActive());   // nothing loaded yet
    juce::MemoryBlock saved;
    getPresetFromEngine(*host.engine, saved, failed, &host.engine->getPresetKyp());
    std::vector<presetStream::chunk> chunks;
    ASSERT_EQ(presetStream::readAll(saved, chunks), presetStream::reader::status::end);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].idText(), juce::String(presetStream::inputProfileId));
    EXPECT_EQ(chunks[1].optional, floats({ 1.0f, 0.25f }));

    // Once prepared it plays.
    host.prepare(48000.0f);
    EXPECT_TRUE(host.engine->getMatcher(true)->isMatchActive());
}

TEST(KypPresetSections, UnusableStoredDataLeavesTheSignalUncorrected)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        double rate;
        juce::MemoryBlock samples;
    } cases[] = {
        { "NaN sample", 48000.0, floats({ 1.0f, nan }) },
        { "infinite sample", 48000.0, floats({ inf }) },
        { "no samples", 48000.0, {} },
        { "rate 0", 0.0, floats({ 1.0f }) },
        { "negative rate", -44100.0, floats({ 1.0f }) },
        { "NaN rate", std::nan(""), floats({ 1.0f }) },
    };
    for (const auto& c : cases)
    {
        engineFixture f;
        f.prepare(48000.0f);
        auto* m = f.engine->getMatcher(false);
        ASSERT_TRUE(m->applyStoredResponse(48000.0, "ok", floats({ 1.0f }), true, 48000.0)) << c.what;
        EXPECT_FALSE(m->applyStoredResponse(c.rate, "bad", c.samples, true, 48000.0)) << c.what;
        EXPECT_FALSE(m->isMatchActive()) << c.what;
        EXPECT_EQ(matcherOf(*f.engine, false).matchFilter, nullptr) << c.what;

        // And the engine's output stays finite.
        std::vector<float> l(256, 0.25f), r(256, 0.25f);
        runBlock(*f.engine, l, r);
        for (float v : l)
            ASSERT_TRUE(std::isfinite(v)) << c.what;
    }
}

TEST(KypPresetSections, AMissingInstrumentProfileIsReportedForBankPresets)
{
    struct profileEditor : juce::Component, jEngineEditor
    {
        void rebuildChainViews() override {}
        void startRebuildTimer() override {}
        bool isForChain(int, int) override { return true; }
        int getGigModeState() override { return 0; }
        void openProfilingProgress(const juce::String&, const juce::String&, const juce::String&, bool) override {}
        void offerInputProfileReset(const juce::String& s) override { offered.add(s); }
        juce::StringArray offered;
    };
    juce::TemporaryFile existing(".wav");
    ASSERT_TRUE(existing.getFile().replaceWithText("x"));   // profileExists opens the path itself

    recordAttention();
    for (const auto& source : { juce::String("/no/such/profile.kypprofile"), existing.getFile().getFullPathName() })
    {
        engineFixture writer;
        writer.engine->setEngineValue("reset_input_kyp_on_reload", 1, true, true);
        ASSERT_TRUE(writer.engine->getMatcher(true)->applyStoredResponse(44100.0, source, floats({ 1.0f }), true, 0));
        juce::MemoryBlock stream;
        bool failed = false;
        getPresetFromEngine(*writer.engine, stream, failed, &writer.engine->getPresetKyp());

        for (const bool setIdentifiers : { false, true })
        {
            engineFixture f;
            profileEditor editor;
            f.engine->setEditor(&editor);
            testAttention::clear();
            ASSERT_TRUE(restorePresetState(*f.engine, stream, setIdentifiers, "b", "p", &f.engine->getPresetKyp()));
            const bool exists = source == existing.getFile().getFullPathName();
            // A host restore never asks; a bank preset asks or tells.
            EXPECT_EQ(editor.offered.size(), setIdentifiers && exists ? 1 : 0);
            const juce::String missing = "This preset requires your instrument to use Input KYP profile:\n" + source
                                         + "\nbut it couldn't be found.\nThe original authors guitar profile will be "
                                           "used instead.";
            EXPECT_EQ(testAttention::messages().contains(missing), setIdentifiers && ! exists);
            // The preset's own response is in use either way.
            EXPECT_EQ(matcherOf(*f.engine, true).matchFilter->name, source);
            f.engine->setEditor(nullptr);
        }
    }
    quietAttention();
}

// ---------------------------------------------------------------- the audio side of a match

// The settled level of a block with the match off, then on (a plain gain of one half as the
// match), each after eight blocks to settle; `level` plays one block and returns its level.
template <typename Matcher, typename Play>
std::pair<float, float> plainThenMatched(Matcher* m, Play level)
{
    m->setEnabled(false);
    for (int i = 0; i < 8; ++i)
        level();
    const float plain = level();
    m->setEnabled(true);
    for (int i = 0; i < 8; ++i)
        level();
    return { plain, level() };
}

// Another thread holds a matcher's lock (a profile being read, a match being
// designed) while the audio thread plays a block: the block must not wait for
// it. The holder lets go when the block has returned, or after a bound that
// only a waiting audio side reaches.
TEST(KypAudioSide, ABlockDoesNotWaitForAMatcherHeldByAnotherThread)
{
    for (const bool input : { false, true })
    {
        SCOPED_TRACE(input ? "input matcher" : "output matcher");
        engineFixture f;
        f.prepare(48000.0f);
        auto* m = f.engine->getMatcher(input);
        // A plain gain of one half as the match.
        ASSERT_TRUE(m->applyStoredResponse(48000.0, "half", floats({ 0.5f }), true, 48000.0));
        std::vector<float> l(256), r(256);
        auto play = [&] {
            std::fill(l.begin(), l.end(), 0.25f);
            std::fill(r.begin(), r.end(), 0.25f);
            runBlock(*f.engine, l, r);
            return l.back();
        };
        const auto [plain, matched] = plainThenMatched(m, play);
        ASSERT_LT(matched, 0.6f * plain);

        std::mutex mx;
        std::condition_variable cv;
        bool held = false, blockReturned = false, returnedWhileHeld = false;
        std::thread holder([&] {
            const juce::ScopedLock sl(matcherOf(*f.engine, input).lock);
            std::unique_lock<std::mutex> g(mx);
            held = true;
            cv.notify_all();
            cv.wait_for(g, std::chrono::seconds(20), [&] { return blockReturned; });
            returnedWhileHeld = blockReturned;
        });
        {
            std::unique_lock<std::mutex> g(mx);
            cv.wait(g, [&] { return held; });
        }
        const float duringHold = play();
        const bool activeDuringHold = m->isMatchActive();
        {
            std::lock_guard<std::mutex> g(mx);
            blockReturned = true;
        }
        cv.notify_all();
        holder.join();

        EXPECT_TRUE(returnedWhileHeld);
        // The state reads as it was last published; the match itself is skipped.
        EXPECT_TRUE(activeDuringHold);
        EXPECT_NEAR(duringHold, plain, 1e-4f);
        for (int i = 0; i < 8; ++i)
            play();
        EXPECT_NEAR(play(), matched, 1e-4f);   // and plays again once the lock is free
    }
}

// The message thread switches a match on and off; the audio thread, which reads the
// published state without the lock, hears each switch in the block after it.
TEST(KypAudioSide, AMatchSwitchedOnTheMessageThreadIsHeardByTheAudioThread)
{
    for (const bool input : { false, true })
    {
        SCOPED_TRACE(input ? "input matcher" : "output matcher");
        engineFixture f;
        f.prepare(48000.0f);
        auto* m = f.engine->getMatcher(input);
        ASSERT_TRUE(m->applyStoredResponse(48000.0, "half", floats({ 0.5f }), true, 48000.0));
        std::vector<float> l(256), r(256);
        struct heard
        {
            bool active;
            float level;
        };
        // one block on a thread of its own, as the host's audio thread
        auto playOnAudioThread = [&] {
            heard h {};
            std::thread audio([&] {
                h.active = m->isMatchActive();
                std::fill(l.begin(), l.end(), 0.25f);
                std::fill(r.begin(), r.end(), 0.25f);
                runBlock(*f.engine, l, r);
                h.level = l.back();
            });
            audio.join();
            return h;
        };
        const auto [plain, matched] = plainThenMatched(m, [&] { return playOnAudioThread().level; });
        ASSERT_LT(matched, 0.6f * plain);

        for (const bool on : { false, true, false, true })
        {
            SCOPED_TRACE(on ? "switched on" : "switched off");
            m->setEnabled(on);
            const heard first = playOnAudioThread();
            EXPECT_EQ(first.active, on);
            if (on)
                EXPECT_LT(first.level, 0.6f * plain);
            else
                EXPECT_NEAR(first.level, plain, 1e-4f);
            for (int i = 0; i < 8; ++i)
                playOnAudioThread();
            EXPECT_NEAR(playOnAudioThread().level, on ? matched : plain, 1e-4f);
        }
    }
}

// ---------------------------------------------------------------- options and buffers

TEST(EngineOptions, TheOptionsFileReachesTheConvolversAndTheProfileReader)
{
    juce::TemporaryFile file(".xml");
    struct Case
    {
        const char* xml;
        bool irNormalization, ignoreOld;
    } cases[] = {
        { "<options bIRnormalization=\"0\" bIgnoreOldKypProfiles=\"1\"/>", false, true },
        { "<options/>", true, false },   // the defaults
        { "<options bIRnormalization=\"1\"/>", true, false },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.getFile().replaceWithText(c.xml));
        ASSERT_TRUE(jcEngine::readOptionsFile(file.getFile())) << c.xml;
        EXPECT_EQ(getIRnormalizationOption(), c.irNormalization) << c.xml;
        EXPECT_EQ(getIgnoreOldKypProfilesOption(), c.ignoreOld) << c.xml;
    }
    // A file of another root changes nothing.
    ASSERT_TRUE(file.getFile().replaceWithText("<optionz bIRnormalization=\"0\"/>"));
    EXPECT_FALSE(jcEngine::readOptionsFile(file.getFile()));
    EXPECT_TRUE(getIRnormalizationOption());
    setIgnoreOldKypProfilesOption(false);
}

TEST(EngineOptions, EngineStartPublishesTheProcessDefaults)
{
    setIRnormalizationOption(false);
    jcEngine::getOptions().irNormalization = true;
    engineFixture f;
    EXPECT_TRUE(getIRnormalizationOption());
}

TEST(EngineAudioFiles, LoaderMessagesBecomeNotificationsAndTheForwarderReads)
{
    engineFixture f;   // installs the engine's message path
    recordAttention();
    testAttention::clear();
    alignedbuffer<float> l(4), r(4);
    l[0] = 1.0f;
    EXPECT_EQ(jcEngine::loadAudioFile("/no/such/file.wav", l, r, 48000.0, false, 0, nullptr, true, false), 0);
    EXPECT_EQ(l[0], 0.0f);   // cleared first
    EXPECT_EQ(testAttention::messages(),
              juce::StringArray("Could not load file /no/such/file.wav\n\nPlease check file permissions or path."));

    // A real file through the forwarder: a 100-sample WAV at 48 kHz read at 48 kHz.
    juce::TemporaryFile wav(".wav");
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> w(
            format.createWriterFor(new juce::FileOutputStream(wav.getFile()), 48000.0, 1, 16, {}, 0));
        ASSERT_NE(w, nullptr);
        juce::AudioBuffer<float> b(1, 100);
        for (int i = 0; i < 100; ++i)
            b.setSample(0, i, 0.5f);
        w->writeFromAudioSampleBuffer(b, 0, 100);
    }
    EXPECT_EQ(jcEngine::loadAudioFile(wav.getFile().getFullPathName(), l, r, 48000.0, true, 0, nullptr, true, false),
              100);
    EXPECT_NEAR(l[50], 0.5f, 1e-4f);
    quietAttention();
}

TEST(AlignedBuffer, DoubleFillSetsTheRangeOnly)
{
    struct Case
    {
        int start, end;
        std::vector<double> expected;
    } cases[] = {
        { 0, -1, { 7, 7, 7, 7, 7 } },
        { 1, 3, { 0, 7, 7, 0, 0 } },
        { 3, 99, { 0, 0, 0, 7, 7 } },   // limited to the samples present
        { -2, 1, { 7, 0, 0, 0, 0 } },
        { 4, 2, { 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        alignedbuffer<double> b(5);
        b.fill(7.0, c.start, c.end);
        EXPECT_EQ(std::vector<double>(b.data, b.data + b.size), c.expected) << c.start << ".." << c.end;
    }
}

TEST(KypMeasurement, FinishingARunClearsItsFlagsAndOpensWhatItAskedFor)
{
    struct measuringEditor : juce::Component, jEngineEditor
    {
        void rebuildChainViews() override {}
        void startRebuildTimer() override {}
        bool isForChain(int, int) override { return true; }
        int getGigModeState() override { return 0; }
        void openProfilingProgress(const juce::String&, const juce::String& cancel, const juce::String& progress,
                                   bool) override
        {
            opened.add(cancel + "/" + progress);
        }
        void openOutputProfileBrowser() override { ++browsers; }
        void offerInputProfileSave() override { ++saveOffers; }
        juce::StringArray opened;
        int browsers = 0, saveOffers = 0;
    };
    engineFixture f;
    f.prepare(48000.0f);
    measuringEditor editor;
    f.engine->setEditor(&editor);

    f.engine->setEngineValue("profilenow", 0, true, true);
    EXPECT_TRUE(f.engine->isProfiling(false));
    EXPECT_EQ(editor.opened, juce::StringArray("profilecancel/profileprogress"));
    f.engine->finishOutputProfiling(true);
    EXPECT_FALSE(f.engine->isProfiling(false));
    EXPECT_EQ(editor.browsers, 1);
    f.engine->finishOutputProfiling(true);   // the run is over: nothing more
    EXPECT_EQ(editor.browsers, 1);

    // The instrument run offers the save only when it was started with 1.
    for (const int startValue : { 0, 1 })
    {
        editor.saveOffers = 0;
        f.engine->setEngineValue("pickupprofilenow", startValue, true, true);
        EXPECT_TRUE(f.engine->isProfiling(true));
        f.engine->finishInputProfiling(true);
        EXPECT_EQ(editor.saveOffers, startValue) << startValue;
    }
    EXPECT_FALSE(f.engine->isProfiling(true));
    f.engine->setEditor(nullptr);
}
