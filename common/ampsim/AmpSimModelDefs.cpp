#include "common/ampsim/AmpSimModelDefs.h"

#include <algorithm>

namespace ampsim
{
namespace
{
struct ModelTable
{
    AmpSimModelDef rows[kAmpSimModelCount];
    AmpSimMakeup makeup[kAmpSimModelCount] {};
    ModelTable()
    {
#define TW_AMP_ROW(index, ...) rows[index] = AmpSimModelDef __VA_ARGS__;
#define TW_AMP_MAKEUP(index, driveDb, outputDb) makeup[index] = { driveDb, outputDb };
#include "common/ampsim/AmpSimModelData.inc"
#undef TW_AMP_MAKEUP
#undef TW_AMP_ROW
    }
};

const ModelTable& table()
{
    static const ModelTable t;
    return t;
}

// Filled during start-up, before any engine exists.
[[maybe_unused]] const ModelTable& kStartupFill = table();
}   // namespace

int clampModelIndex(int index)
{
    if (index < 0 || index >= kAmpSimModelCount)
        return std::clamp(index, 0, kAmpSimModelsInUse - 1);
    return index;
}

const AmpSimModelDef& ampSimModelDef(int index)
{
    return table().rows[clampModelIndex(index)];
}

const AmpSimMakeup& ampSimModelMakeup(int index)
{
    return table().makeup[clampModelIndex(index)];
}

bool presenceIsTrebleCut(int index)
{
    return index == 8 || index == 21;
}
}   // namespace ampsim
