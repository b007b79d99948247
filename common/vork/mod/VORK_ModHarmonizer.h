#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include <cstdint>

// The intelligent harmonizer: two voices a scale degree above (or an octave below) the
// played note in a key and scale. A period tracker finds the note; each voice reads an
// input ring at a rate set by its interval, narrowed by a semitone where the scale's
// degree is smaller, and splices back by a waveform-matched span when it runs out of
// its window. Single precision; both circuit precisions.

struct VORK_HarmInterval
{
    const char* text;
    int shift;          // semitones
    int size;           // the interval the scale test measures
    int degrees;        // scale notes counted from 0
    float correction;   // turns a shift of s semitones into s - 1; 0: never corrected
};

extern const char* const vorkHarmKeyTexts[12];
extern const char* const vorkHarmScaleTexts[15];
extern const std::uint8_t vorkHarmScales[15][12];
extern const VORK_HarmInterval vorkHarmIntervals[14];

struct VORK_HarmControls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> scale { std::uint8_t(0) };
    VORK_WatchedValue<std::uint8_t> interval1 { std::uint8_t(1) };
    VORK_WatchedValue<std::uint8_t> interval2 { std::uint8_t(3) };
    VORK_WatchedValue<float> detune1 { 0.5f }, detune2 { 0.5f };
    VORK_WatchedValue<std::uint8_t> key { std::uint8_t(0) };
    VORK_SmoothedParam<float> mix { 0.4f };
    VORK_WatchedValue<float> glide { 0.0f };
    VORK_WatchedValue<float> delay1 { 0.0f }, delay2 { 0.0f };   // ms
    VORK_SmoothedParam<float> level2 { 1.0f };
    VORK_MixLaw<float> mixLaw;
};

struct VORK_HarmEngine
{
    struct voice
    {
        float position = 0.0f, previous = 0.0f;   // delays into the input ring
        float phase = 0.0f, increment = 0.0f, span = 0.0f;
        float shift = 0.0f;   // ratio - 1
        float multiplier = 0.0f, glide = 0.0f;
        int index = 0;   // 0: voice 1, 1: voice 2
    };
    struct output
    {
        float multipliers[12] {};
        int size = 0, degrees = 0;
        float correction = 1.0f;
        VORK_CrossfadeDelay<float> line;
        std::uint64_t delay = 1;
        float detune = 0.5f;
    };

    float fs = 44100.0f;
    VORK_BiquadSection<float> lowpass[2];
    VORK_DelayLine<float> inputRing, analysisRing;
    VORK_WindowedSincFilter<float> sinc;
    VORK_EnvelopeCoefs<float> normaliser;
    std::vector<float> fadeGain;   // W + 1 entries
    voice a, b;
    output voices[2];
    bool firstFrame = true;

    // period tracker
    float highest = 0.0f, lowest = 0.0f, decay = 0.999f;
    int crossing = 0, crossings = 0, counting = 0;
    float count = 0.0f;
    int target = 1;
    float candidate = 0.0f, period = 0.0f;
    bool accepted = false;
    float inUse = 0.0f, estimate = 1.0f;
    int note = 0;

    // onset detector
    float previousInput = 0.0f, peak = 0.0f, threshold = 0.0f;
    float window = 0.0f, nearSilence = 0.0f, hold = 0.0f;
    int gate = 1;

    VORK_CrossfadeDelay<float> dryLine;
    std::uint64_t dryDelay = 1;
    VORK_EnvelopeCoefs<float> inputLevel;
    VORK_MixGains<float> gains;
    float level2 = 1.0f;
    int key = 0, scale = 0;
    float learnedKey = 0.0f;
    float glideCoef = 0.0f;

    // constants of the rate
    float Q = 735.0f, searchRange = 0.0f, searchLength = 0.0f;
    int searchStep = 1;
    float lowerBound = 0.0f, upperBound = 0.0f, farStart = 0.0f;
    float largestPeriod = 0.0f, smallestPeriod = 0.0f, octaveReference = 0.0f, restartCount = 0.0f;
    float onsetWindow = 0.0f, silenceLimit = 0.0f, holdLength = 0.0f;
    int W = 735;

    void configure(float sampleRate);
    void setShifts(float r1, float r2) noexcept;
    void computeMultipliers(const std::uint8_t* row, int voiceIndex) noexcept;
    void reset() noexcept;
    float processFrame(float x) noexcept;
    void learn() noexcept;

private:
    float fade(float t) const noexcept;
    float analysisAt(float d) const noexcept;   // held inside the ring
    float processVoices(float x) noexcept;
    float runVoice(voice& v) noexcept;
    bool splice(voice& v) noexcept;
    template <typename Cost>
    float bestLag(Cost&& cost) const noexcept;
    void onset(float x) noexcept;
    void track() noexcept;
    void noteStep() noexcept;
};

class VORK_SmartHarm final : public VORK_ModCore<VORK_SmartHarm, float, vorkModShape::mono>
{
public:
    VORK_SmartHarm();

    bool getText(const juce::String& name, juce::String& text) override;
    static VORK_KnobTable<VORK_SmartHarm> parameterTable();

    VORK_HarmEngine engine;
    VORK_HarmControls controls;

private:
    friend VORK_ModCore<VORK_SmartHarm, float, vorkModShape::mono>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept { return needsUpdate(); }
    void updateControls() { update(4); }
    float processFrame(float x) noexcept { return engine.processFrame(x); }
    bool needsUpdate() noexcept;
    void update(std::uint64_t period);
    float syncedDelay(int index) const noexcept;
    // One voice's delay control (0 or 1): the free time and the synced division.
    void setFreeDelay(int voice, float value) noexcept;
    void setSyncIndex(int voice, float value) noexcept;
    // A choice (0..highest) and the index of the text that names it.
    template <auto control, auto text, int highest>
    static constexpr VORK_KnobOf<VORK_SmartHarm> choiceRow(const char* name, const char* label, double defaultValue);

    int keyText = 0, scaleText = 0, pitch1Text = 1, pitch2Text = 3;
    bool syncOn = false;
    int syncIndex1 = 10, syncIndex2 = 10;
    float tempo = 120.0f;
    float freeDelay1 = 0.0f, freeDelay2 = 0.0f;
};
