#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/netlists/netlistmodel.h"
#include "common/spice/spicecircuit.h"

class circuitRegistry;

// The high-tension supply of a tube amplifier as the stages wired to it feel it: N supply
// nodes (HT, HT2, A, B ...), the first two joined by a choke when M is 1, by a resistor
// when M is 0. At preparation it takes the loads of the stages on its pins, runs its
// netlist's operating point and works out how far HT falls at the heaviest load ("Vdrop");
// per sample it turns rectified mains and the "Drain" signal into a level per node and
// gives each pin the node voltage (left) and the sag position 0..1 (right).
template <typename T, int N, int M>
class standard_powersupply : public spicecircuit<T>
{
    static_assert(N >= 2 && N <= 8, "a supply has HT, HT2 and at most six further nodes");
    static_assert(M == 0 || M == 1, "M is 1 with a choke between HT and HT2");

public:
    standard_powersupply(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                         jcModule* module);
    ~standard_powersupply() override;

    juce::var getOutputPinInfo(int index, const juce::String& key) override;
    void prepareStage1() override {}
    void prepareStage2() override;
    void analyse(int index) override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    // as a load leaves it: every node at its operating point, the mains at phase 0
    void resetState() override;
    processFunction getProcessFunction(bool mono) override;
    // A mono loop of three rows that this supply's step begins (its drain the power stage's output
    // a sample before): the loop of the two rows after it with the step's body inline, where they
    // have that form; else as any circuit answers.
    fedLoopFunction getFedLoop(const processFunction* rows, int count) noexcept override;
    void declareParameters() override;

    // One sample, mono and stereo alike: the values of processSupplySampleInOrder bit for
    // bit, the pins written four at a time and the mains turned as one pair.
    static void processSupplySample(void* self) noexcept;
    // The same compiled for AVX (the same values), taken where the processor has it.
    __attribute__((target("avx"))) static void processSupplySampleAvx(void* self) noexcept;
    // The step a supply with a drop runs: one of the two above.
    static auto supplyStep() noexcept { return dspHasAvx ? &processSupplySampleAvx : &processSupplySample; }
    // The same step one value after another, as it reads.
    static void processSupplySampleInOrder(void* self) noexcept;

    bool dropPending = true;        // the drop is recomputed at the next pin query
    T vdrop = 1;                    // supply factor at the heaviest load, 0..1
    T dropDepth = 0;                // 1 - vdrop
    T loadScale = 1;                // 2 / HT operating-point voltage; 0 without a usable voltage
    genfilter<T> sourceFilter;      // charging of HT from the rectified mains
    genfilter<T> drainFilter;       // smoothing of the load signal
    genfilter<T> nodeFilters[N];    // entry i feeds node i from node i - 1 (entry 0 unused)
    genfilter<T> chokeFilter;       // second-order feed of HT2 when M is 1
    T nodeVoltage[N] {};            // operating-point voltage per node
    T nodeLevel[N] {};              // level per node, 1 = operating point
    T sagNorm = 1;                  // 1 / dropDepth, or 1 for a negligible drop
    double mainsPhase = 0.0;        // radians, never wrapped
    double mainsStep = 0.0;
    double mainsCos = 1.0, mainsSin = 0.0;        // cos and sin of mainsPhase
    double stepCos = 1.0, stepSin = 0.0;          // the turn per sample
    alignas(16) double turnCos[2] { 1.0, 1.0 };   // stepCos, stepCos
    alignas(16) double turnSin[2] { 0.0, 0.0 };   // -stepSin, stepSin

private:
    static void supplySample(void* self) noexcept;
    void updateDrop();
    double formulaValue(const juce::String& name);
    void writePin(int node, T level) noexcept;
};

// The parallel load of the input-impedance answers from one output pin: 1e8 ohms with no
// answer at all; otherwise 1 / sum(1 / |z|) over the finite non-zero floating-point
// answers (void, integer, text and non-finite answers are skipped); when none is left,
// 1e8 ohms if an answer was infinite (the stages draw nothing), else 1 ohm.
double parallelSupplyLoad(const juce::Array<juce::var>& answers);

// Operating-point voltage name ("VHT", "VHT2", "VA" ... "VF") and load parameter
// ("RLOADHT", "RLOADHT2", "RLOADA" ... "RLOADF") of node 0..7.
const char* supplyNodeVoltageName(int node);
const char* supplyNodeLoadName(int node);

// The nine supply models, in registration order: key, N, M.
#define TW_POWERSUPPLY_MODELS(X)          \
    X(powersupply_orangead30tc, 4, 0)     \
    X(powersupply_KR77, 5, 0)             \
    X(powersupply_orvund_qx14, 5, 0)      \
    X(powersupply_b100, 4, 1)             \
    X(powersupply_flathill_dual, 5, 1)    \
    X(powersupply_cindral, 4, 1)          \
    X(powersupply_ostrel45, 4, 0)         \
    X(powersupply_f, 3, 1)                \
    X(powersupply_qnt, 6, 0)

namespace netlistdata
{
#define TW_DECLARE_SUPPLY_DATA(key, n, m) extern const netlistModelData key;
TW_POWERSUPPLY_MODELS(TW_DECLARE_SUPPLY_DATA)
#undef TW_DECLARE_SUPPLY_DATA
} // namespace netlistdata

// One class per model on its supply variant; its only behaviour is its data.
#define TW_POWERSUPPLY_CLASS(key, n, m)                                                    \
    template <typename T>                                                                  \
    class key final : public standard_powersupply<T, n, m>                                 \
    {                                                                                      \
    public:                                                                                \
        using standard_powersupply<T, n, m>::standard_powersupply;                         \
        void defineModel() override { defineNetlistModel(*this, netlistdata::key); }      \
    };
TW_POWERSUPPLY_MODELS(TW_POWERSUPPLY_CLASS)
#undef TW_POWERSUPPLY_CLASS

// The models' data in registration order; for checks over all of them.
std::span<const netlistModelData* const> powerSupplyNetlistModels();

// Enters the nine supply types into the registry, in the order above.
void registerPowerSupplyCircuits(circuitRegistry& registry);

#define TW_EXTERN_SUPPLY_VARIANTS(T)                   \
    extern template class standard_powersupply<T, 3, 1>; \
    extern template class standard_powersupply<T, 4, 0>; \
    extern template class standard_powersupply<T, 4, 1>; \
    extern template class standard_powersupply<T, 5, 0>; \
    extern template class standard_powersupply<T, 5, 1>; \
    extern template class standard_powersupply<T, 6, 0>;
TW_EXTERN_SUPPLY_VARIANTS(float)
TW_EXTERN_SUPPLY_VARIANTS(double)
#undef TW_EXTERN_SUPPLY_VARIANTS
