#pragma once
// The "hidden plug-ins" dialog: every scanned and blacklisted plug-in with a
// "Hide" check box; closing it writes ignore_plugins_64bit.xml and reloads the
// known-plug-in list, whose menu then leaves the hidden files out.

#include "common/pluginhost/knownPluginList.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

class jDoNotUseListEditor : public jpseudomodaldialog, private juce::TableListBoxModel, private juce::Button::Listener
{
public:
    // Shows itself over the host; deletes itself when closed.
    static jDoNotUseListEditor* show(juce::Component* host, jSimpleArchive* archive);

    jDoNotUseListEditor(juce::Component* host, jSimpleArchive* archive);
    ~jDoNotUseListEditor() override;

    void dismiss() override;   // the close hook: write, reload, close
    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Array<jKnownPluginList::doNotUseRow>& getRows() const noexcept { return rows; }
    juce::TableListBox& getTable() noexcept { return table; }
    juce::ToggleButton& getCheckAll() noexcept { return checkAll; }

private:
    int getNumRows() override { return rows.size(); }
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;
    void sortOrderChanged(int column, bool forwards) override;
    void buttonClicked(juce::Button* b) override;

    juce::TableListBox table;
    juce::ToggleButton checkAll { "Check all /  Uncheck All" };
    juce::Font regular, small;
    float scale = 1.0f;
    juce::Array<jKnownPluginList::doNotUseRow> rows;
};
