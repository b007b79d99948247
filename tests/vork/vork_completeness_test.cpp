// Every VORK circuit type the catalogue registers is shipped whole: it has its battery row,
// a module of the archive writer's tables plays it and a benchmark runs it; and every row of
// those tables names a registered type. A VORK type is
// a circuit of the shared wrapper that carries the family category, or a row of a family
// table registered elsewhere (the tuning pedals sit in "Misc"); the qevRD and Moldaven
// amplifiers use the wrapper too and carry categories of their own.
#include "bench/vork/vork_bench_rows.h"
#include "common/circuits/circuitRegistry.h"
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/pitch/VORK_PitchRegister.h"
#include "plugin/tools/rig/rig.h"
#include "plugin/tools/vork_cores.h"
#include "tests/vork/vork_battery_models.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>

namespace vorkShippedModules
{
using rig::faceKnob;
using rig::faceKnobShown;
using rig::faceSelector;
using rig::faceSwitch;
// in the archive writer's order: a table may use the names an earlier one declares
// clang-format off
#include "plugin/tools/vork_pitch_modules.h"
#include "plugin/tools/vork_drive_modules.h"
#include "plugin/tools/vork_modulation_modules.h"
#include "plugin/tools/vork_delay_modules.h"
#include "plugin/tools/vork_utility_modules.h"
#include "plugin/tools/vork_dynamics_modules.h"
// clang-format on
}   // namespace vorkShippedModules

namespace vorkCompletenessRows
{
// Types the engine offers to circuit programs but no module plays (no module of the
// archive writer ships them today); each must stay registered and module-less, so that
// this list cannot go stale.
const char* const withoutModule[] = { "zylReverbVORK_circuit" };

bool isWrapped(const juce::String& typeName)
{
    std::unique_ptr<II_circuit> c(createCircuitFloat(typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    return dynamic_cast<VORK_WrappedCore*>(c.get()) != nullptr;
}

bool inFamilyTable(const juce::String& typeName)
{
    for (const auto& rows : { vorkDriveTypes(), vorkPitchTypes() })
        for (const auto& row : rows)
            if (typeName == row.typeName)
                return true;
    return false;
}

std::set<juce::String> registeredVorkTypes()
{
    registerAllCircuitTypes();
    std::set<juce::String> types;
    for (const auto& r : circuitRegistry::instance().getRecords())
        if ((r.categories.contains("VORKFXModels") || inFamilyTable(r.typeName)) && isWrapped(r.typeName))
            types.insert(r.typeName);
    return types;
}

template <typename Table>
void addModuleTypes(std::set<juce::String>& to, const Table& table)
{
    for (const auto& m : table)
        for (const auto& c : m.circuits)
            to.insert(c.type);
}

std::set<juce::String> moduleTypes()
{
    using namespace vorkShippedModules;
    std::set<juce::String> types;
    addModuleTypes(types, vorkDriveModules);
    addModuleTypes(types, vorkModulationModules);
    addModuleTypes(types, vorkDelayModules);
    addModuleTypes(types, vorkPitchModules);
    addModuleTypes(types, vorkUtilityModules);
    addModuleTypes(types, vorkDynamicsModules);
    return types;
}

std::set<juce::String> benchTypes()
{
    std::set<juce::String> types { vorkBench::zylReverbType };
    for (const char* t : vorkBench::perSampleTypes())
        types.insert(t);
    for (const auto& p : vorkBench::pitchSettings)
        types.insert(p.type);
    return types;
}

TEST(vorkCompleteness, EveryRegisteredVorkTypeHasItsBatteryModuleAndBenchmarkRow)
{
    const auto vork = registeredVorkTypes();
    // the drive and pitch families alone hold 21 types: far fewer means the test found none
    ASSERT_GT(vork.size(), 60u);
    std::set<juce::String> battery;
    for (const auto& row : vorkBattery::vorkModels)
        battery.insert(row.typeName);
    const auto modules = moduleTypes();
    const auto bench = benchTypes();
    std::set<juce::String> exempt(std::begin(withoutModule), std::end(withoutModule));
    for (const auto& t : exempt)
    {
        EXPECT_EQ(vork.count(t), 1u) << t << " is no longer registered: drop it from withoutModule";
        EXPECT_EQ(modules.count(t), 0u) << t << " has a module now: drop it from withoutModule";
    }
    for (const auto& t : vork)
    {
        EXPECT_EQ(battery.count(t), 1u) << t << " has no battery row (tests/vork/vork_battery_models.h)";
        if (exempt.count(t) == 0)
        {
            EXPECT_EQ(modules.count(t), 1u) << t << " has no module row (plugin/tools/vork_*_modules.h)";
        }
        EXPECT_EQ(bench.count(t), 1u) << t << " has no benchmark row (bench/vork/vork_bench_rows.h)";
    }
}

// The other way round: a pedal given its battery row and module but left out of its family's
// registration table (and so of the catalogue and the benchmark) is found here.
TEST(vorkCompleteness, EveryBatteryRowAndEveryModuleCircuitIsARegisteredType)
{
    registerAllCircuitTypes();
    for (const auto& row : vorkBattery::vorkModels)
        EXPECT_TRUE(isWrapped(row.typeName)) << row.typeName << " has a battery row but is no registered VORK circuit";
    for (const auto& t : moduleTypes())
        EXPECT_NE(circuitRegistry::instance().find(t), nullptr)
            << t << " is played by a module (plugin/tools/vork_*_modules.h) but not registered";
}

TEST(vorkCompleteness, EveryTypeOfTheFamilyCategoryOrAFamilyTableIsARegisteredVorkCircuit)
{
    const auto vork = registeredVorkTypes();
    for (const auto& r : circuitRegistry::instance().getRecords())
        if (r.categories.contains("VORKFXModels"))
        {
            EXPECT_EQ(vork.count(r.typeName), 1u) << r.typeName << " carries the VORK category but is no VORK circuit";
        }
    for (const auto& rows : { vorkDriveTypes(), vorkPitchTypes() })
        for (const auto& row : rows)
            EXPECT_EQ(vork.count(row.typeName), 1u) << row.typeName << " is not registered as a VORK circuit";
}

// A face that names a control its core's knob rows do not have (a knob renamed in one place)
// stops the archive writer instead of shipping a control that sets nothing.
TEST(vorkCompleteness, AFaceControlNamingNoKnobRowIsRefused)
{
    const auto rows = VORK_Detune::parameterTable();
    EXPECT_THROW(rig::faceKnobOf(rows, "fDetune"), std::logic_error);
    EXPECT_THROW(rig::faceSwitchOf(rows, "iVoice"), std::logic_error);
    EXPECT_THROW(rig::faceSelectorOf(rows, "iMode", { "A", "B" }), std::logic_error);
    EXPECT_THROW(rig::faceKnobsOf(vorkKnobRows<TriFuzzControls<float>>(), { "fVolume", "fGain" }), std::logic_error);
}
}   // namespace vorkCompletenessRows
