// The one bounded reader of XML and JSON: deep nesting and text that is not UTF-8 are
// refused with a reason before the framework's recursive parsers see them.
#include "common/archive/fileutil.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
juce::MemoryBlock bytes(const std::string& s)
{
    return juce::MemoryBlock(s.data(), s.size());
}

std::string repeated(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}
}   // namespace

TEST(BoundedReader, JsonNestingDepthCountsOnlyOutsideStrings)
{
    const struct
    {
        const char* json;
        int depth;
    } cases[] = {
        { "{\"a\": [1, 2, {\"b\": []}]}", 4 },
        { "\"[[[[{{{{\"", 0 },
        { "[\"\\\"[[[\", [[]]]", 3 },   // an escaped quote does not end the string
        { "[[[", 3 },                   // unclosed: the depth still counts
        { "]]][", 1 },                  // stray closers do not go below zero
        { "", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestingDepth(c.json), c.depth) << c.json;
}

TEST(BoundedReader, JsonDeeperThanTheLimitIsRefusedNotParsed)
{
    juce::var v;
    juce::String error;
    const auto atLimit = repeated("[", maxJsonDepth) + repeated("]", maxJsonDepth);
    EXPECT_TRUE(parseBoundedJson(juce::String(atLimit), v, &error)) << error;
    EXPECT_TRUE(v.isArray());

    // 100,000 levels overflowed the stack of the framework's parser
    for (const auto& deep : { repeated("[", 100000), repeated("{\"a\":", 100000) })
    {
        v = 1;
        EXPECT_FALSE(parseBoundedJson(bytes(deep), v, &error));
        EXPECT_TRUE(v.isVoid());
        EXPECT_TRUE(error.contains("nested deeper than 256")) << error;
    }
}

TEST(BoundedReader, JsonAnswersAreReadOrRefusedWithAReason)
{
    const struct
    {
        const char* name;
        std::string text;
        bool ok;
        const char* errorPart;
    } cases[] = {
        { "object", "{\"amp_clone\": {\"binary_url\": \"https://x.test/a.tq\"}}", true, "" },
        { "not json", "<html>", false, "" },
        { "truncated", "{\"a\": [1, 2", false, "" },
        { "bad utf-8", "{\"a\": \"\xc3\x28\"}", false, "UTF-8" },
        { "overlong", "[\"\xc0\xaf\"]", false, "UTF-8" },
        { "cut sequence", "[\"\xe2\x82", false, "UTF-8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::var v;
        juce::String error;
        EXPECT_EQ(parseBoundedJson(bytes(c.text), v, &error), c.ok);
        if (! c.ok)
        {
            EXPECT_TRUE(v.isVoid());
            EXPECT_TRUE(error.isNotEmpty());
            EXPECT_TRUE(error.contains(c.errorPart)) << error;
        }
    }
    juce::var v;
    ASSERT_TRUE(parseBoundedJson(bytes(cases[0].text), v));
    EXPECT_EQ(v["amp_clone"]["binary_url"].toString(), "https://x.test/a.tq");
}

TEST(BoundedReader, XmlBytesMustBeUtf8OrMarkedUtf16)
{
    const struct
    {
        const char* name;
        std::string data;
        bool ok;
    } cases[] = {
        { "utf-8", "<latest><a b=\"\xc3\xa9\"/></latest>", true },
        { "utf-8 with a byte-order mark", "\xef\xbb\xbf<latest/>", true },
        { "utf-16 little-endian", std::string("\xff\xfe<\0a\0/\0>\0", 10), true },
        { "latin-1 byte", "<latest><a b=\"\xe9\"/></latest>", false },
        { "lone continuation", "<a>\x80</a>", false },
        { "surrogate", "<a>\xed\xa0\x80</a>", false },
        { "above U+10FFFF", "<a>\xf4\x90\x80\x80</a>", false },
        { "13 bytes, cut", "<a>\xf0\x9f\x98</a>\xff\xfe", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::String error;
        const auto xml = parseBoundedXml(bytes(c.data), &error);
        EXPECT_EQ(xml != nullptr, c.ok) << error;
        if (! c.ok)
            EXPECT_TRUE(error.contains("UTF-8")) << error;
    }
}

TEST(BoundedReader, XmlFilesAreBoundedToo)
{
    const auto file = juce::File::createTempFile(".xml");
    // a 300 KB options file of 100,000 levels made the program exit at every start
    ASSERT_TRUE(file.replaceWithText("<options>" + juce::String(repeated("<a>", 100000))));
    juce::String error;
    EXPECT_EQ(parseBoundedXml(file, &error), nullptr);
    EXPECT_TRUE(error.contains("nested deeper")) << error;

    ASSERT_TRUE(file.replaceWithData("<options a=\"\xff\"/>", 16));
    EXPECT_EQ(parseBoundedXml(file, &error), nullptr);
    EXPECT_TRUE(error.contains("UTF-8")) << error;

    ASSERT_TRUE(file.replaceWithText("<options sSkin=\"x\"/>"));
    const auto good = parseBoundedXml(file, &error);
    ASSERT_NE(good, nullptr) << error;
    EXPECT_EQ(good->getStringAttribute("sSkin"), "x");
    file.deleteFile();
    EXPECT_EQ(parseBoundedXml(file, &error), nullptr);
    EXPECT_TRUE(error.contains("cannot read")) << error;
}
