#include "common/processor/hostautomation.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"

bool hostAutomationFanOut::fanOut(int index, float v)
{
    // The lock that grid changes hold: no module leaves the lists during the walk.
    // The message thread may wait for it; other threads (the audio thread among
    // them) never do.
    auto& lock = engine.getValueLock();
    const bool mayWait = juce::MessageManager::existsAndIsCurrentThread();
    if (mayWait)
        lock.enter();
    else if (! lock.tryEnter())
        return false;
    for (int chain = 0; chain < jcEngine::numChains; ++chain)
        for (auto* m : engine.getActiveModulesLocked(chain))
            m->applyHostAutomation(index, v);
    lock.exit();
    return true;
}

void hostAutomationFanOut::apply(int index, float v)
{
    if (index < 0 || index >= maxTypes || engine.getGestureFlag(index))
        return;
    if (any.load())
        flush();
    if (fanOut(index, v))
    {
        waiting[static_cast<size_t>(index)].store(false);
        return;
    }
    value[static_cast<size_t>(index)].store(v);
    waiting[static_cast<size_t>(index)].store(true);
    any.store(true);
}

void hostAutomationFanOut::flush()
{
    if (! any.exchange(false))
        return;
    for (int i = 0; i < maxTypes; ++i)
    {
        auto& w = waiting[static_cast<size_t>(i)];
        if (! w.exchange(false))
            continue;
        if (engine.getGestureFlag(i))
            continue;
        if (! fanOut(i, value[static_cast<size_t>(i)].load()))
        {
            w.store(true);   // still busy: the next flush tries again
            any.store(true);
        }
    }
}
