#pragma once

// The capture test sequencer: an ordered list of capture tests, each run by one of the
// six stages, whose results are stored under the test ids and whose follow-up tests take
// their levels from earlier results. process runs on the audio thread; starting the next
// test, storing a result and the follow-up logic run in serviceTimer on the message
// thread. The two sides meet only through the atomic flags.

#include "belvotrix/capture/capturedata.h"
#include "belvotrix/capture/stages.h"

#include <atomic>
#include <map>
#include <vector>

namespace qevTQ
{
class TQStimCap : public ITQStimCapComponent
{
public:
    TQStimCap();

    bool prepare(float rate) override;
    void reset() override;
    void restart() override {}
    bool process(CloningBlock& block) override;
    bool renderStimulus(float* out, int count) override;
    bool takeResponse(const float* in, int count) override;
    bool start() override;
    int getPhase() const override;
    bool acceptTest(int32_t id) override;

    void buildDefaultTests(int list);
    bool startNextTest();
    bool removeTest(int32_t id);
    void replaceTest(const TQStimCap_Test& test);
    void queueLevelTests(float level, float value, bool simulation);
    StimCapTestResult getResult(int32_t id) const;

    void serviceTimer();
    void advanceToNextTest();
    void collectFinishedTest();
    void storeResult();
    bool setupTest();

    // The capture data of this sequencer (its results and values) and back.
    CaptureData captureData() const;
    void restoreCaptureData(CaptureData data);

    std::vector<TQStimCap_Test> testQueue;
    uint32_t nextIndex = 0;
    TQStimCap_Test currentTest;
    int32_t referenceTestId = 21;
    std::map<int32_t, StimCapTestResult> results;
    ITQStimCapComponent* currentStage = nullptr;
    std::array<int32_t, 6> summary {};

    StimCap_FR response;
    StimCap_NLTF transfer;
    StimCap_Wave wave;
    StimCap_Level level;
    StimCap_Latency latency;
    StimCap_StepCal stepCal;

    std::atomic<bool> busy { false }, collectPending { false }, nextPending { false }, allDone { false };
    float measuredLevel = -80.0f, followUpLevel = -1.0f, progressTotal = 0.0f, waveValue = 18000.0f, waveLevel = -1.0f,
          margin = 0.0f;
    int32_t optionWord = 2;
    // set after test 9: the next frequency-response result is the first one
    bool firstResponsePending = false;
    std::vector<PairEntry> referencePoints;

private:
    std::array<ITQStimCapComponent*, 6> stages();
    void analyseStepCalibration(const StimCapTestResult& r);
};

// Natural cubic spline through (x, y) (x strictly increasing), evaluated at the points at.
std::vector<float> naturalSplineAt(const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& at);
}   // namespace qevTQ
