#include "plugin/tools/rig/rig.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/convolution/ircontent.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>

// Cabinet and microphone responses from a small physical model, each a cascade of
// second-order sections and a few delayed copies (every zero inside the unit circle, so
// every response is minimum phase). A cabinet is described by what one can measure on it:
// its speakers (cone size and the driver's free-air resonance, Q and compliance volume),
// how many there are, an open or a closed back, the box's volume, its baffle width and depth.
// - The low end: a closed box stiffens the cones' suspension with its air spring: the
//   system resonates at fc = fs sqrt(1 + a) with Qtc = Qts sqrt(1 + a), a = n Vas / Vb (a
//   second-order high-pass, a bump where Qtc is above 0.7); its standing wave between front
//   and back lifts a narrow band at c / (2 depth). An open back leaves the cone at its
//   free-air resonance, and its rear wave comes round, of the opposite sign, late by half
//   the baffle plus the depth: it cancels the lows and combs the low mids.
// - Beside the cone the microphone faces, the other cones are heard at their distance (1.1
//   diameters apart, a square of four has a diagonal): each at half the cone's radius over
//   radius plus distance, late by its travel time. Together they raise the lows and comb
//   the low mids. The copies reach the microphone from the side, through the cone's beaming
//   (a first-order low-pass at ka = 1); their gains add up to less than 1, which keeps the
//   sum minimum phase.
// - The cone itself: break-up peaks at fb and 1.7 fb, the mass roll-off above them as two
//   low-passes, the surround's dip; several cones side by side beam a little more. Each
//   cabinet has its own kind of driver, as real ones do: with one shared cone the box and the
//   cone count alone left a 2x12 and a 4x12 closed back 1.2 dB apart.
// - The recording position on the cone (0 at the dust cap, 1 at the cap's edge, 2 on the
//   cone) moves the top roll-off down; off axis, a high shelf takes out the top.
// - The microphone's proximity rise at the recording's distance (see recordingProximity):
//   the convolution circuit takes it out and adds the one of the distance the player sets.
// Microphones: a dynamic with its bass roll-off and presence rise, a condenser almost
// flat, a ribbon with a rolled-off top and a warm low end.
namespace rig
{
namespace
{
constexpr double rate = 48000.0;
constexpr int cabinetLength = 2048, microphoneLength = 1024;

struct biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

enum class kind
{
    lowpass,
    highpass,
    peak,
    highShelf,
    lowShelf
};

// The audio-EQ cookbook forms.
biquad design(kind k, double f, double q, double gainDb = 0.0)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * std::min(f, 0.45 * rate) / rate;
    const double cw = std::cos(w), sw = std::sin(w), alpha = sw / (2.0 * q), A = std::pow(10.0, gainDb / 40.0);
    double b0, b1, b2, a0, a1, a2;
    switch (k)
    {
        case kind::lowpass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = b0;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case kind::highpass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = b0;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case kind::peak:
            b0 = 1 + alpha * A;
            b1 = -2 * cw;
            b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a1 = -2 * cw;
            a2 = 1 - alpha / A;
            break;
        case kind::highShelf:
        case kind::lowShelf:
        {
            const double s = k == kind::highShelf ? 1.0 : -1.0, r = 2.0 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + s * (A - 1) * cw + r);
            b1 = -2 * s * A * ((A - 1) + s * (A + 1) * cw);
            b2 = A * ((A + 1) + s * (A - 1) * cw - r);
            a0 = (A + 1) - s * (A - 1) * cw + r;
            a1 = 2 * s * ((A - 1) - s * (A + 1) * cw);
            a2 = (A + 1) - s * (A - 1) * cw - r;
            break;
        }
    }
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

// A response faded over its last eighth (the cut stays silent) and scaled to a peak of 0.5.
std::vector<float> shaped(const std::vector<double>& x)
{
    const int length = (int) x.size();
    double peak = 0.0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    std::vector<float> out((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        double v = x[(size_t) n] * 0.5 / std::max(peak, 1e-12);
        if (n >= length - length / 8)
            v *= 0.5 + 0.5 * std::cos(juce::MathConstants<double>::pi * (n - (length - length / 8)) / (length / 8));
        out[(size_t) n] = (float) v;
    }
    return out;
}

// The impulse response of the cascade, shaped.
std::vector<float> response(std::vector<biquad> sections, int length)
{
    std::vector<double> x((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        double v = n == 0 ? 1.0 : 0.0;
        for (auto& s : sections)
            v = s.run(v);
        x[(size_t) n] = v;
    }
    return shaped(x);
}

constexpr double speedOfSound = 343.0;   // m/s

// A driver's Thiele-Small values (the free-air resonance, its total Q, the air volume as
// stiff as its suspension) and its cone: where it breaks up and how strongly, where its mass
// rolls the top off (a multiple of the break-up), and the dip where its surround moves against
// the cone. The guitar drivers are the usual kinds: a stiff bright ceramic cone with a scooped
// middle, a light alnico cone warm on top, a mid-forward 25 W cone and a 30 W cone with its
// upper-middle bite; the bass cones are heavier and break up lower.
struct driver
{
    double inches;
    double fsHz, qts, vasLitres;
    double breakupHz, breakupDb;
    double massRolloff;
    double surroundHz, surroundDb;
};
// clang-format off
constexpr driver ceramic12 { 12, 63, 0.60, 50, 2920, 3.0, 1.47, 640, -3.3 },
    alnico12 { 12, 88, 0.47, 60, 1910, 2.5, 1.54, 600, -6.0 },
    midrange12 { 12, 90, 0.50, 52, 2260, 5.0, 1.58, 2230, 0.0 },
    bite12 { 12, 72, 0.47, 35, 2430, 4.0, 1.81, 400, -6.0 },
    bass10 { 10, 35, 0.54, 150, 2020, 2.4, 2.26, 2910, -2.2 },
    bass15 { 15, 42, 0.72, 197, 1200, 0.7, 2.38, 740, -1.2 };
// clang-format on

// Of the rear wave round an open back, this much reaches a microphone close to the cone.
constexpr double openBackRearGain = 0.6;

struct cabinet
{
    const char* name;
    int cones;
    driver speaker;
    bool openBack;
    double boxLitres;   // closed back: the air behind the cones
    double baffleCm, depthCm;
    const char* impedance;   // the speaker's impedance curve, for the power stages
};

// clang-format off
const cabinet cabinets[] = {
    { "1x12 Open Back", 1, ceramic12, true, 0, 44, 22, "t=eq f=95 q=2.5 db=14, t=hs f=3000 q=0.5 db=6" },
    { "2x12 Open Back", 2, alnico12, true, 0, 70, 27, "t=eq f=90 q=2.5 db=13, t=hs f=3000 q=0.5 db=6" },
    { "2x12 Closed", 2, midrange12, false, 58, 70, 26, "t=eq f=110 q=3 db=14, t=hs f=3000 q=0.5 db=7" },
    { "4x12 Closed", 4, bite12, false, 126, 76, 36, "t=eq f=100 q=3 db=15, t=hs f=3000 q=0.5 db=7" },
    { "4x10 Bass", 4, bass10, false, 125, 60, 40, "t=eq f=70 q=2.5 db=12, t=hs f=3500 q=0.5 db=5" },
    { "1x15 Bass", 1, bass15, false, 89, 55, 36, "t=eq f=55 q=2.5 db=12, t=hs f=2500 q=0.5 db=5" },
};
// clang-format on

struct microphone
{
    const char* name;
    const char* type;
    std::vector<biquad> (*sections)();
};

const microphone microphones[] = {
    { "Dynamic 57", "directional",
      [] {
          return std::vector<biquad> { design(kind::highpass, 90, 0.6), design(kind::peak, 5500, 1.2, 5.0),
                                       design(kind::peak, 2200, 1.5, 1.5), design(kind::lowpass, 14000, 0.7) };
      } },
    { "Condenser 87", "directional",
      [] {
          return std::vector<biquad> { design(kind::highpass, 30, 0.7), design(kind::peak, 9000, 1.0, 2.0),
                                       design(kind::lowpass, 19000, 0.7) };
      } },
    { "Ribbon 121", "directional",
      [] {
          return std::vector<biquad> { design(kind::highpass, 30, 0.7), design(kind::lowShelf, 200, 0.7, 2.0),
                                       design(kind::lowpass, 8000, 0.6), design(kind::lowpass, 12000, 0.7) };
      } },
};

// Recording positions: distance of the microphone from the cone's centre, on the
// 0..100 grid of the content format, and how far the top falls there.
struct position
{
    int number;
    int radius;
    double topFactor;
};
const position positions[] = { { 0, 0, 1.0 }, { 1, 20, 0.8 }, { 2, 35, 0.6 } };

// The recording's "pos" in the cabinet's description: across the cone from its centre.
juce::String recordingPos(const position& p)
{
    return juce::String(50 + p.radius) + ", 50";
}

// A directional microphone close to the cone hears the lows raised (its proximity
// effect), the more the closer it is: a recording holds the rise of its own distance,
// which the cabinet circuit takes out (a first-order shelf from 12 Hz, -8.656 ln(1 + 63.78 /
// d) dB, up to where it rejoins 0 dB) before it adds the rise of the distance the player
// chooses. The rise is that shelf's inverse, its corner moved from 12 to 20 Hz so that the
// response stays short (the two part below 40 Hz only).
biquad recordingProximity(double inches)
{
    const double cutDb = 8.656 * std::log(1.0 + 63.77952755905511 / inches);
    const double zeroHz = 12.0 * std::pow(10.0, cutDb / 20.0), poleHz = 20.0;
    const double zz = std::exp(-2.0 * juce::MathConstants<double>::pi * zeroHz / rate),
                 zp = std::exp(-2.0 * juce::MathConstants<double>::pi * poleHz / rate);
    // 0 dB at the top, as the circuit's shelf
    const double k = (1.0 + zp) / (1.0 + zz);
    return { k, -k * zz, 0.0, -zp, 0.0 };
}

std::vector<biquad> cabinetSections(const cabinet& c, const position& p, bool offAxis)
{
    const auto& d = c.speaker;
    const double fb = d.breakupHz, top = d.massRolloff * fb * p.topFactor;
    std::vector<biquad> s { design(kind::peak, fb, 2.0, d.breakupDb),
                            design(kind::peak, 1.7 * fb, 3.0, 0.75 * d.breakupDb), design(kind::lowpass, top, 0.8),
                            design(kind::lowpass, 1.37 * top, 0.6) };
    if (d.surroundDb != 0.0)
        s.push_back(design(kind::peak, d.surroundHz, 1.4, d.surroundDb));
    if (c.openBack)
        s.push_back(design(kind::highpass, d.fsHz, d.qts));
    else
    {
        const double a = c.cones * d.vasLitres / c.boxLitres;
        s.push_back(design(kind::highpass, d.fsHz * std::sqrt(1.0 + a), d.qts * std::sqrt(1.0 + a)));
        s.push_back(design(kind::peak, speedOfSound / (2.0 * c.depthCm / 100.0), 4.0, 2.0));
    }
    if (c.cones > 1)
        s.push_back(design(kind::highShelf, 4000, 0.6, -1.0 * std::log2((double) c.cones)));
    if (offAxis)
        s.push_back(design(kind::highShelf, 2500, 0.6, -7.0));
    // the recording's distance as the circuit reads it from the position, farther off axis
    const double inches = ircontent::distanceFromPos(recordingPos(p)) * (offAxis ? 1.41 : 1.0);
    s.push_back(recordingProximity(inches));
    return s;
}

// A copy of the cone's sound arriving at the microphone: its gain (negative: the rear wave,
// of the opposite sign) and its path beyond the near cone's (m).
struct arrival
{
    double gain, path;
};

std::vector<arrival> arrivals(const cabinet& c)
{
    const double radius = c.speaker.inches * 0.0254 / 2.0, spacing = 2.2 * radius;
    // a cone at distance r is heard at a/(a + r) of the near one, halved by its angle
    const auto neighbour = [radius](double r) { return arrival { 0.5 * radius / (radius + r), r }; };
    std::vector<arrival> out;
    if (c.cones == 2)
        out = { neighbour(spacing) };
    else if (c.cones == 4)
        out = { neighbour(spacing), neighbour(spacing), neighbour(spacing * std::sqrt(2.0)) };
    if (c.openBack)
        out.push_back({ -openBackRearGain, c.baffleCm / 200.0 + c.depthCm / 100.0 });
    return out;
}

// The cabinet's response: the cone's sections, and the copies of its sound added at their
// delay and level through the cone's beaming.
std::vector<float> cabinetResponse(const cabinet& c, const position& p, bool offAxis)
{
    auto sections = cabinetSections(c, p, offAxis);
    std::vector<double> x((size_t) cabinetLength);
    for (int n = 0; n < cabinetLength; ++n)
    {
        double v = n == 0 ? 1.0 : 0.0;
        for (auto& s : sections)
            v = s.run(v);
        x[(size_t) n] = v;
    }
    // ka = 1: the cone beams above it, the copies reach the microphone from the side
    const double radius = c.speaker.inches * 0.0254 / 2.0, beam = std::exp(-speedOfSound / radius / rate);
    std::vector<double> beamed(x.size());
    double state = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        beamed[n] = state = (1.0 - beam) * x[n] + beam * state;
    auto sum = x;
    for (const auto& a : arrivals(c))
    {
        const auto delay = (size_t) std::lround(a.path / speedOfSound * rate);
        for (size_t n = delay; n < sum.size(); ++n)
            sum[n] += a.gain * beamed[n - delay];
    }
    return shaped(sum);
}

juce::MemoryBlock wav(const std::vector<float>& samples)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream(block, false);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream, rate, 1, 32, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays(channels, 1, (int) samples.size());
    }
    return block;
}

bool put(const juce::File& file, const juce::MemoryBlock& data)
{
    if (data.getSize() > 0 && replaceFileWithData(file, data.getData(), data.getSize()))
        return true;
    std::cerr << "cannot write " << file.getFullPathName() << "\n";
    return false;
}

bool putText(const juce::File& file, const juce::String& text)
{
    if (replaceFileWithText(file, text))
        return true;
    std::cerr << "cannot write " << file.getFullPathName() << "\n";
    return false;
}
// The item also as a pack beside its folder: the face's cabinet and microphone steps list
// only packs, while loading by name takes the folder or the pack alike.
bool pack(const juce::File& folder)
{
    std::vector<jSimpleArchiveCreate::Entry> entries;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
    {
        // the picture the GUI bake adds to the folder afterwards is read from the folder; left out,
        // the pack is the same after a fresh and after a repeated build
        if (f.hasFileExtension("png"))
            continue;
        jSimpleArchiveCreate::Entry e;
        e.name = f.getFileName();
        if (! f.loadFileAsData(e.data))
            return false;
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    const auto file = folder.getSiblingFile(folder.getFileName() + ".sa");
    if (jSimpleArchiveCreate::writeArchive(file.getFullPathName(), entries))
        return true;
    std::cerr << "cannot write " << file.getFullPathName() << "\n";
    return false;
}
}   // namespace

const char* const cabinetModuleUuid = "241a1f58bd2e875fa6ae034d39e41034";

std::vector<juce::String> cabinetNames()
{
    std::vector<juce::String> out;
    for (const auto& c : cabinets)
        out.push_back(c.name);
    return out;
}

std::vector<juce::String> microphoneNames()
{
    std::vector<juce::String> out;
    for (const auto& m : microphones)
        out.push_back(m.name);
    return out;
}

bool writeCabinetContent(const juce::File& root)
{
    int sort = 0;
    for (const auto& c : cabinets)
    {
        const auto folder = root.getChildFile("cabs").getChildFile(c.name);
        juce::XmlElement meta("cabinet");
        meta.setAttribute("sort", juce::String(sort++).paddedLeft('0', 2));
        meta.setAttribute("SpeakerImpedanceGen2", c.impedance);
        for (const auto& p : positions)
        {
            for (const bool off : { false, true })
                if (! put(folder.getChildFile(juce::String(p.number) + (off ? " offaxis.wav" : " onaxis.wav")),
                          wav(cabinetResponse(c, p, off))))
                    return false;
            auto* r = meta.createNewChildElement("recording");
            r->setAttribute("number", p.number);
            r->setAttribute("pos", recordingPos(p));
        }
        if (! putText(folder.getChildFile("meta.xml"), meta.toString()) || ! pack(folder))
            return false;
    }
    sort = 0;
    for (const auto& m : microphones)
    {
        const auto folder = root.getChildFile("mikes").getChildFile(m.name);
        juce::XmlElement meta("microphone");
        meta.setAttribute("type", m.type);
        meta.setAttribute("sort", juce::String(sort++).paddedLeft('0', 2));
        if (! put(folder.getChildFile("mike.wav"), wav(response(m.sections(), microphoneLength)))
            || ! putText(folder.getChildFile("meta.xml"), meta.toString()) || ! pack(folder))
            return false;
    }
    return true;
}

moduleDefinition cabinetModule()
{
    moduleDefinition m;
    m.file = "Cabinets/Cabinet.sa";
    m.uuid = cabinetModuleUuid;
    m.name = "Cabinet";
    m.categories = "Cabinets";
    m.description =
        "A speaker cabinet recorded through a microphone: choose the cabinet, the microphone and its position.";
    m.circuits = {
        { "convolution_circuit_ext", "In=in Out=cab",
          "cab_name=Cabinet mike_name=Microphone cab_recording=Position mike_offaxis=OffAxis mike_inches=Distance",
          "cab_name=4x12_Closed mike_name=Dynamic_57 cab_recording=0 mike_offaxis=0 mike_inches=2 "
          "iDoEnableHorn=0" },
        { "simplegainDb", "In=cab Out=out", "", "m_fGainDb=" + juce::String(cabinetMakeUpDb) }
    };
    // the cabinet and the microphone chosen by name among the shipped items, in their sort order
    juce::StringArray cabs, mikes;
    for (const auto& n : cabinetNames())
        cabs.add(n);
    for (const auto& n : microphoneNames())
        mikes.add(n);
    // the recording positions are the cabinet picker's dots; the distance spans a close microphone's placings
    m.face = { { "cab_name", "Cabinet", faceControl::cabinet, 0.0, (double) cabs.size() - 1, "", cabs },
               { "mike_name", "Microphone", faceControl::microphone, 0.0, (double) mikes.size() - 1, "", mikes },
               { "cab_recording", "Position", faceControl::knob, 0.0, (double) std::size(positions) - 1 },
               { "mike_offaxis", "OffAxis", faceControl::toggle, 0.0, 1.0 },
               { "mike_inches", "Distance", faceControl::knob, 0.5, 12.0, "in" } };
    m.internal = { { "iDoEnableHorn", "the horn of a cabinet that has one: none of the shipped cabinets has a horn" } };
    return m;
}
}   // namespace rig
