/*
 * Keeps the pedal model keys in X-macro lists, from which the record declarations here and the
 * classes, registrations and address table elsewhere are expanded. The group lists feed one
 * registration function apiece, and TW_PEDAL_MODELS joins them for work that covers the whole set.
 */
#pragma once
#include "common/netlists/netlistdata.h"

// The pedal and preamp stages, one list per registration function, in registration order.
#define TW_GUV_MODELS(X) \
    X(guv_diode_tone) \
    X(guv_toneshape_opamp) \
    X(guv_gain_opamp)

#define TW_CHORUS_SOFTCLIP_MODELS(X) \
    X(ce2_input) \
    X(ce2_postmerge) \
    X(ce2_preshape) \
    X(ce2_wetpost) \
    X(ce2_wetpre) \
    X(mg_softclip) \
    X(mg_softclip2) \
    X(charma_input) \
    X(charma_output) \
    X(ce2b_postmerge)

#define TW_WAH_BBD_MODELS(X) \
    X(orvwah_input) \
    X(orvwah_wah) \
    X(divuvaz_input) \
    X(divuvaz_bbd_input_lpf) \
    X(divuvaz_bbd_output_lpf) \
    X(divuvaz_expander_buffer) \
    X(divuvaz_tone) \
    X(divuvaz_output) \
    X(divuvaz_input_network) \
    X(rerodu_output) \
    X(rerodu_input)

#define TW_PEDAL_STAGE_MODELS(X) \
    X(passive_diode_clipper) \
    X(qnt_dummy_effectsend) \
    X(qnt_reverb_merge) \
    X(p90input) \
    X(p90output) \
    X(p90input_b) \
    X(p90output_b) \
    X(ratop) \
    X(ratdiode) \
    X(ratvolume) \
    X(dezedo_input) \
    X(dezedo_dist) \
    X(dezedo_tone) \
    X(dezedo_boost) \
    X(om_input) \
    X(om_stage1) \
    X(om_output) \
    X(lh1000_input) \
    X(lh1000_preoutbuffer) \
    X(lh1000_preoutbuffer_a) \
    X(lh1000_preoutbuffer_b) \
    X(lh_postlimiter) \
    X(lh_lastdriver)

#define TW_DIODE_GATE_PHASER_MODELS(X) \
    X(diodenoisegate_a) \
    X(diodenoisegate_b) \
    X(phaseshift)

// A new group must be added here as well, or its keys get no declaration and no class. A key
// placed in two groups would define its class twice and fail to compile.
#define TW_PEDAL_MODELS(X) \
    TW_GUV_MODELS(X) \
    TW_CHORUS_SOFTCLIP_MODELS(X) \
    TW_WAH_BBD_MODELS(X) \
    TW_PEDAL_STAGE_MODELS(X) \
    TW_DIODE_GATE_PHASER_MODELS(X)

namespace netlistdata
{
// The extern matters: a const object at namespace scope otherwise has internal linkage, and its
// definition could not be reached from other sources.
#define TW_DECLARE_PEDAL_DATA(key) extern const netlistModelData key;
TW_PEDAL_MODELS(TW_DECLARE_PEDAL_DATA)
#undef TW_DECLARE_PEDAL_DATA
} // namespace netlistdata

// Every pedal and preamp model, in the order of the registration functions.
std::span<const netlistModelData* const> allPedalNetlistModels();
