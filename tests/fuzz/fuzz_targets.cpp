// One fuzz target per parser of outside data, with seeds made by the product's writers.
#include "tests/fuzz/fuzz_driver.h"

#include "belvotrix/capture/wavealigner.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/archive/safeimage.h"
#include "common/archive/safevaluetree.h"
#include "common/circuits/circuitRegistry.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "common/clones/cloneslot.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/kypprofilefile.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/modulepreset.h"
#include "common/engine/presetstream.h"
#include "common/processor/jAudioProcessor.h"
#include "common/spice/bridge/spicedeck.h"
#include "tests/clones/clone_fixture.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
fuzzBytes bytesOf(const juce::MemoryBlock& m)
{
    const auto* p = static_cast<const uint8_t*>(m.getData());
    return fuzzBytes(p, p + m.getSize());
}

// Goes by the length of the string, so zero bytes inside it are kept.
fuzzBytes bytesOf(const std::string& s)
{
    return fuzzBytes(s.begin(), s.end());
}

juce::MemoryBlock blockOf(const uint8_t* data, size_t size)
{
    return juce::MemoryBlock(data, size);
}

// Scratch files of this run, removed at exit.
juce::File scratch(const juce::String& name)
{
    // Made once per process. The name differs from the folder of the text readers, so the removal
    // at exit of one leaves the other alone. The exit lambda cannot capture and therefore builds
    // the same path again.
    static const juce::File folder = [] {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tw_fuzz_" + juce::String(static_cast<int>(::getpid())));
        f.createDirectory();
        std::atexit([] {
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile("tw_fuzz_" + juce::String(static_cast<int>(::getpid())))
                .deleteRecursively();
        });
        return f;
    }();
    return folder.getChildFile(name);
}

juce::File writeScratch(const juce::String& name, const uint8_t* data, size_t size)
{
    const auto f = scratch(name);
    f.replaceWithData(data, size);
    return f;
}

juce::ValueTree sampleTree()
{
    juce::ValueTree t("preset");
    // One property of each kind the stream has to carry: a small integer, a double, a string, a
    // 64-bit integer (2 to the power 40 does not fit in 32 bits) and a binary block. The nested
    // children add depth.
    t.setProperty("version", 402, nullptr)
        .setProperty("chain_mix", 0.5, nullptr)
        .setProperty("bank_uuid", "b0b0", nullptr)
        .setProperty("big", juce::int64(1) << 40, nullptr)
        .setProperty("blob", juce::var(juce::MemoryBlock("abc", 3)), nullptr);
    juce::ValueTree child("module");
    child.setProperty("name", "Boost", nullptr);
    child.appendChild(juce::ValueTree("circuit").setProperty("suid", 2, nullptr), nullptr);
    t.appendChild(child, nullptr);
    return t;
}

fuzzBytes serialisedTree(const juce::ValueTree& t)
{
    return bytesOf(presetStream::serialiseTree(t));
}

// ---- .sa archives
std::vector<fuzzBytes> archiveSeeds()
{
    std::vector<fuzzBytes> out;
    // The first set is a single entry; the second has nested folders and 300 zero bytes, so the
    // paths and sizes in the two archives differ.
    const std::vector<std::vector<jSimpleArchiveCreate::Entry>> sets = {
        { { "meta.xml", juce::MemoryBlock("<module UUID=\"A\"/>", 18) } },
        { { "a/b.txt", juce::MemoryBlock("hello", 5) },
          { "c.bin", juce::MemoryBlock(300, true) },
          { "d/e/f.xml", juce::MemoryBlock("<x/>", 4) } },
    };
    for (size_t i = 0; i < sets.size(); ++i)
    {
        const auto f = scratch("seed" + juce::String(static_cast<int>(i)) + ".sa");
        // A set that cannot be written is left out, which gives fewer seeds and not an empty one.
        if (jSimpleArchiveCreate::writeArchive(f.getFullPathName(), sets[i]))
        {
            juce::MemoryBlock m;
            f.loadFileAsData(m);
            out.push_back(bytesOf(m));
        }
    }
    return out;
}

void feedArchive(const uint8_t* data, size_t size)
{
    jSimpleArchive::resetFailedOpenNotice();
    const auto f = writeScratch("input.sa", data, size);
    jSimpleArchive a(f.getFullPathName());
    juce::StringArray top;
    a.getTopLevelFolders(top);
    // Reading the list covers only the directory of the archive; loading the entries makes the
    // reader follow the positions and sizes found there. The load result does not matter, as a
    // refusal is a valid answer.
    for (const auto& e : a.getEntries())
    {
        juce::MemoryBlock m;
        a.loadEntryData(e.name, m);
    }
}

// ---- ValueTree check
std::vector<fuzzBytes> treeSeeds()
{
    return { serialisedTree(sampleTree()), serialisedTree(juce::ValueTree("x")) };
}

void feedTree(const uint8_t* data, size_t size)
{
    const auto t = readCheckedValueTree(data, size);
    // Printing the tree walks all its nodes and properties, so a tree that passed the check but is
    // damaged inside shows up here. An invalid tree is a refusal.
    if (t.isValid())
        t.toXmlString();
}

// ---- preset streams
juce::MemoryBlock presetStreamOf(std::initializer_list<std::pair<const char*, juce::ValueTree>> chunks)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    for (const auto& [uuid, tree] : chunks)
        presetStream::writeChunk(out, uuid, tree, juce::MemoryBlock("opt", 3));
    // The stream lets the block grow ahead of the data, and flush trims it to the bytes written.
    // The stream is still alive when b is returned, so its destructor would trim too late.
    out.flush();
    return b;
}

std::vector<fuzzBytes> presetSeeds()
{
    return { bytesOf(presetStreamOf({ { "84c02dcccd08978e998ada8f57d922d7", sampleTree() },
                                      { "0123456789abcdef0123456789abcdef", juce::ValueTree("m") } })) };
}

// The result of readAll is ignored: whatever chunks it delivered are parsed, even when it stopped
// at a later one. Module presets hold the same stream, so feedModulePreset calls this too.
void feedPreset(const uint8_t* data, size_t size)
{
    std::vector<presetStream::chunk> chunks;
    presetStream::readAll(blockOf(data, size), chunks);
    for (const auto& c : chunks)
        presetStream::parseTree(c.payload);
}

// ---- plug-in state: the whole host-state path, then one block that must stay finite
jAudioProcessor& processor()
{
    // One processor serves the whole run and is never deleted, so what an input sets stays until a
    // later one changes it. The 64 samples given to prepareToPlay must match the block in
    // feedState.
    static auto* p = [] {
        auto* q = new jAudioProcessor();
        q->prepareToPlay(48000.0, 64);
        return q;
    }();
    return *p;
}

// Sets the value in the shared processor and saves its state. Nothing is put back afterwards; a
// caller that needs the earlier value must set it again, as stateWithDoubleReplaced does.
fuzzBytes stateWith(const char* key, double value)
{
    auto& p = processor();
    p.getEngine()->setEngineValue(key, value, true, true);
    juce::MemoryBlock m;
    p.getStateInformation(m);
    return bytesOf(m);
}

std::vector<fuzzBytes> stateSeeds()
{
    return { stateWith("inputadjustdb", 5.5), stateWith("chain_a_delay_ms", 12.25) };
}

void feedState(const uint8_t* data, size_t size)
{
    auto& p = processor();
    // The size parameter is an int, so the size is capped at 2 to the power 30 before the cast; a
    // larger size_t could turn negative.
    p.setStateInformation(data, static_cast<int>(std::min<size_t>(size, 1u << 30)));
    // A steady 0.1 on both channels, so that gains and delays have a signal to work on.
    // processBlock writes its output over it, and that is what the loop below checks.
    juce::AudioBuffer<float> buffer(2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample(c, i, 0.1f);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            if (! std::isfinite(buffer.getSample(c, i)))
                fuzzFail("a host state made the output non-finite");
}

// The one state seed with the 8 bytes of one double replaced: a one-value flip.
fuzzBytes stateWithDoubleReplaced(double from, double to)
{
    auto bytes = stateWith("inputadjustdb", from);
    uint8_t a[8], b[8];
    // The search goes by the bytes of the double as they lie in memory, so it finds the value
    // where the state stores it raw and in the machine's byte order.
    std::memcpy(a, &from, 8);
    std::memcpy(b, &to, 8);
    // Written as i + 8 <= size because size - 8 would wrap round for fewer than 8 bytes. Every
    // match is replaced, so from needs a distinctive value such as 5.5; with 0.0 any run of eight
    // zero bytes would be overwritten.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, a, 8) == 0)
            std::memcpy(bytes.data() + i, b, 8);
    // Sets the shared processor back to 0, so that 5.5 does not stay in the states saved later.
    // The bytes to return are already a separate copy.
    stateWith("inputadjustdb", 0.0);
    return bytes;
}

// ---- module presets
jcEngine& presetEngine()
{
    // Made once and never deleted, like the processor above. Both switches are turned off before
    // the constructor gets the configuration.
    static auto* e = [] {
        jcEngineConfig cfg;
        cfg.startThreads = false;
        cfg.readOptionsFile = false;
        return new jcEngine(cfg);
    }();
    return *e;
}

std::vector<fuzzBytes> modulePresetSeeds()
{
    juce::ValueTree t("module");
    t.setProperty("ChannelsInUse", 2, nullptr).setProperty("bEnabled", true, nullptr);
    // The second chunk is a picture customisation: a name in the tree and 64 zero bytes as its
    // data, so the loader meets a picture that cannot be decoded.
    juce::ValueTree image("CustomImage");
    image.setProperty("name", "a.png", nullptr);
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    presetStream::writeChunk(out, "0123456789abcdef0123456789abcdef", t, juce::MemoryBlock("state", 5));
    presetStream::writeChunk(out, "fedcba9876543210fedcba9876543210", image, juce::MemoryBlock(64, true));
    out.flush();
    return { bytesOf(b) };
}

void feedModulePreset(const uint8_t* data, size_t size)
{
    const auto f = writeScratch("input.q5module", data, size);
    // The customisations folder lies inside the scratch folder, so anything written there goes
    // away with it at exit.
    modulePresets::loadModulePreset(presetEngine(), nullptr, f, scratch("customizations"));
    feedPreset(data, size);
}

// ---- module archives: meta.xml, a zero byte, circuitnetwork.xml
const char* const sampleMeta = "<module UUID=\"F00D\" name=\"Fuzz\" categories=\"Amps|Boost\"/>";
const char* const sampleNetwork =
    "<circuitnetwork><circuit stockname=\"moduleinput\" SUID=\"1\"><nodemap MODULEINPUT=\"a\"/></circuit>"
    "<circuit stockname=\"simplegainDb\" SUID=\"2\"><nodemap In=\"a\" Out=\"b\"/></circuit>"
    "<circuit stockname=\"moduleoutput\" SUID=\"3\"><nodemap MODULEOUTPUT=\"b\"/></circuit></circuitnetwork>";

// Joins two files into one input so that a mutation can touch either. A meta of "ab" and a network
// of "c" give four bytes: a, b, zero, c. The meta must hold no zero byte, because feedModule
// splits at the first one.
fuzzBytes moduleInput(const std::string& meta, const std::string& network)
{
    auto b = bytesOf(meta);
    b.push_back(0);
    const auto n = bytesOf(network);
    b.insert(b.end(), n.begin(), n.end());
    return b;
}

std::vector<fuzzBytes> moduleSeeds()
{
    return { moduleInput(sampleMeta, sampleNetwork) };
}

void feedModule(const uint8_t* data, size_t size)
{
    // The registration runs once, and before a module is built, because the network names its
    // circuits by their stock names.
    static const bool registered = [] {
        registerAllCircuitTypes();
        return true;
    }();
    (void) registered;
    // With ten bytes and the zero at index 4, the meta gets 4 bytes and the network 10 - 4 - 1 =
    // 5. Without a zero the whole input is the meta, and no network file is written.
    const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t metaSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    const auto folder = scratch("module");
    // The folder is emptied first, otherwise an input without a zero byte would be loaded with the
    // circuitnetwork.xml of an earlier one.
    folder.deleteRecursively();
    folder.createDirectory();
    folder.getChildFile("meta.xml").replaceWithData(data, metaSize);
    if (zero != nullptr)
        folder.getChildFile("circuitnetwork.xml").replaceWithData(zero + 1, size - metaSize - 1);
    jSimpleArchiveDirectory archive(folder.getFullPathName());
    // The answer is ignored, so the module is built and prepared even from an archive this check
    // refuses.
    moduleCatalogue::isCompatible(archive);
    auto m = std::make_unique<jcModule>(nullptr, new jSimpleArchiveDirectory(folder.getFullPathName()),
                                        juce::ValueTree(), juce::MemoryBlock(), "uuid", 0, 1, false);
    m->prepare(true, true, true, false);
}

// ---- KYP profiles
std::vector<fuzzBytes> kypSeeds()
{
    // One profile with eight spectrum values and one with none, at different rates.
    const float spectrum[8] = { 1, 0.5f, 0.25f, 2, 1, 1, 0.1f, 3 };
    return { bytesOf(kypProfileFile::build(48000.0, spectrum, 8)),
             bytesOf(kypProfileFile::build(44100.0, nullptr, 0)) };
}

void feedKyp(const uint8_t* data, size_t size)
{
    // The last argument makes the stream refer to the data without copying it, which works because
    // data outlives this call.
    juce::MemoryInputStream in(data, size, false);
    double rate = 0;
    alignedbuffer<double> spectrum;
    loadProfile(in, rate, spectrum, nullptr, "fuzz");
}

// ---- audio files (WAV headers)
fuzzBytes wavOf(int channels, int bits, bool floating, int frames)
{
    // The inner scope is needed: the WAV writer completes its header when it is destroyed, and the
    // stream it owns then trims m. Read earlier, m would not yet be the finished file.
    juce::MemoryBlock m;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w(wav.createWriterFor(new juce::MemoryOutputStream(m, false), 44100.0,
                                                                       static_cast<unsigned>(channels), bits, {}, 0));
        // When the format does not offer this combination of channels and bits, the seed is an
        // empty vector.
        if (w == nullptr)
            return {};
        juce::AudioBuffer<float> b(channels, frames);
        // Channel c gets a sine of c + 1 times the frequency at half amplitude, so the two
        // channels of a stereo file differ.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                b.setSample(c, i, std::sin(0.05f * static_cast<float>(i * (c + 1))) * 0.5f);
        w->writeFromAudioSampleBuffer(b, 0, frames);
        juce::ignoreUnused(floating);
    }
    return bytesOf(m);
}

// A mono 16-bit WAV written by hand: two frames, a data chunk claiming dataClaim bytes.
fuzzBytes handWav(uint32_t dataClaim, bool extensible, uint32_t mask)
{
    fuzzBytes b;
    b.reserve(128);
    // Writes the n low bytes of v, lowest first, as RIFF files store numbers: put(48000, 4)
    // appends 80 BB 00 00 in hexadecimal.
    auto put = [&b](uint32_t v, int n) {
        for (int k = 0; k < n; ++k)
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // A placeholder for the RIFF size, filled in at the end when the length is known.
    put(0, 4);
    tag("WAVE");
    tag("fmt ");
    // The length of the format chunk: 16 bytes in the plain form, 40 in the extensible one, which
    // adds 2 + 2 + 4 + 16 = 24. It has to change together with the fields put below.
    put(extensible ? 40 : 16, 4);
    put(extensible ? 0xFFFE : 1, 2);
    put(1, 2);
    put(48000, 4);
    // Bytes per second: 48000 frames of 2 bytes. The frame size and the 16 bits per sample follow.
    put(96000, 4);
    put(2, 2);
    put(16, 2);
    if (extensible)
    {
        // The size of the extension after this field: 2 for the valid bits, 4 for the channel mask
        // and 16 for the format identifier make 22.
        put(22, 2);
        put(16, 2);
        put(mask, 4);
        static const uint8_t pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
        b.insert(b.end(), pcm, pcm + 16);
    }
    tag("data");
    // The claim is written as given, while exactly 4 bytes of samples follow; only a claim of 4 is
    // true.
    put(dataClaim, 4);
    put(0x1000, 2);
    put(0xF000, 2);
    // The RIFF size leaves out its own tag and size field. The plain file has 48 bytes, so 40 goes
    // in at offset 4.
    const auto riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

std::vector<fuzzBytes> audioSeeds()
{
    return { wavOf(1, 16, false, 64), wavOf(2, 24, false, 32), wavOf(2, 32, true, 16), handWav(4, true, 3) };
}

void feedAudio(const uint8_t* data, size_t size)
{
    const auto f = writeScratch("input.wav", data, size);
    alignedbuffer<float> left, right;
    // one second at most, as a short clip: the rate change then stays cheap per input
    const int n = loadAudioFile(f.getFullPathName(), left, right, 44100.0, false, 1000, nullptr, true, false);
    // Both the returned count and the buffer are held to the limit, with 16 frames to spare. A
    // load that gives no frames is a refusal: the test n > 0 in the loop below then skips the
    // samples.
    if (n > maxAudioFileFrames + 16 || left.size > maxAudioFileFrames + 16)
        fuzzFail("more frames than one load may read");
    // what loads plays: one NaN or infinity in it would poison every output after it
    for (const auto* b : { &left, &right })
        for (int i = 0; n > 0 && i < b->size; ++i)
            if (! std::isfinite((*b)[i]))
                fuzzFail("a loaded file with a sample that is not finite");
}

// ---- simulator decks
std::vector<fuzzBytes> deckSeeds()
{
    // The second deck adds what the first lacks: a continuation line, a model card, a subcircuit,
    // and AC and pole-zero commands.
    return { bytesOf(std::string("* divider\nV1 a 0 10\nR1 a OutA 1k\nR2 OutA 0 2.2k\n.op\n")),
             bytesOf(std::string("* filter\nVA InA 0 AC 1 rser=10\nR1 InA OutA 4.7k\n+ tc=0\nC1 OutA 0 100n\n"
                                 ".model DMOD D(IS=1e-14 mfg=onsemi)\n.subckt buf in out\nR9 in out 1\n.ends\n"
                                 ".ac dec 10 10 20k\n.pz InA 0 OutA 0 vol pz\n")) };
}

void feedDeck(const uint8_t* data, size_t size)
{
    // Splits at line feeds and keeps other bytes, zeros included. The rest after the last line
    // feed is always added, so "a" followed by a line feed gives "a" and an empty line, and an
    // empty input gives one empty line.
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        else
            line += static_cast<char>(data[i]);
    }
    lines.push_back(line);
    prepareSpiceDeck(lines, false);
    prepareSpiceDeck(lines, true);
    // Whole lines go to the number and model-card readers, so these get far more than the short
    // tokens they meet in a proper deck.
    for (const auto& l : lines)
    {
        double v = 0;
        parseSpiceNumber(l, v);
        simulatorModelCard(l);
    }
}

// Nested open tags only: the cheapest text that drives a recursive parser deep.
std::string openTags(const char* outer, int levels)
{
    // openTags("module", 2) gives the module tag with its two attributes, then "<a><a>", and
    // nothing is closed.
    std::string s = std::string("<") + outer + " UUID=\"DEEP\" name=\"Deep\">";
    for (int i = 0; i < levels; ++i)
        s += "<a>";
    return s;
}
// Clone files: payloads of several versions, with and without entries and a trailer.
std::vector<fuzzBytes> cloneSeeds()
{
    // Three forms: a morphing payload with two points and three taps, one marked version 7, and
    // the morphing one again in a container with a text entry and 64 equal bytes as a thumbnail,
    // which are no picture.
    clonefixture::Payload morphing;
    morphing.morphPoints = 2;
    morphing.state.taps = { 0.5, 0.25, 0.125 };
    clonefixture::Payload old;
    old.version = 7;
    const auto withEntries = clonefixture::container(
        clonefixture::payload(morphing),
        { { "meta.txt", bytesOf(std::string("name = A\ndevice = 2")) }, { "thumbnail.png", fuzzBytes(64, 0x89) } });
    return { clonefixture::payload(morphing), clonefixture::payload(old), withEntries };
}

void feedClone(const uint8_t* data, size_t size)
{
    qevTQ::CloneModelSlot<float> single;
    qevTQ::CloneModelSlot<double> twice;
    // Only the double slot gets a sample rate, so the two readers run under different settings and
    // must still agree on whether the data is a clone.
    twice.sampleRate = 44100;
    const bool a = single.load(data, size), b = twice.load(data, size);
    if (a != b)
        fuzzFail("the float and double readers disagree");
    // The end may equal size, for a bare payload, or lie before it, when entries follow. Data that
    // both readers refuse has no payload end to check.
    if (a)
    {
        qevTQ::imemstream in(data, size);
        uint64_t end = 0;
        if (! qevTQ::clonePayloadEnd(in, end) || end > size)
            fuzzFail("a payload that reads has no end inside the data");
    }
    juce::Image image;
    juce::MemoryBlock picture;
    cloneMetaMap meta;
    // Runs on refused data as well, since the information reader must cope with any file by
    // itself.
    readCloneInfo(blockOf(data, size), image, picture, meta);
}

// ---- pictures (skins, screenshots, customisation images): PNG and JPEG as the framework writes them
std::vector<fuzzBytes> pictureSeeds()
{
    // Width and height differ, so a mix-up of the two would not go unseen. The colour formulas
    // stay within a byte: the largest value is 11 * 21 = 231, for the alpha.
    juce::Image image(juce::Image::ARGB, 12, 7, true);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            image.setPixelAt(x, y,
                             juce::Colour((juce::uint8)(x * 20), (juce::uint8)(y * 30), 90, (juce::uint8)(x * 21)));
    auto encode = [&image](juce::ImageFileFormat&& format) {
        juce::MemoryOutputStream out;
        format.writeImageToStream(image, out);
        // Copies the bytes out while the stream that owns them still exists.
        return bytesOf(out.getMemoryBlock());
    };
    return { encode(juce::PNGImageFormat()), encode(juce::JPEGImageFormat()) };
}

void feedPicture(const uint8_t* data, size_t size)
{
    const auto image = decodeImageBytes(data, size);
    // An invalid image is a refusal and passes. The sides are multiplied as size_t because two
    // large ones, such as 65536 by 65536, would overflow an int; the limit is 2 to the power 26,
    // or 67,108,864 pixels.
    if (image.isValid()
        && (image.getFormat() != juce::Image::ARGB || image.getWidth() <= 0 || image.getHeight() <= 0
            || size_t(image.getWidth()) * size_t(image.getHeight()) > (size_t(1) << 26)))
        fuzzFail("a decoded picture outside the accepted sizes or not ARGB");
}

// ---- the aligner: the input is what the interface heard (float samples) while the
// preamble and then steady noise were played
constexpr float alignerRate = 4000.0f;

qevTQ::WaveAligner& aligner()
{
    static qevTQ::WaveAligner a;
    // The comma expression runs prepare once, on the first call, and gives true to the static. The
    // aligner is shared by the seeds and the inputs, so feedAligner has to reset it each time.
    static const bool prepared = (a.prepare(alignerRate, 3.0f, 0.25f), true);
    (void) prepared;
    return a;
}

// Depends on i alone: first the preamble, then its samples at a quarter of the level, picked in a
// scattered order by the multiplication and the remainder. The seeds and feedAligner can therefore
// work out the same played signal independently.
float playedSample(size_t i)
{
    const auto& preamble = aligner().preamble();
    if (i < preamble.size())
        return preamble[i];
    return 0.25f * preamble[(i * 7919u) % preamble.size()];
}

std::vector<fuzzBytes> alignerSeeds()
{
    auto heard = [](int delay, float gain, float noise) {
        // 3 seconds at 4000 samples a second are 12,000 floats, or 48,000 bytes.
        const size_t n = size_t(3.0f * alignerRate);
        fuzzBytes b(n * sizeof(float));
        uint32_t seed = 1;
        for (size_t i = 0; i < n; ++i)
        {
            // A simple generator that wraps at 32 bits, with a fixed start, so the seeds are the
            // same in each run. The upper 24 bits divided by 8388608, less 1, give a value from -1
            // to just under 1, which noise then scales.
            seed = seed * 1664525u + 1013904223u;
            float v = noise * (float(seed >> 8) / 8388608.0f - 1.0f);
            // The test keeps i - delay from wrapping round; before the delay has passed only noise
            // is heard.
            if (i >= size_t(delay))
                v += gain * playedSample(i - size_t(delay));
            std::memcpy(b.data() + i * sizeof(float), &v, sizeof(float));
        }
        return b;
    };
    // A clear echo after 37 samples at half level, a louder and noisier one after 900, and noise
    // with no echo at all, for the answer that nothing was found.
    return { heard(37, 0.5f, 0.001f), heard(900, 2.0f, 0.05f), heard(0, 0.0f, 0.2f) };
}

void feedAligner(const uint8_t* data, size_t size)
{
    auto& a = aligner();
    a.reset();
    // One to three bytes left over at the end are ignored. memcpy is used because data need not be
    // aligned for a float.
    for (size_t i = 0; i + sizeof(float) <= size; i += sizeof(float))
    {
        float heard = 0;
        std::memcpy(&heard, data + i, sizeof(float));
        // Asks for the played sample by the aligner's own count, so that played and heard stay in
        // step. A false from push ends the feeding, and align runs on what was taken so far.
        if (! a.push(playedSample(a.size()), heard))
            break;
    }
    const bool found = a.align();
    // An answer is demanded for any input, even an empty one, and the returned value must match
    // the stored flag.
    if (! a.ready || found != a.found)
        fuzzFail("the aligner's answer is not ready or disagrees with itself");
    if (found)
    {
        // every sample within the largest accepted: the ratio is bounded by it over the noise's level
        if (! std::isfinite(a.levelRatio) || a.levelRatio < 0
            || a.levelRatio > 100.0f * qevTQ::WaveAligner::largestSample)
            fuzzFail("a found alignment with a non-finite or absurd level ratio");
        // Both ends of the range are allowed: 0 is no delay, and maxLag() is the longest one.
        if (a.lag < 0 || a.lag > a.maxLag())
            fuzzFail("a found delay outside the searched range");
    }
    else if (a.levelRatio != 0.0f || a.why == qevTQ::WaveAligner::failure::none)
        fuzzFail("no alignment, but a level ratio or no reason");
}
}   // namespace

const std::vector<fuzzTarget>& fuzzTargets()
{
    // The names are the keys fuzzRegressions compares with, so the two lists must be changed
    // together.
    static const std::vector<fuzzTarget> targets = {
        { "sa_archive", archiveSeeds, feedArchive },
        { "valuetree", treeSeeds, feedTree },
        { "preset_stream", presetSeeds, feedPreset },
        { "plugin_state", stateSeeds, feedState },
        { "module_preset", modulePresetSeeds, feedModulePreset },
        { "module_archive", moduleSeeds, feedModule },
        { "kyp_profile", kypSeeds, feedKyp },
        { "audio_file", audioSeeds, feedAudio },
        { "simulator_deck", deckSeeds, feedDeck },
        { "clone_file", cloneSeeds, feedClone },
        { "wave_aligner", alignerSeeds, feedAligner },
        { "picture", pictureSeeds, feedPicture },
    };
    // Built once, after the list above, which it copies: these targets come first and the text
    // readers follow. The caller gets a reference to the static, which stays valid for the whole
    // run.
    static const std::vector<fuzzTarget> all = [] {
        auto list = targets;
        for (auto& t : readerFuzzTargets())
            list.push_back(std::move(t));
        return list;
    }();
    return all;
}

std::vector<std::pair<std::string, fuzzBytes>> fuzzRegressions(const std::string& target)
{
    // The text readers are asked first, and a list that is not empty settles it. A target here
    // must therefore not share a name with one of theirs, or its own reproducers below would not
    // be reached.
    if (auto readers = readerFuzzRegressions(target); ! readers.empty())
        return readers;
    if (target == "module_archive")
    {
        // One half is always the valid sample, so the reader of the other half is the one put to
        // the test. The loops below do the same with the shared XML faults, once in each half.
        std::vector<std::pair<std::string, fuzzBytes>> kept = {
            { "deep_meta.bin", moduleInput(openTags("module", 12000), sampleNetwork) },
            { "deep_network.bin", moduleInput(sampleMeta, openTags("circuitnetwork", 12000)) }
        };
        for (const auto& [name, bytes] : xmlReaderFaults("module"))
            kept.push_back({ "meta_" + name, moduleInput(std::string(bytes.begin(), bytes.end()), sampleNetwork) });
        for (const auto& [name, bytes] : xmlReaderFaults("circuitnetwork"))
            kept.push_back({ "network_" + name, moduleInput(sampleMeta, std::string(bytes.begin(), bytes.end())) });
        return kept;
    }
    // The value 5.5 is the one the search looks for in the saved state. NaN is the plain case;
    // 1e300 is finite as a double but far above the largest float, about 3.4e38, so narrowing it
    // does not give a finite number.
    if (target == "plugin_state")
        return { { "nan_trim.bin", stateWithDoubleReplaced(5.5, std::nan("")) },
                 { "huge_trim.bin", stateWithDoubleReplaced(5.5, 1e300) } };
    if (target == "audio_file")
    {
        // 2,000 frames at 1 Hz: grown 44,100 times over by the rate change
        auto slow = handWav(4000, false, 0);
        // handWav leaves 4 bytes of samples; 3996 more make the 4000 that were claimed, which is
        // 2,000 frames of 2 bytes.
        slow.resize(slow.size() + 3996, 0);
        // Bytes 24 to 27 hold the sample rate, lowest byte first, so 1, 0, 0, 0 is 1 Hz.
        slow[24] = 1;
        slow[25] = slow[26] = slow[27] = 0;
        // The file has grown since handWav filled in the RIFF size, so it is set again: 4044 - 8 =
        // 4036.
        const auto riff = static_cast<uint32_t>(slow.size() - 8);
        std::memcpy(slow.data() + 4, &riff, 4);
        // The first file claims 200,000,000 bytes of samples and has 4. The second sets the
        // highest bit of the channel mask.
        return { { "lying_length.wav", handWav(200000000u, false, 0) },
                 { "mask_bit31.wav", handWav(4, true, 0x80000004u) },
                 { "one_hertz.wav", slow } };
    }
    if (target == "picture")
    {
        // cut short and with a damaged checksum: the framework's own readers ended the program on these
        auto png = pictureSeeds()[0], jpeg = pictureSeeds()[1];
        auto crc = png;
        // A PNG ends with a 12-byte end chunk, and the 4 bytes before that are the checksum of the
        // chunk in front. Byte size - 20 is thus in that chunk's last data, and flipping one bit
        // makes the checksum wrong. The copy is taken before png is cut to a third.
        crc[crc.size() - 20] ^= 1;
        png.resize(png.size() / 3);
        jpeg.resize(40);
        return { { "short.png", png }, { "checksum.png", crc }, { "short.jpg", jpeg } };
    }
    if (target == "wave_aligner")
    {
        // a clean echo with one sample gone bad each
        auto one = [](size_t at, float value) {
            // Replaces one sample of the first seed. That seed has 12,000 samples, so at must stay
            // below that; the three positions used here do.
            auto b = alignerSeeds()[0];
            std::memcpy(b.data() + at * sizeof(float), &value, sizeof(float));
            return b;
        };
        // Not a number, infinite, and finite but huge: the last gets past a mere test for finite
        // values and needs the limit on the sample size.
        return { { "nan_sample.bin", one(5000, std::nanf("")) },
                 { "inf_sample.bin", one(9000, std::numeric_limits<float>::infinity()) },
                 { "huge_sample.bin", one(7000, 1e30f) } };
    }
    return {};
}
