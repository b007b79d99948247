// One-value settings files and the running id.

#include "common/archive/sharedfolder.h"
#include "test_support.h"

#include <set>
#include <thread>

using namespace twtest;

namespace
{
// A resolved jSharedResources on a throwaway shared folder. Both GUI folders exist because
// setupResourceArchive reports failure when the product folder is missing. tmp is declared before
// res, so res is destroyed first.
struct Settings
{
    TempFolder tmp;
    std::unique_ptr<jSharedResources> res;

    Settings()
    {
        (tmp / "shared/gui/shared").createDirectory();
        (tmp / "shared/gui/Q6").createDirectory();
        writeText(tmp / "program/sharedfolder.txt", (tmp / "shared").getFullPathName().toStdString());
        // none.conf is not created, so the shared folder can be found only through
        // sharedfolder.txt.
        res = std::make_unique<jSharedResources>(tmp / "program", jRegistryStandIn(tmp / "none.conf"));
        // The ASSERT macros return from the function and can't be used in a constructor, so a
        // failed setup is recorded but the test goes on.
        EXPECT_TRUE(res->setupResourceArchive({}));
    }

    // Setting up with an empty prefix gives Q6, so the key flag lives in shared/Q6_flag.txt.
    juce::File file(const juce::String& key) const { return tmp / ("shared/Q6_" + key + ".txt"); }
    void put(const juce::String& key, const std::string& text) const { writeText(file(key), text); }
};
}   // namespace

// The default counts only for a missing or empty file. Other text, even "True" or "true" with a
// line feed, reads as false although the default is true.
TEST(SettingsRead, BoolIsTrueOnlyForExactTrue)
{
    Settings s;
    struct Case
    {
        const char* text;   // nullptr: no file
        bool expectedWithDefaultFalse, expectedWithDefaultTrue;
    };
    const std::vector<Case> cases = {
        { "true", true, true },     { "false", false, false }, { "True", false, false }, { "TRUE", false, false },
        { "true\n", false, false }, { " true", false, false }, { "1", false, false },    { "yes", false, false },
        { "", false, true },        { nullptr, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text == nullptr ? "<missing>" : c.text);
        // Removes the previous row's file, or the nullptr row would read that instead of finding
        // none.
        s.file("flag").deleteFile();
        if (c.text != nullptr)
            s.put("flag", c.text);
        EXPECT_EQ(s.res->readSettingBool("flag", false), c.expectedWithDefaultFalse);
        EXPECT_EQ(s.res->readSettingBool("flag", true), c.expectedWithDefaultTrue);
    }
}

TEST(SettingsRead, NumbersAndTexts)
{
    Settings s;
    struct Case
    {
        const char* text;
        double number;
    };
    for (const auto& c :
         { Case { "1.0000515", 1.0000515 }, Case { "-2.5", -2.5 }, Case { "abc", 0.0 }, Case { "250516", 250516.0 } })
    {
        s.put("num", c.text);
        // The default 7.0 differs from every expected number, which shows that "abc" is read as 0
        // and doesn't fall back.
        EXPECT_DOUBLE_EQ(s.res->readSettingDouble("num", 7.0), c.number) << c.text;
    }
    s.put("num", "");
    EXPECT_DOUBLE_EQ(s.res->readSettingDouble("num", 7.0), 7.0);
    EXPECT_DOUBLE_EQ(s.res->readSettingDouble("absent", 1.0000515), 1.0000515);

    s.put("folder", "/home/me/My Clips/");
    EXPECT_EQ(s.res->readSettingString("folder", "x"), "/home/me/My Clips/");
    EXPECT_EQ(s.res->readSettingString("absent", "dflt"), "dflt");
    EXPECT_EQ(s.res->readSettingText("absent", "0"), "0");
    EXPECT_EQ(s.res->readSettingText("absent", nullptr), "");
}

// The value is stored without a final line end, which matters because readSettingBool wouldn't
// accept "true" with one.
TEST(SettingsWrite, FileHoldsExactlyTheValueWithCrLf)
{
    Settings s;
    ASSERT_TRUE(s.res->writeSettingString("lastCheckedDate", "20250516"));
    EXPECT_EQ(readBytes(s.file("lastCheckedDate")), (std::vector<uint8_t> { '2', '0', '2', '5', '0', '5', '1', '6' }));

    ASSERT_TRUE(s.res->writeSettingString("multi", "a\nb\r\nc"));
    const auto bytes = readBytes(s.file("multi"));
    // Only the bare line feed gains a carriage return; the existing CR LF isn't doubled, so 6
    // characters become 7 bytes.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb\r\nc");
    EXPECT_EQ(s.res->readSettingString("multi", {}), "a\r\nb\r\nc");

    ASSERT_TRUE(s.res->writeSettingString("umlaut", juce::String::fromUTF8("Kl\xc3\xa4nge")));
    const auto u = readBytes(s.file("umlaut"));
    EXPECT_EQ(std::string(u.begin(), u.end()), "Kl\xc3\xa4nge");   // UTF-8, no byte-order mark

    ASSERT_TRUE(s.res->writeSettingBool("showsplash", false));
    EXPECT_EQ(s.file("showsplash").loadFileAsString(), "false");
    // The default is the opposite of the stored value here and below, so the result must come from
    // the file.
    EXPECT_FALSE(s.res->readSettingBool("showsplash", true));
    ASSERT_TRUE(s.res->writeSettingBool("showsplash", true));
    EXPECT_TRUE(s.res->readSettingBool("showsplash", false));
}

TEST(SettingsWrite, FailuresAreReported)
{
    Settings s;
    s.file("blocked").createDirectory();   // a folder where the file should be
    EXPECT_FALSE(s.res->writeSettingString("blocked", "v"));
    EXPECT_TRUE(s.file("blocked").isDirectory());
    EXPECT_TRUE((s.tmp / "shared").findChildFiles(juce::File::findFiles, false, "*tmp*").isEmpty());   // no leftovers

    TempFolder tmp;
    AttentionRecorder rec;
    // setupResourceArchive is not called on this object, so it has no shared folder: writing fails
    // and reading returns the default.
    jSharedResources unresolved(tmp / "program", jRegistryStandIn(tmp / "none.conf"));
    EXPECT_FALSE(unresolved.writeSettingString("key", "v"));   // no shared folder: nothing is written anywhere
    EXPECT_EQ(unresolved.readSettingString("key", "d"), "d");
}

// A reader may see either whole value, or nothing before the first write. Different letters and
// lengths make a mixture or a cut-off value show up as unequal to both.
TEST(SettingsWrite, ConcurrentWritersNeverLeaveAPartialFile)
{
    Settings s;
    const juce::String longA = juce::String::repeatedString("A", 20000),
                       longB = juce::String::repeatedString("B", 30000);
    std::thread a([&] {
        for (int i = 0; i < 20; ++i)
            s.res->writeSettingString("race", longA);
    });
    std::thread b([&] {
        for (int i = 0; i < 20; ++i)
            s.res->writeSettingString("race", longB);
    });
    for (int i = 0; i < 40; ++i)
    {
        const auto v = s.res->readSettingString("race", {});
        // Has to stay an EXPECT: an ASSERT would leave the test with both threads still joinable,
        // and destroying those ends the program.
        EXPECT_TRUE(v.isEmpty() || v == longA || v == longB);
    }
    a.join();
    b.join();
}

TEST(UniqueIds, RunFromOneWithoutRepeats)
{
    const int first = nextUniqueId();
    EXPECT_EQ(first, 1);   // nothing else in this program asks for ids
    EXPECT_EQ(nextUniqueId(), first + 1);

    // The four vectors exist before any thread starts and aren't moved afterwards, so each thread
    // can fill its own through a reference without a lock.
    std::vector<std::vector<int>> got(4);
    std::vector<std::thread> threads;
    for (auto& g : got)
        threads.emplace_back([&g] {
            for (int i = 0; i < 1000; ++i)
                g.push_back(nextUniqueId());
        });
    for (auto& t : threads)
        t.join();
    std::set<int> all;
    for (const auto& g : got)
    {
        EXPECT_TRUE(std::is_sorted(g.begin(), g.end()));
        all.insert(g.begin(), g.end());
    }
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(*all.begin(), first + 2);
    // Ids 1 and 2 are already used, so the threads share 3 to 4002. With 4000 distinct values
    // between these ends there is neither a repeat nor a gap.
    EXPECT_EQ(*all.rbegin(), first + 4001);
}

// The updateCheckBase setting wins over the attribute in the options file. Both are trimmed, of
// spaces or a line end, and with neither present the result is empty.
TEST(SettingsRead, TheMakersWebApiBaseIsOneSettingWithTheOldCloneServiceKeyAsFallback)
{
    Settings s;
    const auto options = s.tmp / "shared/Q6_options.xml";
    EXPECT_EQ(s.res->readMakerApiBase(), "");
    writeText(options, "<options sCloneServiceAddress=\" https://clones.example.test \"/>");
    EXPECT_EQ(s.res->readMakerApiBase(), "https://clones.example.test");
    s.put("updateCheckBase", "https://api.example.test\r\n");
    EXPECT_EQ(s.res->readMakerApiBase(), "https://api.example.test");
    s.file("updateCheckBase").deleteFile();
    // The attribute itself is readable, but the a elements are not closed. The file must parse as
    // a whole before its value counts.
    writeText(options, "<options " + std::string(20000, ' ') + "sCloneServiceAddress=\"x\"><a><a>");
    EXPECT_EQ(s.res->readMakerApiBase(), "");   // a broken options file gives none
}
