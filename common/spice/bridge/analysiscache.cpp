/*
 * Turns a simulator request and its results into flat bytes and keeps them as checksummed files in
 * a folder. keyOf serializes the request with the writer, and a hash of that key names the file;
 * store wraps key and payload into an entry, and readEntry unwraps it in the same order with the
 * reader. put and get mirror each other, so a field added to one has to be added to the other at
 * the same place. Nothing is held in memory between calls: the folder is the shared state, and
 * file modification times give the order in which prune removes entries.
 */
#include "common/spice/bridge/analysiscache.h"
#include <algorithm>
#include <cstring>

namespace analysiscache
{
namespace
{
constexpr char magic[4] = { 'T', 'W', 'S', 'A' };
// Has to be raised when the byte layout of an entry changes: readEntry refuses an entry with
// another number instead of misreading its fields.
constexpr std::uint32_t formatVersion = 1;

// 64-bit FNV-1a, whose multiplication is meant to wrap modulo 2^64. It both names the entry files
// and serves as their checksum, so changing it makes existing entries unfindable.
std::uint64_t fnv1a(const void* data, std::size_t size)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Little-endian, doubles by their bits, so a result reads back bit for bit.
class writer
{
public:
    void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // A negative value travels as its two's complement bits: -1 is written as four ff bytes, and
    // reader::i32 turns them back into -1.
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void bytes(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
    // The length goes first, so neighbouring strings cannot run together: "ab", "c" and "a", "bc"
    // give different bytes, which keyOf relies on.
    void text(const std::string& s)
    {
        u64(s.size());
        bytes(s.data(), s.size());
    }
    // toStdString gives UTF-8, the encoding reader::text expects.
    void text(const juce::String& s) { text(s.toStdString()); }
    void reals(const std::vector<double>& v)
    {
        u64(v.size());
        for (double d : v)
            f64(d);
    }
    void complexes(const std::vector<std::complex<double>>& v)
    {
        u64(v.size());
        for (const auto& c : v)
        {
            f64(c.real());
            f64(c.imag());
        }
    }
    void named(const std::vector<std::pair<juce::String, double>>& v)
    {
        u64(v.size());
        for (const auto& [n, d] : v)
        {
            text(n);
            f64(d);
        }
    }
    std::string out;
};

// Every read checks what is left; a count larger than the bytes left fails before anything
// is allocated for it.
class reader
{
public:
    reader(const char* p, std::size_t n) : data(p), size(n) {}
    bool ok = true;

    // A failed read leaves dest alone and clears ok for good, so later reads fail too and callers
    // may check once at the end. pos never passes size, so size - pos cannot wrap.
    bool take(void* dest, std::size_t n)
    {
        if (! ok || n > size - pos)
            return ok = false;
        std::memcpy(dest, data + pos, n);
        pos += n;
        return true;
    }
    // Gives 0 once the data has run out, so a zero means nothing until ok has been checked.
    std::uint8_t u8()
    {
        unsigned char c = 0;
        take(&c, 1);
        return c;
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::uint64_t u64()
    {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    // Accepts just the two values put writes; another byte marks the input as bad.
    bool flag()
    {
        const auto v = u8();
        if (v > 1)
            ok = false;
        return v == 1;
    }
    double f64()
    {
        const std::uint64_t bits = u64();
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // elementBytes is the least an element can occupy, and dividing avoids the overflow that n *
    // elementBytes could have. With 100 bytes left and 16 per element, 6 passes and 7 fails. On
    // failure it returns 0, so callers size an empty container.
    std::size_t count(std::size_t elementBytes)
    {
        const std::uint64_t n = u64();
        if (! ok || n > (size - pos) / elementBytes)
        {
            ok = false;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    juce::String text()
    {
        const std::size_t n = count(1);
        if (! ok)
            return {};
        const juce::String s = juce::String::fromUTF8(data + pos, static_cast<int>(n));
        pos += n;
        return s;
    }
    std::vector<double> reals()
    {
        std::vector<double> v(count(8));
        for (auto& d : v)
            d = f64();
        return v;
    }
    std::vector<std::complex<double>> complexes()
    {
        std::vector<std::complex<double>> v(count(16));
        for (auto& c : v)
        {
            const double re = f64();
            c = { re, f64() };
        }
        return v;
    }
    std::vector<std::pair<juce::String, double>> named()
    {
        // 16 is the smallest possible pair: 8 bytes of name length, an empty name and 8 bytes of
        // value.
        std::vector<std::pair<juce::String, double>> v(count(16));
        for (auto& [n, d] : v)
        {
            n = text();
            d = f64();
        }
        return v;
    }
    // Left-over bytes count as a failure too, so a payload longer than expected is refused.
    bool atEnd() const { return ok && pos == size; }

private:
    const char* data;
    std::size_t size;
    std::size_t pos = 0;
};

// The first byte tells which records follow: probes and sweep alone give 1 + 4 = 5. keyOf calls
// this for the records as handed over and store for the filled ones, so values set before the run
// become part of the request.
void put(writer& w, const records& r)
{
    w.u8(static_cast<std::uint8_t>((r.probes != nullptr ? 1 : 0) | (r.poleZero != nullptr ? 2 : 0)
                                   | (r.sweep != nullptr ? 4 : 0) | (r.outz != nullptr ? 8 : 0)
                                   | (r.opList != nullptr ? 16 : 0) | (r.phaser != nullptr ? 32 : 0)));
    if (const auto* p = r.probes)
    {
        w.reals(p->frequencies);
        // No count is written for the paths: get walks the paths of its own spiceprobes, so both
        // sides need the same number.
        for (const auto& s : p->paths)
        {
            w.u8(s.wanted ? 1 : 0);
            w.complexes(s.responses);
        }
    }
    if (const auto* p = r.poleZero)
    {
        for (const auto& s : p->paths)
        {
            w.u8(s.wanted ? 1 : 0);
            w.complexes(s.poles);
            w.complexes(s.zeros);
        }
        w.u64(static_cast<std::uint64_t>(p->options.size()));
        for (const auto& o : p->options)
            w.text(o);
    }
    if (const auto* p = r.sweep)
    {
        // The order of this list and of the scalars below is the format; get repeats it exactly.
        for (const auto* v : { &p->x, &p->output, &p->outB, &p->dcinput, &p->dcoutput, &p->cathode })
            w.reals(*v);
        w.i32(p->mode);
        w.named(p->derivatives);
        for (double d : { p->bias, p->start, p->stop, p->slopeFactor })
            w.f64(d);
        w.i32(p->steps);
        w.i32(p->maxPoints);
        w.u8(p->fixedStep ? 1 : 0);
        w.f64(p->outerLimit);
    }
    if (const auto* p = r.outz)
    {
        w.f64(p->resistance);
        w.f64(p->frequency);
    }
    if (const auto* p = r.opList)
        w.named(*p);
    if (const auto* p = r.phaser)
    {
        w.i32(p->steps);
        w.f64(p->taper);
        w.u64(p->points.size());
        for (const auto& q : p->points)
        {
            w.f64(q.position);
            w.f64(q.angularFrequency);
            w.f64(q.resistance);
        }
    }
}

// The records read whole into copies first: a damaged entry leaves the caller's as they were.
bool get(reader& in, const records& r)
{
    // The entry must hold exactly the records the caller passed, neither more nor fewer, because
    // nothing else in the payload marks which record a byte belongs to.
    const std::uint8_t present = in.u8();
    const std::uint8_t wanted = static_cast<std::uint8_t>(
        (r.probes != nullptr ? 1 : 0) | (r.poleZero != nullptr ? 2 : 0) | (r.sweep != nullptr ? 4 : 0)
        | (r.outz != nullptr ? 8 : 0) | (r.opList != nullptr ? 16 : 0) | (r.phaser != nullptr ? 32 : 0));
    if (! in.ok || present != wanted)
        return false;
    spiceprobes probes;
    spicepolezero poleZero;
    spicesweep sweep;
    spiceoutz outz;
    spiceoperatingpoint opList;
    spicephasersweep phaser;
    if (r.probes != nullptr)
    {
        probes.frequencies = in.reals();
        for (auto& s : probes.paths)
        {
            s.wanted = in.flag();
            s.responses = in.complexes();
        }
    }
    if (r.poleZero != nullptr)
    {
        for (auto& s : poleZero.paths)
        {
            s.wanted = in.flag();
            s.poles = in.complexes();
            s.zeros = in.complexes();
        }
        // 8 is the length prefix that even an empty option has; in.ok ends the loop at the first
        // bad string.
        const std::size_t n = in.count(8);
        for (std::size_t i = 0; in.ok && i < n; ++i)
            poleZero.options.add(in.text());
    }
    if (r.sweep != nullptr)
    {
        for (auto* v : { &sweep.x, &sweep.output, &sweep.outB, &sweep.dcinput, &sweep.dcoutput, &sweep.cathode })
            *v = in.reals();
        sweep.mode = in.i32();
        sweep.derivatives = in.named();
        for (double* d : { &sweep.bias, &sweep.start, &sweep.stop, &sweep.slopeFactor })
            *d = in.f64();
        sweep.steps = in.i32();
        sweep.maxPoints = in.i32();
        sweep.fixedStep = in.flag();
        sweep.outerLimit = in.f64();
    }
    if (r.outz != nullptr)
    {
        outz.resistance = in.f64();
        outz.frequency = in.f64();
    }
    if (r.opList != nullptr)
        opList = in.named();
    if (r.phaser != nullptr)
    {
        phaser.steps = in.i32();
        phaser.taper = in.f64();
        phaser.points.resize(in.count(24));
        for (auto& q : phaser.points)
        {
            q.position = in.f64();
            q.angularFrequency = in.f64();
            q.resistance = in.f64();
        }
    }
    // One check covers all the reads above, since ok stays false after the first failure. The
    // caller's records are replaced only past this point.
    if (! in.atEnd())
        return false;
    if (r.probes != nullptr)
        *r.probes = std::move(probes);
    if (r.poleZero != nullptr)
        *r.poleZero = std::move(poleZero);
    if (r.sweep != nullptr)
        *r.sweep = std::move(sweep);
    if (r.outz != nullptr)
        *r.outz = outz;
    if (r.opList != nullptr)
        *r.opList = std::move(opList);
    if (r.phaser != nullptr)
        *r.phaser = std::move(phaser);
    return true;
}
}   // namespace

// The given records go into the key with their current contents, so the key has to be computed
// before the run fills them with results.
juce::MemoryBlock keyOf(const std::string& identity, const std::vector<std::string>& cards,
                        const juce::String& inputName, const records& given, const spicenodealiases* aliases)
{
    writer w;
    w.text(identity);
    w.u64(cards.size());
    for (const auto& c : cards)
        w.text(c);
    w.text(inputName);
    // A null alias list (0) and an empty one (1, then a count of 0) give different keys.
    w.u8(aliases != nullptr ? 1 : 0);
    if (aliases != nullptr)
    {
        w.u64(aliases->size());
        for (const auto& [a, b] : *aliases)
        {
            w.text(a);
            w.text(b);
        }
    }
    put(w, given);
    return { w.out.data(), w.out.size() };
}

// The hash is printed as 16 hex digits padded with zeros: 0x1f becomes 000000000000001f.analysis.
// Two keys with the same hash share a file; readEntry tells them apart by the stored key, and a
// later store replaces the earlier entry.
juce::File entryFile(const juce::File& folder, const juce::MemoryBlock& key)
{
    return folder.getChildFile(
        juce::String::toHexString(static_cast<juce::int64>(fnv1a(key.getData(), key.getSize()))).paddedLeft('0', 16)
        + ".analysis");
}

// An entry is laid out as magic, version, key length, key, payload length, payload and an 8-byte
// checksum over all of that. why is set only on a refusal, and out is filled only when the entry
// is used.
found readEntry(const juce::File& folder, const juce::MemoryBlock& key, const records& out, bool markUsed,
                juce::String& why)
{
    const juce::File f = entryFile(folder, key);
    juce::MemoryBlock bytes;
    if (! f.existsAsFile())
        return found::none;
    auto refuse = [&](const char* reason) {
        why = reason;
        return found::refused;
    };
    if (! f.loadFileAsData(bytes))
        return refuse("it cannot be read");
    // 8 is the size of the checksum; without this test bodySize below would wrap around for a
    // shorter file.
    if (bytes.getSize() < 8)
        return refuse("it is too short");
    const auto* p = static_cast<const char*>(bytes.getData());
    const std::size_t bodySize = bytes.getSize() - 8;
    reader tail(p + bodySize, 8);
    // Checked before the fields are parsed, so a damaged entry is reported as damaged and not as
    // stale.
    if (tail.u64() != fnv1a(p, bodySize))
        return refuse("its checksum does not match (damaged)");
    reader in(p, bodySize);
    char m[4] = {};
    in.take(m, 4);
    if (! in.ok || std::memcmp(m, magic, 4) != 0 || in.u32() != formatVersion)
        return refuse("it is not an analysis entry of this format");
    const std::size_t keySize = in.count(1);
    std::string storedKey(keySize, '\0');
    if (! in.take(storedKey.data(), keySize) || keySize != key.getSize()
        || std::memcmp(storedKey.data(), key.getData(), keySize) != 0)
        return refuse("it holds another request or another build's result (stale)");
    const std::size_t payloadSize = in.count(1);
    std::string payload(payloadSize, '\0');
    if (! in.take(payload.data(), payloadSize) || ! in.atEnd())
        return refuse("its size does not match its contents");
    // The payload gets a reader of its own, so that the end-of-data test in get applies to the
    // results alone.
    reader results(payload.data(), payload.size());
    if (! get(results, out))
        return refuse("its results do not match the request");
    // Moves the entry to the young end of the order in which prune deletes.
    if (markUsed)
        f.setLastModificationTime(juce::Time::getCurrentTime());
    return found::used;
}

// Drops the reason: a refused entry and a missing one look the same to the caller.
bool read(const juce::File& folder, const juce::MemoryBlock& key, const records& out)
{
    juce::String why;
    return readEntry(folder, key, out, true, why) == found::used;
}

namespace
{
// Once either limit is passed, deletion goes on until both lower targets are met. With 4000
// entries and 64 MiB allowed, a 4001st entry brings the folder down to 3000 entries and at most 48
// MiB. The gap keeps the next few writes from having to prune again.
void prune(const juce::File& folder, int maxEntries, juce::int64 maxBytes)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.analysis", juce::File::FollowSymlinks::no);
    struct entry
    {
        juce::int64 used, bytes;
        juce::File file;
    };
    std::vector<entry> aged;
    juce::int64 total = 0;
    for (const auto& f : files)
    {
        aged.push_back({ f.getLastModificationTime().toMilliseconds(), f.getSize(), f });
        total += aged.back().bytes;
    }
    if (static_cast<int>(aged.size()) <= maxEntries && total <= maxBytes)
        return;
    std::sort(aged.begin(), aged.end(), [](const entry& a, const entry& b) { return a.used < b.used; });
    // the newest entry always stays
    const std::size_t keepEntries = static_cast<std::size_t>(std::max(1, maxEntries * 3 / 4));
    // Dividing first keeps a very large maxBytes from overflowing.
    const juce::int64 keepBytes = maxBytes / 4 * 3;
    std::size_t left = aged.size();
    // A file that cannot be deleted stays in the counts, and the loop makes up for it with the
    // next oldest.
    for (std::size_t i = 0; i + 1 < aged.size() && (left > keepEntries || total > keepBytes); ++i)
        if (aged[i].file.deleteFile())
        {
            --left;
            total -= aged[i].bytes;
        }
}
}   // namespace

namespace
{
bool store(const juce::File& folder, const juce::MemoryBlock& key, const records& results)
{
    writer payload;
    put(payload, results);
    writer w;
    w.bytes(magic, 4);
    w.u32(formatVersion);
    w.u64(key.getSize());
    w.bytes(key.getData(), key.getSize());
    w.text(payload.out);
    // Appended last because it covers everything before it, length fields included.
    w.u64(fnv1a(w.out.data(), w.out.size()));

    if (! folder.createDirectory())
        return false;
    // Beside the entry, then renamed over it: a reader sees the old entry or the new one.
    juce::TemporaryFile temporary(entryFile(folder, key), juce::TemporaryFile::useHiddenFile);
    {
        // The block closes the stream before the rename below. On an early return the
        // TemporaryFile destructor removes the partial file.
        juce::FileOutputStream out(temporary.getFile());
        if (! out.openedOk() || ! out.write(w.out.data(), w.out.size()))
            return false;
        // The stream buffers its writes, so a full disk may show up only in the status after the
        // flush.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
}   // namespace

// Trimming follows the store so that the new entry is counted. Its outcome does not change the
// result, which only says whether the entry was written.
bool write(const juce::File& folder, const juce::MemoryBlock& key, const records& results, int maxEntries,
           juce::int64 maxBytes)
{
    if (! store(folder, key, results))
        return false;
    prune(folder, maxEntries, maxBytes);
    return true;
}

bool writeUntrimmed(const juce::File& folder, const juce::MemoryBlock& key, const records& results)
{
    return store(folder, key, results);
}
}   // namespace analysiscache
