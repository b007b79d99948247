/*
 * Passes message boxes and the folder path on to the archive layer, and holds one atomic panel
 * maker that can be replaced while panels are being created.
 */
#include "common/circuits/attention_link.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include <atomic>

// showAttentionBox takes the text first.
void circuitAttentionBox(const juce::String& title, const juce::String& text) { showAttentionBox(text, title); }
juce::String circuitSharedFolderPath() { return getSharedFolderPath(); }

namespace
{
std::atomic<circuitPanelFactory> panelFactory { nullptr };
}

void setCircuitPanelFactory(circuitPanelFactory factory)
{
    panelFactory.store(factory);
}

circuitpanel* createCircuitPanelFor(II_circuit* circuit, const circuitPanelArguments& arguments)
{
    const auto factory = panelFactory.load();
    return factory != nullptr ? factory(circuit, arguments) : nullptr;
}
