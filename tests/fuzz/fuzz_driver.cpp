/*
 * Runs one named fuzz target over its seeds, then over the kept reproducers, and then over random
 * mutations of both until time or run count is used up. While an input is being fed, a global
 * pointer to it is set, so that signal handler, sanitizer callback, watchdog thread and fuzzFail
 * can all write it to the crash file. The handlers and the watchdog are installed before the first
 * input runs, and the crash file's name is set before them. Equal seeds give the same sequence of
 * mutations, though a time limit may end it at a different point.
 */
#include "tests/fuzz/fuzz_driver.h"
#include "common/archive/attention.h"
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

// Under a sanitizer, the report is followed by this callback.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace
{
// Points to the input being fed and is null between inputs. It doesn't own the bytes, so it must
// be cleared before the buffer goes away.
std::atomic<const fuzzBytes*> current { nullptr };
std::atomic<int64_t> currentStart { 0 };   // steady clock, in milliseconds
// Written once in main before handlers and watchdog exist, and only read after that, so it needs
// no lock.
std::string crashFile;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes with open and write instead of a stream or a juce::File, because it also runs inside
// signal handlers, where allocating or taking locks can hang. Without a current input it leaves
// the disk alone.
void saveCurrentInput()
{
    const auto* input = current.load();
    if (input == nullptr || crashFile.empty())
        return;
    // O_TRUNC lets a second save of the same input, as when fuzzFail is followed by the SIGABRT
    // handler, replace the first.
    const int fd = ::open(crashFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const auto n = ::write(fd, input->data(), input->size());
    (void) n;
    ::close(fd);
}

// A parser that never ends on an input is a fault as much as a crash: one input running over
// the limit is saved as the crash file and ends the run.
void startWatchdog(const char* target, double limitSeconds)
{
    const auto limitMs = static_cast<int64_t>(limitSeconds * 1000.0);
    // The thread captures its values by copy, since it is detached and outlives this call. It ends
    // only with the process.
    std::thread([target, limitMs] {
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto start = currentStart.load();
            // Checked about every 100 ms, so a hang is noticed slightly after the limit. Time
            // between inputs doesn't count, as current is null then.
            if (current.load() != nullptr && start != 0 && nowMs() - start > limitMs)
            {
                saveCurrentInput();
                std::fprintf(stderr, "tw_fuzz %s: one input ran over %.1f s (a hang); saved as %s\n", target,
                             static_cast<double>(limitMs) / 1000.0, crashFile.c_str());
                // The input is saved already, so the default action is restored first and abort
                // ends the process without another pass through onFatalSignal.
                std::signal(SIGABRT, SIG_DFL);
                std::abort();
            }
        }
    }).detach();
}

// Saves the input, then raises the same signal again with its default action, so that the process
// still ends with the original signal and the caller sees the true cause.
void onFatalSignal(int sig)
{
    saveCurrentInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Values that sit on the edges of lengths, counts and signed ranges.
const uint32_t interesting[] = { 0u,      1u,          0x7Fu,       0x80u,       0xFFu,    0x7FFFu,   0x8000u,
                                 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x10000u, 100000000u };

// Applies one to four random edits to a copy of the seed. An edit that needs more bytes than are
// left does nothing, so the result may equal the seed, and it may also be empty.
fuzzBytes mutate(const fuzzBytes& seed, const std::vector<fuzzBytes>& all, std::mt19937_64& rng)
{
    fuzzBytes b = seed;
    // An index from 0 to n - 1, or 0 when n is 0, which avoids a division by zero.
    auto pick = [&rng](size_t n) { return n == 0 ? size_t(0) : static_cast<size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s)
    {
        switch (rng() % 9)
        {
            case 0:   // flip one bit
                if (! b.empty())
                    b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 1:   // one byte anew
                if (! b.empty())
                    b[pick(b.size())] = static_cast<uint8_t>(rng());
                break;
            case 2:   // an edge value over 1, 2 or 4 bytes, either byte order
                if (b.size() >= 4)
                {
                    const auto v = interesting[pick(std::size(interesting))];
                    // Leaves room for four bytes whatever the width: with 10 bytes the start is at
                    // most 6.
                    const size_t at = pick(b.size() - 3);
                    const int width = 1 << (rng() % 3);
                    const bool big = rng() & 1;
                    // Example: 0x80 over two bytes becomes 00 80 with the high byte first and 80
                    // 00 with the low byte first. Widths below four keep only the low bytes of the
                    // value.
                    for (int k = 0; k < width; ++k)
                        b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * (big ? width - 1 - k : k)));
                }
                break;
            case 3:   // cut short
                // The new length is always below the old one, so at least one byte goes, and
                // possibly all of them.
                if (! b.empty())
                    b.resize(pick(b.size()));
                break;
            case 4:   // drop a run
                if (b.size() > 1)
                {
                    const size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(64, b.size() - at));
                    b.erase(b.begin() + static_cast<long>(at),
                            b.begin() + static_cast<long>(std::min(b.size(), at + n)));
                }
                break;
            case 5:   // insert random bytes
            {
                // The position may equal the size, which appends; this edit therefore also works
                // on an empty input.
                const size_t at = pick(b.size() + 1), n = 1 + pick(16);
                fuzzBytes ins(n);
                for (auto& c : ins)
                    c = static_cast<uint8_t>(rng());
                b.insert(b.begin() + static_cast<long>(at), ins.begin(), ins.end());
                break;
            }
            case 6:   // repeat a run (nesting, long lists)
                if (! b.empty() && b.size() < (1u << 20))
                {
                    // The run gets its own copy because inserting into b can move its storage. A
                    // step adds at most 32 * 64 = 2048 bytes, and inputs of 1 MiB or more are left
                    // as they are.
                    const size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(32, b.size() - at));
                    const fuzzBytes run(b.begin() + static_cast<long>(at),
                                        b.begin() + static_cast<long>(std::min(b.size(), at + n)));
                    const int times = 1 + static_cast<int>(rng() % 64);
                    for (int t = 0; t < times; ++t)
                        b.insert(b.begin() + static_cast<long>(at), run.begin(), run.end());
                }
                break;
            case 7:   // splice with another seed
                if (! all.empty())
                {
                    const auto& other = all[pick(all.size())];
                    // Keeps the start of one input and the end of another, cut at unrelated
                    // places. Either part may be empty.
                    const size_t cut = pick(b.size() + 1), from = pick(other.size() + 1);
                    b.resize(cut);
                    b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
                }
                break;
            default:   // copy a run within the input
                if (b.size() > 8)
                {
                    const size_t from = pick(b.size()), to = pick(b.size());
                    // Limited by the distance to the end from both positions, so the copy stays
                    // inside the input and its length doesn't change.
                    const size_t n = std::min({ size_t(1) + pick(16), b.size() - from, b.size() - to });
                    // The two ranges may overlap, which memmove allows and memcpy doesn't.
                    std::memmove(b.data() + to, b.data() + from, n);
                }
                break;
        }
    }
    return b;
}

int usage()
{
    std::fprintf(stderr,
                 "tw_fuzz TARGET [--seconds S] [--runs N] [--seed K] [--replay] [--input-seconds L]\n"
                 "  --replay: only the seeds and the kept reproducers, once each\n"
                 "  --input-seconds: one input running longer is a hang (default 10)\n"
                 "tw_fuzz --list\ntw_fuzz --write-regressions FOLDER\n");
    return 2;
}
}   // namespace

// Called when a target finds a wrong result without crashing. The input is still in memory at this
// point, since abort doesn't unwind the stack.
[[noreturn]] void fuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what);
    saveCurrentInput();
    std::abort();
}

// Returns 0 after a run without fault, 1 if a reproducer couldn't be written and 2 for wrong
// arguments. A fault ends the process by a signal instead.
int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Message boxes and notifications have nobody to show them to here.
    setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});

    const std::string first = argv[1];
    if (first == "--list")
    {
        for (const auto& t : fuzzTargets())
            std::printf("%s\n", t.name);
        return 0;
    }
    // Writes the built-in reproducers as FOLDER/target/name, the same layout that --regressions
    // reads back.
    if (first == "--write-regressions" && argc == 3)
    {
        for (const auto& t : fuzzTargets())
            for (const auto& [name, bytes] : fuzzRegressions(t.name))
            {
                const auto path = std::string(argv[2]) + "/" + t.name + "/" + name;
                const auto file = juce::File(path);
                file.getParentDirectory().createDirectory();
                if (! file.replaceWithData(bytes.data(), bytes.size()))
                    return 1;
            }
        return 0;
    }

    const fuzzTarget* target = nullptr;
    for (const auto& t : fuzzTargets())
        if (first == t.name)
            target = &t;
    if (target == nullptr)
        return usage();

    double seconds = 5.0;
    // above the slowest sound input in the sanitizer build, well inside the run's own time limit
    double inputSeconds = 10.0;
    // A negative value means no limit on the number of inputs, leaving the time limit alone to end
    // the run.
    long runs = -1;
    uint64_t seed = 24;
    bool replayOnly = false;
    std::string regressionFolder;
    for (int i = 2; i < argc; ++i)
    {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails its i + 1 < argc test, falls through
        // to the end and prints the usage.
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--input-seconds" && i + 1 < argc)
            inputSeconds = std::atof(argv[++i]);
        else if (a == "--replay")
            replayOnly = true;
        else if (a == "--regressions" && i + 1 < argc)
            regressionFolder = argv[++i];
        else
            return usage();
    }

    crashFile = std::string("fuzz-crash-") + target->name + ".bin";
    // The symbol is weak, so its address is null in a build without a sanitizer and the call is
    // skipped.
    if (__sanitizer_set_death_callback != nullptr)
        __sanitizer_set_death_callback(saveCurrentInput);
    for (const int sig : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        std::signal(sig, onFatalSignal);
    // --input-seconds 0 turns the watchdog off, which helps when stopping in a debugger.
    if (inputSeconds > 0)
        startWatchdog(target->name, inputSeconds);

    auto seeds = target->seeds();
    // The kept reproducers: from the repository's folder when given, else as built in.
    std::vector<fuzzBytes> kept;
    if (! regressionFolder.empty())
    {
        for (const auto& f :
             juce::File(regressionFolder).getChildFile(target->name).findChildFiles(juce::File::findFiles, false))
        {
            juce::MemoryBlock m;
            // A file that can't be read is left out without a message; the count printed at the
            // end shows how many were loaded.
            if (f.loadFileAsData(m))
                kept.emplace_back(static_cast<const uint8_t*>(m.getData()),
                                  static_cast<const uint8_t*>(m.getData()) + m.getSize());
        }
    }
    else
        for (auto& [name, bytes] : fuzzRegressions(target->name))
            kept.push_back(std::move(bytes));

    // Seeds and reproducers count too. With 50 of them, --runs 80 leaves 30 mutations, and --runs
    // 20 still feeds all 50 but adds none.
    long done = 0;
    auto feed = [&](const fuzzBytes& input) {
        // The time is set before the pointer and cleared after it, so whenever current is set,
        // currentStart belongs to that input.
        currentStart = nowMs();
        current = &input;
        target->feed(input.data(), input.size());
        current = nullptr;
        currentStart = 0;
        ++done;
    };
    for (const auto& s : seeds)
        feed(s);
    for (const auto& k : kept)
        feed(k);
    // Reproducers join the seeds only after each has been fed once; from here on they are also
    // mutated and spliced.
    seeds.insert(seeds.end(), kept.begin(), kept.end());

    // Without any seed the modulo below would divide by zero.
    if (! replayOnly && ! seeds.empty())
    {
        std::mt19937_64 rng(seed);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() < until)
        {
            // The mutated input lives in this loop body while it is fed, which is as long as
            // current points to it.
            const auto input = mutate(seeds[static_cast<size_t>(rng() % seeds.size())], seeds, rng);
            feed(input);
        }
    }
    std::printf("%s: %ld inputs, %zu kept reproducers, no fault\n", target->name, done, kept.size());
    setAttentionTestHook({});
    return 0;
}
