#include "tests/default_rig/rig_fixture.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include "common/engine/presetcompose.h"
#include <gtest/gtest.h>
#include "common/engine/jParamThread.h"
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/profiler/kyp_circuits.h"
#include "tests/support/engine_settle.h"
#include <complex>
#include <map>
#include <thread>

// Every amplifier the build ships, with the cabinet its meta values recommend, and
// every factory preset: they load in an engine at 48 kHz and play a guitar-like
// signal finite, audible, free of subnormals, the same in blocks of 64 and 512
// samples, and without allocating on the audio thread.
using namespace rigtest;

namespace
{
// a whole number of the largest block
constexpr double seconds = 184 * 512 / rate, measured = 1.0;

struct ampInfo
{
    juce::String uuid, cabinet, microphone;
};

ampInfo readAmp(const juce::String& file)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/Amplifiers/" + file).getFullPathName());
    ampInfo a;
    if (auto meta = archive.loadXml("meta.xml"))
        a = { meta->getStringAttribute("UUID"), meta->getStringAttribute("rir2cab"),
              meta->getStringAttribute("rir2mike") };
    return a;
}

// Module changes run on the parameter thread: play once it has none left.
void settle(rigEngine& e)
{
    waitUntilSettled(*e);
}

// The editor's cabinet rule: the amplifier, then the cabinet module with the
// amplifier's recommended cabinet and microphone.
take playAmp(const juce::String& file, int block, juce::StringArray& messages)
{
    const auto amp = readAmp(file);
    rigEngine e(block);
    auto* m = e->insertModule(nullptr, amp.uuid, 0, 1, {}, {}, -1, false, false);
    if (m == nullptr)
        return {};
    auto* cab = e->insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false);
    if (cab == nullptr)
        return {};
    cab->setCircuitParameter("cab_name", m->getMetaValue("rir2cab"));
    cab->setCircuitParameter("mike_name", m->getMetaValue("rir2mike"));
    settle(e);
    if (cab->getCircuitParameter("cab_name").toString() != m->getMetaValue("rir2cab"))
        messages.add("the cabinet did not take " + m->getMetaValue("rir2cab"));
    auto t = e.play(guitarSignal(seconds), measured);
    return t;
}

take playPreset(const factoryPreset& p, int block)
{
    rigEngine e(block);
    if (! restorePresetState(*e, p.data, true, "Factory.sa", p.id))
        return {};
    settle(e);
    return e.play(guitarSignal(seconds), measured);
}

void expectPlayable(const take& a, const take& b, const juce::String& label)
{
    ASSERT_FALSE(a.samples.empty()) << label << ": did not load";
    EXPECT_TRUE(a.finite) << label;
    EXPECT_EQ(a.subnormals, 0) << label;
    EXPECT_GT(dB(a.rms), -45.0) << label << ": barely audible";
    EXPECT_LT(a.peak, 1.0) << label << ": at the output limiter";
    EXPECT_EQ(a.allocations, 0) << label << ": allocates on the audio thread";
    ASSERT_EQ(a.samples.size(), b.samples.size()) << label;
    double worst = 0.0;
    for (size_t n = 0; n < a.samples.size(); ++n)
        worst = std::max(worst, (double) std::abs(a.samples[n] - b.samples[n]));
    EXPECT_LT(worst, 1e-4 * std::max(a.peak, 1e-3)) << label << ": blocks of 64 and 512 differ";
}

class RigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setAttentionTestHook(
            [this](const jAttentionRequest& r, std::function<void(bool)>) { messages.add(r.message); });
    }
    void TearDown() override { setAttentionTestHook({}); }
    juce::StringArray messages;
};

class AmpModule : public RigTest, public ::testing::WithParamInterface<juce::String>
{
};

TEST_P(AmpModule, PlaysWithItsRecommendedCabinet)
{
    const auto small = playAmp(GetParam(), 64, messages), large = playAmp(GetParam(), 512, messages);
    expectPlayable(large, small, GetParam());
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
    std::cout << GetParam() << ": " << dB(large.rms) << " dB RMS, peak " << dB(large.peak) << " dB\n";
}

// The host's amp gain, bass, mid, treble and volume reach the amp's own controls: each
// mapped type moves its control, and the gain and treble change what the amp plays.
TEST_P(AmpModule, HostAutomationTypesDriveItsControls)
{
    const auto amp = readAmp(GetParam());
    rigEngine e(512);
    auto* m = e->insertModule(nullptr, amp.uuid, 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getAutomationType("Master"), 4) << "every amp maps its master to the host's volume";
    float gain = -1.0f;
    EXPECT_TRUE(m->getAutomationValue(0, gain))
        << "every amp maps its input gain (Gain, Drive or Volume) to the host's gain";
    const auto signal = guitarSignal(0.5);
    int changed = 0;
    for (int type = 0; type < 5; ++type)
    {
        float before = -1.0f;
        if (! m->getAutomationValue(type, before))
            continue;   // the amp has no such control
        take takes[2];
        for (int k = 0; k < 2; ++k)
        {
            const float target = k == 0 ? 0.1f : 0.9f;
            EXPECT_TRUE(m->applyHostAutomation(type, target)) << type;
            settle(e);
            // the queue empties before the parameter thread has finished applying a change that re-analyses
            float now = -1.0f;
            for (int i = 0; i < 6000 && ! (m->getAutomationValue(type, now) && std::abs(now - target) <= 1e-3f); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(m->getAutomationValue(type, now));
            EXPECT_NEAR(now, k == 0 ? 0.1f : 0.9f, 1e-3f) << type;
            e.play(signal, 0.25);   // past the glide
            takes[k] = e.play(signal, 0.25);
            EXPECT_TRUE(takes[k].finite) << type;
        }
        // the level moves, or the shape where the amp limits the level
        double shape = 0.0;
        const size_t n = std::min(takes[0].samples.size(), takes[1].samples.size());
        for (size_t i = n / 2; i < n; ++i)
        {
            const double d = takes[0].samples[i] / std::max(takes[0].rms, 1e-12)
                             - takes[1].samples[i] / std::max(takes[1].rms, 1e-12);
            shape += d * d;
        }
        shape = std::sqrt(shape / (double) std::max<size_t>(n - n / 2, 1));
        if (std::abs(dB(takes[0].rms) - dB(takes[1].rms)) > 0.5 || shape > 0.05)
            ++changed;
    }
    EXPECT_GE(changed, 2) << "the host's types barely change the sound";
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

// The amplifiers' default sounds stand within 6 dB of each other.
TEST_F(RigTest, AmpLevelsStayWithinSixDecibels)
{
    std::map<juce::String, double> levels;
    for (const auto& file : ampModuleFiles())
        levels[file] = dB(playAmp(file, 512, messages).rms);
    ASSERT_GE(levels.size(), 6u);
    double low = 1e9, high = -1e9;
    for (const auto& [file, level] : levels)
    {
        low = std::min(low, level);
        high = std::max(high, level);
    }
    juce::String table;
    for (const auto& [file, level] : levels)
        table << file << " " << level << " dB\n";
    EXPECT_LE(high - low, 6.0) << table;
}

// The profiler amp as the plug-in loads it, resting without a profile: its amp front
// through the generic cabinet template.
class ProfilerAmp : public RigTest
{
protected:
    // Plays the guitar signal; mode 0 passes the profiler's input, which leaves the
    // cabinet out. The level into the profiler can be lowered (the trim before it is linear).
    take play(int mode, double lowerDb = 0.0)
    {
        jSimpleArchive archive(sharedFolder().getChildFile("modules/KYP Profiler Amp.sa").getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        if (meta == nullptr)
            return {};
        rigEngine e(512);
        auto* m = e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
        if (m == nullptr)
            return {};
        kyp_profiler<float>* profiler = nullptr;
        for (auto* c : m->getCircuits())
            if (auto* k = dynamic_cast<kyp_profiler<float>*>(c))
                profiler = k;
        if (profiler == nullptr)
            return {};
        if (lowerDb != 0.0)
            for (auto* c : m->getCircuits())
                if (c->getTypeName() == "simplegainDb")
                    m->setCircuitParameter("m_fGainDb", (double) c->getParameter("m_fGainDb") - lowerDb);
        settle(e);
        if (mode != 1)
            profiler->setProcessingMode(mode);
        return e.play(guitarSignal(seconds), measured);
    }
};

// Its resting sound stands with the amplifiers of the rig (measured, as they are, with
// their cabinets), and the cabinet in its path is the template's response at the gain
// the convolver's loading gives it.
TEST_F(ProfilerAmp, PlaysAtTheRigsLevelThroughTheGenericCabinet)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& file : ampModuleFiles())
    {
        sum += dB(playAmp(file, 512, messages).rms);
        ++count;
    }
    ASSERT_GE(count, 6);
    const double rig = sum / count;
    const auto cabinet = play(1);
    ASSERT_FALSE(cabinet.samples.empty());
    EXPECT_TRUE(cabinet.finite);
    EXPECT_LT(cabinet.peak, 1.0);
    std::cout << "KYP Profiler Amp: " << dB(cabinet.rms) << " dB RMS, peak " << dB(cabinet.peak)
              << " dB; the rig's amps " << rig << " dB RMS\n";
    EXPECT_NEAR(dB(cabinet.rms), rig, 6.0) << "the rig's amps play at " << rig << " dB RMS";
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");

    // the template's response at the gain its loading gives
    alignedbuffer<float> ir, right;
    const int n =
        loadAudioFile(sharedFolder().getChildFile("profiles/rekyp_templates/generic_cab.opus").getFullPathName(), ir,
                      right, rate, true, 0, nullptr, true, true);
    ASSERT_GT(n, 0);
    const float* channels[] = { ir.data };
    const double gain = irconvolver::loadGain(channels, 1, n, rate, true);
    const auto at = [](const float* x, size_t length, size_t from, double hz, bool window) {
        std::complex<double> s = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            const double w = window ? 0.5 - 0.5 * std::cos(2.0 * M_PI * (double) i / (double) length) : 1.0;
            s += w * (double) x[from + i] * std::polar(1.0, -2.0 * M_PI * hz * (double) i / rate);
        }
        return s;
    };
    // what the cabinet did to the amp's own output: averaged cross spectra of two takes, with
    // and without it, played quieter, so that the one without stays off the output limiter
    const auto through = play(1, 12.0), open = play(0, 12.0);
    ASSERT_EQ(through.samples.size(), open.samples.size());
    const size_t frame = 8192, first = through.samples.size() - (size_t) (measured * rate);
    for (const double hz : { 100.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0 })
    {
        std::complex<double> cross = 0.0;
        double power = 0.0;
        for (size_t from = first; from + frame <= through.samples.size(); from += frame / 2)
        {
            const auto x = at(open.samples.data(), frame, from, hz, true);
            cross += at(through.samples.data(), frame, from, hz, true) * std::conj(x);
            power += std::norm(x);
        }
        ASSERT_GT(power, 0.0) << hz << " Hz";
        const double expected = dB(gain * std::abs(at(ir.data, (size_t) n, 0, hz, false)));
        EXPECT_NEAR(dB(std::abs(cross) / power), expected, 1.0) << hz << " Hz";
    }
}

class FactoryPreset : public RigTest, public ::testing::WithParamInterface<factoryPreset>
{
};

TEST_P(FactoryPreset, Plays)
{
    const auto small = playPreset(GetParam(), 64), large = playPreset(GetParam(), 512);
    expectPlayable(large, small, GetParam().name);
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
    std::cout << GetParam().name << ": " << dB(large.rms) << " dB RMS, peak " << dB(large.peak) << " dB\n";
}

TEST(FactoryBank, HoldsThirtyPresetsOfEveryStyle)
{
    const auto presets = factoryPresets();
    EXPECT_GE(presets.size(), 30u);
    juce::StringArray names;
    for (const auto& p : presets)
        names.add(p.name);
    for (const char* word : { "Bright", "Pushed", "Lead", "Ambient", "Bass" })
        EXPECT_TRUE(names.joinIntoString("|").contains(word)) << word;
}

juce::String testName(const juce::String& text)
{
    return text.retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, AmpModule, ::testing::ValuesIn(ampModuleFiles()), [](const auto& info) {
    return testName(info.param.upToLastOccurrenceOf(".", false, false)).toStdString();
});
INSTANTIATE_TEST_SUITE_P(SharedFolder, FactoryPreset, ::testing::ValuesIn(factoryPresets()),
                         [](const auto& info) { return testName(info.param.name).toStdString(); });
}   // namespace
