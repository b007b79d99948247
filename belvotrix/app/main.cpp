// The companion program Belvotrix: its processor, devices and main window. It starts
// and shows its window without any audio device; SIGTERM and SIGINT end it like its
// close button, saving the device state.
#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/app/mainwindow.h"
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/clonestore.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/x11windowatoms.h"
#include "common/standalone/devicechoice.h"
#include "common/standalone/livestate.h"
#include "common/standalone/startchecks.h"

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
    const juce::String getApplicationName() override { return "Belvotrix Standalone"; }
    const juce::String getApplicationVersion() override { return "0.99"; }
    // One instance per shared data folder, through its own lock (see initialise): the
    // framework's lock would cover the whole machine.
    bool moreThanOneInstanceAllowed() override { return true; }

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

        setProductIdentity("Belvotrix", "TQ");
        int status = 0;
        const auto findFolder = [] {
            prepareDisplayForWindows();   // before a message box the resources may show
            setupResourceArchive();
            return juce::File(getSharedFolderPath());
        };
        if (! passStartChecks("Belvotrix", findFolder, getApplicationName() + ".lock", oneInstance, status))
        {
            endedAtStart = true;
            setApplicationReturnValue(status);
            quit();
            return;
        }
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<belvotrixProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        auto& devices = getAudioDeviceManager();
        auto& flags = getClonerWizardFlags();
        // the wizard's end brings the global set-up back through the companion form
        flags.restoreAudioDeviceState = [] {
            const juce::File shared(getSharedFolderPath());
            if (shared != juce::File())
                liveState::restoreDeviceState(getAudioDeviceManager(), shared);
        };
        const juce::File shared(getSharedFolderPath());
        const bool firstStart = shared != juce::File() && ! liveState::liveDevicesFile(shared).existsAsFile();
        flags.restoreAudioDeviceState();
        flags.globalAudioSetupActive = true;
        // a first start has no device state to restore: a working device is chosen for the user
        const auto chosen = firstStart && devices.getCurrentAudioDevice() == nullptr
                                ? deviceChoice::openWorkingDevice(devices)
                                : juce::String();
        // kept at once: the cloner's end brings the global set-up back from the file
        if (chosen.isNotEmpty() && ! liveState::saveDeviceState(devices, shared))
            reportSharedFileProblem(liveState::liveDevicesFile(shared).getFullPathName(),
                                    "could not be written: the device settings of this run are lost.");
        processor->setPlayConfigDetails(2, 2, 44100.0, 512);
        devices.addAudioCallback(&player);
        player.setProcessor(processor.get());
        window = std::make_unique<belvotrixWindow>(*processor, devices);
        serverWatch = std::make_unique<jackServerWatch>(devices, [](const juce::String& m) { showAttentionBox(m); });
        if (chosen.isNotEmpty())
            juce::MessageManager::callAsync(
                [chosen] { showAttentionBox(deviceChoice::chosenMessage(getProductName(), chosen)); });
    }

    void shutdown() override
    {
        stopTimer();
        if (endedAtStart)
            return;
        auto& devices = getAudioDeviceManager();
        const juce::File folder(getSharedFolderPath());
        if (folder != juce::File() && ! liveState::saveDeviceState(devices, folder))
            reportSharedFileProblem(liveState::liveDevicesFile(folder).getFullPathName(),
                                    "could not be written: the device settings of this run are lost.");
        serverWatch.reset();
        window.reset();
        getClonerWizardFlags().restoreAudioDeviceState = nullptr;
        devices.removeAudioCallback(&player);
        player.setProcessor(nullptr);
        devices.closeAudioDevice();
        processor.reset();
        deleteAudioDeviceManager();
    }

    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted(const juce::String&) override {}

private:
    void timerCallback() override
    {
        if (terminationAsked.exchange(false))
            systemRequestedQuit();
    }

    bool endedAtStart = false;
    std::unique_ptr<instanceLock> oneInstance;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<belvotrixProcessor> processor;
    std::unique_ptr<belvotrixWindow> window;
    std::unique_ptr<jackServerWatch> serverWatch;
};

juce::JUCEApplicationBase* createBelvotrix()
{
    return new belvotrixApp();
}
}   // namespace

int main(int argc, char* argv[])
{
    // the clone store's web view runs in a child process of this program
    if (const int child = cloudWebViewChildMain(argc, const_cast<const char**>(argv)); child != -1)
        return child;
    juce::JUCEApplicationBase::createInstance = &createBelvotrix;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
