/*
 * Reads the tuning XML into plain settings structs and loads stored profiles from a stream. Each
 * reader by section name first resets its struct to the defaults, then parses the file anew and
 * passes the matching element to the overload that applies the limits. loadProfile checks each
 * block before using it and reports an outdated profile through kypNotify.
 */
#include "common/engine/audiofile/kyptuning.h"
#include "common/archive/fileutil.h"
#include "common/archive/safevaluetree.h"

#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/audiofile/audiofileloader.h"

#include <atomic>

namespace
{
// Atomic, so the option can be set on one thread while another is loading a profile.
std::atomic<bool> ignoreOldProfiles { false };

int limitInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// "values <= 1 become 2; at most hi"
int atLeastTwo(int v, int hi) { return v <= 1 ? 2 : (v > hi ? hi : v); }

// Returns null alike for a missing file, XML that does not parse and a root other than "kyp", so
// callers need only one test.
std::unique_ptr<juce::XmlElement> parseTuningFile()
{
    const juce::File f = getKypTuningFile();
    if (! f.existsAsFile())
        return nullptr;
    auto xml = parseBoundedXml(f);
    if (xml == nullptr || ! xml->hasTagName("kyp"))
        return nullptr;
    return xml;
}

// Accepts powers of two from 128 to 131072, the sizes the analyser's FFT can work with.
bool isChunkSize(int n)
{
    return n == 131072 || (n >= 128 && n <= 65536 && juce::isPowerOfTwo(n));
}
} // namespace

juce::File getKypTuningFile()
{
    return juce::File(getSharedFolderPath() + "/" + getSettingsPrefix() + "_kyp.xml");
}

// The fallbacks here apply when the section exists but lacks an attribute, and they can differ
// from the struct's own: SmoothingParameter is 20 here but 40 without a section. Values out of
// range are pulled to a limit, not refused.
void readKypAnalyserTuning(const juce::XmlElement& s, double sampleRate, kypAnalyserTuning& t)
{
    t.PerChunkSmoothing = s.getBoolAttribute("PerChunkSmoothing", false);
    t.SmoothingParameter = atLeastTwo(s.getIntAttribute("SmoothingParameter", 20), 200);
    // Falls back to the lower setting already read and limited, so a file that gives just one
    // value smooths evenly. It must therefore come after SmoothingParameter.
    t.SmoothingParameterUpper = atLeastTwo(s.getIntAttribute("SmoothingParameterUpper", t.SmoothingParameter), 200);
    t.SmoothingDcHz = atLeastTwo(s.getIntAttribute("SmoothingDcHz", 30), 200);
    t.MaxMs = atLeastTwo(s.getIntAttribute("MaxMs", 15), 50);
    t.MaxMsInsane = limitInt(s.getIntAttribute("MaxMsInsane", 35), 2, 50);
    t.AmountPostWindowing = juce::jlimit(0.0, 1.0, s.getDoubleAttribute("AmountPostWindowing", 1.0));
    t.LowerSmoothingHz = limitInt(s.getIntAttribute("LowerSmoothingHz", 2000), 100, 15000);
    t.upperSmoothingHz = limitInt(s.getIntAttribute("upperSmoothingHz", 5000), 100, 15000);
    t.m_fSmoothing5Hz = juce::jlimit(0.0, 10000.0, s.getDoubleAttribute("m_fSmoothing5Hz", 0.0));
    t.m_fSmoothing100Hz = juce::jlimit(0.0, 10000.0, s.getDoubleAttribute("m_fSmoothing100Hz", 0.0));
    t.m_fSmoothing5kHz = juce::jlimit(0.0, 10000.0, s.getDoubleAttribute("m_fSmoothing5kHz", 0.0));
    t.m_cWindowingFunction = s.getStringAttribute("m_cWindowingFunction", "");
    t.m_fLogSmoothingForDbBuffers = juce::jlimit(1.01, 10.0, s.getDoubleAttribute("m_fLogSmoothingForDbBuffers", 1.1));

    // The size doubles at high rates to keep the bins narrow in Hz: 16384 stays at 96000 Hz,
    // becomes 32768 at 192000 Hz and 65536 at 384000 Hz.
    int n = s.getIntAttribute("AnalyzisChunkSize", 16384);
    if (sampleRate > 97000.0)
        n *= 2;
    if (sampleRate > 193000.0)
        n *= 2;
    // Limiting comes before the power-of-two check, so 50 becomes 128 and is kept, while 1000
    // passes the limits but fails the check and becomes 16384.
    n = limitInt(n, 128, 131072);
    t.AnalyzisChunkSize = isChunkSize(n) ? n : 16384;
}

// An empty section name counts as missing and also brings up the box.
bool readKypAnalyserTuning(const juce::String& section, double sampleRate, kypAnalyserTuning& t)
{
    t = kypAnalyserTuning();
    auto xml = parseTuningFile();
    const juce::XmlElement* s = xml != nullptr && section.isNotEmpty() ? xml->getChildByName(section) : nullptr;
    if (s == nullptr)
    {
        showAttentionBox("Error opening settings file for KYP engine. Using default entered when very tired.");
        return false;
    }
    readKypAnalyserTuning(*s, sampleRate, t);
    return true;
}

void readKypFilterTuning(const juce::XmlElement& s, kypFilterTuning& t)
{
    t.m_bNormalizeIR = s.getBoolAttribute("m_bNormalizeIR", false);
    t.m_bPerceptualNormalization = s.getBoolAttribute("m_bPerceptualNormalization", true);
    t.m_iLowerPowerClipHz = s.getIntAttribute("m_iLowerPowerClipHz", 0);
    t.m_iUpperPowerClipHz = s.getIntAttribute("m_iUpperPowerClipHz", 0);
    // The mere presence of the attribute switches damping on, even if its value equals the default
    // of 20.
    t.dampingEnabled = s.hasAttribute("m_fExtremePowerDampingThresholdDb");
    t.m_fExtremePowerDampingThresholdDb = s.getDoubleAttribute("m_fExtremePowerDampingThresholdDb", 20.0);
    // Read as a double and then truncated, so 512.7 gives 512.
    t.m_iPlayerFFTChunkSize = static_cast<int>(s.getDoubleAttribute("m_iPlayerFFTChunkSize", 512.0));
}

// Unlike the analyser's reader, this one keeps the defaults without telling the user.
void readKypFilterTuning(const juce::String& section, kypFilterTuning& t)
{
    t = kypFilterTuning();
    if (section.isEmpty())
        return;
    auto xml = parseTuningFile();
    if (xml == nullptr)
        return;
    if (const auto* s = xml->getChildByName(section))
        readKypFilterTuning(*s, t);
}

void setIgnoreOldKypProfilesOption(bool on) noexcept { ignoreOldProfiles.store(on); }
bool getIgnoreOldKypProfilesOption() noexcept { return ignoreOldProfiles.load(); }

void kypNotify(juce::Component* parent, const juce::String& text, const juce::String& title)
{
    audioFileNotify(parent, text, title);
}

// The outputs are cleared first, so a failure at the header or metadata leaves a rate of 0 and an
// empty spectrum. The rate is set only after the spectrum has been read in full.
bool loadProfile(juce::InputStream& stream, double& sampleRate, alignedbuffer<double>& spectrum,
                 juce::Component* parent, const juce::String& name)
{
    sampleRate = 0.0;
    spectrum.allocate(0);

    // Reads the magic and the length, both little-endian. On a mismatch or a short read the stream
    // goes back to where this header began.
    auto readHeader = [&](juce::uint32 magic, juce::uint32& length) -> bool
    {
        const juce::int64 start = stream.getPosition();
        juce::uint32 head[2] = { 0, 0 };
        if (stream.read(head, 8) != 8 || juce::ByteOrder::swapIfBigEndian(head[0]) != magic)
        {
            stream.setPosition(start);
            return false;
        }
        length = juce::ByteOrder::swapIfBigEndian(head[1]);
        return true;
    };

    // A block may not claim more bytes than the stream still holds.
    auto fits = [&](juce::uint32 length)
    {
        const juce::int64 remaining = stream.getNumBytesRemaining();
        return remaining >= 0 && static_cast<juce::int64>(length) <= remaining;
    };

    juce::uint32 M = 0;
    if (! readHeader(0x59264485u, M) || ! fits(M))
        return false;
    juce::MemoryBlock meta;
    if (stream.readIntoMemoryBlock(meta, static_cast<size_t>(M)) != M)
        return false;
    const juce::ValueTree tree = readCheckedValueTree(meta.getData(), meta.getSize());
    if (! tree.isValid())
        return false;

    juce::uint32 B = 0;
    if (! readHeader(0x15583726u, B) || ! fits(B))
        return false;
    // Four bytes per bin: a block of 32768 bytes holds 8192 bins.
    const int count = static_cast<int>(B / 4);
    // An analyser that found no material writes an empty spectrum; it still loads.
    if (B % 4 != 0 || (count > 0 && ! juce::isPowerOfTwo(count)))
        return false;
    juce::MemoryBlock data;
    if (stream.readIntoMemoryBlock(data, static_cast<size_t>(B)) != B)
        return false;
    spectrum.allocate(count);
    const auto* f = static_cast<const float*>(data.getData());
    for (int i = 0; i < count; ++i)
    {
        // The bytes are swapped as an integer and only then copied into a float, which keeps the
        // bit pattern intact on big-endian machines.
        juce::uint32 bits = 0;
        std::memcpy(&bits, f + i, 4);
        bits = juce::ByteOrder::swapIfBigEndian(bits);
        float v = 0.0f;
        std::memcpy(&v, &bits, 4);
        spectrum[i] = v;
    }
    sampleRate = static_cast<double>(tree.getProperty("samplerate", 0.0));

    const juce::var method = tree.getProperty("creationmethod");
    // A missing, non-integer or zero creationmethod counts as outdated; profiles made by
    // kypProfileFile::build carry 1 and pass.
    const bool outdated = ! (method.isInt() || method.isInt64()) || static_cast<int>(method) < 1;
    // The notice needs a parent component, so loading without one stays silent. The profile is
    // used either way.
    if (outdated && parent != nullptr && ! getIgnoreOldKypProfilesOption() && ! name.contains(".sa"))
        kypNotify(parent,
                  "The KYP profile being loaded, " + name
                      + ", was originally created using an outdated method. Although it will still function "
                        "perfectly, it's recomended that you recreate this profile using the same input to achieve "
                        "a higher level of clarity.\n\nThis message can be turned off in the Options UI.",
                  "KYP profile load");
    return true;
}
