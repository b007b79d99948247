#include "common/vork/delay/VORK_DelayRegister.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/delay/VORK_BbdDelay.h"
#include "common/vork/delay/VORK_DynDelay.h"
#include "common/vork/delay/VORK_Hold.h"
#include "common/vork/delay/VORK_ResoDelay.h"
#include "common/vork/delay/VORK_Reverse.h"
#include "common/vork/delay/VORK_TapeDelay.h"
#include "common/vork/delay/VORK_WarpDelay.h"
#include "common/vork/delay/VORK_ZylDelay.h"

// The delays, in catalogue order.
std::span<const VORK_TypeRow> vorkDelayTypes()
{
    static const VORK_TypeRow rows[] = {
        vorkCircuitType<bbdDelayVORK_circuit>("bbdDelayVORK_circuit", "Memory Man BBD Delay", "BBD Delay Circuit",
                                              "211111"),
        vorkCircuitType<reverseVORK_circuit>("reverseVORK_circuit", "Reverse Effect", "Reverse Effect Circuit",
                                             "220720"),
        vorkCircuitType<hold_VORK_circuit>("hold_VORK_circuit", "Hold", "Hold Circuit", "230503"),
        vorkCircuitType<reso_delay_VORK_circuit>("reso_delay_VORK_circuit", "Reso Delay", "Reso Delay Circuit",
                                                 "230516"),
        vorkCircuitType<warpDelayVORK_circuit>("warpDelayVORK_circuit", "Warp Delay", "Warp Delay Circuit", "220814"),
        vorkCircuitType<DynDelayVORK_circuit>("DynDelayVORK_circuit", "Dynamic Delay", "Dynamic Delay Circuit",
                                              "220909"),
        vorkCircuitType<ZylDelayVORK_circuit>("ZylDelayVORK_circuit", "ZYL Delay", "ZYL Delay", "220913"),
        vorkCircuitType<TapeDelayVORK_circuit>("TapeDelayVORK_circuit", "Tape Delay", "Tape Delay", "220913"),
    };
    return rows;
}

void registerVorkDelayCircuits(circuitRegistry& registry)
{
    vorkRegisterTypes(registry, vorkDelayTypes());
}
