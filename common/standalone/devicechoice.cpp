/*
 * Finds a first working device and keeps a JACK session alive across server restarts.
 * openWorkingDevice tries the driver types in turn and reports what it opened through describe,
 * whose text also goes into the user messages. jackServerWatch is a two-state machine run by a
 * timer: it either looks for a JACK device that has closed, or waits with the saved set-up until
 * that can be opened again.
 */
#include "common/standalone/devicechoice.h"
#include "common/archive/attention.h"

namespace deviceChoice
{
const char* const serverType = "JACK";
const char* const defaultType = "ALSA";

namespace
{
// Null when the manager offers no type of that name; the manager keeps ownership of the one
// returned.
juce::AudioIODeviceType* findType(juce::AudioDeviceManager& manager, const juce::String& name)
{
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == name)
            return type;
    return nullptr;
}

bool isPlaying(juce::AudioDeviceManager& manager)
{
    // A device can be current and yet closed, as after a JACK server's end, so both conditions
    // count.
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen();
}

// The type's default output and input (its first ones when it names no default).
bool openDefaultsOf(juce::AudioDeviceManager& manager, juce::AudioIODeviceType& type)
{
    const auto outputs = type.getDeviceNames(false), inputs = type.getDeviceNames(true);
    if (outputs.isEmpty() && inputs.isEmpty())
        return false;
    if (manager.getCurrentAudioDeviceType() != type.getTypeName())
        manager.setCurrentAudioDeviceType(type.getTypeName(), true);   // opens the type's defaults
    if (isPlaying(manager))
        return true;
    auto setup = manager.getAudioDeviceSetup();
    // A default index of -1 is raised to 0, the first device. An empty list yields an empty name,
    // so a type with inputs alone is still tried.
    setup.outputDeviceName = outputs[juce::jmax(0, type.getDefaultDeviceIndex(false))];
    setup.inputDeviceName = type.hasSeparateInputsAndOutputs() ? inputs[juce::jmax(0, type.getDefaultDeviceIndex(true))]
                                                               : setup.outputDeviceName;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    // An empty error text means success, but the device must also be open to count as working.
    if (manager.setAudioDeviceSetup(setup, true).isEmpty() && isPlaying(manager))
        return true;
    // Leaves no half-opened device behind for the next type or the caller.
    manager.closeAudioDevice();
    return false;
}
}   // namespace

juce::String openWorkingDevice(juce::AudioDeviceManager& manager)
{
    if (isPlaying(manager))
        return describe(manager);
    for (const char* name : { serverType, defaultType })
        if (auto* type = findType(manager, name))
        {
            type->scanForDevices();   // JACK lists devices only while its server runs
            if (openDefaultsOf(manager, *type))
                return describe(manager);
        }
    return {};
}

juce::String describe(juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr)
        return {};
    const auto setup = manager.getAudioDeviceSetup();
    // With output "A" and input "B" on ALSA the result is "ALSA (A / B)"; when both names are the
    // same it appears once.
    juce::String names = setup.outputDeviceName.isNotEmpty() ? setup.outputDeviceName : device->getName();
    if (setup.inputDeviceName.isNotEmpty() && setup.inputDeviceName != names)
        names << " / " << setup.inputDeviceName;
    const auto type = device->getTypeName();
    return type.isEmpty() ? names : type + " (" + names + ")";
}

juce::String chosenMessage(const juce::String& product, const juce::String& device)
{
    return "No audio device was set up yet: " + product + " plays through " + device
           + ". You can choose another in the Audio/MIDI settings menu.";
}

juce::String serverLostMessage(const juce::String& product)
{
    return "The JACK server has stopped, so " + product
           + " has no audio now. It connects again as soon as the server runs; or choose another device in the "
             "Audio/MIDI settings menu.";
}

juce::String serverBackMessage(const juce::String& product, const juce::String& device)
{
    return "The JACK server runs again: " + product + " plays through " + device + ".";
}
}   // namespace deviceChoice

jackServerWatch::jackServerWatch(juce::AudioDeviceManager& m, std::function<void(const juce::String&)> s,
                                 int intervalMs)
    : manager(m), say(std::move(s))
{
    startTimer(intervalMs);
}

jackServerWatch::~jackServerWatch()
{
    stopTimer();
}

void jackServerWatch::check()
{
    auto* device = manager.getCurrentAudioDevice();
    if (! waiting)
    {
        // the server's end closes the device under the manager, which keeps it as current
        if (device != nullptr && device->getTypeName() == deviceChoice::serverType && ! device->isOpen())
        {
            // Saved while the manager still holds the set-up that was playing; the reopening below
            // uses this copy.
            lostSetup = manager.getAudioDeviceSetup();
            // Set before the message is given, so a look made while it is being shown does not
            // announce the loss again.
            waiting = true;
            if (say)
                say(deviceChoice::serverLostMessage(getProductName()));
        }
        return;
    }
    // another device or driver chosen meanwhile ends the wait
    if ((device != nullptr && device->isOpen()) || manager.getCurrentAudioDeviceType() != deviceChoice::serverType)
    {
        // The wait ends without a message here, since the user made the change.
        waiting = false;
        return;
    }
    auto* type = manager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return;
    type->scanForDevices();
    // One of the two saved names is enough to show that the server is back. An empty name is left
    // out, as that side was not in use.
    const bool back =
        (lostSetup.outputDeviceName.isNotEmpty() && type->getDeviceNames(false).contains(lostSetup.outputDeviceName))
        || (lostSetup.inputDeviceName.isNotEmpty() && type->getDeviceNames(true).contains(lostSetup.inputDeviceName));
    if (! back)
        return;
    // The dead device is still the current one, and the manager ignores a set-up equal to its own
    // while it has a device. Closing first makes the call below really open it.
    manager.closeAudioDevice();
    const auto setup = lostSetup;
    if (manager.setAudioDeviceSetup(setup, true).isNotEmpty() || manager.getCurrentAudioDevice() == nullptr
        || ! manager.getCurrentAudioDevice()->isOpen())
        return;   // the server is still starting: the next look tries again
    // Reached after a successful opening only; until then waiting and lostSetup stay as they are
    // for the next tick.
    waiting = false;
    if (say)
        say(deviceChoice::serverBackMessage(getProductName(), deviceChoice::describe(manager)));
}
