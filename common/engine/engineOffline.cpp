// Offline rendering (a host's export): no block is due at a given time, so a block waits for
// the engine's pending work, and the render holds what a player hears once that work is done.
#include "common/engine/jcEngine.h"
#include <chrono>
#include <thread>

bool jcEngine::hasPendingWork()
{
    // The pump's modules hold the counter again and again for as long as they are registered:
    // that silence is theirs to keep.
    if (pump->getRegisteredCount() > 0)
        return false;
    if (locks.counter() > 0 || locks.analysesRunning.load() > 0)
        return true;
    // a queue with no thread to empty it never empties
    return paramThread->isThreadRunning() && ! paramThread->isIdle();
}

void jcEngine::awaitPendingWorkOffline()
{
    if (! nonRealtime.load())
        return;
    if (! hasPendingWork())
    {
        offlineWaitGaveUp = false;
        return;
    }
    // work that outlasted one whole wait (stuck, or waiting for this thread) is not waited for
    // block after block: the export goes on as real time does
    if (offlineWaitGaveUp)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(offlineWaitLimit.load());
    do
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            offlineWaitGaveUp = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (hasPendingWork());
}
