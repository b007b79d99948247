/*
 * Turns a CaptureData into one flat run of bytes and back, and moves those bytes to and from a
 * file. Each put has a get that handles the same fields in the same order, and that order is the
 * format: there are no tags, so one field out of step shifts everything after it. Version numbers
 * stored in the records tell the reader which optional parts follow. Read errors are thrown where
 * they occur and caught in decodeCaptureData, which hands over a result only when the whole of it
 * could be read.
 */
#include "belvotrix/capture/capturedata.h"

#include "common/archive/fileutil.h"

#include <cstring>
#include <stdexcept>

namespace qevTQ
{
namespace
{
// Smallest stored size of each element, to bound the counts a file gives.
constexpr size_t resultBytes = 4 + 4 + 4 + 16 + 9 * 8, pointBytes = 4 + 20 + 4 + 16 + 88, pairBytes = 44,
                 smallBytes = 20, compactBytes = 4 + 40 + 12 + 2, spectrumBytes = 12 + 24 + 8 + 4,
                 levelBytes = 4 + 8 * 8 + 17 * 8 + 16 + 2, longBytes = 12 + 24 + 8 + 48 + 8 + 12;

// Appends each value in the machine's own byte order and without padding. The types passed to raw
// therefore fix the stored widths, and a file reads back correctly only on a machine with the same
// byte order.
class Out
{
public:
    std::vector<uint8_t> bytes;
    template <typename V>
    void raw(V v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(V));
    }
    void i32(int32_t v) { raw(v); }
    void u64(uint64_t v) { raw(v); }
    // Widening a float to double is exact, so a finite value comes back unchanged. It takes 8
    // bytes in the file, which is the 8 that In::floats passes to count.
    void f64(float v) { raw(double(v)); }
    void byte(bool v) { bytes.push_back(v ? 1 : 0); }
    void floats(const std::vector<float>& v)
    {
        u64(v.size());
        for (float x : v)
            f64(x);
    }
    void rawFloats(const std::vector<float>& v)
    {
        u64(v.size());
        for (float x : v)
            raw(x);
    }
    void text(const std::string& s)
    {
        u64(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    template <typename L, typename F>
    void list(const L& items, F each)
    {
        u64(items.size());
        for (const auto& item : items)
            each(item);
    }
};

// A reading position over bytes it does not own, which must outlive it. Each read checks what is
// left before it touches the data and throws when that is too little.
class In
{
public:
    In(const uint8_t* b, size_t n) : p(b), left(n) {}
    template <typename V>
    V raw()
    {
        if (left < sizeof(V))
            throw std::runtime_error("the capture data file ends early");
        V v;
        std::memcpy(&v, p, sizeof(V));
        p += sizeof(V);
        left -= sizeof(V);
        return v;
    }
    int32_t i32() { return raw<int32_t>(); }
    float f64() { return float(raw<double>()); }
    bool byte() { return raw<uint8_t>() != 0; }
    // Checks a stored count before anything is allocated for it. Dividing what is left, instead of
    // multiplying the count, cannot overflow: with 100 bytes left and 44 per pair, 2 passes and 3
    // is refused. elementBytes must be the smallest stored size, without the optional parts, or
    // valid short elements would be refused.
    size_t count(size_t elementBytes)
    {
        const auto n = raw<uint64_t>();
        if (n > left / elementBytes)
            throw std::runtime_error("a count in the capture data file is larger than the data that follow it");
        return size_t(n);
    }
    void floats(std::vector<float>& v)
    {
        v.resize(count(8));
        for (auto& x : v)
            x = f64();
    }
    void rawFloats(std::vector<float>& v)
    {
        v.resize(count(4));
        for (auto& x : v)
            x = raw<float>();
    }
    std::string text()
    {
        // count(1) has already made sure that n bytes are left, so the string and the advance
        // below stay inside the buffer.
        const size_t n = count(1);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
    template <typename L, typename F>
    void list(L& items, size_t elementBytes, F each)
    {
        items.resize(count(elementBytes));
        for (auto& item : items)
            each(item);
    }
    size_t remaining() const { return left; }

private:
    const uint8_t* p;
    size_t left;
};

//==============================================================================
void put(Out& o, const PairEntry& e)
{
    // The leading integer goes out as 0, and the reader puts what it finds there into v[5]; a v[5]
    // set in memory is therefore not stored.
    o.i32(0);
    for (int i = 0; i < 5; ++i)
        o.f64(e.v[size_t(i)]);
}
void get(In& in, PairEntry& e)
{
    e.v[5] = float(in.i32());
    for (int i = 0; i < 5; ++i)
        e.v[size_t(i)] = in.f64();
}

void put(Out& o, const LevelRecord& r)
{
    o.i32(r.version);
    for (const auto& l : r.lists)
        o.floats(l);
    for (float v : r.values)
        o.f64(v);
    for (int32_t v : r.ints)
        o.i32(v);
    o.byte(r.flagA);
    o.byte(r.flagB);
    // The lists chosen by the flags follow a second time here, after the loop above has written
    // them all. The reader does the same, so the later copy is the one that stays, and both
    // functions have to change together.
    if (r.version >= 1)
    {
        if (r.flagA)
            o.floats(r.lists[5]);
        if (r.flagB)
        {
            o.floats(r.lists[6]);
            o.floats(r.lists[7]);
        }
    }
    // The versions add up: version 3 carries the parts of 1 and 2 as well, in that order, and
    // version 0 ends after the flags.
    if (r.version >= 2)
        o.floats(r.ninth);
    if (r.version >= 3)
        for (float v : r.extra)
            o.f64(v);
}
void get(In& in, LevelRecord& r)
{
    r.version = in.i32();
    for (auto& l : r.lists)
        in.floats(l);
    for (auto& v : r.values)
        v = in.f64();
    for (auto& v : r.ints)
        v = in.i32();
    r.flagA = in.byte();
    r.flagB = in.byte();
    if (r.version >= 1)
    {
        if (r.flagA)
            in.floats(r.lists[5]);
        if (r.flagB)
        {
            in.floats(r.lists[6]);
            in.floats(r.lists[7]);
        }
    }
    if (r.version >= 2)
        in.floats(r.ninth);
    if (r.version >= 3)
        for (auto& v : r.extra)
            v = in.f64();
}

void put(Out& o, const SpectrumEntry& s)
{
    o.i32(0);
    o.i32(s.a);
    o.i32(s.b);
    for (float v : s.values)
        o.f64(v);
    // The spectrum is stored as 4-byte floats, unlike the other values of this entry, so it must
    // be read with rawFloats; floats would expect 8 bytes for each.
    o.rawFloats(s.spectrum);
    o.i32(s.tail);
}
void get(In& in, SpectrumEntry& s)
{
    in.i32();
    s.a = in.i32();
    s.b = in.i32();
    for (auto& v : s.values)
        v = in.f64();
    in.rawFloats(s.spectrum);
    s.tail = in.i32();
}

void put(Out& o, const FiveValueRecord& f)
{
    o.i32(f.version);
    o.f64(f.v[0]);
    o.f64(f.v[1]);
    o.f64(f.v[2]);
    // v[4] goes before v[3], because v[3] is present only from version 1 and so has to come last.
    // A version-0 record holds four values and leaves v[3] as it was.
    o.f64(f.v[4]);
    if (f.version >= 1)
        o.f64(f.v[3]);
}
void get(In& in, FiveValueRecord& f)
{
    f.version = in.i32();
    f.v[0] = in.f64();
    f.v[1] = in.f64();
    f.v[2] = in.f64();
    f.v[4] = in.f64();
    if (f.version >= 1)
        f.v[3] = in.f64();
}

void put(Out& o, const TQStimCap_Test& t)
{
    // This is the number the reader takes into enabled and tests before it reads e. It is written
    // as 1 because e is always written below; the enabled of the test in memory is not stored.
    o.i32(1);
    o.i32(t.kind);
    o.i32(t.id);
    o.i32(t.flags);
    for (float v : { t.a, t.c, t.freq, t.duration, t.levelDb, t.i, t.j, t.k, t.l, t.e })
        o.f64(v);
}
void get(In& in, TQStimCap_Test& t)
{
    t.enabled = in.i32();
    t.kind = in.i32();
    t.id = in.i32();
    t.flags = in.i32();
    for (float* v : { &t.a, &t.c, &t.freq, &t.duration, &t.levelDb, &t.i, &t.j, &t.k, &t.l })
        *v = in.f64();
    if (t.enabled >= 1)
        t.e = in.f64();
}

void put(Out& o, const ResponseBlock& b)
{
    o.i32(b.version);
    // The order here is second, single, first. It must match the reader, as the integers carry
    // nothing to tell them apart.
    o.list(b.points, [&](const PointRecord& p) {
        o.i32(p.version);
        for (int32_t v : p.second)
            o.i32(v);
        o.i32(p.single);
        for (int32_t v : p.first)
            o.i32(v);
        for (float v : p.values)
            o.f64(v);
        if (p.version >= 1)
            o.i32(p.tail);
    });
    auto pairs = [&](const std::vector<PairEntry>& l) { o.list(l, [&](const PairEntry& e) { put(o, e); }); };
    pairs(b.pairsA);
    pairs(b.pairsB);
    o.list(b.levels, [&](const LevelRecord& r) { put(o, r); });
    // No count is written for the groups themselves, only for the pairs in each list. The reader
    // fills as many lists as its own block has, so changing that number changes the format.
    for (const auto& l : b.groupA)
        pairs(l);
    for (const auto& l : b.groupB)
        pairs(l);
    if (b.version >= 1)
    {
        o.list(b.spectra, [&](const SpectrumEntry& s) { put(o, s); });
        o.i32(b.value);
    }
}
void get(In& in, ResponseBlock& b)
{
    b.version = in.i32();
    // pointBytes leaves out the tail of version 1, so a list of version-0 points at the very end
    // of the data still passes the count check.
    in.list(b.points, pointBytes, [&](PointRecord& p) {
        p.version = in.i32();
        for (auto& v : p.second)
            v = in.i32();
        p.single = in.i32();
        for (auto& v : p.first)
            v = in.i32();
        for (auto& v : p.values)
            v = in.f64();
        if (p.version >= 1)
            p.tail = in.i32();
    });
    auto pairs = [&](std::vector<PairEntry>& l) { in.list(l, pairBytes, [&](PairEntry& e) { get(in, e); }); };
    pairs(b.pairsA);
    pairs(b.pairsB);
    in.list(b.levels, levelBytes, [&](LevelRecord& r) { get(in, r); });
    for (auto& l : b.groupA)
        pairs(l);
    for (auto& l : b.groupB)
        pairs(l);
    if (b.version >= 1)
    {
        in.list(b.spectra, spectrumBytes, [&](SpectrumEntry& s) { get(in, s); });
        b.value = in.i32();
    }
}

void put(Out& o, const StageDataBlock& b)
{
    o.i32(b.version);
    o.list(b.compact, [&](const CompactEntry& c) {
        o.i32(c.version);
        for (float v : c.values)
            o.f64(v);
        for (int32_t v : c.ints)
            o.i32(v);
        o.byte(c.flagA);
        o.byte(c.flagB);
        if (c.version >= 1)
            o.i32(c.tail);
    });
    o.list(b.levels, [&](const LevelRecord& r) { put(o, r); });
    o.list(b.small, [&](const SmallEntry& s) {
        o.i32(0);
        o.f64(s.a);
        o.f64(s.b);
    });
    // A version-0 block ends after the small entries. On reading one, spectra and value keep what
    // the block was constructed with.
    if (b.version >= 1)
    {
        o.list(b.spectra, [&](const SpectrumEntry& s) { put(o, s); });
        o.i32(b.value);
    }
}
void get(In& in, StageDataBlock& b)
{
    b.version = in.i32();
    in.list(b.compact, compactBytes, [&](CompactEntry& c) {
        c.version = in.i32();
        for (auto& v : c.values)
            v = in.f64();
        for (auto& v : c.ints)
            v = in.i32();
        c.flagA = in.byte();
        c.flagB = in.byte();
        if (c.version >= 1)
            c.tail = in.i32();
    });
    in.list(b.levels, levelBytes, [&](LevelRecord& r) { get(in, r); });
    in.list(b.small, smallBytes, [&](SmallEntry& s) {
        in.i32();
        s.a = in.f64();
        s.b = in.f64();
    });
    if (b.version >= 1)
    {
        in.list(b.spectra, spectrumBytes, [&](SpectrumEntry& s) { get(in, s); });
        b.value = in.i32();
    }
}

void put(Out& o, const WaveSetupRecord& w)
{
    o.i32(w.version);
    for (float v : w.a)
        o.f64(v);
    o.f64(w.b);
    for (int32_t v : w.ints)
        o.i32(v);
    o.text(w.text);
    if (w.version >= 1)
    {
        for (float v : w.c)
            o.f64(v);
        // A double holds whole numbers exactly only up to 2^53 = 9007199254740992; a larger
        // integer may come back rounded.
        o.raw(double(w.integer));
        for (int32_t v : w.ints2)
            o.i32(v);
    }
}
void get(In& in, WaveSetupRecord& w)
{
    w.version = in.i32();
    for (auto& v : w.a)
        v = in.f64();
    w.b = in.f64();
    for (auto& v : w.ints)
        v = in.i32();
    w.text = in.text();
    if (w.version >= 1)
    {
        for (auto& v : w.c)
            v = in.f64();
        // 9.2e18 lies just under 2^63, about 9.223e18, beyond which the cast to int64_t is
        // undefined. The negated test below refuses NaN as well.
        const double d = in.raw<double>();
        // an integer stored as a double: values beyond the integer range are refused, not cast
        if (! (d >= -9.2e18 && d <= 9.2e18))
            throw std::runtime_error("a wave setting in the capture data file is out of range");
        w.integer = int64_t(d);
        for (auto& v : w.ints2)
            v = in.i32();
    }
}

void putResult(Out& o, const StimCapTestResult& r)
{
    // The versions written are those held in the records, not the newest ones, so a result that
    // was read from an older file goes out again with the same optional parts.
    o.i32(r.version);
    o.i32(r.valid ? 1 : 0);
    put(o, r.test);
    put(o, r.response);
    put(o, r.stage);
    o.i32(r.level.version);
    put(o, r.level.five);
    for (float v : r.level.measured)
        o.f64(v);
    if (r.level.version >= 1)
        o.i32(r.level.value);
    const auto& w = r.wave;
    o.i32(w.version);
    o.floats(w.stimulus);
    put(o, w.setup);
    put(o, w.stats);
    if (w.version >= 1)
        o.i32(w.value);
    if (w.version >= 2)
        o.floats(w.response);
    if (r.version >= 1)
    {
        // The latency goes out as a 0, then third, first and second. The reader keeps the leading
        // number in spare, which is not written back.
        o.i32(0);
        o.i32(r.latency.third);
        o.f64(r.latency.first);
        o.i32(r.latency.second);
    }
    if (r.version >= 2)
    {
        o.i32(r.longs.version);
        o.list(r.longs.entries, [&](const LongEntry& e) {
            o.i32(0);
            for (int32_t v : e.i)
                o.i32(v);
            for (float v : e.f)
                o.f64(v);
            for (int32_t v : e.j)
                o.i32(v);
            for (float v : e.g)
                o.f64(v);
            o.raw(double(e.integer));
            for (int32_t v : e.k)
                o.i32(v);
        });
        o.list(r.longs.levels, [&](const LevelRecord& l) { put(o, l); });
        o.i32(r.longs.value);
    }
}

void getResult(In& in, StimCapTestResult& r)
{
    // Parts that the stored version lacks are skipped, and their fields keep the values r came
    // with; decodeCaptureData passes a newly made result for each entry.
    r.version = in.i32();
    r.valid = in.i32() != 0;
    get(in, r.test);
    get(in, r.response);
    get(in, r.stage);
    r.level.version = in.i32();
    get(in, r.level.five);
    for (auto& v : r.level.measured)
        v = in.f64();
    if (r.level.version >= 1)
        r.level.value = in.i32();
    auto& w = r.wave;
    w.version = in.i32();
    in.floats(w.stimulus);
    get(in, w.setup);
    get(in, w.stats);
    if (w.version >= 1)
        w.value = in.i32();
    if (w.version >= 2)
        in.floats(w.response);
    if (r.version >= 1)
    {
        r.latency.spare = in.i32();
        r.latency.third = in.i32();
        r.latency.first = in.f64();
        r.latency.second = in.i32();
    }
    if (r.version >= 2)
    {
        r.longs.version = in.i32();
        // longBytes is the least an entry takes, so the count check bounds how many entries are
        // created before the first one is read.
        in.list(r.longs.entries, longBytes, [&](LongEntry& e) {
            in.i32();
            for (auto& v : e.i)
                v = in.i32();
            for (auto& v : e.f)
                v = in.f64();
            for (auto& v : e.j)
                v = in.i32();
            for (auto& v : e.g)
                v = in.f64();
            const double d = in.raw<double>();
            if (! (d >= -9.2e18 && d <= 9.2e18))
                throw std::runtime_error("an entry of the capture data file is out of range");
            e.integer = int64_t(d);
            for (auto& v : e.k)
                v = in.i32();
        });
        in.list(r.longs.levels, levelBytes, [&](LevelRecord& l) { get(in, l); });
        r.longs.value = in.i32();
    }
}
}   // namespace

std::vector<uint8_t> encodeCaptureData(const CaptureData& data)
{
    Out o;
    // The file as a whole is always written as version 2, whatever data.version says, since the
    // level and the summary below are written unconditionally.
    o.i32(2);
    o.i32(data.referenceTestId);
    o.u64(data.results.size());
    for (const auto& [id, result] : data.results)
    {
        o.i32(id);
        putResult(o, result);
    }
    // The level is a plain 4-byte float, not widened like most others, and the reader takes it
    // with raw<float>.
    o.raw(data.measuredLevel);
    // Holds the place of summary[0], whose value in memory is not stored. The reader runs over the
    // whole summary, so the 0 is needed to keep the later words in place.
    o.i32(0);
    for (size_t i = 1; i < data.summary.size(); ++i)
        o.i32(data.summary[i]);
    // bytes is a member and not a local variable, so without the move the whole buffer would be
    // copied on return.
    return std::move(o.bytes);
}

bool decodeCaptureData(const uint8_t* bytes, size_t size, CaptureData& into, std::string* error)
{
    // Everything is read into this local object first. If a read throws halfway, the caller's data
    // stay untouched and only the error text is set.
    CaptureData d;
    d.measuredLevel = into.measuredLevel;   // a version-0 file keeps the caller's level
    d.summary[0] = into.summary[0];
    try
    {
        In in(bytes, size);
        d.version = in.i32();
        // Only negative versions are refused. One above 2 is read as far as version 2 goes, and
        // the bytes after that are left unread.
        if (d.version < 0)
            throw std::runtime_error("the capture data file has an unknown version");
        d.referenceTestId = in.i32();
        // Each result takes at least its 4-byte id and resultBytes, 4 + 100 = 104 bytes, so 1000
        // bytes left allow a count of 9 at most.
        const size_t n = in.count(4 + resultBytes);
        for (size_t i = 0; i < n; ++i)
        {
            const int32_t id = in.i32();
            StimCapTestResult r;
            getResult(in, r);
            d.results.emplace(id, std::move(r));   // a repeated id keeps the first
        }
        if (d.version >= 1)
            d.measuredLevel = in.raw<float>();
        // For a version-2 file this also replaces the summary[0] taken over from the caller above;
        // with an older version the caller's word remains.
        if (d.version >= 2)
            for (auto& w : d.summary)
                w = in.i32();
    }
    catch (const std::exception& e)
    {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
    into = std::move(d);
    return true;
}

bool writeCaptureData(const std::string& path, const CaptureData& data, std::string* error)
{
    // The bytes are complete in memory before the file is touched. A path that gives the default
    // juce::File is reported as a failed write.
    const auto bytes = encodeCaptureData(data);
    const auto file = fileFromPath(juce::String::fromUTF8(path.c_str()));
    if (file == juce::File() || ! replaceFileWithData(file, bytes.data(), bytes.size()))
    {
        if (error != nullptr)
            *error = "the capture data file could not be written: " + path;
        return false;
    }
    return true;
}

bool readCaptureData(const std::string& path, CaptureData& into, std::string* error)
{
    const auto file = fileFromPath(juce::String::fromUTF8(path.c_str()));
    juce::MemoryBlock block;
    // a capture of a few minutes is some tens of megabytes; larger files are no capture
    constexpr juce::int64 largest = juce::int64(1) << 30;
    // The size is tested before loading, so a huge file is refused without taking memory for it.
    // The limit is 2^30 = 1073741824 bytes, and a file of exactly that size is still read.
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > largest || ! file.loadFileAsData(block))
    {
        if (error != nullptr)
            *error = "the capture data file could not be read: " + path;
        return false;
    }
    return decodeCaptureData(static_cast<const uint8_t*>(block.getData()), block.getSize(), into, error);
}
}   // namespace qevTQ
