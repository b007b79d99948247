#pragma once
#include "tests/processor/processorFixture.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/simulator_helper.h"
#include "tests/support/engine_settle.h"

// The real modules in one engine: the overdrive in chain A's stomps, the tube preamp with its
// tone stack and the cabinet in its amps, the engine reverb on. Host parameter 14 drives the
// overdrive's Drive, 15 the preamp's Treble.
namespace realModules
{
inline juce::MemoryBlock moduleState(std::initializer_list<std::tuple<int, const char*, juce::var>> circuitValues,
                                     int automationType = -1, const char* mapped = "")
{
    juce::ValueTree state("module");
    for (const auto& [suid, name, value] : circuitValues)
    {
        juce::ValueTree c("circuit");
        c.setProperty("suid", suid, nullptr).setProperty(name, value, nullptr);
        state.appendChild(c, nullptr);
    }
    if (automationType >= 0)
    {
        juce::ValueTree map("automationmap");
        juce::ValueTree one("one");
        one.setProperty("automation_type", automationType, nullptr).setProperty("param_map", mapped, nullptr);
        one.setProperty("iTargetType", 0, nullptr).setProperty("fMin", 0.0, nullptr).setProperty("fMax", 1.0, nullptr);
        map.appendChild(one, nullptr);
        state.appendChild(map, nullptr);
    }
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    return out.getMemoryBlock();
}

// Inserts the modules; false when one of them was refused.
inline bool build(jcEngine& e)
{
    testModules::install();
    useSimulatorHelper();
    const auto drive = moduleState({ { 3, "POSITION_RPOT", 0.3 } }, 14, "Drive");
    const auto preamp = moduleState({ { 4, "m_fGainDb", -30.0 } }, 15, "Treble");
    const auto cab = moduleState({ { 2, "cFileName", testModules::cabinetResponse } });
    bool ok = e.insertModule(nullptr, testModules::overdrive, 0, 0, drive, {}, -1, false, false) != nullptr;
    ok = e.insertModule(nullptr, testModules::tubePreamp, 0, 1, preamp, {}, -1, false, false) != nullptr && ok;
    ok = e.insertModule(nullptr, testModules::cabinet, 0, 1, cab, {}, -1, false, false) != nullptr && ok;
    e.setEngineValue("noisegate", 0.0, true, true);
    e.setEngineValue("global_reverb_enable", 1, true, true);
    return ok;
}

// Waits (playing blocks through process) until the parameter thread has applied every change.
template <typename F>
bool settle(jcEngine& e, F&& process)
{
    for (int i = 0; i < 3000; ++i)
    {
        if (engineSettled(e) && i > 4)
            return true;
        process();
        juce::Thread::sleep(1);
    }
    return false;
}
}   // namespace realModules
