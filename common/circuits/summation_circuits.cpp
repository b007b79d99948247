/*
 * Mixes N weighted inputs into one output, in one family with multipliers as weights and in the
 * other with decibels. Both families delegate to summationMixer and differ in the parameter stem,
 * the default and the conversion to a gain. A parameter edit sets a glide target under the lock,
 * while updateFromParameters sets the weights at once; the per-sample functions advance the glides
 * as they sum. The end of the file instantiates the templates and registers sizes 2 to 8 of both
 * families.
 */
#include "common/circuits/summation_circuits.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/decibels.h"
#include "common/circuits/registration.h"
#include <utility>

// ---------------------------------------------------------------- shared mixing

template <typename T, int N>
void summationMixer<T, N>::namePins(jcCircuit<T>& c)
{
    for (int i = 0; i < N; ++i)
        c.inputs[i].name = "In" + juce::String(i);
    c.outputs[0].name = "Out";
}

// Sums in T and narrows to float only at the end, so the double version does not round between
// inputs. Only the left channels are read, and the result goes to both output channels.
template <typename T, int N>
void summationMixer<T, N>::mixMono(const circuitPort* inputs, circuitOutputPort& out) noexcept
{
    T sum = T(0);
    for (int i = 0; i < N; ++i)
        sum += weights[i].advance() * static_cast<T>(inputs[i].left());
    const float v = static_cast<float>(sum);
    out.set(v, v);
}

template <typename T, int N>
void summationMixer<T, N>::mixStereo(const circuitPort* inputs, circuitOutputPort& out) noexcept
{
    T left = T(0), right = T(0);
    for (int i = 0; i < N; ++i)
    {
        // One advance per frame serves both channels. A second call for the right side would step
        // the ramp twice per frame, so a glide would end early and the two sides would get
        // different weights.
        const T w = weights[i].advance();
        left += w * static_cast<T>(inputs[i].left());
        right += w * static_cast<T>(inputs[i].right());
    }
    out.set(static_cast<float>(left), static_cast<float>(right));
}

namespace
{
juce::String weightName(const char* stem, int i)
{
    return stem + juce::String(i);
}

// Index of the weight a parameter name addresses, -1 for none.
template <int N>
int weightIndex(const juce::String& name, const char* stem)
{
    // The match is exact and case-sensitive: with N = 3 and the stem "weight", "weight2" gives 2,
    // while "weight3" and "weightdb2" give -1.
    for (int i = 0; i < N; ++i)
        if (name == weightName(stem, i))
            return i;
    return -1;
}

template <typename T>
T linearWeight(const juce::var& v)
{
    return static_cast<T>(static_cast<double>(v));
}

template <typename T>
T dbWeight(const juce::var& v)
{
    // Decibels become a gain here, before the mixer sees them, so a glide runs in a straight line
    // between gains and not between decibel values.
    return static_cast<T>(jdb::toGain(static_cast<double>(v)));
}
} // namespace

// ---------------------------------------------------------------- summation_circuit

template <typename T, int N>
summation_circuit<T, N>::summation_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                           jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    summationMixer<T, N>::namePins(*this);
}

template <typename T, int N>
bool summation_circuit<T, N>::parameterChanged(const juce::String& name, const juce::var& value)
{
    const int i = weightIndex<N>(name, "weight");
    // A name that addresses no weight leaves the mixer alone. The target is changed under the lock
    // so that it cannot move in the middle of a mixed frame.
    if (i >= 0)
        this->underLock([&] { mixer.setTarget(i, linearWeight<T>(value)); });
    return false;
}

template <typename T, int N>
void summation_circuit<T, N>::updateFromParameters()
{
    // Jumps instead of gliding: the weights start at 0, and a glide would fade the inputs in after
    // the circuit is prepared.
    for (int i = 0; i < N; ++i)
        mixer.weights[i].jumpTo(linearWeight<T>(this->getParameterTransformed(weightName("weight", i))));
}

template <typename T, int N>
processFunction summation_circuit<T, N>::getProcessFunction(bool mono)
{
    // The channel mode is settled here, once, so the per-sample functions need no test for it.
    return mono ? makeProcessFunction<summation_circuit, &summation_circuit::processMono>(this)
                : makeProcessFunction<summation_circuit, &summation_circuit::processStereo>(this);
}

template <typename T, int N>
void summation_circuit<T, N>::declareParameters()
{
    for (int i = 0; i < N; ++i)
        this->storeParameter(weightName("weight", i), 1.0, false);
}

template <typename T, int N>
void summation_circuit<T, N>::processMono() { mixer.mixMono(this->inputs, this->outputs[0]); }

template <typename T, int N>
void summation_circuit<T, N>::processStereo() { mixer.mixStereo(this->inputs, this->outputs[0]); }

// ---------------------------------------------------------------- summation_db_circuit

template <typename T, int N>
summation_db_circuit<T, N>::summation_db_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                 jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    summationMixer<T, N>::namePins(*this);
}

template <typename T, int N>
bool summation_db_circuit<T, N>::parameterChanged(const juce::String& name, const juce::var& value)
{
    const int i = weightIndex<N>(name, "weightdb");
    if (i >= 0)
        this->underLock([&] { mixer.setTarget(i, dbWeight<T>(value)); });
    return false;
}

template <typename T, int N>
void summation_db_circuit<T, N>::updateFromParameters()
{
    for (int i = 0; i < N; ++i)
        mixer.weights[i].jumpTo(dbWeight<T>(this->getParameterTransformed(weightName("weightdb", i))));
}

template <typename T, int N>
processFunction summation_db_circuit<T, N>::getProcessFunction(bool mono)
{
    return mono ? makeProcessFunction<summation_db_circuit, &summation_db_circuit::processMono>(this)
                : makeProcessFunction<summation_db_circuit, &summation_db_circuit::processStereo>(this);
}

template <typename T, int N>
void summation_db_circuit<T, N>::declareParameters()
{
    // 0 dB is a gain of 1, so a new circuit passes the plain sum, just as the default of 1.0 does
    // in the linear family.
    for (int i = 0; i < N; ++i)
        this->storeParameter(weightName("weightdb", i), 0.0, false);
}

template <typename T, int N>
void summation_db_circuit<T, N>::processMono() { mixer.mixMono(this->inputs, this->outputs[0]); }

template <typename T, int N>
void summation_db_circuit<T, N>::processStereo() { mixer.mixStereo(this->inputs, this->outputs[0]); }

// ---------------------------------------------------------------- instances and registration

#define TW_SUMMATION_INSTANCES(n)                       \
    template struct summationMixer<float, n>;           \
    template struct summationMixer<double, n>;          \
    template class summation_circuit<float, n>;         \
    template class summation_circuit<double, n>;        \
    template class summation_db_circuit<float, n>;      \
    template class summation_db_circuit<double, n>;

// The template bodies live in this file, so other files can link only to the sizes instantiated
// here. A new size belongs both in this list and in the sequences at the end.
TW_SUMMATION_INSTANCES(2)
TW_SUMMATION_INSTANCES(3)
TW_SUMMATION_INSTANCES(4)
TW_SUMMATION_INSTANCES(5)
TW_SUMMATION_INSTANCES(6)
TW_SUMMATION_INSTANCES(7)
TW_SUMMATION_INSTANCES(8)
#undef TW_SUMMATION_INSTANCES

namespace
{
template <int N, bool Db>
void describeSummation(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = "sum add weight merge";
    category = "Misc";
    description = "A " + juce::String(N)
                  + (Db ? " merging input. Input coefficients are dB units."
                        : " merging input. Input coefficients are multipliers.");
    version = "140618";
}

// The fold over the comma operator calls registry.add once per N from left to right, so the
// registry receives the types in the order of the sequence.
template <bool Db, int... N>
void addSummationTypes(circuitRegistry& registry, std::integer_sequence<int, N...>)
{
    if constexpr (Db)
        (registry.add(makeCircuitRegistration("summation_db_" + juce::String(N),
                                              &createCircuitOf<summation_db_circuit<float, N>>,
                                              &createCircuitOf<summation_db_circuit<double, N>>,
                                              &describeSummation<N, true>)),
         ...);
    else
        (registry.add(makeCircuitRegistration("summation_" + juce::String(N),
                                              &createCircuitOf<summation_circuit<float, N>>,
                                              &createCircuitOf<summation_circuit<double, N>>,
                                              &describeSummation<N, false>)),
         ...);
}
} // namespace

void registerSummationCircuits(circuitRegistry& registry)
{
    // The sizes are written out because std::make_integer_sequence would begin at 0, which
    // summationMixer's static_assert rejects.
    addSummationTypes<false>(registry, std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8>());
    addSummationTypes<true>(registry, std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8>());
}
