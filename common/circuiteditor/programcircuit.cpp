/*
 * Compiles the C program that a circuit names in its m_cProgramName parameter and plays it one
 * frame per call. compileCircuitProgram builds a tcc_circuit and gives a successful one to
 * adoptProgram, which connects it to the in and out arrays, starts it, sends the stored parameters
 * and swaps it in under the processing lock. From then on outputFrame copies the input pin into
 * in, runs the program and copies out to the output pin. parameterChanged takes the same lock, so
 * it cannot meet a half-finished swap.
 */
#include "common/circuiteditor/programcircuit.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuiteditor/tccbinding.h"
#include "common/circuits/circuitRegistry.h"
#include <cmath>

juce::String compileCircuitProgram(II_circuit& circuit)
{
    auto program = std::make_unique<tcc_circuit>();
    auto* archive = circuit.getArchive();
    const auto name = circuit.getParameter("m_cProgramName").toString();
    // Without an archive or a name the source is empty, yet it is still compiled, so the caller
    // gets a report in every case.
    const auto source = archive != nullptr && name.isNotEmpty() ? archive->loadText(name) : juce::String();
    program->compile(source, archive);
    // Taken before the move below, which leaves program null.
    const auto report = program->reportText();
    if (program->isCompiled())
        if (auto* host = dynamic_cast<compiledProgramHost*>(&circuit))
            host->adoptProgram(std::move(program));
    return report;
}

template <typename T>
cprogramcircuit<T>::cprogramcircuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                    jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
cprogramcircuit<T>::~cprogramcircuit()
{
    // The body runs before the members are destroyed, so the program stops while in and out, which
    // its ports point to, still exist.
    if (program != nullptr)
        program->stop();
}

template <typename T>
void cprogramcircuit<T>::declareParameters()
{
    this->storeParameter("m_cProgramName", juce::String(), false);
}

template <typename T>
void cprogramcircuit<T>::sendParameter(tcc_circuit& p, int index, const juce::var& value)
{
    // An index counts the double parameters first and the integers after them: with
    // doubleParameterCount 3, index 2 is double 2 and index 4 is integer 1.
    if (index < p.doubleParameterCount)
    {
        const double v = static_cast<double>(value);
        if (std::isfinite(v))   // a NaN never reaches the program's state
            p.setParameterDouble(index, v);
    }
    else
        p.setParameterInt(index - p.doubleParameterCount, static_cast<int>(value));
}

template <typename T>
bool cprogramcircuit<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    // The null test and the call share one lock, because adoptProgram may exchange the program
    // between them.
    this->underLock([&] {
        if (program == nullptr)
            return;
        const int index = program->parameterNames.indexOf(name);
        if (index >= 0)
            sendParameter(*program, index, value);
    });
    return false;
}

template <typename T>
void cprogramcircuit<T>::updateFromParameters()
{
    if (program == nullptr)
        return;
    for (int i = 0; i < program->parameterNames.size(); ++i)
    {
        const auto stored = this->getParameterTransformed(program->parameterNames[i]);
        // A name with no stored value is skipped, so the program keeps its own value for it.
        if (! stored.isVoid())
            sendParameter(*program, i, stored);
    }
}

template <typename T>
void cprogramcircuit<T>::prepareAtSampleRate()
{
    if (program != nullptr && this->sampleRate > 0.0)
        program->start(this->sampleRate);
}

template <typename T>
juce::var cprogramcircuit<T>::getParameterInternalName(int index)
{
    if (program == nullptr || index < 0 || index >= program->parameterNames.size())
        return {};
    return program->parameterNames[index];
}

template <typename T>
void cprogramcircuit<T>::adoptProgram(std::unique_ptr<tcc_circuit> compiled)
{
    if (compiled == nullptr || ! compiled->isCompiled())
        return;
    // Set up fully before the audio thread sees it.
    for (int pin = 0; pin < 2; ++pin)
    {
        // The program gets addresses inside this object; outputFrame relies on that when it fills
        // in and reads out around each call.
        compiled->hookUpInport(pin, &in[pin]);
        compiled->hookUpOutport(pin, &out[pin]);
    }
    // A rate of 0 means none is set yet; prepareAtSampleRate can start the program again at the
    // real one.
    compiled->start(this->sampleRate > 0.0 ? this->sampleRate : 48000.0);
    for (int i = 0; i < compiled->parameterNames.size(); ++i)
    {
        // Sent to compiled directly, since updateFromParameters would still address the program
        // being replaced.
        const auto stored = this->getParameterTransformed(compiled->parameterNames[i]);
        if (! stored.isVoid())
            sendParameter(*compiled, i, stored);
    }
    this->underLock([&] { std::swap(program, compiled); });
    // The replaced program is stopped and deleted outside the lock (its wrapupProgram runs).
    if (compiled != nullptr)
        compiled->stop();
}

template <typename T>
void cprogramcircuit<T>::outputFrame(bool stereo)
{
    const auto& input = this->inputs[0];
    if (program == nullptr)
    {
        this->outputs[0].set(input.left(), stereo ? input.right() : input.left());
        return;
    }
    in[0] = input.left();
    in[1] = stereo ? input.right() : 0.0;
    // Cleared for each frame, so a pin the program does not write gives silence and not the
    // previous sample.
    out[0] = out[1] = 0.0;
    if (stereo)
        program->processStereo(1);
    else
        program->processMono(1);
    // The program is outside code: a non-finite sample never leaves the circuit.
    const auto finite = [](double v) { return std::isfinite(v) ? static_cast<float>(v) : 0.0f; };
    const float left = finite(out[0]);
    this->outputs[0].set(left, stereo ? finite(out[1]) : left);
}

template <typename T>
void cprogramcircuit<T>::processMono()
{
    outputFrame(false);
}

template <typename T>
void cprogramcircuit<T>::processStereo()
{
    outputFrame(true);
}

template <typename T>
processFunction cprogramcircuit<T>::getProcessFunction(bool mono)
{
    // The choice depends on mono alone. outputFrame tests for a program on each call, so adopting
    // one needs no new process function.
    return mono ? makeProcessFunction<cprogramcircuit, &cprogramcircuit::processMono>(this)
                : makeProcessFunction<cprogramcircuit, &cprogramcircuit::processStereo>(this);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here.
template class cprogramcircuit<float>;
template class cprogramcircuit<double>;

namespace
{
void describeCProgram(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = "c program source code compiler tcc";
    category = "Misc";
    description = "A circuit program written in C, played once it is compiled.";
    version = "250516";   // not later than the build date, or the catalogue refuses its modules
}
}   // namespace

void registerCProgramCircuit(circuitRegistry& registry)
{
    registry.add(makeCircuitRegistration("c_program", &createCircuitOf<cprogramcircuit<float>>,
                                         &createCircuitOf<cprogramcircuit<double>>, &describeCProgram));
}
