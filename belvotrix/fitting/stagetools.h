#pragma once

// Services on the results of one capture stage: the level from which the output
// stops rising, the mirroring of a transfer curve about zero, and the loading of a
// wave file as a test signal.

#include "belvotrix/fitting/captureresult.h"

#include <string>
#include <vector>

namespace qevTQ
{
// The input level in dB of the first step of the last plateau (steps within 1 dB of
// the one before) that no later rise of 1 dB or more broke, over the first 22 steps;
// -1 when there is none or the stage holds fewer than 22 steps and frames.
float findSaturationLevel(const fit::StimCapData<float>& stage);

// Mirrors the transfer points (x, y, z) about zero and finds the drive point; returns
// the new number of points.
size_t mirrorTransferCurve(fit::StimCapData<float>& stage);

// Reads every sample of a 16-bit or float wave file (all channels interleaved; 16-bit
// samples scaled by 2^-15). 0 and no samples for a file the reader cannot open.
size_t loadWave(const std::string& path, std::vector<float>& samples);
}   // namespace qevTQ
