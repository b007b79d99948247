/*
 * Expands the model class macro for the listed amplifier stages.
 */
#pragma once
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/netlists/netlistmodel.h"

TW_AMP_STAGE_MODELS_BEFORE_TREMOLO(TW_NETLIST_MODEL_CLASS)
TW_AMP_STAGE_MODELS_AFTER_TREMOLO(TW_NETLIST_MODEL_CLASS)
