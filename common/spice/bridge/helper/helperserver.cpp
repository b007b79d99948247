/*
 * Serves one request at a time over fd: a ready frame goes out first, then each load, run, listing
 * or end-of-run frame is passed to the backend and answered with one reply frame. A separate
 * thread watches the parent process, since the loop cannot notice its death during a backend call.
 */
#include "common/spice/bridge/helper/helperserver.h"
#include "common/spice/bridge/helperprotocol.h"
#include <thread>
#include <unistd.h>

// Returns 0 after a quit or a closed connection, 1 when a frame cannot be read, decoded or sent,
// and 3 after a fatal reply, which is still sent first.
int serveSimulatorRequests(int fd, SimulatorBackend& backend)
{
    using namespace spicehelper;
    if (!writeFrame(fd, kindReady, {}))
        return 1;
    for (;;)
    {
        std::uint32_t kind = 0;
        std::string payload;
        const ReadResult r = readFrame(fd, kind, payload, -1);
        if (r != ReadResult::ok)
            return r == ReadResult::closed ? 0 : 1;

        SimReply reply;
        std::vector<std::string> strings;
        switch (kind)
        {
            case kindLoad:
            case kindRun:
                if (!decodeStrings(payload, strings))
                    return 1;
                reply = kind == kindLoad ? backend.load(strings) : backend.run(strings);
                break;
            case kindListing:
                reply = backend.listing();
                break;
            case kindEndRun:
                backend.endRun();
                reply.status = SimStatus::ok;
                break;
            case kindQuit:
                return 0;
            default:
                return 1;
        }
        if (!writeFrame(fd, kindReply, encodeReply(reply)))
            return 1;
        if (reply.status == SimStatus::fatal)
            return 3;   // the simulator is unusable; the bridge starts a fresh helper
    }
}

void exitWhenParentDies()
{
    // An orphaned process gets a new parent id, so a change from this value means the parent is
    // gone.
    const pid_t parent = ::getppid();
    std::thread([parent] {
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            // _exit skips destructors and exit handlers, which could otherwise touch a simulator
            // still busy on the main thread.
            if (::getppid() != parent)
                ::_exit(0);
        }
    }).detach();
}
