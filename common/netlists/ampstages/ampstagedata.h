#pragma once
#include "common/netlists/netlistdata.h"

// The tube stages of particular amplifier designs, in registration order: those entered
// before the tube bias tremolo, then those entered after it.
#define TW_AMP_STAGE_MODELS_BEFORE_TREMOLO(X) \
    X(amp_ordov_ltp) \
    X(amp_DN58_ltp) \
    X(amp_KR77_ltp) \
    X(amp_KR77plus_ltp) \
    X(amp_KR77_v1b) \
    X(amp_KR77_v1a) \
    X(amp_KR77_v2a) \
    X(amp_KR77_v2b) \
    X(amp_KR77_v5b) \
    X(amp_KR77_v5a) \
    X(amp_KR77_v3b) \
    X(amp_KR77_v3a) \
    X(amp_orvund_qx14_v1) \
    X(amp_orvund_qx14_v2) \
    X(amp_orvund_qx14_driver) \
    X(amp_orvund_qx14_driver_2) \
    X(amp_orvund_qx14_ltp) \
    X(amp_orvund_wt22_v1) \
    X(amp_orvund_wt22_v2) \
    X(dorid_2) \
    X(dorid_3) \
    X(dorid_4) \
    X(dorid_5) \
    X(dorid_6) \
    X(dorid_ltp) \
    X(amp_KR77plus_clean) \
    X(b100_merger_stage) \
    X(b100_ltp) \
    X(jcm_a) \
    X(jcm_b) \
    X(jcm_c) \
    X(jcm_d) \
    X(jcm_e) \
    X(jcm_f) \
    X(jcm_ltp)

#define TW_AMP_STAGE_MODELS_AFTER_TREMOLO(X) \
    X(os45_a) \
    X(os45_b) \
    X(os45_c) \
    X(os45_d) \
    X(os45_e) \
    X(os45_f) \
    X(os45_g) \
    X(os45_h) \
    X(os45_i) \
    X(amp_h1) \
    X(amp_h2) \
    X(amp_h3) \
    X(amp_h4) \
    X(amp_h5) \
    X(amp_h6) \
    X(amp_h7) \
    X(amp_h_ltp) \
    X(amp_h_ltp_v2) \
    X(amp_ts25b) \
    X(amp_f_ltp) \
    X(amp_flathill_dual_ltp) \
    X(amp_flathill_dual_driver) \
    X(cindral_ltp) \
    X(amp_mp_ltp) \
    X(lh1000_tube1)

namespace netlistdata
{
#define TW_DECLARE_AMP_STAGE_DATA(key) extern const netlistModelData key;
TW_AMP_STAGE_MODELS_BEFORE_TREMOLO(TW_DECLARE_AMP_STAGE_DATA)
TW_AMP_STAGE_MODELS_AFTER_TREMOLO(TW_DECLARE_AMP_STAGE_DATA)
#undef TW_DECLARE_AMP_STAGE_DATA
} // namespace netlistdata

// Every amplifier-specific stage in registration order; for checks over all of them.
std::span<const netlistModelData* const> ampStageNetlistModels();
