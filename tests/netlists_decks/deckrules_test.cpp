#include "recordlisting.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The records against the deck files they are built from, by rules written out again here,
// and against the listing taken before the decks replaced the hand-written records.
namespace
{
namespace fs = std::filesystem;
const char* const sweepTail = "VDCINPUT dcinput 0 0\n.dc VDCINPUT 0 1 0.1\n";

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line + "\n");
    return out;
}

std::string elementOf(const std::string& line)
{
    return line.substr(0, line.find_first_of(" \n"));
}

// Model name -> its folder, over every family folder.
std::map<std::string, fs::path> deckFolders()
{
    std::map<std::string, fs::path> out;
    for (const auto& family : fs::directory_iterator(TW_NETLIST_DECKS_DIR))
        if (family.is_directory())
            for (const auto& file : fs::directory_iterator(family.path()))
                if (file.path().extension() == ".txt")
                    out[file.path().stem().string()] = family.path();
    return out;
}

// The names a data file gives after "withoutCapacitorsAlsoDrops".
std::set<std::string> alsoDropped(const fs::path& dataFile)
{
    std::set<std::string> out;
    for (const auto& line : lines(readText(dataFile)))
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "withoutCapacitorsAlsoDrops")
            for (std::string w; words >> w;)
                out.insert(w);
    }
    return out;
}

std::vector<const netlistModelData*> everyRecord()
{
    std::vector<const netlistModelData*> out;
    for (const auto& family : allNetlistFamilies())
        out.insert(out.end(), family.models.begin(), family.models.end());
    return out;
}
}   // namespace

TEST(NetlistDecks, EveryRecordHasOneDeckAndEveryDeckOneRecord)
{
    const auto folders = deckFolders();
    std::set<std::string> names;
    for (const auto* m : everyRecord())
    {
        EXPECT_TRUE(names.insert(m->typeName).second) << m->typeName << " registered twice";
        EXPECT_EQ(folders.count(m->typeName), 1u) << m->typeName << " has no deck";
    }
    for (const auto& [name, folder] : folders)
        EXPECT_EQ(names.count(name), 1u) << folder / name << " is no registered record";
    EXPECT_EQ(names.size(), folders.size());
}

TEST(NetlistDecks, TheTextsFollowFromTheDeckByTheRules)
{
    const auto folders = deckFolders();
    int storedSweeps = 0;
    for (const auto* m : everyRecord())
    {
        SCOPED_TRACE(m->typeName);
        const auto found = folders.find(m->typeName);
        ASSERT_NE(found, folders.end());
        const auto base = found->second / m->typeName;
        const auto deck = readText(base.string() + ".cir");
        EXPECT_EQ(std::string(m->smallSignalText), deck);

        // without capacitors: the deck without its C lines and the elements the data file names
        const auto dropped = alsoDropped(base.string() + ".txt");
        std::string withoutC;
        for (const auto& line : lines(deck))
            if (line[0] != 'C' && line[0] != 'c' && dropped.count(elementOf(line)) == 0)
                withoutC += line;
        EXPECT_EQ(std::string(m->withoutCapacitorsText), withoutC);

        // the DC sweep: stored where the rule does not give it, else the deck without its
        // voltage sources and with the sweep source; every sweep has its source and ends with it
        const fs::path storedSweep = base.string() + ".dc.cir";
        std::string sweep;
        for (const auto& line : lines(deck))
            if (line[0] != 'V' && line[0] != 'v')
                sweep += line;
        sweep += sweepTail;
        if (fs::exists(storedSweep))
        {
            ++storedSweeps;
            EXPECT_EQ(std::string(m->dcSweepText), readText(storedSweep));
            EXPECT_NE(std::string(m->dcSweepText), sweep) << "the rule gives the stored sweep";
        }
        else
            EXPECT_EQ(std::string(m->dcSweepText), sweep);
        EXPECT_TRUE(std::string(m->dcSweepText).ends_with("\n.dc VDCINPUT 0 1 0.1\n"));
        EXPECT_NE(std::string(m->dcSweepText).find("\nVDCINPUT "), std::string::npos);
    }
    EXPECT_GT(storedSweeps, 0);
}

TEST(NetlistDecks, OnlyTheDivuvazOutputDropsMoreThanItsCapacitors)
{
    const auto folders = deckFolders();
    for (const auto& [name, folder] : folders)
    {
        const auto dropped = alsoDropped(folder / (name + ".txt"));
        if (name == "divuvaz_output")
            EXPECT_EQ(dropped, std::set<std::string> { "R6" });
        else
            EXPECT_TRUE(dropped.empty()) << name;
    }
}

// Catches a fault of the generator in any field of any family: the hashes were taken from
// the hand-written records, field by field (recordlisting.h), before they were removed.
TEST(NetlistDecks, EveryFamilyMatchesTheListingTakenBeforeTheDecks)
{
    std::vector<std::pair<std::string, std::string>> golden;
    for (const auto& line : lines(readText(TW_NETLIST_RECORDS_GOLDEN)))
    {
        if (line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, hash;
        words >> name >> hash;
        golden.emplace_back(name, hash);
    }
    ASSERT_FALSE(golden.empty());
    size_t row = 0;
    for (const auto& family : allNetlistFamilies())
    {
        SCOPED_TRACE(family.name);
        for (const auto* m : family.models)
        {
            ASSERT_LT(row, golden.size());
            EXPECT_EQ(golden[row].first, m->typeName);
            char hash[32];
            std::snprintf(hash, sizeof hash, "%llx", static_cast<unsigned long long>(listingHash(recordListing(*m))));
            EXPECT_EQ(golden[row].second, hash)
                << "if the change of " << m->typeName << " is meant, its row in records.golden becomes " << hash;
            ++row;
        }
    }
    EXPECT_EQ(row, golden.size());
}
