#include "common/vork/drive/VORK_DriveRegistration.h"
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

void registerVorkDriveCircuits(circuitRegistry& registry)
{
    registerOctaviaVORKCircuit(registry);
    registerDOD250VORKCircuit(registry);
    registerDarkDistVORKCircuit(registry);
    registerBossSD1Circuit(registry);
    registerBossDS1Circuit(registry);
    registerKlonCentaurCircuit(registry);
    registerMXRDistPlusCircuit(registry);
    registerWhiteBoostCircuit(registry);
    registerDcDistortionCircuit(registry);
    registerTriFuzzCircuit(registry);
    registerRoundFuzzCircuit(registry);
    registerEightBitCrushVORKCircuit(registry);
    registerFulltoneOCDCircuit(registry);
    registerFulltoneOCDV2Circuit(registry);
}
