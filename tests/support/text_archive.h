#pragma once
#include "common/archive/jSimpleArchive.h"
#include <memory>

// An archive of one text entry held in memory, such as a circuit program's source.
class textEntryArchive : public jSimpleArchive
{
public:
    textEntryArchive(juce::String entryName, juce::String entryText)
        : name(std::move(entryName)), text(std::move(entryText))
    {
    }
    bool isValid() const override { return true; }
    bool exists(const juce::String& n) const override { return n == name; }
    std::unique_ptr<juce::InputStream> createInputStream(const juce::String& n) const override
    {
        if (n != name)
            return nullptr;
        return std::make_unique<juce::MemoryInputStream>(text.toRawUTF8(), text.getNumBytesAsUTF8(), true);
    }

private:
    juce::String name, text;
};
