#include "tests/clones/clone_fixture.h"

#include "common/clones/clonecontainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace clonefixture
{
namespace
{
void responsePoints(Writer& w, const std::vector<double>& levels)
{
    w.u64(levels.size());
    for (double l : levels)
    {
        w.i32(7);
        w.f64(1000.0 * l);
        w.f64(l);
        w.f64(l * 2);
        w.f64(l * 3);
        w.f64(l * 4);
    }
}

// Points of a real response: each level in dB, linear and relative to the loudest point.
void responsePoints(Writer& w, const std::vector<std::pair<double, double>>& points)
{
    double loudest = -HUGE_VAL;
    for (const auto& p : points)
        loudest = std::max(loudest, p.second);
    w.u64(points.size());
    for (const auto& [frequency, db] : points)
    {
        w.i32(7);
        w.f64(frequency);
        w.f64(db);
        w.f64(std::pow(10.0, db / 20));
        w.f64(db - loudest);
        w.f64(std::pow(10.0, (db - loudest) / 20));
    }
}

void targetPoints(Writer& w, const Payload& p)
{
    if (p.targetPoints.empty())
        responsePoints(w, p.targetLevels);
    else
        responsePoints(w, p.targetPoints);
}

void curvePoints(Writer& w, const std::vector<double>& levels)
{
    w.u64(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        w.i32(int32_t(i));
        w.f64(-0.1 * double(i + 1));   // value
        w.f64(9.0);                    // secondary
        w.f64(levels[i]);              // level
    }
}

void snapshot(Writer& w, const Snapshot& s, const std::vector<double>& taps)
{
    w.i32(s.version);
    w.f64(0.75);   // auxValue
    for (int i = 0; i < 4; ++i)
        w.samples(taps);
    w.samples({ 1.0, 0.5 });   // eqReference
    w.i32(1);
    for (int i = 0; i < 10; ++i)   // postDistLevel, postDistLevelEqMatch and minusCabLevel at 5, 7, 8
        w.f64((0.5 + 0.01 * i) * (i == 5 || i == 7 || i == 8 ? s.outputLevel : 1.0));
    w.i32(1);   // distortionVersion
    w.i32(3);   // distortionMode
    for (int i = 0; i < 13; ++i)
        w.f64(i == 4 ? s.drive : 1.5 + i);
    w.byte(false);   // distortionAntialiased
    w.i32(s.curveVersion);
    curvePoints(w, s.pointLevels);
    w.f64(4.0);   // depth
    if (s.curveVersion >= 3)
        w.samples(s.curve);
    else if (s.curveVersion >= 1)
    {
        w.u64(s.curve.size());
        for (double c : s.curve)
            w.f32(float(c));
    }
    if (s.curveVersion >= 2)
        curvePoints(w, { 0.2, 0.4 });
    if (s.curveVersion >= 4)
        w.f64(0.3);   // speed
    if (s.version >= 1)
    {
        w.i32(2);
        for (int i = 0; i < 4; ++i)
            w.f64(0.1 * i);
    }
    if (s.version >= 2)
        w.i32(int32_t(taps.size()));
    if (s.version >= 3)
        w.f32(s.gainDb);
}
}   // namespace

Bytes payload(const Payload& p)
{
    Writer w;
    const uint32_t V = p.version;
    w.u32(V);
    targetPoints(w, p);
    w.i32(1);
    w.u32(p.firLength);
    w.byte(false);
    targetPoints(w, p);
    w.i32(1);
    w.u32(p.firLength);
    w.byte(false);
    w.samples({ 0.5, 0.25, 0.125, 0.0625 });   // eqMatchTaps
    w.samples({ 1.0 });                        // eqMatchReference
    w.i32(1);
    w.u32(p.firLength);
    targetPoints(w, p);
    // preDistGainDb .. filterSetValue3, the model's gain control at 6
    for (int i = 0; i < 10; ++i)
        w.f64(i == 6 ? p.gainDb : -1.0 - i);
    w.byte(false);   // eqMatchOn
    snapshot(w, p.state, p.state.taps);
    w.i32(p.toneVersion);
    w.i32(2);   // inputFilter
    for (double v : { 1.0, 2.0, 3.0, 4.0 })
        w.f64(v);
    if (p.toneVersion >= 1)
    {
        for (double v : { 6.0, 7.0, 8.0 })
            w.f64(v);
        w.i32(3);
        w.byte(p.lowVoicing);
    }
    w.byte(p.toneStackOn);
    w.byte(p.morphPoints > 0);
    w.u64(uint64_t(p.morphPoints));
    for (int i = 0; i < p.morphPoints; ++i)
    {
        w.i32(40 + i);
        w.text("Point " + std::to_string(i));
        w.text("clones/point" + std::to_string(i) + ".tq");
        w.i32(i);
        auto taps = p.state.taps;
        if (size_t(i) < p.morphTapCounts.size())
            taps.assign(p.morphTapCounts[size_t(i)], 0.5);
        snapshot(w, p.state, taps);
    }
    if (V >= 1)
        w.byte(false);   // cloneHasCab
    if (V >= 2)
        w.byte(true);
    if (V >= 3)
        w.i32(99);
    if (V >= 4)
        w.i32(5);
    if (V >= 5)
        w.byte(true);
    if (V >= 6)
        w.i32(6);
    if (V >= 7)
    {
        w.f32(p.sag);
        w.f32(0.5f);
        w.f32(-6.0f);
    }
    if (V >= 8)
        w.i32(8);
    if (V >= 9)
    {
        for (int i = 1; i <= 6; ++i)
            w.i32(100 + i);
        w.i32(1);
        for (double v : p.variantValues)
            w.f64(v);
        for (int i = 0; i < 4; ++i)
            w.i32(200 + i);
        w.i32(107);
        w.i32(108);
    }
    if (V >= 10)
    {
        w.i32(109);
        w.i32(p.storedModelType);
    }
    if (V >= 12)
    {
        w.i32(12);
        w.samples({ 1.0, 2.0 });
        w.samples({ 3.0 });
        w.samples({});
        w.i32(1);
        w.i32(2);
        w.i32(3);
    }
    if (V >= 13)
    {
        w.i32(13);
        w.byte(true);
        w.f32(8000.0f);
        w.f32(-2.0f);
    }
    if (V >= 14)
    {
        w.i32(110);
        w.i32(111);
        w.byte(true);
        w.i32(14);
        for (int i = 0; i < 8; ++i)
            w.f64(i);
        for (int b = 0; b < 4; ++b)
        {
            for (int i = 0; i < 3; ++i)
                w.f64(b + i);
            w.byte(true);
            w.byte(false);
        }
        for (int i = 0; i < 5; ++i)
            w.byte(i % 2 == 0);
    }
    if (V >= 15)
        w.byte(true);   // iirOversampling
    return w.bytes;
}

Bytes payloadClaiming(const Payload& p, uint64_t count)
{
    auto bytes = payload(p);
    std::memcpy(bytes.data() + 4, &count, 8);
    return bytes;
}

Bytes container(const Bytes& body, const std::vector<Entry>& entries, const Trailer& t)
{
    using namespace cloneformat;
    Writer w;
    w.bytes = body;
    std::vector<std::pair<uint32_t, uint32_t>> places;
    for (const auto& e : entries)
    {
        places.emplace_back(uint32_t(w.bytes.size()), uint32_t(e.data.size()));
        for (auto b : e.data)
            w.bytes.push_back(uint8_t(b ^ byteMask));
    }
    const auto fileSize = uint32_t(int64_t(w.bytes.size()) + trailerSize + t.sizeFieldDelta);
    for (int i = 0; i < 32; ++i)
        w.bytes.push_back(uint8_t(identifier[i]) ^ (t.scrambledIdentifier ? byteMask : 0));
    w.u32(uint32_t(t.reservedHead) ^ wordMask);
    w.u32(fileSize ^ wordMask);
    w.u32(uint32_t(t.status) ^ wordMask);
    for (int i = 0; i < 16; ++i)
        w.u32(uint32_t(i == 0 ? t.reservedFirst : 0) ^ wordMask);
    for (size_t slot = 0; slot < 16; ++slot)
    {
        char name[64] = {};
        uint32_t size = 0, offset = 0;
        if (slot < entries.size())
        {
            std::strncpy(name, entries[slot].name.c_str(), 63);
            offset = places[slot].first;
            size = places[slot].second;
        }
        for (char c : name)
            w.bytes.push_back(uint8_t(c) ^ byteMask);
        w.u32(size ^ wordMask);
        w.u32(offset ^ wordMask);
    }
    return w.bytes;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}   // namespace clonefixture
