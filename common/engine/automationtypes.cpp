/*
 * Fills the name table once and answers lookups by index. The count is stored only after the last
 * name is in, so a reader that sees it nonzero finds the finished table.
 */
#include "common/engine/automationtypes.h"
#include <mutex>

namespace
{
std::once_flag filledOnce;
juce::StringArray& table()
{
    static juce::StringArray names;
    return names;
}
std::atomic<int> count { 0 };
}   // namespace

void fillAutomationTypeTable()
{
    std::call_once(filledOnce, [] {
        auto& t = table();
        t.addArray({ "Amp gain", "Bass", "Mid", "Treble", "Volume", "Stomp gain", "Stomp tone", "Stomp volume" });
        for (const char* family : { "Eq ", "Knob ", "Switch ", "Misc ", "Enable " })
        {
            // Eight fixed names, three Eq and four families of five make 31 entries, indices 0 to
            // 30.
            const int last = juce::String(family) == "Eq " ? 3 : 5;
            for (int i = 1; i <= last; ++i)
                t.add(family + juce::String(i));
        }
        count.store(t.size());
    });
}

int getNumAutomationTypes()
{
    return count.load();
}

juce::String getAutomationTypeName(int index)
{
    if (index < 0 || index >= count.load())
        return "Un-named automation type";
    return table()[index];
}
