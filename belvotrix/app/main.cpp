// The companion program Belvotrix: its processor, devices and main window. It starts
// and shows its window without any audio device; SIGTERM and SIGINT end it like its
// close button, saving the device state.
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/app/mainwindow.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/x11windowatoms.h"
#include "common/standalone/livestate.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <csignal>

namespace
{
std::atomic<bool> terminationAsked { false };

extern "C" void onTerminationSignal(int)
{
    terminationAsked = true;
}

class belvotrixApp : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Belvotrix"; }
    const juce::String getApplicationVersion() override { return "0.99"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String&) override
    {
        struct sigaction action
        {
        };
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        startTimer(100);

        prepareDisplayForWindows();
        setProductIdentity("Belvotrix", "TQ");
        setupResourceArchive();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<belvotrixProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        const juce::File folder(getSharedFolderPath());
        if (folder != juce::File())
            liveState::restoreDeviceState(devices, folder);
        processor->setPlayConfigDetails(2, 2, 44100.0, 512);
        devices.addAudioCallback(&player);
        player.setProcessor(processor.get());
        window = std::make_unique<belvotrixWindow>(*processor, devices);
    }

    void shutdown() override
    {
        stopTimer();
        const juce::File folder(getSharedFolderPath());
        if (folder != juce::File())
            liveState::saveDeviceState(devices, folder);
        window.reset();
        devices.removeAudioCallback(&player);
        player.setProcessor(nullptr);
        devices.closeAudioDevice();
        processor.reset();
    }

    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted(const juce::String&) override {}

private:
    void timerCallback() override
    {
        if (terminationAsked.exchange(false))
            systemRequestedQuit();
    }

    juce::AudioDeviceManager devices;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<belvotrixProcessor> processor;
    std::unique_ptr<belvotrixWindow> window;
};

juce::JUCEApplicationBase* createBelvotrix()
{
    return new belvotrixApp();
}
}   // namespace

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createBelvotrix;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
