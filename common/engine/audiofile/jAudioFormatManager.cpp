/*
 * One lock guards the instance pointer both when getInstance creates the object and when the
 * destructor resets it.
 */
#include "common/engine/audiofile/jAudioFormatManager.h"
#include "common/convolution/OggOpusAudioFormat.h"

namespace
{
juce::CriticalSection& instanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}
jAudioFormatManager* instance = nullptr;
} // namespace

jAudioFormatManager::jAudioFormatManager()
{
    manager.registerFormat(new OggOpusAudioFormat(), false);
    manager.registerBasicFormats();
}

jAudioFormatManager::~jAudioFormatManager()
{
    const juce::ScopedLock sl(instanceLock());
    // Without this reset a later getInstance would return a reference into the destroyed object.
    if (instance == this)
        instance = nullptr;
}

juce::AudioFormatManager& jAudioFormatManager::getInstance()
{
    const juce::ScopedLock sl(instanceLock());
    if (instance == nullptr)
        instance = new jAudioFormatManager();
    // The lock ends here, so it doesn't cover the caller's use of the manager.
    return instance->manager;
}
