#pragma once
// The drive cores whose knob rows vork_drive_modules.h reads; included before the module
// tables, which their includers place inside a namespace.
#include "common/vork/drive/VORK_BossDS1.h"
#include "common/vork/drive/VORK_BossSD1.h"
#include "common/vork/drive/VORK_DOD250.h"
#include "common/vork/drive/VORK_DcDistortion.h"
#include "common/vork/drive/VORK_KlonCentaur.h"
#include "common/vork/drive/VORK_MXRDistPlus.h"
#include "common/vork/drive/VORK_OctaveDist.h"
#include "common/vork/drive/VORK_RoundFuzz.h"
#include "common/vork/drive/VORK_TriFuzz.h"
#include "common/vork/drive/VORK_WhiteBoost.h"
