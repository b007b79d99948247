#include "tests/default_rig/rig_fixture.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/offline_render.h"
#include <gtest/gtest.h>

// Every shipped module, after a loud guitar-like phrase, falls to exactly 0 once its input
// does and stays there: a module that keeps ringing by itself (a feedback loop turned
// oscillator) plays a tone forever and never lets the engine skip it.
using namespace rigtest;

namespace
{
struct shippedModule
{
    juce::String file, uuid, name, categories;
};

std::vector<shippedModule> shippedModules()
{
    std::vector<shippedModule> out;
    for (const auto& f : sharedFolder().getChildFile("modules").findChildFiles(juce::File::findFiles, true, "*.sa"))
    {
        jSimpleArchive archive(f.getFullPathName());
        shippedModule m;
        m.file = f.getRelativePathFrom(sharedFolder().getChildFile("modules"));
        if (auto meta = archive.loadXml("meta.xml"))
        {
            m.uuid = meta->getStringAttribute("UUID");
            m.name = meta->getStringAttribute("name");
            m.categories = meta->getStringAttribute("categories");
        }
        out.push_back(m);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return out;
}

// A reverb or a delay may ring for its tail; everything else is silent within 10 s.
double allowedSeconds(const shippedModule& m)
{
    const auto text = (m.categories + " " + m.name).toLowerCase();
    return text.contains("reverb") || text.contains("delay") || text.contains("echo") ? 30.0 : 10.0;
}

struct silenceCase
{
    shippedModule module;
    double rate;
};

void PrintTo(const silenceCase& c, std::ostream* os)
{
    *os << c.module.file << " at " << c.rate;
}

std::vector<silenceCase> silenceCases()
{
    std::vector<silenceCase> out;
    for (const auto& m : shippedModules())
        for (const double r : { 44100.0, 48000.0, 96000.0 })
            out.push_back({ m, r });
    return out;
}

constexpr double heldSeconds = 1.0;   // how long it must stay at 0 once it got there

// What the modules tell the user while they load and play, named in a failure.
class ModuleSilence : public ::testing::TestWithParam<silenceCase>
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
}   // namespace

TEST(ShippedModules, AreFoundWithTheirIdentities)
{
    const auto modules = shippedModules();
    ASSERT_GE(modules.size(), 100u) << "the build's shared folder holds too few modules";
    for (const auto& m : modules)
        EXPECT_TRUE(m.uuid.isNotEmpty()) << m.file << ": no UUID in its meta.xml";
}

TEST_P(ModuleSilence, FallsSilentAfterAPhraseAndStaysSilent)
{
    const auto& c = GetParam();
    ASSERT_TRUE(c.module.uuid.isNotEmpty()) << c.module.file;
    constexpr int block = 512;
    rigEngine e(block, c.rate);
    // the archive itself, as the build wrote it (the engine owns it once inserted)
    auto* archive = new jSimpleArchive(sharedFolder().getChildFile("modules/" + c.module.file).getFullPathName());
    auto* m = e->insertModule(archive, c.module.uuid, 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(m, nullptr) << c.module.file << ": did not load. " << messages.joinIntoString("\n");
    renderAsBounce(*e);

    // a loud phrase (peaks near full scale into the module)
    const auto phrase = pluckedGuitarSignal(2.0, 0.3, c.rate);
    std::vector<float> left((size_t) block), right((size_t) block);
    float* channels[] = { left.data(), right.data() };
    for (size_t start = 0; start + block <= phrase.size(); start += block)
    {
        std::copy_n(phrase.begin() + (long) start, block, left.begin());
        std::copy_n(phrase.begin() + (long) start, block, right.begin());
        e->processEngineBlock(channels, block);
    }

    // exactly 0 on both sides, held: a constant left behind (a filter state its guard keeps
    // from decaying) defeats a host's silence detection as a tone does
    const long limit = (long) (allowedSeconds(c.module) * c.rate), held = (long) (heldSeconds * c.rate);
    long played = 0, zeroSince = -1;
    double lastPeak = 0.0;
    while (played < limit + held && (zeroSince < 0 || played - zeroSince < held))
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        e->processEngineBlock(channels, block);
        double peak = 0.0;
        for (const auto* side : { &left, &right })
            for (const float v : *side)
            {
                ASSERT_TRUE(std::isfinite(v)) << c.module.file;
                peak = std::max(peak, (double) std::abs(v));
            }
        if (peak > 0.0)
        {
            ASSERT_LT(played, limit) << c.module.file << " at " << c.rate << " Hz: still " << dB(peak) << " dBFS after "
                                     << (double) played / c.rate << " s of silence";
            zeroSince = -1;
            lastPeak = peak;
        }
        else if (zeroSince < 0)
            zeroSince = played;
        played += block;
    }
    EXPECT_GE(zeroSince, 0) << c.module.file << " at " << c.rate << " Hz: last value " << dB(lastPeak) << " dBFS";
}

INSTANTIATE_TEST_SUITE_P(EveryShippedModule, ModuleSilence, ::testing::ValuesIn(silenceCases()),
                         [](const ::testing::TestParamInfo<silenceCase>& info) {
                             return (info.param.module.file.retainCharacters(
                                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                     + "_" + juce::String((int) info.param.rate))
                                 .toStdString();
                         });

// The ACM 900 in silence after a phrase: once quiet, the engine skips its circuits.
TEST(AcmNineHundred, SleepsInSilenceAfterAPhrase)
{
    const auto modules = shippedModules();
    const auto found =
        std::find_if(modules.begin(), modules.end(), [](const auto& m) { return m.file.endsWith("ACM 900.sa"); });
    ASSERT_NE(found, modules.end()) << "the build ships no ACM 900";
    constexpr int block = 512;
    rigEngine e(block);
    auto* m = e->insertModule(nullptr, found->uuid, 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(m, nullptr);
    renderAsBounce(*e);
    const auto phrase = pluckedGuitarSignal(2.0, 0.3, rate);
    std::vector<float> left((size_t) block), right((size_t) block);
    float* channels[] = { left.data(), right.data() };
    for (size_t start = 0; start + block <= phrase.size(); start += block)
    {
        std::copy_n(phrase.begin() + (long) start, block, left.begin());
        std::copy_n(phrase.begin() + (long) start, block, right.begin());
        e->processEngineBlock(channels, block);
    }
    EXPECT_FALSE(m->isAsleep()) << "asleep while it plays";
    // 10 s of silence, then every block of the next second skipped
    int asleepBlocks = 0;
    double peak = 0.0;
    const int silentBlocks = (int) (10.0 * rate) / block, checked = (int) rate / block;
    for (int b = 0; b < silentBlocks + checked; ++b)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        e->processEngineBlock(channels, block);
        if (b < silentBlocks)
            continue;
        asleepBlocks += m->isAsleep() ? 1 : 0;
        for (const float v : left)
            peak = std::max(peak, (double) std::abs(v));
    }
    EXPECT_EQ(asleepBlocks, checked) << "awake in silence, its output at " << dB(peak) << " dBFS";
}
