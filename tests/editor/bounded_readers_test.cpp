// The editor's readers of outside XML go through the bounded reader: a file nested 100,000
// levels deep (which overflowed the stack at every start), not UTF-8 or one the earlier parser
// never ended on reads as unusable, and the rest of the program goes on.
#include "common/archive/jSimpleArchive.h"
#include "common/editor/modulepicker.h"
#include "common/editor/options.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
juce::String deep(const char* root, int levels)
{
    return "<" + juce::String(root) + " description=\"d\" sSkin=\"s\">" + juce::String::repeatedString("<a>", levels);
}
}   // namespace

TEST(BoundedEditorReaders, AnOptionsFileTooDeepOrNotUtf8ReadsAsNoneAndIsRewrittenWhole)
{
    const auto folder = makeTestFolder("tw_options_");
    const auto file = folder.getChildFile("Q6_options.xml");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "100,000 levels", deep("options", 100000).toStdString() },
        { "latin-1", "<options sSkin=\"caf\xe9\"/>" },
        // a quote the earlier depth scan read past, and text the earlier parser looped on for ever
        { "unbalanced quote", "<options><b x\" a>" + juce::String::repeatedString("<a>", 100000).toStdString() },
        { "16 bytes", "<a>\xc7\xaf<?>\xc7\xaf<?>\xc7\xaf<" },
        { "20 bytes", "<a>\xc7\xaf<?>\xc7\xaf<?>\xc7\xaf<?>\xc7\xaf" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.replaceWithData(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(optionsFile::read(file), nullptr);
        // a change starts from a fresh element and replaces the damaged file
        ASSERT_TRUE(optionsFile::update(file, [](juce::XmlElement& e) { e.setAttribute("gui_scaling", 1.5); }));
        const auto again = optionsFile::read(file);
        ASSERT_NE(again, nullptr);
        EXPECT_DOUBLE_EQ(again->getDoubleAttribute("gui_scaling"), 1.5);
    }
    folder.deleteRecursively();
}

TEST(BoundedEditorReaders, AModuleWithADeepMetaFileIsListedWithoutItsDescription)
{
    const auto folder = makeTestFolder("tw_picker_");
    for (const bool tooDeep : { false, true })
    {
        SCOPED_TRACE(tooDeep ? "deep" : "plain");
        ASSERT_TRUE(
            folder.getChildFile("meta.xml")
                .replaceWithText(tooDeep ? deep("module", 100000) : juce::String("<module description=\"d\"/>")));
        moduleunit unit(nullptr, new jSimpleArchiveDirectory(folder.getFullPathName()), nullptr, "Fuzz", 0);
        EXPECT_EQ(unit.getDescription(), tooDeep ? "" : "d");
        EXPECT_EQ(unit.getName(), "Fuzz");
    }
    folder.deleteRecursively();
}
