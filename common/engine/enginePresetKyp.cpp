/*
 * Carries match responses between preset sections and the engine's matcher for the chosen side,
 * looked up anew on each call; without a matcher, reads answer false and writes do nothing.
 */
#include "common/engine/enginePresetKyp.h"
#include "common/engine/jcEngine.h"

bool enginePresetKyp::getSection(bool input, section& out)
{
    auto* m = engine.getMatcher(input);
    if (m == nullptr || ! m->getStoredResponse(out.sampleRate, out.source, out.samples))
        return false;
    out.enabled = true;   // only an enabled match is stored
    return true;
}

void enginePresetKyp::applySection(bool input, const section& s, bool prepared, double engineRate)
{
    // An engine that is not prepared passes a rate of 0.0, whatever engineRate holds.
    if (auto* m = engine.getMatcher(input))
        m->applyStoredResponse(s.sampleRate, s.source, s.samples, s.enabled, prepared ? engineRate : 0.0);
}

void enginePresetKyp::clear(bool input)
{
    if (auto* m = engine.getMatcher(input))
        m->clear();
}

bool enginePresetKyp::profileExists(bool input, const juce::String& source)
{
    auto* m = engine.getMatcher(input);
    return m != nullptr && source.isNotEmpty() && m->profileExists(source);
}
