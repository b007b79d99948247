/*
 * Looks up a scale factor and a layout number among the component's own properties, and on a miss
 * asks the parent, recursing until an ancestor has a value or the chain ends at the default; each
 * component passed on the way stores the answer.
 */
#include "common/archive/guiscale.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
const juce::Identifier scalingId("GUISCALING");
const juce::Identifier platformId("GUIPLATFORM");
} // namespace

double getGuiScaling(juce::Component* component)
{
    if (component == nullptr)
        return 1.0;

    if (const auto* v = component->getProperties().getVarPointer(scalingId))
        return static_cast<double>(*v);

    // Remember the inherited value, so the answer stays put when the component moves.
    const double inherited = getGuiScaling(component->getParentComponent());
    // The default is stored as well: a query made before the component has a parent pins 1.0, and
    // only setGuiScaling changes that.
    setGuiScaling(component, inherited);
    return inherited;
}

void setGuiScaling(juce::Component* component, double scale)
{
    if (component != nullptr)
        component->getProperties().set(scalingId, scale);
}

int getGuiPlatform(juce::Component* component)
{
    if (component == nullptr)
        return 0;

    if (const auto* v = component->getProperties().getVarPointer(platformId))
        return static_cast<int>(*v);

    const int inherited = getGuiPlatform(component->getParentComponent());
    setGuiPlatform(component, inherited);
    return inherited;
}

void setGuiPlatform(juce::Component* component, int platform)
{
    if (component != nullptr)
        component->getProperties().set(platformId, platform);
}
