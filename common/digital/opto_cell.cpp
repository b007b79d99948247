/*
 * Models a light-controlled resistance per channel and uses it as a gain. "InControl" is rectified
 * and smoothed into an amount of light, which lowers the resistance while a recovery term works
 * against it; a table lookup on the resistance yields the gains. "InAudio" times these gains feeds
 * both outputs, one scaled by the gain pot and the other by the reduce pot. Preparation builds the
 * cell table and filters, parameter changes refresh only pots and switches, and the last function
 * registers the circuit.
 */
#include "common/digital/opto_cell.h"
#include "common/digital/digital_registration.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/seriesvalue.h"

using digital::parameterDef;

namespace
{
// The switches; the resistor and pot codes are declared apart (they are value codes).
const parameterDef cellParameters[] = { { "iIsCompressor_left", 1, true }, { "iIsCompressor_right", 1, true } };

// A part's resistance and taper, which declareParameters packs into a single value code. taperAt
// later unpacks the taper from the stored code.
struct partDefault
{
    const char* name;
    double ohms;
    int taper;
};
const partDefault cellParts[] = { { "R1", 68000, 0 },
                                  { "R2", 1000, 0 },
                                  { "R3", 4700, 0 },
                                  { "RPOT_REDUCE_LEFT", 100000, 7 },
                                  { "RPOT_GAIN_LEFT", 100000, 7 },
                                  { "RPOT_REDUCE_RIGHT", 100000, 7 },
                                  { "RPOT_GAIN_RIGHT", 100000, 7 } };

// Serves both the detector at 1000 Hz and the gain smoother at 10 Hz. The process methods run both
// through processFirstOrder.
template <typename T>
void designLowPass(genfilter<T>& f, double hz, double rate)
{
    f.type = "lp";
    f.frequency = hz;
    f.q = 0.5;
    f.gainDb = 0.0;
    f.outputGainDb = 0.0;
    f.sampleRate = rate;
    f.design();
}
}   // namespace

template <typename T>
opto_compression_circuit<T>::opto_compression_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                      jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, cellParameters,
                                 static_cast<int>(std::size(cellParameters)))
{
    this->inputs[0].name = "InAudio";
    this->inputs[1].name = "InControl";
    this->outputs[0].name = "OutAudio";
    this->outputs[1].name = "OutControl";
}

template <typename T>
void opto_compression_circuit<T>::declareParameters()
{
    for (const auto& p : cellParts)
        this->storeParameter(p.name, juce::var(static_cast<juce::int64>(resistorCodeFor(p.ohms, p.taper))), false);
    digital::digitalCircuit<T>::declareParameters();
}

// Maps a pot position through the taper held in the pot's value code. Only the taper is taken from
// the code; the resistance in it plays no part in the result.
template <typename T>
double opto_compression_circuit<T>::taperAt(const char* pot, const char* position)
{
    const auto code = toSeriesValueCode(this->getParameters().getProperty(pot));
    const double x = this->readNumber(position);
    return taperCache::evaluate(unpackSeriesCode(code).taper, x);
}

// The switch is inverted here: 1, the default, clears limitMode, and 0 sets it. stepCell then
// picks the lookup's V1 or V2 for the control gain.
template <typename T>
void opto_compression_circuit<T>::readCompressorSwitches()
{
    limitMode[0] = this->readInteger("iIsCompressor_left") == 0;
    limitMode[1] = this->readInteger("iIsCompressor_right") == 0;
}

// The left pots' taper maps both sides' positions.
template <typename T>
void opto_compression_circuit<T>::updateReducePots()
{
    reduce[0] = static_cast<T>(taperAt("RPOT_REDUCE_LEFT", "POSITION_RPOT_REDUCE_LEFT"));
    reduce[1] = static_cast<T>(taperAt("RPOT_REDUCE_LEFT", "POSITION_RPOT_REDUCE_RIGHT"));
}

// Rescales the taper result so that the gain keeps a small floor: 0 gives about 0.0196, 0.5 gives
// about 0.51 and 1 gives 1. The values are targets that the process methods approach through
// gainSmoother.
template <typename T>
void opto_compression_circuit<T>::updateGainPots()
{
    gainPot[0] =
        static_cast<T>(taperAt("RPOT_GAIN_LEFT", "POSITION_RPOT_GAIN_LEFT") * 0.9803921568627451 + 0.0196078431372549);
    gainPot[1] =
        static_cast<T>(taperAt("RPOT_GAIN_LEFT", "POSITION_RPOT_GAIN_RIGHT") * 0.9803921568627451 + 0.0196078431372549);
}

template <typename T>
void opto_compression_circuit<T>::updateFromParameters()
{
    cell.build(this->sampleRate, 4700.0, 1.0, true);
    designLowPass(detector, 1000.0, this->sampleRate);
    luminosity = T(1);
    recoverySpeed = T(3);
    resistance[0] = resistance[1] = 1e7;
    readCompressorSwitches();
    updateReducePots();
    updateGainPots();
    designLowPass(gainSmoother, 10.0, this->sampleRate);
    // Fills the smoother's history with the settled pot values, so that playback starts at the set
    // gain instead of fading up to it. This has to follow updateGainPots, which computes those
    // values.
    for (int c = 0; c < 2; ++c)
        gainSmoother.x1[c] = gainSmoother.x2[c] = gainSmoother.y1[c] = gainSmoother.y2[c] = gainPot[c];
}

template <typename T>
void opto_compression_circuit<T>::resetState()
{
    // Clears the history only; the filter designs and the cell table stay as the last preparation
    // made them.
    detector.clearHistory();
    // the dark cell and the settled gain pots a preparation leaves
    resistance[0] = resistance[1] = 1e7;
    for (int c = 0; c < 2; ++c)
    {
        gainSmoother.x1[c] = gainSmoother.x2[c] = gainSmoother.y1[c] = gainSmoother.y2[c] = gainPot[c];
        audioGain[c] = controlGain[c] = T(1);
    }
}

// Matches by prefix and ignores case, so one test covers the left and right names. A new gain
// position glides in through the smoother, whereas a new reduce position applies from the next
// sample.
template <typename T>
bool opto_compression_circuit<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    this->underLock([this, &name] {
        if (name.startsWithIgnoreCase("POSITION_RPOT_REDUCE"))
            updateReducePots();
        if (name.startsWithIgnoreCase("POSITION_RPOT_GAIN"))
            updateGainPots();
        if (name.startsWithIgnoreCase("iIsCompressor"))
            readCompressorSwitches();
    });
    return false;
}

// Advances one channel's cell by one sample and refreshes both its gains, so it has to run before
// the outputs are computed.
template <typename T>
void opto_compression_circuit<T>::stepCell(int c, T k) noexcept
{
    const T y = detector.processFirstOrder(std::fabs(k), c);
    // With luminosity 1, a detector level of 1 gives about 0.000312, which takes roughly 3125 off
    // a resistance of 1e7 in one sample. The cap at 0.99 leaves at least a hundredth of the
    // resistance, so strong light cannot drive it to zero or below.
    const T light = std::min(y * luminosity * T(0.01) * T(0.0312479), T(0.99));
    // Looked up before the resistance moves: the gains and the recovery step v.s both belong to
    // the value left by the previous sample.
    const auto v = cell.lookup(resistance[c]);
    resistance[c] = (1.0 - static_cast<double>(light)) * resistance[c] + v.s * static_cast<double>(recoverySpeed);
    audioGain[c] = static_cast<T>(v.V1);
    controlGain[c] = static_cast<T>(limitMode[c] ? v.V2 : v.V1);
}

template <typename T>
void opto_compression_circuit<T>::processMono()
{
    const T x = static_cast<T>(this->inputs[0].left());
    stepCell(0, static_cast<T>(this->inputs[1].left()));
    const T u = gainSmoother.processFirstOrder(gainPot[0], 0);
    const float a = static_cast<float>(x * audioGain[0] * u);
    // The control output also carries the audio input, not "InControl", which only drives the
    // cell. It skips the gain pot and its smoother.
    const float k = static_cast<float>(x * controlGain[0] * reduce[0]);
    this->outputs[0].set(a, a);
    this->outputs[1].set(k, k);
}

// Each side has its own control input, resistance and filter history, so the two cells move
// independently.
template <typename T>
void opto_compression_circuit<T>::processStereo()
{
    const T xl = static_cast<T>(this->inputs[0].left()), xr = static_cast<T>(this->inputs[0].right());
    stepCell(0, static_cast<T>(this->inputs[1].left()));
    stepCell(1, static_cast<T>(this->inputs[1].right()));
    const T uR = gainSmoother.processFirstOrder(gainPot[1], 1);
    const T uL = gainSmoother.processFirstOrder(gainPot[0], 0);
    this->outputs[0].set(static_cast<float>(xl * audioGain[0] * uL), static_cast<float>(xr * audioGain[1] * uR));
    this->outputs[1].set(static_cast<float>(xl * controlGain[0] * reduce[0]),
                         static_cast<float>(xr * controlGain[1] * reduce[1]));
}

template <typename T>
processFunction opto_compression_circuit<T>::getProcessFunction(bool mono)
{
    using C = opto_compression_circuit<T>;
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

template class opto_compression_circuit<float>;
template class opto_compression_circuit<double>;

namespace
{
constexpr digital::circuitRecord cellRecords[] = {
    TW_DIGITAL_RECORD("opto_compression_circuit", opto_compression_circuit, "opto LDR EL light",
                      "The optical circuit in an opto compressor.", "140618"),
};
}   // namespace

void registerOptoCellCircuit(circuitRegistry& registry)
{
    // The table is passed as a template argument, so it needs static storage, which its place at
    // namespace scope provides.
    digital::addRecords<cellRecords>(registry);
}
