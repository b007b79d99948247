/*
 * Moves samples between a module's stream buffers and the pins of its circuit network, scaling
 * them by a gain set in decibels. The gain is worked out when parameters are applied or changed
 * and then cached, so the audio path only multiplies. Samples move one per call or a block per
 * call, and both ways advance the circuit's own stream pointers, which setStreamPointers must have
 * aimed at the block beforehand. A table at the end registers the input and output type names with
 * float and double builds of the two classes.
 */
#include "common/circuits/moduleio.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/decibels.h"
#include "common/circuits/dsp/blockscale.h"
#include "common/circuits/registration.h"
#include <utility>
#include <xmmintrin.h>

namespace
{
const char* const gainParameter = "fCircuitGainAdjustDB";

// Reads the parameter after its transformation and converts it in double; only the finished gain
// is narrowed to T.
template <typename T>
T gainFromParameter(jcCircuit<T>& c)
{
    return static_cast<T>(jdb::toGain(static_cast<double>(c.getParameterTransformed(gainParameter))));
}

// gain * x from a stream block into a block. A unity gain on the block in place is no product:
// gain * x is x, but where the thread flushes or zeroes subnormals (a host's choice) and for a
// signalling NaN, which stays unquieted until the next sum or product (the module's output flush
// is one, so the module's samples are the same).
template <typename T>
void scaleStream(float* out, const float* in, int count, T gain) noexcept
{
    // Bits 15 and 6 of the SSE control register MXCSR. They belong to the calling thread, so they
    // are read at call time rather than remembered.
    constexpr unsigned int flushToZero = 0x8000, subnormalsAreZero = 0x40;
    // out == in matters as much as the gain: with separate buffers a gain of 1 must still reach
    // the scaling below, because that is what fills out.
    if (gain == T(1) && out == in && (_mm_getcsr() & (flushToZero | subnormalsAreZero)) == 0)
        return;
    blockscale::into<true>(out, in, count, gain);
}
} // namespace

// ---------------------------------------------------------------- moduleinput

template <typename T>
moduleinput<T>::moduleinput(const juce::String& typeName, int id, juce::ValueTree parameters,
                            jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    // The input types in the table below are all built from this class and share this pin name;
    // typeName tells them apart.
    this->outputs[0].name = "MODULEINPUT";
}

template <typename T>
void moduleinput<T>::updateGain()
{
    gain = gainFromParameter<T>(*this);
}

// The value argument is ignored. updateGain reads the stored parameter again so that its
// transformation applies, which means the new value must be stored before this call. The result is
// false for the gain as well.
template <typename T>
bool moduleinput<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    if (name.equalsIgnoreCase(gainParameter))
        this->underLock([this] { updateGain(); });
    return false;
}

// Sets the gain without taking the lock itself, unlike parameterChanged.
template <typename T>
void moduleinput<T>::updateFromParameters()
{
    updateGain();
}

template <typename T>
processFunction moduleinput<T>::getProcessFunction(bool mono)
{
    return mono ? makeProcessFunction<moduleinput, &moduleinput::processMono>(this)
                : makeProcessFunction<moduleinput, &moduleinput::processStereo>(this);
}

template <typename T>
void moduleinput<T>::declareParameters()
{
    this->storeParameter(gainParameter, 0.0, false);
}

// Both halves of the pin get the same value, so a circuit reading either one sees the mono signal.
// streamRight is neither read nor moved.
template <typename T>
void moduleinput<T>::processMono()
{
    const float v = static_cast<float>(gain * static_cast<T>(*this->streamLeft++));
    this->outputs[0].set(v, v);
}

template <typename T>
void moduleinput<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(gain * static_cast<T>(*this->streamLeft++)),
                         static_cast<float>(gain * static_cast<T>(*this->streamRight++)));
}

// The mono flag is not needed, since processBlock recognises mono by a null right pointer.
template <typename T>
blockFunction moduleinput<T>::getBlockFunction(bool)
{
    return makeBlockFunction<moduleinput, &moduleinput::processBlock>(this);
}

// The streams are the block itself when the module runs its network a block at a time.
template <typename T>
void moduleinput<T>::processBlock(float* left, float* right, int count)
{
    // An empty block has no last sample, and left[count - 1] below would read in front of it.
    if (count <= 0)
        return;
    scaleStream(left, this->streamLeft, count, gain);
    this->streamLeft += count;
    if (right != nullptr)
    {
        scaleStream(right, this->streamRight, count, gain);
        this->streamRight += count;
    }
    // Leaves the pin holding the last scaled sample, as a per-sample run would: for a count of 64
    // that is left[63]. In mono it fills both halves.
    this->outputs[0].set(left[count - 1], right != nullptr ? right[count - 1] : left[count - 1]);
}

// ---------------------------------------------------------------- moduleoutput

template <typename T>
moduleoutput<T>::moduleoutput(const juce::String& typeName, int id, juce::ValueTree parameters,
                              jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "MODULEOUTPUT";
}

template <typename T>
void moduleoutput<T>::updateGain()
{
    gain = gainFromParameter<T>(*this);
}

template <typename T>
bool moduleoutput<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    if (name.equalsIgnoreCase(gainParameter))
        this->underLock([this] { updateGain(); });
    return false;
}

template <typename T>
void moduleoutput<T>::updateFromParameters()
{
    updateGain();
}

template <typename T>
processFunction moduleoutput<T>::getProcessFunction(bool mono)
{
    return mono ? makeProcessFunction<moduleoutput, &moduleoutput::processMono>(this)
                : makeProcessFunction<moduleoutput, &moduleoutput::processStereo>(this);
}

template <typename T>
void moduleoutput<T>::declareParameters()
{
    this->storeParameter(gainParameter, 0.0, false);
}

// Takes the left half of the pin only; streamRight stays where it is.
template <typename T>
void moduleoutput<T>::processMono()
{
    *this->streamLeft++ = static_cast<float>(gain * static_cast<T>(this->inputs[0].left()));
}

template <typename T>
void moduleoutput<T>::processStereo()
{
    const float* in = this->inputs[0].value;
    *this->streamLeft++ = static_cast<float>(gain * static_cast<T>(in[0]));
    *this->streamRight++ = static_cast<float>(gain * static_cast<T>(in[1]));
}

template <typename T>
blockFunction moduleoutput<T>::getBlockFunction(bool)
{
    return makeBlockFunction<moduleoutput, &moduleoutput::processBlock>(this);
}

// The block arrives as arguments, so input pin 0 is not read here. When left is the stream itself,
// scaleStream works in place; otherwise it fills the stream from left.
template <typename T>
void moduleoutput<T>::processBlock(float* left, float* right, int count)
{
    scaleStream(this->streamLeft, left, count, gain);
    this->streamLeft += count;
    if (right != nullptr)
    {
        scaleStream(this->streamRight, right, count, gain);
        this->streamRight += count;
    }
}

// The header declares these four as extern templates and the bodies are in this file, so users of
// the classes link against these instantiations.
template class moduleinput<float>;
template class moduleinput<double>;
template class moduleoutput<float>;
template class moduleoutput<double>;

// ---------------------------------------------------------------- registration

namespace
{
// One registered type name. Several rows share a class, so a row holds just what differs between
// them.
struct ioType
{
    const char* typeName;
    // Chooses moduleinput or moduleoutput in addIOTypes and the keywords in describeIO.
    bool input;
    const char* version;
    const char* description;
};

constexpr ioType ioTypes[] = {
    { "moduleinput", true, "140618", "This represent the input to your schematic. It is mandatory." },
    { "moduleinput secondary", true, "140618",
      "This represent a second input to your schematic. It is not needed unless you are building a merger module." },
    { "moduleinput third", true, "150511",
      "This represent a third input to your schematic. It is not needed unless you are building a merger module." },
    { "moduleinput fourth", true, "150511",
      "This represent a fourth input to your schematic. It is not needed unless you are building a merger module." },
    { "moduleinput fifth", true, "150511",
      "This represent a fifth input to your schematic. It is not needed unless you are building a merger module." },
    { "moduleinput chaininput", true, "150511",
      "This represent a sidechain input to your schematic. It is not needed unless you are building a merger module." },
    { "moduleoutput", false, "140618", "This represent the output from your schematic. It is mandatory." },
    { "moduleoutput secondary", false, "140618",
      "This represent a second output from your schematic. It is not needed unless you are building a splitter module." },
};

// The row is a template argument because addIOTypes passes the function's bare address, which has
// no room for an index.
template <std::size_t I>
void describeIO(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = ioTypes[I].input ? "io input" : "io output";
    category = "IO circuits";
    description = ioTypes[I].description;
    version = ioTypes[I].version;
}

// The comma fold runs left to right, so the types are registered in table order.
template <std::size_t... I>
void addIOTypes(circuitRegistry& registry, std::index_sequence<I...>)
{
    (registry.add(makeCircuitRegistration(
         ioTypes[I].typeName,
         ioTypes[I].input ? &createCircuitOf<moduleinput<float>> : &createCircuitOf<moduleoutput<float>>,
         ioTypes[I].input ? &createCircuitOf<moduleinput<double>> : &createCircuitOf<moduleoutput<double>>,
         &describeIO<I>)),
     ...);
}
} // namespace

void registerIOCircuits(circuitRegistry& registry)
{
    // The count comes from the table, so a new row is registered without a change here.
    addIOTypes(registry, std::make_index_sequence<std::size(ioTypes)>());
}
