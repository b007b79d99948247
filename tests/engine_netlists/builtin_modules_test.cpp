#include "tests/modules/module_fixture.h"
#include "tests/support/buildpath.h"
#include "tests/engine_netlists/module_play.h"
#include "tests/support/archive_module_source.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/engine_settle.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/engine/jParamThread.h"
#include "common/engine/moduleCatalogue.h"
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jcEngine.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <thread>

// Every module the build writes into its shared data folder loads, plays a guitar-level
// sine bounded and audible, and each of its controls changes what it plays.
#ifndef TW_BUILT_MODULES_DIR
#error "TW_BUILT_MODULES_DIR names the build's modules folder"
#endif

namespace
{
using namespace moduleplay;

// The module controls of a circuitnetwork.xml (the values of its parametermap attributes),
// each with a low and a high setting in the range of the circuit parameter it drives.
struct control
{
    juce::String name, parameter;
    double low, high;
    bool stepped = false;   // a switch or a selector of the skin
    // a selector: stepped, with more than two values
    bool isSelector() const { return stepped && high - low > 1.0; }
};

// A control's range on the pedal skin: a knob's from fMin to fMax, a stepped one's from iMin
// to iMax; none where the skin does not give one.
bool skinRange(jSimpleArchive& archive, const juce::String& name, double& low, double& high, bool& stepped)
{
    auto xml = archive.loadXml("gui_pedal.xml");
    if (xml == nullptr)
        return false;
    for (auto* e : xml->getChildWithTagNameIterator("jControlButton"))
        if (e->getStringAttribute("MapName") == name && e->getIntAttribute("bToggle", 1) == 1)
        {
            low = 0.0;
            high = 1.0;
            stepped = true;
            return true;
        }
    if (xml != nullptr)
        for (auto* e : xml->getChildWithTagNameIterator("jControlFilmstrip"))
            if (e->getStringAttribute("MapName") == name)
            {
                if (e->hasAttribute("iMax"))
                {
                    low = e->getIntAttribute("iMin");
                    high = e->getIntAttribute("iMax");
                    stepped = true;
                }
                else
                {
                    const double lo = e->getDoubleAttribute("fMin", 0.0), hi = e->getDoubleAttribute("fMax", 1.0);
                    low = lo + 0.25 * (hi - lo);
                    high = hi;
                }
                return true;
            }
    return false;
}

std::vector<control> controlsOf(jSimpleArchive& archive)
{
    std::vector<control> controls;
    const bool declared = archive.loadXml("face.xml") != nullptr;
    if (auto xml = archive.loadXml("circuitnetwork.xml"))
        for (auto* circuit : xml->getChildIterator())
            if (auto* map = circuit->getChildByName("parametermap"))
                for (int i = 0; i < map->getNumAttributes(); ++i)
                {
                    const auto parameter = map->getAttributeName(i);
                    const auto name = map->getAttributeValue(i);
                    // text controls ("c" names: the clone player's reference and name) are not levels
                    if (parameter.length() > 1 && parameter[0] == 'c'
                        && juce::CharacterFunctions::isUpperCase(parameter[1]))
                        continue;
                    double low = 0.0, high = 1.0;
                    bool stepped = false;
                    if (declared && skinRange(archive, name, low, high, stepped))
                        controls.push_back({ name, parameter, low, high, stepped });
                    else if (parameter.startsWith("POSITION_"))
                        controls.push_back({ name, parameter, 0.0, 1.0 });
                    else if (parameter.endsWith("Db"))
                        controls.push_back({ name, parameter, -52.0, -40.0 });
                    else
                        controls.push_back({ name, parameter, 0.25, 1.0 });
                }
    return controls;
}

// Every module control a circuit's parameter map names, text controls included.
juce::StringArray mapNamesOf(jSimpleArchive& archive)
{
    juce::StringArray names;
    if (auto xml = archive.loadXml("circuitnetwork.xml"))
        for (auto* circuit : xml->getChildIterator())
            if (auto* map = circuit->getChildByName("parametermap"))
                for (int i = 0; i < map->getNumAttributes(); ++i)
                    names.add(map->getAttributeValue(i));
    return names;
}

// The push buttons of a module's skin (a command, such as opening a wizard): they make no
// sound of their own, so they are pressed once instead of being swept.
juce::StringArray commandButtonsOf(jSimpleArchive& archive)
{
    juce::StringArray names;
    if (auto xml = archive.loadXml("gui_pedal.xml"))
        for (auto* button : xml->getChildWithTagNameIterator("jControlButton"))
            if (button->getIntAttribute("bToggle", 1) == 0)
                names.add(button->getStringAttribute("MapName"));
    return names;
}

// The skin's lamps and read-outs (the enable lamp aside): they show a value, they change none.
juce::StringArray displaysOf(jSimpleArchive& archive)
{
    juce::StringArray names;
    if (auto xml = archive.loadXml("gui_pedal.xml"))
        for (auto* e : xml->getChildIterator())
            if ((e->hasTagName("jControlLED") || e->hasTagName("jControlTextDisplay"))
                && e->getStringAttribute("MapName") != "MODULE_ENABLE")
                names.add(e->getStringAttribute("MapName"));
    return names;
}

class BuiltInModule : public moduleplay::shippedArchiveTest
{
};

TEST_P(BuiltInModule, PlaysAndFollowsItsControls)
{
    archiveModuleSource source;
    source.file = juce::File(TW_BUILT_MODULES_DIR).getChildFile(GetParam());
    ASSERT_TRUE(source.file.existsAsFile()) << source.file.getFullPathName();
    jSimpleArchive archive(source.file.getFullPathName());
    auto meta = archive.loadXml("meta.xml");
    ASSERT_NE(meta, nullptr);
    const auto uuid = meta->getStringAttribute("UUID");

    jcEngineConfig cfg;
    cfg.startThreads = true;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    jcEngine engine(cfg);
    engine.setAudioRunning(true);
    engine.setSampleRate(48000.0f);
    engine.setMaximumBlockSize(256);
    ASSERT_TRUE(engine.prepareEngine());
    engine.setModuleSource(&source);
    auto* module = engine.insertModule(nullptr, uuid, 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(module, nullptr);
    // the engine plays silence while a change it was handed at the load is still being built
    ASSERT_TRUE(waitUntilSettled(engine)) << "does not settle";

    const auto first = play(engine, 0.25);
    EXPECT_TRUE(first.finite);
    EXPECT_GT(dB(first.rms), -40.0) << "barely audible";
    EXPECT_LE(first.peak, 1.0);
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");

    // A circuit program written in C plays nothing of its own until the user compiles it:
    // the module passes its input unchanged; the test then compiles each program as the
    // tweak page's "Compile..." does and sweeps the controls as any other module's.
    bool hasProgram = false;
    for (auto* circuit : module->getCircuits())
        if (circuit->getTypeName() == "c_program")
        {
            if (! hasProgram)
            {
                EXPECT_LT(shapeDifference(first, first.input()), 1e-3) << "an uncompiled program changed the sound";
                EXPECT_NEAR(dB(first.rms), dB(first.input().rms), 0.05);
            }
            hasProgram = true;
            EXPECT_EQ(compileCircuitProgram(*circuit), "Compilation successful!")
                << circuit->getParameter("m_cProgramName").toString();
        }
    if (hasProgram)
    {
        const auto compiled = play(engine, 0.25);
        EXPECT_TRUE(compiled.finite);
        EXPECT_GT(dB(compiled.rms), -40.0) << "the compiled program is barely audible";
        EXPECT_LT(compiled.peak, 0.75);
        EXPECT_GT(shapeDifference(compiled, compiled.input()), 0.05) << "the compiled program changes nothing";
        EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
    }

    const auto commands = commandButtonsOf(archive);
    const auto controls = controlsOf(archive);
    const auto mapped = mapNamesOf(archive);
    const auto displays = displaysOf(archive);
    for (const auto& name : commands)
        EXPECT_TRUE(mapped.contains(name)) << name << ": a button that reaches no circuit";
    // the other controls a control may act with, the selectors first: a channel's own knob acts
    // with the channel selector, and each other control tried costs seconds of playing
    std::vector<const control*> searchOrder;
    for (const bool selectors : { true, false })
        for (const auto& c : controls)
            if (c.isSelector() == selectors)
                searchOrder.push_back(&c);
    std::map<juce::String, juce::var> defaults;   // each control's value in the default state
    for (const auto& c : controls)
        defaults[c.name] = module->getValue(c.name);
    for (const auto& c : controls)
    {
        if (displays.contains(c.name))
        {
            EXPECT_FALSE(module->getValue(c.name).isVoid()) << c.name << ": a read-out the module does not answer";
            continue;
        }
        if (commands.contains(c.name))
        {
            // a press reaches its circuit and leaves the module playing
            ASSERT_TRUE(module->handleGuiMessage(c.name, 1, false)) << c.name;
            const auto circuits = module->getCircuits();
            const auto reached = std::any_of(circuits.begin(), circuits.end(), [&](auto* circuit) {
                return (int) circuit->getParameter(c.parameter) == 1;
            });
            EXPECT_TRUE(reached) << c.name;
            const auto p = play(engine, 0.25);
            EXPECT_TRUE(p.finite) << c.name;
            EXPECT_GT(dB(p.rms), -40.0) << c.name << " silenced the module";
            EXPECT_LT(p.peak, 0.75) << c.name;
            continue;
        }
        // netlist stages re-analyse on the parameter thread (the value is stored before the
        // analysis, which runs while the change is in flight), then glide over 0.9 s of samples
        const auto setTo = [&](const control& which, double value) {
            if (! module->handleGuiMessage(which.name, value, false))
                return false;
            auto& queue = engine.getParamThread();
            const auto applied = [&] {
                for (auto* circuit : module->getCircuits())
                {
                    const auto v = circuit->getParameter(which.parameter);
                    if (! v.isVoid() && std::abs((double) v - value) < 1e-9)
                        return true;
                }
                return false;
            };
            for (int i = 0;
                 i < 1000
                 && ! (applied() && queue.getQueueSize() == 0 && queue.getInFlightValue(module, which.name).isVoid());
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return applied();
        };
        // A knob is judged from a quarter of its travel to its top, a switch between its two
        // states, a selector from its own value against every other one (some value of it differs
        // from the default: two modes may sound alike). Every value played stays off the limiter.
        const auto before = module->getValue(c.name);
        const bool selector = c.isSelector() && ! before.isVoid() && ! before.isString();
        double lo = c.low, hi = c.high;
        const auto take = [&](double value, played& p) {
            if (! setTo(c, value))
                return false;
            p = play(engine, 1.0);
            EXPECT_TRUE(p.finite) << c.name << " at " << value;
            EXPECT_LT(p.peak, 0.75) << c.name << " at " << value << ": at the output limiter, where no control shows";
            return true;
        };
        played takes[2];
        std::vector<double> others;   // a selector's other values, the most different first
        if (selector)
        {
            lo = std::round((double) before);
            ASSERT_TRUE(take(lo, takes[0])) << c.name;
            std::vector<std::pair<double, double>> ranked;   // (difference, value)
            for (int v = (int) c.low; v <= (int) c.high; ++v)
            {
                if (v == (int) lo)
                    continue;
                played p;
                ASSERT_TRUE(take(v, p)) << c.name;
                const double difference =
                    std::abs(dB(p.rms) - dB(takes[0].rms)) / 0.5 + shapeDifference(takes[0], p) / 0.05;
                if (ranked.empty() || difference > ranked.front().first)
                    takes[1] = p;
                ranked.emplace_back(difference, v);
                std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
            }
            for (const auto& r : ranked)
                others.push_back(r.second);
            ASSERT_FALSE(others.empty()) << c.name;
            hi = others.front();
        }
        else
            for (int k = 0; k < 2; ++k)
                ASSERT_TRUE(take(k == 0 ? lo : hi, takes[k])) << c.name;
        const double levels[2] = { dB(takes[0].rms), dB(takes[1].rms) };
        // a control changes the level, or the shape where the stage limits the level, or what a
        // plucked note does (its onset, tail or stereo image)
        const double shape = shapeDifference(takes[0], takes[1]);
        double pluck = 0.0;
        const auto changesPluck = [&] {
            std::vector<double> plucks[2];
            for (int k = 0; k < 2; ++k)
            {
                if (! setTo(c, k == 0 ? lo : hi))
                    return false;
                play(engine, 0.25);
                plucks[k] = pluckEnvelope(engine);
            }
            pluck = std::max(pluck, envelopeChange(plucks[0], plucks[1]));
            return pluck > 1.0;
        };
        // a dynamics control (threshold, ratio, knee, attack, release, a gate's or a swell's)
        // changes how a step of the playing level comes through, above the quiet threshold of a
        // compressor and below a gate's; more than two takes at the same setting differ
        double step = 0.0;
        const auto changesLevelSteps = [&] {
            for (const double quiet : { 0.02, 0.0005 })
            {
                std::vector<double> env[3];
                for (int k = 0; k < 3; ++k)
                {
                    if (! setTo(c, k == 1 ? hi : lo))
                        return false;
                    play(engine, 0.25, quiet, tone::broadband);
                    env[k] = levelStepEnvelope(engine, quiet);
                }
                const double same = envelopeChange(env[0], env[2], -80.0);
                const double moved =
                    std::min(envelopeChange(env[0], env[1], -80.0), envelopeChange(env[2], env[1], -80.0)) - same;
                step = std::max(step, moved);
                if (moved > 1.0)
                    return true;
            }
            return false;
        };
        // a control acting away from the test tone (bass, treble, presence) changes the broadband
        // tone; one acting only with another control moved (a tremolo's speed, a vibrato's depth)
        // changes it with one of the module's other controls at the end farther from its value
        const auto changesTones = [&] {
            for (const auto signal : { tone::broadband, tone::quiet })
            {
                played wide[2];
                for (int k = 0; k < 2; ++k)
                {
                    if (! setTo(c, k == 0 ? lo : hi))
                        return false;
                    wide[k] = play(engine, 0.5, 0.2, signal);
                }
                if (std::abs(dB(wide[1].rms) - dB(wide[0].rms)) > 0.5 || shapeDifference(wide[0], wide[1]) > 0.05)
                    return true;
            }
            return false;
        };
        bool changed = std::abs(levels[1] - levels[0]) > 0.5 || shape > 0.05;
        juce::String acts;
        // a selector's other values are each tried in the stages below, the most different first
        for (size_t tried = 0; ! changed && tried < std::max<size_t>(others.size(), 1); ++tried)
        {
            if (! others.empty())
                hi = others[tried];
            changed = changesPluck() || changesLevelSteps() || changesTones();
            // (a band's frequency acts with its gain moved, a pedal's floor with the pedal down)
            for (const auto* otherAt : searchOrder)
            {
                const auto& other = *otherAt;
                if (changed || other.name == c.name || commands.contains(other.name) || displays.contains(other.name))
                    continue;
                const auto was = module->getValue(other.name);
                if (was.isString())
                    continue;
                const double now = was.isVoid() ? other.low : (double) was;
                // the end farther from its value; a selector at each of its other values (a channel's
                // own knob acts on its channel only)
                std::vector<double> tries { std::abs(now - other.high) >= std::abs(now - other.low) ? other.high
                                                                                                    : other.low };
                if (other.isSelector())
                {
                    tries.clear();
                    for (double v = other.low; v <= other.high; v += 1.0)
                        if (std::abs(v - now) > 1e-9)
                            tries.push_back(v);
                }
                for (const double moved : tries)
                {
                    if (changed)
                        break;
                    ASSERT_TRUE(setTo(other, moved)) << other.name;
                    changed = changesTones();
                    if (changed)
                        acts = " (acts with " + other.name + " at " + juce::String(moved) + ")";
                }
                ASSERT_TRUE(setTo(other, was.isVoid() ? other.low : (double) was)) << other.name;
            }
            // a bright switch acts where the volume is not turned up: at the module's defaults
            if (! changed)
            {
                std::vector<std::pair<const control*, juce::var>> now;
                for (const auto& other : controls)
                    if (other.name != c.name && ! commands.contains(other.name) && ! displays.contains(other.name)
                        && ! defaults[other.name].isVoid() && ! defaults[other.name].isString())
                    {
                        now.emplace_back(&other, module->getValue(other.name));
                        ASSERT_TRUE(setTo(other, (double) defaults[other.name])) << other.name;
                    }
                changed = changesTones();
                if (changed)
                    acts = " (acts at the module's defaults)";
                for (const auto& [other, value] : now)
                    ASSERT_TRUE(setTo(*other, (double) value)) << other->name;
            }
        }
        EXPECT_TRUE(changed)
            << c.name << " changes nothing: " << levels[0] << " dB, " << levels[1] << " dB, shape " << shape
            << ", pluck " << pluck << " dB, level steps " << step
            << " dB, nor the broadband or the quiet tone, also with any switch moved or at the defaults";
        if (! acts.isEmpty())
            std::cout << c.name << acts << "\n";
        // every control back to its default before the next is judged: no two controls' tops add
        // up (twice: buttons of a set let each other go, so one's restoring can move another)
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& other : controls)
                if (! commands.contains(other.name) && ! displays.contains(other.name)
                    && ! defaults[other.name].isVoid() && ! defaults[other.name].isString()
                    && std::abs((double) module->getValue(other.name) - (double) defaults[other.name]) > 1e-9)
                    setTo(other, (double) defaults[other.name]);
        for (const auto& other : controls)
            if (! commands.contains(other.name) && ! displays.contains(other.name) && ! defaults[other.name].isVoid()
                && ! defaults[other.name].isString())
            {
                EXPECT_NEAR((double) module->getValue(other.name), (double) defaults[other.name], 1e-9)
                    << other.name << " does not go back to its default after " << c.name;
            }
    }
}

// The catalogue lists a module only when every circuit type it names is registered with a
// version not later than the program's build date: a shipped module the catalogue refuses
// is dropped from presets and plays nothing.
TEST_P(BuiltInModule, TheCatalogueAcceptsIt)
{
    jSimpleArchive archive(juce::File(TW_BUILT_MODULES_DIR).getChildFile(GetParam()).getFullPathName());
    juce::String error;
    EXPECT_TRUE(moduleCatalogue::isCompatible(archive, &error)) << error;
    EXPECT_TRUE(error.isEmpty()) << error;
    auto xml = archive.loadXml("circuitnetwork.xml");
    ASSERT_NE(xml, nullptr);
    for (auto* c : xml->getChildWithTagNameIterator("circuit"))
    {
        const auto type = c->getStringAttribute("stockname");
        const auto version = getCircuitVersion(type);
        EXPECT_NE(version, "000000") << type << ": not a registered circuit type";
        EXPECT_LE(version.compare(moduleCatalogue::buildDate), 0) << type << " " << version;
    }
}

// Every registered circuit type carries a six-digit date that is not later than the build.
TEST(CircuitVersions, NoneIsLaterThanTheBuildDate)
{
    registerAllCircuitTypes();
    const auto& records = circuitRegistry::instance().getRecords();
    ASSERT_FALSE(records.empty());
    for (const auto& r : records)
    {
        EXPECT_TRUE(r.version.length() == 6 && r.version.containsOnly("0123456789")) << r.typeName << " " << r.version;
        EXPECT_LE(r.version.compare(moduleCatalogue::buildDate), 0) << r.typeName << " " << r.version;
    }
}

// Every family registers its types under names no other family uses: a clash would leave
// the later type uncreatable.
TEST(CircuitVersions, EveryTypeNameIsRegisteredOnce)
{
    registerAllCircuitTypes();
    EXPECT_EQ(circuitRegistry::instance().getRefusedNames(), juce::StringArray());
}

// A Moldaven amplifier's face carries the built-in spring reverb of the amps that have one.
TEST(MoldavenFaces, TheSpringReverbIsOnThePanel)
{
    for (const auto& e : moldaven::catalogue)
    {
        const auto file = juce::File(TW_BUILT_MODULES_DIR)
                              .getChildFile(juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa");
        ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
        jSimpleArchive archive(file.getFullPathName());
        juce::StringArray mapped;
        if (auto xml = archive.loadXml("circuitnetwork.xml"))
            for (auto* circuit : xml->getChildIterator())
                if (auto* map = circuit->getChildByName("parametermap"))
                    for (int i = 0; i < map->getNumAttributes(); ++i)
                        mapped.add(map->getAttributeName(i));
        auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
        core->selectModel(e.modelId);
        if (core->springReverbOn)
        {
            EXPECT_TRUE(mapped.contains("fQEVReverb")) << e.displayName << ": its reverb has no control";
        }
    }
}

// A Moldaven amplifier's face carries the controls of its panel: the tremolo switch where the
// model publishes one, the channel switch as a selector naming each channel of the amplifier's
// group, and the tone controls a 440 Hz tone alone did not hear (bass and treble below and above
// it, a presence in a driven power stage's feedback).
TEST(MoldavenFaces, ThePanelShowsToneControlsTremoloAndChannels)
{
    const std::pair<const char*, juce::StringArray> toneControls[] = {
        { "59 Deluxe Gain Mod Amp", { "fTreble", "fBass" } },
        { "66AmpegB15 Amp", { "fBass" } },
        { "69BlueLineBass Amp", { "fBass" } },
        { "82 JCM800 100W Amp", { "fPresence" } },
        { "82Lead800Bright Amp", { "fPresence" } },
        { "JCM800 3-Channel Amp", { "fPresence" } },
        { "65J45 Amp", { "fPresence" } },
    };
    for (const auto& e : moldaven::catalogue)
    {
        SCOPED_TRACE(e.displayName);
        const auto file = juce::File(TW_BUILT_MODULES_DIR)
                              .getChildFile(juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa");
        jSimpleArchive archive(file.getFullPathName());
        auto face = archive.loadXml("face.xml");
        ASSERT_NE(face, nullptr) << "no declared face";
        std::map<juce::String, const juce::XmlElement*> shown;
        for (auto* c : face->getChildWithTagNameIterator("control"))
            shown[c->getStringAttribute("parameter")] = c;
        const auto kindOf = [&](const juce::String& parameter) {
            const auto it = shown.find(parameter);
            return it != shown.end() ? it->second->getStringAttribute("kind") : juce::String("(not on the face)");
        };
        for (const auto& [amp, parameters] : toneControls)
        {
            if (juce::String(amp) != e.displayName)
                continue;
            for (const auto& p : parameters)
            {
                EXPECT_EQ(kindOf(p), "knob") << p;
            }
        }
        auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
        core->selectModel(e.modelId);
        juce::StringArray published;
        for (const auto& p : core->getParameters())
            published.add(p.name);
        if (published.contains("iTremoloOnOff"))
        {
            EXPECT_EQ(kindOf("iTremoloOnOff"), "toggle");
        }
        int channels = 0;
        while (channels < 4 && moldaven::channelGroupModel(e.modelId, channels) >= 0)
            ++channels;
        if (! published.contains("iChannelSwitch") || channels < 2)
            continue;
        ASSERT_EQ(kindOf("iChannelSwitch"), "selector");
        const auto* channel = shown["iChannelSwitch"];
        EXPECT_EQ(channel->getDoubleAttribute("min"), 0.0);
        EXPECT_EQ(channel->getDoubleAttribute("max"), channels - 1.0);
        auto names = juce::StringArray::fromTokens(channel->getStringAttribute("names"), "|", "");
        EXPECT_EQ(names.size(), channels);
        names.removeEmptyStrings();
        names.removeDuplicates(false);
        EXPECT_EQ(names.size(), channels) << "a channel without a name of its own";
    }
}

// Two types that play one engine model show one panel: the multi-channel amplifier whose first
// channel also ships alone keeps that module's controls, travels and channel names, and only its
// defaults differ. Measured from its own defaults (a gain up a step, which drives its power stage
// harder), its face once left out the presence its single channel shows.
TEST(MoldavenFaces, TypesOfOneModelShowOnePanel)
{
    const auto faceOf = [](const moldaven::catalogueEntry& e) {
        const auto file = juce::File(TW_BUILT_MODULES_DIR)
                              .getChildFile(juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa");
        jSimpleArchive archive(file.getFullPathName());
        juce::StringArray rows;
        if (auto face = archive.loadXml("face.xml"))
            for (auto* c : face->getChildWithTagNameIterator("control"))
                rows.add(c->getStringAttribute("parameter") + " " + c->getStringAttribute("control") + " "
                         + c->getStringAttribute("kind") + " " + c->getStringAttribute("min") + ".."
                         + c->getStringAttribute("max") + " " + c->getStringAttribute("names"));
        return rows.joinIntoString("\n");
    };
    int pairs = 0;
    for (const auto& a : moldaven::catalogue)
        for (const auto& b : moldaven::catalogue)
            if (&a < &b && a.modelId == b.modelId)
            {
                ++pairs;
                const auto shown = faceOf(a);
                EXPECT_FALSE(shown.isEmpty()) << a.displayName << " has no declared face";
                EXPECT_EQ(shown, faceOf(b)) << a.displayName << " and " << b.displayName;
            }
    EXPECT_EQ(pairs, 3) << "the catalogue's types that share a model";
}

std::vector<juce::String> builtModules()
{
    std::vector<juce::String> names;
    for (const auto& f : juce::File(TW_BUILT_MODULES_DIR).findChildFiles(juce::File::findFiles, false, "*.sa"))
        names.push_back(f.getFileName());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, BuiltInModule, ::testing::ValuesIn(builtModules()),
                         [](const ::testing::TestParamInfo<juce::String>& info) {
                             return info.param.upToLastOccurrenceOf(".", false, false).removeCharacters(" ").toStdString();
                         });
}   // namespace
