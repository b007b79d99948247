/*
 * Evaluates the results of one capture stage and loads wave files as samples. The saturation
 * search only reads the stage, while the mirroring replaces its transfer points and sets its drive
 * point. Loading goes through the wave reader and leaves an empty vector whenever it returns 0.
 */
#include "belvotrix/fitting/stagetools.h"

#include "belvotrix/fitting/wavereader.h"

#include <cmath>
#include <fstream>

namespace qevTQ
{
float findSaturationLevel(const fit::StimCapData<float>& stage)
{
    constexpr size_t steps = 22;
    if (stage.steps.size() < steps || stage.frames.size() < steps)
        return -1;
    // The very low start value makes an ordinary first step count as a rise, so a plateau can
    // begin at the second step at the earliest.
    float previous = -1e9f, result = -1;
    int run = 0;
    for (size_t k = 0; k < steps; ++k)
    {
        const auto& levels = stage.frames[k].levelsDb;
        const uint32_t bin = stage.steps[k].bin;
        if (bin >= levels.size())
            return -1;
        const float v = levels[bin];
        if (std::fabs(v - previous) < 1)
        {
            if (run == 0)
                result = stage.steps[k].levelDb;
            ++run;
        }
        else if (v > previous)
        {
            run = 0;
            result = -1;
        }
        previous = v;
    }
    return result;
}

size_t mirrorTransferCurve(fit::StimCapData<float>& stage)
{
    auto& p = stage.transferPoints;
    const size_t n = p.size();
    if (n == 0)
        return 0;
    float top = 0;
    for (const auto& q : p)
        top = std::max(top, q[2]);
    for (size_t i = 0; i < n; ++i)
        if (top > 0 && p[i][2] / top > 0.8f)
        {
            // Takes the point after the first one above 80 % of the peak, or the last point if
            // none follows. The index counts before mirroring; afterwards that point sits at n - 1
            // + d.
            const size_t d = std::min(i + 1, n - 1);
            stage.drivePointIndex = int32_t(d);
            stage.drivePointDb = 20 * std::log10(p[d][1]);
            break;
        }
    std::vector<std::array<float, 3>> out;
    out.reserve(2 * n - 1);
    // Stops before index 0 so that the centre point is not doubled: three points become five. The
    // first component keeps its sign.
    for (size_t i = n - 1; i >= 1; --i)
        out.push_back({ p[i][0], -p[i][1], -p[i][2] });
    out.insert(out.end(), p.begin(), p.end());
    p = std::move(out);
    return p.size();
}

size_t loadWave(const std::string& path, std::vector<float>& samples)
{
    samples.clear();
    std::ifstream file(path, std::ios::binary);
    WaveFileReader reader;
    if (! file || ! reader.open(file) || reader.sampleCount() == 0)
        return 0;
    const uint64_t n = reader.sampleCount();
    if (n > (uint64_t(1) << 31))
        return 0;   // more than any test signal; refused rather than allocated
    bool error = false;
    // The reader was opened without its strict check, so the format is tested here; any other
    // format leaves samples empty.
    if (reader.formatTag() == 3 && reader.bitsPerSample() == 32)
    {
        samples.resize(size_t(n));
        samples.resize(size_t(reader.readFloat(samples.data(), 0, n, error)));
    }
    else if (reader.formatTag() == 1 && reader.bitsPerSample() == 16)
    {
        std::vector<int16_t> raw(static_cast<size_t>(n), 0);
        raw.resize(size_t(reader.read16(raw.data(), 0, n, error)));
        samples.resize(raw.size());
        for (size_t i = 0; i < raw.size(); ++i)
            samples[i] = float(raw[i]) * (1.0f / 32768.0f);
    }
    if (error)
        samples.clear();
    return samples.size();
}
}   // namespace qevTQ
