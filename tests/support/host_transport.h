#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

// A host's transport as a test moves it: tempo, play state, position and, where the test
// sets one, a time signature.
struct hostTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm(bpm);
        p.setIsPlaying(playing);
        p.setTimeInSamples(samples);
        p.setPpqPosition(static_cast<double>(samples) / 48000.0 * bpm / 60.0);
        p.setTimeSignature(signature);
        return p;
    }
    double bpm = 120.0;
    bool playing = false;
    juce::int64 samples = 0;
    juce::Optional<TimeSignature> signature;
};
