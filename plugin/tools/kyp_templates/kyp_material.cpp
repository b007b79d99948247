#include "plugin/tools/kyp_templates/kyp_material.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kypmaterial
{
namespace
{
struct lcg
{
    std::uint32_t state;
    float next() noexcept   // [-1, 1)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    int below(int n) noexcept { return static_cast<int>((state = state * 1664525u + 1013904223u) >> 16) % n; }
};

// One plucked string (Karplus-Strong): a noise burst circulating in a delay line of one
// period whose loop averages neighbours and loses `loss` per pass. A mute damps harder and
// starts darker.
void pluck(std::vector<float>& out, int start, int length, double hz, double rate, float velocity, bool muted,
           lcg& noise)
{
    const int period = std::max(2, static_cast<int>(std::lround(rate / hz)));
    std::vector<float> line(static_cast<std::size_t>(period));
    float dark = 0.0f;
    const float brightness = muted ? 0.25f : 0.6f + 0.4f * velocity;
    for (auto& s : line)
    {
        dark += brightness * (noise.next() - dark);
        s = dark;
    }
    const float loss = muted ? 0.94f : 0.9985f;
    int p = 0;
    const int end = std::min(static_cast<int>(out.size()), start + length);
    const int fade = static_cast<int>(rate * 0.02);
    for (int i = start; i < end; ++i)
    {
        const int q = p + 1 == period ? 0 : p + 1;
        const float y = line[static_cast<std::size_t>(p)];
        line[static_cast<std::size_t>(p)] = loss * 0.5f * (y + line[static_cast<std::size_t>(q)]);
        p = q;
        const float tail = end - i < fade ? static_cast<float>(end - i) / fade : 1.0f;
        out[static_cast<std::size_t>(i)] += velocity * tail * y;
    }
}

constexpr std::array<double, 6> guitarStrings { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
constexpr std::array<double, 4> bassStrings { 41.2, 55.0, 73.42, 98.0 };
// frets per string, -1 for a string not played: E, A, D, G and C major
constexpr int guitarChords[5][6] = {
    { 0, 2, 2, 1, 0, 0 }, { -1, 0, 2, 2, 2, 0 }, { -1, -1, 0, 2, 3, 2 }, { 3, 2, 0, 0, 0, 3 }, { -1, 3, 2, 0, 1, 0 }
};

double fretted(double open, int fret)
{
    return open * std::pow(2.0, fret / 12.0);
}
}   // namespace

std::vector<float> playing(instrument which, double seconds, double rate, std::uint32_t seed)
{
    const int n = static_cast<int>(seconds * rate);
    std::vector<float> out(static_cast<std::size_t>(std::max(0, n)), 0.0f);
    lcg noise { seed };
    const bool bass = which == instrument::bass;
    const int strings = bass ? static_cast<int>(bassStrings.size()) : static_cast<int>(guitarStrings.size());
    const auto openOf = [&](int s) {
        return bass ? bassStrings[static_cast<std::size_t>(s)] : guitarStrings[static_cast<std::size_t>(s)];
    };
    // thirds of the passage: chords (double stops on the bass), single notes, palm mutes;
    // the level grows from soft to loud over each third
    const double beat = bass ? 0.5 : 0.4;
    const int sectionLength = std::max(1, n / 3);
    const int ring = static_cast<int>(rate * beat * 3.0);   // the loud end rings out before the next section
    const int playable = std::max(1, sectionLength - ring);
    int at = 0;
    int step = 0;
    while (at < n)
    {
        const int section = std::min(2, at / sectionLength);
        const int into = at - section * sectionLength;
        if (into >= playable)
        {
            at = (section + 1) * sectionLength;
            continue;
        }
        const double within = static_cast<double>(into) / playable;
        const float velocity = static_cast<float>(0.12 + 0.88 * within);
        const int hold = static_cast<int>(rate * beat * (section == 0 ? 2.0 : section == 2 ? 0.5 : 1.0));
        if (section == 0)
        {
            if (bass)
            {
                const int root = noise.below(2);
                const int fret = noise.below(5);
                pluck(out, at, hold * 2, fretted(openOf(root), fret), rate, velocity, false, noise);
                pluck(out, at, hold * 2, fretted(openOf(root + 1), fret + 2), rate, velocity * 0.8f, false, noise);
            }
            else
            {
                const auto& chord = guitarChords[(step + noise.below(2)) % 5];
                const int strum = static_cast<int>(rate * 0.012);
                int offset = 0;
                for (int s = 0; s < strings; ++s)
                    if (chord[s] >= 0)
                    {
                        pluck(out, at + offset, hold * 2, fretted(openOf(s), chord[s]), rate, velocity * 0.55f, false,
                              noise);
                        offset += strum;
                    }
            }
        }
        else
        {
            const int s = section == 2 ? noise.below(2) : noise.below(strings);
            const int fret = noise.below(section == 2 ? 5 : 12);
            pluck(out, at, section == 2 ? hold : hold * 3, fretted(openOf(s), fret), rate, velocity, section == 2,
                  noise);
        }
        at += hold;
        ++step;
    }
    // the pickup and the tone control: most of the energy stays below 1 kHz, as in a real
    // guitar signal, so that the clip's marker tones stand out of the playing
    const double pole = std::exp(-2.0 * M_PI * 300.0 / rate);
    double state = 0.0;
    for (auto& v : out)
        v = static_cast<float>(state = (1.0 - pole) * v + pole * state);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0.0f)
        for (auto& v : out)
            v *= 0.8f / peak;
    return out;
}

namespace
{
struct biquad
{
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The cookbook sections (R. Bristow-Johnson); all of them minimum phase.
biquad section(int kind, double hz, double q, double dB, double rate)
{
    const double w = 2.0 * M_PI * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double A = std::pow(10.0, dB / 40.0);
    double b0, b1, b2, a0, a1, a2;
    if (kind == 0)   // high-pass
    {
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    }
    else if (kind == 1)   // low-pass
    {
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    }
    else   // peak
    {
        b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
    }
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
}   // namespace

std::vector<float> cabinetResponse(double rate)
{
    biquad sections[] = { section(0, 75.0, 0.7, 0.0, rate), section(2, 110.0, 1.4, 6.0, rate),
                          section(2, 2600.0, 1.2, 4.0, rate), section(1, 5200.0, 0.8, 0.0, rate),
                          section(1, 6500.0, 0.6, 0.0, rate) };
    // A second, as cabinet recordings are kept: the convolver sets a cabinet's level from the
    // RMS of the response's first half, a rule made for files of that length (a 50 ms file
    // played 25 dB quieter). The sections have died away long before; the rest is their decay.
    const int n = static_cast<int>(rate * cabinetSeconds);
    const int fade = n / 4;
    std::vector<float> ir(static_cast<std::size_t>(n));
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        double y = i == 0 ? 1.0 : 0.0;
        for (auto& s : sections)
            y = s.run(y);
        const double window = i < n - fade ? 1.0 : 0.5 + 0.5 * std::cos(M_PI * (i - (n - fade)) / fade);
        ir[static_cast<std::size_t>(i)] = static_cast<float>(y * window);
        peak = std::max(peak, std::fabs(ir[static_cast<std::size_t>(i)]));
    }
    if (peak > 0.0f)
        for (auto& v : ir)
            v /= peak;
    return ir;
}
}   // namespace kypmaterial
