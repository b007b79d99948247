#include "plugin/tools/rig/rig.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>

// Cabinet and microphone responses from a small physical model, each a cascade of
// second-order sections (every zero inside or on the unit circle, so every response
// is minimum phase):
// - the speaker cone: its free-air resonance as a second-order high-pass at fs with
//   the driver's Q; cone break-up as two peaks, at fb and 1.7 fb, fb falling with the
//   cone's diameter (fb = 2.4 kHz x 12 in / d); the mass roll-off above the break-up
//   as two low-passes at 1.9 fb and 2.6 fb;
// - the cabinet: a closed back raises the low end with the box resonance (a peak at
//   fbox, its height from the air spring), an open back cancels the lows like a dipole
//   (a high-pass at the baffle's cancellation frequency) and adds the rear-wave notch;
// - the recording position on the cone (0 at the dust cap, 1 at the cap's edge, 2 on
//   the cone) moves the top roll-off down; off axis, a high shelf takes out the top.
// Distance and proximity are the convolution circuit's (from each recording's "pos"
// and the microphone distance), so the recordings are made close on a flat reference.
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

// The impulse response of the cascade, scaled to a peak of 0.5.
std::vector<float> response(std::vector<biquad> sections, int length)
{
    std::vector<float> out((size_t) length);
    double peak = 0.0;
    for (int n = 0; n < length; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        for (auto& s : sections)
            x = s.run(x);
        out[(size_t) n] = (float) x;
        peak = std::max(peak, std::abs(x));
    }
    // a short raised-cosine fade over the last eighth keeps the cut silent
    for (int n = length - length / 8; n < length; ++n)
        out[(size_t) n] *=
            (float) (0.5
                     + 0.5 * std::cos(juce::MathConstants<double>::pi * (n - (length - length / 8)) / (length / 8)));
    for (auto& v : out)
        v = (float) (v * 0.5 / std::max(peak, 1e-12));
    return out;
}

struct cabinet
{
    const char* name;
    int speakers;
    double diameterInches;
    double resonanceHz, speakerQ;
    bool openBack;
    double boxHz, boxDb;     // closed back: box resonance; open back: cancellation frequency
    const char* impedance;   // the speaker's impedance curve, for the power stages
};

const cabinet cabinets[] = {
    { "1x12 Open Back", 1, 12, 95, 1.1, true, 140, 0, "t=peak f=95 q=2.5 db=14,t=highshelf f=3000 q=0.5 db=6" },
    { "2x12 Open Back", 2, 12, 90, 1.0, true, 120, 0, "t=peak f=90 q=2.5 db=13,t=highshelf f=3000 q=0.5 db=6" },
    { "2x12 Closed", 2, 12, 85, 0.9, false, 110, 4, "t=peak f=110 q=3 db=14,t=highshelf f=3000 q=0.5 db=7" },
    { "4x12 Closed", 4, 12, 75, 0.8, false, 100, 5, "t=peak f=100 q=3 db=15,t=highshelf f=3000 q=0.5 db=7" },
    { "4x10 Bass", 4, 10, 55, 0.7, false, 70, 4, "t=peak f=70 q=2.5 db=12,t=highshelf f=3500 q=0.5 db=5" },
    { "1x15 Bass", 1, 15, 40, 0.6, false, 55, 4, "t=peak f=55 q=2.5 db=12,t=highshelf f=2500 q=0.5 db=5" },
};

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

std::vector<biquad> cabinetSections(const cabinet& c, const position& p, bool offAxis)
{
    const double fb = 2400.0 * 12.0 / c.diameterInches;
    std::vector<biquad> s { design(kind::highpass, c.resonanceHz, c.speakerQ), design(kind::peak, fb, 2.0, 4.0),
                            design(kind::peak, 1.7 * fb, 3.0, 3.0), design(kind::lowpass, 1.9 * fb * p.topFactor, 0.8),
                            design(kind::lowpass, 2.6 * fb * p.topFactor, 0.6) };
    if (c.openBack)
    {
        s.push_back(design(kind::highpass, c.boxHz, 0.5));
        s.push_back(design(kind::peak, 2.8 * c.boxHz, 1.5, -4.0));   // the rear wave half a wavelength late
    }
    else
        s.push_back(design(kind::peak, c.boxHz, 1.8, c.boxDb));
    // several cones side by side beam: the top falls a little more per cone pair
    if (c.speakers > 1)
        s.push_back(design(kind::highShelf, 4000, 0.6, -1.0 * std::log2((double) c.speakers)));
    if (offAxis)
        s.push_back(design(kind::highShelf, 2500, 0.6, -7.0));
    return s;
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
                          wav(response(cabinetSections(c, p, off), cabinetLength))))
                    return false;
            auto* r = meta.createNewChildElement("recording");
            r->setAttribute("number", p.number);
            r->setAttribute("pos", juce::String(50 + p.radius) + ", 50");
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
        { "convolution_circuit_ext", "In=in Out=out",
          "cab_name=Cabinet mike_name=Microphone cab_recording=Position mike_offaxis=OffAxis mike_inches=Distance",
          "cab_name=4x12_Closed mike_name=Dynamic_57 cab_recording=0 mike_offaxis=0 mike_inches=2 "
          "iDoEnableHorn=0" }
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
