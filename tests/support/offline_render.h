#pragma once
#include "common/engine/jcEngine.h"

// A test that renders through an engine and measures what it plays: the engine renders
// as in a bounce, each block first waiting for the engine's pending work (an operation,
// the parameter thread's queue) instead of playing silence or the earlier settings while
// that work runs, so that what the test hears does not depend on the machine's load.
inline void renderAsBounce(jcEngine& engine)
{
    engine.setNonRealtime(true);
}
