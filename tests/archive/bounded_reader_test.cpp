// The one bounded reader of XML and JSON: deep nesting, text that is not UTF-8 and text that
// would grow far beyond its length are refused with a reason; what reads gives the trees the
// framework's own parser gave.
#include "common/archive/fileutil.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
juce::MemoryBlock bytes(const std::string& s)
{
    // The length is passed on, so zero bytes inside the data (the UTF-16 case has four) and bytes
    // that are not UTF-8 arrive unchanged.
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
    // The expected number is the deepest level reached, with brackets and braces counted alike: in
    // the first case the outer brace is 1, the array 2, the inner brace 3 and the empty array 4.
    // Brackets inside a string add nothing, so the scan has to agree with the parser on where a
    // string starts and ends.
    const struct
    {
        const char* json;
        int depth;
    } cases[] = {
        { "{\"a\": [1, 2, {\"b\": []}]}", 4 },
        { "\"[[[[{{{{\"", 0 },
        { "[\"\\\"[[[\", [[]]]", 3 },   // an escaped quote does not end the string
        { "['\"[[', [[]]]", 3 },        // a string in single quotes, holding a double one
        { "[-\"[[", 3 },                // the parser takes the character after a minus as a digit
        { "[- \t'[[", 3 },
        { "[[[", 3 },    // unclosed: the depth still counts
        { "]]][", 1 },   // stray closers do not go below zero
        { "", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestingDepth(c.json), c.depth) << c.json;
}

TEST(BoundedReader, JsonDeeperThanTheLimitIsRefusedNotParsed)
{
    juce::var v;
    juce::String error;
    // Exactly maxJsonDepth open arrays must still parse; the refusal starts one level deeper.
    const auto atLimit = repeated("[", maxJsonDepth) + repeated("]", maxJsonDepth);
    EXPECT_TRUE(parseBoundedJson(juce::String(atLimit), v, &error)) << error;
    EXPECT_TRUE(v.isArray());

    // 100,000 levels overflowed the stack of the framework's parser; the scan read the last two
    // as one string running to the end
    for (const auto& deep : { repeated("[", 100000), repeated("{\"a\":", 100000), "['\"', " + repeated("[", 100000),
                              "[-\", " + repeated("[", 100000) })
    {
        // The variable holds a value before each call, so a void result shows that a refusal
        // clears the output instead of leaving the last value in it.
        v = 1;
        EXPECT_FALSE(parseBoundedJson(bytes(deep), v, &error));
        EXPECT_TRUE(v.isVoid());
        EXPECT_TRUE(error.contains("nested deeper than 256")) << error;
    }
}

TEST(BoundedReader, JsonAnswersAreReadOrRefusedWithAReason)
{
    // The three UTF-8 cases fail in different ways: 0xC3 opens a two-byte sequence but 0x28 cannot
    // continue it, 0xC0 0xAF spells a slash in two bytes where one is required, and 0xE2 0x82
    // lacks its third byte.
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
        // A refusal has to give both a void result and a reason; a caller that shows the error
        // text relies on it being filled.
        if (! c.ok)
        {
            EXPECT_TRUE(v.isVoid());
            EXPECT_TRUE(error.isNotEmpty());
            EXPECT_TRUE(error.contains(c.errorPart)) << error;
        }
    }
    juce::var v;
    // The error argument can be left out. Reading a nested value proves that the tree was built
    // and not merely accepted.
    ASSERT_TRUE(parseBoundedJson(bytes(cases[0].text), v));
    EXPECT_EQ(v["amp_clone"]["binary_url"].toString(), "https://x.test/a.tq");
}

TEST(BoundedReader, XmlBytesMustBeUtf8OrMarkedUtf16)
{
    // Bytes without a mark are read as UTF-8. In Latin-1 0xE9 is a whole letter, but in UTF-8 it
    // opens a three-byte sequence that the following quote breaks. 0xED 0xA0 0x80 would be the
    // surrogate U+D800, and 0xF4 0x90 0x80 0x80 would be U+110000, one past the last code point.
    // The UTF-16 text needs its explicit length of 10, two for the mark and eight for four
    // characters, because a plain literal would end at the first zero byte.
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
        {
            EXPECT_TRUE(error.contains("UTF-8")) << error;
        }
    }
}

TEST(BoundedReader, XmlFilesAreBoundedToo)
{
    // One temporary file is rewritten for each step, so the overload that takes a file goes
    // through the same depth and encoding checks as the one that takes bytes.
    const auto file = juce::File::createTempFile(".xml");
    // a 300 KB options file of 100,000 levels made the program exit at every start
    ASSERT_TRUE(file.replaceWithText("<options>" + juce::String(repeated("<a>", 100000))));
    juce::String error;
    EXPECT_EQ(parseBoundedXml(file, &error), nullptr);
    EXPECT_TRUE(error.contains("nested deeper")) << error;

    // Written as 16 raw bytes, since replaceWithText would encode the text and the lone 0xFF could
    // not reach the reader.
    ASSERT_TRUE(file.replaceWithData("<options a=\"\xff\"/>", 16));
    EXPECT_EQ(parseBoundedXml(file, &error), nullptr);
    EXPECT_TRUE(error.contains("UTF-8")) << error;

    ASSERT_TRUE(file.replaceWithText("<options sSkin=\"x\"/>"));
    const auto good = parseBoundedXml(file, &error);
    ASSERT_NE(good, nullptr) << error;
    EXPECT_EQ(good->getStringAttribute("sSkin"), "x");
    // With the file gone the result is null again, but the reason tells a file that cannot be read
    // from one that does not parse.
    file.deleteFile();
    EXPECT_EQ(parseBoundedXml(file, &error), nullptr);
    EXPECT_TRUE(error.contains("cannot read")) << error;
}

namespace
{
// The element tree as a line: text nodes in brackets, so that a split or a dropped node shows.
juce::String shape(const juce::XmlElement& e)
{
    // Text nodes come first because they have no tag name or attributes to print.
    if (e.isTextElement())
        return "[" + e.getText() + "]";
    auto s = "<" + e.getTagName();
    for (int i = 0; i < e.getNumAttributes(); ++i)
        s << " " << e.getAttributeName(i) << "=\"" << e.getAttributeValue(i) << "\"";
    s << ">";
    // Children are appended in document order, so two trees give the same line only if their nodes
    // come in the same sequence.
    for (auto* c = e.getFirstChildElement(); c != nullptr; c = c->getNextElement())
        s << shape(*c);
    return s + "</" + e.getTagName() + ">";
}

// Two bytes in UTF-8, which is how the cases below reach the sizes in their names: 3 + 2 + 3 + 2 +
// 3 + 2 + 1 = 16 for the one that ends in a lone opening bracket.
const juce::String u01ef = juce::String::charToString(0x1EF);
}   // namespace

TEST(BoundedReader, XmlTheDepthScanMissedOrThatLoopedForEverEndsWithAReason)
{
    const struct
    {
        const char* name;
        juce::String text;
        const char* errorPart;
    } cases[] = {
        // the scan took the quote as running to the end; 100,000 levels followed
        { "unbalanced quote", "<options><b x\" a>" + juce::String::repeatedString("<a>", 100000), "" },
        { "quote in a value", "<options><b x='\"'>" + juce::String::repeatedString("<a>", 100000), "nested deeper" },
        { "16 bytes", "<a>" + u01ef + "<?>" + u01ef + "<?>" + u01ef + "<", "" },
        { "20 bytes", "<a>" + u01ef + "<?>" + u01ef + "<?>" + u01ef + "<?>" + u01ef, "" },
        { "cut in a comment", "<a><!-- <b>", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::String error;
        EXPECT_EQ(parseBoundedXml(c.text, &error), nullptr);
        // The call returning at all is half of what is tested here; the other half is that the
        // caller gets a reason along with the null.
        EXPECT_TRUE(error.isNotEmpty());
        EXPECT_TRUE(error.contains(c.errorPart)) << error;
    }
    // a processing instruction between two runs of text looped the framework's parser; it ends the first run
    const auto xml = parseBoundedXml(juce::String("<a>x<?p?>y</a>"));
    ASSERT_NE(xml, nullptr);
    // Two pairs of brackets mean two text nodes. A comment in the same place would have joined
    // them into [xy].
    EXPECT_EQ(shape(*xml), "<a>[x][y]</a>");
}

TEST(BoundedReader, XmlTreesAreTheOnesTheReadersGotBefore)
{
    // what the framework's own parser made of these, which the program's files rely on
    const struct
    {
        const char* name;
        std::string text;
        // The line that shape gives for the tree. It pins down details that are easy to lose: CR
        // LF reads as a single line feed, a CDATA section stays apart from the text before it even
        // when empty, and a reference to a control character reads as U+FFFD.
        const char* tree;
    } cases[] = {
        { "white space between elements dropped", "<a>\n  <b/>\n  <c/>\n</a>", "<a><b></b><c></c></a>" },
        { "text keeps its white space", "<a> x <b/>\r\n y\r\n</a>", "<a>[ x ]<b></b>[\n y\n]</a>" },
        { "comments join the text around them", "<a>x<!-- c -->y</a>", "<a>[xy]</a>" },
        { "CDATA is a node of its own", "<a> p <![CDATA[ <q> ]]><![CDATA[]]></a>", "<a>[ p ][ <q> ][]</a>" },
        { "entities and references", "<a b=\"&quot;&apos;&#10;\">&amp;&lt;&#65;&#x42;</a>",
          "<a b=\"\"'\n\">[&<AB]</a>" },
        { "entities of the document's own DTD", "<!DOCTYPE a [<!ENTITY e \"E&amp;\">]><a>&e;</a>", "<a>[E&]</a>" },
        { "what follows the document element is not read", "<a x=\"1\"/>\n<b>unclosed", "<a x=\"1\"></a>" },
        { "white space before the declaration", "\n  <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>",
          "<a></a>" },
        { "byte-order mark", "\xef\xbb\xbf<a/>", "<a></a>" },
        { "comments and instructions around", "<!-- x --><?p q?><a/><!-- y -->", "<a></a>" },
        // the framework's writer put control characters as references XML does not allow
        { "control character reference", "<a b=\"x&#1;y\">&#x1F;</a>", "<a b=\"x\xef\xbf\xbdy\">[\xef\xbf\xbd]</a>" },
        { "names with colons, dots and dashes", "<svg xmlns:x=\"u\"><x:g a.b-c=\"1\"/></svg>",
          "<svg xmlns:x=\"u\"><x:g a.b-c=\"1\"></x:g></svg>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::String error;
        const auto xml = parseBoundedXml(bytes(c.text), &error);
        ASSERT_NE(xml, nullptr) << error;
        // The expected text is decoded as UTF-8 because two of its strings spell U+FFFD as the
        // bytes EF BF BD.
        EXPECT_EQ(shape(*xml), juce::String::fromUTF8(c.tree));
    }
}

TEST(BoundedReader, XmlThatIsNotWellFormedOrGrowsBeyondItsLengthIsRefusedWithAReason)
{
    // Numbered names keep the attributes distinct, so the count is what gets refused and not a
    // duplicate.
    auto attributes = [](int n) {
        juce::String s = "<a";
        for (int i = 0; i < n; ++i)
            s << " a" << i << "=\"\"";
        return s + "/>";
    };
    // The root element's name counts too: n children make n + 1 different names. So names(8192) is
    // one over the limit with 8,193, and names(8191) below sits exactly on it.
    auto names = [](int n) {
        juce::String s = "<r>";
        for (int i = 0; i < n; ++i)
            s << "<n" << i << "/>";
        return s + "</r>";
    };
    // All n declarations stand in one ATTLIST, so it is the declared attributes that are counted
    // and not the ATTLIST blocks.
    auto declarations = [](int n) {
        juce::String s = "<!DOCTYPE r [<!ATTLIST r";
        for (int i = 0; i < n; ++i)
            s << " d" << i << " CDATA \"x\"";
        return s + ">]><r/>";
    };
    // Entity a is 1,000 characters, b is 1,000 times a, and the body uses b 100 times: fewer than
    // 4,500 characters of input would grow to 100 million. The reader has to stop during the
    // expansion, not after it.
    const auto laughs = juce::String("<!DOCTYPE r [<!ENTITY a \"") + juce::String::repeatedString("x", 1000)
                        + "\"><!ENTITY b \"" + juce::String::repeatedString("&a;", 1000) + "\">]><r>"
                        + juce::String::repeatedString("&b;", 100) + "</r>";
    const struct
    {
        const char* name;
        juce::String text;
        const char* errorPart;
    } cases[] = {
        { "empty", "", "no element" },
        { "text only", "just text", "line 1, column 1" },
        { "mismatched tag, on its line", "<a>\n<b></c></a>", "mismatched tag at line 2" },
        { "unknown entity", "<a>&nbsp;</a>", "undefined entity" },
        { "unquoted attribute", "<a b=1/>", "not well-formed" },
        { "duplicate attribute", "<a b=\"1\" b=\"2\"/>", "duplicate attribute" },
        { "unclosed", "<a><b/>", "no element found" },
        { "4,097 attributes", attributes(maxXmlAttributes + 1), "more than 4096 attributes" },
        { "8,193 names", names(maxXmlNames), "more than 8192 different" },
        { "65 attribute declarations", declarations(65), "more than 64 attribute declarations" },
        { "entities a thousand times their text", laughs, "amplification" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::String error;
        EXPECT_EQ(parseBoundedXml(c.text, &error), nullptr);
        EXPECT_TRUE(error.contains(c.errorPart)) << error;
    }
    // at the limits they read
    for (const auto& text : { attributes(maxXmlAttributes), names(maxXmlNames - 1), declarations(64) })
    {
        juce::String error;
        EXPECT_NE(parseBoundedXml(text, &error), nullptr) << error;
    }
}
