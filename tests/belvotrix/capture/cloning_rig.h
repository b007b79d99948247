#pragma once

// A cloning processor on five device channels through the software amplifier, with the
// 50 ms timer ticking on the audio clock: the whole cloning run of the capture tests.

#include "belvotrix/capture/cloningcontroller.h"
#include "tests/belvotrix/capture/simulated_amp.h"
#include "tests/support/alloc_counter.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace cloningrig
{
using namespace qevTQ;
constexpr float rate = 48000.0f;

// Five device channels: 0 instrument, 1 amplifier return, 2 to the amplifier, 3 and 4 monitor.
struct rig
{
    CloningController controller;
    simulatedAmp amp;
    int n = 512;
    double now = 100.0;
    int64_t samples = 0, lastTick = 0;
    std::vector<std::vector<float>> channels = std::vector<std::vector<float>>(5, std::vector<float>(512, 0.0f));
    std::vector<float> pendingReturn = std::vector<float>(512, 0.0f);
    std::vector<int32_t> states;
    std::vector<juce::String> details;
    long blockAllocations = 0;   // made inside the audio blocks
    // The device between the send and the return of a block; the software amplifier unless set.
    std::function<void(const float* send, float* ret, int n)> device;

    explicit rig(ICloneFitter* fitter, bool usePlugin = false)
    {
        controller.setClock([this] { return now; });
        controller.setFitter(fitter);
        controller.prepareCloning(rate);
        controller.setRouting(0, 1, 3, 4, 2, usePlugin);
        controller.startSession();
        amp.gain = 2.0f;
        amp.clip = true;
        amp.lowpassHz = 6000.0f;
        amp.delay = 300;
        amp.noise = 1e-6f;
    }

    void block()
    {
        std::copy(pendingReturn.begin(), pendingReturn.end(), channels[1].begin());
        std::fill(channels[0].begin(), channels[0].end(), 0.0f);
        float* p[5];
        for (int c = 0; c < 5; ++c)
            p[c] = channels[size_t(c)].data();
        {
            allocCounter::scope counting;
            controller.processCloningBlock(p, 5, n);
            blockAllocations += counting.allocations();
        }
        if (device)
            device(channels[2].data(), pendingReturn.data(), n);
        else
            for (int i = 0; i < n; ++i)
                pendingReturn[size_t(i)] = amp.process(channels[2][size_t(i)]);
        now += double(n) / rate;
        samples += n;
        if (samples - lastTick >= int64_t(0.05 * rate))
        {
            controller.cloningTimerTick();
            lastTick = samples;
        }
        const int32_t s = controller.getSessionState();
        if (states.empty() || states.back() != s)
            states.push_back(s);
        const auto d = controller.getDetailText();
        if (s == sessionCountdown && (details.empty() || details.back() != d))
            details.push_back(d);
    }

    // Plays until the run ends (done or failed); false when it does not within the time.
    bool runClone(double seconds)
    {
        controller.setMode(3);
        for (int64_t end = samples + int64_t(seconds * rate); samples < end;)
        {
            block();
            const int32_t s = controller.getSessionState();
            if (s == sessionDone || s == sessionFailed)
            {
                // a fitting thread ends, and the next block sees it
                return true;
            }
            if (s == sessionFitting)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
};
}   // namespace cloningrig
