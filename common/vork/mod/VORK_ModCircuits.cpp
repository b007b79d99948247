/*
 * Builds the modulation circuits from their cores and hands them to the circuit registry. Most
 * cores use the shared wrapper as it is, while three go through a subclass that reports what the
 * core says about a parameter instead of the stored value. That subclass keeps two views apart:
 * getParameter may answer with a core's number or text, and getParameterTransformed starts from
 * the stored value. Registration is one call, which passes the static table of types to the shared
 * registration helper.
 */
#include "common/vork/mod/VORK_ModRegister.h"
#include "common/circuits/circuitRegistry.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/mod/VORK_ModPhasers.h"
#include "common/vork/mod/VORK_ModWah.h"
#include "common/vork/mod/VORK_ModRotary.h"
#include "common/vork/mod/VORK_ModRingmod.h"
#include "common/vork/mod/VORK_ModVibrato.h"
#include "common/vork/mod/VORK_ModDoubler.h"
#include "common/vork/mod/VORK_ModZylFilter.h"
#include "common/vork/mod/VORK_ModPanner.h"
#include "common/vork/mod/VORK_ModZylVibrato.h"
#include "common/vork/mod/VORK_ModFlangers.h"
#include "common/vork/mod/VORK_ModMultiChorus.h"
#include "common/vork/mod/VORK_ModOctaves.h"
#include "common/vork/mod/VORK_ModHarmonizer.h"
#include "common/vork/mod/VORK_ModDimChorus.h"
#include "common/vork/mod/VORK_ModDetune.h"

// The circuits of the VORK modulation models: the shared wrapper around each float core,
// in both circuit precisions, registered in the order of the family.
template class VORK_CircuitWrapper<float, VORK_SmallStonePhaser>;
// An explicit instantiation compiles the wrapper's ordinary members here, used or not, so a core
// that lacks something they need fails to build at its own line.
template class VORK_CircuitWrapper<double, VORK_SmallStonePhaser>;
template class VORK_CircuitWrapper<float, VORK_MuTronPhaser>;
template class VORK_CircuitWrapper<double, VORK_MuTronPhaser>;
template class VORK_CircuitWrapper<float, VORK_UniVibePhaser>;
template class VORK_CircuitWrapper<double, VORK_UniVibePhaser>;
template class VORK_CircuitWrapper<float, VORK_ZylModFilter>;
template class VORK_CircuitWrapper<double, VORK_ZylModFilter>;
template class VORK_CircuitWrapper<float, VORK_ZylAutoWah>;
template class VORK_CircuitWrapper<double, VORK_ZylAutoWah>;
// This core is itself a template, so each circuit precision gets a core of the same precision. A
// plain core such as VORK_SmallStonePhaser has one type that serves both. The pairs here match the
// table rows further down that name a float and a double core.
template class VORK_CircuitWrapper<float, VORK_Morley_Wah<float>>;
template class VORK_CircuitWrapper<double, VORK_Morley_Wah<double>>;
template class VORK_CircuitWrapper<float, VORK_Vox_Wah<float>>;
template class VORK_CircuitWrapper<double, VORK_Vox_Wah<double>>;
template class VORK_CircuitWrapper<float, VORK_GonkRingmod<float>>;
template class VORK_CircuitWrapper<double, VORK_GonkRingmod<double>>;
template class VORK_CircuitWrapper<float, VORK_VibratoCE1>;
template class VORK_CircuitWrapper<double, VORK_VibratoCE1>;
template class VORK_CircuitWrapper<float, VORK_StereoDoubler<float>>;
template class VORK_CircuitWrapper<double, VORK_StereoDoubler<double>>;
template class VORK_CircuitWrapper<float, VORK_Panner>;
template class VORK_CircuitWrapper<double, VORK_Panner>;
template class VORK_CircuitWrapper<float, VORK_ZylVibrato>;
template class VORK_CircuitWrapper<double, VORK_ZylVibrato>;
template class VORK_CircuitWrapper<float, VORK_ZylFlanger>;
template class VORK_CircuitWrapper<double, VORK_ZylFlanger>;
template class VORK_CircuitWrapper<float, VORK_Flanger>;
template class VORK_CircuitWrapper<double, VORK_Flanger>;
template class VORK_CircuitWrapper<float, VORK_MultiChorus>;
template class VORK_CircuitWrapper<double, VORK_MultiChorus>;
template class VORK_CircuitWrapper<float, VORK_Octaves<float>>;
template class VORK_CircuitWrapper<double, VORK_Octaves<double>>;
template class VORK_CircuitWrapper<float, VORK_Detune>;
template class VORK_CircuitWrapper<double, VORK_Detune>;

// Circuits whose parameter read-out answers the core's values and texts (the rotary's
// speed-list entries follow iMove; the harmonizer names its key, scale and intervals;
// the dim chorus's buttons read back as whole numbers).
template <typename T, typename Core, bool wholeNumbers = false>
class VORK_ReadoutCircuit final : public VORK_CircuitWrapper<T, Core>
{
public:
    using VORK_CircuitWrapper<T, Core>::VORK_CircuitWrapper;

    // Asks in a fixed order: a number from the core, then a text from the core, then the stored
    // parameter. The first that answers wins, so a path for which the core gives a number never
    // reaches its text.
    juce::var getParameter(const juce::String& path) override
    {
        float value = 0.0f;
        // The cast cuts towards zero, so 1.0 reads back as the integer 1 and 2.7 would read as 2.
        // Without wholeNumbers the var holds a floating-point number, a type difference the caller
        // can see.
        if (this->core.getValue(path, value))
            return wholeNumbers ? juce::var(static_cast<int>(value)) : juce::var(value);
        juce::String text;
        if (this->core.getText(path, text))
            return text;
        // Paths the core does not answer for behave as in any other wrapped circuit.
        return VORK_CircuitWrapper<T, Core>::getParameter(path);
    }

    // What reaches the core is the stored value, not what the core reports back.
    juce::var getParameterTransformed(const juce::String& path) override
    {
        // The base class is named on purpose: a plain getParameter call would land in the override
        // above and feed the core's own read-out, possibly a text, into the transform.
        const auto v = VORK_CircuitWrapper<T, Core>::getParameter(path);
        // A void var means there is no value, and it is returned as it is instead of being
        // transformed.
        return v.isVoid() ? v : this->transformParameterValue(path, v);
    }
};
// vorkCircuitType is given this name without arguments, so it must be a template over the
// precision alone. The alias fixes the core and leaves T open; the two below do the same.
template <typename T>
using rotary_VORK_circuit = VORK_ReadoutCircuit<T, VORK_Rotary>;
template <typename T>
using SmartHarmVORK_circuit = VORK_ReadoutCircuit<T, VORK_SmartHarm>;
// The true selects the whole-number read-out, so numbers from this core come back as integers.
template <typename T>
using dim_chorus_VORK_circuit = VORK_ReadoutCircuit<T, VORK_Dim_Chorus, true>;
// These name the class with its full arguments, and each set must match its alias above, including
// the true of the last pair, or a different type would be compiled here than the one registered.
template class VORK_ReadoutCircuit<float, VORK_Rotary>;
template class VORK_ReadoutCircuit<double, VORK_Rotary>;
template class VORK_ReadoutCircuit<float, VORK_SmartHarm>;
template class VORK_ReadoutCircuit<double, VORK_SmartHarm>;
template class VORK_ReadoutCircuit<float, VORK_Dim_Chorus, true>;
template class VORK_ReadoutCircuit<double, VORK_Dim_Chorus, true>;

// The span only points at the rows and does not own them. The array is static for that reason: it
// is filled on the first call and lives until the program ends, so the result stays valid for
// callers that keep it.
std::span<const VORK_TypeRow> vorkModulationTypes()
{
    // Rows come in three forms: one core type for both precisions, a float and double pair for
    // cores that are templates, and vorkCircuitType for circuits with a class of their own. A
    // read-out core listed through vorkCoreType would not name its VORK_ReadoutCircuit. The first
    // string differs in every row.
    static const VORK_TypeRow types[] = {
        vorkCoreType<VORK_SmallStonePhaser>("stone_phaser_VORK_circuit", "Small Stone Phaser",
                                            "Small Stone Phaser Circuit", "220509"),
        vorkCoreType<VORK_MuTronPhaser>("mutron_phaser_VORK_circuit", "MuTron Phaser", "Small Stone Phaser Circuit",
                                        "220620"),
        vorkCoreType<VORK_UniVibePhaser>("univibe_phaser_VORK_circuit", "UniVibe Phaser", "UniVibe Phaser Circuit",
                                         "220620"),
        vorkCoreType<VORK_ZylModFilter>("zyl_modfilter_VORK_circuit", "Zyl Modulated Filter", "Zyl ModFilter Circuit",
                                        "220621"),
        vorkCoreType<VORK_ZylAutoWah>("zyl_autowah_VORK_circuit", "Zyl Autowah Filter", "Zyl Autowah Circuit",
                                      "220622"),
        vorkCircuitType<rotary_VORK_circuit>("rotary_VORK_circuit", "Rotary Speaker", "Rotary Speaker Circuit",
                                             "220623"),
        vorkCoreType<VORK_Morley_Wah<float>, VORK_Morley_Wah<double>>("MorleyWah_circuit", "MoreWah",
                                                                      "Morley Wah Circuit", "220607"),
        vorkCoreType<VORK_Vox_Wah<float>, VORK_Vox_Wah<double>>("VoxWah_circuit", "Shine Wah", "Shine Wah Circuit",
                                                                "220706"),
        vorkCoreType<VORK_GonkRingmod<float>, VORK_GonkRingmod<double>>("GonkRingmod_circuit", "Vizizuzezo RingMod",
                                                                        "Vizizuzezo RingMod Circuit", "220816"),
        vorkCoreType<VORK_VibratoCE1>("vibratoVORK_circuit", "Vibrato CE1", "Vibrato CE1 Circuit", "220814"),
        vorkCoreType<VORK_StereoDoubler<float>, VORK_StereoDoubler<double>>("StDoubler_circuit", "Stereo Doubler",
                                                                            "Stereo Doubler Circuit", "220906"),
        // modulation II
        vorkCoreType<VORK_Panner>("pannerVORK_circuit", "Auto Panner", "Auto Panner Circuit", "220709"),
        vorkCoreType<VORK_ZylVibrato>("zylVibratoVORK_circuit", "Zyl Vibrato", "Zyl Vibrato Circuit", "220709"),
        vorkCoreType<VORK_ZylFlanger>("zylFlangerVORK_circuit", "Zyl Flanger", "Zyl Flanger Circuit", "220709"),
        vorkCoreType<VORK_Flanger>("flangerVORK_circuit", "Zyl Flanger", "Zyl Flanger Circuit", "220709"),
        vorkCoreType<VORK_MultiChorus>("MultiChorusVORK_circuit", "Multistage Chorus", "Multistage Chorus Circuit",
                                       "220912"),
        vorkCoreType<VORK_Octaves<float>, VORK_Octaves<double>>("Octaves_circuit", "Octaves Effect", "Octaves Circuit",
                                                                "220709"),
        vorkCircuitType<SmartHarmVORK_circuit>("SmartHarmVORK_circuit", "Intelligent Harmonizer",
                                               "Intelligent Harmonizer", "220912"),
        vorkCircuitType<dim_chorus_VORK_circuit>("dim_chorus_VORK_circuit", "Dim Chorus", "Dim Chorus Circuit",
                                                 "230504"),
        vorkCoreType<VORK_Detune>("DetuneVORK_circuit", "Detune", "Detune Circuit", "221110"),
    };
    // The span takes its length from the array type, so a row can be added or removed without a
    // count to update.
    return types;
}

// Takes the rows from the table above, so a type listed there needs no further call here.
void registerVorkModulationCircuits(circuitRegistry& registry)
{
    vorkRegisterTypes(registry, vorkModulationTypes());
}
