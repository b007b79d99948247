#pragma once
#include <juce_audio_devices/juce_audio_devices.h>

class jAudioProcessor;

// The standalone program's files in the shared data folder: the live preset
// (the processor state of the last run), the device state and the crash guard
// around restoring them.
namespace liveState
{
juce::File livePresetFile(const juce::File& folder);    // "<prefix>_livepreset.dat"
juce::File liveDevicesFile(const juce::File& folder);   // "<prefix>_livedevices.xml"
juce::File restoreLockFile(const juce::File& folder);   // "preset_initialization_lock"

// Writes the processor's state through a temporary file and a rename, so the old
// or the new file is there whatever happens; an empty state removes the file.
// False with a reason when the file could not be written.
bool saveLivePreset(jAudioProcessor& processor, const juce::File& folder, juce::String& error);
bool writeLivePreset(const juce::MemoryBlock& state, const juce::File& folder, juce::String& error);

// A lock left by a start that died while restoring: the live preset goes with it.
void applyCrashGuard(const juce::File& folder);
// Restores the live preset under the lock; the device state through restoreDevices.
void restoreUnderGuard(jAudioProcessor& processor, const juce::File& folder,
                       const std::function<void()>& restoreDevices);

// The framework's device state, written as XML (UTF-8 declaration, lines wrapped at 60).
bool saveDeviceState(juce::AudioDeviceManager& manager, const juce::File& folder);
// Opens the devices the file names (2 inputs and 2 outputs asked for); a missing
// or broken file asks for no device at all. The framework's error text, empty when none.
juce::String restoreDeviceState(juce::AudioDeviceManager& manager, const juce::File& folder);
}   // namespace liveState

// The process-wide device manager, made on first use; the application deletes it.
juce::AudioDeviceManager& getAudioDeviceManager();
void deleteAudioDeviceManager();
bool hasAudioDeviceManager();
void restoreAudioDeviceState();
