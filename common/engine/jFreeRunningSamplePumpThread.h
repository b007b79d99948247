#pragma once
#include "common/engine/engineBuffers.h"
#include <juce_core/juce_core.h>

class jcEngine;
class jcModule;

// Runs registered modules (the profiler circuits' modules) without live audio:
// 1024 samples every millisecond while any is registered, else a wake every 5 s.
class jFreeRunningSamplePumpThread : public juce::Thread
{
public:
    static constexpr int blockLength = 1024;

    explicit jFreeRunningSamplePumpThread(jcEngine& engine);
    ~jFreeRunningSamplePumpThread() override;

    void registerModule(jcModule* module);
    void unregisterModule(jcModule* module);
    bool isRegistered(jcModule* module);
    // Lock-free: an offline block asks on every block.
    int getRegisteredCount();

    void run() override;
    // One round over a copy of the list; true when modules were registered.
    bool pumpOnce();

private:
    jcEngine& engine;
    juce::CriticalSection lock;
    juce::Array<jcModule*> modules;
    std::atomic<int> registeredCount { 0 };   // modules.size(), written under the lock
    engineBufferSet scratch;
};
