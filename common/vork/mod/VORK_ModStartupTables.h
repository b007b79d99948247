#pragma once
#include "common/vork/core/VORK_Tables.h"

// Constant tables read by neighbouring VORK models (the BBD and warp delays and the
// intelligent harmonizer); the BBD curves are built on first use, so any file may read them.

const VORK_BreakpointCurve<float>& bbdDelayMixCurve();
const VORK_BreakpointCurve<float>& bbdDelayTimeWarpCurve();
const VORK_BreakpointCurve<float>& warpDelayMixCurve();

// The BBD delay's read position on its time-warp curve for a delay time in ms.
float bbdDelayTimePosition(float delayMs) noexcept;

// The harmonizer's key (0..11) and scale (0..14) names; indexes outside give "".
const char* smartHarmKeyName(int index) noexcept;
const char* smartHarmScaleName(int index) noexcept;
