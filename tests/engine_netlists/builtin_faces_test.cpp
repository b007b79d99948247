#include "tests/engine_netlists/module_play.h"
#include "tests/support/buildpath.h"
#include "tests/support/archive_module_source.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/engine_settle.h"
#include "tests/support/face_controls.h"
#include "common/archive/attention.h"
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/parametertransformation.h"
#include "common/engine/jcEngine.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/vork/core/VORK_CircuitWrapper.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// Every shipped module's face reaches its whole model: each face control's range, through the
// circuit's transformation, spans the parameter's declared range; a parameter of more than two
// values is a selector that reaches and names each value; every model parameter is on the face
// or kept internal with a reason; and the module plays.
#ifndef TW_BUILT_MODULES_DIR
#error "TW_BUILT_MODULES_DIR names the build's modules folder"
#endif

namespace faces
{
using namespace moduleplay;

double transformed(const juce::String& expression, double x)
{
    if (expression.isEmpty())
        return x;
    const auto r = evaluateTransformation(expression, juce::var(x));
    return r.parseError.isEmpty() && r.evaluationError.isEmpty() ? r.number : std::nan("");
}

// A core that gives ranges: one of its parameters has a range other than the 0..1 a core
// without declarations reports.
bool declaresRanges(const std::vector<ParameterInfo>& list)
{
    return std::any_of(list.begin(), list.end(),
                       [](const ParameterInfo& p) { return p.minValue != 0.0 || p.maxValue != 1.0; });
}

bool isIntegerName(const juce::String& parameter)
{
    return parameter.length() > 1 && parameter[0] == 'i' && juce::CharacterFunctions::isUpperCase(parameter[1]);
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * juce::jmax(1.0, std::abs(a), std::abs(b));
}

class ShippedFace : public moduleplay::shippedArchiveTest
{
};

TEST_P(ShippedFace, ReachesTheWholeModelAndPlays)
{
    archiveModuleSource source;
    auto inserted = insertArchive(source, juce::File(TW_BUILT_MODULES_DIR).getChildFile(GetParam()), 256);
    ASSERT_TRUE(inserted.problem.isEmpty()) << inserted.problem;
    jSimpleArchive archive(source.file.getFullPathName());
    auto& engine = *inserted.engine;
    auto* module = inserted.module;
    // the engine plays silence while a change it was handed at the load is still being built
    ASSERT_TRUE(waitUntilSettled(engine)) << "does not settle";
    const auto p = play(engine, 0.25);
    EXPECT_TRUE(p.finite);
    EXPECT_GT(dB(p.rms), -40.0) << "plays nothing";

    // every face comes from its table's declaration, kept in the archive
    ASSERT_TRUE(archive.exists("face.xml"))
        << "the face of \"" << GetParam() << "\" is not declared (plugin/tools module tables)";

    // the declaration kept in the archive: internal parameters and their reasons
    std::map<juce::String, juce::String> internal;
    // (control, parameter) -> the range its table gives; a control may drive a second
    // parameter through a transformation of its own (a selector's trim)
    std::map<std::pair<juce::String, juce::String>, std::pair<double, double>> declared;
    if (auto face = archive.loadXml("face.xml"))
    {
        for (auto* e : face->getChildWithTagNameIterator("internal"))
            internal[e->getStringAttribute("parameter")] = e->getStringAttribute("reason");
        for (auto* e : face->getChildWithTagNameIterator("control"))
            declared[{ e->getStringAttribute("control"), e->getStringAttribute("parameter") }] = {
                e->getDoubleAttribute("min"), e->getDoubleAttribute("max")
            };
    }

    const auto controls = pedalFaceControls(archive);
    juce::StringArray onFace;
    for (auto* circuit : module->getCircuits())
    {
        juce::Array<parameterMapEntry> map, transforms;
        circuit->getParameterMap(map);
        circuit->getTransformations(transforms);
        auto* wrapped = dynamic_cast<VORK_WrappedCore*>(circuit);
        const auto model = wrapped != nullptr ? wrapped->getCoreParameters() : std::vector<ParameterInfo>();
        const bool ranges = declaresRanges(model);
        for (const auto& m : map)
        {
            const auto control = std::find_if(controls.begin(), controls.end(),
                                              [&](const pedalFaceControl& c) { return c.name == m.value; });
            if (control == controls.end())
                continue;
            onFace.add(m.circuitPath);
            juce::String expression;
            for (const auto& t : transforms)
                if (t.circuitPath == m.circuitPath)
                    expression = t.value;
            const double a = transformed(expression, control->min), b = transformed(expression, control->max);
            const double lo = juce::jmin(a, b), hi = juce::jmax(a, b);
            const auto row = std::find_if(model.begin(), model.end(),
                                          [&](const ParameterInfo& i) { return i.name == m.circuitPath; });
            if (const auto d = declared.find({ m.value, m.circuitPath }); d != declared.end())
            {
                EXPECT_TRUE(near(lo, juce::jmin(d->second.first, d->second.second))
                            && near(hi, juce::jmax(d->second.first, d->second.second)))
                    << m.value << " reaches " << lo << ".." << hi << ", declared " << d->second.first << ".."
                    << d->second.second;
            }
            // a face that stops short of the model's range says why (an internal entry of the
            // parameter: the model's own end runs into the output limiter)
            const auto shortened = internal.find(m.circuitPath);
            if (ranges && row != model.end() && shortened != internal.end())
            {
                EXPECT_TRUE(shortened->second.isNotEmpty()) << m.circuitPath;
                EXPECT_TRUE(lo >= row->minValue - 1e-9 && hi <= row->maxValue + 1e-9
                            && ! (near(lo, row->minValue) && near(hi, row->maxValue)))
                    << m.value << " (" << m.circuitPath << ") reaches " << lo << ".." << hi
                    << ": a shortened face inside the model's " << row->minValue << ".." << row->maxValue;
            }
            else if (ranges && row != model.end())
            {
                EXPECT_TRUE(near(lo, row->minValue) && near(hi, row->maxValue))
                    << m.value << " (" << m.circuitPath << ") reaches " << lo << ".." << hi << ", the model runs "
                    << row->minValue << ".." << row->maxValue;
            }
            // a netlist stage's switch (a channel, bright or boost switch) is a switch on the face,
            // one of more than two positions a selector that names each
            if (m.circuitPath.startsWith("SWITCH_"))
            {
                EXPECT_TRUE(control->integer && control->min == 0.0 && control->max >= 1.0)
                    << m.value << ": a switch on a continuous knob";
                if (control->max > 1.0)
                {
                    EXPECT_TRUE(control->names.size() > (int) control->max) << m.value << ": positions without names";
                    for (int x = 0; x < control->names.size() && x <= (int) control->max; ++x)
                        EXPECT_TRUE(control->names[x].fromFirstOccurrenceOf("^", false, false).isNotEmpty())
                            << m.value << ": position " << x << " has no name";
                }
            }
            if (! isIntegerName(m.circuitPath))
                continue;
            // an integer parameter: every value between the ends is reached, by name when more than two
            const int values = juce::roundToInt(hi - lo) + 1;
            if (values > 2)
            {
                EXPECT_TRUE(control->integer) << m.value << ": " << values << " values on a continuous knob";
                EXPECT_TRUE(control->names.size() > (int) control->max) << m.value << ": values without names";
            }
            else if (values == 2)
            {
                EXPECT_TRUE(control->integer) << m.value << ": a switch on a continuous knob";
            }
            std::set<int> reached;
            if (control->integer)
                for (int x = (int) control->min; x <= (int) control->max; ++x)
                    reached.insert(juce::roundToInt(transformed(expression, x)));
            else
                for (int k = 0; k <= 1000; ++k)
                    reached.insert(juce::roundToInt(
                        transformed(expression, control->min + (control->max - control->min) * k / 1000.0)));
            EXPECT_EQ((int) reached.size(), values) << m.value << " reaches " << reached.size() << " of " << values;
            if (control->integer && ! control->names.isEmpty())
            {
                for (int x = (int) control->min; x <= (int) control->max; ++x)
                {
                    EXPECT_TRUE(control->names[x].fromFirstOccurrenceOf("^", false, false).isNotEmpty())
                        << m.value << ": value " << x << " has no name";
                }
            }
        }
        for (const auto& row : model)
        {
            if (onFace.contains(row.name))
                continue;
            const auto it = internal.find(row.name);
            EXPECT_TRUE(it != internal.end() && it->second.isNotEmpty())
                << row.name << " (" << circuit->getTypeName() << ") is neither on the face nor internal with a reason";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

// The clone player is no core with a parameter list: the controls its circuit takes from the
// user (its read-outs aside) are each on its face, mapped to a control of the skin, or internal
// with a reason.
TEST(ShippedFaces, TheClonePlayersControlsAreOnItsFaceOrInternal)
{
    jSimpleArchive archive(juce::File(TW_BUILT_MODULES_DIR).getChildFile("Belvotrix Player.sa").getFullPathName());
    auto face = archive.loadXml("face.xml");
    auto network = archive.loadXml("circuitnetwork.xml");
    ASSERT_NE(face, nullptr);
    ASSERT_NE(network, nullptr);
    std::map<juce::String, juce::String> internal, mapped;
    for (auto* e : face->getChildWithTagNameIterator("internal"))
        internal[e->getStringAttribute("parameter")] = e->getStringAttribute("reason");
    for (auto* circuit : network->getChildIterator())
        if (circuit->getStringAttribute("stockname") == "belvotrix_player")
            if (auto* map = circuit->getChildByName("parametermap"))
                for (int i = 0; i < map->getNumAttributes(); ++i)
                    mapped[map->getAttributeName(i)] = map->getAttributeValue(i);
    ASSERT_FALSE(mapped.empty()) << "no belvotrix_player circuit with a parameter map";
    juce::StringArray onSkin;
    for (const auto& c : pedalFaceControls(archive))
        onSkin.add(c.name);
    for (const auto* parameter :
         { "fMorph", "fGain", "fSag", "fChug", "fBass", "fMid", "fTreble", "fPresence", "fMaster", "iCab4way" })
    {
        SCOPED_TRACE(parameter);
        const auto it = mapped.find(parameter);
        const bool shown = it != mapped.end() && onSkin.contains(it->second);
        const bool kept = internal.count(parameter) > 0 && internal[parameter].isNotEmpty();
        EXPECT_TRUE(shown || kept) << "neither on the face nor internal with a reason";
        EXPECT_FALSE(shown && kept) << "on the face and internal";
    }
}

// A multi-channel amplifier whose channels have knobs of their own (the model's "_ch1".. copies)
// shows them: every channel after the first has a row of controls on its own parameters.
TEST(ShippedFaces, EachChannelWithKnobsOfItsOwnHasThemOnTheFace)
{
    int amps = 0;
    for (const auto& e : moldaven::catalogue)
    {
        auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
        core->selectModel(e.modelId);
        juce::StringArray published;
        for (const auto& p : core->getParameters())
            published.add(p.name);
        if (! published.contains("fGain1_ch1"))
            continue;
        SCOPED_TRACE(e.displayName);
        ++amps;
        jSimpleArchive archive(juce::File(TW_BUILT_MODULES_DIR)
                                   .getChildFile(juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa")
                                   .getFullPathName());
        auto face = archive.loadXml("face.xml");
        ASSERT_NE(face, nullptr);
        juce::StringArray onSkin, shown;
        for (const auto& c : pedalFaceControls(archive))
            onSkin.add(c.name);
        for (auto* c : face->getChildWithTagNameIterator("control"))
            if (onSkin.contains(c->getStringAttribute("control")))
                shown.add(c->getStringAttribute("parameter"));
        for (int channel = 1; channel < 4 && moldaven::channelGroupModel(e.modelId, channel) >= 0; ++channel)
        {
            const auto suffix = "_ch" + juce::String(channel);
            const bool own = std::any_of(shown.begin(), shown.end(), [&](const juce::String& p) {
                return p.endsWith(suffix) && published.contains(p);
            });
            EXPECT_TRUE(own) << "channel " << channel + 1 << " shows none of its own knobs";
            EXPECT_TRUE(shown.contains("fGain1" + suffix)) << "channel " << channel + 1 << " without its gain";
        }
    }
    EXPECT_GT(amps, 0) << "no amplifier with knobs per channel in the catalogue";
}

// The modules of the archive writer and of the default rig (its amplifiers and its cabinet).
std::vector<juce::String> shippedModules()
{
    std::vector<juce::String> names;
    const juce::File folder(TW_BUILT_MODULES_DIR);
    for (const auto* sub : { "", "Amplifiers/", "Cabinets/" })
        for (const auto& f : folder.getChildFile(sub).findChildFiles(juce::File::findFiles, false, "*.sa"))
            names.push_back(sub + f.getFileName());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, ShippedFace, ::testing::ValuesIn(shippedModules()),
                         [](const ::testing::TestParamInfo<juce::String>& info) {
                             return info.param.upToLastOccurrenceOf(".", false, false)
                                 .removeCharacters(" -")
                                 .replaceCharacter('/', '_')
                                 .toStdString();
                         });
}   // namespace faces
