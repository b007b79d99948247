#pragma once
// Which audio device a standalone program plays through when none was chosen yet, and what
// happens when the JACK server it plays through goes away and comes back.
#include <juce_audio_devices/juce_audio_devices.h>
#include <functional>

namespace deviceChoice
{
// The driver types tried on a first start, in order: JACK only lists devices while its
// server runs, so a running server wins; else the system's default device.
extern const char* const serverType;    // "JACK"
extern const char* const defaultType;   // "ALSA"

// With no device open, opens a working one: JACK's first output and input when its server
// runs, else the default ALSA device. Returns its description ("JACK (system)"), empty
// when nothing could be opened (the manager is then left without a device).
juce::String openWorkingDevice(juce::AudioDeviceManager& manager);

// "JACK (system)", or the device's name alone when its type is unknown; empty without a device.
juce::String describe(juce::AudioDeviceManager& manager);

// What the user is told.
juce::String chosenMessage(const juce::String& product, const juce::String& device);
juce::String serverLostMessage(const juce::String& product);
juce::String serverBackMessage(const juce::String& product, const juce::String& device);
}   // namespace deviceChoice

// Watches the manager on the message thread: when the JACK device it plays through stops
// because the server went away, it says so once and then looks for the server every
// interval; once the server is back it opens the same set-up again and says so. A device the
// user chooses meanwhile ends the wait.
class jackServerWatch : private juce::Timer
{
public:
    jackServerWatch(juce::AudioDeviceManager& manager, std::function<void(const juce::String&)> say,
                    int intervalMs = 500);
    ~jackServerWatch() override;

    bool isWaitingForServer() const { return waiting; }
    // One look now (the timer's work), for tests that drive it.
    void check();

private:
    void timerCallback() override { check(); }

    juce::AudioDeviceManager& manager;
    std::function<void(const juce::String&)> say;
    juce::AudioDeviceManager::AudioDeviceSetup lostSetup;
    bool waiting = false;
};
