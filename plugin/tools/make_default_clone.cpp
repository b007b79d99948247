// Writes the clone player's own clone "default.tq" into a "clones" folder: a hand-set
// clone made with the clone file writer of the tests, so that a fresh shared data folder
// has a clone the player module plays.
// Usage: tw_make_default_clone <clones folder>
#include "common/archive/fileutil.h"
#include "tests/clones/clone_fixture.h"

#include <cmath>
#include <iostream>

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

clonefixture::Bytes defaultClone()
{
    clonefixture::Payload p;
    p.version = 16;
    p.toneStackOn = true;
    p.sag = 0.0f;
    p.state.taps = speakerTaps();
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
