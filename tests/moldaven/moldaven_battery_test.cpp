// The battery every VORK circuit type passes, run over the Moldaven amplifiers: one row per
// type of their catalogue; the reverb models ring as long as the spring reverb.
#define TW_BATTERY_ROWS_ELSEWHERE
#include "tests/vork/vork_battery_test.cpp"
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"

namespace
{
std::vector<vorkBattery::vorkModelRow> moldavenRows()
{
    const std::vector<vorkBattery::sweepRange> ranges = {
        { "fMidFrequency", 100, 3000, 4 },  { "fTremoloSpeed", 0.5, 12, 4 }, { "iTremoloSyncIndex", 0, 16, 16 },
        { "fTempo", 40, 240, 4 },           { "iChannelSwitch", 0, 3, 3 },   { "fQEVReverbDamping", 1000, 16000, 4 },
        { "fQEVOutputLevelTweak", 0, 1, 2 }
    };
    std::vector<vorkBattery::vorkModelRow> rows;
    for (const auto& e : moldaven::catalogue)
    {
        auto probe = std::make_unique<moldaven::MoldavenAmp<float>>();
        probe->selectModel(e.modelId);
        rows.push_back({ e.typeName, ranges, probe->springReverbOn ? 12.0 : 2.0 });
    }
    return rows;
}
}   // namespace

INSTANTIATE_TEST_SUITE_P(moldavenCircuits, battery,
                         ::testing::Combine(::testing::ValuesIn(moldavenRows()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).typeName)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });
