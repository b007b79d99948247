// The update check against a server the test starts on 127.0.0.1, and the browser
// opener that never lets an address reach a shell.
#include "common/editor/updatecheck.h"
#include "common/archive/sharedfolder.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <atomic>
#include <string>

namespace
{
// Answers each request with one fixed status and body; counts the requests. Bounded:
// it stops after maxRequests or when destroyed.
class loopbackServer : public juce::Thread
{
public:
    // The body as bytes, sent as they are; extraHeaders are whole lines ending in CR LF.
    loopbackServer(int statusCode, std::string responseBody, int maxRequests = 4, juce::String extraHeaders = {},
                   const char* address = "127.0.0.1")
        : juce::Thread("loopback http"), status(statusCode), body(std::move(responseBody)), limit(maxRequests),
          headers(std::move(extraHeaders)), host(address)
    {
        // Port 0 makes the system pick a free port, so several servers can run side by side in one
        // test; base() reads the real number back with getBoundPort(). The socket listens before
        // the thread starts, so a client may connect as soon as the constructor returns.
        listening = socket.createListener(0, host);
        startThread();
    }
    ~loopbackServer() override
    {
        // The thread has to end before the members that run() uses are destroyed. An idle run()
        // sees the exit flag within 100 ms and a silent client holds it for about 2 s, so 5 s
        // leaves room for both.
        signalThreadShouldExit();
        socket.close();
        stopThread(5000);
    }
    juce::String base() const { return "http://" + host + ":" + juce::String(socket.getBoundPort()); }
    bool isListening() const { return listening; }
    int requests() const { return served.load(); }
    juce::String lastRequestLine() const
    {
        // The server thread replaces this string while the test thread may be reading it, so both
        // sides take the lock.
        const juce::ScopedLock sl(lock);
        return requestLine;
    }

    void run() override
    {
        while (! threadShouldExit() && served.load() < limit)
        {
            // The short wait is what brings the loop back to the exit flag; a blocking accept
            // would not return until somebody connects.
            if (socket.waitUntilReady(true, 100) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client(socket.waitForNextConnection());
            if (client == nullptr)
                continue;
            juce::String request;
            char buffer[1024];
            // A request can arrive in several pieces, so this reads on until the blank line that
            // ends the headers. Two seconds of silence, a closed connection or a read error also
            // end it, and the reply is then sent to whatever came in.
            while (! request.contains("\r\n\r\n") && client->waitUntilReady(true, 2000) == 1)
            {
                const int n = client->read(buffer, sizeof(buffer), false);
                if (n <= 0)
                    break;
                request += juce::String::fromUTF8(buffer, n);
            }
            {
                const juce::ScopedLock sl(lock);
                requestLine = request.upToFirstOccurrenceOf("\r\n", false, false);
            }
            // Counted before the reply goes out, so a client that has its answer can rely on
            // requests() including it.
            ++served;
            // The header part is built as a juce::String and the body is appended only after the
            // conversion, so bytes that are not valid UTF-8 and zero bytes go out unchanged.
            // Content-Length is the byte count of the body.
            const auto reply = ("HTTP/1.1 " + juce::String(status) + " X\r\nContent-Type: text/xml\r\nContent-Length: "
                                + juce::String((int) body.size()) + "\r\n" + headers + "Connection: close\r\n\r\n")
                                   .toStdString()
                               + body;
            client->write(reply.data(), (int) reply.size());
            client->close();
        }
    }

private:
    juce::StreamingSocket socket;
    bool listening = false;
    int status;
    std::string body;
    int limit;
    juce::String headers, host;
    std::atomic<int> served { 0 };
    juce::CriticalSection lock;
    juce::String requestLine;
};

// Builds a check with a fixed date and with the stored date kept in the caller's string. The
// lambdas hold a reference to lastChecked, so that string must outlive the returned check; a test
// reads it afterwards to see whether a date was stored.
updateCheck checkAgainst(const juce::String& base, int today, juce::String& lastChecked)
{
    updateCheck c;
    c.baseAddress = base;
    c.timeoutMs = 3000;
    c.today = [today] { return today; };
    c.readLastChecked = [&lastChecked] { return lastChecked; };
    c.writeLastChecked = [&lastChecked](const juce::String& s) { lastChecked = s; };
    return c;
}
}   // namespace

TEST(UpdateCheck, ResponsesOfTheServer)
{
    // The columns available and stored are separate on purpose: a well-formed answer for this
    // platform stores the date even when it offers nothing, as in "same" and "not a number", while
    // an error or an unusable answer leaves the old date. The rows rest on build date 250601
    // counting as newer and 250516 as not newer.
    const struct
    {
        const char* name;
        int status;
        const char* body;
        bool available;
        bool stored;
        const char* url;
    } cases[] = {
        { "newer", 200,
          "<latest><linux-x86_64 builddate=\"250601\" url=\"https://example.test/get it\" message=\"5.2.0\"/></latest>",
          true, true, "https://example.test/get%20it" },
        { "same", 200, "<latest><linux-x86_64 builddate=\"250516\" url=\"https://example.test/\"/></latest>", false,
          true, "" },
        { "not a number", 200, "<latest><linux-x86_64 builddate=\"soon\"/></latest>", false, true, "" },
        { "malformed", 200, "{\"builddate\": 260101}", false, false, "" },
        { "html error page", 200, "<html><body>oops</body></html>", false, false, "" },
        { "other platform only", 200, "<latest><win64 builddate=\"260101\" url=\"https://x.test/\"/></latest>", false,
          false, "" },
        { "not found", 404, "<latest><linux-x86_64 builddate=\"260101\"/></latest>", false, false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        loopbackServer server(c.status, c.body);
        ASSERT_TRUE(server.isListening());
        juce::String last = "250101";
        // From 250101 to 250301 the numbers differ by 200, well over a week's 7, so the check is
        // due in each row and must send its request.
        const auto result = checkAgainst(server.base(), 250301, last).run();
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(server.lastRequestLine(), "GET /tarnwick/v1/latest_firmware_version HTTP/1.1");
        EXPECT_EQ(result.available, c.available);
        EXPECT_EQ(result.url, c.url);
        if (c.available)
        {
            EXPECT_EQ(result.message, "5.2.0");
        }
        // What is stored is the date of the check, not the build date in the answer.
        EXPECT_EQ(last, c.stored ? "250301" : "250101");
    }
}

TEST(UpdateCheck, RunsAtMostAboutOnceAWeekByTheDateNumbers)
{
    // The gap is taken between the plain numbers, not between calendar days: 251216 - 251210 = 6
    // is too soon and 251217 - 251210 = 7 is due. Across a month end, 251201 - 251130 = 71 is due
    // although only one day has passed. A stored "0" or text that is no number also counts as due.
    const struct
    {
        const char* last;
        int today;
        bool requests;
    } cases[] = { { "251210", 251216, false }, { "251210", 251217, true }, { "251130", 251201, true },
                  { "0", 250516, true },       { "junk", 250516, true },   { "251231", 251231, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.last) + " " + juce::String(c.today));
        // A new server for each row starts the request count at zero.
        loopbackServer server(200, "<latest><linux-x86_64 builddate=\"250516\"/></latest>");
        juce::String last = c.last;
        checkAgainst(server.base(), c.today, last).run();
        EXPECT_EQ(server.requests(), c.requests ? 1 : 0);
        EXPECT_EQ(last, c.requests ? juce::String(c.today) : juce::String(c.last));
    }
}

TEST(UpdateCheck, OnlyAUsableBaseAddressIsAsked)
{
    juce::String last = "0";
    for (const auto* base : { "", "http://example.test", "ftp://example.test", "https://", "https://a b.test" })
        EXPECT_TRUE(checkAgainst(base, 250601, last).requestAddress().isEmpty()) << base;
    // The slash at the end of the base must not be doubled when the path is joined on.
    EXPECT_EQ(checkAgainst("https://api.example.test/", 250601, last).requestAddress(),
              "https://api.example.test/tarnwick/v1/latest_firmware_version");
    // without a base nothing is requested and nothing stored
    EXPECT_FALSE(checkAgainst("", 250601, last).run().available);
    EXPECT_EQ(last, "0");
    // a dead port: no answer, nothing stored, bounded by the time-out
    juce::String port;
    {
        // The address is read while the server still holds its port; the closing brace then
        // destroys the server, which leaves an address where it no longer listens.
        loopbackServer server(200, "", 0);
        port = server.base();
    }
    auto check = checkAgainst(port, 250601, last);
    check.timeoutMs = 1000;
    EXPECT_FALSE(check.run().available);
    EXPECT_EQ(last, "0");
}

TEST(UpdateCheck, RedirectsAreFollowedOnlyWhereTheBaseAddressCouldPoint)
{
    const char* const newer = "<latest><linux-x86_64 builddate=\"250601\" url=\"https://x.test/\"/></latest>";
    const auto location = [](const juce::String& to) { return "Location: " + to + "\r\n"; };
    {
        // loopback to loopback: followed, the target's answer counts
        loopbackServer target(200, newer);
        // The target is created first because its port, known only once it listens, goes into the
        // Location header.
        loopbackServer first(302, "", 4, location(target.base() + "/tarnwick/v1/latest_firmware_version"));
        juce::String last = "0";
        EXPECT_TRUE(checkAgainst(first.base(), 250601, last).run().available);
        EXPECT_EQ(first.requests(), 1);
        EXPECT_EQ(target.requests(), 1);
        EXPECT_EQ(last, "250601");
    }
    {
        // a path on the same origin
        loopbackServer first(301, "", 8, location("/elsewhere"));
        juce::String last = "0";
        EXPECT_FALSE(checkAgainst(first.base(), 250601, last).run().available);
        // The server would answer up to 8 requests, so a count of 6 shows that the client stopped
        // by itself and not that the server ran out.
        EXPECT_EQ(first.requests(), 6);   // the first request and five redirects, then it stops
        EXPECT_EQ(first.lastRequestLine(), "GET /elsewhere HTTP/1.1");
        EXPECT_EQ(last, "0");
    }
    // plain http anywhere but this machine's own names, or no address at all: not followed
    loopbackServer other(200, newer, 4, {}, "127.0.0.2");
    // If this address could not be bound, the zero requests expected of it at the end would prove
    // nothing.
    ASSERT_TRUE(other.isListening());
    // The first row leads to a server that would offer a newer build, so following it would show
    // both in the result and in that server's count. The empty row sends a redirect status without
    // a Location header.
    for (const auto& to : { other.base() + "/tarnwick/v1/latest_firmware_version", juce::String("ftp://127.0.0.1/x"),
                            juce::String("//127.0.0.2/x"), juce::String() })
    {
        SCOPED_TRACE(to.toStdString());
        loopbackServer first(307, "", 4, to.isEmpty() ? juce::String() : location(to));
        juce::String last = "0";
        EXPECT_FALSE(checkAgainst(first.base(), 250601, last).run().available);
        EXPECT_EQ(first.requests(), 1);
        EXPECT_EQ(last, "0");
    }
    EXPECT_EQ(other.requests(), 0);
}

TEST(UpdateCheck, AnAnswerThatIsNotUtf8IsRefusedAtOnce)
{
    // The first text is given with its length because it holds a zero byte, where a plain C string
    // would end. The second would be a valid offer with a newer build date if its message were
    // UTF-8, so only the encoding can be the cause of its refusal.
    const std::string answers[] = {
        std::string("<a>\xff\xfe\x00<b>\xc0\xaf</a>", 13),
        "<latest><linux-x86_64 builddate=\"260101\" message=\"\xe9t\xe9\"/></latest>",
        "<latest>\xed\xa0\x80</latest>",
    };
    for (const auto& body : answers)
    {
        loopbackServer server(200, body);
        juce::String last = "0";
        const auto started = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE(checkAgainst(server.base(), 250601, last).run().available);
        // The limit lies below the 3000 ms time-out set in checkAgainst, so a check that merely
        // waited for the time-out would fail here.
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 2500.0);
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(last, "0");
    }
}

TEST(BrowserOpener, OnlyPlainHttpsAddressesReachXdgOpenAsOneArgument)
{
    juce::Array<juce::StringArray> launched;
    // Stands in for starting a program: it keeps the argument list and launches nothing.
    const programLauncher record = [&launched](const juce::StringArray& a) {
        launched.add(a);
        return juce::String();
    };
    EXPECT_TRUE(openInBrowser("https://example.test/get%20it?x=1", record));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], (juce::StringArray { "xdg-open", "https://example.test/get%20it?x=1" }));
    // Some of these characters, such as & and ; and the single quote, are legal in web addresses
    // but are refused all the same. The address with a leading dash could be taken for an option
    // by the program that receives it.
    for (const auto* refused :
         { "http://example.test/", "file:///etc/passwd", "https://x.test/a;reboot", "https://x.test/$(id)",
           "https://x.test/`id`", "https://x.test/a b", "https://x.test/a|b", "https://x.test/a&b", "-https://x.test",
           "https://x.test/'q'", "javascript:alert(1)", "" })
        EXPECT_FALSE(openInBrowser(refused, record)) << refused;
    // Still one: a refused address does not get as far as the launcher.
    EXPECT_EQ(launched.size(), 1);
}

TEST(BrowserOpener, TheOfferNamesTheVersionAndDownloadOpensTheAddress)
{
    juce::Component host;
    host.setSize(800, 600);
    auto* dialog = new CheckForUpdatesModal(&host, nullptr, "https://example.test/get%20it", "5.2.0");
    EXPECT_TRUE(dialog->offerText().startsWith("A new firmware update is available: v5.2.0.\n"));
    juce::StringArray opened;
    // The recorder is put in before "download" is sent, so the launch that message causes ends up
    // in opened.
    dialog->launcher = [&opened](const juce::StringArray& a) {
        opened = a;
        return juce::String();
    };
    dialog->say("download", {}, {}, {});
    EXPECT_EQ(opened, (juce::StringArray { "xdg-open", "https://example.test/get%20it" }));
    // With an empty version the sentence closes without the ": v" part.
    auto* plain = new CheckForUpdatesModal(&host, nullptr, "https://x.test/", {});
    EXPECT_TRUE(plain->offerText().startsWith("A new firmware update is available.\n"));
    plain->closeWithMessage({}, {}, {}, {});
    dialog->closeWithMessage({}, {}, {}, {});
}

TEST(UpdateCheck, ItsBaseAddressIsTheCloneSharingOne)
{
    // one process-wide setting: the clone-sharing client reads the same (readMakerApiBase)
    const auto before = getSharedResources().getSharedFolderPath();
    // createTempFile only makes up a name, so its parent is the system's temporary folder; the
    // test's own folder is then created inside it.
    const auto folder = juce::File::createTempFile("").getParentDirectory().getNonexistentChildFile("tw_api_", "");
    ASSERT_TRUE(folder.createDirectory());
    getSharedResources().setSharedFolderPath(folder.getFullPathName());
    // The new folder has no options file yet, which gives an empty base.
    EXPECT_EQ(updateCheck::fromSettings().baseAddress, "");
    ASSERT_TRUE(getOptionsFile().replaceWithText("<options sCloneServiceAddress=\"https://api.example.test\"/>"));
    EXPECT_EQ(updateCheck::fromSettings().baseAddress, "https://api.example.test");
    EXPECT_EQ(readMakerApiBase(), "https://api.example.test");
    // Once both settings have been written, updateCheckBase wins over sCloneServiceAddress for the
    // update check.
    ASSERT_TRUE(writeSettingString("updateCheckBase", "https://other.example.test"));
    EXPECT_EQ(updateCheck::fromSettings().requestAddress(),
              "https://other.example.test/tarnwick/v1/latest_firmware_version");
    // The path is process-wide, so it is put back before the folder goes; later tests would
    // otherwise look for their settings in a deleted folder.
    getSharedResources().setSharedFolderPath(before);
    folder.deleteRecursively();
}
