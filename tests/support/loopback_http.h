/*
 * A background thread takes one connection at a time through reading, parsing, the test's script
 * and the reply, then closes it, so a second request needs a new connection. The thread starts in
 * the constructor; the test builds its URLs from base() and reads records() from its own thread,
 * with the recorded list shared under a lock. The script runs on the server's thread, so what it
 * captures by reference must outlive the server and be guarded if the test touches it too.
 * parseMultipart works on a finished record and needs no running server.
 */
#pragma once
// An HTTP/1.1 server on 127.0.0.1 (port 0) for network tests: it records each request
// (method, path, headers, body) and answers it from the test's script. Bounded: it stops
// after maxRequests, after lifetimeMs, or when destroyed.
#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <vector>

struct httpRecord
{
    juce::String method, path;
    juce::StringPairArray headers;   // names in lower case
    juce::MemoryBlock body;
    juce::String header(const juce::String& name) const { return headers[name.toLowerCase()]; }
    bool hasHeader(const juce::String& name) const { return headers.containsKey(name.toLowerCase()); }
    juce::String bodyText() const { return body.toString(); }
};

struct httpReply
{
    int status = 200;
    juce::String body;
    juce::String contentType = "application/json";
    juce::MemoryBlock bytes;   // a binary body; sent instead of body when not empty
    juce::String headers;      // more header lines, each ending in CR LF ("Location: ...\r\n")
};

class loopbackHttpServer : public juce::Thread
{
public:
    using script = std::function<httpReply(const httpRecord&)>;

    // address: another loopback address (127.0.0.2) stands for a host that is not this machine's name
    explicit loopbackHttpServer(script answer, int maxRequests = 16, int lifetimeMs = 10000,
                                const char* address = "127.0.0.1")
        : juce::Thread("loopback http"), reply(std::move(answer)), limit(maxRequests),
          deadline(juce::Time::getMillisecondCounter() + (juce::uint32) lifetimeMs), host(address)
    {
        // Port 0 lets the system pick a free port, so servers running side by side do not collide;
        // base() reports the one chosen.
        listening = socket.createListener(0, host);
        startThread();
    }
    // The thread uses the members, so it must end before they are destroyed.
    ~loopbackHttpServer() override
    {
        signalThreadShouldExit();
        socket.close();
        stopThread(5000);
    }
    bool isListening() const { return listening; }
    juce::String base() const { return "http://" + host + ":" + juce::String(socket.getBoundPort()); }
    // Returns a copy made under the lock, as the server thread may append while the caller looks.
    std::vector<httpRecord> records() const
    {
        const juce::ScopedLock sl(lock);
        return seen;
    }

    void run() override
    {
        while (! threadShouldExit() && served < limit && juce::Time::getMillisecondCounter() < deadline)
        {
            // Waits in slices of 100 ms, so that a stop request, the limit and the deadline are
            // looked at again even when no client comes.
            if (socket.waitUntilReady(true, 100) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client(socket.waitForNextConnection());
            if (client != nullptr)
                serve(*client);
        }
    }

private:
    // Appends what has arrived, up to 4096 bytes; false after 2 s of silence, on an error or when
    // the client has hung up.
    bool readSome(juce::StreamingSocket& c, juce::MemoryBlock& into)
    {
        char buffer[4096];
        if (c.waitUntilReady(true, 2000) != 1)
            return false;
        const int n = c.read(buffer, sizeof(buffer), false);
        if (n <= 0)
            return false;
        into.append(buffer, (size_t) n);
        return true;
    }

    void serve(juce::StreamingSocket& c)
    {
        juce::MemoryBlock data;
        int headEnd = -1;
        while (headEnd < 0 && data.getSize() < (1u << 20))
        {
            if (! readSome(c, data))
                return;
            headEnd = data.toString().indexOf("\r\n\r\n");
        }
        httpRecord r;
        const auto head = juce::String::fromUTF8((const char*) data.getData(), headEnd);
        juce::StringArray lines;
        // Both characters count as separators, so each CR LF also leaves an empty token, removed
        // next.
        lines.addTokens(head, "\r\n", {});
        lines.removeEmptyStrings();
        if (lines.isEmpty())
            return;
        r.method = lines[0].upToFirstOccurrenceOf(" ", false, false);
        // "GET /a?x=1 HTTP/1.1" gives the path "/a?x=1": the text between the first and the last
        // space.
        r.path = lines[0].fromFirstOccurrenceOf(" ", false, false).upToLastOccurrenceOf(" ", false, false);
        for (int i = 1; i < lines.size(); ++i)
            r.headers.set(lines[i].upToFirstOccurrenceOf(":", false, false).trim().toLowerCase(),
                          lines[i].fromFirstOccurrenceOf(":", false, false).trim());
        // Without the header this is 0 and the body stays empty.
        const auto length = (size_t) r.header("Content-Length").getLargeIntValue();
        const size_t start = (size_t) headEnd + 4;
        // The first reads may already hold part of the body. A client that stops early ends the
        // wait, and the shorter body is recorded.
        while (data.getSize() < start + length && length < (64u << 20))
            if (! readSome(c, data))
                break;
        if (data.getSize() > start)
            r.body.append((const char*) data.getData() + start, juce::jmin(length, data.getSize() - start));
        // Called before the request is stored, so a script that reads records() sees only the
        // earlier ones.
        const auto answer = reply(r);
        {
            const juce::ScopedLock sl(lock);
            // Stored before the reply is written: a client that has its answer finds its request
            // in records().
            seen.push_back(r);
        }
        ++served;
        const bool binary = answer.bytes.getSize() > 0;
        // Counted in bytes, not characters: "é" is one character but two bytes.
        const auto replyLength = binary ? answer.bytes.getSize() : answer.body.getNumBytesAsUTF8();
        const auto text = "HTTP/1.1 " + juce::String(answer.status) + " X\r\nContent-Type: " + answer.contentType
                          + "\r\nContent-Length: " + juce::String(replyLength) + "\r\n" + answer.headers
                          + "Connection: close\r\n\r\n" + (binary ? juce::String() : answer.body);
        c.write(text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        // Written separately, since a juce::String would end at the first zero byte.
        if (binary)
            c.write(answer.bytes.getData(), (int) answer.bytes.getSize());
        c.close();
    }

    juce::StreamingSocket socket;
    bool listening = false;
    script reply;
    int limit;
    juce::uint32 deadline;
    juce::String host;
    std::atomic<int> served { 0 };
    juce::CriticalSection lock;
    std::vector<httpRecord> seen;
};

// The parts of a multipart/form-data body, in order.
struct formPart
{
    juce::String name, filename, contentType;
    juce::MemoryBlock data;
};

// Gives an empty list for another content type or a missing boundary; a body cut short gives the
// parts completed before the cut.
inline std::vector<formPart> parseMultipart(const httpRecord& r)
{
    std::vector<formPart> parts;
    const auto type = r.header("Content-Type");
    const auto boundary = "--" + type.fromFirstOccurrenceOf("boundary=", false, false).unquoted();
    if (! type.startsWith("multipart/form-data") || boundary.length() <= 2)
        return parts;
    // Built with an explicit size, so binary parts keep their zero bytes.
    const std::string body((const char*) r.body.getData(), r.body.getSize()), b = boundary.toStdString();
    size_t at = body.find(b);
    while (at != std::string::npos)
    {
        const size_t headStart = at + b.size() + 2;   // after the boundary's CRLF
        // The boundary followed by "--" closes the body.
        if (body.compare(at + b.size(), 2, "--") == 0)
            break;
        const size_t headEnd = body.find("\r\n\r\n", headStart);
        const size_t next = body.find("\r\n" + b, headEnd);
        if (headEnd == std::string::npos || next == std::string::npos)
            break;
        formPart p;
        juce::StringArray heads;
        heads.addTokens(juce::String(body.substr(headStart, headEnd - headStart)), "\r\n", {});
        for (const auto& h : heads)
        {
            if (h.startsWithIgnoreCase("Content-Disposition:"))
            {
                p.name = h.fromFirstOccurrenceOf("name=\"", false, false).upToFirstOccurrenceOf("\"", false, false);
                if (h.contains("filename=\""))
                    p.filename =
                        h.fromFirstOccurrenceOf("filename=\"", false, false).upToFirstOccurrenceOf("\"", false, false);
            }
            else if (h.startsWithIgnoreCase("Content-Type:"))
                p.contentType = h.fromFirstOccurrenceOf(":", false, false).trim();
        }
        // Skips the four bytes of the blank line; the CR LF before the next boundary belongs to
        // the delimiter. With headEnd 50 and next 60 the data is the 6 bytes from 54.
        p.data.append(body.data() + headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(p));
        // Steps over that CR LF, so that at stands on the boundary's dashes as it did after the
        // first find.
        at = next + 2;
    }
    return parts;
}
