/*
 * Holds the plain data that makes up a snapshot of a clone model, and the base class through which
 * a stage blends between two snapshots. A WHModelState gathers taps, levels, distortion settings
 * and transfer curve, and a MorphPoint adds a name and path to one. A stage is first given the
 * list of points, then a pair to select, which leaves it with two pointers into that list. The
 * list must therefore outlive the attachment and must not reallocate during it.
 */
#pragma once

// Snapshot records of a clone model and the morphing interface of its stages.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qevTQ
{
template <typename T>
struct CurvePoint
{
    T value = 0, secondary = 0, level = 0;
    int32_t marker = 0;
};

template <typename T>
struct TransferCurve
{
    std::vector<CurvePoint<T>> points;
    std::vector<CurvePoint<T>> linearPoints;
    std::vector<T> curve;
    int32_t curveMode = 0;
    T depth = 5;
    T speed = 0;
    int32_t version = 4;
};

template <typename T>
struct StateLevels
{
    // Gains start at 1 and not 0, so a state that was never filled does not mute the signal.
    T preDistLevel = 1, auxLevel1 = 1, inputLevel = 1, auxLevel3 = 1, auxLevel4 = 1, postDistLevel = 1, auxLevel6 = 1,
      postDistLevelEqMatch = 1, minusCabLevel = 1, auxLevel9 = 1;
};

template <typename T>
struct DistortionSettings
{
    int32_t distortionMode = 2;
    T distortionValue1 = 1, distortionBias = 0, distortionValue3 = 0, distortionValue4 = 8, distortionValue5 = 1,
      distortionDrive = 1, distortionMix = 1, distortionValue8 = 1, distortionValue9 = 1, distortionValue10 = 1,
      distortionValue11 = 0, distortionValue12 = 1, distortionValue13 = 1, distortionValue14 = 1, distortionValue15 = 1;
    bool distortionAntialiased = true;
    int32_t distortionVersion = 1;
};

template <typename T>
struct WHModelState
{
    std::vector<T> preDistTaps, postDistTaps, postDistMinusCabTaps, eqTaps, eqReference;
    StateLevels<T> levels;
    int32_t auxCount = 0;
    std::array<T, 4> auxValues {};
    int32_t auxMode = 0;
    T snapshotGainDb = 0;
    DistortionSettings<T> distortionSettings;
    TransferCurve<T> transferCurve;
    int32_t tapCount = 0;
    T auxValue = 0;
    int32_t revision = 3;
};

template <typename T>
struct MorphPoint
{
    std::string path;
    std::string name;
    int32_t index = -1;
    WHModelState<T> state;
    int32_t tag = 0;
};

// Base behaviour of every stage that can blend between two morph points. The
// stages hold pointers into the model's points and never own them.
template <typename T>
class IMorphingComponent
{
public:
    virtual ~IMorphingComponent() = default;

    // Keeps only the pointer and the stage number. The pair is resolved separately by
    // selectMorphPair, which needs the list to be attached already.
    virtual void attachMorphPoints(const std::vector<MorphPoint<T>>* points, int32_t stage)
    {
        attachedPoints = points;
        stageIndex = stage;
    }

    // With two points attached, (0, 1) selects both. A b beyond the count returns false and
    // changes nothing; other indices out of range throw. stateA and stateB are set only after both
    // indices pass, so a throw leaves them as they were.
    virtual bool selectMorphPair(uint32_t a, uint32_t b)
    {
        const size_t count = attachedPoints != nullptr ? attachedPoints->size() : 0;
        if (b > count)
            return false;
        indexB = int32_t(b);
        indexA = int32_t(a);
        if (a >= count || b >= count)
            throw std::out_of_range("morph point index out of range");
        stateA = &(*attachedPoints)[a].state;
        stateB = &(*attachedPoints)[b].state;
        return true;
    }

    virtual void setStageIndex(int32_t stage) { stageIndex = stage; }
    virtual void setMorphEnabled(bool enabled) { morphEnabled = enabled; }
    virtual void setMorphPosition(T w) { morphWeight = w; }

    // Names come in list order, so a position here is the index selectMorphPair takes. The result
    // is empty when nothing is attached.
    virtual std::vector<std::string> getMorphPointNames(bool displayNames) const
    {
        std::vector<std::string> names;
        if (attachedPoints != nullptr)
            for (const auto& p : *attachedPoints)
                names.push_back(displayNames ? p.name : p.path);
        return names;
    }

    virtual void detachMorphPoints()
    {
        // 9999 is also the initial value of both indices and stands for no pair chosen.
        indexA = indexB = 9999;
        stageIndex = 0;
        morphEnabled = false;
        morphWeight = 0;
        attachedPoints = nullptr;
    }

    // Blending needs two points, so an empty, single-point or detached list gives false. The base
    // ignores the argument.
    virtual bool prepareMorph(bool /*reload*/) { return attachedPoints != nullptr && attachedPoints->size() >= 2; }

    const std::vector<MorphPoint<T>>* attachedPoints = nullptr;
    int32_t indexA = 9999;
    int32_t indexB = 9999;
    int32_t stageIndex = 0;
    bool morphEnabled = false;
    T morphWeight = 0;
    const WHModelState<T>* stateA = nullptr;
    const WHModelState<T>* stateB = nullptr;
};
}   // namespace qevTQ
