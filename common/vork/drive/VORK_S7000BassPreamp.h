/*
 * Splits a bass preamp into a control side and an audio side that share one band numbering.
 * S7000Controls keeps the knob values, their glides and the design of each filter; S7000Channel
 * keeps the coefficients, memories and plain gains that the audio path reads. The class joins
 * them: setParameter writes to the controls, and the control step inside processMono or
 * processStereo carries changes over to the channel. prepare has to run again when the sample rate
 * changes, since all the designs depend on it.
 */
#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The Dark Bass Distortion 7000: an input shelf and the Bite and Growl pre-gains, an
// oversampled distortion of two tables round a chain of bands, a voicing chain, the blend
// with the clean input and a four-band equaliser. Mono.
enum class S7000Band : int
{
    // The values index both band arrays and the rows of the fixed design table, so their order is
    // not the order of the signal path. Adding or moving one means the same change in that table;
    // count has to stay last.
    inputShelf,
    stageShelf,
    band164,
    band333,
    cut694,
    lowPass4k,
    band1784,
    band159,
    biteShelf,
    band1190,
    bass,
    loMid,
    hiMid,
    treble,
    biteBand,
    growlBand,
    count
};

template <typename T>
struct S7000Channel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, voicingHighPass;
    VORK_BiquadSection<T> bands[static_cast<int>(S7000Band::count)];
    VORK_AntiAliasedTable<T> TA, TB;
    // A driveGain of 0 mutes the feed to the second half of the distortion until the first update
    // sets it from the curve.
    T distortionLevel = T(0.5), driveGain = T(0), dryGain = T(0.5), wetGain = T(0.5), outputGain = T(0.5);
    T bitePreGain = T(1), bitePostGain = T(1), growlPreGain = T(1), growlPostGain = T(1);

    VORK_BiquadSection<T>& band(S7000Band b) noexcept { return bands[static_cast<int>(b)]; }
    T processOversampled(T u) noexcept;
};

template <typename T>
struct S7000Controls
{
    VORK_SmoothingCoefs<T> glide;
    // Block i holds the settings of the channel's section i; a change here is heard only after
    // redesign.
    VORK_FilterBlock<T> bands[static_cast<int>(S7000Band::count)];
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_SmoothedParam<T> distLevel { T(0.5) };
    VORK_WatchedValue<T> drive { T(0.5) };
    VORK_SmoothedParam<T> blend { T(0.5) }, master { T(0.5) }, bass { T(0.5) }, loMids { T(0.5) }, hiMids { T(0.5) },
        treble { T(0.5) };
    VORK_WatchedValue<T> loMidFreq { T(0.5) }, hiMidFreq { T(0.5) };
    VORK_WatchedValue<std::uint8_t> bite { std::uint8_t(1) }, growl { std::uint8_t(1) };
    // The gliding counterparts of the selectors and switches above. The curves are read at these
    // values, so a switch does not jump.
    VORK_SmoothedParam<T> loMidPosition { T(0.5) }, hiMidPosition { T(0.5) }, bitePosition { T(1) },
        growlPosition { T(1) };

    VORK_FilterBlock<T>& band(S7000Band b) noexcept { return bands[static_cast<int>(b)]; }
};

template <typename T>
class VORK_S7000BassPreamp : public DigitalFXCore<T>
{
public:
    VORK_S7000BassPreamp();

    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    // Leaves knobs and coefficients alone, unlike reset, which also lands the glides and designs
    // the filters again.
    void clearState();
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override;
    void setParameter(const juce::String& name, T value) override;
    static VORK_KnobTable<VORK_S7000BassPreamp> parameterTable();

    S7000Channel<T> channel;
    S7000Controls<T> controls;

private:
    void controlStep() noexcept;
    void update(std::uint64_t period) noexcept;
    // Not noexcept, unlike its neighbours: preparing the oversampler can allocate.
    void rebuild();
    void redesign(S7000Band b) noexcept;
    T processSample(T x) noexcept;
};

template <typename T>
using darkDistVORK_circuit = VORK_CircuitWrapper<T, VORK_S7000BassPreamp<T>>;

// Tells including files not to instantiate the class themselves but to link to the copies in the
// source file.
extern template class VORK_S7000BassPreamp<float>;
extern template class VORK_S7000BassPreamp<double>;
