/*
 * Carries parameter changes and MIDI from other threads to a worker that applies them. Changes
 * wait in a queue under one lock, while MIDI passes through a separate FIFO without it. Each pass
 * stores learned trims, dispatches the MIDI gathered so far, then applies changes one by one until
 * the queue is empty. The change being applied stays recorded as in flight, so other threads can
 * still read its value or leave its module to this thread for deletion.
 */
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"

jParamThread::jParamThread(jcEngine& e) : juce::Thread("jParamThread"), engine(e)
{
    // tryQueueParameterChange takes this capacity as its limit; queueParameterChange may grow past
    // it.
    queue.reserve(256);
    midiScratch.reserve(midiCapacity);
}

jParamThread::~jParamThread()
{
    // The pass in progress gets ten seconds to end before the held modules are deleted, since it
    // may still be using one.
    stopThread(10000);
    for (auto* m : deleteAfterApply)
        delete m;
}

// Replaces the value of a queued change of the same module and name; false when there is none.
template <typename Queue>
static bool coalesce(Queue& queue, jcModule* module, const juce::String& name, const juce::var& value)
{
    for (auto& c : queue)
        if (c.module == module && c.name == name)
        {
            // The entry keeps its place and its first flag: A=1, B=2, A=3 is applied as A=3, then
            // B=2.
            c.value = value;
            return true;
        }
    return false;
}

void jParamThread::queueParameterChange(jcModule* module, const juce::String& name, const juce::var& value, bool flag)
{
    {
        const juce::ScopedLock sl(lock);
        if (coalesce(queue, module, name, value))
            return;
        queue.push_back({ module, name, value, flag });
        noteIdle();
    }
    notify();
}

bool jParamThread::tryQueueParameterChange(jcModule* module, const juce::String& name, const juce::var& value,
                                           bool flag)
{
    {
        const juce::ScopedTryLock sl(lock);
        if (! sl.isLocked())
            return false;
        if (! coalesce(queue, module, name, value))
        {
            // A push at full capacity would reallocate on the caller's thread. Coalescing above
            // still works when the queue is full.
            if (queue.size() >= queue.capacity())
                return false;
            queue.push_back({ module, name, value, flag });
            noteIdle();
        }
    }
    notify();
    return true;
}

juce::var jParamThread::getQueuedValue(jcModule* module, const juce::String& name)
{
    const juce::ScopedLock sl(lock);
    for (auto& c : queue)
        if (c.module == module && c.name == name)
            return c.value;
    return {};
}

juce::var jParamThread::getInFlightValue(jcModule* module, const juce::String& name)
{
    const juce::ScopedLock sl(lock);
    if (inFlight.module != nullptr && inFlight.module == module && inFlight.name == name)
        return inFlight.value;
    return {};
}

int jParamThread::getQueueSize()
{
    const juce::ScopedLock sl(lock);
    return static_cast<int>(queue.size());
}

bool jParamThread::isIdle()
{
    return idle.load(std::memory_order_acquire);
}

void jParamThread::pushMidi(const juce::MidiBuffer& buffer)
{
    if (buffer.isEmpty())
        return;
    if (engine.isMidiLearnActive())
    {
        for (const auto meta : buffer)
        {
            if (engine.isMidiLearnCaptured())
                break;
            engine.captureLearnEvent(meta.data, meta.numBytes);
        }
        // While learning is active the whole block stops here, so no module map reacts to the
        // control being learned.
        return;
    }
    bool added = false;
    for (const auto meta : buffer)
    {
        if (meta.numBytes <= 0 || meta.numBytes > 3)
            continue;   // system exclusive: no module map reads it
        // The scope publishes the slot when the iteration ends, after the event is filled in.
        // JUCE's FIFO keeps one slot free, so 4096 slots hold 4095 events.
        const auto scope = midiFifo.write(1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            ++droppedMidi;
            continue;
        }
        auto& e = midiStore[static_cast<size_t>(scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        e.size = meta.numBytes;
        e.samplePosition = meta.samplePosition;
        for (int i = 0; i < meta.numBytes; ++i)
            e.bytes[i] = meta.data[i];
        added = true;
    }
    if (added)
        notify();
}

void jParamThread::removeQueuedChanges(jcModule* module)
{
    const juce::ScopedLock sl(lock);
    queue.erase(std::remove_if(queue.begin(), queue.end(), [module](const change& c) { return c.module == module; }),
                queue.end());
    noteIdle();
}

bool jParamThread::adoptForDeletion(jcModule* module)
{
    const juce::ScopedLock sl(lock);
    // Test and hand-over share the lock with the end of a change in processPending, so a module is
    // either adopted in time or left to the caller.
    if (inFlight.module != module)
        return false;
    deleteAfterApply.addIfNotAlreadyThere(module);
    return true;
}

void jParamThread::processPending()
{
    engine.flushLearnedTrims();

    midiScratch.clear();
    {
        // Events that wrap come as two runs: 10 events from slot 4090 are 6 at 4090 and 4 at 0.
        // Closing the scope frees the slots before the dispatch.
        const auto scope = midiFifo.read(midiFifo.getNumReady());
        auto take = [this](int start, int count) {
            for (int i = 0; i < count; ++i)
            {
                const auto& e = midiStore[static_cast<size_t>(start + i)];
                midiScratch.emplace_back(e.bytes, e.size, static_cast<double>(e.samplePosition));
            }
        };
        take(scope.startIndex1, scope.blockSize1);
        take(scope.startIndex2, scope.blockSize2);
    }
    if (! midiScratch.empty())
        engine.dispatchMidi(midiScratch);

    for (;;)
    {
        change c;
        {
            const juce::ScopedLock sl(lock);
            if (queue.empty())
                break;
            // Recorded before it leaves the queue, under one lock, so isIdle cannot report idle
            // between the two steps.
            inFlight = queue.front();
            queue.erase(queue.begin());
            noteIdle();
            c = inFlight;
        }
        // Applied without the queue's lock, so other threads can go on queueing meanwhile.
        engine.applyQueuedChange(c.module, c.name, c.value, c.flag);
        jcModule* doomed = nullptr;
        {
            const juce::ScopedLock sl(lock);
            inFlight = {};
            noteIdle();
            if (deleteAfterApply.contains(c.module))
            {
                deleteAfterApply.removeFirstMatchingValue(c.module);
                doomed = c.module;
            }
        }
        delete doomed;
    }
}

void jParamThread::run()
{
    while (! threadShouldExit())
    {
        // Wakes on notify or after a second, so learned trims are stored even when nothing is
        // queued.
        wait(1000);
        if (threadShouldExit())
            break;
        processPending();
    }
}
