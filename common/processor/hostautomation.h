#pragma once
#include <array>
#include <atomic>

class jcEngine;

// Host automation fan-out of one engine: a host value for an automation type
// reaches every module of chain A's and then chain B's processing list whose
// automation map names the type, unless the user is dragging a control of that
// type (its gesture flag is set). Hosts call this on any thread, the audio thread
// too, so off the message thread it never waits: while another thread holds the
// module lists, the latest value per type is kept (lock-free) and applied by the
// next call or flush() (the processor flushes before each block).
class hostAutomationFanOut
{
public:
    static constexpr int maxTypes = 128;

    explicit hostAutomationFanOut(jcEngine& e) noexcept : engine(e) {}

    void apply(int index, float value);
    // Applies values kept back while the engine was busy; cheap when there are none.
    void flush();
    bool hasPending() const noexcept { return any.load(); }

private:
    bool fanOut(int index, float value);

    jcEngine& engine;
    std::array<std::atomic<float>, maxTypes> value {};
    std::array<std::atomic<bool>, maxTypes> waiting {};
    std::atomic<bool> any { false };
};
