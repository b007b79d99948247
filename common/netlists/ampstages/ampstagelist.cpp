/*
 * Expands both stage lists into one static table of pointers, in registration order, and returns a
 * span over it that stays valid.
 */
#include "common/netlists/ampstages/ampstagedata.h"

std::span<const netlistModelData* const> ampStageNetlistModels()
{
#define TW_AMP_STAGE_DATA_ADDRESS(key) &netlistdata::key,
    static const netlistModelData* const models[] = { TW_AMP_STAGE_MODELS_BEFORE_TREMOLO(TW_AMP_STAGE_DATA_ADDRESS)
                                                          TW_AMP_STAGE_MODELS_AFTER_TREMOLO(TW_AMP_STAGE_DATA_ADDRESS) };
#undef TW_AMP_STAGE_DATA_ADDRESS
    return models;
}
