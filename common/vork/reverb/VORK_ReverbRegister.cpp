/*
 * Builds the table that describes the reverb circuits and passes it to a registry. Registration
 * reads the table through the same function that exposes it, so the listed rows and the registered
 * ones cannot drift apart.
 */
#include "common/vork/reverb/VORK_ReverbRegister.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/reverb/VORK_Reverb11.h"
#include "common/vork/reverb/VORK_Shimmer.h"
#include "common/vork/reverb/VORK_SpringReverb.h"
#include "common/vork/reverb/VORK_ZylReverb.h"

// The reverbs, in catalogue order.
std::span<const VORK_TypeRow> vorkReverbTypes()
{
    // Static because the returned span refers to these rows without owning them; an automatic
    // array would be gone once the function returned.
    static const VORK_TypeRow rows[] = {
        vorkCircuitType<springReverbVORK_circuit>("springReverbVORK_circuit", "Spring Reverb Pedal",
                                                  "Spring Reverb Circuit", "211110"),
        vorkCircuitType<zylReverbVORK_circuit>("zylReverbVORK_circuit", "ZYL Reverb", "ZYL Reverb Circuit", "220531"),
        vorkCircuitType<shimmerVORK_circuit>("shimmerVORK_circuit", "Shimmer Reverb", "Shimmer Circuit", "220720"),
        vorkCircuitType<reverb11VORK_circuit>("reverb11VORK_circuit", "Duzivi Reverb", "Duzivi Reverb Circuit",
                                              "220809"),
    };
    return rows;
}

void registerVorkReverbCircuits(circuitRegistry& registry)
{
    vorkRegisterTypes(registry, vorkReverbTypes());
}
