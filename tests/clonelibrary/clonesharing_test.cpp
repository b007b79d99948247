// The clone-sharing client against servers the test starts on 127.0.0.1: what each call
// sends (method, path, headers, body, the multipart form of the file transfer) and how it
// reads the answers; refused addresses, tokens and certificates.
#include "common/clonelibrary/clonesharing.h"
#include "common/archive/sharedfolder.h"
#include "tests/support/loopback_http.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Fills httpReply by position, status first. The body is not checked, and some tests pass text
// that is no JSON at all.
httpReply json(int status, const juce::String& body)
{
    return { status, body };
}

// A body that does not parse gives a void var, whose members are void too, so later comparisons
// fail and nothing crashes.
juce::var parsed(const httpRecord& r)
{
    return juce::JSON::parse(r.bodyText());
}

// JUCE keeps an object's properties in the order they were parsed, so comparing this list also
// checks the order in which the client wrote them. Anything but an object gives an empty list.
juce::StringArray memberNames(const juce::var& v)
{
    juce::StringArray names;
    if (auto* o = v.getDynamicObject())
        for (const auto& p : o->getProperties())
            names.add(p.name.toString());
    return names;
}

const char* token = "tok-123";
}   // namespace

TEST(CloneSharing, ServiceCheckCountsOnlyStatus200)
{
    // 204 is a success code in HTTP too, but the check must still report false for it.
    for (const int status : { 200, 204, 500 })
    {
        loopbackHttpServer server([&](const httpRecord&) { return json(status, "{}"); });
        ASSERT_TRUE(server.isListening());
        EXPECT_EQ(cloneSharingClient(server.base()).checkCloneService(), status == 200) << status;
        const auto seen = server.records();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].path, "/moldaven/v2/health");
        EXPECT_FALSE(seen[0].hasHeader("Authorization"));   // the check carries no token
    }
    // nothing listening
    juce::StreamingSocket closed;
    // Port 0 lets the system pick a free port. It has to be read before close, and once the socket
    // is closed the number belongs to a port where nothing listens.
    ASSERT_TRUE(closed.createListener(0, "127.0.0.1"));
    const int port = closed.getBoundPort();
    closed.close();
    EXPECT_FALSE(cloneSharingClient("http://127.0.0.1:" + juce::String(port)).checkCloneService());
}

TEST(CloneSharing, OnlyHttpsOrThisMachineIsEverAsked)
{
    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        { "https://cloud.example.com", true },
        { "http://127.0.0.1:8080", true },
        { "http://localhost:1", true },
        { "http://[::1]:9", true },
        { "http://cloud.example.com", false },
        { "ftp://127.0.0.1", false },
        { "http://127.0.0.1.evil.example", false },
        { "http://user@evil.example", false },
        { "https://", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cloneSharingClient::isAllowedAddress(c.address), c.allowed) << c.address;
        // Building a client with a refused address is allowed; the client then reports itself as
        // not usable.
        EXPECT_EQ(cloneSharingClient(c.address).isUsable(), c.allowed) << c.address;
    }
    EXPECT_TRUE(cloneSharingClient::isAllowedAddress(cloneSharingClient::defaultBaseAddress));
}

TEST(CloneSharing, GenresAndArtistAreReadFromTheirShapes)
{
    // Genres come from the guitar array and the bass list is ignored. An entry without a name
    // still takes its place as "None", so the first case gives three genres. If guitar is an
    // object and not an array, the result is empty.
    const struct
    {
        const char* body;
        const char* genres;
    } genreCases[] = {
        { R"({"genres":{"guitar":[{"name":"Rock"},{"id":3},{"name":"Blues"}],"bass":[{"name":"Funk"}]}})",
          "Rock|None|Blues" },
        { R"({"genres":{"guitar":{"name":"Rock"}}})", "" },
        { "not json", "" },
        { R"([1,2])", "" },
    };
    for (const auto& c : genreCases)
    {
        // The answers carry status 500 and the genres are still expected, so this call goes by the
        // body and not by the status.
        loopbackHttpServer server([&](const httpRecord&) { return json(500, c.body); });
        EXPECT_EQ(cloneSharingClient(server.base()).fetchCloneGenres(token).joinIntoString("|"), c.genres) << c.body;
        const auto seen = server.records();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].path, "/moldaven/v3/genres");
        EXPECT_EQ(seen[0].header("Accept"), "application/json");
        EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-123");
        EXPECT_FALSE(seen[0].hasHeader("Content-Type"));
    }

    // A profile counts as found when artist is an object with both a name and an id. With the id
    // missing, the name is dropped as well: the second case expects both fields empty.
    const struct
    {
        const char* body;
        bool found;
    } artistCases[] = {
        { R"({"artist":{"display_name":"Ann","id":"a-7"}})", true },
        { R"({"artist":{"display_name":"Ann"}})", false },
        { R"({"artist":"Ann"})", false },
        { "", false },
    };
    for (const auto& c : artistCases)
    {
        loopbackHttpServer server([&](const httpRecord&) { return json(200, c.body); });
        const auto p = cloneSharingClient(server.base()).fetchArtistProfile(token);
        EXPECT_EQ(p.found, c.found) << c.body;
        EXPECT_EQ(p.displayName, c.found ? "Ann" : "");
        EXPECT_EQ(p.id, c.found ? "a-7" : "");
        ASSERT_EQ(server.records().size(), 1u);
        EXPECT_EQ(server.records()[0].path, "/moldaven/v2/artists/me");
    }
}

TEST(CloneSharing, ItsBaseAddressIsTheUpdateChecksSetting)
{
    // The shared folder path is state of the whole process, so it is remembered here and put back
    // before the temporary folder is deleted.
    const auto before = getSharedResources().getSharedFolderPath();
    const auto folder = makeTestFolder("tw_api_");
    getSharedResources().setSharedFolderPath(folder.getFullPathName());
    // Has to run before the setting is written: it shows that a folder without the setting gives
    // the default address.
    EXPECT_EQ(cloneSharingClient::configuredBaseAddress(), cloneSharingClient::defaultBaseAddress);
    ASSERT_TRUE(writeSettingString("updateCheckBase", "https://api.example.test"));
    EXPECT_EQ(cloneSharingClient::configuredBaseAddress(), "https://api.example.test");
    getSharedResources().setSharedFolderPath(before);
    folder.deleteRecursively();
}

TEST(CloneSharing, DeepOrNonUtf8AnswersReadAsNoAnswer)
{
    // 100,000 "[" overflowed the stack of the framework's JSON parser
    for (const auto& body : { juce::String::repeatedString("[", 100000),
                              "{\"artist\":" + juce::String::repeatedString("{\"a\":", 100000) })
    {
        loopbackHttpServer server([&](const httpRecord&) { return json(200, body); });
        // One client makes both calls, so the second also shows that an unreadable answer does not
        // stop the client from asking again.
        const cloneSharingClient client(server.base());
        EXPECT_TRUE(client.fetchCloneGenres(token).isEmpty());
        EXPECT_FALSE(client.fetchArtistProfile(token).found);
        // Both requests reached the server, so the empty results come from reading the answers and
        // not from a refusal to send.
        EXPECT_EQ(server.records().size(), 2u);
    }
    httpReply bad;
    // In UTF-8 the byte C3 starts a two-byte character and needs a second byte from 80 to BF,
    // which 28 is not. Otherwise this is a complete profile with name and id, so the bad byte is
    // the one reason to reject it.
    const std::string notUtf8 = "{\"artist\":{\"display_name\":\"\xc3\x28\",\"id\":\"1\"}}";
    // The reply is given as raw bytes, because a detour through juce::String could change the
    // invalid sequence.
    bad.bytes = juce::MemoryBlock(notUtf8.data(), notUtf8.size());
    loopbackHttpServer server([&](const httpRecord&) { return bad; });
    EXPECT_FALSE(cloneSharingClient(server.base()).fetchArtistProfile(token).found);
}

TEST(CloneSharing, ATokenWithALineBreakIsNeverSent)
{
    // The server would answer with a complete profile, so a client that did send the request would
    // report found.
    loopbackHttpServer server(
        [&](const httpRecord&) { return json(200, R"({"artist":{"display_name":"A","id":"1"}})"); });
    const cloneSharingClient client(server.base());
    // The token ends up in the Authorization header, where a line break would end that header and
    // make "X-Admin: 1" a header of its own.
    EXPECT_FALSE(client.fetchArtistProfile("tok\r\nX-Admin: 1").found);
    EXPECT_TRUE(client.fetchCloneGenres("tok\nx").isEmpty());
    EXPECT_TRUE(server.records().empty());
}

namespace
{
struct uploadFixture : ::testing::Test
{
    juce::File folder = makeTestFolder("clone-upload");
    juce::File clone = folder.getChildFile("My Amp.tq");
    juce::MemoryBlock bytes;
    CloneUploadRequest request;
    void SetUp() override
    {
        // Copies the first byte of i, which on a little-endian machine is its low byte. The
        // content thus runs from 0 to 255 again and again, eleven full runs (2816 bytes) and 184
        // bytes more, with zero bytes among them that text handling would trip over.
        for (int i = 0; i < 3000; ++i)
            bytes.append(&i, 1);
        ASSERT_TRUE(clone.replaceWithData(bytes.getData(), bytes.getSize()));
        request.displayName = "My Amp";
        request.creatorName = "Ann";
        request.creatorId = "a-7";
        request.genre = "Rock";
        request.year = "";
        request.ampType = "AMP_TYPE_TUBE";
        request.cloneType = "AMP_CLONE_TYPE_AMP";
        request.stompType = "STOMP_TYPE_OVERDRIVE";
    }
    void TearDown() override { folder.deleteRecursively(); }
};

// The service's answers, step by step.
struct serviceScript
{
    // The tests fill this struct by position and leave trailing members at their defaults, so {
    // 400 } changes the target status alone. The order of the members must therefore stay as it
    // is.
    int targetStatus = 200;
    // Pasted into the reply as it stands, so the text has to end with its own comma. An empty
    // string leaves the member out altogether.
    juce::String fields = R"("fields":{"policy":"p1","acl":"private"},)";
    bool targetHasUrl = true;
    int transferStatus = 204;
    int recordStatus = 201;
    juce::String recordBody = R"({"amp_clone":{"id":"c1"}})";
};

// With the defaults the first reply reads
// {"target":{"key":"k-9","fields":{...},"url":"<base>/bucket","file_field":"file"}}. The url leads
// back to the same server, so one list of records holds all three steps in the order they arrived.
httpReply answer(const serviceScript& s, const juce::String& base, const httpRecord& r)
{
    if (r.path == "/v1/file_upload_targets")
        return json(s.targetStatus, R"({"target":{"key":"k-9",)" + s.fields
                                        + (s.targetHasUrl ? R"("url":")" + base + R"(/bucket",)" : juce::String())
                                        + R"("file_field":"file"}})");
    if (r.path == "/bucket")
        return json(s.transferStatus, "");
    if (r.path == "/moldaven/v2/amp_clones")
        return json(s.recordStatus, s.recordBody);
    // A request to an unexpected path gets 404, so a wrong address shows up as a failed step.
    return json(404, "");
}
}   // namespace

TEST_F(uploadFixture, TheThreeStepsSendWhatTheServiceExpects)
{
    request.description = "";
    serviceScript s;
    // The handler needs the server's own address, which is known once the server has its port. It
    // therefore refers to this string, which must be filled in before the first request and must
    // outlive the server.
    juce::String base;
    loopbackHttpServer server([&](const httpRecord& r) { return answer(s, base, r); });
    base = server.base();
    const auto result = cloneSharingClient(base).uploadClone(request, clone.getFullPathName(), token);
    EXPECT_EQ(result.getUploadState(), 4);
    EXPECT_EQ(result.request.uploadKey, "k-9");
    const auto seen = server.records();
    ASSERT_EQ(seen.size(), 3u);

    // 1: name, digest and size, in this order
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-123");
    const auto target = parsed(seen[0]);
    // Comparing whole lists also fails on a member too many.
    EXPECT_EQ(memberNames(target), juce::StringArray({ "file_name", "hash_md5", "file_size" }));
    EXPECT_EQ(target["file_name"].toString(), "My Amp.tq");
    EXPECT_EQ(target["hash_md5"].toString(), juce::MD5(bytes).toHexString());
    EXPECT_EQ((int) target["file_size"], 3000);

    // 2: the target's fields in the service's order, then the file; no token to the target
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].path, "/bucket");
    EXPECT_FALSE(seen[1].hasHeader("Authorization"));
    // An Expect header would have the client wait for an interim answer before it sends the body.
    EXPECT_FALSE(seen[1].hasHeader("Expect"));
    const auto parts = parseMultipart(seen[1]);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "policy");
    EXPECT_EQ(parts[0].data.toString(), "p1");
    EXPECT_EQ(parts[1].name, "acl");
    EXPECT_EQ(parts[2].name, "file");
    EXPECT_EQ(parts[2].contentType, "application/octet-stream");
    EXPECT_EQ(parts[2].data, bytes);

    // 3: the clone record's members in order, the empty description left out, the empty year sent
    EXPECT_EQ(seen[2].header("Authorization"), "Bearer tok-123");
    const auto record = parsed(seen[2])["amp_clone"];
    EXPECT_EQ(memberNames(record),
              juce::StringArray({ "amp_type", "display_name", "binary_file_upload_key", "created_by", "created_with",
                                  "clone_type", "stomp_type", "release_type", "genre", "year" }));
    EXPECT_EQ(memberNames(record["created_by"]), juce::StringArray({ "id", "name" }));
    EXPECT_EQ(record["binary_file_upload_key"].toString(), "k-9");
    EXPECT_EQ(record["created_with"].toString(), "Belvotrix Desktop");
    EXPECT_EQ(record["release_type"].toString(), "RELEASE_TYPE_PUBLIC");
    // toString also gives "" for a missing member, so the type has to be checked to tell an empty
    // year from none.
    EXPECT_TRUE(record["year"].isString());
    EXPECT_EQ(record["year"].toString(), "");
}

TEST_F(uploadFixture, EachStepStopsTheUploadWhereItFails)
{
    // The state names the step where the upload stopped: 1 for the target, 2 for the transfer, 3
    // for the record, and 4 when all went through. Status 300 is accepted for the target but not
    // for the transfer. In the fifth case the body still has its amp_clone, so status 500 alone
    // causes the refusal; in the last the status is fine and the body is not.
    const struct
    {
        const char* what;
        serviceScript s;
        int state;
        int requests;
    } cases[] = {
        { "target refused", { 400 }, 1, 1 },
        { "target status 300 proceeds", { 300 }, 4, 3 },
        { "target without url", { 200, R"("fields":{},)", false }, 1, 1 },
        { "transfer answered 300", { 200, R"("fields":{},)", true, 300 }, 2, 2 },
        { "record refused with its shape", { 200, {}, true, 204, 500 }, 3, 3 },
        { "record without amp_clone", { 200, {}, true, 204, 201, R"({"error":"x"})" }, 3, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::String base;
        loopbackHttpServer server([&](const httpRecord& r) { return answer(c.s, base, r); });
        base = server.base();
        request.description = "warm";
        const auto result = cloneSharingClient(base).uploadClone(request, clone.getFullPathName(), token);
        EXPECT_EQ(result.getUploadState(), c.state);
        const auto seen = server.records();
        EXPECT_EQ((int) seen.size(), c.requests);
        if (seen.size() >= 2)
        {
            // Holds for targets with and without fields: {} in the cases above leaves the member
            // out, and the file is then the whole form.
            EXPECT_EQ(parseMultipart(seen[1]).back().name, "file");
        }
        if (seen.size() == 3)
        {
            EXPECT_EQ(parsed(seen[2])["amp_clone"]["description"].toString(), "warm");
        }
    }
    // no file: nothing sent
    loopbackHttpServer server([&](const httpRecord&) { return json(200, "{}"); });
    // State -1 differs from 1, where the service was asked for a target and refused.
    const auto none =
        cloneSharingClient(server.base()).uploadClone(request, folder.getChildFile("gone.tq").getFullPathName(), token);
    EXPECT_EQ(none.getUploadState(), -1);
    EXPECT_TRUE(server.records().empty());
}

TEST_F(uploadFixture, ATransferTargetOutsideHttpsIsRefused)
{
    loopbackHttpServer server([](const httpRecord& r) {
        // The target itself is answered properly, but its url is plain http to another host, which
        // breaks the rule for addresses. The name ends in .invalid, which is reserved and does not
        // resolve.
        if (r.path == "/v1/file_upload_targets")
            return json(200, R"({"target":{"key":"k","url":"http://upload.example.invalid/b","file_field":"file"}})");
        // Any later request would succeed, so a client that skipped the transfer and went on to
        // the record would show up by its state and by a second request.
        return json(200, R"({"amp_clone":{}})");
    });
    const auto result = cloneSharingClient(server.base()).uploadClone(request, clone.getFullPathName(), token);
    EXPECT_EQ(result.getUploadState(), 2);
    EXPECT_EQ(server.records().size(), 1u);
}

namespace
{
// openssl's test server with a certificate made for this run: no authority vouches for it.
class selfSignedServer
{
public:
    // On every failure port stays 0, which the test checks before it uses the server.
    explicit selfSignedServer(const juce::File& folder)
    {
        const auto key = folder.getChildFile("k.pem").getFullPathName().toStdString();
        const auto cert = folder.getChildFile("c.pem").getFullPathName().toStdString();
        // run waits for openssl to finish, so key and certificate are complete before the server
        // is started with them. -nodes leaves the key without a passphrase, which would otherwise
        // be asked for.
        if (run({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1",
                  "-keyout", key, "-out", cert })
            != 0)
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's output goes into the pipe. The child also closes its copy of the read end,
        // which belongs to this process.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Port 0 makes the system choose a free one, so runs side by side do not collide; the
        // number then has to be read from the server's output.
        std::vector<std::string> args { "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                                        cert,      "-key",     key,       "-www" };
        // Holds pointers into the strings of args, so args must not change or go away before the
        // spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        // The actions are needed for the spawn alone. This process then closes its own write end
        // too; while that stayed open, read would not see the end of the output if the server died
        // early.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // its first lines say where it listens: "ACCEPT 127.0.0.1:<port>"
        juce::String seen;
        char c = 0;
        const auto until = juce::Time::getMillisecondCounter() + 10000;
        // Stops at the first of these: a port was found, ten seconds are over, or the output
        // ended. A server that was not started leaves pid at -1, and nothing is read.
        while (pid > 0 && port == 0 && juce::Time::getMillisecondCounter() < until && ::read(fds[0], &c, 1) == 1)
        {
            seen += c;
            if (c == '\n' && seen.contains("ACCEPT"))
                port = seen.fromLastOccurrenceOf(":", false, false).trim().getIntValue();
        }
        ::close(fds[0]);
    }
    ~selfSignedServer()
    {
        // The test matters: kill with pid -1 would signal every process this user may signal. The
        // wait that follows reaps the child and makes sure it has ended before the folder with its
        // files is deleted.
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    int port = 0;

private:
    // Runs a program to its end and returns its exit code, or -1 if it could not be started or was
    // ended by a signal. Its error output is discarded.
    static int run(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        const int rc = ::posix_spawnp(&child, args[0].c_str(), &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (rc != 0)
            return -1;
        int status = 0;
        ::waitpid(child, &status, 0);
        // WEXITSTATUS has a meaning only for a process that exited by itself, hence the test
        // before it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
};
}   // namespace

TEST(CloneSharing, ASelfSignedCertificateIsRefused)
{
    const auto folder = makeTestFolder("clone-tls");
    {
        // The inner block ends the server before the folder holding its key and certificate is
        // removed.
        selfSignedServer server(folder);
        // Without a running server the check below would be false as well and would say nothing
        // about certificates.
        ASSERT_GT(server.port, 0) << "openssl s_server (Debian's openssl, installed by install-deps.sh)";
        // the server answers any request that gets through TLS with status 200
        EXPECT_FALSE(cloneSharingClient("https://127.0.0.1:" + juce::String(server.port)).checkCloneService());
    }
    folder.deleteRecursively();
}
