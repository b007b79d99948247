/*
 * Answers registry-style reads from a text file that is opened afresh on each call, so an edit
 * shows at the next read. Any key path other than sharedKey gives an empty string before the disk
 * is touched.
 */
#include "common/archive/platform_registry.h"

#include "common/archive/fileutil.h"

namespace
{
// A configuration file is a few lines; anything past this is not ours.
constexpr juce::int64 maxConfigBytes = 64 * 1024;
} // namespace

jRegistryStandIn::jRegistryStandIn(juce::File file) : configFile(std::move(file)) {}

juce::String jRegistryStandIn::readString(const juce::String& keyPath, const juce::String& valueName) const
{
    if (! keyPath.equalsIgnoreCase(sharedKey) || valueName.isEmpty())
        return {};

    juce::FileInputStream in(configFile);
    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes, maxConfigBytes);
    const auto text = decodeTextBytes(bytes);

    juce::StringArray lines;
    lines.addLines(text);
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWithChar('#') || line.startsWithChar(';'))
            continue;
        // indexOfChar gives -1 without '=' and 0 for an empty name; both are skipped. Splitting at
        // the first '=' keeps later ones, so "A=b=c" yields "b=c".
        const int eq = line.indexOfChar('=');
        if (eq <= 0)
            continue;
        if (line.substring(0, eq).trim().equalsIgnoreCase(valueName))
            return line.substring(eq + 1).trim();
    }
    return {};
}
