// Damaged module archives: deeply nested XML is refused with a message, never parsed.
#include <gtest/gtest.h>
#include "tests/modules/module_fixture.h"
#include "common/archive/fileutil.h"
#include "common/engine/moduleCatalogue.h"
#include <string>

namespace
{
// Deep enough to overflow the stack of JUCE's recursive parser in any build.
juce::String nested(const juce::String& outer, int levels)
{
    // The outer element adds a level of its own: nested("module", 2) puts two a elements inside
    // module, three deep in all.
    std::string s = "<" + outer.toStdString() + " UUID=\"DEEP\" name=\"Deep\">";
    // Each level takes 7 characters, 3 to open and 4 to close, so a million levels need about 7
    // MB, reserved at once; the 64 leaves room for the closing tag.
    s.reserve(s.size() + static_cast<size_t>(levels) * 7 + 64);
    for (int i = 0; i < levels; ++i)
        s += "<a>";
    for (int i = 0; i < levels; ++i)
        s += "</a>";
    s += "</" + outer.toStdString() + ">";
    return juce::String(s);
}
constexpr int deep = 1000000;
}   // namespace

TEST(ModuleFaults, CatalogueScanRefusesDeeplyNestedArchivesAndKeepsTheRest)
{
    registerAllCircuitTypes();
    juce::TemporaryFile dir;
    // TemporaryFile only picks an unused path, so the folder must be created before archives are
    // written into it.
    const auto modules = dir.getFile();
    modules.createDirectory();
    const juce::String net = "<circuitnetwork>" + circuitXml("simplegain", 1, "") + "</circuitnetwork>";
    {
        moduleFixture good;
        good.meta("GOOD", "Good").text("circuitnetwork.xml", net);
        ASSERT_TRUE(good.writePacked(modules.getChildFile("good.sa")));
        moduleFixture deepMeta;
        // Each damaged archive pairs one deep file with one well-formed file, so its refusal can
        // only come from the deep one.
        deepMeta.text("meta.xml", nested("module", deep)).text("circuitnetwork.xml", net);
        ASSERT_TRUE(deepMeta.writePacked(modules.getChildFile("deepmeta.sa")));
        moduleFixture deepNetwork;
        deepNetwork.meta("NETW", "Network").text("circuitnetwork.xml", nested("circuitnetwork", deep));
        ASSERT_TRUE(deepNetwork.writePacked(modules.getChildFile("deepnetwork.sa")));
    }
    testAttention::clear();
    moduleCatalogue::scanFolder(modules);
    ASSERT_NE(moduleCatalogue::getByIndex(0), nullptr);
    EXPECT_EQ(moduleCatalogue::getByIndex(0)->name, "Good");
    // An empty second place shows that neither damaged archive entered the list.
    EXPECT_EQ(moduleCatalogue::getByIndex(1), nullptr);
    const auto said = testAttention::messages().joinIntoString("\n");
    EXPECT_TRUE(said.contains("deepmeta.sa") && said.contains("meta.xml")) << said;
    EXPECT_TRUE(said.contains("deepnetwork.sa") && said.contains("circuitnetwork.xml")) << said;
}

TEST(ModuleFaults, ModuleWithADeeplyNestedNetworkReportsItAndPlaysNothing)
{
    registerAllCircuitTypes();
    testAttention::clear();
    moduleFixture f;
    f.text("meta.xml", nested("module", deep)).text("circuitnetwork.xml", nested("circuitnetwork", deep));
    auto m = std::make_unique<jcModule>(nullptr, f.makeFolderArchive(), juce::ValueTree(), juce::MemoryBlock(), "uuid",
                                        0, 1, false);
    m->prepare(true, true, true, false);
    EXPECT_EQ(m->getCircuits().size(), 0);
    ASSERT_FALSE(testAttention::messages().isEmpty());
    // meta.xml is just as deep here, yet the first message must be about the network.
    EXPECT_TRUE(testAttention::messages()[0].startsWith("Error loading circuitnetwork.xml: elements nested deeper"))
        << testAttention::messages()[0];
}

TEST(ModuleFaults, NestingBoundCountsOnlyRealElements)
{
    // each inner text at its real depth, put at the bound: one level more is refused
    const struct
    {
        const char* inner;
        // Deepest nesting of the real elements in inner: d inside c gives 2, while the CDATA text
        // holds no element and gives 0.
        int depth;
    } cases[] = {
        { "<b/><c><d></d></c>", 2 },    { "<!-- <x><y><z> --><b/>", 1 },
        { "<![CDATA[<b><c><d>]]>", 0 }, { "<b x=\"/>\" y='>'><c></c></b>", 2 },
        { "<?p <x><y> ?><b/>", 1 },
    };
    auto around = [](int levels, const juce::String& inner) {
        return juce::String::repeatedString("<a>", levels) + inner + juce::String::repeatedString("</a>", levels);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inner);
        juce::String error;
        // The wrapper supplies the other levels, so an inner depth of 2 gets maxXmlDepth - 2
        // around it and lands exactly on the bound. Counting the tags inside the comment would
        // push that case over it and fail here.
        EXPECT_NE(parseBoundedXml(around(maxXmlDepth - c.depth, c.inner), &error), nullptr) << error;
        EXPECT_EQ(parseBoundedXml(around(maxXmlDepth - c.depth + 1, c.inner), &error), nullptr);
        EXPECT_TRUE(error.contains("nested deeper")) << error;
    }
    // The root counts too: maxXmlDepth - 1 inner levels plus module just reach the bound.
    EXPECT_NE(parseBoundedXml(nested("module", maxXmlDepth - 1)), nullptr);
    juce::String error;
    EXPECT_EQ(parseBoundedXml(nested("module", maxXmlDepth), &error), nullptr);
    EXPECT_TRUE(error.contains("nested deeper")) << error;
}
