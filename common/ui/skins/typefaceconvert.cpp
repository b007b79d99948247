/*
 * Turns a font file into a custom-typeface stream in memory: load the bytes, let the framework
 * parse them, copy chosen character ranges, serialise. Each step that can fail sets the error text
 * and returns false, and out is assigned only after the last one succeeds.
 */
#include "common/ui/skins/typefaceconvert.h"

namespace twskin
{
bool convertTypeface(const juce::File& source, const juce::String& name, bool bold, bool italic, juce::MemoryBlock& out,
                     juce::Typeface::Ptr& original, juce::String& error)
{
    juce::MemoryBlock data;
    if (! source.loadFileAsData(data) || data.getSize() == 0)
    {
        error = "cannot read " + source.getFullPathName();
        return false;
    }
    // The parsed face also goes back to the caller, and stays set even if the later write fails.
    original = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    if (original == nullptr)
    {
        error = "not a typeface: " + source.getFullPathName();
        return false;
    }
    juce::CustomTypeface custom;
    custom.setCharacteristics(name, original->getAscent(), bold, italic, ' ');
    custom.addGlyphsFromOtherTypeface(*original, ' ', 0x7f - ' ');
    // The last argument is a count, not an end: 0x180 - 0xa0 = 224 characters, so the final one is
    // 0x17f.
    custom.addGlyphsFromOtherTypeface(*original, 0xa0, 0x180 - 0xa0);
    for (const juce::juce_wchar c : { 0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x20ac })
        custom.addGlyphsFromOtherTypeface(*original, c, 1);
    juce::MemoryOutputStream stream;
    if (! custom.writeToStream(stream))
    {
        error = "cannot convert " + source.getFullPathName();
        return false;
    }
    out = stream.getMemoryBlock();
    return true;
}
}   // namespace twskin
