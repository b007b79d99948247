/*
 * Checks how the convolution circuits find recordings and microphones, derive their distance
 * filters, step through installed items and exchange responses during playback. Every test runs on
 * the CabinetContent fixture, which writes a new content tree and later deletes it. Parameters
 * stored before prepare() shape the first build; later setParameter() calls cause the rebuilds or
 * fades under test. Results are read from the circuit's own members or from its output samples.
 * Recordings differ in length, so the size of a mixer row tells which file was loaded.
 */
#include "tests/cabinets/cabinet_fixture.h"
#include "tests/support/avx_copies.h"

#include "common/archive/jSimpleArchive.h"
#include "common/circuits/circuitRegistry.h"
#include "common/convolution/convolution_circuits.h"
#include "common/convolution/ircontent.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"

#include <chrono>
#include <thread>

#include <cmath>

namespace
{
using cabfix::impulse;
using cabfix::wavData;
using cabfix::textData;

constexpr double rate = 48000.0;
// The lengths act as fingerprints: 300, 500 and 400 for the recordings and 50 for the microphone.
// A row convolved with the microphone holds the sum of both lengths, so 350 means the on-axis file
// and 550 the plain one.
const std::vector<float> recOnAxis = cabfix::decaying(300, 48000.0f, 11);
const std::vector<float> recPlain = cabfix::decaying(500, 48000.0f, 12);
const std::vector<float> recOffAxisOne = cabfix::decaying(400, 48000.0f, 13);
const std::vector<float> micResponse = cabfix::decaying(50, 48000.0f, 14);

// Each element covers one case: recording 0 has a position alone, 1 adds a distance, the
// capitalised one has no number and lies off centre, and 4 has no position. The leading comma in
// postfilters leaves the first filter unset and gives the low-pass to the second.
const char* cabinetMeta =
    "<cab SpeakerImpedanceGen2=\"t=lp f=5000\" SpeakerImpedanceGen2_horn=\"t=hp f=100\" postfilters=\",t=lp f=2000\">"
    "<recording number=\"0\" pos=\"50, 50\"/>"
    "<recording number=\"1\" pos=\"50, 50\" distance=\"11.8\"/>"
    "<RECORDING pos=\"60, 60\"/>"
    "<recording number=\"4\"/>"
    "</cab>";

// The content tree: a folder cabinet (with horn and port, Windows-style entry
// case), a packed cabinet, a legacy-named cabinet, microphones as folder and pack.
struct CabinetContent : ::testing::Test
{
    // Built before SetUp() and destroyed after the test body, so circuits local to a test are gone
    // before the folder is deleted.
    cabfix::contentFolder content;

    void SetUp() override
    {
        testAttention::clear();
        // This cabinet has "0 onaxis.wav" and "0.wav" but no off-axis file for recording 0, and
        // for recording 1 an off-axis file alone. The suffix tests depend on exactly these gaps.
        const auto cab = content.file("composite ir/cabs/KR77 2x12 Combo");
        ASSERT_TRUE(cabfix::writeWav(cab.getChildFile("0 onaxis.wav"), recOnAxis, rate));
        ASSERT_TRUE(cabfix::writeWav(cab.getChildFile("0.wav"), recPlain, rate));
        ASSERT_TRUE(cabfix::writeWav(cab.getChildFile("1 OffAxis.WAV"), recOffAxisOne, rate));
        // The reader picks the decoder from the content, so a WAV serves as horn and port.
        ASSERT_TRUE(cabfix::writeWav(cab.getChildFile("horn.opus"), impulse(100, 0), rate));
        ASSERT_TRUE(cabfix::writeWav(cab.getChildFile("Port.opus"), impulse(100, 0), rate));
        ASSERT_TRUE(cab.getChildFile("Meta.XML").replaceWithText(cabinetMeta));

        // The pack has one recording, no horn, no port and a single impedance text, so it differs
        // from the folder cabinet in everything the tests read.
        ASSERT_TRUE(cabfix::writePack(content.file("composite ir/cabs/Pack Cab.sa"),
                                      { { "0.wav", wavData(recPlain, rate) },
                                        { "meta.xml", textData("<cab sort=\"1\" SpeakerImpedanceGen2=\"t=ls f=80\"/>") } }));
        ASSERT_TRUE(cabfix::writeWav(content.file("composite ir/cabs/KR77 Prototype 1x12/0.wav"), recPlain, rate));

        const auto mic = content.file("composite ir/mikes/R121");
        ASSERT_TRUE(cabfix::writeWav(mic.getChildFile("mike.wav"), micResponse, rate));
        ASSERT_TRUE(mic.getChildFile("meta.xml").replaceWithText("<mike type=\"Directional\"/>"));
        ASSERT_TRUE(cabfix::writePack(content.file("composite ir/mikes/Omni Mic.sa"),
                                      { { "mike.wav", wavData(micResponse, rate) },
                                        { "meta.xml", textData("<mike type=\"omni\"/>") } }));
        // create() also makes the missing parent folders, which replaceWithText() doesn't do. This
        // microphone has a description but no mike.wav, so the recording is used alone.
        ASSERT_TRUE(content.file("composite ir/mikes/No Mic/meta.xml").create().ok());
        ASSERT_TRUE(content.file("composite ir/mikes/No Mic/meta.xml").replaceWithText("<mike type=\"directional\"/>"));
    }

    // The values are stored before prepare(), so the first build already uses them. A test that
    // wants to see a change calls setParameter() on the finished circuit.
    std::unique_ptr<II_circuit> makeCabinet(std::initializer_list<std::pair<const char*, juce::var>> values = {},
                                            bool dbl = false)
    {
        auto c = cabfix::make("convolution_circuit_ext", dbl);
        for (const auto& [k, v] : values)
            c->storeParameter(k, v, true);
        cabfix::prepare(*c, rate);
        return c;
    }

    // Works for circuits made in single precision. The cast to a reference throws std::bad_cast
    // for a double one, so tests with dbl set cast for themselves.
    static convolution_circuit_ext<float>& of(II_circuit& c) { return dynamic_cast<convolution_circuit_ext<float>&>(c); }
};
} // namespace

TEST_F(CabinetContent, RecordingFileFollowsTheSuffixCandidates)
{
    auto c = makeCabinet();
    auto& e = of(*c);
    ASSERT_NE(e.cabinetArchive, nullptr);
    ASSERT_NE(e.microphoneArchive, nullptr);
    EXPECT_EQ(e.positionSuffix, " onaxis");
    EXPECT_EQ(e.mixer.rows[0].samples.size, 300 + 50);   // "0 onaxis.wav" x microphone
    EXPECT_EQ((int) c->getParameter("HAS_DIRECTIONAL_MIKE"), 1);
    EXPECT_EQ((int) c->getParameter("iHornIsAvailable"), 1);
    EXPECT_EQ((int) c->getParameter("iHornIsEnabled"), 1);
    EXPECT_EQ((int) c->getParameter("iPortIsAvailable"), 1);
    // Row 0 is the recording, row 1 the horn and row 2 the port. The last two are 100 samples
    // long, plus 50 for the microphone.
    EXPECT_EQ(e.mixer.rows[1].samples.size, 150);
    EXPECT_EQ(e.mixer.rows[2].samples.size, 150);
    // fPortAmount 0: the port row is there at -192 dB.
    EXPECT_NEAR(e.mixer.rows[2].gain, std::exp(-192.0 * 0.1155268), 1e-12);
    // Sound takes about 0.148 ms for 5.08 cm, which is 7.1 samples at this rate, rounded to 7.
    EXPECT_EQ(e.mixer.rows[0].delay, 7);   // 2 inches at 48 kHz
    EXPECT_TRUE(e.mixer.convolver->isLoaded());

    // From here each setParameter() rebuilds the mix, and the size of row 0 shows which candidate
    // won.
    c->setParameter("mike_offaxis", 1, true, true);   // no "0 offaxis.*": "0.wav"
    EXPECT_EQ(e.positionSuffix, " offaxis");
    EXPECT_EQ(e.mixer.rows[0].samples.size, 500 + 50);
    c->setParameter("cab_recording", 1, true, true);  // "1 OffAxis.WAV", found ignoring case
    EXPECT_EQ(e.mixer.rows[0].samples.size, 400 + 50);
    c->setParameter("cab_recording", 7, true, true);  // no such recording: row 0 empty, horn and port stay
    EXPECT_EQ(e.mixer.rows[0].samples.size, 0);
    EXPECT_EQ(e.mixer.rows[1].samples.size, 150);

    // Available means that the cabinet has a horn file, enabled that it is mixed in. Switching it
    // off empties row 1 but leaves the first flag at 1.
    c->setParameter("iDoEnableHorn", 0, true, true);
    EXPECT_EQ((int) c->getParameter("iHornIsAvailable"), 1);
    EXPECT_EQ((int) c->getParameter("iHornIsEnabled"), 0);
    EXPECT_EQ(e.mixer.rows[1].samples.size, 0);
}

TEST_F(CabinetContent, CompensationShelfFromTheRecordingPosition)
{
    struct row { int recording; int offAxis; double distance; double shelfDb; };
    // Recording 0 gets 3.2, or 3.2 x 1.41 = 4.512 off axis, and recording 1 gets 11.8 + 3.2 = 15.
    // Position 60, 60 lies sqrt(200) = 14.14 from 50, 50, so its distance is 3.2 - 2.4 x 1.14 /
    // 29, about 3.105. A distance of -1 stands for no compensation.
    const row rows[] = {
        { 0, 0, 3.2, -26.32 }, { 0, 1, 4.512, -23.52 }, { 1, 0, 15.0, -14.36 },
        { -1, 0, 3.2 - 2.4 * (std::sqrt(200.0) - 13.0) / 29.0, 0.0 },   // the element without "number"
        { 4, 0, -1.0, 0.0 },   // no "pos": no compensation
        { 5, 0, -1.0, 0.0 },   // no element
    };
    for (const auto& r : rows)
    {
        auto c = makeCabinet({ { "cab_recording", r.recording }, { "mike_offaxis", r.offAxis } });
        auto& e = of(*c);
        EXPECT_NEAR(e.recordingDistance, r.distance, 1e-9) << r.recording << "/" << r.offAxis;
        if (r.distance > 0.0)
        {
            EXPECT_EQ(e.shelf.type, "ls");
            EXPECT_DOUBLE_EQ(e.shelf.frequency, 12.0);
            // A shelfDb of 0 in the table means that the gain is worked out here. The listed
            // values follow the same formula: for 3.2 it is -8.656 x ln(20.93) = -26.32.
            const double expected = r.shelfDb != 0.0 ? r.shelfDb : -8.656 * std::log(1.0 + 63.77952755905511 / r.distance);
            EXPECT_NEAR(e.shelf.gainDb, expected, 0.005) << r.recording;
        }
        else
            EXPECT_EQ(e.shelf.type, "none") << r.recording;
    }
}

TEST_F(CabinetContent, OmniMicrophoneCountsAsFarAway)
{
    auto c = makeCabinet({ { "mike_name", "Omni Mic" } });
    auto& e = of(*c);
    EXPECT_EQ(e.positionSuffix, " omni");
    // The large distance makes both corrections all but vanish: the shelf comes to -8.656 x ln(1 +
    // 0.0000638) = -0.00055 dB and the proximity factor to about 0.00005.
    EXPECT_EQ(e.recordingDistance, 1000000.0);
    EXPECT_NEAR(e.shelf.gainDb, -0.00055, 0.00001);
    EXPECT_EQ((int) c->getParameter("HAS_DIRECTIONAL_MIKE"), 0);
    EXPECT_EQ(e.mixer.rows[0].samples.size, 500 + 50);   // "0 omni.*" missing: "0.wav"
    EXPECT_NEAR((double) e.c, 162.0 / (1000000.0 * 2.54 + 1000000.0), 1e-9);
}

TEST_F(CabinetContent, WindowsNamesLetterCaseAndLegacyNamesResolve)
{
    struct row { const char* root; const char* cab; const char* mic; int rowLength; };
    // Roots and names come with either slash, other letter case, a parent step or an old name. The
    // row length proves the match: 350 is the on-axis file with the microphone, 550 the plain one
    // with it, and 300 the on-axis file without any response from the microphone.
    const row rows[] = {
        { "\\composite ir\\", "\\kr77 2X12 COMBO", "r121", 350 },
        { "/Composite IR/", "80'S KR77 1x12", "Shure R121", 550 },
        { "composite ir", "KR77 2x12 Combo", "No Mike", 300 },   // no mike.wav: the recording alone
        { "composite ir", "pack cab", "omni MIC", 550 },
        { "composite ir\\", "Sub\\..\\KR77 2x12 Combo", "Royer R121", 350 },
    };
    for (const auto& r : rows)
    {
        auto c = makeCabinet({ { "cContentsRoot", r.root }, { "cab_name", r.cab }, { "mike_name", r.mic } });
        auto& e = of(*c);
        EXPECT_NE(e.cabinetArchive, nullptr) << r.cab;
        EXPECT_NE(e.microphoneArchive, nullptr) << r.mic;
        EXPECT_EQ(e.mixer.rows[0].samples.size, r.rowLength) << r.cab << " / " << r.mic;
        EXPECT_TRUE(e.mixer.convolver->isLoaded()) << r.cab;
    }
    auto c = makeCabinet({ { "mike_name", "No Mike" } });
    // An old name isn't just resolved for loading: the stored parameter itself changes to the
    // installed name.
    EXPECT_EQ(c->getParameter("mike_name").toString(), "No Mic");
}

TEST_F(CabinetContent, MissingItemPlaysTheFirstInstalledOneAndNothingInstalledPassesThrough)
{
    // An old preset's cabinet that is not installed plays the first shipped one (name order), not the raw input.
    auto c = makeCabinet({ { "cab_name", "Nope" } });
    auto& e = of(*c);
    ASSERT_NE(e.cabinetArchive, nullptr);
    // In name order this folder comes before the other folder cabinet and the pack.
    EXPECT_TRUE(e.cabinetArchive->getPath().endsWith("KR77 2x12 Combo"));
    EXPECT_TRUE(e.mixer.convolver->isLoaded());
    // The impedance also comes from the cabinet that is really played, here its horn variant
    // because that cabinet has a horn.
    EXPECT_EQ(e.impedance, "t=hp f=100");

    // No content at all: the input passes unchanged and no impedance is published.
    auto bare = makeCabinet({ { "cContentsRoot", "nothing installed" } });
    auto& b = of(*bare);
    EXPECT_EQ(b.cabinetArchive, nullptr);
    EXPECT_FALSE(b.mixer.convolver->isLoaded());
    EXPECT_TRUE(b.impedance.isEmpty());
    // With no response loaded, the output must equal the input exactly on both channels, so the
    // pairs are compared without a tolerance.
    const auto out = cabfix::run(*bare, false, { 0.5f, 0.25f }, { -0.5f, 1.0f });
    EXPECT_EQ(out[0], std::make_pair(0.5f, -0.5f));
    EXPECT_EQ(out[1], std::make_pair(0.25f, 1.0f));
}

TEST_F(CabinetContent, ArchivesAreReusedForFolderItemsOnly)
{
    auto c = makeCabinet();
    auto& e = of(*c);
    // Kept for comparing addresses: the same address after a rebuild shows that the open folder
    // was used again.
    const auto* folderCab = e.cabinetArchive.get();
    c->setParameter("mike_inches", 3.0, true, true);   // no rebuild
    c->setParameter("cab_recording", 0, true, true);   // rebuild, same folder item
    EXPECT_EQ(e.cabinetArchive.get(), folderCab);
    c->setParameter("cab_name", "Pack Cab", true, true);
    // The name now leads to a pack, so the archive is another one and the impedance text is the
    // pack's.
    ASSERT_NE(e.cabinetArchive, nullptr);
    EXPECT_TRUE(e.cabinetArchive->getPath().endsWith("Pack Cab.sa"));
    EXPECT_EQ(e.impedance, "t=ls f=80");
}

TEST_F(CabinetContent, FadeStartsAtOneThousandthAndStopsAtOne)
{
    // Double precision: the float denormal guard would round these small values.
    auto c = makeCabinet({ { "mike_inches", 0.0 } }, true);   // no delay: the first sample is not 0
    auto& e = dynamic_cast<convolution_circuit_ext<double>&>(*c);
    // Gives the level without the restarted fade. Its first sample must not be 0, or the ratio
    // checked below would prove nothing.
    const auto steady = cabfix::run(*c, true, impulse(8, 0), {});
    ASSERT_NE(steady[0].first, 0.0f);
    // Clears what the first run left in the circuit, so both runs begin from the same state and
    // differ by the fade alone.
    c->resetState();
    c->setParameter("mike_gain_db", 0.0, true, true);   // same gain: no rebuild, but the fade restarts
    EXPECT_EQ(e.fadeGain, 0.0);
    // At 0.001 a frame the fade needs about 1000 frames, so 1500 are enough to reach 1.
    const auto faded = cabfix::run(*c, true, impulse(1500, 0), {});
    EXPECT_NEAR(faded[0].first, 0.001 * steady[0].first, 1e-6 * std::abs(steady[0].first));
    EXPECT_EQ(e.fadeGain, 1.0);
}

// A new response (the microphone turned off axis) crossfades from the playing one: no step
// where it switches, sample by sample and by blocks (300 samples:
// longer than the crossfade's pieces).
TEST_F(CabinetContent, ChangedResponseCrossfadesFromThePlayingOne)
{
    // A quarter of a second is 12000 samples; the change falls at 6000, and ms is 48 samples.
    const int length = (int) rate / 4, at = length / 2, ms = (int) rate / 1000;
    std::vector<float> sine((size_t) length);
    for (int i = 0; i < length; ++i)
        sine[(size_t) i] = 0.1f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
    for (const int block : { 1, 64, 300 })
    {
        SCOPED_TRACE("block " + std::to_string(block));
        auto c = makeCabinet();
        std::vector<float> out;
        // Plays part of the sine and appends the output to out. A block size of 1 takes the
        // per-sample function, the others the block function, which overwrites x with its result;
        // the last block is cut to what remains.
        const auto play = [&](int from, int to) {
            std::vector<float> x(sine.begin() + from, sine.begin() + to);
            if (block == 1)
            {
                for (const auto& [l, r] : cabfix::run(*c, true, x, {}))
                    out.push_back(l);
                return;
            }
            const auto f = c->getBlockFunction(true);
            ASSERT_TRUE(f.isValid());
            for (size_t i = 0; i < x.size(); i += (size_t) block)
                f(x.data() + i, nullptr, (int) std::min<size_t>((size_t) block, x.size() - i));
            out.insert(out.end(), x.begin(), x.end());
        };
        play(0, at);
        c->setParameter("mike_offaxis", 1, true, true);   // "0.wav" in place of "0 onaxis.wav"
        play(at, length);
        // The largest difference between neighbouring samples in the range. The loop starts at
        // from + 1, so from itself serves as the first neighbour.
        const auto largestStep = [&](int from, int to) {
            double d = 0.0;
            for (int i = from + 1; i < to; ++i)
                d = std::max(d, (double) std::abs(out[(size_t) i] - out[(size_t) i - 1]));
            return d;
        };
        // what the sine's steepest slope gives at either level, with a margin for the blend
        const double held = std::max(largestStep(at - 20 * ms, at), largestStep(length - 20 * ms, length));
        // Silence would have no steps at all, and the comparison and the ratio in the message both
        // need a real reference.
        ASSERT_GT(held, 0.0);
        // Starting at at - 1 takes in the difference between the last sample of the old response
        // and the first after the change, where a hard switch would show.
        EXPECT_LT(largestStep(at - 1, at + 30 * ms), 1.2 * held)
            << "a step " << largestStep(at - 1, at + 30 * ms) / held << " times the held ones'";
    }
}

// The block form gives the per-sample values, mono and stereo, with and without the
// post-filter, and through the fade a change restarts.
TEST_F(CabinetContent, BlockFormGivesThePerSampleValues)
{
    // The higher rate slows the decay: after 3000 samples the envelope is still at exp(-0.43),
    // about 0.65, so the signal stays well above zero to the end.
    const auto left = cabfix::decaying(3000, 480000.0f, 21), right = cabfix::decaying(3000, 480000.0f, 22);
    // The lengths repeat until the input is used up. They add up to 814, so the 3000 samples take
    // three rounds and part of a fourth, ending in a shortened block.
    const int blocks[] = { 64, 1, 200, 37, 512 };
    for (const bool mono : { true, false })
        for (const bool post : { true, false })
        {
            SCOPED_TRACE(std::string(mono ? "mono" : "stereo") + (post ? " post" : ""));
            // Two equal circuits are needed because filters, convolver and fade all carry state
            // from sample to sample.
            auto bySample = makeCabinet(), byBlock = makeCabinet();
            for (auto* c : { bySample.get(), byBlock.get() })
            {
                // The description leaves the first post-filter unset, so clearing the second
                // leaves none at work.
                if (! post)
                    ircontent::resetToNone(of(*c).post2);
                c->setParameter("mike_gain_db", 0.0, true, true);   // the fade restarts
            }
            // Makes sure the comparison really runs through a fade. Storing the same gain causes
            // no rebuild and so keeps the responses equal.
            ASSERT_LT(of(*byBlock).fadeGain, 1.0f);
            const auto want = cabfix::run(*bySample, mono, left, right);
            const auto f = byBlock->getBlockFunction(mono);
            ASSERT_TRUE(f.isValid());
            std::vector<float> l = left, r = right;
            for (size_t at = 0, b = 0; at < l.size(); ++b)
            {
                const int n = (int) std::min<size_t>((size_t) blocks[b % std::size(blocks)], l.size() - at);
                // The block function works in place and takes a null right channel in mono.
                f(l.data() + at, mono ? nullptr : r.data() + at, n);
                at += (size_t) n;
            }
            for (size_t i = 0; i < l.size(); ++i)
            {
                // An exact comparison: the two forms have to do the same operations in the same
                // order, since even a regrouped sum could change the last bit.
                ASSERT_EQ(l[i], want[i].first) << i;
                if (! mono)
                {
                    ASSERT_EQ(r[i], want[i].second) << i;
                }
            }
            // After a block the output pin still has to hold the last sample, just as the
            // per-sample form leaves it.
            EXPECT_EQ(byBlock->getOutputPin(0)->value[0], want.back().first);
        }
}

// The shaping after the convolution written out sample by sample (each first-order step
// and its guard on the filter's own members, the fade raised once per frame for both
// channels): both forms of the cabinet give its values bit for bit, mono and stereo,
// with and without the post-filter, through a fade and with the proximity filter on, in both
// copies of the shaping.
TEST_F(CabinetContent, ShapingGivesTheStepBySampleValues)
{
    const auto left = cabfix::decaying(3000, 480000.0f, 23), right = cabfix::decaying(3000, 480000.0f, 24);
    // The output is worked out from the old history before that is overwritten. Values below 1e-8
    // become 0 before they are stored, so the guard also acts on the feedback of the next sample.
    auto step = [](genfilter<float>& f, float x, int ch) {
        float y = f.fb0 * x + f.fb1 * f.x1[ch] + f.p * f.y1[ch];
        y = std::abs(y) < 1.0e-8f ? 0.0f : y;
        f.x1[ch] = x;
        f.y1[ch] = y;
        return y;
    };
    // in the copy the processor takes, and where it has AVX in the copy without as well
    forEachAvxCopy([&](bool avx) {
        for (const bool mono : { true, false })
            for (const bool post : { true, false })
                for (const bool byBlock : { false, true })
                {
                    SCOPED_TRACE(std::string(mono ? "mono" : "stereo") + (post ? " post" : "")
                                 + (byBlock ? " block" : "") + (avx ? " (AVX copy)" : ""));
                    auto tested = makeCabinet({ { "mike_inches", 1.0 } }),
                         reference = makeCabinet({ { "mike_inches", 1.0 } });
                    for (auto* c : { tested.get(), reference.get() })
                    {
                        if (! post)
                            ircontent::resetToNone(of(*c).post2);
                        c->setParameter("mike_gain_db", 0.0, true, true);   // the fade restarts
                    }
                    auto& r = of(*reference);
                    ASSERT_LT(r.fadeGain, 1.0f);
                    // A proximity factor of 0 would drop that filter from the sum, and an error in
                    // it would go unnoticed; the 1 inch distance set above keeps it at work.
                    ASSERT_NE(r.c, 0.0f);
                    std::vector<std::pair<float, float>> want;
                    for (size_t i = 0; i < left.size(); ++i)
                    {
                        float y[2];
                        for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                        {
                            // The order is convolution, shelf, then gain. The proximity filter
                            // runs on that result, and its output is added, scaled by c. Grouping
                            // matters because the results are compared exactly.
                            const float a =
                                r.g
                                * step(r.shelf, r.mixer.convolver->processSample(ch == 0 ? left[i] : right[i], ch), ch);
                            y[ch] = a + r.c * step(r.proximity, a, ch);
                        }
                        // Raised after both channels have been shaped and before either is faded,
                        // so left and right get the same gain and the first frame is not
                        // multiplied by 0.
                        if (r.fadeGain < 1.0f)
                            r.fadeGain = std::min(1.0f, r.fadeGain + r.fadeStep);
                        for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                        {
                            y[ch] = r.fadeGain * y[ch];
                            // The second post-filter runs before the first. They share no state,
                            // but swapping them would change the rounding.
                            if (post)
                                y[ch] = step(r.post1, step(r.post2, y[ch], ch), ch);
                        }
                        // In mono the left value stands for both channels, as it does for the
                        // block results below.
                        want.emplace_back(y[0], mono ? y[0] : y[1]);
                    }
                    std::vector<std::pair<float, float>> got;
                    if (byBlock)
                    {
                        std::vector<float> l = left, rr = right;
                        const auto f = tested->getBlockFunction(mono);
                        ASSERT_TRUE(f.isValid());
                        // lengths around the eight-sample turns of the shelf's sums, and one sample
                        const int lengths[] = { 64, 1, 8, 9, 17, 7, 16, 2, 255, 10, 256, 15 };
                        for (size_t at = 0, b = 0; at < l.size(); ++b)
                        {
                            const int n =
                                (int) std::min<size_t>((size_t) lengths[b % std::size(lengths)], l.size() - at);
                            f(l.data() + at, mono ? nullptr : rr.data() + at, n);
                            at += (size_t) n;
                        }
                        for (size_t i = 0; i < l.size(); ++i)
                            got.emplace_back(l[i], mono ? l[i] : rr[i]);
                    }
                    else
                        got = cabfix::run(*tested, mono, left, right);
                    for (size_t i = 0; i < want.size(); ++i)
                    {
                        ASSERT_EQ(got[i].first, want[i].first) << i;
                        ASSERT_EQ(got[i].second, want[i].second) << i;
                    }
                }
    });
}

TEST_F(CabinetContent, SecondPostFilterAloneTakesThePostFilterPath)
{
    // The description sets only the second post-filter (a 2 kHz low-pass).
    auto c = makeCabinet();
    auto& e = of(*c);
    EXPECT_EQ(e.post1.type, "none");
    EXPECT_EQ(e.post2.type, "lp");
    const auto withPost = cabfix::run(*c, true, impulse(64, 0), {});
    c->resetState();
    // With the state cleared and the filter removed, the second run differs from the first by the
    // post-filter, so a difference in the output shows that it had been applied even though the
    // first filter is unset.
    ircontent::resetToNone(e.post2);
    const auto without = cabfix::run(*c, true, impulse(64, 0), {});
    double difference = 0.0;
    for (size_t i = 0; i < withPost.size(); ++i)
        difference += std::abs(withPost[i].first - without[i].first);
    EXPECT_GT(difference, 1e-4);
}

TEST_F(CabinetContent, ImpedanceTextIsPublishedWithAndWithoutHorn)
{
    const juce::TemporaryFile moduleFolder;
    const auto dir = moduleFolder.getFile();
    ASSERT_TRUE(dir.getChildFile("meta.xml").create().ok());
    ASSERT_TRUE(dir.getChildFile("meta.xml").replaceWithText("<module UUID=\"uuid\" name=\"Cab\"/>"));
    // A minimal module: the shared net names connect input to cabinet by "a" and cabinet to output
    // by "b".
    ASSERT_TRUE(dir.getChildFile("circuitnetwork.xml")
                    .replaceWithText("<circuitnetwork>"
                                     "<circuit stockname=\"moduleinput\" SUID=\"1\"><nodemap MODULEINPUT=\"a\"/></circuit>"
                                     "<circuit stockname=\"convolution_circuit_ext\" SUID=\"2\"><nodemap In=\"a\" Out=\"b\"/></circuit>"
                                     "<circuit stockname=\"moduleoutput\" SUID=\"3\"><nodemap MODULEOUTPUT=\"b\"/></circuit>"
                                     "</circuitnetwork>"));
    registerAllCircuitTypes();
    // There is no engine here. The test needs the module just because the cabinet publishes its
    // impedance text in the module's metadata.
    auto m = std::make_unique<jcModule>(nullptr, new jSimpleArchiveDirectory(dir.getFullPathName()), juce::ValueTree(),
                                        juce::MemoryBlock(), "uuid", 0, 1, false);
    m->prepare(true, true, true, false);
    // The cabinet has a horn and it is on, so the _horn text is chosen; switching the horn off
    // below brings the plain one.
    EXPECT_EQ(m->getModuleMeta("SpeakerImpedanceGen2").toString(), "t=hp f=100");
    II_circuit* cab = nullptr;
    for (auto* c : m->getCircuits())
        if (c->getTypeName() == "convolution_circuit_ext")
            cab = c;
    ASSERT_NE(cab, nullptr);
    cab->setParameter("iDoEnableHorn", 0, true, true);
    EXPECT_EQ(m->getModuleMeta("SpeakerImpedanceGen2").toString(), "t=lp f=5000");
    cab->setParameter("cab_name", "Missing", true, true);   // plays the first installed cabinet: its impedance
    EXPECT_EQ(m->getModuleMeta("SpeakerImpedanceGen2").toString(), "t=lp f=5000");
    cab->setParameter("cContentsRoot", "nothing installed", true, true);
    // With no cabinet left the text is emptied, so the value of the previous cabinet doesn't stay
    // behind.
    EXPECT_EQ(m->getModuleMeta("SpeakerImpedanceGen2").toString(), "");
    // The module goes before the folder its archive was opened on is deleted.
    m.reset();
    dir.deleteRecursively();
}

// ---------------------------------------------------------------- stepping

TEST_F(CabinetContent, SteppingSortsPacksByKeyThenName)
{
    const auto cabs = content.file("step/cabs");
    // The key decides before the name: B (1), A (2), then C and D without a key, in name order.
    ASSERT_TRUE(cabfix::writePack(cabs.getChildFile("A.sa"), { { "meta.xml", textData("<cab sort=\"2\"/>") }, { "0.wav", wavData(recPlain, rate) } }));
    ASSERT_TRUE(cabfix::writePack(cabs.getChildFile("B.sa"), { { "meta.xml", textData("<cab sort=\"1\"/>") }, { "0.wav", wavData(recPlain, rate) } }));
    ASSERT_TRUE(cabfix::writePack(cabs.getChildFile("C.sa"), { { "meta.xml", textData("<cab/>") }, { "0.wav", wavData(recPlain, rate) } }));
    ASSERT_TRUE(cabfix::writePack(cabs.getChildFile("D.sa"), { { "0.wav", wavData(recPlain, rate) } }));
    ASSERT_TRUE(cabfix::writeWav(cabs.getChildFile("E/0.wav"), recPlain, rate));   // folder only: not listed
    ASSERT_TRUE(cabs.getChildFile("Broken.sa").replaceWithText("not an archive"));

    auto c = makeCabinet({ { "cContentsRoot", "/step/" } });
    auto& e = of(*c);
    struct row { const char* from; int step; const char* to; };
    // Steps past an end stop there: D + 1 stays D, and A - 5 gives B. A step of 0 returns the
    // listed spelling, "B" for "b". A starting name that isn't listed gives an empty result.
    const row rows[] = { { "B", 1, "A" }, { "D", 1, "D" }, { "A", -5, "B" }, { "b", 0, "B" }, { "C", 1, "D" },
                         { "B", 2, "C" }, { "E", 1, "" },  { "Broken", 0, "" } };
    for (const auto& r : rows)
    {
        c->storeParameter("cab_name", r.from, true);
        EXPECT_EQ(e.stepContentItem("cab_name", "/cabs", r.step), r.to) << r.from << " " << r.step;
    }

    // Through the parameter: the name is stored and the recording number reset.
    c->storeParameter("cab_name", "B", true);
    // A number other than 0, so that the reset made by the step can be seen.
    c->storeParameter("cab_recording", 3, true);
    c->setParameter("iCabStep", 1, true, true);
    EXPECT_EQ(c->getParameter("cab_name").toString(), "A");
    EXPECT_EQ((int) c->getParameter("cab_recording"), 0);
    ASSERT_NE(e.cabinetArchive, nullptr);
    EXPECT_TRUE(e.cabinetArchive->getPath().endsWith("A.sa"));

    // The folder cabinet can be selected by name but isn't in the stepping list, so there is no
    // position to step from.
    c->storeParameter("cab_name", "E", true);
    c->setParameter("iCabStep", 1, true, true);     // not listed: nothing changes
    EXPECT_EQ(c->getParameter("cab_name").toString(), "E");
}

TEST_F(CabinetContent, SortKeysCompareByCharacterCode)
{
    const auto mikes = content.file("keys/mikes");
    const char* keys[][2] = { { "P", "9" }, { "Q", "10" }, { "R", "a" }, { "S", "Z" } };
    for (const auto& k : keys)
        ASSERT_TRUE(cabfix::writePack(mikes.getChildFile(juce::String(k[0]) + ".sa"),
                                      { { "meta.xml", textData("<mike sort=\"" + juce::String(k[1]) + "\"/>") } }));
    auto c = makeCabinet({ { "cContentsRoot", "keys" }, { "mike_name", "Q" } });
    auto& e = of(*c);
    // 10, 9, Z, a
    EXPECT_EQ(e.stepContentItem("mike_name", "/mikes", 1), "P");
    // Keys are compared as text: "10" comes before "9" because '1' is less than '9', and "Z"
    // before "a" because capitals have lower codes. The steps count from Q, which has key 10.
    EXPECT_EQ(e.stepContentItem("mike_name", "/mikes", 2), "S");
    EXPECT_EQ(e.stepContentItem("mike_name", "/mikes", 3), "R");
}

// ---------------------------------------------------------------- single-response circuit

TEST_F(CabinetContent, SingleResponseProximity)
{
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/Set/a.wav"), { 1.0f, 0.5f }, rate));
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/Off Axis/b.wav"), { 1.0f }, rate));
    struct row { const char* file; double inches; int on; double c; };
    // Distances are held between 0.28 and 40 inches: 0 and -3 both give 86.4 / 0.7112, about
    // 121.5, and 100 gives 86.4 / 101.6, about 0.85. The off-axis folder, matched in any letter
    // case, multiplies the distance by 1.4. With the effect off the factor is 0.
    const row rows[] = {
        { "impulses/Set/a.wav", 0.0, 1, 86.4 / (0.28 * 2.54) }, { "impulses/Set/a.wav", -3.0, 1, 86.4 / (0.28 * 2.54) },
        { "impulses/Set/a.wav", 100.0, 1, 86.4 / (40.0 * 2.54) }, { "impulses/OFF AXIS/b.wav", 2.0, 1, 86.4 / (2.0 * 2.54 * 1.4) },
        { "impulses/Set/a.wav", 2.0, 0, 0.0 },
    };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            auto c = cabfix::make("convolution_circuit", dbl);
            c->storeParameter("cFileName", r.file, true);
            c->storeParameter("mike_inches", r.inches, true);
            c->storeParameter("USE_PROXIMITY_EFFECT", r.on, true);
            cabfix::prepare(*c, rate);
            // The float and double circuits are unrelated types to the cast, so their values are
            // copied into common variables and checked once below.
            double cc, gg;
            juce::String shelfType;
            if (dbl)
            {
                auto& e = dynamic_cast<convolution_circuit<double>&>(*c);
                cc = e.c, gg = e.g, shelfType = e.shelf.type;
            }
            else
            {
                auto& e = dynamic_cast<convolution_circuit<float>&>(*c);
                cc = e.c, gg = e.g, shelfType = e.shelf.type;
            }
            EXPECT_NEAR(cc, r.c, 1e-3 * std::max(1.0, r.c)) << r.file << " " << r.inches;
            // The gain offsets the proximity factor: 121.5 gives 1 / (3.796 + 1), about 0.21, and
            // a factor of 0 leaves the gain at 1.
            EXPECT_NEAR(gg, 1.0 / (r.c * 0.03125 + 1.0), 1e-5) << r.file;
            EXPECT_EQ(shelfType, r.on ? "ls" : "none");
        }

    // Proximity off: the plain convolution (monaural).
    auto c = cabfix::make("convolution_circuit", false);
    // The leading slash and the other letter case still have to lead to impulses/Set/a.wav.
    c->storeParameter("cFileName", "/impulses/set/A.WAV", true);
    cabfix::prepare(*c, rate);
    // The response is 1, 0.5. The left impulse gives 1 then 0.5, and the right one, of height 2
    // and one sample later, gives 2 then 1: one response serves both channels, but each keeps its
    // own history.
    const auto out = cabfix::run(*c, false, { 1.0f, 0.0f, 0.0f }, { 0.0f, 2.0f, 0.0f });
    EXPECT_NEAR(out[0].first, 1.0f, 1e-6f);
    EXPECT_NEAR(out[1].first, 0.5f, 1e-6f);
    EXPECT_NEAR(out[1].second, 2.0f, 1e-6f);
    EXPECT_NEAR(out[2].second, 1.0f, 1e-6f);
}

TEST_F(CabinetContent, ItemStepWalksEveryFileOfTheFolder)
{
    // The names mix letter case and extensions: the order is a, B, c, README, and the file without
    // an extension is listed as well.
    for (const char* name : { "a.wav", "B.wav", "c.ogg", "README" })
        ASSERT_TRUE(cabfix::writeWav(content.file(juce::String("impulses/set/") + name), { 1.0f }, rate));
    ASSERT_TRUE(cabfix::writeWav(content.file("impulses/set/sub/x.wav"), { 1.0f }, rate));   // a folder: not listed
    ASSERT_TRUE(cabfix::writePack(content.file("impulses/pack.sa"), { { "x.wav", wavData({ 1.0f }, rate) } }));

    auto c = cabfix::make("convolution_circuit", false);
    auto& e = dynamic_cast<convolution_circuit<float>&>(*c);
    struct row { const char* from; int step; const char* to; };
    // Steps stop at the first and last file. Backslashes and letter case in the start name don't
    // matter, and the result has the spelling on disk with forward slashes. A name not found, or
    // one inside a pack, gives an empty result.
    const row rows[] = { { "impulses/set/a.wav", 1, "impulses/set/B.wav" }, { "\\impulses\\set\\b.wav", 1, "impulses/set/c.ogg" },
                         { "impulses/set/a.wav", 3, "impulses/set/README" }, { "impulses/set/README", 1, "impulses/set/README" },
                         { "impulses/set/c.ogg", -9, "impulses/set/a.wav" }, { "impulses/set/none.wav", 1, "" },
                         { "impulses/pack.sa/x.wav", 1, "" } };
    for (const auto& r : rows)
    {
        c->storeParameter("cFileName", r.from, true);
        EXPECT_EQ(e.stepFileInFolder(r.step), r.to) << r.from;
    }
    c->storeParameter("cFileName", "impulses/set/a.wav", true);
    // prepare() isn't called here, so the rate is set by hand before the step loads a response.
    c->sampleRate = rate;
    c->setParameter("iItemStep", 1, true, true);
    EXPECT_EQ(c->getParameter("cFileName").toString(), "impulses/set/B.wav");
    EXPECT_TRUE(e.convolver->isLoaded());
}

// ---------------------------------------------------------------- locking

TEST_F(CabinetContent, RebuildWorksOutsideTheProcessingLockAndSwapsUnderIt)
{
    jcEngineConfig cfg;
    // No engine threads are started, so none of them competes with the test for the processing
    // lock.
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    jcEngine engine(cfg);
    engine.setSampleRate((float) rate);

    const juce::TemporaryFile moduleFolder;
    const auto dir = moduleFolder.getFile();
    ASSERT_TRUE(dir.getChildFile("meta.xml").create().ok());
    ASSERT_TRUE(dir.getChildFile("meta.xml").replaceWithText("<module UUID=\"uuid\" name=\"Cab\"/>"));
    ASSERT_TRUE(dir.getChildFile("circuitnetwork.xml")
                    .replaceWithText("<circuitnetwork>"
                                     "<circuit stockname=\"moduleinput\" SUID=\"1\"><nodemap MODULEINPUT=\"a\"/></circuit>"
                                     "<circuit stockname=\"convolution_circuit_ext\" SUID=\"2\"><nodemap In=\"a\" Out=\"b\"/></circuit>"
                                     "<circuit stockname=\"moduleoutput\" SUID=\"3\"><nodemap MODULEOUTPUT=\"b\"/></circuit>"
                                     "</circuitnetwork>"));
    registerAllCircuitTypes();
    auto m = std::make_unique<jcModule>(&engine, new jSimpleArchiveDirectory(dir.getFullPathName()), juce::ValueTree(),
                                        juce::MemoryBlock(), "uuid", 0, 1, false);
    m->prepare(true, true, true, false);
    convolution_circuit_ext<float>* cab = nullptr;
    for (auto* c : m->getCircuits())
        if (auto* e = dynamic_cast<convolution_circuit_ext<float>*>(c))
            cab = e;
    ASSERT_NE(cab, nullptr);
    ASSERT_TRUE(cab->mixer.convolver->isLoaded());
    EXPECT_EQ(cab->mixer.rows[0].samples.size, 350);
    // Kept to compare addresses, which shows whether the convolver was exchanged.
    const auto* before = cab->mixer.convolver.get();

    // The test holds the processing lock as a running block would. The rebuild
    // (decode, mix, partition spectra) must get through to its queued result; the
    // commit then waits for the lock. The new response crossfades from the one
    // playing, so it raises no operation counter (which fades the whole output out).
    engine.getProcessingLock().enter();
    // The change runs on its own thread because its commit waits for the lock this thread holds;
    // called from here, it couldn't show that wait.
    std::thread worker([cab] { cab->setParameter("cab_recording", 1, true, true); });
    // Polls for up to 20000 turns of at least 1 ms, so a build that never gets through ends in a
    // failed check and not in an endless loop.
    for (int i = 0; i < 20000 && ! cab->mixer.pendingSwapIsLoaded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The state is copied into locals and checked after the lock is released and the worker
    // joined. A failing ASSERT in between would leave the test with the lock held and a joinable
    // thread, whose destructor ends the program.
    const bool queuedWhileHeld = cab->mixer.pendingSwapIsLoaded();
    const int counterWhileHeld = engine.getOperationCounter();
    // What the build wrote is visible.
    const int rowWhileHeld = cab->mixer.rows[0].samples.size;
    const auto* duringCommit = cab->mixer.convolver.get();
    engine.getProcessingLock().exit();
    worker.join();

    EXPECT_TRUE(queuedWhileHeld);
    EXPECT_EQ(counterWhileHeld, 0);
    EXPECT_EQ(rowWhileHeld, 0);   // the rows were rebuilt meanwhile (recording 1 has no on-axis file)
    EXPECT_EQ(duringCommit, before);                    // not swapped before the lock was free
    EXPECT_NE(cab->mixer.convolver.get(), before);      // swapped under it
    // Row 0 is empty, but the horn and port rows still give the convolver a response.
    EXPECT_TRUE(cab->mixer.convolver->isLoaded());
    EXPECT_EQ(engine.getOperationCounter(), 0);
    m.reset();
    dir.deleteRecursively();
}
