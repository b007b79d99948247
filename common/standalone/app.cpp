/*
 * Drives the standalone program from the start checks to the final clean-up. When the checks pass,
 * the splash is shown if its setting asks for it, and startUp follows at once or 2 s later: it
 * makes the processor, restores the last run, connects player and device manager and opens the
 * window. SIGTERM and SIGINT lead to systemRequestedQuit. State is saved in shutdown, which also
 * closes the window; the processor and the device manager live on until the destructor.
 */
#include "common/standalone/app.h"
#include "common/standalone/devicechoice.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/x11windowatoms.h"
#include "common/standalone/gigprocessor.h"
#include "common/standalone/livestate.h"
#include "common/standalone/mainwindow.h"
#include "common/standalone/startchecks.h"
#include "common/ui/skins/lookandfeel.h"
#include <juce_gui_extra/juce_gui_extra.h>
#include <atomic>
#include <csignal>

namespace
{
std::atomic<bool> standaloneFlag { false };
std::atomic<bool> terminationAsked { false };

extern "C" void onTerminationSignal(int)
{
    // Hardly anything may be called inside a signal handler, so it stores to an atomic and leaves
    // the quit to the message thread.
    terminationAsked = true;
}
}   // namespace

// SIGTERM and SIGINT end the program as its window's close button does, so the
// live state is saved; the handler only raises a flag that a timer reads.
struct theApp::signalWatch : juce::Timer
{
    signalWatch()
    {
        struct sigaction action
        {
        };
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        startTimer(100);
    }
    void timerCallback() override
    {
        // Reading and clearing are one step, so several signals between two ticks give one quit
        // request.
        if (terminationAsked.exchange(false))
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
    }
};

float splashOptionFactor(const juce::File& optionsFile)
{
    const auto xml = optionsFile.existsAsFile() ? parseBoundedXml(optionsFile) : nullptr;
    if (xml == nullptr || ! xml->hasTagName("options") || ! xml->hasAttribute("gui_scaling"))
        return 1.5f;
    const double f = xml->getDoubleAttribute("gui_scaling", 1.5);
    // NaN compares false with both limits and would pass through jlimit, hence the test before it.
    // A value of 3 becomes 2, and 0.2 becomes 0.5.
    return std::isfinite(f) ? (float) juce::jlimit(0.5, 2.0, f) : 1.5f;
}

float splashScale(float desktopScale, float factor)
{
    const float s = desktopScale * factor;
    // A desktop scale of 0.67 with factor 1.5 gives 1.005 and becomes 1, so showSplash can use an
    // image up to 800 pixels wide without resampling it.
    return s >= 0.99f && s <= 1.01f ? 1.0f : s;
}

theApp::theApp()
{
    standaloneFlag = true;
}

theApp::~theApp()
{
    // The watch holds a reference to the device manager, so it must go before the manager is
    // deleted below.
    serverWatch.reset();
    if (deviceManager != nullptr)
    {
        // Both callbacks point at the player and are taken out while the manager still exists;
        // only then may the player lose its processor and the processor be destroyed.
        deviceManager->removeMidiInputDeviceCallback({}, &player);
        deviceManager->removeAudioCallback(&player);
        deleteAudioDeviceManager();
        deviceManager = nullptr;
    }
    player.setProcessor(nullptr);
    if (processor != nullptr)
    {
        // Null when the editor has already been deleted elsewhere, which prevents a second delete.
        // The processor must forget its active editor before that editor goes.
        if (auto* e = editorRef.getComponent())
        {
            processor->editorBeingDeleted(e);
            delete e;
        }
        processor.reset();
    }
    mainWindow.reset();
    signals.reset();
}

bool theApp::isStandalone()
{
    return standaloneFlag.load();
}

void theApp::showSplash()
{
    const float s = splashScale(lookAndFeelTarnwick::getDesktopScale(), splashOptionFactor(getOptionsFile()));
    if (auto* laf = getTarnwickLookAndFeel())
        laf->guiScale = s;
    juce::Image image;
    if (auto* archive = getGuiArchive())
        image = archive->loadImage("GUIx2 Q6_splash.png", false, 1.0f);
    if (image.isValid())
    {
        // The target width is the scaled image width, but at most 800 x s. At s = 1.5 an image
        // 1000 wide gives min(1200, 1500) = 1200, a factor of 1.2; one 600 wide gives 900.
        const int t = juce::jmin((int) (800.0f * s), (int) ((float) image.getWidth() * s));
        if (t != image.getWidth() && t > 0)
            image = scaleImageByFactor(image, (double) t / image.getWidth());
    }
    auto* splash = new juce::SplashScreen("Moldaven Tarnwick", image, true);
    // The splash deletes itself after 4 s, or earlier on a mouse click, so no pointer to it is
    // kept.
    splash->deleteAfterDelay(juce::RelativeTime::seconds(4), true);
}

void theApp::initialise(const juce::String&)
{
    signals = std::make_unique<signalWatch>();
    int status = 0;
    const auto findFolder = [] {
        // only after the display check: the desktop, which the look and feel opens, would take
        // ":0" when DISPLAY is not set. The display gets the window manager's atoms first.
        prepareDisplayForWindows();
        installTarnwickLookAndFeel();
        setupResourceArchive();
        return juce::File(getSharedFolderPath());
    };
    if (! passStartChecks("Tarnwick", findFolder, getApplicationName() + ".lock", oneInstance, status))
    {
        // JUCE still calls shutdown after this quit; the flag makes it return before it saves
        // anything from a run that never started.
        endedAtStart = true;
        setApplicationReturnValue(status);
        quit();
        return;
    }
    if (! readSettingBool("showsplash", true))
    {
        startUp();
        return;
    }
    showSplash();
    // The splash stays 2 s before the rest of the start; the message loop runs
    // meanwhile (no nested loop), and a quit asked for in that time is honoured.
    juce::Timer::callAfterDelay(2000, [this] {
        if (! quitRequested)
            startUp();
    });
}

void theApp::systemRequestedQuit()
{
    // quit() only posts a message, so the delayed start may still fire before the loop ends; the
    // flag keeps it from calling startUp.
    quitRequested = true;
    quit();
}

void theApp::startUp()
{
    const juce::File folder(getSharedFolderPath());
    // a first start has no device state to restore: a working device is chosen for the user
    const bool firstStart = ! liveState::liveDevicesFile(folder).existsAsFile();
    juce::String chosenDevice;
    try
    {
        // The AudioProcessor constructor reads this type, so it is set just before the processor
        // is made and put back right after, or later processors would inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<jAudioProcessorGigEnabled>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        liveState::applyCrashGuard(folder);
        liveState::restoreUnderGuard(*processor, folder, [] { restoreAudioDeviceState(); });
        processor->setPlayConfigDetails(2, 2, 44100.0, 512);
        deviceManager = &getAudioDeviceManager();
        // Looked at after the restore, which may have opened a device itself; an open choice is
        // not replaced.
        if (firstStart && deviceManager->getCurrentAudioDevice() == nullptr)
            chosenDevice = deviceChoice::openWorkingDevice(*deviceManager);
        deviceManager->addAudioCallback(&player);
        deviceManager->addMidiInputDeviceCallback({}, &player);
        // Comes last: until the player has a processor it plays silence, so the callbacks added
        // above can already run.
        player.setProcessor(processor.get());
    }
    catch (...)
    {
    }

    // An exception before deviceManager was assigned leaves it null and ends the program here;
    // after a later one both pointers are set and the start goes on.
    if (deviceManager == nullptr || processor == nullptr)
    {
        quit();
        return;
    }
    auto* editor = processor->createEditorIfNeeded();
    editorRef = editor;
    mainWindow.reset();
    if (editor != nullptr)
        mainWindow = std::make_unique<theWindow>(*processor, *editor, *deviceManager, folder);
    processor->setHostListener(mainWindow.get());
    serverWatch = std::make_unique<jackServerWatch>(*deviceManager, [](const juce::String& m) { showAttentionBox(m); });
    if (mainWindow != nullptr && chosenDevice.isNotEmpty())
        juce::MessageManager::callAsync(
            [chosenDevice] { showAttentionBox(deviceChoice::chosenMessage(getProductName(), chosenDevice)); });
    else if (mainWindow != nullptr && deviceManager->getCurrentAudioDevice() == nullptr)
    {
        // No device chosen yet, or none to be had (a machine without a sound card).
        juce::Component::SafePointer<theWindow> w(mainWindow.get());
        // Runs once the message loop is back in control; if the window has gone by then, the safe
        // pointer is null and nothing is reported.
        juce::MessageManager::callAsync([w] {
            if (w != nullptr)
                w->reportNoAudioDevice();
        });
    }
}

void theApp::shutdown()
{
    if (endedAtStart)
        return;
    const juce::File folder(getSharedFolderPath());
    if (deviceManager != nullptr && ! liveState::saveDeviceState(*deviceManager, folder))
        reportSharedFileProblem(liveState::liveDevicesFile(folder).getFullPathName(),
                                "could not be written: the device settings of this run are lost.");
    if (mainWindow != nullptr)
        mainWindow->saveLivePreset();
    // The processor outlives the window, so it drops its listener before the window is destroyed.
    if (processor != nullptr)
        processor->setHostListener(nullptr);
    serverWatch.reset();
    mainWindow.reset();
    signals.reset();
}
