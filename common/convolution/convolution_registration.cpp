/*
 * A scoped guard keeps a change to a convolution module apart from running audio, and a
 * registration function makes three convolution circuits known to the registry. The guard picks
 * its means of protection in the constructor, and the destructor undoes exactly that choice, so
 * the change lasts as long as the object's scope. Registration hands over a name, a float and a
 * double factory and a describing function for each circuit.
 */
#include "common/convolution/convolution_circuits.h"

#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleEngineServices.h"

// The choices are tried in order: a module being prepared beside the grid takes nothing, then
// comes the engine operation, then the lock. A request for the operation without a module or an
// engine falls through to the lock. With an operation begun the lock is not entered, though its
// pointer stays set.
convolutionOperation::convolutionOperation(jcModule* m, juce::CriticalSection* l, bool raiseCounter)
    : module(m), lock(l)
{
    // a module built beside the grid is touched by its builder alone: no operation, no lock
    if (module != nullptr && module->preparesBeside())
        lock = nullptr;
    else if (raiseCounter && module != nullptr && module->getEngine() != nullptr)
    {
        moduleEngine::beginOperation(*module->getEngine());
        raised = true;
    }
    else if (lock != nullptr)
        lock->enter();
}

convolutionOperation::~convolutionOperation()
{
    // Testing raised first matters, because lock may be non-null without having been entered.
    if (raised)
        moduleEngine::endOperation(*module->getEngine());
    else if (lock != nullptr)
        lock->exit();
}

namespace
{
void describeConvolution(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = "IR convolution sample cab";
    category = "Convolution";
    description = "A real time convolution engine with some extra built in features for cab modeling.";
    version = "140618";
}

void describeConvolutionExt(juce::String& keywords, juce::String& category, juce::String& description,
                            juce::String& version)
{
    keywords = "IR convolution sample";
    category = "Convolution";
    description = "A real time convolution engine, blah blah...";
    version = "140618";
}

void describeComposite(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = "FIR FFT IR convolution engine delay";
    category = "Convolution";
    description = "A composite FIR and FFT convolution engine. The signal will be resampled to approximately match a "
                  "specified sample rate. The FFT size may be adjusted to the resampling.";
    version = "140618";
}
} // namespace

void registerConvolutionCircuits(circuitRegistry& registry)
{
    registry.add(makeCircuitRegistration("convolution_circuit", &createCircuitOf<convolution_circuit<float>>,
                                         &createCircuitOf<convolution_circuit<double>>, &describeConvolution));
    registry.add(makeCircuitRegistration("convolution_circuit_ext", &createCircuitOf<convolution_circuit_ext<float>>,
                                         &createCircuitOf<convolution_circuit_ext<double>>, &describeConvolutionExt));
    registry.add(makeCircuitRegistration("composite_convolution", &createCircuitOf<composite_convolution<float>>,
                                         &createCircuitOf<composite_convolution<double>>, &describeComposite));
}
