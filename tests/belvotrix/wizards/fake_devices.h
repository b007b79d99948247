#pragma once
// A stand-in of the audio devices for the cloner's routing page.
#include "belvotrix/wizards/clonerconnect.h"

namespace wizardTest
{
// Two cards: "Card A" with 2 inputs and 3 outputs, "Stereo B" with 2 and 2.
struct fakeDevices : connectDeviceAccess
{
    juce::String type = "ALSA";
    juce::String setupError;
    juce::String openDevice;   // what the program has open on both sides ("": none)
    juce::StringArray setups;
    juce::StringArray getTypeNames() override { return { "ALSA", "JACK" }; }
    juce::String getCurrentTypeName() override { return type; }
    void setCurrentType(const juce::String& name) override { type = name; }
    bool hasSeparateInputsAndOutputs() override { return true; }
    void scanDevices() override {}
    juce::StringArray getDeviceNames(bool) override { return { "Card A", "Stereo B" }; }
    juce::String getOpenDeviceName(bool) override { return openDevice; }
    void getChannelNames(const juce::String& output, const juce::String&, juce::StringArray& ins,
                         juce::StringArray& outs) override
    {
        ins = { "Input 1", "Mic 2" };
        outs = output == "Card A" ? juce::StringArray { "Out 1", "Out 2", "Main Output 3" }
                                  : juce::StringArray { "Out 1", "Out 2" };
    }
    juce::String applySetup(const juce::String& output, const juce::String& input, double rate,
                            const juce::BigInteger& ins, const juce::BigInteger& outs) override
    {
        setups.add(output + "|" + input + "|" + juce::String(rate, 0) + "|" + ins.toString(2) + "|" + outs.toString(2));
        return setupError;
    }
};
}   // namespace wizardTest
