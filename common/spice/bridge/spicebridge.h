#pragma once
#include <juce_core/juce_core.h>
#include <complex>
#include <memory>
#include <utility>
#include <vector>

class SimulatorBackend;

// The only door into the circuit simulator. Every run holds one process-wide lock for its
// whole length, so runs are strictly one at a time; that lock is the innermost of the
// system (a run takes no other lock). Runs may not nest.

// Path slots of the probe and pole/zero records.
enum spicepathslot
{
    SPICE_PATH_INA_OUTA = 0,
    SPICE_PATH_INA_OUTB = 1,
    SPICE_PATH_INB_OUTA = 2,
    SPICE_PATH_INB_OUTB = 3,
    SPICE_PATH_OUTA_OUTC = 4,
    SPICE_PATH_INA_DCIN = 5,
    SPICE_PATH_DCIN_DCOUT = 6,
    SPICE_PATH_OUTB_OUTD = 7,
    SPICE_PATH_OUTA_OUTE = 8,
    SPICE_PATH_OUTB_OUTE = 9,
    SPICE_PATH_COUNT = 10
};

// Complex transfer ratios between pins at the probe frequencies.
struct spiceprobes
{
    struct slot
    {
        bool wanted = false;
        std::vector<std::complex<double>> responses;
    };
    std::vector<double> frequencies;
    slot paths[SPICE_PATH_COUNT];
};

// Poles and zeros (rad/s) of the wanted paths; a complex root stands for its conjugate pair.
struct spicepolezero
{
    struct slot
    {
        bool wanted = false;
        std::vector<std::complex<double>> poles;
        std::vector<std::complex<double>> zeros;
    };
    slot paths[SPICE_PATH_COUNT];
    juce::StringArray options;
};

struct spicesweep
{
    std::vector<double> x;
    std::vector<double> output;     // OutA, or OutA minus dcinput in mode 1
    std::vector<double> outB;
    std::vector<double> dcinput;
    std::vector<double> dcoutput;
    std::vector<double> cathode;
    int mode = 0;
    std::vector<std::pair<juce::String, double>> derivatives;
    double bias = 0.0;
    double start = 0.0;             // the span in mode 4
    double stop = 0.0;
    double slopeFactor = 0.0;
    int steps = 0;
    int maxPoints = 0;
    bool fixedStep = false;
    double outerLimit = 0.0;   // mode 3: coarse points beyond the ends out to this input, volts
};

struct spiceoutz
{
    double resistance = 0.0;        // result, ohms
    double frequency = 0.0;         // Hz, set by the caller
};

struct spicephasersweep
{
    struct point
    {
        double position = 0.0;
        double angularFrequency = 0.0;  // rad/s
        double resistance = 0.0;        // ohms
    };
    int steps = 0;
    double taper = 0.0;
    std::vector<point> points;
};

using spiceoperatingpoint = std::vector<std::pair<juce::String, double>>;  // "V"+node, "I"+resistor
using spicenodealiases = std::vector<std::pair<juce::String, juce::String>>;

// Result codes of a run besides 0 (success). The caller treats any other value as "no result".
enum spiceruncode
{
    SPICE_RUN_OK = 0,
    SPICE_RUN_UNKNOWN_SWEEP_MODE = 1,
    SPICE_RUN_SETUP_FAILED = 101,       // the simulator did not accept the deck
    SPICE_RUN_REFUSED = 102,            // the deck holds lines that never reach the simulator
    SPICE_RUN_ANALYSIS_FAILED = 103,    // an analysis produced no solution
    SPICE_RUN_TIMED_OUT = 104,          // the simulator took too long and was ended
    SPICE_RUN_SIMULATOR_LOST = 105,     // the simulator died or hit a fatal error
    SPICE_RUN_NO_SIMULATOR = 106,       // no simulator could be started
    SPICE_RUN_NESTED = 107              // a run was started inside a run
};

int runNetlistLocked(const juce::StringArray& lines, const juce::String& inputName,
                     spiceprobes* probes, spicepolezero* poleZero, spicesweep* sweep, spiceoutz* outz,
                     spiceoperatingpoint* opList, spicephasersweep* phaser, const spicenodealiases* aliases);
int runPoleZeroNetlist(const juce::StringArray& lines, const juce::String& inputName,
                       spiceprobes& probes, spicepolezero& poleZero, const spicenodealiases& aliases);
int runPhaserNetlist(const juce::StringArray& lines, spicephasersweep& phaser, const spicenodealiases& aliases);
int runDcSweepNetlist(const juce::StringArray& lines, spicesweep& sweep, const spicenodealiases& aliases);
int runOperatingPointNetlist(const juce::StringArray& lines, spiceoperatingpoint& opList, const spicenodealiases& aliases);
int runOutzNetlist(const juce::StringArray& lines, spiceoutz& outz, const spicenodealiases& aliases);

// Called once while the processor is constructed; later calls do nothing. The simulator
// itself starts with the first run.
void initSimulatorOnce();

// --- Where the simulator runs -------------------------------------------------------
// By default ngspice runs in the helper program "tw_spice_helper", looked for beside the
// binary (executable or shared object) that holds this code.
void setSimulatorHelperPath(const juce::String& path);
juce::String getSimulatorHelperPath();
// When the helper could not be started (missing, not executable), the text that tells the
// user so, naming the program and its path: given once per helper path, then empty.
juce::String takeSimulatorUnavailableNotice();
// Longest time one simulator request may take before the helper is ended (default 5 s;
// a request is one analysis command, which takes milliseconds on the system's circuits).
void setSimulatorTimeout(int milliseconds);
// The helper is replaced after this many runs (default 200): nothing of a run outlives it for long.
void setSimulatorRunsPerHelper(int runs);
// Another backend instead of the helper (an in-process simulator for tests and benchmarks);
// null goes back to the helper. The backend must outlive its use.
void setSimulatorBackend(std::shared_ptr<SimulatorBackend> backend);
// Ends the helper program; the next run starts a new one.
void shutdownSimulator();
// The folder where the helper's results are kept, keyed by their whole request (deck text,
// records handed over, the program's and the helper's builds), so that a circuit analysed
// before loads without the simulator. initSimulatorOnce chooses "cache/analyses" in the
// shared data folder unless a folder was set here; empty keeps nothing.
void setAnalysisCacheFolder(const juce::String& path);
juce::String getAnalysisCacheFolder();

struct spicebridgestats
{
    int runs = 0;
    int helperStarts = 0;
    int simulatorsLost = 0;     // fatal errors and crashes
    int timeouts = 0;
    int refusedDecks = 0;
    int cachedRuns = 0;         // answered from the analysis cache (counted in runs too)
    juce::String lastProblem;   // why the last failing run failed
};
spicebridgestats getSimulatorStats();
