/*
 * Runs a background loop that has the engine pump registered modules, one block at a time, through
 * a shared scratch buffer. Registration edits the list under a lock, while each pass walks a copy.
 */
#include "common/engine/jFreeRunningSamplePumpThread.h"
#include "common/engine/jcEngine.h"

jFreeRunningSamplePumpThread::jFreeRunningSamplePumpThread(jcEngine& e)
    : juce::Thread("jFreeRunningSamplePumpThread"), engine(e)
{
    scratch.resize(blockLength);
    scratch.channels = 1;
}

jFreeRunningSamplePumpThread::~jFreeRunningSamplePumpThread()
{
    // Signals exit, wakes any wait and allows the loop 10 seconds to finish.
    stopThread(10000);
}

void jFreeRunningSamplePumpThread::registerModule(jcModule* module)
{
    {
        const juce::ScopedLock sl(lock);
        modules.addIfNotAlreadyThere(module);
        registeredCount.store(modules.size());
    }
    // Cuts short an idle wait, which could otherwise delay a new module by up to 5 seconds.
    notify();
}

void jFreeRunningSamplePumpThread::unregisterModule(jcModule* module)
{
    const juce::ScopedLock sl(lock);
    modules.removeAllInstancesOf(module);
    registeredCount.store(modules.size());
}

bool jFreeRunningSamplePumpThread::isRegistered(jcModule* module)
{
    const juce::ScopedLock sl(lock);
    return modules.contains(module);
}

int jFreeRunningSamplePumpThread::getRegisteredCount()
{
    return registeredCount.load();
}

bool jFreeRunningSamplePumpThread::pumpOnce()
{
    juce::Array<jcModule*> copy;
    {
        const juce::ScopedLock sl(lock);
        // Copied so that registration calls aren't blocked while the engine pumps.
        copy = modules;
    }
    for (auto* m : copy)
    {
        if (threadShouldExit())
            break;
        scratch.channels = 1;
        engine.pumpModule(m, scratch, blockLength);
    }
    return ! copy.isEmpty();
}

void jFreeRunningSamplePumpThread::run()
{
    wait(5000);
    while (! threadShouldExit())
    {
        const bool busy = pumpOnce();
        // Pauses 1 ms between passes, or up to 5 s if the list was empty.
        wait(busy ? 1 : 5000);
    }
}
