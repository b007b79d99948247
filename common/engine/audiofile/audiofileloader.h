#pragma once
#include "common/circuits/dsp/alignedbuffer.h"

#include <functional>
#include <memory>
#include <juce_core/juce_core.h>

class jSimpleArchive;
namespace juce { class Component; }

// The opened input of one audio-file load.
struct audiostreamsource
{
    std::unique_ptr<jSimpleArchive> archive;    // the packed archive holding the file, or null
    juce::InputStream* stream = nullptr;
    bool ownsStream = false;

    audiostreamsource();
    ~audiostreamsource();
    audiostreamsource(const audiostreamsource&) = delete;
    audiostreamsource& operator=(const audiostreamsource&) = delete;

    // Hands the stream over (the caller or a reader owns it afterwards).
    juce::InputStream* releaseStream() noexcept;
};

// An existing file, else an entry of a packed archive addressed as
// "<archive file path>/<entry name>".
bool openAudioStream(audiostreamsource& source, const juce::String& path, bool ownsStream);

// The most frames one load reads (2^26, the convolution's cap on audio parts;
// about 23 minutes at 48 kHz): audition clips and impulse responses alike.
constexpr int maxAudioFileFrames = 1 << 26;

// Reads an audio file (WAV, AIFF, Ogg Vorbis, Ogg Opus, ...) into one buffer, or
// two for a stereo file unless mono is set (then the channels are averaged),
// cut to maxMs (> 0) and resampled to sampleRate, with the anti-alias low-pass
// around the rate change when filter is set. Refused: WAV headers JUCE's reader
// cannot take safely, files longer than maxAudioFileFrames and float samples that are not finite or
// beyond 1000 times full scale. Returns the number of samples per
// channel after resampling, 0 on any failure (reported to the user as told by
// reportMissing and the message sink). Runs on the calling thread, no locks.
int loadAudioFile(const juce::String& path, alignedbuffer<float>& left, alignedbuffer<float>& right,
                  double sampleRate, bool mono, int maxMs, juce::Component* parent, bool reportMissing,
                  bool filter);

// Where the loader's messages go: (parent, text, title). Until the engine's
// notification path is installed, the attention box shows them.
using audioFileMessageSink = std::function<void(juce::Component* parent, const juce::String& text,
                                                const juce::String& title)>;
void setAudioFileMessageSink(audioFileMessageSink sink);
// Shows a text through the sink (any thread).
void audioFileNotify(juce::Component* parent, const juce::String& text, const juce::String& title);
