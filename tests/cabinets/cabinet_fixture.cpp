/*
 * Makes WAV data, packs and signals for the cabinet tests, redirects the circuits' content folder
 * and drives a circuit one frame at a time. wavData() encodes in memory; writeWav() stores its
 * result as a file, and writePack() takes it as entry bytes next to textData(). The content folder
 * is a setting outside any circuit, held by contentFolder from constructor to destructor. A
 * circuit comes from make(), is given its parameters, then goes through prepare() and after that
 * to run().
 */
#include "tests/cabinets/cabinet_fixture.h"

#include "common/archive/jSimpleArchiveCreate.h"
#include "common/circuits/circuitRegistry.h"
#include "common/convolution/ircontent.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <random>

namespace cabfix
{
juce::MemoryBlock wavData(const std::vector<float>& samples, double rate)
{
    juce::MemoryBlock block;
    {
        // A successful createWriterFor() takes over the stream, so it is deleted by hand only on
        // failure. The inner scope destroys the writer before block is returned, which completes
        // the header and flushes the data.
        auto* out = new juce::MemoryOutputStream(block, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(out, rate, 1, 32, {}, 0));
        if (writer == nullptr)
        {
            delete out;
            return {};
        }
        const float* channels[1] = { samples.data() };
        writer->writeFromFloatArrays(channels, 1, (int) samples.size());
    }
    return block;
}

bool writeWav(const juce::File& file, const std::vector<float>& samples, double rate)
{
    file.getParentDirectory().createDirectory();
    const auto data = wavData(samples, rate);
    return data.getSize() > 0 && file.replaceWithData(data.getData(), data.getSize());
}

bool writePack(const juce::File& file, const std::map<juce::String, juce::MemoryBlock>& entries)
{
    file.getParentDirectory().createDirectory();
    std::vector<jSimpleArchiveCreate::Entry> list;
    for (const auto& [name, data] : entries)
        list.push_back({ name, data });
    return jSimpleArchiveCreate::writeArchive(file.getFullPathName(), list);
}

juce::MemoryBlock textData(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::vector<float> impulse(int length, int at, float value)
{
    std::vector<float> v((size_t) length, 0.0f);
    // A position outside the buffer gives silence.
    if (at >= 0 && at < length)
        v[(size_t) at] = value;
    return v;
}

std::vector<float> decaying(int length, float rate, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v((size_t) length);
    // The envelope falls to exp(-6.9), about 0.001, after 0.1 * rate samples: 4800 at 48 kHz.
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = u(gen) * std::exp(-6.9f * (float) i / (0.1f * rate));
    return v;
}

contentFolder::contentFolder()
{
    root = temp.getFile();
    root.createDirectory();
    ircontent::setContentFolder(root.getFullPathName());
}

contentFolder::~contentFolder()
{
    // The setting is cleared before the folder it names is deleted.
    ircontent::setContentFolder({});
    root.deleteRecursively();
}

std::unique_ptr<II_circuit> make(const juce::String& type, bool doublePrecision)
{
    registerAllCircuitTypes();
    return std::unique_ptr<II_circuit>(doublePrecision
                                           ? createCircuitDouble(type, 1, juce::ValueTree("circuit"), nullptr, nullptr)
                                           : createCircuitFloat(type, 1, juce::ValueTree("circuit"), nullptr, nullptr));
}

void prepare(II_circuit& c, double rate)
{
    c.sampleRate = rate;
    c.prepareAtSampleRate();
    c.updateFromParameters();
}

std::vector<std::pair<float, float>> run(II_circuit& c, bool mono, const std::vector<float>& left,
                                         const std::vector<float>& right)
{
    // Lives as long as the program: a circuit may keep pointing at it.
    static circuitOutputPort source;
    const juce::String label = "src";
    c.setPinLabel("In", label);
    c.connectInput(&source, label);
    const auto f = c.getProcessFunction(mono);
    std::vector<std::pair<float, float>> out;
    out.reserve(left.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        // A right channel shorter than the left is filled with the left samples, so an empty one
        // feeds the same signal to both sides.
        source.set(left[i], i < right.size() ? right[i] : left[i]);
        f();
        const float* v = c.getOutputPin(0)->value;
        out.emplace_back(v[0], v[1]);
    }
    return out;
}
} // namespace cabfix
