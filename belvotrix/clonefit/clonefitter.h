#pragma once

// The fitter of the capture engine: TQProfiler_mkI behind ICloneFitter, reading the
// engine's stored capture records through one adapter.

#include "belvotrix/capture/engine.h"
#include "belvotrix/fitting/profiler.h"

namespace qevTQ
{
// The fitting's reading of one stored capture result: a level series from the stage
// data (one step and one analysis frame per level), a frequency response from the
// response pairs, the recording and the played stimulus of a wave test, and its level.
fit::StimCapTestResult<float> toFittingResult(const StimCapTestResult& stored, float sampleRate);
// A test the fitting asks for, as the engine queues it (the fitting's kind is the id).
TQStimCap_Test toEngineTest(const fit::TQStimCap_Test<float>& requested);

class ProfilerFitter : public ICloneFitter
{
public:
    void bind(const FitterCallbacks& callbacks) override;
    void prepare(float sampleRate) override;
    void setReference(int32_t testId, int32_t value) override;
    // Starts the profiler's fit and waits for it, passing on a cleared keepFitting.
    void run() override;
    void process(CloningBlock& block) override;
    float resultValue() const override { return profiler.fitQuality; }

    TQProfiler_mkI<float> profiler;

private:
    FitterCallbacks engine;
    float rate = 48000.0f;
};
}   // namespace qevTQ
