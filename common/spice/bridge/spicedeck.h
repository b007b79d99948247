#pragma once
#include <string>
#include <vector>

// Turns netlist lines into the card deck the simulator loads, and the analysis lines
// into the jobs the bridge runs. Decks come from module archives: anything that could
// make the simulator run commands or read files is refused here, before it gets there.

enum SpiceJobKind
{
    spiceJobAc = 1,
    spiceJobDc = 2,
    spiceJobOp = 3,
    spiceJobPz = 5
};

struct SpiceDeckDevice
{
    std::vector<std::string> tokens;    // lower case; tokens[0] is the device name
    size_t cardIndex = 0;               // index into the card list of its last physical line
};

struct SpicePreparedDeck
{
    std::vector<std::string> cards;         // title, ".global gnd", the global functions, ..., ".end"
    std::vector<SpiceJobKind> jobs;         // in the order they run: by kind, then by line
    std::vector<SpiceDeckDevice> devices;   // devices outside subcircuit definitions
    std::string refusal;                    // why the deck was refused; empty when accepted

    const SpiceDeckDevice* findDevice(const std::string& lowerName) const;
    // Makes sure a device card carries an AC value ("ac=<its value>"), so altering the AC
    // value leaves the operating point alone.
    void ensureAcValue(const std::string& lowerName);
};

// lines: the netlist, first line the title. keepCurrents asks for resistor currents.
// Continuation lines join their card; cards of the dialect that the simulator would refuse
// are rewritten: a source's "rser=" becomes a resistor, word-valued model parameters go.
SpicePreparedDeck prepareSpiceDeck(const std::vector<std::string>& lines, bool keepCurrents);

// A ".model" card as the simulator gets it: assignments whose value is a word (maker and
// type labels such as "mfg=onsemi") are left out, every number and expression is kept.
std::string simulatorModelCard(const std::string& card);

// A SPICE number ("4.7k", "100meg", "2.2u", "1e-9f"); false when the text does not start with one.
bool parseSpiceNumber(const std::string& text, double& value);
