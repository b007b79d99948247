#include "tests/default_rig/rig_fixture.h"
#include "tests/support/guitar_kinds.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include "common/spice/spicecircuit.h"
#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>
#include <algorithm>
#include <complex>

// Changing the amp or the cabinet changes the sound, not the level by more than a player's
// touch: every amp module at its defaults, with the cabinet the editor brings along with it,
// plays a plucked-string DI (peak -6 dBFS) within 3 dB of the median of the rig's own amps
// (the DN58 at each position of its damping switch too), and a cabinet alone keeps a DI near
// the level it came in at (an amp plays at line level with or without one).
using namespace rigtest;

namespace
{
constexpr double phraseSeconds = 1.0, measuredPart = 0.5;

struct shippedAmp
{
    juce::String name, uuid, cabinet, microphone;
    bool rig = false;   // one of the rig's own amps (modules/Amplifiers)
};

std::vector<shippedAmp> shippedAmps()
{
    std::vector<shippedAmp> out;
    for (const auto& [f, path, meta] : shippedArchives())
    {
        // the clone player's level is the level of the clone it plays
        if (meta->getStringAttribute("type") != "Amps" || meta->getStringAttribute("name") == "Belvotrix Player")
            continue;
        out.push_back({ meta->getStringAttribute("name"), meta->getStringAttribute("UUID"),
                        meta->getStringAttribute("rir2cab"), meta->getStringAttribute("rir2mike"),
                        f.getParentDirectory().getFileName() == "Amplifiers" });
    }
    return out;
}

jcModule* insertCabinet(rigEngine& e, const juce::String& cabinet, const juce::String& microphone)
{
    auto* cab = e->insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false);
    if (cab != nullptr)
    {
        cab->setCircuitParameter("cab_name", cabinet);
        cab->setCircuitParameter("mike_name", microphone);
    }
    return cab;
}

// A face control set to one of its values, as the face sets it.
struct faceSetting
{
    juce::String control;
    int value = 0;
};

// The amp with the cabinet it names (the profiler, naming none, plays the cabinet it
// imitates); a module that cannot be inserted plays silence.
take ampWithCabinet(const shippedAmp& a, const std::vector<float>& phrase, const faceSetting* setting = nullptr,
                    double measuredSeconds = measuredPart)
{
    rigEngine e(128);
    auto* amp = e->insertModule(nullptr, a.uuid, 0, 1, {}, {}, -1, false, false);
    if (amp == nullptr)
        return {};
    if (a.cabinet.isNotEmpty() && insertCabinet(e, a.cabinet, a.microphone) == nullptr)
        return {};
    renderAsBounce(*e);
    if (setting != nullptr)
        amp->sendGuiCommand(setting->control, setting->value);
    return e.play(phrase, measuredSeconds);
}

// The names of a selector on the module's face, in the order of its values.
juce::StringArray selectorNames(const juce::String& amp, const juce::String& control)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/Amplifiers/" + amp + ".sa").getFullPathName());
    if (const auto face = archive.loadXml("face.xml"))
        for (auto* c : face->getChildWithTagNameIterator("control"))
            if (c->getStringAttribute("control") == control && c->getStringAttribute("kind") == "selector")
                return juce::StringArray::fromTokens(c->getStringAttribute("names"), "|", "");
    return {};
}

TEST(AmpModuleLevels, EveryAmpPlaysNearTheRigAmpsMedian)
{
    constexpr double toleranceDb = 3.0;
    const auto amps = shippedAmps();
    ASSERT_GE(amps.size(), 50u) << "the amp modules are missing from the shared data folder";
    const auto phrase = guitarDi(phraseSeconds, -6.0);
    std::vector<double> levels, peaks, rigLevels;
    for (const auto& a : amps)
    {
        const auto t = ampWithCabinet(a, phrase);
        levels.push_back(dB(t.rms));
        peaks.push_back(t.peak);
        if (a.rig)
            rigLevels.push_back(levels.back());
    }
    ASSERT_GE(rigLevels.size(), 6u);
    const double middle = median(rigLevels);
    std::vector<juce::String> names;
    for (const auto& a : amps)
        names.push_back(a.name);
    // A switch whose positions change the loop gain, with the trim making up the level: the
    // amp plays near the median at each position.
    const std::pair<const char*, const char*> levelKeepingSelectors[] = { { "DN58", "Damping" } };
    for (const auto& [name, control] : levelKeepingSelectors)
    {
        const auto amp = std::find_if(amps.begin(), amps.end(), [&](const shippedAmp& a) { return a.name == name; });
        ASSERT_NE(amp, amps.end()) << name;
        const auto positions = selectorNames(name, control);
        ASSERT_GE(positions.size(), 3) << name << " has no selector " << control << " on its face";
        for (int k = 0; k < positions.size(); ++k)
        {
            const faceSetting setting { control, k };
            const auto t = ampWithCabinet(*amp, phrase, &setting);
            names.push_back(juce::String(name) + " (" + control + " " + positions[k] + ")");
            levels.push_back(dB(t.rms));
            peaks.push_back(t.peak);
        }
    }
    juce::String table, faults;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto cabinet = i < amps.size() ? amps[i].cabinet : juce::String("its cabinet");
        table << names[i] << " (" << (cabinet.isEmpty() ? "own cabinet" : cabinet)
              << "): " << juce::String(levels[i], 1) << " dB RMS, peak " << juce::String(peaks[i], 2) << "\n";
        if (std::abs(levels[i] - middle) > toleranceDb)
            faults << names[i] << ": " << juce::String(levels[i] - middle, 1) << " dB from the rig amps\n";
    }
    std::cout << "rig amps' median " << middle << " dB RMS\n" << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The same on guitars of other kinds (guitar_kinds.h), at peaks of -3 dBFS: every amp module at its
// defaults, with its cabinet, within 4 dB of the rig amps' median on each, and none at the output
// limiter. The amps' trims are fitted on the first two guitars; the 4 dB and the limiter are the
// goals, not fitted bounds. An amp that plays linear with a guitar's crest (the Dorid Lead once did,
// under 1 dB of compression on a 12 dB step) cannot meet both on plucked notes and on chords.
class AmpsOnGuitars : public ::testing::TestWithParam<guitarKind>
{
};

TEST_P(AmpsOnGuitars, EveryAmpPlaysNearTheRigAmpsMedianBelowTheLimiter)
{
    constexpr double toleranceDb = 4.0, limiterPeak = 0.75;
    const auto amps = shippedAmps();
    ASSERT_GE(amps.size(), 50u) << "the amp modules are missing from the shared data folder";
    const auto di = GetParam().di();
    std::vector<double> levels, peaks, rigLevels;
    for (const auto& a : amps)
    {
        const auto t = ampWithCabinet(a, di, nullptr, diMeasuredSeconds);
        levels.push_back(dB(t.rms));
        peaks.push_back(0.0);
        for (const float v : t.samples)
            peaks.back() = std::max(peaks.back(), (double) std::abs(v));
        if (a.rig)
            rigLevels.push_back(levels.back());
    }
    ASSERT_GE(rigLevels.size(), 6u);
    const double middle = median(rigLevels);
    juce::String table, faults;
    int off = 0, hits = 0;
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    for (size_t i = 0; i < amps.size(); ++i)
    {
        const double from = levels[i] - middle;
        lowest = std::min(lowest, from), highest = std::max(highest, from);
        table << amps[i].name << ": " << juce::String(from, 1) << " dB from the median, peak "
              << juce::String(peaks[i], 3) << "\n";
        if (std::abs(from) > toleranceDb)
            ++off, faults << amps[i].name << ": " << juce::String(from, 1) << " dB from the rig amps\n";
        if (peaks[i] >= limiterPeak)
        {
            ++hits;
            faults << amps[i].name << ": reaches the output limiter (peak " << juce::String(peaks[i], 3) << ")\n";
        }
    }
    std::cout << table << GetParam().name << ": rig median " << juce::String(middle, 1) << " dB RMS, range "
              << juce::String(lowest, 1) << " to +" << juce::String(highest, 1) << " dB, " << off
              << " more than 4 dB off, " << hits << " at the limiter\n";
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The Dorid Lead at its defaults, with its cabinet, compresses a 12 dB step of each guitar by at least
// 8 dB, halfway from the factory bank's crunch presets (median 6 dB) to its leads (10.3 dB): a goal,
// not a fitted bound. Its lead side once divided the signal down so far that the amp played linear
// at every gain (under 1 dB).
TEST_P(AmpsOnGuitars, TheDoridLeadCompressesLikeALead)
{
    constexpr double stepDb = 12.0, leastDb = 8.0;
    const auto amps = shippedAmps();
    const auto dorid =
        std::find_if(amps.begin(), amps.end(), [](const shippedAmp& a) { return a.name == "Dorid Lead"; });
    ASSERT_NE(dorid, amps.end()) << "the Dorid Lead module is missing from the shared data folder";
    const auto loud = GetParam().di();
    auto quiet = loud;
    for (auto& v : quiet)
        v *= (float) std::pow(10.0, -stepDb / 20.0);
    const double loudDb = dB(ampWithCabinet(*dorid, loud, nullptr, diMeasuredSeconds).rms),
                 quietDb = dB(ampWithCabinet(*dorid, quiet, nullptr, diMeasuredSeconds).rms);
    const double compression = stepDb - (loudDb - quietDb);
    std::cout << GetParam().name << ": the Dorid Lead compresses a " << stepDb << " dB step by "
              << juce::String(compression, 1) << " dB\n";
    EXPECT_GE(compression, leastDb);
}

// Third-octave band levels (dB) of a take from 80 Hz to 8 kHz: the power of Hann-windowed frames
// of 8192 samples, half overlapped, averaged, as an analyser shows a played phrase.
std::vector<double> thirdOctaveLevelsDb(const std::vector<float>& x)
{
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft(order);
    std::vector<float> frame(2 * size);
    std::vector<double> power(size / 2 + 1, 0.0);
    for (size_t start = 0; start + size <= x.size(); start += size / 2)
    {
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int n = 0; n < size; ++n)
            frame[(size_t) n] = x[start + (size_t) n] * (float) (0.5 - 0.5 * std::cos(2.0 * M_PI * n / size));
        fft.performFrequencyOnlyForwardTransform(frame.data(), true);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += (double) frame[k] * frame[k];
    }
    std::vector<double> out;
    for (double centre = 80.0; centre <= 8000.0 * 1.0001; centre *= std::pow(2.0, 1.0 / 3.0))
    {
        const double lo = centre * std::pow(2.0, -1.0 / 6.0), hi = centre * std::pow(2.0, 1.0 / 6.0);
        double sum = 1e-30;
        for (size_t k = 0; k < power.size(); ++k)
            if (const double hz = (double) k * rate / size; hz >= lo && hz < hi)
                sum += power[k];
        out.push_back(10.0 * std::log10(sum));
    }
    return out;
}

// Two names, two sounds: every pair of amp modules at their defaults, each with its cabinet, lies
// at least a quarter dB RMS apart over the third octaves once their levels are matched. Three
// multi-channel amplifiers once started on the channel that also ships alone as its own module,
// bit for bit alike with it (0.00 dB); the closest two different models, the Plexi at 50 W and on
// its variac, lie 0.36-0.53 dB apart on these guitars. The quarter dB is a guard between the two,
// not a goal.
TEST_P(AmpsOnGuitars, NoTwoAmpsSoundAlikeAtTheirDefaults)
{
    constexpr double leastApartDb = 0.25;
    const auto amps = shippedAmps();
    ASSERT_GE(amps.size(), 50u) << "the amp modules are missing from the shared data folder";
    const auto di = GetParam().di();
    std::vector<std::vector<double>> levels;
    for (const auto& a : amps)
    {
        const auto t = ampWithCabinet(a, di, nullptr, diMeasuredSeconds);
        ASSERT_GT(t.rms, 0.0) << a.name << " plays nothing";
        levels.push_back(
            thirdOctaveLevelsDb({ t.samples.end() - (std::ptrdiff_t)(diMeasuredSeconds * rate), t.samples.end() }));
    }
    double closest = HUGE_VAL;
    juce::String closestPair;
    for (size_t i = 0; i < amps.size(); ++i)
        for (size_t j = i + 1; j < amps.size(); ++j)
        {
            const auto &a = levels[i], &b = levels[j];
            double mean = 0.0, sum = 0.0;
            for (size_t k = 0; k < a.size(); ++k)
                mean += (a[k] - b[k]) / (double) a.size();
            for (size_t k = 0; k < a.size(); ++k)
                sum += juce::square(a[k] - b[k] - mean);
            const double apart = std::sqrt(sum / (double) a.size());
            if (apart < closest)
                closest = apart, closestPair = amps[i].name + " and " + amps[j].name;
            EXPECT_GE(apart, leastApartDb) << amps[i].name << " and " << amps[j].name << " sound alike at their "
                                           << "defaults (" << juce::String(apart, 2) << " dB apart)";
        }
    std::cout << GetParam().name << ": the closest pair, " << closestPair << ", " << juce::String(closest, 2)
              << " dB apart\n";
}

INSTANTIATE_TEST_SUITE_P(AmpModuleLevels, AmpsOnGuitars, ::testing::ValuesIn(guitarKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Partials spread evenly on a log scale over a guitar's mid band, 400 Hz to 2 kHz, at equal
// levels and scattered phases (a steady tone, far below the engine's limiter).
std::vector<float> midBand(double seconds)
{
    constexpr int partials = 9;
    std::vector<float> x((size_t) (seconds * rate));
    for (int k = 0; k < partials; ++k)
    {
        const double hz = 400.0 * std::pow(5.0, k / (partials - 1.0)), phase = 2.4 * k;
        for (size_t n = 0; n < x.size(); ++n)
            x[n] += (float) (0.02 * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate + phase));
    }
    return x;
}

// Each cabinet with each microphone, at its default position, plays the mid band at about
// the level it came in at, and a guitar cabinet keeps a DI's RMS within a few dB (a bass
// cabinet's low bump lifts a guitar's low strings, so the DI's bound holds for the guitar
// cabinets): the cabinets differ in tone, not by a level the amps must make up.
TEST(CabinetLevel, MidBandAndGuitarKeepTheirLevelThroughEveryCabinet)
{
    constexpr double midBandToleranceDb = 3.0, diToleranceDb = 5.0;
    const std::pair<const char*, bool> cabinets[] = { { "1x12 Open Back", true }, { "2x12 Open Back", true },
                                                      { "2x12 Closed", true },    { "4x12 Closed", true },
                                                      { "4x10 Bass", false },     { "1x15 Bass", false } };
    const char* const microphones[] = { "Dynamic 57", "Condenser 87", "Ribbon 121" };
    // the DI quiet enough that no cabinet's output reaches the engine's limiter
    const auto di = guitarDi(phraseSeconds, -18.0), tone = midBand(phraseSeconds);
    const double diIn = dB(rigEngine(128).play(di, measuredPart).rms),
                 toneIn = dB(rigEngine(128).play(tone, measuredPart).rms);
    juce::String table, faults;
    for (const auto& [cabinet, guitar] : cabinets)
        for (const auto* microphone : microphones)
        {
            double change[2] {};
            for (int k = 0; k < 2; ++k)
            {
                rigEngine e(128);
                ASSERT_NE(insertCabinet(e, cabinet, microphone), nullptr);
                renderAsBounce(*e);
                change[k] = dB(e.play(k == 0 ? tone : di, measuredPart).rms) - (k == 0 ? toneIn : diIn);
            }
            const juce::String row = juce::String(cabinet) + " / " + microphone + ": mid band "
                                     + juce::String(change[0], 1) + " dB, DI " + juce::String(change[1], 1) + " dB\n";
            table << row;
            if (std::abs(change[0]) > midBandToleranceDb || (guitar && std::abs(change[1]) > diToleranceDb))
                faults << row;
        }
    std::cout << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The simulated response of a path at one of its reference frequencies (the small-signal
// answer its design was checked against), or 0 when it has none there.
std::complex<double> simulatedAt(const spicepathfilter& f, double hz)
{
    for (size_t k = 0; k < f.referenceFrequencies.size(); ++k)
        if (std::abs(f.referenceFrequencies[k] - hz) <= 1e-6 * hz)
            return f.referenceMagnitudes[k] * f.referencePhasors[k];
    return {};
}

// The DN58's damping switch sets how much of the speaker voltage its splitter takes back
// (1 Ohm, 82 kOhm or 1 MOhm ahead of 68 kOhm into the tail). Played small enough to stay
// linear, the module's gain at each position is the splitter's simulated gain closed over
// one loop, g_k = c h_k / (1 - p f_k), with h_k and f_k the simulated differential gains from
// the input and from the feedback input at position k, c and p the same at every position.
// p found from the first and third positions predicts the second; a loop that collapsed at
// one position (it once played 55 dB quieter at the first) follows no such p.
TEST(AmpFeedbackLoop, DN58DampingPositionsPlayTheLoopTheirSimulatedFeedbackCloses)
{
    constexpr double hz = 500.0, amplitude = 1e-4;
    jSimpleArchive archive(sharedFolder().getChildFile("modules/Amplifiers/DN58.sa").getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    ASSERT_NE(meta, nullptr) << "the DN58 module is missing from the shared data folder";
    std::vector<float> sine((size_t) rate);
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = (float) (amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate));

    double played[3] {};
    std::complex<double> fromInput[3], fromFeedback[3];
    for (int position = 0; position < 3; ++position)
    {
        rigEngine e(128);
        auto* m = e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
        ASSERT_NE(m, nullptr);
        m->setCircuitParameter("SWITCH_DAMPING", position);
        renderAsBounce(*e);
        played[position] = e.play(sine, 0.5).rms;
        for (auto* c : m->getCircuits())
            if (auto* s = dynamic_cast<spicecircuit<float>*>(c); s != nullptr && c->getTypeName() == "amp_DN58_ltp")
            {
                const auto* f = s->m_model.m_pathFilters;
                fromInput[position] =
                    simulatedAt(f[SPICE_PATH_FILTER_INA_OUTA], hz) - simulatedAt(f[SPICE_PATH_FILTER_INA_OUTB], hz);
                fromFeedback[position] =
                    simulatedAt(f[SPICE_PATH_FILTER_INB_OUTA], hz) - simulatedAt(f[SPICE_PATH_FILTER_INB_OUTB], hz);
            }
        ASSERT_GT(played[position], 0.0) << "position " << position;
        ASSERT_GT(std::abs(fromInput[position]), 0.0) << "no simulated response at position " << position;
        ASSERT_GT(std::abs(fromFeedback[position]), 0.0) << "no simulated response at position " << position;
    }
    // the gain at position k relative to position 2, for a loop constant p
    auto relative = [&](int k, double p) {
        return dB(std::abs(fromInput[k] / (1.0 - p * fromFeedback[k])))
               - dB(std::abs(fromInput[2] / (1.0 - p * fromFeedback[2])));
    };
    // position 0 against position 2 is a ratio of magnitudes, which two loop constants may meet (one
    // on either side of the pole of 1 / (1 - p f)): each local best fit is a candidate, and the loop is
    // the candidate that predicts position 1
    const double unit = 1.0 / std::abs(fromFeedback[0]);
    auto errorAt = [&](int i) { return std::abs(relative(0, i * 1e-4 * unit) - (dB(played[0]) - dB(played[2]))); };
    double bestP = 0.0, bestError = HUGE_VAL, bestMiss = HUGE_VAL;
    for (int i = -200000; i <= 200000; ++i)   // loop gains at position 0 up to 20
    {
        const double error = errorAt(i);
        if (! (error < 0.05 && error <= errorAt(i - 1) && error <= errorAt(i + 1)))
            continue;
        const double p = i * 1e-4 * unit;
        const double miss = std::abs(dB(played[1]) - dB(played[2]) - relative(1, p));
        std::cout << "loop constant meeting position 0: loop gain " << std::abs(p * fromFeedback[0])
                  << ", position 1 predicted " << dB(played[2]) + relative(1, p) << " dB\n";
        if (miss < bestMiss)
            bestMiss = miss, bestError = error, bestP = p;
    }
    const double loopGain = std::abs(bestP * fromFeedback[0]);
    std::cout << "DN58 at " << hz << " Hz, positions 0 / 1 / 2: " << dB(played[0]) << " / " << dB(played[1]) << " / "
              << dB(played[2]) << " dB RMS; loop gain at position 0 " << loopGain << ", position 1 predicted "
              << dB(played[2]) + relative(1, bestP) << " dB\n";
    EXPECT_LT(bestError, 0.05) << "no loop constant gives position 0 against position 2";
    EXPECT_NEAR(dB(played[1]) - dB(played[2]), relative(1, bestP), 0.5) << "position 1 off the loop";
    // the most feedback closes a loop of real gain: some dB below the least, not a collapse
    EXPECT_GT(loopGain, 0.3);
    EXPECT_LT(loopGain, 10.0);
}
}   // namespace

namespace
{
// The gain of a filter's last design at one frequency, in dB.
template <typename T>
double designGainDb(const genfilter<T>& f, double hz)
{
    const auto z = std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * hz / f.sampleRate);
    return dB(std::abs((f.b0 + f.b1 * z + f.b2 * z * z) / (f.a0 + f.a1 * z + f.a2 * z * z)));
}

// The power stage of a module, in either precision, handed to the visitor.
template <typename Visit>
bool visitPowerStage(jcModule& m, Visit&& visit)
{
    for (auto* c : m.getCircuits())
    {
        if (auto* s = dynamic_cast<spicecircuit<float>*>(c); s != nullptr && s->m_model.m_kind == SPICE_KIND_POWERSTAGE)
            return visit(*s), true;
        if (auto* s = dynamic_cast<spicecircuit<double>*>(c);
            s != nullptr && s->m_model.m_kind == SPICE_KIND_POWERSTAGE)
            return visit(*s), true;
    }
    return false;
}
}   // namespace

// A power stage plays into the load of the speaker that follows it: behind a rig amp every cabinet
// hands its impedance curve (a bass resonance and a rising top) to the power stage, which designs a
// filter of it for each entry, and turning the speaker interaction off changes what the amp plays.
// A curve written in type names the filters do not know once left every amp playing as into a
// resistor, bit for bit alike at any interaction.
TEST(CabinetLevel, EveryCabinetLoadsTheRigAmpsPowerStage)
{
    const char* const cabinets[] = { "1x12 Open Back", "2x12 Open Back", "2x12 Closed",
                                     "4x12 Closed",    "4x10 Bass",      "1x15 Bass" };
    const auto amps = shippedAmps();
    const auto amp =
        std::find_if(amps.begin(), amps.end(), [](const shippedAmp& a) { return a.name == "F30 Top Boost"; });
    ASSERT_NE(amp, amps.end()) << "the F30 Top Boost module is missing from the shared data folder";
    const auto phrase = guitarDi(phraseSeconds, -18.0);
    for (const auto* cabinet : cabinets)
    {
        take played[2];
        for (int k = 0; k < 2; ++k)
        {
            rigEngine e(128);
            auto* m = e->insertModule(nullptr, amp->uuid, 0, 1, {}, {}, -1, false, false);
            ASSERT_NE(m, nullptr);
            ASSERT_NE(insertCabinet(e, cabinet, "Dynamic 57"), nullptr) << cabinet;
            renderAsBounce(*e);
            if (k == 0)
            {
                // both entries designed: a filter that moves its own frequency by a dB or more
                const bool found = visitPowerStage(*m, [&](auto& s) {
                    for (int i = 0; i < 2; ++i)
                    {
                        const auto& f = s.m_speakerFilters[0][i];
                        EXPECT_GT(std::abs(designGainDb(f, f.frequency)), 1.0)
                            << cabinet << ": speaker filter " << i << " of type \"" << f.type << "\" is not designed";
                    }
                });
                ASSERT_TRUE(found) << "the amp has no power stage";
            }
            m->setCircuitParameter("fSpeakerInteraction", k == 0 ? 1.0 : 0.0);
            played[k] = e.play(phrase, measuredPart);
            ASSERT_GT(played[k].rms, 0.0) << cabinet;
        }
        ASSERT_EQ(played[0].samples.size(), played[1].samples.size());
        double difference = 0.0;
        for (size_t n = 0; n < played[0].samples.size(); ++n)
            difference += juce::square((double) played[0].samples[n] - played[1].samples[n]);
        difference = std::sqrt(difference / (double) played[0].samples.size());
        const double changeDb = dB(difference) - dB(played[0].rms);
        std::cout << cabinet << ": interaction off changes the output by " << changeDb << " dB of its RMS, level "
                  << dB(played[1].rms) - dB(played[0].rms) << " dB\n";
        // a speaker load moves the tone by several dB in its bands, far above a rounding difference
        EXPECT_GT(changeDb, -30.0) << cabinet << ": the speaker interaction does not reach the sound";
    }
}
