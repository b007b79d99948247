#pragma once

// Transfer curves of the tube stages (4096 points each) and the tremolo shapes (512
// points): constant data shared by every engine.
namespace ampsim
{
constexpr int kCurvePoints = 4096;
constexpr int kStageCurveCount = 54;
constexpr int kTremoloPoints = 512;

class WaveShaperTableFn
{
public:
    virtual const float* table() const = 0;

protected:
    ~WaveShaperTableFn() = default;
};

class WaveShaperTableFnStored final : public WaveShaperTableFn
{
public:
    explicit WaveShaperTableFnStored(const float* p) : points(p) {}
    const float* table() const override { return points; }

    const float* const points;
};

// stageCurve01 .. stageCurve54 (n = 1..54); nullptr outside.
const WaveShaperTableFnStored* stageCurve(int n);
const WaveShaperTableFnStored* tanhCurve();
const WaveShaperTableFnStored* softClipCurve4();
const WaveShaperTableFnStored* softClipCurve2();
const WaveShaperTableFnStored* kneeCurve2();
// 1 tanh, 3 softClip4, 5 softClip2, 6 knee2, anything else softClip4; never null.
const WaveShaperTableFnStored* genericShaperCurve(int unused, int type);

const float* tremoloShapeA();
const float* tremoloShapeB();
// 512 ones (no tremolo); filled by every engine constructor.
float* unityTable();

// Monotone cubic (PCHIP) through knots (x ascending) sampled at n points x = 0 .. n-1.
void fillMonotoneCurve(const double* x, const double* y, int knots, float* out, int n);
}   // namespace ampsim
