/*
 * A request for a font fills a process-wide list from the archive while that list is empty, then
 * takes the first entry with the name. One lock guards the list; it must be re-entrant, as
 * juce::CriticalSection is, because the lookup holds it while calling the loader, which takes it
 * again. The GUI scale sits apart in an atomic and needs no lock.
 */
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include <atomic>
#include <vector>

namespace
{
struct namedTypeface
{
    juce::Typeface::Ptr typeface;
    juce::String name;
};
juce::CriticalSection& fontLock()
{
    static juce::CriticalSection lock;
    return lock;
}
std::vector<namedTypeface>& fontList()
{
    static std::vector<namedTypeface> list;
    return list;
}
std::atomic<float> currentScale { 1.0f };
}   // namespace

void loadEmbeddedTypefaces(jSimpleArchive* archive)
{
    const juce::ScopedLock sl(fontLock());
    auto& list = fontList();
    // Once filled, the list stays until it is cleared: a later call with another archive loads
    // nothing.
    if (! list.empty())
        return;
    if (archive == nullptr)
        archive = getGuiArchive();
    if (archive == nullptr)
        return;
    juce::StringArray names;
    archive->findEntries("*.ctf", names, true);
    for (const auto& entry : names)
    {
        auto stream = archive->createInputStream(entry);
        if (stream == nullptr)
            continue;
        juce::Typeface::Ptr face(new juce::CustomTypeface(*stream));
        const auto file = entry.fromLastOccurrenceOf("/", false, false);
        // Drops the folder and everything from the first dot: "a/Roboto Regular.ctf" becomes
        // "Roboto Regular".
        list.push_back({ face, file.upToFirstOccurrenceOf(".", false, false) });
    }
}

juce::Font getEmbeddedFont(const juce::String& name, float pointHeight)
{
    const juce::ScopedLock sl(fontLock());
    loadEmbeddedTypefaces();
    juce::Font font;
    for (const auto& f : fontList())
        if (f.name.equalsIgnoreCase(name))
        {
            font = juce::Font(f.typeface);
            break;
        }
    // Height times this factor is the point size, hence the division: 12 points at factor 0.8 need
    // height 15.
    const float factor = font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getHeightToPointsFactor() : 1.0f;
    font.setHeight(pointHeight / (factor > 0.0f ? factor : 1.0f));
    return font;
}

int getEmbeddedTypefaceCount()
{
    const juce::ScopedLock sl(fontLock());
    return (int) fontList().size();
}

void clearEmbeddedTypefaces()
{
    const juce::ScopedLock sl(fontLock());
    fontList().clear();
}

void setCurrentGuiScale(float scale)
{
    currentScale = scale;
}
float getCurrentGuiScale()
{
    return currentScale;
}
