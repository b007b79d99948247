// A tube saturation plug-in the project never saw (Debian's zam-plugins, installed by the
// project's script), cloned as a user does it: Rorurozov scans it, the known-plug-in list makes
// the instance, the companion's processor hosts it in place of the amplifier and runs the whole
// capture from the count-down, the fitter (a small, seeded setting) fits it, the clone is saved
// and played back by the companion's player engine. The clone is then compared with a fresh
// instance of the plug-in on guitar-like notes and on sines from -40 to -6 dBFS.
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/capture/engine.h"
#include "common/pluginhost/knownPluginList.h"
#include "common/pluginhost/pluginScanRunner.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/belvotrix/clonefit/small_fit.h"
#include "tests/support/ci_prerequisite.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/own_shared_folder.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qevTQ;

namespace
{
constexpr double rate = 48000.0;
const juce::File zamTube("/usr/lib/vst3/ZamTube.vst3");

juce::File scratchFolder(const juce::String& name)
{
    auto f = juce::File(TW_SCRATCH_DIR).getChildFile(name);
    f.deleteRecursively();
    f.createDirectory();
    return f;
}

struct quietObserver : scanRunObserver
{
    void progressLine(const juce::String&) override {}
    bool shouldCancel() override { return false; }
};

// Scans a folder that holds only the plug-in and returns its identifier from the list files.
juce::String scanForIdentifier(const juce::File& root)
{
    const auto search = root.getChildFile("search");
    search.createDirectory();
    zamTube.createSymbolicLink(search.getChildFile(zamTube.getFileName()), true);
    const auto scanner = root.getChildFile(scannerProgramName);
    if (::link(TW_SCANNER_PATH, scanner.getFullPathName().toRawUTF8()) != 0)
        juce::File(TW_SCANNER_PATH).copyFileTo(scanner);
    scanner.setExecutePermission(true);
    root.getChildFile("sharedfolder.txt").replaceWithText(".");
    {
        juce::PropertiesFile folders(root.getChildFile("VST_folders_64bit.xml"), juce::PropertiesFile::Options());
        folders.setValue("lastPluginScanPath_VST3", search.getFullPathName());
        folders.saveIfNeeded();
    }
    scanRunSettings s;
    s.scannerProgram = scanner;
    s.sharedFolder = root;
    quietObserver observer;
    if (! runScannerRuns(s, observer).complete)
        return {};
    jKnownPluginList::setFolder(root);
    jKnownPluginList::reload();
    const auto known = jKnownPluginList::readKnownPluginFiles(false);
    for (auto* child : known->getChildWithTagNameIterator("PLUGIN"))
    {
        juce::PluginDescription d;
        if (d.loadFromXml(*child) && d.name == "ZamTube")
            return d.createIdentifierString();
    }
    return {};
}

// Sets a parameter by its shown value (the plug-in's own text), searching its normalised range.
bool setShownValue(juce::AudioPluginInstance& p, const juce::String& name, float shown)
{
    for (auto* param : p.getParameters())
        if (param->getName(100) == name)
        {
            float lo = 0, hi = 1;
            for (int i = 0; i < 40; ++i)
            {
                const float mid = 0.5f * (lo + hi);
                (param->getText(mid, 100).getFloatValue() < shown ? lo : hi) = mid;
            }
            param->setValueNotifyingHost(0.5f * (lo + hi));
            return std::abs(param->getText(param->getValue(), 100).getFloatValue() - shown) < 0.05f;
        }
    return false;
}

// A fresh instance of the plug-in played offline in blocks of 256 samples.
std::vector<float> playPlugin(const juce::String& identifier, float drive, const std::vector<float>& x)
{
    auto p = jKnownPluginList::createPluginInstance(identifier, rate);
    if (p == nullptr || ! setShownValue(*p, "Tube Drive", drive))
        return {};
    p->prepareToPlay(rate, 256);
    const int channels = std::max({ 1, p->getTotalNumInputChannels(), p->getTotalNumOutputChannels() });
    juce::AudioBuffer<float> b(channels, 256);
    juce::MidiBuffer midi;
    std::vector<float> y(x.size(), 0.0f);
    for (size_t at = 0; at + 256 <= x.size(); at += 256)
    {
        for (int c = 0; c < channels; ++c)
            b.copyFrom(c, 0, x.data() + at, 256);
        p->processBlock(b, midi);
        std::copy(b.getReadPointer(0), b.getReadPointer(0) + 256, y.begin() + long(at));
    }
    p->releaseResources();
    return y;
}

struct comparison
{
    int lag = 0, polarity = 1;
    double asPlayed = 0, afterGain = 0, gainDb = 0;
};

// The clone y against the device a: aligned by the strongest cross-correlation within 2048
// samples; ESR = sum((a - y)^2) / sum(a^2) as played and after the best gain (sign included).
comparison compare(const std::vector<float>& a, const std::vector<float>& y)
{
    comparison c;
    const long n = long(std::min(a.size(), y.size()));
    double best = 0;
    for (long lag = -2048; lag <= 2048; ++lag)
    {
        double s = 0;
        for (long i = std::max(0L, -lag); i < std::min(n, 96000L) && i + lag < n; ++i)
            s += double(a[size_t(i)]) * y[size_t(i + lag)];
        if (std::fabs(s) > std::fabs(best))
            best = s, c.lag = int(lag);
    }
    c.polarity = best < 0 ? -1 : 1;
    double ay = 0, yy = 0, aa = 0, e = 0;
    for (long i = std::max(0L, long(-c.lag)); i < n && i + c.lag < n; ++i)
    {
        const double u = a[size_t(i)], v = y[size_t(i + c.lag)];
        ay += u * v;
        yy += v * v;
        aa += u * u;
        e += (u - v) * (u - v);
    }
    const double g = yy > 0 ? ay / yy : 0;
    c.asPlayed = e / std::max(aa, 1e-30);
    c.afterGain = (aa - 2 * g * ay + g * g * yy) / std::max(aa, 1e-30);
    c.gainDb = 20 * std::log10(std::max(std::fabs(g), 1e-12));
    return c;
}

// H2 and H3 of a sine at f relative to its fundamental, in dB, over whole periods of the tail.
std::array<double, 2> harmonics(const std::vector<float>& y, double f, size_t from)
{
    auto bin = [&](double freq) {
        double re = 0, im = 0;
        for (size_t i = from; i < y.size(); ++i)
        {
            const double p = 2 * M_PI * freq * double(i) / rate;
            re += y[i] * std::cos(p);
            im += y[i] * std::sin(p);
        }
        return std::hypot(re, im);
    };
    const double h1 = std::max(bin(f), 1e-30);
    return { 20 * std::log10(std::max(bin(2 * f), 1e-30) / h1), 20 * std::log10(std::max(bin(3 * f), 1e-30) / h1) };
}

class hostedClone : public ::testing::TestWithParam<float>
{
};
}   // namespace

TEST_P(hostedClone, APluginIsScannedHostedCapturedFittedAndPlaysLikeItself)
{
    const float drive = GetParam();
    if (! zamTube.isDirectory())
    {
        TW_SKIP_UNLESS_CI("zam-plugins is not installed (scripts/install-deps.sh)");
    }
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    const auto root = scratchFolder("scan" + juce::String(drive));
    const auto identifier = scanForIdentifier(root);
    ASSERT_TRUE(identifier.isNotEmpty()) << "the scanner listed the plug-in";

    belvotrixProcessor p;
    auto* cloning = static_cast<CloningInterface*>(p.getCloningInterface());
    ProfilerFitter fitter;
    useSmallFit(fitter);
    p.setFitter(&fitter);
    double now = 100.0;
    p.setClock([&now] { return now; });
    p.setPlayConfigDetails(5, 5, rate, 256);
    p.prepareToPlay(rate, 256);
    auto plugin = jKnownPluginList::createPluginInstance(identifier, rate);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(setShownValue(*plugin, "Tube Drive", drive));
    ASSERT_TRUE(p.hostPlugin(std::move(plugin), "ZamTube"));

    cloning->startSession();
    cloning->setRouting(0, 1, 3, 4, 2, true);
    cloning->setMode(3);
    juce::AudioBuffer<float> buffer(5, 256);
    juce::MidiBuffer midi;
    int32_t state = 0;
    int64_t samples = 0, lastTick = 0;
    // bounded in audio time; the fitting thread runs beside the blocks
    while (samples < int64_t(3000 * rate))
    {
        buffer.clear();
        p.processBlock(buffer, midi);
        samples += 256;
        now += 256 / rate;
        if (samples - lastTick >= int64_t(0.05 * rate))
        {
            p.cloningTimerTick();
            lastTick = samples;
        }
        state = cloning->getSessionState();
        if (state == sessionDone || state == sessionFailed)
            break;
        if (state == sessionFitting)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(state, sessionDone) << p.getStatusText() << " / " << fitter.profiler.failureReason();
    for (int i = 0; i < 2000 && fitter.running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        const auto& m = p.getSession()->engine.model->settings;
        std::printf("Tube Drive %.2f fitted: drive %g, blend %g, bias %g, input gain %g dB, device polarity %+g\n",
                    double(drive), double(m.distortionSettings.distortionDrive),
                    double(m.distortionSettings.distortionMix), double(m.distortionSettings.distortionBias),
                    double(m.preDistGainDb), double(fitter.profiler.devicePolarity));
    }
    const auto path = root.getChildFile("ZamTube.tq").getFullPathName();
    ASSERT_TRUE(p.saveClone(path));
    cloning->setMode(0);
    p.setFitter(nullptr);

    // the companion's player engine loads the saved file
    TQEngine player;
    player.prepare(float(rate));
    std::vector<float> buffers;
    auto load = engineBlock(buffers);
    load.command = 20;
    load.path = path.toStdString();
    player.processNow(load);
    ASSERT_EQ(load.status, statusCloneLoaded);
    auto playClone = [&](const std::vector<float>& x) {
        player.model->reset();
        std::vector<float> y(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = player.model->processSample(x[i]);
        return y;
    };

    // plucked notes and chords at four levels
    for (const double levelDb : { -40.0, -30.0, -20.0, -10.0 })
    {
        const auto x = pluckedGuitarSignal(4.0, std::pow(10.0, levelDb / 20), rate);
        const auto a = playPlugin(identifier, drive, x);
        ASSERT_EQ(a.size(), x.size());
        const auto c = compare(a, playClone(x));
        std::printf(
            "Tube Drive %.2f, guitar at %g dBFS RMS: lag %d, polarity %+d, ESR as played %.3f, after best "
            "gain %.3f (%.2f dB)\n",
            double(drive), levelDb, c.lag, c.polarity, c.asPlayed, c.afterGain, c.gainDb);
        // measured 0.32-0.36 as played and 0.26-0.33 after the best gain at both drives
        EXPECT_EQ(c.polarity, 1) << "the clone plays with the plug-in's polarity at " << levelDb;
        EXPECT_LT(c.asPlayed, 0.5) << levelDb;
        EXPECT_LT(c.afterGain, 0.4) << levelDb;
        EXPECT_NEAR(c.gainDb, 0.0, 3.0) << "the clone plays at the plug-in's level at " << levelDb;
    }

    // harmonics by level on a 200 Hz sine (240 samples a period), over the last second
    for (const double levelDb : { -40.0, -30.0, -20.0, -12.0, -6.0 })
    {
        std::vector<float> x(size_t(1.5 * rate));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::pow(10.0, levelDb / 20) * std::sin(2 * M_PI * 200.0 * double(i) / rate));
        const auto a = playPlugin(identifier, drive, x);
        ASSERT_EQ(a.size(), x.size());
        const auto hd = harmonics(a, 200.0, size_t(0.5 * rate)),
                   hc = harmonics(playClone(x), 200.0, size_t(0.5 * rate));
        std::printf("Tube Drive %.2f, sine at %g dBFS: H2 %.1f / %.1f dBc, H3 %.1f / %.1f dBc (plug-in / clone)\n",
                    double(drive), levelDb, hd[0], hc[0], hd[1], hc[1]);
    }
    jKnownPluginList::setFolder({});
    root.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P(tubeDrive, hostedClone, ::testing::Values(5.55f, 11.0f));
