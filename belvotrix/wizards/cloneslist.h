#pragma once
// The one-column clone tables of the RuzudErade assembler: the model of a list of clones
// (filter by name, sort by name, move a row, a per-row delete icon) and the search bar
// that filters the list of available clones. Message thread; the lists are guarded by a
// re-entrant lock of their own.
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/clonelibrary/clonelibrary.h"
#include "common/ui/controls/searchfield.h"
#include <memory>

class jSimpleArchive;

// Receives the clicks on a row's delete icon (the assembler component).
class clonesModelOwner
{
public:
    virtual ~clonesModelOwner() = default;
    virtual void removeSelectedChosen() = 0;
};

class ClonesModel : public juce::TableListBoxModel, public juce::ChangeBroadcaster
{
public:
    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;

    void setClones(const juce::Array<cloneCacheContents>& clones);
    void applyFilter();
    // Archive null: the program's GUI archive (for the delete icon).
    void addClone(const cloneCacheContents& entry, bool withDeleteIcon, clonesModelOwner* owner,
                  jSimpleArchive* archive = nullptr);
    void removeClone(const cloneCacheContents& entry);
    int moveClone(int index, bool up);
    void sortByName();

    // A copy of the rows, in display order.
    juce::Array<cloneCacheContents> getVisibleClones() const;
    juce::Array<cloneCacheContents> getAllClones() const;

    bool hasDeleteIcon = false;
    std::unique_ptr<juce::Drawable> deleteIcon;
    juce::Rectangle<float> iconArea;
    clonesModelOwner* owner = nullptr;
    juce::String filterText;
    bool sortingOn = false;

private:
    juce::Array<cloneCacheContents> visibleClones, allClones;
    juce::CriticalSection lock;
};

class ClonesSearchBar : public jSearchField
{
public:
    explicit ClonesSearchBar(jSimpleArchive* archive = nullptr);
    static jSearchFieldStyle style();
};
