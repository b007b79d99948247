#pragma once
#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <thread>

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

// The output fade around an operation. A thread that raises the counter from zero first
// asks the audio thread to fade its output out and waits until it is silent, so the
// silent blocks start without a step; the blocks after the operation fade back in. The
// wait is bounded, and skipped when no audio thread runs elsewhere (none started, the
// host stopped calling, or the operation runs on the audio thread itself, as offline).
struct operationFade
{
    std::atomic<int> requests { 0 };                // threads waiting for the fade-out
    std::atomic<bool> silent { false };             // the audio output ended its last block at gain 0
    std::atomic<juce::int64> blockTicks { 0 };      // when the audio thread last entered a block
    std::atomic<juce::int64> blockInterval { 0 };   // ticks between its last two block entries
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };

    // Audio thread, at each block entry: now is the block's start in ticks, read by the caller.
    void noteBlock(juce::int64 now) noexcept
    {
        const auto last = blockTicks.exchange(now);
        if (last != 0)
            blockInterval.store(now - last);
        // stored only when another thread takes the blocks: a store each block is a locked exchange
        if (const auto self = juce::Thread::getCurrentThreadId(); audioThread.load(std::memory_order_relaxed) != self)
            audioThread.store(self);
    }

    // How long a raise waits for the fade-out at most, in ticks; 0 when no audio thread
    // plays blocks elsewhere.
    juce::int64 waitLimit() const noexcept
    {
        const auto last = blockTicks.load();
        if (last == 0 || audioThread.load() == juce::Thread::getCurrentThreadId())
            return 0;
        const auto perSecond = juce::Time::getHighResolutionTicksPerSecond();
        const auto slack = perSecond / 10 + 4 * blockInterval.load();
        if (juce::Time::getHighResolutionTicks() - last > slack)
            return 0;
        return std::min(perSecond, slack + perSecond / 100);
    }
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
    // Analyses of the engine's circuits running on any thread (circuitHost::analysisScope):
    // pending work for an offline block, not an operation (real time plays on meanwhile).
    std::atomic<int> analysesRunning { 0 };
    operationFade fade;

    void raise() noexcept
    {
        if (operationCounter.load() > 0)
        {
            ++operationCounter;
            return;
        }
        ++fade.requests;
        raiseAfterFadeOut();
        --fade.requests;
    }
    void lower() noexcept { ScopedOperationCount::lower(&operationCounter, &engineLock); }
    int counter() const noexcept { return operationCounter.load(); }

private:
    // Raises the counter once the audio output is silent (checked again under the engine
    // lock: a block that began before the request may still have been fading in), or once
    // the wait limit has passed.
    void raiseAfterFadeOut() noexcept
    {
        const auto limit = fade.waitLimit();
        const auto start = juce::Time::getHighResolutionTicks();
        for (;;)
        {
            const bool waited = juce::Time::getHighResolutionTicks() - start >= limit;
            if (waited || fade.silent.load() || operationCounter.load() > 0)
            {
                const juce::ScopedLock sl(engineLock);
                if (waited || fade.silent.load() || operationCounter.load() > 0)
                {
                    ++operationCounter;
                    return;
                }
            }
            // a fine poll: the gap between the block that ends the fade and the next one is
            // about a block long (1.3 ms at 64 samples); a raise that misses it holds the output
            // at zero for a block more
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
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
