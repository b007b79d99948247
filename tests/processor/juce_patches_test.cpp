// The JUCE headers mended for the plug-in (cmake/juce-patches), through the build folder's
// copies that the plug-in's wrapper compiles ahead of Debian's.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/utilities/juce_FlagCache.h>
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#include <juce_audio_processors/format_types/juce_VST3Common.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using reported = std::vector<std::pair<size_t, uint32_t>>;

reported scan(juce::FlagCache<1>& flags)
{
    reported seen;
    flags.ifSet([&](size_t item, uint32_t bits) { seen.emplace_back(item, bits); });
    return seen;
}

// The wrapper's scan for the parameters the plug-in changed off the message thread (32 items a
// flag word, an empty word passed over whole): each flagged item once, in order, and no flag left.
TEST(JucePatches, FlagScanReportsEveryFlaggedItemOnceInOrder)
{
    struct flagCase
    {
        const char* what;
        size_t items;
        std::vector<size_t> flagged;
    };
    const flagCase cases[] = {
        { "nothing flagged", 70, {} },
        { "the first item", 70, { 0 } },
        { "the first word's last item", 70, { 31 } },
        { "an item behind two empty words", 70, { 69 } },
        { "items in three words with an empty one between", 130, { 1, 30, 64, 65, 127, 129 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::FlagCache<1> flags(c.items);
        reported expected;
        for (const size_t item : c.flagged)
        {
            flags.set(item, 1);
            expected.emplace_back(item, 1u);
        }
        EXPECT_EQ(scan(flags), expected);
        EXPECT_EQ(scan(flags), reported {}) << "a flag outlived the scan";
    }
}

// The wrapper's buffer for a block: the client reads the host's input in it and what it writes
// there reaches the host's outputs, whether it plays in the host's output channels (one bus
// each way with the same channels: the host's own channels, or separate ones the input is
// copied to) or in the scratch buffer (mono in and stereo out; channels crossed between the buses),
// and an input layout the wrapper refuses gives the client silence.
TEST(JucePatches, BlockBufferCarriesTheInputToTheClientAndItsOutputToTheHost)
{
    constexpr int n = 48;
    struct layoutCase
    {
        const char* what;
        int inputs;               // host input channels
        bool inPlace;             // the output channels are the input ones
        bool crossed;             // each input channel is the other output channel
        bool direct;              // the client plays in the host's output channels
        int busInputs = -1;       // the channels the input bus reports, when not all given
        bool nullInput = false;   // the input bus's second channel is missing
    };
    const layoutCase cases[] = {
        { "stereo, the host's channels both ways", 2, true, false, true },
        { "stereo, separate output channels", 2, false, false, true },
        { "stereo, the channels crossed between the buses", 2, false, true, false },
        { "mono in, stereo out", 1, false, false, false },
        // a layout the input check refuses: the client gets silence, its output still reaches the host
        { "stereo, the input bus reporting one channel", 2, false, false, false, 1 },
        { "stereo, the input bus missing a channel", 2, false, false, false, -1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        using juce::AudioChannelSet;
        std::vector<juce::DynamicChannelMapping> ins { juce::DynamicChannelMapping {
            c.inputs == 1 ? AudioChannelSet::mono() : AudioChannelSet::stereo() } },
            outs { juce::DynamicChannelMapping { AudioChannelSet::stereo() } };
        for (auto* m : { &ins, &outs })
            for (auto& bus : *m)
                bus.setHostActive(true);
        juce::ClientBufferMapperData<float> mapper;
        mapper.prepare(2, n);

        std::vector<std::vector<float>> storage(4, std::vector<float>(n));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                storage[(size_t) ch][(size_t) i] = (float) (ch + 1) + 0.01f * (float) i;
        const auto inputs = storage;
        std::vector<float*> inPtr { storage[0].data(), storage[1].data() };
        std::vector<float*> outPtr { storage[2].data(), storage[3].data() };
        if (c.inPlace)
            outPtr = inPtr;
        if (c.crossed)
            outPtr = { inPtr[1], inPtr[0] };
        inPtr.resize((size_t) c.inputs);
        if (c.nullInput)
            inPtr[1] = nullptr;
        const bool refused = c.busInputs >= 0 || c.nullInput;

        Steinberg::Vst::AudioBusBuffers inBus {}, outBus {};
        inBus.numChannels = c.busInputs >= 0 ? c.busInputs : c.inputs;
        inBus.channelBuffers32 = inPtr.data();
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outPtr.data();
        Steinberg::Vst::ProcessData data;
        data.numSamples = n;
        data.inputs = &inBus;
        data.numInputs = 1;
        data.outputs = &outBus;
        data.numOutputs = 1;

        {
            juce::ClientRemappedBuffer<float> remapped { mapper, &ins, &outs, data };
            auto& buffer = remapped.buffer;
            ASSERT_EQ(buffer.getNumChannels(), 2);
            EXPECT_EQ(buffer.getReadPointer(0) == outPtr[0], c.direct);
            for (int ch = 0; ch < c.inputs; ++ch)
                EXPECT_EQ(std::vector<float>(buffer.getReadPointer(ch), buffer.getReadPointer(ch) + n),
                          refused ? std::vector<float>(n, 0.0f) : inputs[(size_t) ch])
                    << "channel " << ch << " into the client";
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample(ch, i, -(float) (ch + 1) - 0.01f * (float) i);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(outPtr[(size_t) ch][(size_t) i], -(float) (ch + 1) - 0.01f * (float) i)
                    << "channel " << ch << " to the host, sample " << i;
        if (! c.inPlace && ! c.crossed)
        {
            for (int ch = 0; ch < c.inputs; ++ch)
                EXPECT_EQ(storage[(size_t) ch], inputs[(size_t) ch]) << "the host's input channel " << ch << " changed";
        }
    }
}
}   // namespace
