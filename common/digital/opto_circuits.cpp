/*
 * Wraps four optical compressor models as circuits through one template, in which Kind picks the
 * parameter table, the pins and the setters at compile time. Preparation reads the stored
 * parameters, bounds several of them and hands them to the model in one prepare call. Later edits
 * go through parameterChanged, which rereads the named parameter and calls the matching setter
 * under the lock. Audio runs sample by sample from the input pins through process into the model,
 * which is told the channel it works for. Kind 4 stands apart: it has seven parameters of its own
 * and takes a control signal on a second pin.
 */
#include "common/digital/opto_circuits.h"
#include "common/digital/digital_registration.h"

using digital::parameterDef;

namespace
{
const parameterDef feedbackParameters[] = { { "fThresholdLin01", 0.08 },
                                            { "fGainDb", 4.0 },
                                            { "fAmountLin01", 0.0 },
                                            { "fBassHz", 80, true },
                                            { "fAttackMs", 20.0 } };
const parameterDef colouredParameters[] = { { "fThresholdLin01", 0.08 },
                                            { "fGainDb", 4.0 },
                                            { "fAmountLin01", 0.25 },
                                            { "fBassHz", 10, true },
                                            { "fAttackMs", 15.0 } };
const parameterDef flatParameters[] = { { "fCompressorLin01", 0.5 },        { "fGainLin01", 0.5 },
                                        { "fLDRSpeedCoeff", 1.0 },          { "fLDROhmCoeff", 10.0 },
                                        { "fLDRLuminosityCoeff", 1.0 },     { "fOpampGainOhm", 500000.0 },
                                        { "fOpampCompressorOhm", 110000.0 } };

template <int Kind>
constexpr const parameterDef* parametersOf()
{
    // Kinds 1 and 2 share one table and so start from the same defaults. Kind 3 keeps the same
    // names but starts with an amount of 0.25, 10 Hz and 15 ms instead of 0, 80 Hz and 20 ms.
    return Kind == 4 ? flatParameters : Kind == 3 ? colouredParameters : feedbackParameters;
}
template <int Kind>
constexpr int countOf()
{
    // Kind 3 takes its count from feedbackParameters too, so the two five-entry tables must stay
    // equal in length. An entry added to one alone would be left out or read past the end of the
    // other.
    return Kind == 4 ? static_cast<int>(std::size(flatParameters)) : static_cast<int>(std::size(feedbackParameters));
}

// Limits on values the models take unguarded, where a far-off value would overflow the
// output or turn a resistance negative.
float drive(double v)
{
    return static_cast<float>(std::clamp(v, 0.0, 2.0));
}
float gainDb(double v)
{
    // At 20 dB for each factor of ten, 128 dB is a gain of about 2.5 million, which keeps ordinary
    // sample levels far inside the range of a float.
    return static_cast<float>(std::clamp(v, -128.0, 128.0));
}
float atLeast(double v, double lo, double hi)
{
    // Bounds v on both sides. With lo 1 and hi 1e9, a resistance of 0 becomes 1 and one of 1e12
    // becomes 1e9.
    return static_cast<float>(std::clamp(v, lo, hi));
}
}   // namespace

template <typename T, class Model, int Kind>
simplifiedOpto<T, Model, Kind>::simplifiedOpto(const juce::String& typeName, int id, juce::ValueTree parameters,
                                               jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, parametersOf<Kind>(), countOf<Kind>())
{
    // The pins are read by index in process, so the audio must stay at 0 and the control at 1
    // whatever they are called.
    this->inputs[0].name = Kind == 4 ? "InAudio" : "In";
    if constexpr (Kind == 4)
        this->inputs[1].name = "InControl";
    this->outputs[0].name = "Out";
}

template <typename T, class Model, int Kind>
void simplifiedOpto<T, Model, Kind>::updateFromParameters()
{
    // The arguments go by position, several of them plain floats in a row, so a swapped pair would
    // still compile. The ohm coefficient and the two op-amp resistances reach the model here only,
    // so a change to them is heard after the next preparation.
    if constexpr (Kind == 4)
        model.prepare(this->sampleRate, true, static_cast<float>(this->readNumber("fCompressorLin01")),
                      static_cast<float>(this->readNumber("fGainLin01")),
                      atLeast(this->readNumber("fLDRSpeedCoeff"), 0.0, 100.0),
                      atLeast(this->readNumber("fLDROhmCoeff"), 1.0e-3, 1.0e3),
                      atLeast(this->readNumber("fLDRLuminosityCoeff"), 0.0, 1.0e6),
                      atLeast(this->readNumber("fOpampGainOhm"), 1.0, 1.0e9),
                      atLeast(this->readNumber("fOpampCompressorOhm"), 1.0, 1.0e9));
    else
        model.prepare(this->sampleRate, true, drive(this->readNumber("fThresholdLin01")),
                      gainDb(this->readNumber("fGainDb")), atLeast(this->readNumber("fAmountLin01"), 0.0, 1.0e3),
                      static_cast<float>(this->readNumber("fBassHz")),
                      static_cast<float>(this->readNumber("fAttackMs")));
}

template <typename T, class Model, int Kind>
bool simplifiedOpto<T, Model, Kind>::parameterChanged(const juce::String& name, const juce::var&)
{
    // The model is shared with the audio functions, so its setters run under the lock. Each value
    // is read back from the stored parameter with the same bounds as in updateFromParameters, and
    // the one passed in is ignored.
    this->underLock([this, &name] {
        // Matches the start of the name, ignoring case, so a name with a suffix still counts. No
        // name tested here begins with another, so at most one branch acts on a call.
        auto is = [&name](const char* text) { return name.startsWithIgnoreCase(text); };
        if constexpr (Kind == 4)
        {
            if (is("fCompressorLin01"))
                model.setCompressorLevel(static_cast<float>(this->readNumber("fCompressorLin01")));
            if (is("fGainLin01"))
                model.setGainLevel(static_cast<float>(this->readNumber("fGainLin01")));
            if (is("fLDRSpeedCoeff"))
                model.setSpeed(atLeast(this->readNumber("fLDRSpeedCoeff"), 0.0, 100.0));
            if (is("fLDRLuminosityCoeff"))
                model.setLuminosity(atLeast(this->readNumber("fLDRLuminosityCoeff"), 0.0, 1.0e6));
        }
        else
        {
            // the derived models' setters also set the makeup (2) or the colour (3)
            if (is("fThresholdLin01"))
                model.setDrive(drive(this->readNumber("fThresholdLin01")));
            if (is("fGainDb"))
                model.setOutputGainDb(gainDb(this->readNumber("fGainDb")));
            if (is("fAmountLin01"))
                model.setCellResistance(atLeast(this->readNumber("fAmountLin01"), 0.0, 1.0e3));
            if (is("fBassHz"))
                model.setDetectorHz(static_cast<float>(this->readNumber("fBassHz")));
            if (is("fAttackMs"))
                model.setAttackMs(static_cast<float>(this->readNumber("fAttackMs")));
        }
    });
    return false;
}

template <typename T, class Model, int Kind>
void simplifiedOpto<T, Model, Kind>::resetState()
{
    model.reset();
}

template <typename T, class Model, int Kind>
float simplifiedOpto<T, Model, Kind>::process(float x, int ch) noexcept
{
    if constexpr (Kind == 4)
    {
        // The control follows the channel: 0 reads the left side of the second pin and 1 the
        // right. In mono only the left control is used.
        const float k = ch == 0 ? this->inputs[1].left() : this->inputs[1].right();
        return model.processSample(x, ch, k);
    }
    else
        return model.processSample(x, ch);
}

template <typename T, class Model, int Kind>
void simplifiedOpto<T, Model, Kind>::processMono()
{
    // Only the left input and channel 0 of the model are run, and the one result goes to both
    // sides of the output.
    const float y = process(this->inputs[0].left(), 0);
    this->outputs[0].set(y, y);
}

template <typename T, class Model, int Kind>
void simplifiedOpto<T, Model, Kind>::processStereo()
{
    const float l = process(this->inputs[0].left(), 0);
    const float r = process(this->inputs[0].right(), 1);
    this->outputs[0].set(l, r);
}

template <typename T, class Model, int Kind>
processFunction simplifiedOpto<T, Model, Kind>::getProcessFunction(bool mono)
{
    using C = simplifiedOpto<T, Model, Kind>;
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

// The member bodies live in this source file, so each model and precision used elsewhere must be
// instantiated here. A new Kind needs its own float and double line.
template class simplifiedOpto<float, simpleOptoCompressor, 1>;
template class simplifiedOpto<double, simpleOptoCompressor, 1>;
template class simplifiedOpto<float, simpleOptoCompressor2, 2>;
template class simplifiedOpto<double, simpleOptoCompressor2, 2>;
template class simplifiedOpto<float, simpleOptoCompressor3, 3>;
template class simplifiedOpto<double, simpleOptoCompressor3, 3>;
template class simplifiedOpto<float, flatOptoCompressor, 4>;
template class simplifiedOpto<double, flatOptoCompressor, 4>;

namespace
{
constexpr const char* optoKeywords = "simplified opto compressor feedback";

// The array is passed to addRecords as a template argument, so it has to remain a constant with
// static storage.
constexpr digital::circuitRecord optoRecords[] = {
    TW_DIGITAL_RECORD("simplified_optical_compressor", simplified_optical_compressor, optoKeywords,
                      "A simplified model of an optical compressor.", "140618"),
    TW_DIGITAL_RECORD("simplified_optical_compressor2", simplified_optical_compressor2, optoKeywords,
                      "A simplified model of an optical compressor with colouring.", "140618"),
    TW_DIGITAL_RECORD("simplified_optical_compressor3", simplified_optical_compressor3, optoKeywords,
                      "A simplified model of an optical compressor with just a tiny bit of coloration.", "140618"),
    TW_DIGITAL_RECORD("simplified_optical_compressor4", simplified_optical_compressor4, optoKeywords,
                      "A simplified model of an optical compressor with no coloration. Requires input from rectifier",
                      "141219"),
};
}   // namespace

void registerSimplifiedOptoCircuits(circuitRegistry& registry)
{
    digital::addRecords<optoRecords>(registry);
}
