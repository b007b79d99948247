/*
 * Turns capture results into a flat binary stream and back through two mirrored classes. Writer
 * emits the fields in one fixed order through cereal's binary archive, which stores neither names
 * nor type tags, so Reader must take the same widths in the same order; a change to one class
 * needs the matching change in the other. Writer produces a single layout, while Reader also takes
 * lower version words, under which certain fields are absent. The two functions at the end loop
 * over the map entries, and the reading one turns exceptions into a return value and a message.
 */
#include "belvotrix/fitting/captureio.h"

#include <cereal/archives/binary.hpp>
#include <cmath>
#include <stdexcept>

namespace qevTQ
{
namespace
{
// The fewest bytes one element of each list can take, to bound a count before anything is allocated.
constexpr uint64_t stepBytes = 4 + 5 * 8 + 4 * 4 + 1 + 4;
// A frame without bins takes 4 + 4 + 8 + 4 + 8 + 4 + 64 + 8 = 104 bytes, the second 8 being the
// length of its bin list. These bounds must not exceed the true smallest size, or Reader::count
// would refuse good data.
constexpr uint64_t frameBytes = 4 + 4 + 8 + 4 + 8 + 4 + 8 * 8 + 8;
constexpr uint64_t pointBytes = 4 + 5 * 8;
constexpr uint64_t transferBytes = 4 + 2 * 8;
constexpr uint64_t curveBytes = 4 + 8;
constexpr uint64_t resultBytes = 4 + 4 + 4 * 4 + 10 * 8;
constexpr uint32_t largestFrame = 1u << 16;

class Writer
{
public:
    explicit Writer(std::ostream& s) : ar(s) {}
    void w4(uint32_t v) { ar(v); }
    // Each float has an exact double, so Reader::d gets the same value back when it narrows.
    void d(float v) { ar(double(v)); }
    // Fixed at 64 bits, so the stored width does not depend on the platform's size_t.
    void count(size_t n) { ar(uint64_t(n)); }
    void floats(const std::vector<float>& v)
    {
        count(v.size());
        for (const float x : v)
            d(x);
    }
    void byte(bool b) { ar(uint8_t(b ? 1 : 0)); }

    // Only the linear magnitudes go out; Reader::frame rebuilds the normalised and decibel lists
    // from them. It accepts a frame only when the list holds size / 2 values, so that relation
    // must already hold here.
    void frame(const fitting::FftFrame& f)
    {
        w4(1);
        w4(f.size);
        d(f.sampleRate);
        w4(uint32_t(f.windowKind));
        floats(f.magnitudes);
        w4(f.fundamentalBin);
        for (const float v : { f.fundamentalHz, f.thdPercent, f.evenPercent, f.oddPercent, f.evenOddRatio, f.centroidHz,
                               f.lowHighRatio, f.spreadHz })
            d(v);
        d(f.rms);
    }

    // The version words written here are mostly constants that describe the layout being emitted,
    // not the version fields of the record. A record read with version 0 is therefore written
    // again as version 2.
    void result(const fit::StimCapTestResult<float>& r)
    {
        w4(2);
        w4(r.state);
        const auto& t = r.test;
        w4(1);
        w4(t.enabled);
        w4(t.type);
        w4(t.kind);
        // Values 1 and 7 are not stored, nor are the test's name and extra word; after a read they
        // have their defaults, such as -10 and 8000 for the two values. Value 4 follows last
        // because a version 0 test record ends before it.
        for (const size_t i : { 0, 2, 3, 5, 6, 8, 9, 10, 11 })
            d(t.values[i]);
        d(t.values[4]);
        // Analysis block: the response points are its first point list.
        w4(1);
        // The empty lists still hold their places in the layout. Reader::result expects a count at
        // each of them, so dropping one would shift all that follows.
        count(0);
        count(r.response.size());
        for (const auto& p : r.response)
        {
            w4(uint32_t(p.spare));
            for (const float v :
                 { p.frequency, p.levelDb, p.levelLinear, p.normalisedLevelDb, p.normalisedLevelLinear })
                d(v);
        }
        count(0);   // second point list
        count(0);   // frames
        for (int i = 0; i < 8; ++i)
            count(0);
        count(0);   // curve records
        w4(0);
        // Stage data.
        const auto& s = r.data;
        w4(1);
        count(s.steps.size());
        for (const auto& st : s.steps)
        {
            w4(1);
            for (const float v : { st.levelDb, st.amplitude, st.requestedHz, st.snappedHz, st.fifth })
                d(v);
            w4(uint32_t(st.oscillatorMode));
            w4(st.word1);
            w4(st.word2);
            w4(st.bin);
            byte(st.flag);
            w4(st.word3);
        }
        count(s.frames.size());
        for (const auto& f : s.frames)
            frame(f);
        count(s.transferPoints.size());
        for (const auto& p : s.transferPoints)
        {
            w4(0);
            // Element 0 of a transfer point is not stored; Reader sets it to zero.
            d(p[1]);
            d(p[2]);
        }
        count(s.curves.size());
        for (const auto& c : s.curves)
        {
            // Unlike the block versions around it, a curve's own version is passed through
            // unchanged.
            w4(c.version);
            floats(c.values);
        }
        w4(s.word);
        // Level block: the three level values in its level record.
        w4(1);
        w4(1);
        d(r.levels[0]);
        d(r.levels[1]);
        d(r.levels[2]);
        d(0);
        d(0);
        for (const float v : { 1.0f, 0.0f, 1.0f, -1.0f })
            d(v);
        w4(0);
        // Response block: the wave test's sample lists.
        w4(2);
        floats(r.firstSamples);
        w4(0);   // settings record
        w4(1);
        for (int i = 0; i < 5; ++i)
            d(0);
        w4(0);
        floats(r.secondSamples);
        // Gain block.
        w4(0);
        w4(0);
        d(r.outputLevel);
        w4(0);
        // Extra block.
        w4(1);
        count(0);
        count(0);
        w4(0);
    }

    cereal::BinaryOutputArchive ar;
};

class Reader
{
public:
    // Finds the end of the stream once by seeking there and returning to the starting position.
    // All later count checks rest on this end, so the stream must not grow or shrink while it is
    // read.
    explicit Reader(std::istream& s) : in(s), ar(s)
    {
        const auto here = in.tellg();
        in.seekg(0, std::ios::end);
        const auto last = in.tellg();
        in.seekg(here);
        if (here < 0 || last < here || ! in)
            throw std::runtime_error("the capture data cannot be measured");
        end = uint64_t(std::streamoff(last));
    }
    // The minimum keeps the subtraction from wrapping below zero. A stream whose position cannot
    // be told counts as having nothing left, which makes count() refuse any list that is not
    // empty.
    uint64_t remaining()
    {
        const auto here = in.tellg();
        return here < 0 ? 0 : end - std::min<uint64_t>(end, uint64_t(std::streamoff(here)));
    }
    uint32_t w4()
    {
        // cereal throws when fewer bytes arrive than asked for, so v is never returned unset.
        uint32_t v;
        ar(v);
        return v;
    }
    float d()
    {
        double v;
        ar(v);
        return float(v);
    }
    bool byte()
    {
        uint8_t v;
        ar(v);
        return v != 0;
    }
    // Compares by division, since n * elementBytes could overflow for a damaged count. With 100
    // bytes left and 44 per point, 100 / 44 gives 2, so a count of 3 throws before the caller
    // resizes anything.
    size_t count(uint64_t elementBytes)
    {
        uint64_t n;
        ar(n);
        if (n > remaining() / elementBytes)
            throw std::length_error("a count in the capture data is larger than the data that follow it");
        return size_t(n);
    }
    void floats(std::vector<float>& v)
    {
        v.resize(count(8));
        for (auto& x : v)
            x = d();
    }
    void skipPoints()
    {
        for (size_t n = count(pointBytes); n > 0; --n)
        {
            w4();
            for (int i = 0; i < 5; ++i)
                d();
        }
    }

    void frame(fitting::FftFrame& f)
    {
        w4();
        const uint32_t size = w4();
        const float rate = d();
        const int32_t window = int32_t(w4());
        // A power of two shares no bit with the number below it: 1024 & 1023 is 0, but 1000 & 999
        // is 992. The rate test is written as a negated range so that a NaN, which fails both
        // comparisons, is refused too.
        if (size < 4 || size > largestFrame || (size & (size - 1)) != 0 || ! (rate > 0 && rate < 1e7f))
            throw std::runtime_error("an analysis frame in the capture data has an impossible size or rate");
        f.prepare(rate, size, window);
        std::vector<float> m;
        floats(m);
        if (m.size() != size / 2)
            throw std::runtime_error("an analysis frame in the capture data holds the wrong number of bins");
        float peak = 0;
        for (size_t k = 0; k < m.size(); ++k)
        {
            if (! std::isfinite(m[k]))
                throw std::runtime_error("an analysis frame in the capture data holds a value that is not a number");
            f.magnitudes[k] = m[k];
            peak = std::max(peak, m[k]);
        }
        // The derived lists are computed after the whole list is read because they need its peak.
        // With a peak of 0.5, a bin of 0.05 normalises to 0.1, which is -20 dB, while its own
        // level is about -26 dB. Values up to 1e-12 get the floor of -240 dB, which also keeps
        // zero away from the logarithm; an all-zero frame has every normalised value at 0.
        for (size_t k = 0; k < m.size(); ++k)
        {
            const float n = peak > 0 ? m[k] / peak : 0.0f;
            f.normalisedMagnitudes[k] = n;
            f.levelsDb[k] = m[k] > 1e-12f ? 20 * std::log10(m[k]) : -240.0f;
            f.normalisedLevelsDb[k] = n > 1e-12f ? 20 * std::log10(n) : -240.0f;
        }
        f.fundamentalBin = w4();
        for (float* v : { &f.fundamentalHz, &f.thdPercent, &f.evenPercent, &f.oddPercent, &f.evenOddRatio,
                          &f.centroidHz, &f.lowHighRatio, &f.spreadHz })
            *v = d();
        f.rms = d();
    }

    // Expects a freshly constructed record, since a field that the stored version lacks is left as
    // it was. Words read without being kept still have to be consumed to stay in step with the
    // layout.
    void result(fit::StimCapTestResult<float>& r)
    {
        r.version = w4();
        r.state = w4();
        auto& t = r.test;
        t.version = w4();
        t.enabled = w4();
        t.type = w4();
        t.kind = w4();
        for (const size_t i : { 0, 2, 3, 5, 6, 8, 9, 10, 11 })
            t.values[i] = d();
        if (t.version != 0)
            t.values[4] = d();
        const uint32_t analysis = w4();
        // An element size of 1 is the loosest bound; the list has to be empty anyway, as its
        // elements could not be stepped over.
        if (count(1) != 0)
            throw std::runtime_error("the capture data holds analysis records this program does not read");
        r.response.resize(count(pointBytes));
        for (auto& p : r.response)
        {
            p.spare = int32_t(w4());
            for (float* v :
                 { &p.frequency, &p.levelDb, &p.levelLinear, &p.normalisedLevelDb, &p.normalisedLevelLinear })
                *v = d();
        }
        skipPoints();
        if (count(frameBytes) != 0)
            throw std::runtime_error("the capture data holds analysis frames this program does not read");
        for (int i = 0; i < 8; ++i)
            skipPoints();
        if (analysis != 0)
        {
            if (count(curveBytes) != 0)
                throw std::runtime_error("the capture data holds curve records this program does not read");
            w4();
        }
        auto& s = r.data;
        s.version = w4();
        s.steps.resize(count(stepBytes));
        for (auto& st : s.steps)
        {
            w4();
            for (float* v : { &st.levelDb, &st.amplitude, &st.requestedHz, &st.snappedHz, &st.fifth })
                *v = d();
            st.oscillatorMode = int32_t(w4());
            st.word1 = w4();
            st.word2 = w4();
            st.bin = w4();
            st.flag = byte();
            st.word3 = w4();
        }
        s.frames.resize(count(frameBytes));
        for (auto& f : s.frames)
            frame(f);
        s.transferPoints.resize(count(transferBytes));
        for (auto& p : s.transferPoints)
        {
            w4();
            p[0] = 0;
            p[1] = d();
            p[2] = d();
        }
        // Version 0 stage data ends after the transfer points, so the curves and the last word
        // keep their defaults.
        if (s.version != 0)
        {
            s.curves.resize(count(curveBytes));
            for (auto& c : s.curves)
            {
                c.version = w4();
                floats(c.values);
            }
            s.word = w4();
        }
        const uint32_t level = w4();
        const uint32_t record = w4();
        r.levels[0] = d();
        r.levels[1] = d();
        r.levels[2] = d();
        d();
        if (record != 0)
            d();
        for (int i = 0; i < 4; ++i)
            d();
        if (level != 0)
            w4();
        const uint32_t response = w4();
        floats(r.firstSamples);
        w4();
        const uint32_t responseLevel = w4();
        for (int i = 0; i < 4; ++i)
            d();
        if (responseLevel != 0)
            d();
        if (response != 0)
            w4();
        // The second sample list depends on the response block's own version word, not on that of
        // the result. Writer puts 2 there.
        if (response > 1)
            floats(r.secondSamples);
        if (r.version >= 1)
        {
            w4();
            w4();
            r.outputLevel = d();
            w4();
        }
        if (r.version >= 2)
        {
            const uint32_t extra = w4();
            if (count(1) != 0 || count(frameBytes) != 0)
                throw std::runtime_error("the capture data holds extra records this program does not read");
            if (extra != 0)
                w4();
        }
    }

    std::istream& in;
    cereal::BinaryInputArchive ar;
    uint64_t end = 0;
};
}   // namespace

void writeCaptureResults(std::ostream& out, const fit::StimCapResults<float>& results)
{
    Writer w(out);
    w.count(results.size());
    // The map yields its keys in ascending order, so equal results give the same order of records.
    for (const auto& [kind, r] : results)
    {
        w.w4(kind);
        w.result(r);
    }
}

bool readCaptureResults(std::istream& in, fit::StimCapResults<float>& results, std::string* error)
{
    results.clear();
    try
    {
        Reader r(in);
        const size_t n = r.count(resultBytes);
        for (size_t i = 0; i < n; ++i)
        {
            // A new record for each entry, so nothing from the previous one shows through where a
            // version leaves fields out.
            fit::StimCapTestResult<float> one;
            const uint32_t kind = r.w4();
            r.result(one);
            results.emplace(kind, std::move(one));   // the first entry of a kind stays
        }
        return true;
    }
    catch (const cereal::Exception&)
    {
        // cereal::Exception derives from std::runtime_error, so this handler must stand before the
        // general one to give its own message. Both clear the map, which may already hold the
        // entries read before the failure.
        results.clear();
        if (error != nullptr)
            *error = "the capture data ends early";
        return false;
    }
    catch (const std::exception& e)
    {
        results.clear();
        if (error != nullptr)
            *error = e.what();
        return false;
    }
}
}   // namespace qevTQ
