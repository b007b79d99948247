#include "common/spice/bridge/helperbackend.h"
#include "common/spice/bridge/helperprotocol.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The simulator needs a moment to initialise; allow for a loaded machine.
constexpr int startTimeoutMs = 20000;

// An idle helper never writes: a closed, failed or readable socket means it
// died (or went astray) while waiting for work.
bool idleSocketIsBroken(int fd)
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll(&p, 1, 0) != 0;
}

// The child's wait status once it ended within ms; false while it still runs.
bool exitStatus(pid_t pid, int ms, int& status)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        if ((r < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool waitForExit(pid_t pid, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
}

HelperBackend::~HelperBackend()
{
    stop();
}

void HelperBackend::forget()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    pid = -1;
    if (!folder.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        folder.clear();
    }
}

void HelperBackend::kill()
{
    if (pid > 0)
    {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    forget();
}

void HelperBackend::stop()
{
    if (pid <= 0)
        return;
    spicehelper::writeFrame(fd, spicehelper::kindQuit, {});
    ::shutdown(fd, SHUT_RDWR);
    if (!waitForExit(pid, 2000))
    {
        kill();
        return;
    }
    forget();
}

bool HelperBackend::start()
{
    if (path.empty() || ::access(path.c_str(), X_OK) != 0)
    {
        lastProblem = "simulator helper not found: " + path;
        return false;
    }
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tw-spice-XXXXXX").string();
    if (ec || ::mkdtemp(tmpl.data()) == nullptr)
    {
        lastProblem = "cannot create the simulator's working folder";
        return false;
    }
    folder = tmpl;

    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    {
        lastProblem = "cannot create the simulator's pipe";
        forget();
        return false;
    }
    int childFd = sv[1];
    if (childFd == 3)
    {
        // dup2 onto itself would keep close-on-exec set.
        childFd = ::fcntl(sv[1], F_DUPFD_CLOEXEC, 4);
        ::close(sv[1]);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childFd, 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors the host opened without close-on-exec (devices, files) stay with the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
#endif

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // A private HOME and working folder: the simulator executes a .spiceinit from both.
    // The C locale keeps numbers in the decks and replies in one form.
    std::string home = "HOME=" + folder, tmp = "TMPDIR=" + folder, pwd = "PWD=" + folder;
    std::string locale = "LC_ALL=C";
    std::vector<char*> env { home.data(), tmp.data(), pwd.data(), locale.data() };
#if defined(__SANITIZE_ADDRESS__)
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    env.push_back(asan.data());
#endif
    env.push_back(nullptr);
    std::string program = path;
    char* argv[] = { program.data(), nullptr };

    pid_t child = -1;
    const int rc = ::posix_spawn(&child, path.c_str(), &actions, &attr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(childFd);
    if (rc != 0)
    {
        ::close(sv[0]);
        lastProblem = "cannot start the simulator helper";
        forget();
        return false;
    }
    pid = child;
    fd = sv[0];
    runsServed = 0;

    std::uint32_t kind = 0;
    std::string payload;
    const auto greeting = spicehelper::readFrame(fd, kind, payload, startTimeoutMs);
    if (greeting != spicehelper::ReadResult::ok || kind != spicehelper::kindReady)
    {
        // one killed while it started is not a helper that cannot start (its socket closes a
        // moment before it can be reaped: wait for that moment, unless it still hangs)
        int status = 0;
        const int grace = greeting == spicehelper::ReadResult::timedOut ? 0 : 2000;
        endedWhileStarting = exitStatus(pid, grace, status) && WIFSIGNALED(status);
        if (endedWhileStarting)
            pid = -1;   // reaped
        lastProblem =
            endedWhileStarting ? "the simulator helper ended while it started" : "the simulator helper did not start";
        kill();
        return false;
    }
    ++starts;
    return true;
}

SimReply HelperBackend::request(std::uint32_t kind, const std::string& payload)
{
    SimReply reply;
    // A helper that died while idle is replaced before anything is sent to it.
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) != 0)
        forget();
    else if (pid > 0 && idleSocketIsBroken(fd))
        kill();
    endedWhileStarting = false;
    if (pid <= 0 && !start())
    {
        reply.status = endedWhileStarting ? SimStatus::crashed : SimStatus::unavailable;
        if (endedWhileStarting)
            ++lost;
        return reply;
    }
    if (!spicehelper::writeFrame(fd, kind, payload))
    {
        ++lost;
        lastProblem = "the simulator helper went away";
        kill();
        reply.status = SimStatus::crashed;
        return reply;
    }
    std::uint32_t replyKind = 0;
    std::string data;
    const auto r = spicehelper::readFrame(fd, replyKind, data, timeoutMs);
    if (r == spicehelper::ReadResult::timedOut)
    {
        ++timeouts;
        lastProblem = "the simulator did not answer in time";
        kill();
        reply.status = SimStatus::timedOut;
        return reply;
    }
    if (r != spicehelper::ReadResult::ok || replyKind != spicehelper::kindReply || !spicehelper::decodeReply(data, reply))
    {
        ++lost;
        lastProblem = "the simulator helper crashed";
        kill();
        reply = SimReply {};
        reply.status = SimStatus::crashed;
        return reply;
    }
    if (reply.status == SimStatus::fatal)
    {
        // The helper ends itself after a fatal error; make sure and start afresh next time.
        ++lost;
        lastProblem = "the simulator hit a fatal error";
        if (!waitForExit(pid, 2000))
            kill();
        else
            forget();
    }
    return reply;
}

SimReply HelperBackend::load(const std::vector<std::string>& cards)
{
    if (pid > 0 && runsServed >= runsPerHelper)
        stop();
    const auto payload = spicehelper::encodeStrings(cards);
    const auto reply = request(spicehelper::kindLoad, payload);
    // A helper lost under the first request of a run gets one fresh successor.
    if (reply.status != SimStatus::crashed)
        return reply;
    auto again = request(spicehelper::kindLoad, payload);
    // ended twice before it could serve: a helper that cannot start, as far as anyone can tell
    if (again.status == SimStatus::crashed && endedWhileStarting)
        again.status = SimStatus::unavailable;
    return again;
}

SimReply HelperBackend::run(const std::vector<std::string>& commands)
{
    return request(spicehelper::kindRun, spicehelper::encodeStrings(commands));
}

SimReply HelperBackend::listing()
{
    return request(spicehelper::kindListing, {});
}

void HelperBackend::endRun()
{
    if (pid <= 0)
        return;
    ++runsServed;
    request(spicehelper::kindEndRun, {});
}
