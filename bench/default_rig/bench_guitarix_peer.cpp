// Every shipped complete amplifier (the amp modules that bring a cabinet along, in the
// modules folder and its Amplifiers folder) with the cabinet it recommends, played through the
// built Tarnwick.vst3 as a host plays it (the framework's VST3 hosting, in this process), beside
// the open peer, Guitarix's LV2 amplifier into its LV2 cabinet (hosted here through lilv), on one
// strummed input at 48 kHz: the best of several passes over the input per chain and block size,
// each amp's passes alternating with the peer's of its style (clean amps against the peer's clean
// model, the others against its high-gain model), and the ratio of the two bests.
//   tw_bench_guitarix_peer [--input_seconds=10] [--rounds=3] [--blocks=64,256]
//                          [--only=<amp name>|guitarix-clean|guitarix-high-gain] [--hashes] [--direct]
// --only runs that one chain (for callgrind: --toggle-collect='*measuredPass*' counts the
// measured passes alone). --hashes prints a hash of the input and of each amp's output after its
// first pass per block size ("HASH <amp> <block> <hex>"), to compare a build with another sample
// for sample. --direct runs the amps' engine in this process instead of the plug-in (the
// wrapper's share of the cost). The short run every benchmark program gets in the test script
// (--benchmark_min_time below 1 s) plays a quarter second once per chain.
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetcompose.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/engine_settle.h"
#include "tests/support/vst3_state.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifndef TW_VST3_BINARY_DIR
#error "TW_VST3_BINARY_DIR names the folder of the built plug-in binary"
#endif

namespace
{
constexpr double fs = 48000.0;
constexpr int maxBlock = 256;
const char* const peerAmpUri = "http://guitarix.sourceforge.net/plugins/gx_amp#GUITARIX";
const char* const peerCabinetUri = "http://guitarix.sourceforge.net/plugins/gx_cabinet#CABINET";

struct options
{
    double inputSeconds = 10.0;
    int rounds = 3;
    std::vector<int> blocks { 64, 256 };
    std::string only;
    bool hashes = false;   // print each amp's output hash per block size
    bool direct = false;   // the engine in this process instead of the plug-in
};

bool parseOptions(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const auto value = [&a](const char* key) -> const char* {
            const auto n = std::strlen(key);
            return a.compare(0, n, key) == 0 ? a.c_str() + n : nullptr;
        };
        if (const char* v = value("--input_seconds="))
            o.inputSeconds = std::atof(v);
        else if (const char* v = value("--rounds="))
            o.rounds = std::atoi(v);
        else if (const char* v = value("--only="))
            o.only = v;
        else if (a == "--hashes")
            o.hashes = true;
        else if (a == "--direct")
            o.direct = true;
        else if (const char* v = value("--benchmark_min_time="))
        {
            if (std::atof(v) < 1.0)
            {
                o.inputSeconds = std::min(o.inputSeconds, 0.25);
                o.rounds = 1;
            }
        }
        else if (value("--benchmark_"))
            continue;   // the other flags the test script gives every benchmark program
        else if (const char* v = value("--blocks="))
        {
            o.blocks.clear();
            for (const char* p = v; *p != 0;)
            {
                o.blocks.push_back(std::atoi(p));
                p = std::strchr(p, ',');
                if (p == nullptr)
                    break;
                ++p;
            }
        }
        else
        {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return false;
        }
    }
    const bool blocksValid = ! o.blocks.empty() && std::all_of(o.blocks.begin(), o.blocks.end(), [](int b) {
        return b >= 1 && b <= maxBlock;
    });
    if (! (o.inputSeconds > 0.0 && o.inputSeconds <= 600.0) || o.rounds < 1 || ! blocksValid)
    {
        std::fprintf(stderr, "input_seconds in (0, 600], rounds >= 1, blocks in [1, %d]\n", maxBlock);
        return false;
    }
    return true;
}

// ---- the peer: an LV2 plug-in through lilv --------------------------------------------

// URIDs for the plug-ins' urid:map (called while they are made, not while they run).
struct uridTable
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> names;
    LV2_URID_Map map { this, &uridTable::mapUri };
    LV2_URID_Unmap unmap { this, &uridTable::unmapUri };

    static LV2_URID mapUri(LV2_URID_Map_Handle h, const char* uri)
    {
        auto& t = *static_cast<uridTable*>(h);
        const auto [it, added] = t.ids.emplace(uri, (LV2_URID) t.names.size() + 1);
        if (added)
            t.names.push_back(uri);
        return it->second;
    }
    static const char* unmapUri(LV2_URID_Unmap_Handle h, LV2_URID id)
    {
        auto& t = *static_cast<uridTable*>(h);
        return id >= 1 && id <= t.names.size() ? t.names[id - 1].c_str() : nullptr;
    }
};

class lv2Plugin
{
public:
    lv2Plugin(LilvWorld* world, uridTable& urids, const char* uri, const std::map<std::string, float>& settings,
              std::string& error)
        : urids(urids)
    {
        LilvNode* uriNode = lilv_new_uri(world, uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
        lilv_node_free(uriNode);
        if (plugin == nullptr)
        {
            error = std::string("the LV2 plug-in ") + uri + " is not installed (Debian package guitarix-lv2)";
            return;
        }
        const LV2_URID atomInt = urids.map.map(&urids, LV2_ATOM__Int);
        const auto option = [&](const char* key, int32_t* value) {
            return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0,       urids.map.map(&urids, key),
                                        sizeof(int32_t),      atomInt, value };
        };
        blockOptions[0] = option(LV2_BUF_SIZE__minBlockLength, &minBlock);
        blockOptions[1] = option(LV2_BUF_SIZE__maxBlockLength, &maxBlockLength);
        blockOptions[2] = option(LV2_BUF_SIZE__nominalBlockLength, &maxBlockLength);
        blockOptions[3] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        schedule = { this, &lv2Plugin::scheduleWork };
        mapFeature = { LV2_URID__map, &urids.map };
        unmapFeature = { LV2_URID__unmap, &urids.unmap };
        scheduleFeature = { LV2_WORKER__schedule, &schedule };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        optionsFeature = { LV2_OPTIONS__options, blockOptions };
        const LV2_Feature* features[] = { &mapFeature,     &unmapFeature,   &scheduleFeature,
                                          &boundedFeature, &optionsFeature, nullptr };
        instance = lilv_plugin_instantiate(plugin, fs, features);
        if (instance == nullptr)
        {
            error = std::string("the LV2 plug-in ") + uri + " does not instantiate";
            return;
        }
        const auto* workerData =
            static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(instance, LV2_WORKER__interface));
        worker = workerData;

        LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
        LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
        LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
        const uint32_t ports = lilv_plugin_get_num_ports(plugin);
        std::vector<float> minimum(ports), maximum(ports), defaults(ports);
        lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
        controls.assign(ports, 0.0f);
        atoms.resize(ports);
        for (uint32_t i = 0; i < ports; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            const bool isInput = lilv_port_is_a(plugin, port, input);
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            if (lilv_port_is_a(plugin, port, audio))
                (isInput ? audioIn : audioOut) = (int) i;
            else if (lilv_port_is_a(plugin, port, control))
            {
                controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
                if (const auto s = settings.find(symbol); isInput && s != settings.end())
                    controls[i] = s->second;
                lilv_instance_connect_port(instance, i, &controls[i]);
            }
            else if (lilv_port_is_a(plugin, port, atom))
            {
                atoms[i].assign(atomCapacity / sizeof(uint64_t), 0);
                lilv_instance_connect_port(instance, i, atoms[i].data());
                (isInput ? atomIns : atomOuts).push_back((int) i);
            }
        }
        for (auto* n : { audio, control, input, atom })
            lilv_node_free(n);
        for (const auto& [symbol, v] : settings)
        {
            LilvNode* s = lilv_new_string(world, symbol.c_str());
            const bool found = lilv_plugin_get_port_by_symbol(plugin, s) != nullptr;
            lilv_node_free(s);
            if (! found)
            {
                error = std::string("the LV2 plug-in ") + uri + " has no port " + symbol;
                return;
            }
        }
        if (audioIn < 0 || audioOut < 0)
        {
            error = std::string("the LV2 plug-in ") + uri + " has no mono audio input and output";
            return;
        }
        lilv_instance_activate(instance);
        active = true;
    }

    ~lv2Plugin()
    {
        if (instance == nullptr)
            return;
        if (active)
            lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }

    void run(const float* in, float* out, int n)
    {
        lilv_instance_connect_port(instance, (uint32_t) audioIn, const_cast<float*>(in));
        lilv_instance_connect_port(instance, (uint32_t) audioOut, out);
        resetAtoms();
        lilv_instance_run(instance, (uint32_t) n);
        // the work the plug-in scheduled during run() was done at once; its answers go back now
        if (worker != nullptr)
        {
            for (const auto& r : responses)
                worker->work_response(instance->lv2_handle, (uint32_t) r.size(), r.data());
            responses.clear();
            if (worker->end_run != nullptr)
                worker->end_run(instance->lv2_handle);
        }
    }

private:
    static constexpr size_t atomCapacity = 8192;

    void resetAtoms()
    {
        const LV2_URID sequence = urids.map.map(&urids, LV2_ATOM__Sequence);
        const LV2_URID chunk = urids.map.map(&urids, LV2_ATOM__Chunk);
        for (int i : atomIns)
        {
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atoms[(size_t) i].data());
            seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
            seq->atom.type = sequence;
            seq->body.unit = 0;
            seq->body.pad = 0;
        }
        for (int i : atomOuts)
        {
            auto* a = reinterpret_cast<LV2_Atom*>(atoms[(size_t) i].data());
            a->size = (uint32_t) (atomCapacity - sizeof(LV2_Atom));
            a->type = chunk;
        }
    }

    // No worker thread: the work runs at once, as a host without one does it.
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle h, uint32_t size, const void* data)
    {
        auto& self = *static_cast<lv2Plugin*>(h);
        if (self.worker == nullptr || self.worker->work == nullptr)
            return LV2_WORKER_ERR_UNKNOWN;
        return self.worker->work(self.instance->lv2_handle, &lv2Plugin::respond, &self, size, data);
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle h, uint32_t size, const void* data)
    {
        auto& self = *static_cast<lv2Plugin*>(h);
        const auto* bytes = static_cast<const char*>(data);
        self.responses.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    uridTable& urids;
    LilvInstance* instance = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    bool active = false;
    int audioIn = -1, audioOut = -1;
    std::vector<float> controls;
    std::vector<std::vector<uint64_t>> atoms;
    std::vector<int> atomIns, atomOuts;
    std::vector<std::vector<char>> responses;
    int32_t minBlock = 1, maxBlockLength = maxBlock;
    LV2_Options_Option blockOptions[4] {};
    LV2_Worker_Schedule schedule {};
    LV2_Feature mapFeature {}, unmapFeature {}, scheduleFeature {}, boundedFeature {}, optionsFeature {};
};

// ---- the chains ---------------------------------------------------------------------

class chain
{
public:
    virtual ~chain() = default;
    virtual void process(float* samples, int n) = 0;   // mono, in place
};

// The peer's model per style, by port symbol: gx_amp's tube model and tone stack, gx_cabinet's
// cabinet. Its HIGHGAIN port chooses no model (it moves the output by 0.1 dB), so it stays at
// its default.
struct peerSetting
{
    const char* name;
    std::map<std::string, float> amp, cabinet;
};
const peerSetting peerSettings[2] = {
    { "guitarix-clean", { { "model", 14.0f }, { "t_model", 8.0f } }, { { "c_model", 9.0f } } },
    { "guitarix-high-gain", { { "model", 6.0f }, { "t_model", 4.0f } }, { { "c_model", 8.0f } } },
};

std::string describe(const peerSetting& p)
{
    std::string text = "gx_amp";
    for (const auto& [symbol, v] : p.amp)
        text += " " + symbol + "=" + std::to_string((int) v);
    text += ", gx_cabinet";
    for (const auto& [symbol, v] : p.cabinet)
        text += " " + symbol + "=" + std::to_string((int) v);
    return text;
}

// gx_amp into gx_cabinet, each with the given ports set and the others at their defaults.
class peerChain : public chain
{
public:
    peerChain(LilvWorld* world, uridTable& urids, const std::map<std::string, float>& ampPorts,
              const std::map<std::string, float>& cabinetPorts, std::string& error)
        : amp(world, urids, peerAmpUri, ampPorts, error), cabinet(world, urids, peerCabinetUri, cabinetPorts, error)
    {
    }
    peerChain(LilvWorld* world, uridTable& urids, const peerSetting& p, std::string& error)
        : peerChain(world, urids, p.amp, p.cabinet, error)
    {
    }
    void process(float* samples, int n) override
    {
        amp.run(samples, between.data(), n);
        cabinet.run(between.data(), samples, n);
    }

private:
    lv2Plugin amp, cabinet;
    std::vector<float> between = std::vector<float>(maxBlock);
};

jEngineModuleSource& moduleSource()
{
    static catalogueModuleSource s;
    return s;
}

// The amp and the speaker module with its recommended cabinet and microphone, in an engine
// as the player runs it (the input on both channels, as a mono guitar reaches it).
class tarnwickChain : public chain
{
public:
    tarnwickChain(const juce::File& ampFile, int block, std::string& error) : engine(config())
    {
        engine.setAudioRunning(true);
        engine.setSampleRate((float) fs);
        engine.setMaximumBlockSize(block);
        engine.prepareEngine();
        engine.setModuleSource(&moduleSource());
        jSimpleArchive archive(ampFile.getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        auto* amp = meta == nullptr ? nullptr
                                    : engine.insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1,
                                                          false, false);
        auto* speaker = amp == nullptr
                            ? nullptr
                            : engine.insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false);
        if (speaker == nullptr)
        {
            error = (amp == nullptr ? "the amplifier does not load: " : "the cabinet does not load: ")
                    + ampFile.getFileName().toStdString();
            return;
        }
        style = amp->getMetaValue("style");
        speaker->setCircuitParameter("cab_name", amp->getMetaValue("rir2cab"));
        speaker->setCircuitParameter("mike_name", amp->getMetaValue("rir2mike"));
        if (! waitUntilSettled(engine))
            error = "the amplifier's parameters did not settle: " + ampFile.getFileName().toStdString();
    }
    void process(float* samples, int n) override
    {
        std::copy(samples, samples + n, right.data());
        float* channels[] = { samples, right.data() };
        engine.processEngineBlock(channels, n);
    }
    // The engine's preset: the amp and the speaker module with its cabinet and microphone.
    juce::MemoryBlock preset()
    {
        juce::MemoryBlock data;
        bool failed = false;
        getPresetFromEngine(engine, data, failed);
        return failed ? juce::MemoryBlock() : data;
    }
    juce::String style;

private:
    static jcEngineConfig config()
    {
        jcEngineConfig c;
        c.readOptionsFile = false;
        return c;
    }
    jcEngine engine;
    std::vector<float> right = std::vector<float>(maxBlock);
};

// The built plug-in (Tarnwick.vst3), two levels above its binary's folder.
std::unique_ptr<juce::PluginDescription> describePlugin(std::string& error)
{
    const auto bundle = juce::File(TW_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.size() != 1)
    {
        error = "the plug-in " + bundle.getFullPathName().toStdString() + " does not describe one plug-in";
        return nullptr;
    }
    return std::make_unique<juce::PluginDescription>(*found[0]);
}

// An engine's preset played through the plug-in as a host renders it: the state handed over
// as the framework's VST3 host keeps it, the input on both channels. Offline, so that the
// first block waits for the load and every run starts from the state a finished load leaves
// (the hashes compare sample for sample).
class pluginChain : public chain
{
public:
    pluginChain(const juce::PluginDescription& d, const juce::MemoryBlock& preset, int block, std::string& error)
    {
        juce::VST3PluginFormat format;
        juce::String why;
        instance = format.createInstanceFromDescription(d, fs, block, why);
        if (instance == nullptr)
        {
            error = "the plug-in does not load: " + why.toStdString();
            return;
        }
        setVst3State(*instance, preset);
        instance->setNonRealtime(true);
        instance->prepareToPlay(fs, block);
    }
    ~pluginChain() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }
    void process(float* samples, int n) override
    {
        std::copy(samples, samples + n, right.data());
        float* channels[] = { samples, right.data() };
        juce::AudioBuffer<float> buffer(channels, 2, n);
        instance->processBlock(buffer, midi);
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
    std::vector<float> right = std::vector<float>(maxBlock);
};

// Strummed chords and single notes (tests/support's strummedGuitarDi), its thirds at peaks of
// -24, -12 and -4 dBFS: the netlist power stages solve more often on a loud strum than on a
// quiet pluck, so the cost is measured over the levels a player reaches.
std::vector<float> strummedAtLevels(double seconds)
{
    auto x = strummedGuitarDi(seconds, 0.1, fs);
    const double peaksDb[] = { -24.0, -12.0, -4.0 };
    const size_t third = (x.size() + 2) / 3;
    for (size_t part = 0; part < 3; ++part)
    {
        const auto from = x.begin() + (std::ptrdiff_t) std::min(x.size(), part * third);
        const auto to = x.begin() + (std::ptrdiff_t) std::min(x.size(), (part + 1) * third);
        float peak = 0.0f;
        for (auto i = from; i != to; ++i)
            peak = std::max(peak, std::abs(*i));
        const float k = peak > 0.0f ? (float) (std::pow(10.0, peaksDb[part] / 20.0) / peak) : 0.0f;
        for (auto i = from; i != to; ++i)
            *i *= k;
    }
    return x;
}

// One pass over the whole input in blocks.
void playBlocks(chain& c, const std::vector<float>& input, std::vector<float>& work, int block)
{
    std::copy(input.begin(), input.end(), work.begin());
    const int n = (int) input.size();
    for (int at = 0; at < n; at += block)
        c.process(work.data() + at, std::min(block, n - at));
}
// The measured passes, out of line so that callgrind can count them alone.
__attribute__((noinline)) void measuredPass(chain& c, const std::vector<float>& input, std::vector<float>& work,
                                            int block)
{
    playBlocks(c, input, work, block);
}

double secondsOf(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double rms(const std::vector<float>& x)
{
    double s = 0.0;
    for (float v : x)
        s += (double) v * v;
    return std::sqrt(s / (double) std::max<size_t>(x.size(), 1));
}

// A complete amplifier: a module of the amplifier categories that names the cabinet it brings along.
bool isAmplifier(const juce::File& f)
{
    jSimpleArchive archive(f.getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return false;
    const auto categories = moduleCatalogue::splitCategories(meta->getStringAttribute("categories"));
    return (categories.contains("Amps") || categories.contains("Amplifiers"))
           && meta->getStringAttribute("rir2cab").isNotEmpty();
}

// FNV-1a over the output's bits: equal hashes before and after a change of the code say that
// the change keeps every sample.
std::uint64_t outputHash(const std::vector<float>& x)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(x.data());
    for (std::size_t i = 0; i < x.size() * sizeof(float); ++i)
    {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

bool isClean(const juce::String& style)
{
    return style == "clean";
}
}   // namespace

int main(int argc, char** argv)
{
    options opt;
    if (! parseOptions(argc, argv, opt))
        return 2;
    juce::ScopedJuceInitialiser_GUI juce;
    setupResourceArchive({});
    registerAllCircuitTypes();
    setSimulatorBackend(nullptr);
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    initSimulatorOnce();
    installSpiceAnalyses();

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all(world);
    uridTable urids;

    // clean and high-gain peers, and every shipped amplifier
    struct entry
    {
        std::string name;
        juce::File file;   // empty: the peer
        bool highGain = false;
        juce::String style {};
        std::map<int, double> best {};         // block -> best seconds per pass
        std::map<int, double> pairedPeer {};   // block -> the matching peer's best in the same rounds
        double outputRms = 0.0;
        juce::MemoryBlock preset {};   // the amp's engine preset, for the plug-in
        bool emptyPlugin = false;      // the plug-in with no module: its frame's own cost
    };
    std::vector<entry> entries;
    entries.push_back({ "guitarix-clean", {}, false });
    entries.push_back({ "guitarix-high-gain", {}, true });
    if (! opt.direct)
    {
        entries.push_back({ "tarnwick-no-module", {}, false, "the plug-in with no module" });
        entries.back().emptyPlugin = true;
    }
    // every complete amplifier, each with its recommended cabinet
    const auto modules = juce::File(getSharedFolderPath()).getChildFile("modules");
    juce::Array<juce::File> files;
    for (const auto& folder : { modules, modules.getChildFile("Amplifiers") })
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.sa"))
            if (isAmplifier(f))
                files.add(f);
    files.sort();
    if (files.isEmpty())
    {
        std::fprintf(stderr, "no amplifiers in %s\n", modules.getFullPathName().toRawUTF8());
        return 1;
    }
    for (const auto& f : files)
        entries.push_back({ f.getFileNameWithoutExtension().toStdString(), f });
    if (! opt.only.empty())
    {
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [&](const entry& e) { return e.name != opt.only; }),
            entries.end());
        if (entries.empty())
        {
            std::fprintf(stderr, "no chain named %s\n", opt.only.c_str());
            return 2;
        }
    }

    const auto input = strummedAtLevels(opt.inputSeconds);
    if (opt.hashes)
        std::printf("HASH input %016llx\n", (unsigned long long) outputHash(input));
    std::vector<float> work(input.size());
    int failures = 0;
    // past the start-up (the peer loads its impulse responses in its first blocks)
    const std::vector<float> warm(input.begin(), input.begin() + std::min<size_t>(input.size(), 48000));
    std::vector<float> warmWork(warm.size());
    const auto check = [&](entry& e) {
        e.outputRms = rms(work);
        if (! std::isfinite(e.outputRms) || e.outputRms <= 0.0)
        {
            std::fprintf(stderr, "%s: the output is silent or not finite (rms %g)\n", e.name.c_str(), e.outputRms);
            ++failures;
        }
    };

    // Each port the peer sets changes its output: the chain with that port back at its default
    // differs from the peer's by more than rounding, over the second after the start-up.
    const bool withPeers = opt.only.empty() || opt.only.rfind("guitarix-", 0) == 0;
    for (const auto& p : peerSettings)
    {
        if (! withPeers)
            break;
        const auto played = [&](const std::map<std::string, float>& ampPorts,
                                const std::map<std::string, float>& cabinetPorts, std::vector<float>& out) {
            std::string error;
            peerChain c(world, urids, ampPorts, cabinetPorts, error);
            if (! error.empty())
            {
                std::fprintf(stderr, "guitarix: %s\n", error.c_str());
                return false;
            }
            playBlocks(c, warm, warmWork, 64);
            playBlocks(c, warm, out, 64);
            return true;
        };
        std::vector<float> chosen(warm.size()), other(warm.size());
        if (! played(p.amp, p.cabinet, chosen))
            return 1;
        std::string changes;
        bool allChange = true;
        const auto compare = [&](const std::string& what, const std::map<std::string, float>& ampPorts,
                                 const std::map<std::string, float>& cabinetPorts) {
            if (! played(ampPorts, cabinetPorts, other))
                return false;
            for (size_t i = 0; i < other.size(); ++i)
                other[i] -= chosen[i];
            const double db = 20.0 * std::log10(std::max(rms(other), 1e-30) / std::max(rms(chosen), 1e-30));
            char text[96];
            std::snprintf(text, sizeof(text), "%s%s %+.1f dB", changes.empty() ? "" : ", ", what.c_str(), db);
            changes += text;
            allChange = allChange && db > -60.0;
            return true;
        };
        for (const auto& [symbol, v] : p.amp)
        {
            auto ports = p.amp;
            ports.erase(symbol);
            if (! compare("gx_amp " + symbol, ports, p.cabinet))
                return 1;
        }
        for (const auto& [symbol, v] : p.cabinet)
        {
            auto ports = p.cabinet;
            ports.erase(symbol);
            if (! compare("gx_cabinet " + symbol, p.amp, ports))
                return 1;
        }
        std::printf("PEER %s: %s; each port at its default instead changes the output by (difference to output) %s\n",
                    p.name, describe(p).c_str(), changes.c_str());
        if (! allChange)
        {
            std::fprintf(stderr, "%s: a port of the peer's setting does not change its output\n", p.name);
            ++failures;
        }
    }

    std::string error;
    const auto plugin = opt.direct ? nullptr : describePlugin(error);
    if (! opt.direct && plugin == nullptr)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (int block : opt.blocks)
    {
        // both peers stay for the block size: each amp's passes alternate with its peer's, so
        // that a change of the machine's load meets both alike
        std::unique_ptr<peerChain> peerChains[2];
        entry* peerEntries[2] = { nullptr, nullptr };
        for (auto& e : entries)
            if (e.file == juce::File() && ! e.emptyPlugin)
                peerEntries[e.highGain ? 1 : 0] = &e;
        for (int k = 0; k < 2 && withPeers; ++k)
        {
            peerChains[k] = std::make_unique<peerChain>(world, urids, peerSettings[k], error);
            if (! error.empty())
            {
                std::fprintf(stderr, "guitarix: %s\n", error.c_str());
                return 1;
            }
            playBlocks(*peerChains[k], warm, warmWork, block);
        }
        for (auto& e : entries)
        {
            if (e.file == juce::File() && ! e.emptyPlugin)
            {
                auto& c = *peerChains[e.highGain ? 1 : 0];
                double best = e.best.count(block) ? e.best[block] : 1e30;
                for (int r = 0; r < opt.rounds; ++r)
                    best = std::min(best, secondsOf([&] { measuredPass(c, input, work, block); }));
                e.best[block] = best;
                check(e);
                continue;
            }
            // the amp's preset is made once, by an engine in this process, then played by the plug-in
            std::unique_ptr<chain> c;
            if (! e.emptyPlugin && (opt.direct || e.preset.isEmpty()))
            {
                auto engine = std::make_unique<tarnwickChain>(e.file, block, error);
                e.style = engine->style;
                if (error.empty() && ! opt.direct)
                {
                    e.preset = engine->preset();
                    if (e.preset.isEmpty())
                        error = "the engine's preset was not written";
                }
                c = std::move(engine);
            }
            if (error.empty() && ! opt.direct)
                c = std::make_unique<pluginChain>(*plugin, e.preset, block, error);
            if (! error.empty())
            {
                std::fprintf(stderr, "%s: %s\n", e.name.c_str(), error.c_str());
                error.clear();
                ++failures;
                continue;
            }
            playBlocks(*c, warm, warmWork, block);
            const int k = isClean(e.style) ? 0 : 1;
            double best = 1e30, peerBest = 1e30;
            for (int r = 0; r < opt.rounds; ++r)
            {
                best = std::min(best, secondsOf([&] { measuredPass(*c, input, work, block); }));
                if (r == 0)
                {
                    check(e);
                    if (opt.hashes)
                        std::printf("HASH %s %d %016llx\n", e.name.c_str(), block,
                                    (unsigned long long) outputHash(work));
                }
                if (peerChains[k] != nullptr && opt.only.empty())
                    peerBest = std::min(peerBest, secondsOf([&] { measuredPass(*peerChains[k], input, work, block); }));
            }
            e.best[block] = best;
            if (peerBest < 1e30)
            {
                e.pairedPeer[block] = peerBest;
                auto& p = peerEntries[k]->best;
                p[block] = std::min(p.count(block) ? p[block] : 1e30, peerBest);
            }
        }
    }

    const auto nsPerSample = [&](double seconds) { return seconds * 1e9 / (double) input.size(); };
    std::printf(
        "\n%g s strummed input (peaks -24, -12, -4 dBFS) at 48 kHz, %s, best of %d passes, ns per sample "
        "(ratio to the peer in the same rounds: clean amps to guitarix-clean, the others to "
        "guitarix-high-gain)\n",
        opt.inputSeconds, opt.direct ? "the engine in this process" : "through Tarnwick.vst3", opt.rounds);
    for (const auto& e : entries)
    {
        std::printf("  %-30s", e.name.c_str());
        const bool peer = e.file == juce::File() && ! e.emptyPlugin;
        for (int block : opt.blocks)
        {
            const auto it = e.best.find(block);
            if (it == e.best.end())
            {
                std::printf("  block %3d: failed          ", block);
                continue;
            }
            std::printf("  block %3d: %7.1f ns", block, nsPerSample(it->second));
            if (const auto p = e.pairedPeer.find(block); p != e.pairedPeer.end())
                std::printf(" x%5.2f", it->second / p->second);
            else
                std::printf("       ");
        }
        std::printf("  %s\n", peer ? "" : e.style.toRawUTF8());
    }
    lilv_world_free(world);
    if (failures > 0)
    {
        std::fprintf(stderr, "%d chains failed\n", failures);
        return 1;
    }
    return 0;
}
