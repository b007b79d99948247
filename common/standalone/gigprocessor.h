#pragma once
#include "common/circuits/dsp/genfilter.h"
#include "common/processor/jAudioProcessor.h"
#include <array>
#include <atomic>

class jcEngine;

// The standalone program's processor: the plug-in processor plus up to eight gig
// slots, each a preset in an engine of its own, switched by MIDI program change
// 0..7 (gig mode on) or by the gig panel. A playing slot goes through a three-band
// equaliser and a 0.1 s gain ramp. Slot engines are made, loaded and deleted on
// the message thread while processing is suspended; the audio thread only picks
// one of the engines already there, without allocating or waiting.
class jAudioProcessorGigEnabled : public jAudioProcessor
{
public:
    static constexpr int numSlots = 8;

    struct gigSlotState
    {
        std::unique_ptr<jcEngine> engine;
        juce::String presetUuid, bankUuid;
        void clear();
    };

    jAudioProcessorGigEnabled();
    ~jAudioProcessorGigEnabled() override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using jAudioProcessor::processBlock;

    // Message thread.
    bool loadGigSlot(int slot, const juce::String& bankUuid, const juce::String& presetUuid);
    void clearGigSlot(int slot);
    // The delete icon of a slot view: when that slot plays or was just chosen, the
    // main engine plays again; then the slot is emptied.
    void deleteGigSlot(int slot);
    void playMainEngine();
    // A click on a filled slot view: that engine plays from the next block.
    void playSlot(int slot);
    void preparePendingSlot();
    // Replaces every slot and the equaliser from a "gig" element; the audio goes
    // back to the main engine.
    // The slot numbers whose preset could not be loaded (those slots stay empty).
    juce::Array<int> readGigXml(const juce::XmlElement& gig);
    std::unique_ptr<juce::XmlElement> buildGigXml();
    void setGigValue(const juce::String& key, const juce::var& value);
    juce::var getGigValue(const juce::String& key);

    // Nested suspension: the framework's flag stays set until the last leave.
    void suspendProcessing();
    void resumeProcessing();
    using juce::AudioProcessor::suspendProcessing;
    struct scopedSuspension
    {
        explicit scopedSuspension(jAudioProcessorGigEnabled& p) : owner(p) { owner.suspendProcessing(); }
        ~scopedSuspension() { owner.resumeProcessing(); }
        jAudioProcessorGigEnabled& owner;
    };

    void setGigMode(bool on) noexcept { gigMode = on; }
    bool isGigMode() const noexcept { return gigMode.load(); }
    // The slot whose engine the last block used; -1 for the main engine or none.
    int getPlayingSlot() const noexcept;
    bool isPlayingGigSlot() const noexcept { return playingGigSlot.load(); }
    bool slotHasEngine(int slot) const noexcept;
    const gigSlotState& getSlot(int slot) const { return gigSlots[(size_t) slot]; }
    jcEngine* getCurrentEngine() const noexcept { return currentEngine.load(); }
    // True once after the playing engine changed (the window refreshes the slot views).
    bool takeEngineChangeNotice() noexcept { return engineChanged.exchange(false); }
    void setPendingPrepareSlot(int slot) noexcept { pendingPrepareSlot = slot; }
    int getPendingPrepareSlot() const noexcept { return pendingPrepareSlot; }
    void setDeviceWait(bool on) noexcept { deviceWait = on; }
    bool isDeviceWait() const noexcept { return deviceWait.load(); }
    float getSlotGain(int channel) const noexcept { return channel == 0 ? slotGainLeft : slotGainRight; }

private:
    struct eqSetting
    {
        const char* key;
        float value;
    };
    enum eqIndex
    {
        lsFreq,
        lsDb,
        eq0Freq,
        eq0Db,
        eq0Q,
        hsFreq,
        hsDb,
        numEq
    };
    int findEq(const juce::String& key) const;
    void designSlotFilters();
    void clearChoiceIfPlaying(int slot);
    bool isChosen(int slot) const noexcept;
    bool fillSlot(int slot, const juce::String& bankUuid, const juce::String& presetUuid);
    void noteChoice(jcEngine* choice);
    void slotOutputStage(juce::AudioBuffer<float>& buffer);

    std::atomic<jcEngine*> currentEngine { nullptr };
    // written by the audio thread (and under the suspension), read by the views
    std::atomic<jcEngine*> previousEngine { nullptr };
    std::array<gigSlotState, numSlots> gigSlots;
    genfilter<float> slotLowShelf, slotPeak, slotHighShelf;
    // Key order is the gig file's attribute order.
    std::array<eqSetting, numEq> eq { { { "m_ls_freq", 60.0f },
                                        { "m_ls_db", 0.0f },
                                        { "m_eq0_freq", 750.0f },
                                        { "m_eq0_db", 0.0f },
                                        { "m_eq0_q", 0.7f },
                                        { "m_hs_freq", 2500.0f },
                                        { "m_hs_db", 0.0f } } };
    float slotGainLeft = 0.0f, slotGainRight = 0.0f;
    std::atomic<bool> deviceWait { false };
    float slotSampleRate = 44100.0f;
    int slotBlockSize = 512;
    std::atomic<bool> playingGigSlot { false };
    int pendingPrepareSlot = -1;
    std::atomic<bool> gigMode { false };
    std::atomic<bool> engineChanged { false };

    JUCE_DECLARE_NON_COPYABLE(jAudioProcessorGigEnabled)
};
