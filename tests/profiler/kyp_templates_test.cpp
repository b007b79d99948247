#include "common/engine/audiofile/audiofileloader.h"
#include "tests/support/buildpath.h"
#include "common/engine/audiofile/jAudioFormatManager.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;

juce::String templatePath(const char* name)
{
    return juce::String(TW_KYP_TEMPLATES_DIR) + "/" + name;
}

double rmsOf(const alignedbuffer<float>& b, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double>(b.data[i]) * b.data[i];
    return std::sqrt(sum / std::max(1, to - from));
}

// The level at hz of a response, by correlation with a tone.
double levelAt(const alignedbuffer<float>& ir, double hz)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < ir.size; ++i)
    {
        re += ir.data[i] * std::cos(2.0 * M_PI * hz * i / rate);
        im -= ir.data[i] * std::sin(2.0 * M_PI * hz * i / rate);
    }
    return 20.0 * std::log10(std::hypot(re, im) + 1.0e-30);
}
}   // namespace

TEST(kypTemplates, ThePassagesAreFifteenToThirtySecondsOfPlayingThatGrowsFromSoftToLoud)
{
    for (const char* name : { "test.opus", "basstest.opus", "lp_both_pu_short.opus", "dist_demo.opus" })
    {
        alignedbuffer<float> left, right;
        const int n = loadAudioFile(templatePath(name), left, right, rate, true, 0, nullptr, true, true);
        ASSERT_GT(n, 0) << name;
        EXPECT_GE(n, static_cast<int>(rate * 15)) << name;
        EXPECT_LE(n, static_cast<int>(rate * 30)) << name;
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE(std::isfinite(left.data[i])) << name << " sample " << i;
            peak = std::max(peak, std::fabs(left.data[i]));
        }
        EXPECT_GT(peak, 0.5f) << name;
        EXPECT_LT(peak, 1.0f) << name;   // nothing clips
        // each third (chords, single notes, palm mutes) starts soft and grows loud before it rings out
        const int third = n / 3;
        for (int s = 0; s < 3; ++s)
        {
            const int from = s * third;
            const double soft = rmsOf(left, from, from + third / 5);
            const double loud = rmsOf(left, from + third * 3 / 5, from + third * 4 / 5);
            EXPECT_GT(loud, 2.0 * soft) << name << " section " << s;
        }
    }
}

// A cabinet file's length (about a second) is what the convolver's level rule, the RMS of
// the response's first half, is made for; the response itself dies away early.
TEST(kypTemplates, TheGenericCabinetIsASecondOfAnEarlyResponseThatRollsOffTheExtremes)
{
    alignedbuffer<float> ir, right;
    const int n = loadAudioFile(templatePath("generic_cab.opus"), ir, right, rate, true, 0, nullptr, true, false);
    ASSERT_GT(n, 0);
    EXPECT_GE(n, static_cast<int>(rate * 0.9));
    EXPECT_LE(n, static_cast<int>(rate * 2.0));
    // minimum phase: the energy sits at the start, all but a thousandth in the first 50 ms
    const int early = static_cast<int>(rate * 0.05);
    const double head = rmsOf(ir, 0, early) * std::sqrt(early), rest = rmsOf(ir, early, n) * std::sqrt(n - early);
    EXPECT_LT(rest * rest, 1.0e-3 * head * head);
    const double mid = levelAt(ir, 1000.0);
    EXPECT_LT(levelAt(ir, 30.0), mid - 6.0);
    EXPECT_LT(levelAt(ir, 10000.0), mid - 12.0);
}

TEST(kypTemplates, TheAnnouncementsAreShortSpeech)
{
    for (const char* name : { "say_original_recording.opus", "say_source_amp.opus", "say_modeled_amp.opus" })
    {
        alignedbuffer<float> left, right;
        const int n = loadAudioFile(templatePath(name), left, right, rate, true, 0, nullptr, true, true);
        ASSERT_GT(n, static_cast<int>(rate * 0.3)) << name;
        EXPECT_LT(n, static_cast<int>(rate * 4)) << name;
        EXPECT_GT(rmsOf(left, 0, n), 0.01) << name;
    }
}
