#pragma once
#include "common/circuits/genericlistener.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

// The profiler's file choosers: the framework's own dialog (never the system's),
// opened asynchronously; the answer comes later on the message thread. Tests put
// their own launcher in place.
namespace kyp
{
struct fileRequest
{
    juce::String title, patterns;
    juce::File start;
    bool save = false, multiple = false;
    juce::Component* parent = nullptr;
    // Shown beside the file list while the dialog is open; kept alive until the answer.
    std::shared_ptr<juce::FilePreviewComponent> preview;
};

// The chosen files; empty when the user cancelled.
using fileAnswer = std::function<void(const juce::Array<juce::File>&)>;
using fileChooserLauncher = std::function<void(const fileRequest&, fileAnswer)>;

// Opens the dialog (message thread). A save dialog warns before it overwrites.
void launchFileChooser(const fileRequest& request, fileAnswer answer);
// Replaces the dialog (tests); an empty launcher restores the framework's.
void setFileChooserLauncher(fileChooserLauncher launcher);

// The folder kept under a one-value setting, else the user's documents folder.
juce::File settingFolder(const juce::String& key);
}   // namespace kyp

// The preview beside the profiler's file lists: one "Audition" button that plays the
// selected clip through the engine's audition player.
class audioAuditionFilePreviewComponent : public juce::FilePreviewComponent, private juce::Button::Listener
{
public:
    explicit audioAuditionFilePreviewComponent(genericlistener* listener);
    ~audioAuditionFilePreviewComponent() override;

    void selectedFileChanged(const juce::File& file) override;
    void resized() override;

    juce::TextButton& getButton() { return button; }
    const juce::String& getPath() const noexcept { return path; }

private:
    void buttonClicked(juce::Button*) override;

    genericlistener* listener;
    juce::TextButton button { "Audition" };
    juce::String path;
};
