#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/pitch/VORK_TuneChannel.h"
#include <cstdint>

// The capo (one to twelve semitones up, mono inside) and the drop-tune pedal (one to
// eight semitones down, two channels in stereo) on the two-band pitch engine, each
// mixed with a short dry delay by the equal-power law.

// Semitones of a capo kind (0..10 give kind + 1, any other 12) and of a drop-tune kind
// (1..7 give -(kind + 1), any other -1).
int vorkCapoSemitones(std::uint8_t kind) noexcept;
int vorkDropTuneSemitones(std::uint8_t kind) noexcept;

// What both pedals share: controls, glides, mix law and one dry path per channel.
template <typename T>
struct VORK_TunePedalControls
{
    VORK_WatchedValue<T> rateControl { T(44100) };
    VORK_WatchedValue<std::uint8_t> kindControl { std::uint8_t(0) };
    VORK_SmoothedParam<T> mixControl { T(0.5) };
    VORK_SmoothedParam<T> levelControl { T(1) };
    VORK_SmoothingCoefs<T> glide;
    VORK_MixLaw<T> mixLaw;
    VORK_MixGains<T> mixGains;
    // A new interval while playing: the wet path fades out over 10 ms, takes the interval
    // and fades in again over 50 ms, instead of jumping from one pitch to the other.
    VORK_ChangeDip<T> wetDip;

    bool controlsChanged() noexcept;
    // Whether a changed kind may be taken now (at once on a rebuild, else once the wet path
    // is silent: the first call starts its fade); a kind taken after the fade calls dipIn.
    bool kindMayLand(bool force) noexcept;
    void dipIn() noexcept { wetDip.fadeIn(T(0.05) * rateControl.current); }
    // A new rate: the channel rebuilt, the mix taken at once, the dry path sized.
    void rebuild(VORK_TuneChannel<T>& channel, VORK_TuneSettings<T>& settings, VORK_CrossfadeDelay<T>& dry,
                 std::uint64_t period);
    // The dry path of a rebuild: 20 ms plus one sample, fading over 0.2 s.
    // One glide tick of the mix (gains updated) and of the level; true when the level moved.
    bool glideMixAndLevel(bool force, std::uint64_t period);
    static void configureDry(VORK_CrossfadeDelay<T>& d, T fs);
    static void clearDry(VORK_CrossfadeDelay<T>& d) noexcept;
    static T dryRead(VORK_CrossfadeDelay<T>& d, T m) noexcept;
};

// The control records under the names the pedals' core operations give them.
template <typename T>
using VORK_CapoControls = VORK_TunePedalControls<T>;
template <typename T>
using VORK_DropTuneControls = VORK_TunePedalControls<T>;
// The engine channel of each pedal.
template <typename T>
using VORK_CapoChannel = VORK_TuneChannel<T>;
template <typename T>
using VORK_DropTuneChannel = VORK_TuneChannel<T>;

template <typename T>
class VORK_Capo final : public VORK_DeclaredCore<VORK_Capo<T>, T>
{
public:
    VORK_Capo();

    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, without allocating
    void reset() override { prepare(this->sampleRate); }
    void clearChannel();
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_Capo> parameterTable();

    void updateChannel(std::uint64_t period);
    T processFrame(T left, T right) noexcept;

    VORK_TuneChannel<T> channel { VORK_TuneVariant::capo };
    VORK_TuneSettings<T> settings;
    VORK_TunePedalControls<T> controls;
    VORK_CrossfadeDelay<T> dryDelay;
    std::uint64_t dryReadDelay = 1;
    T outputGain = T(1);
    int semitones = 12;
};

template <typename T>
class VORK_DropTune final : public VORK_DeclaredCore<VORK_DropTune<T>, T>
{
public:
    VORK_DropTune();

    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { prepare(this->sampleRate); }
    void clearChannels();
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_DropTune> parameterTable();

    void updateChannel(std::uint64_t period);
    T processFrame(T x, VORK_TuneChannel<T>& c, VORK_CrossfadeDelay<T>& dry) noexcept;
    // The right side following the left one's configuration after an update; its taps only
    // after a rebuild.
    void takeOverRight(bool rebuilt);

    VORK_TuneChannel<T> channel { VORK_TuneVariant::dropTune };
    VORK_TuneChannel<T> rightChannel { VORK_TuneVariant::dropTune };
    VORK_TuneSettings<T> settings;
    VORK_TunePedalControls<T> controls;
    VORK_CrossfadeDelay<T> dryDelay, rightDryDelay;

private:
    // 0: no update, 1: an update, 2: an update that rebuilt the channel
    int controlStep();
};

extern template class VORK_Capo<float>;
extern template class VORK_Capo<double>;
extern template class VORK_DropTune<float>;
extern template class VORK_DropTune<double>;
