#pragma once

// Prepare of a core whose settings carry the pending rate and a reset flag: the channel is
// rebuilt for the new rate at once, so the samples before the first tick do not run on the
// previous design.
template <typename Core, typename T>
void vorkPrepareRebuiltAtOnce(Core& core, T newSampleRate)
{
    core.settings.pendingRate = newSampleRate;
    core.settings.resetFlag = true;
    core.reset();
    core.updateChannel(4);
    core.startAtRate(newSampleRate);
}
