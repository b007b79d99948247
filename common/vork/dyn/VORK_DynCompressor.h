#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The studio compressor engine: a linked peak detector, a log2-domain gain computer of
// three quadratic segments (unity, soft knee, ratio line) and a make-up gain; the segments
// are designed afresh on every ninth sample from a gliding threshold, knee and ratio. The
// Dyn III runs it on the programme; the side-chain compressor lets the right input drive the left.

// (Named apart from the wet-signal compressor block's VORK_CompressorSettings.)
template <typename T>
struct VORK_DynCompressorSettings
{
    VORK_SmoothingCoefs<T> smoothing;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<T> threshold { T(-21.6) };   // dB
    VORK_WatchedValue<T> attack { T(0.15) };       // s
    VORK_WatchedValue<T> release { T(2.0025) };    // s
    VORK_WatchedValue<T> ratio { T(4) };
    VORK_WatchedValue<T> knee { T(15) };     // dB
    VORK_SmoothedParam<T> makeup { T(1) };   // linear

    // At a control tick: true when an update is due (the first changed setting flagged).
    bool changed() noexcept;
};

template <typename T>
struct VORK_CompressorChannel
{
    struct segment
    {
        T p0 = T(0), p1 = T(0), p2 = T(0);
    };

    T R = T(4), t2 = T(0), k2 = T(0);
    T lo = T(0), hi = T(0), w = T(0);
    segment target[3];   // below, knee, above
    T ca = T(0), cr = T(0), e = T(0);
    T M = T(1);
    T E = T(0);
    T m = T(1), gLo = T(0), gW = T(0);   // glided make-up, lower bound, knee width
    // The glide moves threshold, knee and 1/ratio and designs the segments from them, so
    // the gain law stays continuous at the knee bounds while it moves.
    T gT = T(0), gK = T(0), gD = T(0.25);
    segment glided[3];
    int glideCounter = 0;
    bool resetPending = true;

    void clear() noexcept
    {
        E = T(0);
        glideCounter = 0;
        resetPending = true;
    }
    void update(VORK_DynCompressorSettings<T>& s, std::uint64_t period) noexcept;
    // Both programme samples times the gain the detector pair yields and the make-up.
    void process(T& a, T& b, T k1, T k2Detector) noexcept;
    // The gain the current glided state gives an envelope level E (no make-up).
    T gainFor(T envelope) const noexcept;
    // The three segments and the knee bounds for a threshold and knee in log2 units and 1/ratio.
    static void designSegments(T t2, T k2, T d, segment (&seg)[3], T& lo, T& hi, T& w) noexcept;
};

// What both compressor cores share: settings, two channels (the first processed), the
// six controls and the control update.
template <typename T>
class VORK_CompressorCoreBase : public DigitalFXCore<T>
{
public:
    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();

    // The six controls both cores declare first.
    static VORK_KnobTable<VORK_CompressorCoreBase> parameterTable();

    VORK_DynCompressorSettings<T> settings;
    VORK_CompressorChannel<T> channels[2];

protected:
    void construct();
    // false for a name that is not one of the six
    bool setCompressorParameter(const juce::String& name, T value) noexcept;
    void controlUpdate() noexcept
    {
        if (this->controlTick() && settings.changed())
            channels[0].update(settings, 4);
    }
};

template <typename T>
class VORK_DynIIIComp : public VORK_CompressorCoreBase<T>
{
public:
    VORK_DynIIIComp();
    void processMono(T& x) override;
    void processStereo(T& left, T& right) override;
    void setParameter(const juce::String& name, T value) override { this->setCompressorParameter(name, value); }
};

template <typename T>
class VORK_SideComp : public VORK_CompressorCoreBase<T>
{
public:
    VORK_SideComp();
    void processMono(T& x) override;
    void processStereo(T& left, T& right) override;
    void setParameter(const juce::String& name, T value) override;
    // Left compressed by the level of the right (the key); the right passes unchanged.
    void processKeyed(T& left, T& right) noexcept;

    // The control the side-chain compressor declares after the six.
    static VORK_KnobTable<VORK_SideComp> ownParameterTable();

    bool sideChain = true;
};

template <typename T>
using DynIIICOMP_circuit = VORK_CircuitWrapper<T, VORK_DynIIIComp<T>>;

template <typename T>
using SideComp_circuit = VORK_CircuitWrapper<T, VORK_SideComp<T>>;

extern template class VORK_DynIIIComp<float>;
extern template class VORK_DynIIIComp<double>;
extern template class VORK_SideComp<float>;
extern template class VORK_SideComp<double>;
