/*
 * Turns string lists and simulator replies into flat byte strings and moves them over a stream
 * descriptor as frames with an eight-byte header. An encode function fills a Writer, writeFrame
 * sends the result, and at the other end readFrame collects one whole frame for a decode function
 * to walk with a Reader. Numbers travel as raw host bytes, so both ends must share byte order and
 * floating-point format. Encoder and decoder must visit the fields in the same order, since
 * nothing in the payload names them.
 */
#include "common/spice/bridge/helperprotocol.h"
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/socket.h>
#include <unistd.h>

namespace spicehelper
{
namespace
{
struct Writer
{
    std::string out;
    void u32(std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void f64(double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void str(const std::string& s) { u32(static_cast<std::uint32_t>(s.size())); out += s; }
    void strings(const std::vector<std::string>& list)
    {
        u32(static_cast<std::uint32_t>(list.size()));
        for (const auto& s : list)
            str(s);
    }
};

// Failure is sticky: after one short read, later reads yield zeros or empty strings, so decoders
// can run through and test ok once at the end. It refers to the payload without copying it, so the
// payload must outlive it.
struct Reader
{
    const std::string& in;
    size_t pos = 0;
    bool ok = true;

    bool take(void* dst, size_t n)
    {
        // pos never passes in.size(), so the subtraction cannot wrap.
        if (!ok || in.size() - pos < n) { ok = false; return false; }
        std::memcpy(dst, in.data() + pos, n);
        pos += n;
        return true;
    }
    std::uint32_t u32() { std::uint32_t v = 0; take(&v, sizeof v); return v; }
    double f64() { double v = 0; take(&v, sizeof v); return v; }
    // A count of items each at least minBytes long must fit in what is left.
    std::uint32_t count(size_t minBytes)
    {
        const std::uint32_t n = u32();
        // Dividing avoids the overflow that n * minBytes could have. With 30 bytes left and 12 per
        // item, a count of 3 fails because 30 / 12 gives 2. The zero returned then keeps callers
        // from allocating for a bogus count.
        if (ok && minBytes > 0 && n > (in.size() - pos) / minBytes)
            ok = false;
        return ok ? n : 0;
    }
    std::string str()
    {
        const std::uint32_t n = u32();
        if (!ok || in.size() - pos < n) { ok = false; return {}; }
        std::string s = in.substr(pos, n);
        pos += n;
        return s;
    }
    std::vector<std::string> strings()
    {
        // Even an empty string takes the four bytes of its length.
        std::vector<std::string> list(count(4));
        for (auto& s : list)
            s = str();
        return list;
    }
};

// Header and payload leave in one call, so the peer wakes once per message.
bool writeAll(int fd, const char* head, size_t headBytes, const char* data, size_t n)
{
    iovec parts[2] = { { const_cast<char*>(head), headBytes }, { const_cast<char*>(data), n } };
    iovec* next = parts;
    int count = n > 0 ? 2 : 1;
    while (count > 0)
    {
        msghdr m {};
        m.msg_iov = next;
        m.msg_iovlen = static_cast<size_t>(count);
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could
        // end the process.
        const ssize_t w = ::sendmsg(fd, &m, MSG_NOSIGNAL);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        auto sent = static_cast<size_t>(w);
        // A stream may accept only part of the data. With 8 header and 100 payload bytes, a send
        // of 50 finishes the header and leaves 42, so the next call starts at payload byte 42 with
        // 58 to go.
        while (count > 0 && sent >= next->iov_len)
        {
            sent -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0)
        {
            next->iov_base = static_cast<char*>(next->iov_base) + sent;
            next->iov_len -= sent;
        }
    }
    return true;
}

// Reads exactly n bytes before the deadline; deadline of nullptr waits for ever.
ReadResult readAll(int fd, char* data, size_t n, const std::chrono::steady_clock::time_point* deadline)
{
    while (n > 0)
    {
        int waitMs = -1;
        if (deadline != nullptr)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
            // The time left is worked out anew each round, so a peer that trickles bytes cannot
            // stretch the deadline.
            if (left <= 0)
                return ReadResult::timedOut;
            waitMs = static_cast<int>(left);
        }
        // What has arrived already is taken without waiting (the payload follows its
        // header in the same message).
        const ssize_t ready = ::recv(fd, data, n, MSG_DONTWAIT);
        if (ready > 0)
        {
            data += ready;
            n -= static_cast<size_t>(ready);
            continue;
        }
        if (ready == 0)
            return ReadResult::closed;
        // ENOTSOCK falls through to poll and read, which also work on descriptors that are not
        // sockets, such as pipes.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ENOTSOCK)
            return ReadResult::closed;
        pollfd p { fd, POLLIN, 0 };
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            return ReadResult::closed;
        }
        if (r == 0)
            return ReadResult::timedOut;
        const ssize_t got = ::read(fd, data, n);
        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return ReadResult::closed;
        }
        if (got == 0)
            return ReadResult::closed;
        data += got;
        n -= static_cast<size_t>(got);
    }
    return ReadResult::ok;
}
}

bool writeFrame(int fd, std::uint32_t kind, const std::string& payload)
{
    // Refused before any byte leaves, so the stream stays at a frame boundary.
    if (payload.size() > maxFrameBytes)
        return false;
    std::uint32_t head[2] = { kind, static_cast<std::uint32_t>(payload.size()) };
    return writeAll(fd, reinterpret_cast<const char*>(head), sizeof head, payload.data(), payload.size());
}

ReadResult readFrame(int fd, std::uint32_t& kind, std::string& payload, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // One deadline covers header and payload together.
    const auto* dl = timeoutMs < 0 ? nullptr : &deadline;
    std::uint32_t head[2] = { 0, 0 };
    ReadResult r = readAll(fd, reinterpret_cast<char*>(head), sizeof head, dl);
    if (r != ReadResult::ok)
        return r;
    // Checked before the payload is allocated. The announced bytes stay unread, so the stream is
    // no longer at a frame boundary after bad.
    if (head[1] > maxFrameBytes)
        return ReadResult::bad;
    kind = head[0];
    // From here on kind and payload are overwritten even if the read fails; they count only when
    // the result is ok.
    payload.assign(head[1], '\0');
    return readAll(fd, payload.data(), payload.size(), dl);
}

std::string encodeStrings(const std::vector<std::string>& strings)
{
    Writer w;
    w.strings(strings);
    return w.out;
}

bool decodeStrings(const std::string& payload, std::vector<std::string>& strings)
{
    Reader r { payload };
    strings = r.strings();
    // Leftover bytes are as wrong as missing ones.
    return r.ok && r.pos == payload.size();
}

std::string encodeReply(const SimReply& reply)
{
    Writer w;
    w.u32(static_cast<std::uint32_t>(reply.status));
    w.str(reply.plot);
    w.u32(static_cast<std::uint32_t>(reply.vectors.size()));
    for (const auto& v : reply.vectors)
    {
        w.str(v.name);
        w.u32(v.isComplex ? 1u : 0u);
        w.u32(static_cast<std::uint32_t>(v.re.size()));
        for (size_t i = 0; i < v.re.size(); ++i)
        {
            w.f64(v.re[i]);
            // A missing imaginary part is sent as zero, because the decoder expects 16 bytes for
            // every complex sample.
            if (v.isComplex)
                w.f64(i < v.im.size() ? v.im[i] : 0.0);
        }
    }
    w.strings(reply.errors);
    w.strings(reply.lines);
    return w.out;
}

bool decodeReply(const std::string& payload, SimReply& reply)
{
    Reader r { payload };
    const std::uint32_t status = r.u32();
    // Checked before the cast, so no number above the enum's unavailable becomes a status.
    if (status > static_cast<std::uint32_t>(SimStatus::unavailable))
        return false;
    reply.status = static_cast<SimStatus>(status);
    reply.plot = r.str();
    // The smallest vector takes 12 bytes: name length, complex flag and sample count.
    reply.vectors.resize(r.count(12));
    for (auto& v : reply.vectors)
    {
        v.name = r.str();
        v.isComplex = r.u32() != 0;
        // The flag must be read first, as it sets the sample size: 160 bytes left allow 20 real
        // samples but only 10 complex ones.
        const std::uint32_t n = r.count(v.isComplex ? 16 : 8);
        v.re.resize(n);
        if (v.isComplex)
            v.im.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            v.re[i] = r.f64();
            if (v.isComplex)
                v.im[i] = r.f64();
        }
    }
    reply.errors = r.strings();
    reply.lines = r.strings();
    // On false the reply may be half filled, which is why HelperBackend::request resets it.
    return r.ok && r.pos == payload.size();
}
}
