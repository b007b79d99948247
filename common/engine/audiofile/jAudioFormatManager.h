#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

// The one audio format manager of the process, through which every audio file is
// opened: Ogg Opus first (not the default), then the framework's basic formats
// with WAV as the default. Created on first use (first called on the message
// thread), deleted when the framework shuts down.
class jAudioFormatManager : public juce::DeletedAtShutdown
{
public:
    static juce::AudioFormatManager& getInstance();

    ~jAudioFormatManager() override;

private:
    jAudioFormatManager();
    juce::AudioFormatManager manager;
};
