/*
 * Opens file dialogs that answer later through a callback, and provides the preview button that
 * auditions the selected clip. Each framework dialog is kept in a list until its answer arrives,
 * unless a custom launcher has been installed and takes the request instead. The preview talks to
 * its listener through messages alone: an empty path on every new selection and on closing, the
 * clip's path on a click.
 */
#include "common/profiler/kyp_chooser.h"
#include "common/archive/sharedfolder.h"
#include <list>

namespace kyp
{
namespace
{
fileChooserLauncher& customLauncher()
{
    static fileChooserLauncher launcher;
    return launcher;
}

// The open dialogs with their previews, until each answers (message thread only).
struct openChooser
{
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<juce::FilePreviewComponent> preview;
};
// A std::list, because each pending callback holds an iterator to its entry, which must stay valid
// while other dialogs open and close.
std::list<openChooser>& openChoosers()
{
    static std::list<openChooser> list;
    return list;
}

void launchFramework(const fileRequest& r, fileAnswer answer)
{
    auto& list = openChoosers();
    // The entry is stored before the launch since launchAsync returns at once and the chooser has
    // to outlive this function.
    list.push_back(
        { std::make_unique<juce::FileChooser>(r.title, r.start, r.patterns, false, false, r.parent), r.preview });
    auto it = std::prev(list.end());
    int flags = r.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                       : juce::FileBrowserComponent::openMode;
    flags |= juce::FileBrowserComponent::canSelectFiles;
    // A save request ignores multiple, as it names a single target.
    if (r.multiple && ! r.save)
        flags |= juce::FileBrowserComponent::canSelectMultipleItems;
    it->chooser->launchAsync(
        flags,
        [it, answer](const juce::FileChooser& c) {
            juce::Array<juce::File> files;
            for (const auto& f : c.getResults())
                if (f != juce::File())
                    files.add(f);
            // the dialog is finished with; answering may open the next one
            auto finished = std::make_shared<openChooser>(std::move(*it));
            openChoosers().erase(it);
            // This callback runs on behalf of the very chooser being removed, so it must not be
            // destroyed here. The empty message holds the last reference and releases chooser and
            // preview once the message loop gets to it.
            juce::MessageManager::callAsync([finished] {});
            answer(files);
        },
        r.preview.get());
}
}   // namespace

void launchFileChooser(const fileRequest& request, fileAnswer answer)
{
    if (auto& custom = customLauncher())
        custom(request, std::move(answer));
    else
        launchFramework(request, std::move(answer));
}

void setFileChooserLauncher(fileChooserLauncher launcher)
{
    customLauncher() = std::move(launcher);
}

juce::File settingFolder(const juce::String& key)
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    const auto stored = readSettingString(key, documents.getFullPathName());
    // A stored value that is not an absolute path falls back to the documents folder. Whether the
    // folder exists is not checked.
    return juce::File::isAbsolutePath(stored) ? juce::File(stored) : documents;
}
}   // namespace kyp

// ---------------------------------------------------------------- the audition preview

audioAuditionFilePreviewComponent::audioAuditionFilePreviewComponent(genericlistener* l) : listener(l)
{
    addAndMakeVisible(button);
    button.setEnabled(false);
    button.addListener(this);
    if (listener != nullptr)
        listener->say("audition_gain", 0.0, {}, {});
    setSize(64, 26);
}

audioAuditionFilePreviewComponent::~audioAuditionFilePreviewComponent()
{
    if (listener != nullptr)
        listener->say("audition_absolute_path", juce::String(), {}, {});
    button.removeListener(this);
}

void audioAuditionFilePreviewComponent::resized()
{
    // Leaves 8 pixels free on the left; at the initial width of 64 the button is 56 wide, and
    // below 8 it shrinks to 0 rather than going negative.
    button.setBounds(8, 4, juce::jmax(0, getWidth() - 8), 22);
}

void audioAuditionFilePreviewComponent::selectedFileChanged(const juce::File& file)
{
    if (listener != nullptr)
        listener->say("audition_absolute_path", juce::String(), {}, {});
    // Cleared before the checks, so an unplayable selection leaves both a disabled button and no
    // path from the previous file.
    path.clear();
    const auto extension = file.getFileExtension();
    const bool playable = file.existsAsFile() && (extension == ".wav" || extension == ".ogg" || extension == ".opus");
    button.setEnabled(playable);
    if (playable)
        path = file.getFullPathName();
}

void audioAuditionFilePreviewComponent::buttonClicked(juce::Button*)
{
    if (listener != nullptr)
        listener->say("audition_absolute_path", path, {}, {});
}
