#pragma once
// The circuit that plays a clone: two clone models in two slots, one heard while the
// other receives a new clone, switched behind a fade and a muted settling pause.

#include "common/circuits/standard_digital.h"
#include "common/clones/model/whmodel.h"
#include "common/qevrd/qevRD_Blocks.h"

#include <array>
#include <atomic>

struct cloneCacheContents;
class circuitRegistry;

// Where the player finds clones: the clone library and the clone files by default;
// tests hand in their own.
struct clonePlayerSource
{
    bool (*find)(const juce::String& reference, cloneCacheContents& out) = nullptr;
    bool (*load)(const juce::String& reference, juce::MemoryBlock& out) = nullptr;
};
void setClonePlayerSource(const clonePlayerSource& source);   // empty members: the defaults

template <typename T>
struct PlayerControlState
{
    using P = qevRD::SmoothedParam<T>;
    P morph { T(0), true }, gain { T(0), true }, master { T(5), true }, bass { T(5), true }, mid { T(5), true },
        treble { T(5), true }, presence { T(5), true }, chug { T(0), true }, sag { T(0), true };
    qevRD::SmoothedSwitch cabSwitch { false, false };
    bool cloneHasCab = true;
};

template <typename T>
class belvotrix_player final : public standard_digital<T>
{
public:
    belvotrix_player(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                     jcModule* module);

    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    juce::var getParameter(const juce::String& name) override;
    void declareParameters() override;
    void resetState() override;
    processFunction getProcessFunction(bool mono) override;

    void processMono();
    void processStereo();
    void controlTick(bool force);
    T processSample(T x);
    bool loadClone(bool crossfade, PlayerControlState<T>& out, bool updateSkin);

    struct ModelSlot
    {
        PlayerControlState<T> controls;
        qevTQ::WHModelA<T> model;
    };
    std::array<ModelSlot, 2> slots;
    int32_t activeIndex = 0, editIndex = 0;
    std::atomic<bool> swapPending { false };
    T fadeStep = 0;
    bool fading = false;
    T fadeGain = 1;
    int32_t holdCounter = 0;
    bool holding = false;
    std::atomic<bool> loading { false };
    std::atomic<bool> canMorph { false };
    bool cloneLoaded = false;
    T preparedRate = 48000;
    std::atomic<int32_t> enableCabOff { 0 }, enableRIR { 1 }, enableCabKnob { 1 };

    juce::String getCloneName() const;

private:
    void play(T x);
    void setCloneName(const juce::String& name);
    static void setGlideTime(qevRD::SmoothedParam<T>& p, T sampleRate, T seconds);
    static void setSmoothingTimes(PlayerControlState<T>& c, T sampleRate);
    static void syncControlsFromModel(PlayerControlState<T>& c, const qevTQ::WHModelA<T>& m);
    void storeControlParameters(const PlayerControlState<T>& c, bool repaintView, bool includeCab);
    void snapControlsToParameters();
    void showPlayerMessage(const juce::String& text);
    juce::var stored(const juce::String& name) { return jcCircuit<T>::getParameter(name); }

    // Read by the view without the processing lock, written by loads.
    mutable juce::SpinLock nameLock;
    juce::String cloneName;
};

extern template class belvotrix_player<float>;
extern template class belvotrix_player<double>;

void registerBelvotrixPlayerCircuit(circuitRegistry& registry);
