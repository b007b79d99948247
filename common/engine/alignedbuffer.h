#pragma once
// alignedbuffer lives with the DSP helpers; this name stays for older includes.
#include "common/circuits/dsp/alignedbuffer.h"
