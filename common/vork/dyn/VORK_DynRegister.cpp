/*
 * Lists the circuits of this family and hands them to a registry. Each row ties the types to be
 * built to a type name and three further strings; some rows name a circuit template, others a
 * float and a double core. The list lives in one function and the registration function passes on
 * that same list, so a row added there is registered without a second edit.
 */
#include "common/vork/dyn/VORK_DynRegister.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/dyn/VORK_DynAcoustic.h"
#include "common/vork/dyn/VORK_DynCompressor.h"
#include "common/vork/dyn/VORK_DynEQ.h"
#include "common/vork/dyn/VORK_DynEnvFilter.h"
#include "common/vork/dyn/VORK_DynFeedback.h"
#include "common/vork/dyn/VORK_DynGate.h"
#include "common/vork/dyn/VORK_DynNoiseFilter.h"
#include "common/vork/dyn/VORK_DynRoss.h"
#include "common/vork/dyn/VORK_DynUtility.h"
#include "common/vork/dyn/VORK_Swell.h"

// The dynamics, EQ and utility effects, in catalogue order.
std::span<const VORK_TypeRow> vorkDynamicsTypes()
{
    // Static storage is required: the returned span only points at the rows and would dangle if
    // the array were an ordinary local. The rows are built on the first call, an initialisation
    // C++ makes thread-safe, and later calls return the same array.
    static const VORK_TypeRow rows[] = {
        vorkCircuitType<FeedbackGen_circuit>("FeedbackGen_circuit", "Feedback Generator", "Feedback Gen Circuit",
                                             "220607"),
        vorkCoreType<VORK_Volume<float>, VORK_Volume<double>>("Volume_circuit", "Volume Pedal", "Volume Pedal Circuit",
                                                              "220906"),
        vorkCircuitType<AcousticSimulator_circuit>("AcousticSimulator_circuit", "Acoustic Simulator",
                                                   "Acoustic Simulator Circuit", "220709"),
        vorkCoreType<VORK_Bass_EQ<float>, VORK_Bass_EQ<double>>("BassEQ_circuit", "Simple Bass EQ",
                                                                "Simple Bass EQ Circuit", "220509"),
        vorkCoreType<VORK_Crybaby_Wah<float>, VORK_Crybaby_Wah<double>>("CrybabyWah_circuit", "Black Wah",
                                                                        "Black Wah Circuit", "221110"),
        vorkCircuitType<RossComp_circuit>("RossComp_circuit", "Ross Compressor", "Ross Compressor Circuit", "220509"),
        vorkCircuitType<DynIIICOMP_circuit>("DynIIICOMP_circuit", "Dyn III Compressor", "Dyn III Compressor Circuit",
                                            "220809"),
        vorkCircuitType<SideComp_circuit>("SideComp_circuit", "Side-chain Compressor", "Side-chain Compressor Circuit",
                                          "220913"),
        vorkCircuitType<AutoSwell_circuit>("AutoSwell_circuit", "Auto Swell Gate", "Auto Swell Circuit", "220706"),
        vorkCircuitType<Gate_circuit>("Gate_circuit", "Generic audio gate.", "Generic Gate Circuit", "220609"),
        vorkCircuitType<NoiseFilter_circuit>("NoiseFilter_circuit", "Noise Filter", "Noise Filter Circuit", "220913"),
        vorkCircuitType<GraphicEQ_circuit>("GraphicEQ_circuit", "Graphic EQ", "Graphic EQ Circuit", "220906"),
        vorkCircuitType<ParaEQVORK_circuit>("ParaEQVORK_circuit", "4-band Parameteric EQ",
                                            "4-band Parameteric EQ Circuit", "220913"),
        vorkCircuitType<DODEnvFilter_circuit>("DODEnvFilter_circuit", "DOD EnvFilter", "DOD EnvFilter Circuit",
                                              "221110"),
    };
    // The span takes its length from the array type, so no count has to be kept in step when rows
    // come or go.
    return rows;
}

void registerVorkDynamicsCircuits(circuitRegistry& registry)
{
    // This runs only when called; nothing here registers itself at start-up, so the caller decides
    // when the registry is filled.
    vorkRegisterTypes(registry, vorkDynamicsTypes());
}
