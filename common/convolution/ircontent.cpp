/*
 * Stored impulse-response names are turned into existing files, folders or archive entries here,
 * and the numbers that go with them are read and converted. resolvePath walks a name level by
 * level below a base, using childIgnoringCase on disk and findEntry once a level turns out to be a
 * packed archive; openItem builds on both to open an item. The descriptor functions fill and
 * design filters, and the functions at the end convert gains and resample a response between
 * rates. The only state kept between calls is the content folder override, which is read and
 * written under one mutex.
 */
#include "common/convolution/ircontent.h"

#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/audiofile/audiofileloader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace ircontent
{
namespace
{
// Guards folderOverride; hold it for every access. Both are function-local statics, built on first
// use, so they also work when called while other statics are being initialised.
std::mutex& folderLock()
{
    static std::mutex m;
    return m;
}

juce::String& folderOverride()
{
    static juce::String path;
    return path;
}

// The child of a folder whose name equals `name` ignoring case; File() when none.
juce::File childIgnoringCase(const juce::File& folder, const juce::String& name)
{
    // The exact spelling is tried first, so where two names differ only in case the one asked for
    // wins. Otherwise the first match in the folder's listing is taken.
    const auto exact = folder.getChildFile(name);
    if (exact.exists())
        return exact;
    if (! folder.isDirectory())
        return {};
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        if (f.getFileName().equalsIgnoreCase(name))
            return f;
    return {};
}

// Takes the number after the first occurrence of the key: "t=x f=800 q=2" with "f=" gives 800. The
// fallback covers a missing key and a value that is not finite; a key followed by something that
// is no number reads as 0, not as the fallback.
double numberAfterKey(const juce::String& descriptor, const char* key, double fallback)
{
    const int at = descriptor.indexOfIgnoreCase(key);
    if (at < 0)
        return fallback;
    const auto text = descriptor.substring(at + (int) std::strlen(key)).trimStart();
    const double v = text.getDoubleValue();
    return std::isfinite(v) ? v : fallback;
}
} // namespace

juce::String getContentFolder()
{
    {
        // The scope ends before getSharedFolderPath is called, so the lock is not held during that
        // lookup.
        const std::lock_guard<std::mutex> g(folderLock());
        if (folderOverride().isNotEmpty())
            return folderOverride();
    }
    return getSharedFolderPath();
}

void setContentFolder(const juce::String& path)
{
    const std::lock_guard<std::mutex> g(folderLock());
    folderOverride() = path;
}

juce::String normaliseSeparators(const juce::String& name)
{
    return name.replaceCharacter('\\', '/');
}

juce::String trimSlashes(const juce::String& name, bool bothEnds)
{
    auto s = normaliseSeparators(name);
    while (s.startsWithChar('/'))
        s = s.substring(1);
    if (bothEnds)
        while (s.endsWithChar('/'))
            s = s.dropLastCharacters(1);
    return s;
}

juce::String resolvePath(const juce::String& base, const juce::String& relative)
{
    const auto rel = normaliseSeparators(relative);
    const juce::String plain = base + "/" + rel;
    // Dropping empty levels makes a leading or doubled slash harmless: "/a//b" is still read below
    // base.
    juce::StringArray levels;
    levels.addTokens(rel, "/", "");
    levels.removeEmptyStrings();

    // A name from a preset never climbs above the content folder it is read under.
    int depth = 0;
    // Counted before the disk is touched, so the answer does not depend on what exists. "a/../b"
    // runs through depths 1, 0, 1 and passes; "a/../../b" reaches -1 and is refused.
    for (const auto& level : levels)
        if (level == "..")
        {
            if (--depth < 0)
                return {};
        }
        else if (level != ".")
            ++depth;

    juce::File current(base);
    for (int i = 0; i < levels.size(); ++i)
    {
        const auto& level = levels[i];
        if (level == ".")
            continue;
        if (level == "..")
        {
            current = current.getParentDirectory();
            continue;
        }
        // Checked before looking for a child, since a file has none. A file reached by the last
        // level never gets here and is returned as an ordinary path.
        if (current.existsAsFile())
        {
            // The rest names an entry of a packed archive.
            const auto entryName = levels.joinIntoString("/", i);
            jSimpleArchive pack(current.getFullPathName());
            if (! pack.isValid())
                return plain;
            const auto found = findEntry(pack, entryName);
            // An entry that is not found keeps the spelling asked for, behind the archive's real
            // path.
            return current.getFullPathName() + "/" + (found.isNotEmpty() ? found : entryName);
        }
        const auto next = childIgnoringCase(current, level);
        if (next == juce::File())
            return plain;
        current = next;
    }
    return current.getFullPathName();
}

// Relies on resolvePath returning an empty path for a climbing name and the plain joined path for
// one merely not found. A blank name asks for nothing, so it is not reported.
bool refusedOutsideContent(const juce::String& name, const juce::String& path)
{
    if (path.isNotEmpty() || name.trim().isEmpty())
        return false;
    audioFileNotify(nullptr,
                    "The impulse response \"" + name + "\" lies outside the content folders and was not loaded.",
                    "Impulse response");
    return true;
}

std::unique_ptr<jSimpleArchive> openItem(const juce::String& path)
{
    if (auto exact = openResourceArchive(path, nullptr))
        return exact;
    // The same path, its levels matched ignoring case.
    const juce::File f(path);
    const auto parent = f.getParentDirectory();
    // Resolving from the root lets each parent level match in any case. If one is missing, the
    // plain path comes back, is no directory, and the search ends.
    const auto parentResolved = juce::File(resolvePath("/", parent.getFullPathName()));
    if (! parentResolved.isDirectory())
        return nullptr;
    const auto name = f.getFileName();
    // May turn out to be a plain file; that case is tried last, after the packed ".sa" of the same
    // name.
    const auto asFolder = childIgnoringCase(parentResolved, name);
    if (asFolder != juce::File() && asFolder.isDirectory())
        return openResourceArchive(asFolder.getFullPathName(), nullptr);
    const auto asPack = childIgnoringCase(parentResolved, name + ".sa");
    if (asPack != juce::File() && asPack.existsAsFile())
        return openResourceArchive(asPack.getFullPathName(), nullptr);
    if (asFolder != juce::File() && asFolder.existsAsFile())
        return openResourceArchive(asFolder.getFullPathName(), nullptr);
    return nullptr;
}

juce::String findEntry(const jSimpleArchive& archive, const juce::String& name)
{
    if (name.isEmpty())
        return {};
    if (archive.exists(name))
        return name;
    // Such a name would act as a pattern in the search below. An entry spelled exactly like this
    // has already been returned above.
    if (name.containsAnyOf("*?"))
        return {};
    juce::StringArray found;
    archive.findEntries(name, found, name.containsChar('/'));
    for (const auto& e : found)
        if (e.equalsIgnoreCase(name))
            return e;
    return {};
}

// The replacements run over the whole path, folder names included. Both a-umlauts, capital and
// small, become a small "a", so the result suits a lookup that ignores case. The prefixes are
// removed together with their following space, leaving the rest of the name intact.
juce::String rewriteLegacyCabinet(const juce::String& path)
{
    return path.replaceCharacter((juce::juce_wchar) 0xE4, 'a')
        .replaceCharacter((juce::juce_wchar) 0xC4, 'a')
        .replace("Neumann ", "", true)
        .replace("Royer ", "", true)
        .replace("Shure ", "", true)
        .replace("80'S KR77", "KR77 Prototype", true)
        .replace("Early KR77", "KR77 Prototype", true);
}

juce::String rewriteLegacyMicrophone(const juce::String& path)
{
    return path.replace("Neumann ", "", true)
        .replace("Royer ", "", true)
        .replace("Shure ", "", true)
        .replace("(Lowcut M)", "(M)", true)
        .replace("No Mike", "No Mic", true);
}

// With gainScale 0.5, "t=x f=800 db=6" gives type "x", 800 Hz, Q 0.5 and 3 dB. The type ends at
// the first space, so it cannot contain one. design() comes last, once all the fields are set.
template <typename T>
void setFromDescriptor(genfilter<T>& f, double sampleRate, const juce::String& descriptor, double gainScale)
{
    const int t = descriptor.indexOfIgnoreCase("t=");
    f.type = t >= 0 ? descriptor.substring(t + 2).trimStart().upToFirstOccurrenceOf(" ", false, false)
                    : juce::String("none");
    f.frequency = numberAfterKey(descriptor, "f=", 1000.0);
    f.q = numberAfterKey(descriptor, "q=", 0.5);
    f.gainDb = numberAfterKey(descriptor, "db=", 0.0) * gainScale;
    f.outputGainDb = 0.0;
    f.sampleRate = sampleRate;
    f.design();
}

template <typename T>
void resetToNone(genfilter<T>& f, bool muted)
{
    f.type = "none";
    f.frequency = 1000.0;
    f.q = 0.5;
    f.gainDb = muted ? -999.0 : 0.0;
    f.outputGainDb = 0.0;
    f.sampleRate = 44100.0;
    f.design();
}

// The template bodies are in this source file, so a further sample type needs its own
// instantiation here or it will not link.
template void setFromDescriptor(genfilter<float>&, double, const juce::String&, double);
template void setFromDescriptor(genfilter<double>&, double, const juce::String&, double);
template void resetToNone(genfilter<float>&, bool);
template void resetToNone(genfilter<double>&, bool);

// The first number is x and the text after the last blank is y; a single number serves as both.
// "80, 90" lies 30 and 40 from the centre, so r = 50, between the rows 43 and 70: u = 7 / 27 and
// the result is 0.25 + 0.259 * 14.75, about 4.07. Beyond 70 the last row's 15 holds.
double distanceFromPos(const juce::String& pos)
{
    const auto text = pos.trim();
    const double x = text.getDoubleValue();
    const int blank = text.lastIndexOfChar(' ');
    const double y = blank >= 0 ? text.substring(blank + 1).getDoubleValue() : text.getDoubleValue();
    const double r = std::sqrt((x - 50.0) * (x - 50.0) + (y - 50.0) * (y - 50.0));
    static constexpr double table[][2] = { { 0, 3.2 }, { 13, 3.2 }, { 42, 0.8 }, { 43, 0.25 }, { 70, 15.0 } };
    // Written as a negation so that NaN also ends here, with the centre's distance.
    if (! (r > table[0][0]))
        return table[0][1];
    for (int i = 1; i < 5; ++i)
        if (r <= table[i][0])
        {
            // The radii must stay strictly increasing, or this divides by zero.
            const double u = (r - table[i - 1][0]) / (table[i][0] - table[i - 1][0]);
            return table[i - 1][1] + u * (table[i][1] - table[i - 1][1]);
        }
    return table[4][1];
}

juce::Array<juce::File> listFiles(const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};
    // Every file, with or without an extension; in name order ignoring case, as
    // the listings the content was made with return them.
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*");
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        // Names equal but for case are ordered by their exact spelling, so the result does not
        // depend on the order the file system lists them in.
        const int c = a.getFileName().compareIgnoreCase(b.getFileName());
        return c != 0 ? c < 0 : a.getFileName() < b.getFileName();
    });
    return files;
}
} // namespace ircontent

// 8.656 and the 0.1155268 in dbToGainF are reciprocals, so the two undo each other and must be
// changed together. NaN fails the comparison and gives the lowest value, which a float holds
// exactly; that is why the equality test in dbToGainF recognises it after a conversion.
double gainToDb(double x) noexcept
{
    return x > 0.0 ? 8.656 * std::log(x) : -3.4028234663852886e38;
}

float dbToGainF(float db) noexcept
{
    if (static_cast<double>(db) == -3.4028234663852886e38)
        return 0.0f;
    return std::exp(db * 0.1155268f);
}

int resampleLead(float a, float b) noexcept
{
    if (a == b || ! (a > 0.0f) || ! (b > 0.0f))
        return 0;
    // the output times k / b after the source's start that the six-point kernel still reaches
    // from its first samples: t > -3 source samples
    const double step = static_cast<double>(a) / static_cast<double>(b);
    // From 44100 to 88200 the step is 0.5 and the lead 6 - 1 = 5: output -5 lies at -2.5, while -6
    // would lie at exactly -3, where the kernel gives zero.
    return std::min(static_cast<int>(std::ceil(3.0 / step)) - 1, 1 << 20);
}

// Doubling the rate of 100 samples gives step 0.5, lead 5 and last 203, so 5 + 203 + 1 = 209
// outputs, covering source positions -2.5 to 101.5.
void resampleImpulseBuffer(const alignedbuffer<float>& src, float a, alignedbuffer<float>& dst, float b,
                           bool keepEnergy)
{
    const int n = src.size;
    if (a == b || n <= 0 || ! (a > 0.0f) || ! (b > 0.0f))
    {
        // Equal rates: an exact copy. No samples, or no usable rate: nothing to bring over.
        dst.allocate(a == b ? n : 0);
        for (int i = 0; i < dst.size; ++i)
            dst[i] = src[i];
        return;
    }
    const double step = static_cast<double>(a) / static_cast<double>(b);
    // The kernel spreads each source sample over three source samples either side. A response
    // starts on its largest samples, so the output begins `lead` samples before the source's
    // first one and runs until the kernel leaves its last: cut at the source's ends it would
    // lose part of every sample there, a broadband error that buries the deep low end.
    const int lead = resampleLead(a, b);
    // The kernel reads back to two samples before the floor of the position, so the last source
    // sample still counts for positions below n + 2.
    const double last = std::ceil((static_cast<double>(n) + 2.0) / step) - 1.0;
    const double count = static_cast<double>(lead) + std::max(last, 0.0) + 1.0;
    // Bounded while still a double, since converting a value outside int's range is undefined.
    const int m = count < 2.0e9 ? static_cast<int>(count) : 2000000000;
    dst.allocate(m);
    // Twice the rate means about twice as many samples, so halving each keeps their sum, and with
    // it the convolution's level, about the same.
    const float scale = keepEnergy ? a / b : 1.0f;
    // A response is silent before its first sample and after its last.
    auto y = [&](long long k) -> float { return k >= 0 && k < n ? src[static_cast<int>(k)] : 0.0f; };
    for (int i = 0; i < m; ++i)
    {
        // The position in double: in float it loses its fraction on long buffers.
        const double t = static_cast<double>(i - lead) * step;
        // Floor, not truncation: positions in the lead are negative, and -2.5 must split into -3
        // and a fraction of 0.5.
        const double o = std::floor(t);
        const long long oi = static_cast<long long>(o);
        const float f = static_cast<float>(t - o);
        const float ym2 = y(oi - 2), ym1 = y(oi - 1), y0 = y(oi), y1 = y(oi + 1), y2 = y(oi + 2), y3 = y(oi + 3);
        const float c1 = 16.0f * (y1 - ym1) + 2.0f * (ym2 - y2);
        const float c2 = 16.0f * (ym1 + y1) - 30.0f * y0 - ym2 - y2;
        const float c3 = 39.0f * ym1 - 70.0f * y0 + 66.0f * y1 - 33.0f * y2 + 7.0f * y3 - 9.0f * ym2;
        const float c4 = 13.0f * ym2 - 64.0f * ym1 + 126.0f * y0 - 124.0f * y1 + 61.0f * y2 - 12.0f * y3;
        const float c5 = 5.0f * (y3 - ym2) + 25.0f * (ym1 - y2) + 50.0f * (y1 - y0);
        // At f = 0 this is zero and the output is y0; at f = 1 the coefficients add up to 24 * (y1
        // - y0), which the factor 1/24 below turns into y1. The curve therefore passes through the
        // source samples and joins up between intervals; changing one coefficient alone breaks
        // that.
        const float P = f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * c5))));
        dst[i] = static_cast<float>(static_cast<double>(y0) + static_cast<double>(P) * 0.04166666666) * scale;
    }
}
