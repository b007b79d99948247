// The profiling path without hardware: the test-tone clip is played through a synthetic
// amplifier (one of the project's own modules) with noise and a 44.1 kHz recorder, the
// markers cut the recording into its sections, and the match fitted from the second play
// reproduces the amplifier's response.
#include "common/circuits/dsp/FFTReal.h"
#include "tests/support/buildpath.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/frequencymatcher.h"
#include "common/engine/audiofile/jsimpleresample.h"
#include "common/profiler/kyp_testtone.h"
#include "tests/circuits/circuit_rig.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace
{
constexpr double recorderRate = 44100.0;

std::vector<float> loadTemplate(const char* name)
{
    alignedbuffer<float> left, right;
    const int n = loadAudioFile(juce::String(TW_KYP_TEMPLATES_DIR) + "/" + name, left, right, kyp::clipRate, true, 0,
                                nullptr, true, true);
    return std::vector<float>(left.data, left.data + std::max(0, n));
}

// The synthetic amplifier: the graphic EQ with a shape of its own and a gain.
std::unique_ptr<II_circuit> makeAmp()
{
    auto c = rig::make("GraphicEQ_circuit", false);
    if (c == nullptr)
        return c;
    rig::prepare(*c, kyp::clipRate);
    const std::pair<const char*, double> shape[] = { { "fLoGain", 5.0 },  { "fLoMidGain", -3.0 },
                                                     { "fMidGain", 3.0 }, { "fHiMidGain", -4.0 },
                                                     { "fHiGain", 2.0 },  { "fGain", 6.0 } };
    for (const auto& [name, dB] : shape)
        c->getParameters().setProperty(juce::Identifier(name), dB, nullptr);
    c->applyAllParameters();
    return c;
}

std::vector<float> playThrough(II_circuit& amp, const std::vector<float>& x)
{
    rig::source src;
    src.feed(amp, "In");
    const auto f = amp.getProcessFunction(true);
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        src.set(x[i], x[i]);
        y[i] = rig::step(f, amp)[0];
    }
    return y;
}

std::vector<float> resampled(const std::vector<float>& x, double from, double to)
{
    jsimpleresample<float> r(from, to);
    int count = 0;
    std::unique_ptr<float[]> out(r.resample(x.data(), static_cast<int>(x.size()), 1, count, false));
    return std::vector<float>(out.get(), out.get() + count);
}

// Magnitude in dB of a response at hz.
double levelAt(const float* h, int n, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        re += h[i] * std::cos(2.0 * M_PI * hz * i / rate);
        im -= h[i] * std::sin(2.0 * M_PI * hz * i / rate);
    }
    return 20.0 * std::log10(std::hypot(re, im) + 1.0e-30);
}

struct recordedClip
{
    std::vector<float> clean, recorded;   // at the recorder's rate
    int passage = 0, closing = 0;         // n and d of the clip's layout
};

recordedClip recordClip()
{
    recordedClip r;
    const auto passage = loadTemplate("lp_both_pu_short.opus");
    const auto closing = loadTemplate("dist_demo.opus");
    const auto clip = kyp::buildTestToneClip(passage, closing);
    r.passage = static_cast<int>(passage.size());
    r.closing = static_cast<int>(clip.size()) - 624000 - 2 * r.passage;
    auto amp = makeAmp();
    if (amp == nullptr)
        return r;
    auto played = playThrough(*amp, clip);
    std::uint32_t seed = 99u;
    for (auto& v : played)
    {
        seed = seed * 1664525u + 1013904223u;
        v += 3.0e-4f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);   // the room and the preamp, -70 dB
    }
    r.recorded = resampled(played, kyp::clipRate, recorderRate);
    r.clean = resampled(clip, kyp::clipRate, recorderRate);
    return r;
}

const recordedClip& theRecording()
{
    static const recordedClip r = recordClip();
    return r;
}
}   // namespace

TEST(kypProfilingPath, TheMarkersOfARecordedClipCutItIntoItsSections)
{
    const auto& r = theRecording();
    ASSERT_GT(r.passage, static_cast<int>(kyp::clipRate * 10));
    ASSERT_FALSE(r.recorded.empty());
    kyp::toneSections found;
    ASSERT_TRUE(kyp::findMarkers(r.recorded.data(), static_cast<int>(r.recorded.size()), recorderRate, found));
    // each section lies between the bursts around it and holds all of its content
    const int n = r.passage, d = r.closing;
    const int burstStart[] = { 24000, 264000, 360000 + n, 456000 + 2 * n, 552000 + 2 * n + d };
    const int contentStart[] = { 96000, 336000, 432000 + n, 528000 + 2 * n };
    const int contentEnd[] = { 240000, 336000 + n, 432000 + 2 * n, 528000 + 2 * n + d };
    const kyp::span sections[] = { found.noise, found.firstPlay, found.secondPlay, found.demo };
    const double scale = recorderRate / kyp::clipRate;
    const char* names[] = { "noise", "first play", "second play", "demo" };
    for (int k = 0; k < 4; ++k)
    {
        const double first = sections[k].first / scale, last = (sections[k].first + sections[k].length) / scale;
        EXPECT_GE(first, burstStart[k] + 48000) << names[k];
        EXPECT_LE(first, contentStart[k] + 1) << names[k];
        EXPECT_GE(last, contentEnd[k] - 1) << names[k];
        EXPECT_LE(last, burstStart[k + 1]) << names[k];
    }
}

namespace
{
// The match the frequency matcher fits on the second play, at the recorder's rate; empty
// when the markers or the match fail.
std::vector<float> fitSecondPlay()
{
    const auto& r = theRecording();
    kyp::toneSections found;
    if (! kyp::findMarkers(r.recorded.data(), static_cast<int>(r.recorded.size()), recorderRate, found))
        return {};
    const auto& play = found.secondPlay;

    // the modelled chain is clean here: what it answers is the clip itself
    frequencymatcher matcher("amp_profiler");
    matcher.setInputAnalyser(recorderRate, 10.0, -120.0, {});
    matcher.outputAnalyser = std::make_unique<spectrumanalyser>("amp_profiler", recorderRate, 10.0, -36.0);
    for (int i = play.first; i < play.first + play.length; ++i)
    {
        matcher.inputAnalyser->pushSample(r.clean[static_cast<std::size_t>(i)]);
        matcher.outputAnalyser->pushSample(r.recorded[static_cast<std::size_t>(i)]);
    }
    matcher.inputAnalyser->analyseFile(nullptr, 0.0, false);
    matcher.outputAnalyser->analyseFile(nullptr, 1.0, false);
    matcher.computeMatch(1.0, 0.0, recorderRate, nullptr, nullptr, false);
    if (matcher.matchFilter == nullptr)
        return {};
    const auto& fitted = matcher.matchFilter->impulse;
    return std::vector<float>(fitted.data, fitted.data + std::max(0, fitted.size));
}

const std::vector<float>& theFit()
{
    static const std::vector<float> fit = fitSecondPlay();
    return fit;
}

// A unit pulse's answer at the clip's rate, after the controls of the amplifier settled
// (they glide to new values).
std::vector<float> pulseResponse(II_circuit& c)
{
    playThrough(c, std::vector<float>(static_cast<std::size_t>(kyp::clipRate * 2), 0.0f));
    std::vector<float> pulse(48000, 0.0f);
    pulse[0] = 1.0f;
    return playThrough(c, pulse);
}

// A response follows the amplifier's within 1 dB at sixth-octave points from 80 Hz to
// 8 kHz, its level aside: the fit is a shape, the level belongs to the gain controls.
void expectTheAmplifiersShape(const float* h, int n, double rate)
{
    auto amp = makeAmp();
    ASSERT_NE(amp, nullptr);
    const auto response = pulseResponse(*amp);
    std::vector<double> difference;
    for (double hz = 80.0; hz <= 8000.0; hz *= std::pow(2.0, 1.0 / 6.0))
        difference.push_back(levelAt(h, n, hz, rate)
                             - levelAt(response.data(), static_cast<int>(response.size()), hz, kyp::clipRate));
    double mean = 0.0;
    for (double v : difference)
        mean += v / static_cast<double>(difference.size());
    double hz = 80.0;
    for (double v : difference)
    {
        EXPECT_NEAR(v, mean, 1.0) << hz << " Hz";
        hz *= std::pow(2.0, 1.0 / 6.0);
    }
}
}   // namespace

TEST(kypProfilingPath, TheMatchFittedOnTheSecondPlayReproducesTheAmplifiersResponse)
{
    const auto& fitted = theFit();
    ASSERT_FALSE(fitted.empty());
    expectTheAmplifiersShape(fitted.data(), static_cast<int>(fitted.size()), recorderRate);
}

// The fit kept as a preset keeps it (the impulse at the recorder's rate), installed by the
// profiler at the clip's rate: what the module then plays at rest is the amplifier.
TEST(kypProfilingPath, TheFittedProfileAppliedByTheProfilerPlaysTheAmplifiersResponse)
{
    const auto& fitted = theFit();
    ASSERT_FALSE(fitted.empty());
    for (const char* type : { "kyp_profiler", "kyp_profiler_v3" })
    {
        auto profiler = rig::make(type, false);
        ASSERT_NE(profiler, nullptr) << type;
        profiler->storeParameter("StoredIRSR", recorderRate, true);
        profiler->setStateData(juce::MemoryBlock(fitted.data(), fitted.size() * sizeof(float)));
        rig::prepare(*profiler, kyp::clipRate);
        EXPECT_EQ(static_cast<int>(profiler->getParameter("KYP_IS_ENABLED_AND_RUNNING")), 1) << type;
        const auto played = pulseResponse(*profiler);
        SCOPED_TRACE(type);
        expectTheAmplifiersShape(played.data(), static_cast<int>(played.size()), kyp::clipRate);
    }
}
