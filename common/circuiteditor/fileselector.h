#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <memory>

// The file selector control's dialog: one folder of the shared data folder as a tree,
// filtered by a pattern; each selected file is sent to the control as "file" with the
// folder name + "/" + the relative path, the full path and the relative path.
class jcontrolfileselector_expanded : public jpseudomodaldialog, private juce::FileBrowserListener
{
public:
    jcontrolfileselector_expanded(const juce::String& folderName, const juce::String& pattern, juce::Component* host,
                                  genericlistener* listener, jSimpleArchive* archive);
    ~jcontrolfileselector_expanded() override;

    juce::FileTreeComponent& getTree() noexcept { return *tree; }
    const juce::File& getListedFolder() const noexcept { return listed; }
    juce::DirectoryContentsList& getContents() noexcept { return *contents; }

private:
    void selectionChanged() override;
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File&) override {}
    void browserRootChanged(const juce::File&) override {}

    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::TimeSliceThread> thread;
    std::unique_ptr<juce::DirectoryContentsList> contents;
    std::unique_ptr<juce::FileTreeComponent> tree;
    juce::File listed;
    juce::String folder;
};

// Installs the circuit editor's dialogs where the toolkit and the framework open them.
void installCircuitEditor();
