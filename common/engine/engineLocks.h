#pragma once
#include <juce_core/juce_core.h>
#include <atomic>

// Leaves a mutex on destruction when one was entered (possibly none).
class ScopedSectionLock
{
public:
    explicit ScopedSectionLock(juce::CriticalSection* m) noexcept : mutex(m)
    {
        if (mutex != nullptr)
            mutex->enter();
    }
    ~ScopedSectionLock()
    {
        if (mutex != nullptr)
            mutex->exit();
    }
    ScopedSectionLock(const ScopedSectionLock&) = delete;
    ScopedSectionLock& operator=(const ScopedSectionLock&) = delete;

private:
    juce::CriticalSection* mutex;
};

// Lowers an operation counter on destruction. The engine lock is taken only when
// the count returns to zero: a nested operation still holds the processing lock of
// its outer one, and taking the engine lock there would invert the lock order.
class ScopedOperationCount
{
public:
    ScopedOperationCount(std::atomic<int>* c, juce::CriticalSection* engineLock) noexcept : counter(c), lock(engineLock) {}
    ~ScopedOperationCount() { lower(counter, lock); }
    ScopedOperationCount(const ScopedOperationCount&) = delete;
    ScopedOperationCount& operator=(const ScopedOperationCount&) = delete;

    static void lower(std::atomic<int>* counter, juce::CriticalSection* lock) noexcept
    {
        if (counter == nullptr)
            return;
        if (lock != nullptr && counter->load() <= 1)
        {
            const juce::ScopedLock sl(*lock);
            --*counter;
        }
        else
            --*counter;
    }

private:
    std::atomic<int>* counter;
    juce::CriticalSection* lock;
};

// The engine lock set. The audio thread holds the engine lock for a whole block and
// reads the operation counter under it, so an operation that raises the counter
// from zero (under the engine lock) takes effect between blocks. A raise while the
// counter is already above zero needs no engine lock: the audio thread is silent
// already, and a nested operation holds its outer operation's processing lock.
struct engineLockSet
{
    juce::CriticalSection statisticsLock;
    juce::CriticalSection engineLock;
    juce::CriticalSection processingLock;
    juce::CriticalSection valueLock;
    std::atomic<int> operationCounter { 0 };

    void raise() noexcept
    {
        if (operationCounter.load() > 0)
        {
            ++operationCounter;
            return;
        }
        const juce::ScopedLock sl(engineLock);
        ++operationCounter;
    }
    void lower() noexcept { ScopedOperationCount::lower(&operationCounter, &engineLock); }
    int counter() const noexcept { return operationCounter.load(); }
};

// One engine operation: counter raised under the engine lock, then the processing
// lock and the value lock for the whole scope (released in reverse order, counter
// lowered last, on every exit path). withValueLock false holds the processing lock only.
class engineOperation
{
public:
    explicit engineOperation(engineLockSet& l, bool withValueLock = true)
        : counterRaise(raiseAndGet(l)), count(&l.operationCounter, &l.engineLock),
          processing(&l.processingLock), value(withValueLock ? &l.valueLock : nullptr)
    {
    }

private:
    static int raiseAndGet(engineLockSet& l) noexcept
    {
        l.raise();
        return 0;
    }

    int counterRaise;
    ScopedOperationCount count;
    ScopedSectionLock processing;
    ScopedSectionLock value;
};
