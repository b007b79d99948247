/*
 * Turns the state of a netlist circuit into the function that processes it, in three steps.
 * readKernelKeys takes a snapshot of the circuit, chooseKernel maps those keys to a kernelChoice
 * without touching the circuit, and the resolve functions look that choice up in tables of
 * instantiated members. Step, run and side run come from the same lookup, so they belong to the
 * same member. Only the step has a fallback. resolveFedLoop works later in the chain, on step
 * functions that are already resolved.
 */
#include "common/spice/kernels/kernelselect.h"
#include "common/spice/kernels/kernelparts.h"
#include "common/spice/spicecircuit.h"
#include <array>
#include <utility>

int stageShapeOf(bool inB, bool outA, bool outB, bool outC, bool outD, bool outE)
{
    struct row
    {
        bool inB, outB, outC, outD, outE;
    };
    // The row index is the returned stageShape, so the rows must keep the order of that enum. InB
    // with OutA, OutB and OutE matches the last row, index 9, which is SHAPE_IB_A_B_E.
    static constexpr row rows[SHAPE_COUNT] = {
        { false, false, false, false, false }, { false, false, true, false, false }, { false, true, false, false, false },
        { false, true, false, true, false },   { false, true, true, true, false },   { true, false, false, false, false },
        { true, false, true, false, false },   { true, true, false, false, false },  { true, true, true, true, false },
        { true, true, false, false, true },
    };
    // OutA has no column because every shape has it; without this test a set lacking OutA would
    // match a row.
    if (! outA)
        return -1;
    for (int i = 0; i < SHAPE_COUNT; ++i)
    {
        const auto& r = rows[i];
        if (r.inB == inB && r.outB == outB && r.outC == outC && r.outD == outD && r.outE == outE)
            return i;
    }
    return -1;
}

// The choice starts as passThrough, so each early "return c" below means that no member fits the
// keys and the default kernel runs.
kernelChoice chooseKernel(const kernelKeys& k)
{
    kernelChoice c;
    c.mono = k.mono;
    // Only the family is set; shape and variant stay 0, so different kinds that reduce to a single
    // path give equal choices.
    auto singlePath = [&] {
        c.family = kernelFamily::singlePath;
        return c;
    };

    switch (k.kind)
    {
        case 1:
        case 7:
        {
            if (! k.inA || ! k.outA || k.outC || k.outD || k.outE)
                return c;
            // InB counts 2 and OutB counts 1: InB with OutB gives 3, InB alone 2.
            const int shape = (k.inB ? 2 : 0) + (k.outB ? 1 : 0);
            // Only mono reduces to the single path here; in stereo the same pins stay a network of
            // shape 0.
            if (shape == 0 && k.mono)
                return singlePath();
            c.family = kernelFamily::network;
            c.shape = shape;
            return c;
        }
        case 2:
        case 4:
        case 12:
        {
            if (! k.inA)
                return c;
            const int shape = stageShapeOf(k.inB, k.outA, k.outB, k.outC, k.outD, k.outE);
            if (shape < 0)
                return c;
            if (k.acOnly && shape == SHAPE_A)
                return singlePath();
            c.family = kernelFamily::stage;
            c.shape = shape;
            // The sum follows the order of stageVariant: slew alone gives 1 + 1 = 2
            // (STAGE_SLEW_CURVE), sag alone 3, both 4. With acOnly, slew and sag have no
            // influence.
            c.variant = k.acOnly ? STAGE_PATH_ONLY : 1 + (k.slew ? 1 : 0) + (k.sag ? 2 : 0);
            c.direct = shape == SHAPE_IB_A_B_E && k.directInputs;
            // STAGE_CURVE means neither slew nor sag, so an oversampled stage with either of them
            // keeps its ordinary member.
            c.antiAliased = k.oversampled && c.variant == STAGE_CURVE && (shape == SHAPE_A || shape == SHAPE_A_C);
            return c;
        }
        case 3:
            c.family = kernelFamily::clipper;
            c.slew = k.slew;
            c.antiAliased = k.oversampled;
            return c;
        case 5:
            if (k.acOnly && ! k.inB)
                return singlePath();
            c.family = kernelFamily::clampedStage;
            c.inB = k.inB;
            c.acOnly = k.acOnly;
            // Under acOnly both flags are cleared, so keys that differ only in slew or
            // oversampling give the same choice.
            c.slew = ! k.acOnly && k.slew;
            c.antiAliased = ! k.acOnly && k.oversampled;
            return c;
        case 8:
            // The algorithm becomes a table index in lookUpMember, so a value outside 0 to 3 stays
            // pass-through.
            if (k.impedanceAlgorithm < 0 || k.impedanceAlgorithm > 3)
                return c;
            c.family = kernelFamily::powerStage;
            c.algorithm = k.impedanceAlgorithm;
            c.longChain = k.longSpeakerFilter;
            // acOnly takes precedence over sag.
            c.variant = k.acOnly ? POWER_NO_CURVE : (k.sag ? POWER_SAG_CURVE : POWER_CURVE);
            return c;
        case 10:
            c.family = kernelFamily::diodeGate;
            return c;
        case 11:
            c.family = kernelFamily::phaser;
            c.sine = k.oscillatorType == 1;
            return c;
        default:
            return c;
    }
}

juce::String kernelChoice::describe() const
{
    // Indexed by the value of kernelFamily: a family added or moved in the enum needs the same
    // change here.
    static const char* families[] = { "passThrough", "phaser",  "powerStage", "stage",    "singlePath",
                                      "clipper",     "clamped", "network",    "diodeGate" };
    // Flags appear only when set, while shape, variant and algorithm are always printed. A default
    // choice reads "passThrough stereo shape 0 variant 0 alg 0".
    juce::String s = families[(int) family];
    s << (mono ? " mono" : " stereo") << " shape " << shape << " variant " << variant;
    if (direct) s << " direct";
    if (slew) s << " slew";
    if (inB) s << " inB";
    if (acOnly) s << " acOnly";
    if (antiAliased)
        s << " antiAliased";
    if (sine) s << " sine";
    if (longChain) s << " long";
    s << " alg " << algorithm;
    return s;
}

// The keys are a copy, so a later change of the circuit shows only after reading them again and
// choosing anew.
template <typename T>
kernelKeys readKernelKeys(spicecircuit<T>& circuit, bool mono)
{
    const auto& m = circuit.m_model;
    kernelKeys k;
    k.kind = m.m_kind;
    k.inA = m.m_hasInA;
    k.inB = m.m_hasInB;
    k.outA = m.m_hasOutA;
    k.outB = m.m_hasOutB;
    k.outC = m.m_hasOutC;
    k.outD = m.m_hasOutD;
    k.outE = m.m_hasOutE;
    k.directInputs = m.m_hasDirectInA || m.m_hasDirectInB;
    k.slew = m.m_slewA.enabled || m.m_slewB.enabled;
    k.sag = circuit.m_sagActive && circuit.saggy;
    k.acOnly = circuit.acOnly;
    k.simplified = circuit.simplified;
    k.oversampled = circuit.oversampled;
    k.longSpeakerFilter = circuit.m_speakerFilterCountAbove2;
    k.mono = mono;
    // A parameter that is neither a number nor a bool reads as 0. Doubles are cut toward zero, 2.9
    // to 2; the finite and 1e9 tests come first because converting a double outside the range of
    // int is undefined.
    auto readInt = [&](const char* name) {
        const auto v = circuit.getParameterTransformed(name);
        if (v.isInt() || v.isInt64() || v.isBool())
            return (int) v;
        if (v.isDouble())
        {
            const double d = (double) v;
            return std::isfinite(d) && std::abs(d) < 1e9 ? (int) d : 0;
        }
        return 0;
    };
    // Each parameter is read only for the kind that uses it; other kinds keep 0, so it cannot make
    // their keys differ.
    if (k.kind == SPICE_KIND_POWERSTAGE)
        k.impedanceAlgorithm = readInt("iImpedanceAlgorithm");
    if (k.kind == SPICE_KIND_PHASER)
        k.oscillatorType = readInt("iOscillatorType");
    return k;
}

template kernelKeys readKernelKeys<float>(spicecircuit<float>&, bool);
template kernelKeys readKernelKeys<double>(spicecircuit<double>&, bool);

// The pointer must have been made from an II_circuit*, as resolveKernel does, because a cast from
// void* applies no base-class offset.
void monoPassThroughKernel(void* self)
{
    auto* c = static_cast<II_circuit*>(self);
    const float l = c->getInputPin(0)->value[0];
    c->getOutputPin(0)->set(l, l);
}

// ---------------------------------------------------------------- the member of a choice

namespace
{
// One signature for all member lookups, so that they can stand in an array.
template <typename T>
using formsLookup = spicekernels::memberForms (*)(spicecircuit<T>&, const kernelChoice&);

template <typename T, int... S>
constexpr std::array<formsLookup<T>, sizeof...(S)> stageShapes(std::integer_sequence<int, S...>)
{
    return { { &spicekernels::stageForms<T, S>... } };
}

template <typename T, bool Avx, int... A>
constexpr std::array<formsLookup<T>, sizeof...(A)> powerAlgorithms(std::integer_sequence<int, A...>)
{
    return { { &spicekernels::powerForms<T, A, Avx>... } };
}

// The one lookup of a choice's member: its step and its run both come from here.
template <typename T>
spicekernels::memberForms lookUpMember(spicecircuit<T>& c, const kernelChoice& k)
{
    using namespace spicekernels;
    // The tables are built at compile time and indexed by shape or algorithm, so every entry needs
    // its instantiation in one of the kernel units.
    static constexpr auto shapes = stageShapes<T>(std::make_integer_sequence<int, SHAPE_COUNT>());
    static constexpr auto algorithms = powerAlgorithms<T, false>(std::make_integer_sequence<int, 4>());
    static constexpr auto algorithmsAvx = powerAlgorithms<T, true>(std::make_integer_sequence<int, 4>());
    switch (k.family)
    {
        case kernelFamily::passThrough: break;
        case kernelFamily::phaser: return phaserForms<T>(c, k);
        case kernelFamily::powerStage:
            // The AVX copies are picked at run time by dspHasAvx; both tables have the same size,
            // so one range check serves both.
            if (k.algorithm >= 0 && k.algorithm < (int) algorithms.size())
                return (dspHasAvx ? algorithmsAvx : algorithms)[(size_t) k.algorithm](c, k);
            break;
        case kernelFamily::stage:
            // The special forms are tested before the general shape table, which also has an entry
            // for their shapes and would otherwise take them.
            if (k.antiAliased)
                return antiAliasedStageForms<T>(c, k);
            if (k.direct && k.shape == SHAPE_IB_A_B_E)
                return directStageForms<T>(c, k);
            if (k.shape >= 0 && k.shape < SHAPE_COUNT)
                return shapes[(size_t) k.shape](c, k);
            break;
        case kernelFamily::singlePath:
        case kernelFamily::network: return pathForms<T>(c, k);
        case kernelFamily::clipper:
        case kernelFamily::clampedStage:
        case kernelFamily::diodeGate: return clipperForms<T>(c, k);
    }
    // Reached by passThrough and by an algorithm or shape out of range; resolveKernel then falls
    // back on its defaults.
    return {};
}
}   // namespace

template <typename T>
processFunction resolveKernel(spicecircuit<T>& circuit, const kernelChoice& choice)
{
    if (const auto step = lookUpMember<T>(circuit, choice).step)
        return { static_cast<void*>(&circuit), step };
    // The cast goes through II_circuit before void* because monoPassThroughKernel casts back to
    // that type; the other steps get the spicecircuit<T> address itself.
    if (choice.mono)
        return { static_cast<void*>(static_cast<II_circuit*>(&circuit)), &monoPassThroughKernel };
    return { static_cast<void*>(&circuit), spicekernels::bypassStep<T>() };
}

template <typename T>
blockFunction resolveBlockKernel(spicecircuit<T>& circuit, const kernelChoice& choice)
{
    return lookUpMember<T>(circuit, choice).run;
}

template <typename T>
sideBlockFunction resolveSideBlockKernel(spicecircuit<T>& circuit, const kernelChoice& choice)
{
    return lookUpMember<T>(circuit, choice).side;
}

template processFunction resolveKernel<float>(spicecircuit<float>&, const kernelChoice&);
template processFunction resolveKernel<double>(spicecircuit<double>&, const kernelChoice&);
template blockFunction resolveBlockKernel<float>(spicecircuit<float>&, const kernelChoice&);
template blockFunction resolveBlockKernel<double>(spicecircuit<double>&, const kernelChoice&);
template sideBlockFunction resolveSideBlockKernel<float>(spicecircuit<float>&, const kernelChoice&);
template sideBlockFunction resolveSideBlockKernel<double>(spicecircuit<double>&, const kernelChoice&);

// Members are recognised by their step functions alone, so the rows must already be resolved and
// hold count entries; their object pointers are not read here.
template <typename T>
fedLoopFunction resolveFedLoop(const processFunction* rows, int count) noexcept
{
    if (count == 2)
        return spicekernels::fedPairLoop<T>(rows[0].function, rows[1].function);
    if (count == 3)
    {
        // The feeder form is the narrowest and is tried first. If it has no loop for the pair, the
        // search goes on with the forms that do not look at row 0.
        if (rows[0].function == &loopFeeder::feed)
            if (const auto fed = spicekernels::fedFeederLoop<T>(rows[1].function, rows[2].function))
                return fed;
        if (const auto tail = spicekernels::fedTailPairLoop<T>(rows[1].function, rows[2].function))
            return tail;
        // The last attempt is returned as it is, so null here means that no form fits.
        return spicekernels::fedLeadPairLoop<T>(rows[1].function, rows[2].function);
    }
    return nullptr;
}

template fedLoopFunction resolveFedLoop<float>(const processFunction*, int) noexcept;
template fedLoopFunction resolveFedLoop<double>(const processFunction*, int) noexcept;
