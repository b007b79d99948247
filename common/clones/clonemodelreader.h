#pragma once

// The clone-model payload at the start of a clone file, versions 0 to 16 (higher
// versions read like 16). Every count in the payload is checked against the bytes
// that remain before anything is allocated, so a short or damaged file fails at
// once instead of asking for memory it never had.

#include "common/clones/clonerecords.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace qevTQ
{
template <typename T>
struct ResponsePoint
{
    T frequency = 0, levelDb = 0, levelLinear = 0, normalisedLevelDb = 0, normalisedLevelLinear = 0;
    int32_t spare = 0;
};

template <typename T>
struct ToneSettings
{
    int32_t toneVersion = 0;
    int32_t inputFilter = 1;
    T bass = 5, mid = 5, treble = 5, presence = 5, toneKnob = 5, lowBand = 5, highBand = 5;
    int32_t toneStackType = 0;
    bool lowVoicing = false;
    bool legacyPresence = false;
};

template <typename T>
struct VariantParameters
{
    int32_t variantVersion = 0;
    std::array<T, 9> values {};   // variantValue1 .. variantValue9
    std::array<int32_t, 4> words {};
};

template <typename T>
struct FilterSetParameters
{
    int32_t word = 0;
    std::array<T, 8> values {};
    struct Band
    {
        std::array<T, 3> values {};
        std::array<bool, 2> flags {};
    };
    std::array<Band, 4> bands {};
    std::array<bool, 5> flags {};
};

template <typename T>
struct WHModelSettings : WHModelState<T>
{
    std::vector<ResponsePoint<T>> preDistTarget, postDistTarget, postDistMinusCabTarget;
    int32_t preDistRebuild = 0, postDistRebuild = 0, minusCabRebuild = 0;
    uint32_t preDistFIRLength = 0, postDistFIRLength = 0, minusCabFIRLength = 0;
    bool preDistFIRDirty = false, postDistFIRsDirty = false;
    std::vector<T> eqMatchTaps, eqMatchReference, osCorrectionTaps, osCorrectionReference;
    T preDistGainDb = 0, inputGainDb = 0, auxLevelDb3 = 0, auxLevelDb1 = 0, auxLevelDb4 = 0;
    T morphPosition = 0, gainDb = 0;
    T filterSetValue1 = 0, filterSetValue2 = 0, filterSetValue3 = 0;
    bool eqMatchOn = true;
    ToneSettings<T> tone;
    bool toneStackOn = true;
    bool cloneHasCab = true, usesCloneCab = false, extraSwitch3 = false;
    int32_t playerOption = 0;
    bool extraSwitch1 = false;
    T sag = 0, chug = 0, masterDb = 0;
    std::array<int32_t, 12> auxWord {};   // auxWord1 .. auxWord11 at [1] .. [11]
    VariantParameters<T> variantParameters;
    int32_t modelTypeCopy = 0;
    int32_t levelCurvesHeader = 0;
    std::vector<T> postDistLevelCurve, postDistLevelCurveEqMatch, minusCabLevelCurve;
    int32_t levelCurveKind = 0;
    bool useLevelCurves = true;
    int32_t storedLevelCurveKind = 0, morphAnchor = 1;
    int32_t modelVariant = 0;
    bool extraSwitch2 = false;
    T highShelfFrequency = 0, highShelfGainDb = 0;
    bool auxSwitch = false;
    bool iirOversampling = false;
    bool biasFromStageInput = false;
    // State of a fit in progress, shown by the capture engine; never stored.
    T fitProgress = 0, fitQuality = 0;
    bool fitComplete = false;
    // Switches of the model's signal path that no clone file carries; the player keeps these defaults.
    bool preDistStageOn = true, postDistFIROn = true, distortionOn = true, oversampleDistortion = true,
         skipDistortionWhenOversampling = false, antialiasedDistortion = true;

    WHModelState<T>& state() { return *this; }
    const WHModelState<T>& state() const { return *this; }
};

// What the reader fills of a clone model.
template <typename T>
struct ClonePayload
{
    WHModelSettings<T> settings;
    std::vector<MorphPoint<T>> morphPoints;
    bool morphEnabled = false;
    int32_t modelVersion = 16;
    int32_t modelType = 0;
    int32_t extraModelWord = 0;
    FilterSetParameters<T> filterSet;
    // Set when the bias law must be fitted again from its points (versions below 8,
    // or version 8 with a damaged curve); the model's curve fit does that.
    bool curveNeedsFit = false;

    void resetForRead();
};

// Reads one payload from the stream's position into p, with the taps adapted to
// sampleRate. morph receives the points (detached, then attached, pair 0 and 1).
// False on short data, a count larger than what remains, a tone version above
// 100 or a single morph point; error then says why.
template <typename T>
bool readClonePayload(std::istream& in, ClonePayload<T>& p, T sampleRate, IMorphingComponent<T>& morph,
                      std::string* error = nullptr);

// Where the payload of a stream ends (the position after its last field), when it reads.
bool clonePayloadEnd(std::istream& in, uint64_t& end);

template <typename T>
std::vector<T> resampleImpulseResponse(const std::vector<T>& taps, T sampleRate);
// Cuts to 2048 taps and fades the last ones out to 0; a kernel that already ends in 0 is
// left as it is, so a kernel faded once plays the same after any number of reads.
template <typename T>
void fadeOutTail(std::vector<T>& taps);
template <typename T>
std::vector<T> resampleAndFade(const std::vector<T>& taps, T sampleRate);
// Steps of the bias-law preparation that need no fit: sort by level, drop repeated
// levels, copy the second-to-last value into the last point.
template <typename T>
void sortTransferPoints(TransferCurve<T>& curve);
}   // namespace qevTQ
