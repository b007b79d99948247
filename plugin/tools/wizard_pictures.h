#pragma once
// The companion program's wizard pictures: SVG page backgrounds with each page's title and
// instructions, the choice buttons' icons, the loading ring and the small SVG icons, written
// as text; the frame's raster background and the cancel button states are drawn by the baker.
#include <juce_core/juce_core.h>
#include <vector>

namespace wizardPictures
{
struct svgEntry
{
    juce::String name, text;
};
std::vector<svgEntry> svgPictures();
}   // namespace wizardPictures
