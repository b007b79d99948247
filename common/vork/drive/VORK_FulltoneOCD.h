#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The Anxiety distortions: three high-passes, a low-pass falling with the drive, the
// drive gain, an asymmetric clipper of two tables evaluated over the oversampler's
// phases, a tone stage blending a warm low-pass with a broad presence peak, the level
// and a hi/lo switch crossfading to a 125 Hz high-shelf version. The hi-gain model
// drives the clipper 12 dB hotter. Mono.
template <typename T>
struct VORK_Fulltone_OCDChannel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass;
    VORK_BiquadSection<T> highPass20;
    VORK_FirstOrderSection<T> highPass38, driveLowPass;
    VORK_Table1024<T> tableA, tableB;
    VORK_AntiAliasedTable2<T> clipper;   // tableB(tableA(u)) as one curve
    VORK_BiquadSection<T> presence;
    VORK_OnePoleSection<T> toneLowPass;
    VORK_BiquadSection<T> hiLoShelf;
    T levelFactor = T(0.5), shelfGain = T(1), plainGain = T(0), driveGain = T(1), toneBlend = T(0), drive = T(0.5);
};

template <typename T>
struct VORK_Fulltone_OCDSettings
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> driveLowPass;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_SmoothedParam<T> level { T(0.5) }, drive { T(0.5) };
    VORK_WatchedValue<T> tone { T(0.5) };
    VORK_WatchedValue<bool> hiLo { false }, hiGain { false };
    VORK_SmoothedParam<T> mix { T(0) };
};

template <typename T>
class VORK_Fulltone_OCD : public DigitalFXCore<T>
{
public:
    explicit VORK_Fulltone_OCD(bool hiGainModel = false);

    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override;
    void setParameter(const juce::String& name, T value) override;
    static VORK_KnobTable<VORK_Fulltone_OCD> parameterTable();

    VORK_Fulltone_OCDChannel<T> channel;
    VORK_Fulltone_OCDSettings<T> settings;

private:
    bool anyChanged() noexcept;
    void updateChannel(std::uint64_t period) noexcept;
    void rebuild();
    T processChannel(T x) noexcept;
};

// The hi-gain model: the same core with the 12 dB boost ahead of the clipper.
template <typename T>
class VORK_Fulltone_OCDV2 : public VORK_Fulltone_OCD<T>
{
public:
    VORK_Fulltone_OCDV2() : VORK_Fulltone_OCD<T>(true) {}
};

template <typename T>
using FulltoneOCD_circuit = VORK_CircuitWrapper<T, VORK_Fulltone_OCD<T>>;

template <typename T>
using FulltoneOCDV2_circuit = VORK_CircuitWrapper<T, VORK_Fulltone_OCDV2<T>>;

extern template class VORK_Fulltone_OCD<float>;
extern template class VORK_Fulltone_OCD<double>;
