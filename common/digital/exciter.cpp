/*
 * Turns the "fAmount" value into a filter chain and plays the input through it at a reduced rate.
 * Preparation sets the kernel rate first and then designs the chain for that rate; a later change
 * of the amount repeats only the design. For each sample the reducer collects input, the filter
 * runs when a reduced-rate sample is complete, and the reducer supplies the output.
 */
#include "common/digital/exciter.h"

namespace
{
const digital::parameterDef exciterParameters[] = { { "fAmount", 1.0 } };

// The target curve: (Hz, value per unit of "fAmount"), largest at 0 Hz, 0 from 2 kHz up.
constexpr std::pair<double, double> targetCurve[] = { { 15000.0, 0.0 }, { 2000.0, 0.0 }, { 1000.0, 2.0 },
                                                      { 500.0, 25.0 },  { 250.0, 50.0 }, { 125.0, 75.0 },
                                                      { 0.0, 100.0 } };
}   // namespace

template <typename T>
exciter_circuit<T>::exciter_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                    jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, exciterParameters,
                                 static_cast<int>(std::size(exciterParameters)))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
    filter.digitalPoles.reserve(8);
    filter.digitalZeros.reserve(8);
    filter.curvePoints.reserve(std::size(targetCurve));
    keptHistory.resize(decltype(filter)::maxNodes);
}

// Needs kernelRate to be set already. Each curve value is scaled by the amount, so 0.5 turns the
// 250 Hz point from 50 into 25, and an amount of 0 flattens the whole curve to 0.
template <typename T>
void exciter_circuit<T>::design()
{
    const double a = this->value("fAmount");
    filter.reset();
    for (const auto& [hz, value] : targetCurve)
        filter.addCurvePoint(hz, value * a);
    filter.designFromCurve(kernelRate, 1000000.0);
}

template <typename T>
void exciter_circuit<T>::updateFromParameters()
{
    this->readAll();
    kernelRate = reducer.prepare(this->sampleRate, 22000.0);
    design();
}

template <typename T>
void exciter_circuit<T>::resetState()
{
    reducer.reset();
    filter.clearState();
}

template <typename T>
bool exciter_circuit<T>::parameterChanged(const juce::String&, const juce::var&)
{
    // A new amount redesigns the chain at the same rate: the reduced-rate stage and the
    // sections' histories play on (a design clears them, which clicks while the knob moves).
    this->underLock([this] {
        // Read before readAll replaces it, so that an unchanged amount costs no redesign.
        const double before = this->value("fAmount");
        this->readAll();
        if (this->value("fAmount") == before)
            return;
        if (! (kernelRate > 0.0))
        {
            updateFromParameters();   // not prepared yet: nothing plays whose state could be kept
            return;
        }
        // the nodes of the sections both chains have: their inputs and the last one's output
        const auto nodesOf = [](int sections) { return sections == 0 ? 0 : sections + 1; };
        const int sections =
            std::min(filter.blocks[decltype(filter)::activeBlock].numSections, decltype(filter)::maxSections);
        // Must run before design(), which clears these histories. Three sections have four nodes
        // to save, and an empty chain has none.
        std::copy_n(filter.history(), nodesOf(sections), keptHistory.begin());
        design();
        // The new chain may be shorter or longer. Going from four sections to three restores four
        // of the five saved nodes; going from three to five restores four and leaves the others as
        // the design set them.
        const int now = std::min(sections, filter.blocks[decltype(filter)::activeBlock].numSections);
        std::copy_n(keptHistory.begin(), nodesOf(now), filter.history());
    });
    return false;
}

template <typename T>
void exciter_circuit<T>::processMono()
{
    const float x = this->inputs[0].left();
    // The filter runs only when accumulate reports a finished reduced-rate sample, while the
    // output below is read on every call.
    if (reducer.accumulate(static_cast<T>(x), T(0)))
        reducer.pushMono(filter.processSample(reducer.kernelInput[0], 0));
    const float y = static_cast<float>(reducer.outputMono());
    this->outputs[0].set(y, y);
}

template <typename T>
void exciter_circuit<T>::processStereo()
{
    if (reducer.accumulate(static_cast<T>(this->inputs[0].left()), static_cast<T>(this->inputs[0].right())))
        reducer.pushStereo(filter.processSample(reducer.kernelInput[0], 0),
                           filter.processSample(reducer.kernelInput[1], 1));
    T l, r;
    reducer.outputStereo(l, r);
    this->outputs[0].set(static_cast<float>(l), static_cast<float>(r));
}

template <typename T>
processFunction exciter_circuit<T>::getProcessFunction(bool mono)
{
    using C = exciter_circuit<T>;
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

// The member definitions live in this source file, so other files can link only against the types
// instantiated here.
template class exciter_circuit<float>;
template class exciter_circuit<double>;
