#include "belvotrix/wizards/cloneslist.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/sharedfolder.h"

int ClonesModel::getNumRows()
{
    const juce::ScopedLock sl(lock);
    return visibleClones.size();
}

void ClonesModel::paintRowBackground(juce::Graphics& g, int, int, int, bool)
{
    g.fillAll(juce::Colour(0xFF181821));
}

void ClonesModel::paintCell(juce::Graphics& g, int row, int, int w, int h, bool selected)
{
    const float m = 3.0f * getCurrentGuiScale();
    iconArea = { (float) (w - 1 - 13), 0.0f, 13.0f, 24.0f };
    if (selected)
    {
        g.setColour(juce::Colour(0xFF153436));
        g.fillRoundedRectangle(0.0f, m, juce::jmax(0.0f, (float) w - m), juce::jmax(0.0f, (float) h - 2.0f * m), 4.0f);
    }
    if (row >= 0 && row < visibleClones.size())
    {
        const int mr = juce::roundToInt(m);
        const int width = juce::jmax(0, juce::jmax(0, w - mr - h / 4) - (int) (2.0f * m + 13.0f));
        g.setColour(juce::Colours::white);
        g.setFont(12.0f);
        g.drawText(visibleClones.getReference(row).cName, h / 4, mr + 1, width, juce::roundToInt((float) h - 2.0f * m),
                   juce::Justification::centredLeft, false);
    }
    if (hasDeleteIcon)
    {
        iconArea = { (float) w - m - 13.0f - m, 0.0f, 13.0f, (float) h };
        if (deleteIcon != nullptr)
            deleteIcon->drawWithin(g, iconArea, juce::RectanglePlacement::centred, 1.0f);
    }
}

void ClonesModel::cellClicked(int, int, const juce::MouseEvent& e)
{
    sendChangeMessage();
    const auto p = e.position;
    if (hasDeleteIcon && owner != nullptr && p.x >= iconArea.getX() && p.x < iconArea.getRight()
        && p.y >= iconArea.getY() && p.y < iconArea.getBottom())
        owner->removeSelectedChosen();
}

void ClonesModel::setClones(const juce::Array<cloneCacheContents>& clones)
{
    {
        const juce::ScopedLock sl(lock);
        allClones = clones;
    }
    applyFilter();
    sortByName();
}

void ClonesModel::applyFilter()
{
    const juce::ScopedLock sl(lock);
    visibleClones.clearQuick();
    for (const auto& c : allClones)
        if (filterText.isEmpty() || c.cName.containsIgnoreCase(filterText))
            visibleClones.add(c);
}

void ClonesModel::addClone(const cloneCacheContents& entry, bool withDeleteIcon, clonesModelOwner* newOwner,
                           jSimpleArchive* archive)
{
    owner = newOwner;
    if (withDeleteIcon)
    {
        deleteIcon = loadArchiveSvg(archive != nullptr ? archive : getGuiArchive(), "SVG/DeleteIcon.svg");
        if (deleteIcon != nullptr)
            deleteIcon->replaceColour(juce::Colour(0xFF000000), juce::Colour(0xFFFFFFFF));
        hasDeleteIcon = true;
    }
    const juce::ScopedLock sl(lock);
    allClones.add(entry);
    visibleClones.add(entry);
    if (sortingOn)
        sortByName();
}

void ClonesModel::removeClone(const cloneCacheContents& entry)
{
    const juce::ScopedLock sl(lock);
    auto dropFirst = [&entry](juce::Array<cloneCacheContents>& list) {
        for (int i = 0; i < list.size(); ++i)
            if (list.getReference(i).cCompositedPath == entry.cCompositedPath)
            {
                list.remove(i);
                return;
            }
    };
    dropFirst(allClones);
    dropFirst(visibleClones);
    if (sortingOn)
        sortByName();
}

int ClonesModel::moveClone(int index, bool up)
{
    const juce::ScopedLock sl(lock);
    if (index < 0 || index >= visibleClones.size())
        return index;
    const int target = up ? juce::jmax(0, index - 1) : juce::jmin(visibleClones.size() - 1, index + 1);
    if (target != index)
        visibleClones.move(index, target);
    return target;
}

void ClonesModel::sortByName()
{
    const juce::ScopedLock sl(lock);
    std::stable_sort(visibleClones.begin(), visibleClones.end(), [](const auto& a, const auto& b) {
        return a.cName.toLowerCase().compare(b.cName.toLowerCase()) < 0;
    });
}

juce::Array<cloneCacheContents> ClonesModel::getVisibleClones() const
{
    const juce::ScopedLock sl(lock);
    return visibleClones;
}

juce::Array<cloneCacheContents> ClonesModel::getAllClones() const
{
    const juce::ScopedLock sl(lock);
    return allClones;
}

jSearchFieldStyle ClonesSearchBar::style()
{
    jSearchFieldStyle s;
    s.background = juce::Colour(0xFF393B40);
    s.emptyText = "Search...";
    s.emptyTextColour = juce::Colours::white.withAlpha(0.5f);
    s.maxChars = 30;
    s.icon = jSearchFieldStyle::iconPlace::leftSquare;
    return s;
}

ClonesSearchBar::ClonesSearchBar(jSimpleArchive* archive) : jSearchField(archive, style())
{
    setFont(juce::Font(14.0f));
    setIndents(36, 9);
}
