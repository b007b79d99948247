/*
 * Lets the user pick files and copies them into one flat folder below the shared data path. run
 * passes a callback to the chooser; the callback hands the picked files to importFiles, which
 * checks the folder, then the free space, then copies file by file. The chooser and the free-space
 * query are program-wide function objects, and an empty one selects the built-in behaviour. Since
 * the answer may come after run has returned, the callbacks own or guard what they use.
 */
#include "common/engine/userImpulseImport.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <memory>

namespace userImpulseImport
{
namespace
{
chooser& chooserRef()
{
    static chooser c;
    return c;
}

freeSpaceQuery& freeSpaceRef()
{
    static freeSpaceQuery q;
    return q;
}

// launchAsync returns at once, so done runs later, when run has already returned cancelled. A
// dismissed chooser yields an empty list.
void chooseWithFileChooser(juce::Component* parent, std::function<void(const juce::Array<juce::File>&)> done)
{
    auto fc = std::make_shared<juce::FileChooser>(
        chooserTitle, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), chooserPatterns, true,
        false, parent);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::canSelectMultipleItems;
    // The chooser lives until its answer has been handled.
    fc->launchAsync(flags, [fc, done](const juce::FileChooser& c) { done(c.getResults()); });
}
} // namespace

juce::File getFolder()
{
    const auto shared = getSharedFolderPath();
    // Without this test an empty shared path would turn into "/impulses/User Impulses/" at the
    // root. The empty File makes importFiles abort with noFolder.
    if (shared.isEmpty())
        return {};
    return juce::File(shared + "/impulses/User Impulses/");
}

void setChooser(chooser c) { chooserRef() = std::move(c); }
void setFreeSpaceQuery(freeSpaceQuery q) { freeSpaceRef() = std::move(q); }

outcome importFiles(const juce::Array<juce::File>& files, const juce::File& folder,
                    const std::function<void(const juce::String&)>& tell,
                    const std::function<void(const juce::String&)>& report)
{
    // Comes first so that cancelling neither creates the folder nor shows a message.
    if (files.isEmpty())
        return outcome::cancelled;
    if (folder == juce::File() || ! folder.createDirectory() || ! folder.isDirectory())
    {
        tell(noFolder);
        return outcome::failed;
    }
    juce::int64 needed = 0;
    for (const auto& f : files)
        needed += std::max<juce::int64>(0, f.getSize());
    // Existing targets are not deducted from the total, and free space equal to the total is
    // enough.
    const juce::int64 free = freeSpaceRef() ? freeSpaceRef()(folder) : folder.getBytesFreeOnVolume();
    if (free < needed)
    {
        tell(noSpace);
        return outcome::failed;
    }

    juce::StringArray failed;
    for (const auto& f : files)
    {
        // Only the file's own name: nothing lands outside the folder.
        const auto name = f.getFileName();
        const auto target = folder.getChildFile(name);
        // getChildFile resolves names such as "..", hence the comparison of the parent. Folders
        // and missing files fail here too, and the loop goes on with the next file.
        bool ok = f.existsAsFile() && name.isNotEmpty() && target.getParentDirectory() == folder;
        if (ok)
        {
            // An existing file of that name is replaced only by a complete copy.
            ok = copyFileSafely(f, target);
        }
        if (! ok)
            failed.add(name.isNotEmpty() ? name : f.getFullPathName());
    }
    if (! failed.isEmpty())
    {
        juce::String text = "Some files failed import\nThe following files failed to import:\n";
        for (const auto& n : failed)
            text << "- " << n << "\n";
        report(text);
    }
    // Returned even when files failed; the report is the only sign of that.
    return outcome::imported;
}

outcome run(jcModule& module)
{
    // The answer may come after the module or the engine are gone: messages then
    // go to a plain box.
    jcEngine* engine = module.getEngine();
    std::weak_ptr<std::atomic<bool>> engineAlive = engine != nullptr ? engine->getAliveFlag() : nullptr;
    auto tell = [engine, engineAlive](const juce::String& text) {
        const auto alive = engineAlive.lock();
        // The order matters: the flag is tested before the raw engine pointer is used.
        if (engine != nullptr && alive != nullptr && alive->load())
            engine->notifyUser({}, text);
        else
            showAttentionBox(text);
    };
    // Shared, because done may write it after run has ended. A chooser that answers immediately
    // sets it before the return below reads it.
    auto answer = std::make_shared<outcome>(outcome::cancelled);
    // The folder is looked up when the answer arrives, not when the chooser opens.
    auto done = [answer, tell](const juce::Array<juce::File>& files) {
        *answer = importFiles(files, getFolder(), tell, tell);
    };
    if (chooserRef())
        chooserRef()(module.getViewParent(), done);
    else
        chooseWithFileChooser(module.getViewParent(), done);
    return *answer;
}
} // namespace userImpulseImport
