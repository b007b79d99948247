#include "tests/default_rig/rig_fixture.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/jcCircuit.h"
#include "common/archive/sharedfolder.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include <complex>

// The cabinet and microphone content of the shared data folder: every response is read
// by the audio-file loader's WAV format, scaled to a peak of 0.5, and minimum phase (its
// energy arrives as early as any response of the same magnitude can bring it).
using namespace rigtest;

namespace
{
using cplx = std::complex<double>;

void fft(std::vector<cplx>& a, bool inverse)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const cplx w = std::polar(1.0, (inverse ? 2.0 : -2.0) * juce::MathConstants<double>::pi / (double) len);
        for (size_t i = 0; i < n; i += len)
        {
            cplx wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const cplx u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    if (inverse)
        for (auto& v : a)
            v /= (double) n;
}

// The minimum-phase response with the magnitude of x (folded real cepstrum).
std::vector<double> minimumPhase(const std::vector<float>& x)
{
    size_t n = 1;
    while (n < 16 * x.size())
        n <<= 1;
    std::vector<cplx> a(n);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    fft(a, false);
    for (auto& v : a)
        v = std::log(std::max(std::abs(v), 1e-12));
    fft(a, true);
    for (size_t i = 1; i < n / 2; ++i)
    {
        a[i] *= 2.0;
        a[n - i] = 0.0;
    }
    fft(a, false);
    for (auto& v : a)
        v = std::exp(v);
    fft(a, true);
    std::vector<double> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = a[i].real();
    return out;
}

std::vector<float> readWav(const juce::File& f, double& rate)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(f.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> buffer(1, (int) reader->lengthInSamples);
    reader->read(&buffer, 0, (int) reader->lengthInSamples, 0, true, false);
    return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
}

std::vector<juce::File> responses()
{
    std::vector<juce::File> files;
    const auto root = sharedFolder().getChildFile("composite ir");
    for (const auto& f : root.findChildFiles(juce::File::findFiles, true, "*.wav"))
        files.push_back(f);
    std::sort(files.begin(), files.end());
    return files;
}

// The measure itself: a response with a zero outside the unit circle runs behind its twin.
TEST(CabinetContent, TheMeasureSeesAZeroOutsideTheCircle)
{
    std::vector<float> x(1024, 0.0f);
    x[0] = 0.3f;
    x[1] = 1.0f;   // zero at z = -3.3
    const auto m = minimumPhase(x);
    EXPECT_NEAR(m[0], 1.0, 1e-3);
    EXPECT_NEAR(m[1], 0.3, 1e-3);
}

TEST(CabinetContent, SixCabinetsAndThreeMicrophonesWithTheirDescriptions)
{
    const auto root = sharedFolder().getChildFile("composite ir");
    const auto cabs = root.getChildFile("cabs").findChildFiles(juce::File::findDirectories, false);
    const auto mikes = root.getChildFile("mikes").findChildFiles(juce::File::findDirectories, false);
    EXPECT_GE(cabs.size(), 6);
    EXPECT_GE(mikes.size(), 3);
    for (const auto& c : cabs)
    {
        auto meta = juce::parseXML(c.getChildFile("meta.xml"));
        ASSERT_NE(meta, nullptr) << c.getFileName();
        EXPECT_TRUE(meta->getStringAttribute("SpeakerImpedanceGen2").contains("t=")) << c.getFileName();
        int recordings = 0;
        for (auto* r : meta->getChildWithTagNameIterator("recording"))
        {
            ++recordings;
            const auto n = r->getStringAttribute("number");
            EXPECT_TRUE(c.getChildFile(n + " onaxis.wav").existsAsFile()
                        && c.getChildFile(n + " offaxis.wav").existsAsFile())
                << c.getFileName() << " " << n;
        }
        EXPECT_GE(recordings, 3) << c.getFileName();
    }
    for (const auto& m : mikes)
    {
        auto meta = juce::parseXML(m.getChildFile("meta.xml"));
        ASSERT_NE(meta, nullptr) << m.getFileName();
        EXPECT_TRUE(meta->getStringAttribute("type").equalsIgnoreCase("directional")) << m.getFileName();
        EXPECT_TRUE(m.getChildFile("mike.wav").existsAsFile()) << m.getFileName();
    }
}

TEST(CabinetContent, ResponsesAreNormalisedAndMinimumPhase)
{
    const auto files = responses();
    ASSERT_GE(files.size(), 6u * 6u + 3u);
    for (const auto& f : files)
    {
        double rate = 0.0;
        const auto x = readWav(f, rate);
        ASSERT_GT(x.size(), 256u) << f.getFullPathName();
        EXPECT_EQ(rate, 48000.0);
        float peak = 0.0f;
        for (float v : x)
            peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, 0.5f, 1e-3f) << f.getFullPathName();

        // a minimum-phase response has the largest partial energy of all responses with its
        // magnitude: its own minimum-phase twin may not run ahead of it
        const auto m = minimumPhase(x);
        double total = 0.0, ex = 0.0, em = 0.0, worst = 0.0;
        for (float v : x)
            total += (double) v * v;
        for (size_t i = 0; i < x.size(); ++i)
        {
            ex += (double) x[i] * x[i];
            em += m[i] * m[i];
            worst = std::max(worst, (em - ex) / total);
        }
        // the closing fade and the zeros on the unit circle leave up to 2 %; a response with
        // one zero outside the circle lags by tens of percent
        EXPECT_LT(worst, 0.03) << f.getFullPathName();
    }
}

// The face steps the cabinet and the microphone through the shipped content: each step
// reaches the next item by its sort order, and the walk reaches every item once.
TEST(CabinetContent, StepsReachEveryShippedCabinetAndMicrophone)
{
    // the content root below the shared data folder the build wrote
    if (getGuiArchive() == nullptr)
    {
        ASSERT_TRUE(setupResourceArchive({}));
    }
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(
        createCircuitFloat("convolution_circuit_ext", 1, juce::ValueTree("circuit"), nullptr, nullptr));
    ASSERT_NE(c, nullptr);
    struct walk
    {
        const char *name, *step;
        std::vector<juce::String> items;
    };
    const walk walks[] = {
        { "cab_name",
          "iCabStep",
          { "1x12 Open Back", "2x12 Open Back", "2x12 Closed", "4x12 Closed", "4x10 Bass", "1x15 Bass" } },
        { "mike_name", "iMikeStep", { "Dynamic 57", "Condenser 87", "Ribbon 121" } },
    };
    for (const auto& w : walks)
    {
        c->storeParameter(w.name, w.items.front(), true);
        std::vector<juce::String> seen { c->getParameter(w.name).toString() };
        for (size_t i = 1; i < w.items.size() + 1; ++i)
        {
            c->setParameter(w.step, 1, true, true);
            seen.push_back(c->getParameter(w.name).toString());
        }
        auto expected = w.items;
        expected.push_back(w.items.back());   // no wrap-around past the last
        EXPECT_EQ(seen, expected) << w.step;
        c->setParameter(w.step, -1, true, true);
        EXPECT_EQ(c->getParameter(w.name).toString(), w.items[w.items.size() - 2]) << w.step;
    }
}
}   // namespace
