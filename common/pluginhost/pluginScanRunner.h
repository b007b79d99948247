#pragma once
// Runs the scanner program for one plug-in type until its scan is complete, the
// user cancels, or the run limit is reached; restarts it after every crash so it
// can blacklist the plug-in that crashed it. No user interface: the launcher's
// windows (or a test) watch through the observer.

#include <juce_core/juce_core.h>
#include <vector>

struct scanRunSettings
{
    juce::File scannerProgram;   // beside the program, never in the user-writable shared folder
    juce::File sharedFolder;     // where the quit marker lives
    juce::String type = "VST";
    bool clearKnown = false, clearBlacklist = false;   // first run only
    int maxRuns = 100;
    // A scanner that prints no progress line for this long is stuck inside a
    // plug-in: it is killed and the next run blacklists that plug-in.
    int hangTimeoutMs = 30000;
    // After a cancel the scanner stops by itself at the next plug-in; one that
    // does not within this time is killed, so it cannot write into a later scan.
    int cancelGraceMs = 10000;
    int pollMs = 50;
};

enum class scanRunExit
{
    notStarted,   // the program could not be started
    finished,     // exit code 0
    crashed,      // killed by a signal or a non-zero exit code
    hung,         // killed after hangTimeoutMs without a progress line
    cancelled     // the user stopped the scan during this run
};

struct scanRunRecord
{
    juce::StringArray arguments;
    scanRunExit exit = scanRunExit::notStarted;
    int exitCode = 0;   // for finished / crashed by exit code
    int signal = 0;     // for crashed by a signal
    juce::StringArray lines;
};

struct scanRunReport
{
    std::vector<scanRunRecord> runs;
    bool complete = false;   // a run ended with exit code 0
    bool cancelled = false;
};

class scanRunObserver
{
public:
    virtual ~scanRunObserver() = default;
    virtual void progressLine(const juce::String& line) = 0;
    // Asked after every keep-alive tick, line and poll interval.
    virtual bool shouldCancel() = 0;
};

// The arguments of run n (0-based): the type and the clear flags on the first
// run, the type and "SILENT" on every later one.
juce::StringArray scannerArguments(const scanRunSettings& settings, int run);

// Blocks until the scan is over; call it off the message thread in a program.
scanRunReport runScannerRuns(const scanRunSettings& settings, scanRunObserver& observer);

// The scanner's file name beside the program or plug-in binary.
constexpr const char* scannerProgramName = "Rorurozov";
juce::File defaultScannerProgram();
