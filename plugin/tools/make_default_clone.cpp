// Writes the clone player's own clone "default.tq" into a "clones" folder: a hand-set
// clone made with the clone file writer of the tests, so that a fresh shared data folder
// has a clone the player module plays.
// Usage: tw_make_default_clone <clones folder>
#include "common/archive/fileutil.h"
#include "common/clones/model/freqmatchfir.h"
#include "tests/clones/clone_fixture.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

namespace
{
// A gentle low-pass of the speaker's kind: a Hann-windowed sinc at 5 kHz (48 kHz), unity at 0 Hz.
std::vector<double> speakerTaps()
{
    constexpr int count = 48;
    constexpr double cutoff = 5000.0 / 48000.0;
    std::vector<double> taps(count);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double m = i - 0.5 * (count - 1);
        const double sinc = m == 0.0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * m) / (M_PI * m);
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * (i + 0.5) / count);
        taps[size_t(i)] = sinc * window;
        sum += taps[size_t(i)];
    }
    for (auto& t : taps)
        t /= sum;
    return taps;
}

// The taps' magnitude at 48 kHz, at sixth-octave steps from 20 Hz to 20 kHz: at any other
// rate the player designs the clone's filters from these points, so they must describe the
// same filter as the taps it plays at 48 kHz.
std::vector<std::pair<double, double>> responseOf(const std::vector<double>& taps)
{
    std::vector<std::pair<double, double>> points;
    for (double f = 10.0; f <= 20000.0 * 1.0001; f *= std::pow(2.0, 1.0 / 6))
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < taps.size(); ++i)
        {
            re += taps[i] * std::cos(2.0 * M_PI * f / 48000.0 * double(i));
            im -= taps[i] * std::sin(2.0 * M_PI * f / 48000.0 * double(i));
        }
        points.emplace_back(f, 20.0 * std::log10(std::max(std::hypot(re, im), 1e-9)));
    }
    return points;
}

// The taps the player itself designs from those points at 48 kHz (minimum phase), so that
// the clone plays the same filter at 48 kHz, where it plays its stored taps, as at any other
// rate, where it designs them anew.
std::vector<double> designedAt48k(const std::vector<std::pair<double, double>>& points, uint32_t count)
{
    std::vector<qevTQ::ResponsePoint<double>> target;
    for (const auto& [frequency, db] : points)
    {
        qevTQ::ResponsePoint<double> r;
        r.frequency = frequency;
        r.levelDb = db;
        target.push_back(r);
    }
    auto fir = std::make_unique<qevTQ::FreqMatchFIR<double>>();
    fir->prepare(48000.0, true);
    fir->setTargetResponse(target, true, true);
    fir->setupFreqSampFIR(count, 0);
    return fir->getTaps();
}

clonefixture::Bytes defaultClone()
{
    clonefixture::Payload p;
    p.version = 16;
    p.toneStackOn = true;
    p.sag = 0.0f;
    p.targetPoints = responseOf(speakerTaps());
    p.state.taps = designedAt48k(p.targetPoints, 48);
    // half the fixture's output level: at the player's master of 0 dB, every face knob
    // turned up, the clone stays below the engine's output limiter
    p.state.outputLevel = 0.5;
    p.firLength = uint32_t(p.state.taps.size());
    const std::string meta = "name = Default\ndevice = 1\ntype = Crunch\namp = Belvotrix\ncab = None";
    return clonefixture::container(clonefixture::payload(p),
                                   { { "meta.txt", clonefixture::Bytes(meta.begin(), meta.end()) } });
}
}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tw_make_default_clone <clones folder>\n";
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    const auto bytes = defaultClone();
    const auto target = folder.getChildFile("default.tq");
    if (! replaceFileWithData(target, bytes.data(), bytes.size()))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
