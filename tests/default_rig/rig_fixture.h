#pragma once
#include "common/engine/jcEngine.h"
#include <memory>
#include <ostream>
#include <vector>

// An engine at 48 kHz on the build's shared data folder, and a guitar-like test signal.
namespace rigtest
{
constexpr double rate = 48000.0;

// Plucked notes (a decaying string spectrum, re-struck every half second) at the RMS
// of a pickup into the engine's input.
std::vector<float> guitarSignal(double seconds, double rms = 0.1);
// The same notes as a DI recording at a peak level (dBFS).
std::vector<float> guitarDi(double seconds, double peakDb);

struct take
{
    std::vector<float> samples;
    double rms = 0.0, peak = 0.0;
    double stereoRms = 0.0;   // of both channels together, over the same part
    bool finite = true;
    long subnormals = 0;
    long allocations = 0;   // on the audio thread, after the first block
};

struct rigEngine
{
    explicit rigEngine(int blockSize, double sampleRate = rate);
    ~rigEngine();
    jcEngine& operator*() { return *engine; }
    jcEngine* operator->() { return engine.get(); }
    // Plays the signal in blocks of the engine's block size; the level is measured
    // over the last `measuredSeconds`.
    take play(const std::vector<float>& input, double measuredSeconds);

    int block;
    double sampleRate;
    std::unique_ptr<jcEngine> engine;
};

// Amplifier module files below "modules/Amplifiers", and the factory presets
// (identifier, name, data) of "presets_packed/Factory.sa".
std::vector<juce::String> ampModuleFiles();
// Every module archive below the shared folder's "modules" (sub-folders too) that has a
// meta.xml: the file, its path below "modules" and the meta, in the order the folder lists them.
struct shippedArchive
{
    juce::File file;
    juce::String path;
    std::shared_ptr<juce::XmlElement> meta;
};
std::vector<shippedArchive> shippedArchives();
struct factoryPreset
{
    juce::String id, name;
    juce::MemoryBlock data;
};
std::vector<factoryPreset> factoryPresets();
inline void PrintTo(const factoryPreset& p, std::ostream* os)
{
    *os << p.name;
}
// A factory preset in a new engine of that block size, as the bank's tests play it: restored as the
// bank loads it, rendered as in a bounce. False when the preset does not load.
bool playFactoryPreset(const factoryPreset& p, const std::vector<float>& input, double measuredSeconds, int blockSize,
                       take& out);
juce::File sharedFolder();
// The circuit types, the simulator helper and the analyses, as the rig engines use them (also
// for a processor a test makes itself).
void useRigSimulator();
double dB(double v);
double median(std::vector<double> v);
}   // namespace rigtest
