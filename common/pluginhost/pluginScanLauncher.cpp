/*
 * Takes a scan from the folder dialogue to its end without blocking the message thread.
 * runPluginScanner shows the dialogue and returns; its callback stores the chosen folders, settles
 * the clear flags and starts a scanSession. The session runs the scanner on its own thread, while
 * changes to its window are posted to the message thread. The two sides share the cancel flag,
 * which the window sets and the worker polls, and the session deletes itself after calling
 * onFinished.
 */
#include "common/pluginhost/pluginScanLauncher.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/pluginhost/pluginSearchPathList.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>

namespace
{
// The format names of the type: "VST" covers the VST and the VST3 format.
juce::StringArray formatNames(const juce::String& type)
{
    // An empty result marks a type that cannot be scanned: runPluginScanner then returns with no
    // dialogue and no call of onFinished.
    return type.equalsIgnoreCase("VST") ? juce::StringArray { "VST", "VST3" } : juce::StringArray {};
}

juce::File foldersFile(const juce::File& shared, const juce::String& type)
{
    return shared.getChildFile(type.toUpperCase() + "_folders_64bit.xml");
}

// The progress window and the worker that runs the scanner behind it.
class scanSession : private juce::Thread, private scanRunObserver
{
public:
    scanSession(scanRunSettings s, std::function<void()> done)
        : juce::Thread("plug-in scan"), settings(std::move(s)), onFinished(std::move(done))
    {
        window =
            std::make_unique<juce::AlertWindow>("Scanning for plugins...",
                                                "Searching for possible plugin files.\nFiles that crashes or hangs "
                                                "will be blacklisted.",
                                                juce::MessageBoxIconType::InfoIcon);
        window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
        // The callback may come after this session is gone (the window ends modal when it is deleted).
        window->enterModalState(true, juce::ModalCallbackFunction::create([flag = cancelled](int) { *flag = true; }),
                                false);
        // Last, because run() uses the settings and reports progress to the window from another
        // thread.
        startThread();
    }

    // The posted call in run() may delete the session before the thread has quite left run(), so
    // this waits for it without a time limit.
    ~scanSession() override { stopThread(-1); }

private:
    void run() override
    {
        runScannerRuns(settings, *this);
        // The clean-up is posted after the progress lines, so none of them arrives later. The
        // window goes before onFinished, and delete this stays last because the members are in use
        // until then.
        juce::MessageManager::callAsync([this] {
            window.reset();
            if (onFinished)
                onFinished();
            delete this;
        });
    }

    void progressLine(const juce::String& line) override
    {
        juce::Component::SafePointer<juce::AlertWindow> w(window.get());
        juce::MessageManager::callAsync([w, line] {
            if (w != nullptr)
                w->setMessage(line);
        });
    }

    bool shouldCancel() override { return cancelled->load(); }

    scanRunSettings settings;
    std::function<void()> onFinished;
    std::unique_ptr<juce::AlertWindow> window;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

void startRuns(scanRunSettings s, std::function<void()> onFinished)
{
    new scanSession(std::move(s), std::move(onFinished));   // deletes itself when done
}
}   // namespace

juce::FileSearchPath readScanFolders(const juce::File& shared, const juce::String& type)
{
    juce::PropertiesFile file(foldersFile(shared, type), juce::PropertiesFile::Options());
    juce::FileSearchPath path;
    for (const auto& format : formatNames(type))
    {
        // A missing key falls back to the path built so far and adds nothing. With /a;/b stored
        // for VST and /b;/c for VST3 the result is /a;/b;/c.
        const juce::FileSearchPath stored(file.getValue("lastPluginScanPath_" + format, path.toString()));
        for (int i = 0; i < stored.getNumPaths(); ++i)
            path.addIfNotAlreadyThere(stored[i]);
    }
    // Also taken when the user last stored an empty list.
    if (path.getNumPaths() == 0 && type.equalsIgnoreCase("VST"))
        path = PluginSearchPathListComponent::defaultFolders(type);
    return path;
}

void storeScanFolders(const juce::File& shared, const juce::String& type, const juce::FileSearchPath& path)
{
    juce::PropertiesFile file(foldersFile(shared, type), juce::PropertiesFile::Options());
    for (const auto& format : formatNames(type))
        file.setValue("lastPluginScanPath_" + format, path.toString());
    file.saveIfNeeded();
}

void runPluginScanner(const juce::String& type, std::function<void()> onFinished, const scanLaunchOptions& options)
{
    if (formatNames(type).isEmpty())
        return;
    const juce::File shared =
        options.sharedFolder != juce::File() ? options.sharedFolder : fileFromPath(getSharedFolderPath());
    auto* dialog = new juce::AlertWindow("Select folders to scan...", {}, juce::MessageBoxIconType::NoIcon);
    // The dialogue does not own its custom component, so the callback takes the list out and
    // deletes it itself.
    auto* list = new PluginSearchPathListComponent(type);
    list->setSize(500, 300);
    list->setPath(readScanFolders(shared, type));
    dialog->addCustomComponent(list);
    dialog->addButton("Rescan all...", 1);
    dialog->addButton("Scan new...", 2, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));

    scanRunSettings s;
    s.scannerProgram = options.scannerProgram;
    s.sharedFolder = shared;
    s.type = type.toUpperCase();
    s.hangTimeoutMs = options.hangTimeoutMs;
    dialog->enterModalState(
        true, juce::ModalCallbackFunction::create([dialog, list, shared, type, s, onFinished](int result) mutable {
            const auto chosen = list->getPath();
            dialog->removeCustomComponent(0);
            delete list;
            delete dialog;
            // Cancelling here stores nothing and does not call onFinished, unlike a cancel during
            // the scan.
            if (result == 0)
                return;
            storeScanFolders(shared, type, chosen);
            if (result == 2)
            {
                startRuns(s, onFinished);
                return;
            }
            s.clearKnown = true;
            // Either answer starts the rescan; No only keeps the blacklist.
            showAttentionQuestion("Clear blacklisted plug-ins?", "Yes", "No", getProductName(),
                                  [s, onFinished](bool yes) mutable {
                                      s.clearBlacklist = yes;
                                      startRuns(s, onFinished);
                                  });
        }),
        false);
}
