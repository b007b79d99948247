/*
 * Gathers the circuits of the drive family in one static table and passes it to the circuit
 * registry. Each row ties a circuit type, chosen at compile time, to its identifier and display
 * texts. vorkDriveTypes() exposes the rows without registering anything, and
 * registerVorkDriveCircuits() reads the same rows, so the listing and the registration cannot
 * drift apart.
 */
#include "common/vork/drive/VORK_DriveRegistration.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/drive/VORK_BossDS1.h"
#include "common/vork/drive/VORK_BossSD1.h"
#include "common/vork/drive/VORK_DOD250.h"
#include "common/vork/drive/VORK_DcDistortion.h"
#include "common/vork/drive/VORK_EightBitCrush.h"
#include "common/vork/drive/VORK_FulltoneOCD.h"
#include "common/vork/drive/VORK_KlonCentaur.h"
#include "common/vork/drive/VORK_MXRDistPlus.h"
#include "common/vork/drive/VORK_OctaveDist.h"
#include "common/vork/drive/VORK_RoundFuzz.h"
#include "common/vork/drive/VORK_S7000BassPreamp.h"
#include "common/vork/drive/VORK_TriFuzz.h"
#include "common/vork/drive/VORK_WhiteBoost.h"

// One row per pedal, in the order of their models: search keywords (its display name),
// description, version.
std::span<const VORK_TypeRow> vorkDriveTypes()
{
    // The first string of a row spells the circuit type in its template argument, and the compiler
    // does not compare the two, so change them together. The display name may differ freely:
    // octaviaVORK_circuit is shown as Octave Distortion. A new pedal needs its header included
    // above and a row here; the span takes its length from the array, so there is no count to
    // adjust.
    static const VORK_TypeRow types[] = {
        vorkCircuitType<octaviaVORK_circuit>("octaviaVORK_circuit", "Octave Distortion", "Octavia Circuit", "211112"),
        vorkCircuitType<DOD250VORK_circuit>("DOD250VORK_circuit", "OD250 Overdrive", "OD250 Overdrive Circuit",
                                            "220422"),
        vorkCircuitType<darkDistVORK_circuit>("darkDistVORK_circuit", "Dark Bass Distortion 7000",
                                              "Dark Bass Distortion Circuit", "220422"),
        vorkCircuitType<BossSD1_circuit>("BossSD1_circuit", "Boss SD1 Distortion", "Boss SD1 Distortion Circuit",
                                         "220422"),
        vorkCircuitType<BossDS1_circuit>("BossDS1_circuit", "Boss DS1 Distortion", "Boss DS1 Distortion Circuit",
                                         "220422"),
        vorkCircuitType<KlonCentaur_circuit>("KlonCentaur_circuit", "Klon Centaur Distortion", "Klon Centaur Circuit",
                                             "220509"),
        vorkCircuitType<MXRDistPlus_circuit>("MXRDistPlus_circuit", "MXR Dist+ Distortion",
                                             "MXR Dist+ Distortion Circuit", "220704"),
        vorkCircuitType<WhiteBoost_circuit>("WhiteBoost_circuit", "White Boost", "White Boost Circuit", "220704"),
        vorkCircuitType<DcDistortion_circuit>("DcDistortion_circuit", "DC Distortion", "DC Distortion Circuit",
                                              "220704"),
        vorkCircuitType<TriFuzz_circuit>("TriFuzz_circuit", "Tri Fuzz", "Tri Fuzz Circuit", "220704"),
        vorkCircuitType<RoundFuzz_circuit>("RoundFuzz_circuit", "Round Fuzz Distortion",
                                           "Round Fuzz Distortion Circuit", "220704"),
        vorkCircuitType<eightBitCrushVORK_circuit>("eightBitCrushVORK_circuit", "8-Bit Crusher",
                                                   "8-Bit Crusher Circuit", "220818"),
        vorkCircuitType<FulltoneOCD_circuit>("FulltoneOCD_circuit", "Anxiety Lo-Gain Distortion",
                                             "Anxiety Lo-Gain Distortion Circuit", "220809"),
        vorkCircuitType<FulltoneOCDV2_circuit>("FulltoneOCDV2_circuit", "Anxiety Hi-Gain Distortion",
                                               "Anxiety Hi-Gain Distortion Circuit", "220809"),
    };
    // The span holds just a pointer and a length. It stays valid after the return because the
    // array is static; a plain local array would leave it dangling.
    return types;
}

void registerVorkDriveCircuits(circuitRegistry& registry)
{
    // Rows are handed over in table order, and the first call also builds the table.
    vorkRegisterTypes(registry, vorkDriveTypes());
}
