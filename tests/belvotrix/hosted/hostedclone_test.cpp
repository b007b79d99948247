// Plug-ins the project never saw (Debian's zam-plugins, installed by the project's script: ZamTube
// at two drives and with its tone controls turned, and ZamAutoSat), each cloned as a user does it:
// Rorurozov scans it, the known-plug-in list makes the instance, the companion's processor hosts it
// in place of the amplifier and runs the whole capture from the count-down, the fitter (a small,
// seeded setting) fits it, the clone is saved and played back by the companion's player engine.
// The clone is then compared with a fresh instance of the plug-in on a held-out guitar DI (ESR,
// alignment), on quiet sines (phase) and on sines from -40 to -6 dBFS (H2 and H3), and the
// figures are printed as one table row per device.
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/capture/engine.h"
#include "common/pluginhost/knownPluginList.h"
#include "common/pluginhost/pluginScanRunner.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/belvotrix/clonefit/small_fit.h"
#include "tests/support/ci_prerequisite.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/scratch_folder.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qevTQ;

namespace
{
constexpr double rate = 48000.0;
using settingList = std::vector<std::pair<const char*, float>>;

juce::File bundleOf(const juce::String& plugin)
{
    return juce::File("/usr/lib/vst3").getChildFile(plugin + ".vst3");
}

juce::File scratchFolder(const juce::String& name)
{
    auto f = emptyScratchFolder(juce::File(TW_SCRATCH_DIR), name);
    EXPECT_TRUE(f.isDirectory()) << f.getFullPathName();
    return f;
}

struct quietObserver : scanRunObserver
{
    void progressLine(const juce::String&) override {}
    bool shouldCancel() override { return false; }
};

// Scans a folder that holds only the plug-in and returns its identifier from the list files.
juce::String scanForIdentifier(const juce::File& root, const juce::String& plugin)
{
    const auto search = root.getChildFile("search");
    search.createDirectory();
    bundleOf(plugin).createSymbolicLink(search.getChildFile(bundleOf(plugin).getFileName()), true);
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
        if (d.loadFromXml(*child) && d.name == plugin)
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
    std::printf("no parameter \"%s\"; the plug-in has:", name.toRawUTF8());
    for (auto* param : p.getParameters())
        std::printf(" \"%s\"", param->getName(100).toRawUTF8());
    std::printf("\n");
    return false;
}

bool applySettings(juce::AudioPluginInstance& p, const settingList& settings)
{
    for (const auto& [name, shown] : settings)
        if (! setShownValue(p, name, shown))
            return false;
    return true;
}

// A fresh instance of the plug-in at the given settings, played offline in blocks of 256 samples
// and a last shorter block, so that every input sample has its output.
std::vector<float> playPlugin(const juce::String& identifier, const settingList& settings, const std::vector<float>& x)
{
    auto p = jKnownPluginList::createPluginInstance(identifier, rate);
    if (p == nullptr || ! applySettings(*p, settings))
        return {};
    p->prepareToPlay(rate, 256);
    const int channels = std::max({ 1, p->getTotalNumInputChannels(), p->getTotalNumOutputChannels() });
    juce::AudioBuffer<float> b(channels, 256);
    juce::MidiBuffer midi;
    std::vector<float> y(x.size(), 0.0f);
    for (size_t at = 0; at < x.size(); at += 256)
    {
        const int n = int(std::min<size_t>(256, x.size() - at));
        b.setSize(channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            b.copyFrom(c, 0, x.data() + at, n);
        p->processBlock(b, midi);
        std::copy(b.getReadPointer(0), b.getReadPointer(0) + n, y.begin() + long(at));
    }
    p->releaseResources();
    return y;
}

double energy(const std::vector<float>& a)
{
    double s = 0;
    for (const float v : a)
        s += double(v) * v;
    return std::max(s, 1e-30);
}

struct comparison
{
    int lag = 0, polarity = 1;
    double asPlayed = 0, afterGain = 0, gainDb = 0;
};

// The clone y against the device a: ESR = sum((a - y)^2) / sum(a^2) as played (no shift, no
// gain), and at the lag of the strongest cross-correlation (within 256 samples either way,
// y[i + lag] against a[i]) after the best gain, its sign included.
comparison compare(const std::vector<float>& a, const std::vector<float>& y)
{
    comparison c;
    const long n = long(std::min(a.size(), y.size()));
    double e = 0;
    for (long i = 0; i < n; ++i)
        e += (double(a[size_t(i)]) - y[size_t(i)]) * (double(a[size_t(i)]) - y[size_t(i)]);
    c.asPlayed = e / energy(a);
    double best = 0;
    for (long lag = -256; lag <= 256; ++lag)
    {
        double s = 0;
        for (long i = std::max(0L, -lag); i < n && i + lag < n; ++i)
            s += double(a[size_t(i)]) * y[size_t(i + lag)];
        if (std::fabs(s) > std::fabs(best))
            best = s, c.lag = int(lag);
    }
    c.polarity = best < 0 ? -1 : 1;
    double ay = 0, yy = 0, aa = 0;
    for (long i = std::max(0L, long(-c.lag)); i < n && i + c.lag < n; ++i)
    {
        const double u = a[size_t(i)], v = y[size_t(i + c.lag)];
        ay += u * v;
        yy += v * v;
        aa += u * u;
    }
    const double g = yy > 0 ? ay / yy : 0;
    c.afterGain = (aa - 2 * g * ay + g * g * yy) / std::max(aa, 1e-30);
    c.gainDb = 20 * std::log10(std::max(std::fabs(g), 1e-12));
    return c;
}

// The ESR of the best linear filter from the dry input x to the device a: 256 taps, 16 of them
// ahead of the sample, by least squares (normal equations over the input's autocorrelation).
double linearEsr(const std::vector<float>& x, const std::vector<float>& a)
{
    constexpr int taps = 256, ahead = 16;
    const long n = long(std::min(x.size(), a.size()));
    std::vector<double> r(taps, 0.0), p(taps, 0.0);
    for (int k = 0; k < taps; ++k)
    {
        for (long i = k; i < n; ++i)
            r[size_t(k)] += double(x[size_t(i)]) * x[size_t(i - k)];
        // tap k weighs x[i + ahead - k]
        for (long i = 0; i < n; ++i)
        {
            const long j = i + ahead - k;
            if (j >= 0 && j < n)
                p[size_t(k)] += double(a[size_t(i)]) * x[size_t(j)];
        }
    }
    // Cholesky of the Toeplitz matrix, a little loaded for a well-posed solve
    std::vector<double> L(size_t(taps * taps), 0.0), w(p);
    auto R = [&](int i, int j) { return r[size_t(std::abs(i - j))] * (i == j ? 1.0 + 1e-9 : 1.0); };
    for (int i = 0; i < taps; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double s = R(i, j);
            for (int k = 0; k < j; ++k)
                s -= L[size_t(i * taps + k)] * L[size_t(j * taps + k)];
            L[size_t(i * taps + j)] = i == j ? std::sqrt(std::max(s, 1e-30)) : s / L[size_t(j * taps + j)];
        }
    for (int i = 0; i < taps; ++i)
    {
        for (int k = 0; k < i; ++k)
            w[size_t(i)] -= L[size_t(i * taps + k)] * w[size_t(k)];
        w[size_t(i)] /= L[size_t(i * taps + i)];
    }
    for (int i = taps; i-- > 0;)
    {
        for (int k = i + 1; k < taps; ++k)
            w[size_t(i)] -= L[size_t(k * taps + i)] * w[size_t(k)];
        w[size_t(i)] /= L[size_t(i * taps + i)];
    }
    double e = 0;
    for (long i = 0; i < n; ++i)
    {
        double y = 0;
        for (int k = 0; k < taps; ++k)
        {
            const long j = i + ahead - k;
            if (j >= 0 && j < n)
                y += w[size_t(k)] * x[size_t(j)];
        }
        e += (a[size_t(i)] - y) * (a[size_t(i)] - y);
    }
    return e / energy(a);
}

// The complex amplitude of y at f over [from, end).
std::complex<double> binOf(const std::vector<float>& y, double f, size_t from)
{
    std::complex<double> s = 0;
    for (size_t i = from; i < y.size(); ++i)
        s += double(y[i]) * std::polar(1.0, -2 * M_PI * f * double(i) / rate);
    return s;
}

// H2 and H3 of a sine at f relative to its fundamental, in dB, over whole periods of the tail.
std::array<double, 2> harmonics(const std::vector<float>& y, double f, size_t from)
{
    const double h1 = std::max(std::abs(binOf(y, f, from)), 1e-30);
    return { 20 * std::log10(std::max(std::abs(binOf(y, 2 * f, from)), 1e-30) / h1),
             20 * std::log10(std::max(std::abs(binOf(y, 3 * f, from)), 1e-30) / h1) };
}

std::vector<float> sine(double f, double levelDb, double seconds)
{
    std::vector<float> x(size_t(seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(std::pow(10.0, levelDb / 20) * std::sin(2 * M_PI * f * double(i) / rate));
    return x;
}

struct deviceCase
{
    const char* plugin;   // the bundle's stem and the plug-in's name
    const char* label;
    settingList settings;
    // Bounds on the held-out guitar DI at -20 dBFS RMS (ESR after the best gain) and on the
    // clone's H2 and H3 against the device's at each sine level (dB); see the test.
    double esrBound;
    std::array<double, 5> h2Bound, h3Bound;
    double phaseBound;   // degrees, 100 Hz to 6.4 kHz at -40 dBFS
};

std::ostream& operator<<(std::ostream& o, const deviceCase& d)
{
    return o << d.label;
}

class hostedClone : public ::testing::TestWithParam<deviceCase>
{
};
}   // namespace

TEST_P(hostedClone, APluginIsScannedHostedCapturedFittedAndPlaysLikeItself)
{
    const auto& device = GetParam();
    if (! bundleOf(device.plugin).isDirectory())
    {
        TW_SKIP_UNLESS_CI("zam-plugins is not installed (scripts/install-deps.sh)");
    }
    const ownShared::scope own;
    ASSERT_TRUE(own.isValid());
    const auto root = scratchFolder(juce::String("scan ") + device.label);
    const auto identifier = scanForIdentifier(root, device.plugin);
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
    ASSERT_TRUE(applySettings(*plugin, device.settings));
    ASSERT_TRUE(p.hostPlugin(std::move(plugin), device.plugin));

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
        std::printf("%s fitted: drive %g, blend %g, bias %g, input gain %g dB, device polarity %+g\n", device.label,
                    double(m.distortionSettings.distortionDrive), double(m.distortionSettings.distortionMix),
                    double(m.distortionSettings.distortionBias), double(m.preDistGainDb),
                    double(fitter.profiler.devicePolarity));
    }
    const auto path = root.getChildFile(juce::String(device.plugin) + ".tq").getFullPathName();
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
    auto playDevice = [&](const std::vector<float>& x) {
        auto a = playPlugin(identifier, device.settings, x);
        EXPECT_EQ(a.size(), x.size());
        a.resize(x.size());
        return a;
    };

    // A held-out guitar DI (the fitting and the model were tuned on pluckedGuitarSignal).
    const auto di = strummedGuitarDi(12.0, std::pow(10.0, -20.0 / 20), rate);
    const auto a = playDevice(di);
    const auto c = compare(a, playClone(di));
    const double linear = linearEsr(di, a);
    // The clone's linear path alone (the raised-rate samples passed by its distortion, the rest as
    // played): what of the ESR is not the distortion's.
    auto& played = player.model->settings;
    played.skipDistortionWhenOversampling = true;
    const auto bypassed = compare(a, playClone(di));
    played.skipDistortionWhenOversampling = false;
    std::printf(
        "%s, held-out guitar DI at -20 dBFS RMS: lag %d, polarity %+d, ESR as played %.4f, after best gain "
        "%.4f (%+.2f dB), its linear path alone %.4f, best linear filter %.4f\n",
        device.label, c.lag, c.polarity, c.asPlayed, c.afterGain, c.gainDb, bypassed.afterGain, linear);
    EXPECT_EQ(c.polarity, 1) << "the clone plays with the plug-in's polarity";
    EXPECT_LE(std::abs(c.lag), 1) << "the clone plays (all but) aligned to the plug-in";
    EXPECT_LT(c.afterGain, device.esrBound);
    EXPECT_NEAR(c.gainDb, 0.0, 1.5) << "the clone plays at the plug-in's level";

    // Phase against the device on quiet sines, where both are all but linear.
    double worstPhase = 0;
    std::string phases;
    for (const double f : { 100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 6400.0 })
    {
        const auto x = sine(f, -40, 0.75);
        const auto from = size_t(0.25 * rate);
        const double d = std::arg(binOf(playClone(x), f, from) / binOf(playDevice(x), f, from)) * 180 / M_PI;
        phases += " " + std::to_string(int(std::lround(d)));
        worstPhase = std::max(worstPhase, std::fabs(d));
    }
    std::printf("%s, clone's phase against the device at -40 dBFS, 100 Hz to 6.4 kHz in octaves (deg):%s\n",
                device.label, phases.c_str());
    EXPECT_LT(worstPhase, device.phaseBound) << phases;

    // H2 and H3 on a 200 Hz sine (240 samples a period) over its last second, by level.
    const double levels[5] = { -40, -30, -20, -12, -6 };
    std::string table;
    for (size_t l = 0; l < 5; ++l)
    {
        const auto x = sine(200, levels[l], 1.5);
        const auto hd = harmonics(playDevice(x), 200.0, size_t(0.5 * rate)),
                   hc = harmonics(playClone(x), 200.0, size_t(0.5 * rate));
        std::printf("%s, sine at %g dBFS: H2 %.1f / %.1f dBc, H3 %.1f / %.1f dBc (plug-in / clone)\n", device.label,
                    levels[l], hd[0], hc[0], hd[1], hc[1]);
        char cell[64];
        std::snprintf(cell, sizeof cell, " %+.1f/%+.1f", hc[0] - hd[0], hc[1] - hd[1]);
        table += cell;
        if (hd[0] < -150)   // the device plays none
            EXPECT_LT(hc[0], -100) << "H2 at " << levels[l] << " dBFS";
        else
            EXPECT_LT(std::fabs(hc[0] - hd[0]), device.h2Bound[l]) << "H2 at " << levels[l] << " dBFS";
        EXPECT_LT(std::fabs(hc[1] - hd[1]), device.h3Bound[l]) << "H3 at " << levels[l] << " dBFS";
    }
    std::printf(
        "| %s | polarity %+d | lag %d | ESR %.4f / %.4f (clone's linear path %.4f, best linear %.4f) | H2/H3 "
        "clone - device at -40, -30, -20, -12, -6 dBFS:%s |\n",
        device.label, c.polarity, c.lag, c.asPlayed, c.afterGain, bypassed.afterGain, linear, table.c_str());
    jKnownPluginList::setFolder({});
    root.deleteRecursively();
}

// The bounds on ESR, lag, phase and the harmonics are regression guards fitted to today's output (its
// figure plus a margin), not goals. The goals (from the clones issue) are an ESR after the best gain
// of at most 0.03 on the held-out DI for ZamTube 5.55 and never above the best linear filter's where
// the device is nearly linear, lag 0, the phase within a few degrees, H2 and H3 within 6 dB at every
// level. Today the clone's own linear path is what keeps it from them (the row's "linear path" is
// within 0.002 of ZamTube 5.55's ESR; a best fractional lag lowered neither drive's): the same
// phase error for all four devices (leading by 55 deg at 100 Hz, lagging by 58 at 3.2 kHz and 142
// at 6.4 kHz). Measured stage by stage: the pre-distortion filter and the equaliser match, both
// minimum phase, cut to nothing below the lowest measured frequency and truncated to 1024 taps, lead
// by 24 and 29 deg at 100 Hz; the same two with their level held below it bring ZamTube 5.55 from
// 0.28 to 0.015 and ZamTube 11 to 0.037. The four-times oversampling's filters delay by 4 samples
// (which the lag absorbs); the two 10 Hz high-passes only add to the filters' lead (the held clone
// does worse without them), and the equaliser match makes up for the neutral tone stack (the clone
// does worse without it).
const deviceCase devices[] = {
    // today 0.281, lag -1, worst phase 142; H2 +5.8 -2.1 -10.7 -6.8 -1.3, H3 -15.3 -15.7 +29.1 +23.0 +20.9
    { "ZamTube",
      "ZamTube 5.55",
      { { "Tube Drive", 5.55f } },
      0.31,
      { 9, 5.5, 14, 10, 4.5 },
      { 19, 19, 33, 26, 24 },
      150 },
    // today 0.276, lag -1, worst phase 141; H2 -10.5 -25.4 -46.0 +11.0 +0.1, H3 -33.0 -43.7 -76.2 +0.0 +0.8
    { "ZamTube", "ZamTube 11", { { "Tube Drive", 11.0f } }, 0.30, { 14, 29, 49, 14, 3 }, { 37, 47, 80, 3, 4 }, 150 },
    // today 0.226, lag 1, worst phase 142; H2 +7.9 -0.1 -8.5 -4.6 +0.8, H3 -28.8 +3.0 +31.4 +48.6 +23.2
    { "ZamTube",
      "ZamTube 5.55 bass 2 treble 8",
      { { "Tube Drive", 5.55f }, { "Bass", 2.0f }, { "Treble", 8.0f } },
      0.25,
      { 11, 3.5, 12, 8, 4 },
      { 32, 6, 35, 52, 27 },
      150 },
    // today 0.183, lag 0, worst phase 142; no H2 (a symmetric device: the clone's must stay below
    // -100 dBc, a goal), H3 -35.5 -25.6 -16.0 -9.2 -6.3
    { "ZamAutoSat", "ZamAutoSat", {}, 0.20, { 0, 0, 0, 0, 0 }, { 39, 29, 19, 12, 9.5 }, 150 },
};

std::string caseName(const ::testing::TestParamInfo<deviceCase>& info)
{
    std::string name;
    for (const char* c = info.param.label; *c != 0; ++c)
        if (std::isalnum((unsigned char) *c))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(devices, hostedClone, ::testing::ValuesIn(devices), caseName);
