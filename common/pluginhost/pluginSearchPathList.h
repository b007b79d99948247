#pragma once
// The folder list of the scan launcher's "Select folders to scan..." window: an
// ordered, editable list of folders in which the standard plug-in folders of the
// type always stand first, greyed, and cannot be removed, changed or moved.

#include <juce_gui_basics/juce_gui_basics.h>

class PluginSearchPathListComponent : public juce::Component,
                                      public juce::SettableTooltipClient,
                                      public juce::FileDragAndDropTarget,
                                      private juce::ListBoxModel
{
public:
    explicit PluginSearchPathListComponent(const juce::String& pluginType);
    ~PluginSearchPathListComponent() override;

    // The standard folders of the type: VST3's on this platform for "VST".
    static juce::FileSearchPath defaultFolders(const juce::String& pluginType);

    // Takes the path when it differs from the current one, with every default it lacks appended.
    void setPath(const juce::FileSearchPath& path);
    const juce::FileSearchPath& getPath() const noexcept { return path; }
    int getLastDefaultRow() const noexcept { return lastDefaultRow; }

    // The editing operations of the buttons and keys (tests call them directly).
    void addFolder(const juce::File& folder);
    void removeRow(int row);
    void changeRow(int row, const juce::File& folder);
    void moveSelected(int step);
    void dropFolders(const juce::StringArray& files, int insertionRow);
    juce::ListBox& getListBox() noexcept { return listBox; }
    juce::Button& getButton(int index);   // 0 "+", 1 "-", 2 "Change...", 3 up, 4 down

    void resized() override;
    void paint(juce::Graphics& g) override;
    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void filesDropped(const juce::StringArray& files, int x, int y) override;

private:
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void deleteKeyPressed(int row) override { removeRow(row); }
    void returnKeyPressed(int row) override { chooseChange(row); }
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override { chooseChange(row); }
    void selectedRowsChanged(int) override { updateButtons(); }

    void refresh();
    void updateButtons();
    void chooseAdd();
    void chooseChange(int row);
    bool isDefaultRow(int row) const noexcept { return row <= lastDefaultRow; }

    juce::FileSearchPath path;
    juce::File defaultBrowseFolder;
    juce::ListBox listBox;
    juce::TextButton addButton { "+" }, removeButton { "-" }, changeButton { "Change..." };
    juce::DrawableButton upButton { "up", juce::DrawableButton::ImageOnButtonBackground },
        downButton { "down", juce::DrawableButton::ImageOnButtonBackground };
    juce::FileSearchPath defaults;
    int lastDefaultRow = -1;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE(PluginSearchPathListComponent)
};
