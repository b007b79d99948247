/*
 * Checks that capture results survive a trip through the binary writer and reader, that the reader
 * refuses cut or altered bytes, and that the stage tools find a plateau, mirror a transfer curve
 * and load wave files. sampleResult builds a record, bytesOf turns a map of them into a string and
 * readBack parses such a string, so damage is done to plain bytes in memory. The damage cases
 * patch fixed offsets, which ties them to the stored layout and to the list lengths sampleResult
 * picks.
 */
#include "belvotrix/fitting/captureio.h"
#include "belvotrix/fitting/stagetools.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using qevTQ::fit::StimCapTestResult;

namespace
{
// The scale makes records differ: with 2 the step levels are 0, -20 and -40 dB, with 1 they are 0,
// -10 and -20 dB. A reader that mixed up two entries of the map would therefore show.
StimCapTestResult<float> sampleResult(float scale)
{
    StimCapTestResult<float> r;
    r.state = 1;
    r.test.kind = 9;
    r.test.values[4] = 1234;
    r.test.name = L"ignored";
    r.test.values[1] = 99;
    for (int i = 0; i < 3; ++i)
    {
        qevTQ::fit::StimCapStep s;
        s.levelDb = -10.0f * float(i) * scale;
        s.amplitude = std::pow(10.0f, s.levelDb / 20);
        s.bin = 21;
        s.flag = i == 1;
        r.data.steps.push_back(s);
        qevTQ::fitting::FftFrame f;
        f.prepare(48000, 64, 7);
        std::vector<float> x(64);
        // Five whole cycles fit the 64 samples, so the tone sits on bin 5, the bin measured below.
        // The step's own bin of 21 is only a value to carry through the file.
        for (size_t j = 0; j < x.size(); ++j)
            x[j] = s.amplitude * float(std::sin(2 * M_PI * 5 * double(j) / 64));
        f.analyse(x.data());
        f.measureHarmonics(5);
        r.data.frames.push_back(f);
    }
    r.data.transferPoints = { { 1, 0.5f, 0.1f }, { 2, 0.8f, 0.5f } };
    // Two points, because the step count's offset in DamagedDataIsRefused includes two of them at
    // 44 bytes each.
    r.response = { {}, {} };
    r.response[1].frequency = 1000 * scale;
    r.response[1].levelDb = -3;
    r.firstSamples = { 0.1f, 0.2f, -0.3f };
    r.secondSamples = { 0.4f };
    r.outputLevel = 0.7f * scale;
    r.levels = { -12, 3, 0.5f };
    return r;
}

std::string bytesOf(const qevTQ::fit::StimCapResults<float>& m)
{
    std::ostringstream out(std::ios::binary);
    qevTQ::writeCaptureResults(out, m);
    return out.str();
}

bool readBack(const std::string& b, qevTQ::fit::StimCapResults<float>& m, std::string* error = nullptr)
{
    std::istringstream in(b, std::ios::binary);
    return qevTQ::readCaptureResults(in, m, error);
}
}   // namespace

TEST(CaptureResults, RoundTripKeepsWhatIsWritten)
{
    qevTQ::fit::StimCapResults<float> m { { 9, sampleResult(1) }, { 36, sampleResult(2) } };
    qevTQ::fit::StimCapResults<float> back;
    ASSERT_TRUE(readBack(bytesOf(m), back));
    ASSERT_EQ(back.size(), 2u);
    // Entry 36 was built with scale 2, hence -40 dB, 2000 Hz and 1.4 in the checks below.
    const auto& r = back.at(36);
    EXPECT_EQ(r.state, 1u);
    EXPECT_EQ(r.test.kind, 9u);
    EXPECT_EQ(r.test.values[4], 1234.0f);
    EXPECT_EQ(r.test.values[1], -10.0f);   // t1 and the name are not stored
    EXPECT_TRUE(r.test.name.empty());
    ASSERT_EQ(r.data.frames.size(), 3u);
    EXPECT_EQ(r.data.frames[1].magnitudes, m.at(36).data.frames[1].magnitudes);
    EXPECT_EQ(r.data.frames[1].thdPercent, m.at(36).data.frames[1].thdPercent);
    EXPECT_EQ(r.data.frames[1].levelsDb[5], m.at(36).data.frames[1].levelsDb[5]);
    EXPECT_EQ(r.data.steps[2].levelDb, -40.0f);
    EXPECT_TRUE(r.data.steps[1].flag);
    EXPECT_EQ(r.data.transferPoints[1][0], 0.0f);   // the first value of a transfer point is not stored
    EXPECT_EQ(r.data.transferPoints[1][2], 0.5f);
    EXPECT_EQ(r.response[1].frequency, 2000.0f);
    EXPECT_EQ(r.firstSamples, m.at(36).firstSamples);
    EXPECT_EQ(r.secondSamples, m.at(36).secondSamples);
    EXPECT_FLOAT_EQ(r.outputLevel, 1.4f);
    EXPECT_EQ(r.levels, m.at(36).levels);
    // Rewritten, the data is the same bytes.
    EXPECT_EQ(bytesOf(back), bytesOf(m));
}

TEST(CaptureResults, DamagedDataIsRefused)
{
    const std::string good = bytesOf({ { 9, sampleResult(1) } });
    std::string error;
    qevTQ::fit::StimCapResults<float> back;
    // Tries every seventh prefix, starting with no bytes at all. The bound keeps the full, valid
    // string out of the loop.
    for (size_t cut = 0; cut + 1 < good.size(); cut += 7)
    {
        EXPECT_FALSE(readBack(good.substr(0, cut), back, &error)) << cut;
        EXPECT_TRUE(back.empty());
    }
    // Counts larger than the data behind them: the map's and the first step list's.
    // The step count: behind the map count, the kind, the record's two words, the test (4 words,
    // 10 values), the analysis block (its word, 12 lists, two response points, its last word) and
    // the stage data's version.
    for (const size_t at : { size_t(0), size_t(8 + 4 + 8 + 16 + 80 + 4 + 13 * 8 + 2 * 44 + 4 + 4) })
    {
        std::string bad = good;
        // 2^50 entries could never be backed by this string, so the reader has to reject the count
        // itself, and the message must say so.
        const uint64_t huge = uint64_t(1) << 50;
        std::memcpy(bad.data() + at, &huge, 8);
        EXPECT_FALSE(readBack(bad, back, &error)) << at;
        EXPECT_NE(error.find("count"), std::string::npos) << error;
    }
    // Two entries of one kind: the first stays.
    const uint64_t two = 2;
    auto other = sampleResult(3);
    other.state = 7;
    const std::string second = bytesOf({ { 9, other } });
    // The first 8 bytes are the map's count. Dropping them from the second string leaves a bare
    // entry to append, and the count in front is then raised from 1 to 2.
    std::string twice = good + second.substr(8);
    std::memcpy(twice.data(), &two, 8);
    ASSERT_TRUE(readBack(twice, back, &error)) << error;
    ASSERT_EQ(back.size(), 1u);
    // State 1 belongs to the first entry; 7 would mean that the later one had replaced it.
    EXPECT_EQ(back.at(9).state, 1u);
}

TEST(StageTools, SaturationLevel)
{
    // Builds a level series in 3 dB steps from -60 dB. Each frame holds the same level in all four
    // bins, so only the change from step to step matters.
    auto stage = [](const std::vector<float>& out) {
        qevTQ::fit::StimCapData<float> s;
        for (size_t k = 0; k < out.size(); ++k)
        {
            qevTQ::fit::StimCapStep step;
            step.levelDb = -60 + 3 * float(k);
            step.bin = 2;
            s.steps.push_back(step);
            qevTQ::fitting::FftFrame f;
            f.levelsDb.assign(4, out[k]);
            s.frames.push_back(f);
        }
        return s;
    };
    std::vector<float> v;
    // Rises 3 dB per step up to -10 dB at k = 10, then only 0.2 dB per step. The plateau is
    // expected from k = 11, which is -27 dB.
    for (int k = 0; k < 22; ++k)
        v.push_back(k < 11 ? -40 + 3.0f * float(k) : -10 + 0.2f * float(k - 10));
    EXPECT_EQ(qevTQ::findSaturationLevel(stage(v)), -60 + 3 * 11.0f);
    // Step 18 now rises by 2.2 dB and step 19 falls by 1.8 dB. Step 20 is the next small rise, so
    // the answer moves to 0 dB.
    v[18] += 2;   // a later rise breaks the plateau; the fall after it starts none; the next step does
    EXPECT_EQ(qevTQ::findSaturationLevel(stage(v)), -60 + 3 * 20.0f);
    std::vector<float> rising;
    for (int k = 0; k < 22; ++k)
        rising.push_back(2.0f * float(k));
    // 2 dB per step never flattens, and -1 is the answer for no plateau.
    EXPECT_EQ(qevTQ::findSaturationLevel(stage(rising)), -1.0f);
    EXPECT_EQ(qevTQ::findSaturationLevel(stage(std::vector<float>(10, 0.0f))), -1.0f);   // too few steps
}

TEST(StageTools, MirrorsTransferCurves)
{
    qevTQ::fit::StimCapData<float> s;
    s.transferPoints = { { 1, 0.5f, 0.1f }, { 2, 0.8f, 0.5f }, { 3, 1, 1 } };
    // Three points become five: negated copies of the third and second go in front, in reverse
    // order, and the first point gets no copy. The first value of a point keeps its sign.
    EXPECT_EQ(qevTQ::mirrorTransferCurve(s), 5u);
    EXPECT_EQ(s.transferPoints[0], (std::array<float, 3> { 3, -1, -1 }));
    EXPECT_EQ(s.transferPoints[1], (std::array<float, 3> { 2, -0.8f, -0.5f }));
    EXPECT_EQ(s.drivePointIndex, 2);
    EXPECT_NEAR(s.drivePointDb, 0.0f, 1e-6f);
}

TEST(StageTools, LoadsWaveFiles)
{
    const auto folder = makeTestFolder("tw_wave_");
    ASSERT_TRUE(folder.isDirectory());
    auto write = [&](const char* name, const std::string& bytes) {
        const auto path = folder.getChildFile(name).getFullPathName().toStdString();
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is handed to loadWave.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    auto wave = [](uint16_t tag, uint16_t bits, const std::string& data) {
        // The bytes not set below, 8 to 13, stay zero: byte rate and block alignment. The loader
        // has to manage without them.
        std::string fmt(16, '\0');
        const uint16_t channels = 1;
        const uint32_t rateHz = 48000;
        std::memcpy(&fmt[0], &tag, 2);
        std::memcpy(&fmt[2], &channels, 2);
        std::memcpy(&fmt[4], &rateHz, 4);
        std::memcpy(&fmt[14], &bits, 2);
        auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(uint32_t(data.size())) + data;
        // The RIFF size counts what follows its own 8-byte header, and body already begins with
        // the WAVE tag.
        return "RIFF" + u32(uint32_t(body.size())) + body;
    };
    // 16-bit samples are divided by 32768: 16384 gives 0.5 and -32768 gives exactly -1.
    const int16_t pcm[] = { 16384, -32768 };
    std::vector<float> samples;
    EXPECT_EQ(qevTQ::loadWave(write("a.wav", wave(1, 16, std::string(reinterpret_cast<const char*>(pcm), 4))), samples),
              2u);
    EXPECT_EQ(samples[0], 0.5f);
    EXPECT_EQ(samples[1], -1.0f);
    const float fl[] = { 0.25f };
    EXPECT_EQ(qevTQ::loadWave(write("b.wav", wave(3, 32, std::string(reinterpret_cast<const char*>(fl), 4))), samples),
              1u);
    EXPECT_EQ(samples[0], 0.25f);
    EXPECT_EQ(qevTQ::loadWave(write("c.wav", wave(1, 24, "abcdef")), samples), 0u);   // neither 16-bit nor float
    EXPECT_EQ(qevTQ::loadWave(write("d.wav", "not a wave"), samples), 0u);
    EXPECT_EQ(qevTQ::loadWave(folder.getChildFile("missing.wav").getFullPathName().toStdString(), samples), 0u);
    // The vector still held the sample of b.wav before the refused files, so empty here shows that
    // a failed load clears it.
    EXPECT_TRUE(samples.empty());
    folder.deleteRecursively();
}
