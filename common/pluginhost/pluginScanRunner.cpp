/*
 * Runs the scanner program again and again until one run exits with code 0, the user cancels or
 * maxRuns is reached, and returns a record of each run. For each run startScanner spawns the
 * process with its output on a pipe, and superviseRun checks that pipe, the observer and the
 * process in turn. Progress lines go through lineReader to the record and the observer and also
 * put off the hang limit. Cancelling leaves a quit marker in the shared folder, which the next
 * scan removes before it starts.
 */
#include "common/pluginhost/pluginScanRunner.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/spawnarguments.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// One started scanner: its pid and the read end of its standard output. Only the
// scanner's protocol arrives there; its standard error (where plug-ins' own output
// goes) is the launcher's, so that chatter never counts as progress.
struct child
{
    pid_t pid = -1;
    int fd = -1;
};

bool startScanner(const juce::File& program, const juce::StringArray& arguments, child& out)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);

    juce::StringArray all { program.getFullPathName() };
    all.addArray(arguments);
    spawnArguments args(all);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args.argv()[0], &actions, nullptr, args.argv(), environ);
    // The write end is closed here whether or not the start worked: while the launcher held it,
    // read() could not report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0)
    {
        ::close(fds[0]);
        return false;
    }
    out.pid = pid;
    out.fd = fds[0];
    return true;
}

void recordStatus(int status, scanRunRecord& r)
{
    // Exit code 3 gives crashed with exitCode 3 and signal 0; a death by signal 11 gives crashed
    // with exitCode 0 and signal 11.
    if (WIFSIGNALED(status))
    {
        r.exit = scanRunExit::crashed;
        r.signal = WTERMSIG(status);
    }
    else
    {
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.exit = r.exitCode == 0 ? scanRunExit::finished : scanRunExit::crashed;
    }
}

// Waits for a scanner that was asked to quit; kills it when it does not.
void reapLater(pid_t pid, int graceMs)
{
    // Detached, so a cancel returns at once while the scanner may go on for up to graceMs. waitpid
    // also collects it, so no zombie is left.
    std::thread([pid, graceMs] {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) graceMs;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounter() >= end)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return;
            }
            juce::Thread::sleep(20);
        }
    }).detach();
}

class lineReader
{
public:
    lineReader(scanRunRecord& r, scanRunObserver& o) : record(r), observer(o) {}

    // True when something the launcher reacts to arrived (a tick or a line).
    bool feed(const char* bytes, ssize_t n, juce::uint32& lastLineAt)
    {
        bool event = false;
        for (ssize_t i = 0; i < n; ++i)
        {
            // A | is a keep-alive tick and is left out of the line text; it does not touch
            // lastLineAt, so ticks alone do not put off the hang limit.
            const char c = bytes[i];
            if (c == '|')
                event = true;
            else if (c == '\n' || c == '\r')
            {
                // Skips the empty line between \r and \n. pending outlives one call, so a line
                // split over two reads is joined before its UTF-8 is decoded.
                if (! pending.isEmpty())
                {
                    const auto line =
                        juce::String::fromUTF8(static_cast<const char*>(pending.getData()), (int) pending.getSize());
                    record.lines.add(line);
                    observer.progressLine(line);
                    pending.reset();
                    lastLineAt = juce::Time::getMillisecondCounter();
                    event = true;
                }
            }
            else
                pending.append(&c, 1);
        }
        return event;
    }

private:
    scanRunRecord& record;
    scanRunObserver& observer;
    juce::MemoryBlock pending;
};

// Runs one started scanner to its end (or the user's cancel); fills the record.
void superviseRun(const scanRunSettings& s, child& c, scanRunRecord& record, scanRunObserver& observer, bool& cancelled)
{
    lineReader reader(record, observer);
    juce::uint32 lastLineAt = juce::Time::getMillisecondCounter();
    char buffer[4096];
    // Tells only whether to go on polling; the descriptor itself is closed on each way out. Once
    // it is false the loop sleeps instead, to keep its pace.
    bool open = true;
    for (;;)
    {
        if (open)
        {
            pollfd p { c.fd, POLLIN, 0 };
            if (::poll(&p, 1, s.pollMs) > 0)
            {
                const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
                if (n > 0)
                    reader.feed(buffer, n, lastLineAt);
                else if (n == 0 || errno != EINTR)
                    open = false;   // every writer is gone
            }
        }
        else
            juce::Thread::sleep(s.pollMs);

        if (observer.shouldCancel())
        {
            s.sharedFolder.getChildFile("quit_plugin_scan").create();
            cancelled = true;
            record.exit = scanRunExit::cancelled;
            ::close(c.fd);
            reapLater(c.pid, s.cancelGraceMs);
            return;
        }
        int status = 0;
        if (::waitpid(c.pid, &status, WNOHANG) == c.pid)
        {
            // What the scanner wrote before it ended still counts ("Done" among it).
            for (pollfd p { c.fd, POLLIN, 0 }; open && ::poll(&p, 1, 0) > 0;)
            {
                // The zero timeout above stops at what is already there, so a process that
                // inherited the pipe cannot keep this loop waiting.
                const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                reader.feed(buffer, n, lastLineAt);
            }
            ::close(c.fd);
            recordStatus(status, record);
            return;
        }
        // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFF00 to 0x100 it
        // gives 512 ms.
        if (juce::Time::getMillisecondCounter() - lastLineAt > (juce::uint32) s.hangTimeoutMs)
        {
            ::kill(c.pid, SIGKILL);
            ::waitpid(c.pid, &status, 0);
            ::close(c.fd);
            record.exit = scanRunExit::hung;
            record.signal = SIGKILL;
            return;
        }
    }
}
}   // namespace

juce::StringArray scannerArguments(const scanRunSettings& s, int run)
{
    juce::StringArray a { s.type };
    // The clear flags belong to the first run only; repeated after a crash, they would throw away
    // what the earlier runs found and blacklisted.
    if (run > 0)
        a.add("SILENT");
    else
    {
        if (s.clearKnown)
            a.add("CLEAR_KNOWN");
        if (s.clearKnown && s.clearBlacklist)
            a.add("CLEAR_BLACKLIST");
    }
    return a;
}

scanRunReport runScannerRuns(const scanRunSettings& s, scanRunObserver& observer)
{
    scanRunReport report;
    if (! s.type.equalsIgnoreCase("VST"))
        return report;
    s.sharedFolder.getChildFile("quit_plugin_scan").deleteFile();
    for (int run = 0; run < s.maxRuns && ! report.cancelled; ++run)
    {
        scanRunRecord record;
        record.arguments = scannerArguments(s, run);
        child c;
        // A failed start leaves notStarted in the record and uses up one of the maxRuns.
        if (startScanner(s.scannerProgram, record.arguments, c))
            superviseRun(s, c, record, observer, report.cancelled);
        report.runs.push_back(record);
        if (record.exit == scanRunExit::finished)
        {
            report.complete = true;
            break;
        }
    }
    return report;
}

juce::File defaultScannerProgram()
{
    return jSharedResources::getProgramFolder().getChildFile(scannerProgramName);
}
