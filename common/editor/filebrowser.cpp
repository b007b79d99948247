/*
 * Opens the system's file dialog without blocking, filters what comes back and hands the remaining
 * paths to the caller's callback. Both launching methods store their dialog in the one chooser
 * member, so starting one replaces a dialog still held there.
 */
#include "common/editor/filebrowser.h"
#include "common/archive/attention.h"

juce::String FileBrowser::withDefaultExtension(const juce::String& path, const juce::String& extension)
{
    // The extension must bring its own dot: "Lead" with ".xml" becomes "Lead.xml", while
    // "Lead.XML" stays as it is.
    if (extension.isEmpty() || path.endsWithIgnoreCase(extension))
        return path;
    return path + extension;
}

void FileBrowser::browse(juce::Component* parent, const juce::String& title, const juce::String& defaultExtension,
                         const juce::String& patterns, bool save, const juce::String& initial,
                         std::function<void(const juce::String&)> callback)
{
    // The patterns filter what can be opened; a save dialog gets an empty filter instead.
    chooser = std::make_unique<juce::FileChooser>(title, juce::File(initial), save ? juce::String() : patterns, true,
                                                  false, parent);
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                              : juce::FileBrowserComponent::openMode);
    chooser->launchAsync(flags, [save, defaultExtension, callback](const juce::FileChooser& fc) {
        // A cancelled dialog yields an empty path, and then the callback is not called.
        const auto path = fc.getResult().getFullPathName();
        if (path.isEmpty() || juce::File(path).isDirectory())
            return;
        // A file about to be saved need not exist yet, so this check is for opening.
        if (! save && ! juce::File(path).existsAsFile())
        {
            showAttentionBox("There was no file selected, or the item selected was not a file.");
            return;
        }
        if (callback)
            callback(save ? withDefaultExtension(path, defaultExtension) : path);
    });
}

void FileBrowser::browseMultiple(juce::Component* parent, const juce::String& title, const juce::String& patterns,
                                 const juce::String& initial, std::function<void(const juce::StringArray&)> callback)
{
    chooser = std::make_unique<juce::FileChooser>(title, juce::File(initial), patterns, true, false, parent);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::canSelectMultipleItems;
    chooser->launchAsync(flags, [callback](const juce::FileChooser& fc) {
        const auto results = fc.getResults();
        // Cancelling skips the callback, but a choice whose files have all vanished still calls it
        // with an empty array.
        if (results.isEmpty())
            return;
        juce::StringArray paths;
        for (const auto& f : results)
            if (f.existsAsFile())
                paths.add(f.getFullPathName());
        if (callback)
            callback(paths);
    });
}
