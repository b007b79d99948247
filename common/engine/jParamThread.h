#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <array>
#include <vector>

class jcEngine;
class jcModule;

// Applies deferred parameter changes one at a time and hands MIDI from the audio
// thread to the modules' MIDI maps, away from the audio and message threads.
class jParamThread : public juce::Thread
{
public:
    struct change
    {
        jcModule* module = nullptr;
        juce::String name;
        juce::var value;
        bool flag = false;
    };

    // One MIDI event of up to three bytes (all that the modules' maps use).
    struct midiEvent
    {
        juce::uint8 bytes[3] {};
        int size = 0;
        int samplePosition = 0;
    };

    static constexpr int midiCapacity = 4096;

    explicit jParamThread(jcEngine& engine);
    ~jParamThread() override;

    // Coalesces with a queued change of the same module and name (value replaced in place).
    void queueParameterChange(jcModule* module, const juce::String& name, const juce::var& value, bool flag);
    // The audio thread's form: never waits for the queue's lock and never grows the queue;
    // false (nothing queued) when either would be needed, for the caller to try again later.
    bool tryQueueParameterChange(jcModule* module, const juce::String& name, const juce::var& value, bool flag);
    juce::var getQueuedValue(jcModule* module, const juce::String& name);
    juce::var getInFlightValue(jcModule* module, const juce::String& name);
    juce::var getApplyingValue(jcModule* module, const juce::String& name) { return getInFlightValue(module, name); }

    // Audio thread: copies the block's events into a pre-sized FIFO and wakes the
    // thread; never blocks, never allocates. Events that do not fit are dropped.
    void pushMidi(const juce::MidiBuffer& buffer);

    // Removes every queued change of the module.
    void removeQueuedChanges(jcModule* module);
    // For a module that has left the grid: true when a change of it is being applied
    // right now, in which case this thread deletes it once that change returns.
    bool adoptForDeletion(jcModule* module);

    int getQueueSize();
    // True when no change is queued or being applied; what the applied changes wrote is then
    // visible to the caller (the flag is stored with release after them, under the queue's lock,
    // and read with acquire). Lock-free: an offline block asks on every block.
    bool isIdle();
    int getDroppedMidiCount() const noexcept { return droppedMidi.load(); }

    void run() override;

    // One pass of the loop body (MIDI, then the whole queue); the tests call it directly.
    void processPending();

private:
    jcEngine& engine;
    juce::CriticalSection lock;
    std::vector<change> queue;
    change inFlight;
    std::atomic<bool> idle { true };   // queue.empty() && inFlight.module == nullptr
    void noteIdle() noexcept { idle.store(queue.empty() && inFlight.module == nullptr, std::memory_order_release); }
    juce::Array<jcModule*> deleteAfterApply;

    juce::AbstractFifo midiFifo { midiCapacity };
    std::array<midiEvent, midiCapacity> midiStore;
    std::vector<juce::MidiMessage> midiScratch;
    std::atomic<int> droppedMidi { 0 };
};
