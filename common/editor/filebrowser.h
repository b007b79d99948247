#pragma once
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// At most one open file chooser of its owner; a new one replaces (and deletes) the old.
// The choice arrives on the message thread.
class FileBrowser
{
public:
    void browse(juce::Component* parent, const juce::String& title, const juce::String& defaultExtension,
                const juce::String& patterns, bool save, const juce::String& initial,
                std::function<void(const juce::String& path)> callback);
    void browseMultiple(juce::Component* parent, const juce::String& title, const juce::String& patterns,
                        const juce::String& initial, std::function<void(const juce::StringArray& paths)> callback);
    bool isOpen() const noexcept { return chooser != nullptr; }

    // What a save-mode result becomes: the default extension appended unless the path
    // already ends with it (any case).
    static juce::String withDefaultExtension(const juce::String& path, const juce::String& extension);

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
