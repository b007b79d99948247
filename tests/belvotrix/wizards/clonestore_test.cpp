// The clone store's clone download against a loopback server: a good download lands in the
// clone library under the display name, a taken name gets " (2)", and every refusal (id,
// address, file name, origin, broken file) leaves the clone folder without a file.
#include "belvotrix/wizards/clonestore.h"
#include "common/archive/attention.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/loopback_http.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace
{
// A full-length id, hex digits in dashed groups. Other tests use "abc", which is accepted as well.
constexpr const char* goodId = "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d";

// One loopback server plays the store, its API and the file host. The answers are built from the
// fixture's fields at the time of each request, so a test changes a field to change what the next
// request gets.
struct CloneStore : ::testing::Test
{
    // The folder that the library and the downloader share; stored clones go into its "clones"
    // subfolder.
    juce::File shared = makeTestFolder("clone-store");
    cloudAccessToken token;
    // A value with a leading slash gets the server's address put in front, as the port is known
    // only once the server runs. Any other value is sent as it stands, and an empty one leaves
    // "binary_url" out of the details. This default becomes the file name "Fat Plexi.tq": %20 is
    // decoded and the query dropped.
    juce::String fileUrlPath = "/files/Fat%20Plexi.tq?sig=1";   // what the API names
    // Differs from the file name, so a test can tell which of the two ended up in the library
    // entry and which on disk.
    juce::String displayName = "Fat Plexi Lead";
    juce::MemoryBlock fileBytes;
    int fileStatus = 200;
    // Goes into the reply as raw header text, so each line has to bring its own "\r\n".
    juce::String fileHeaders;   // e.g. a Location line
    juce::String detailsBody;   // instead of the details the fixture makes, when not empty
    std::unique_ptr<loopbackHttpServer> server;

    void SetUp() override
    {
        const auto bytes = clonefixture::container(clonefixture::payload({}), {});
        fileBytes.append(bytes.data(), bytes.size());
        token.set("secret-token");
        server = std::make_unique<loopbackHttpServer>([this](const httpRecord& r) { return answer(r); }, 32, 30000);
        ASSERT_TRUE(server->isListening());
    }
    void TearDown() override
    {
        // The server goes first: its handler reads the fixture's members through the captured
        // pointer, so it must have stopped before they are destroyed.
        server.reset();
        shared.deleteRecursively();
    }
    httpReply answer(const httpRecord& r)
    {
        httpReply reply;
        // The path prefix picks the role: details as JSON, the file's bytes, or 404 for everything
        // else.
        if (r.path.startsWith("/moldaven/v2/amp_clones/"))
        {
            // held by reference counts: a reply that sends its own body drops them
            juce::DynamicObject::Ptr clone = new juce::DynamicObject();
            if (fileUrlPath.isNotEmpty())
                clone->setProperty("binary_url",
                                   fileUrlPath.startsWith("/") ? server->base() + fileUrlPath : fileUrlPath);
            clone->setProperty("display_name", displayName);
            juce::DynamicObject::Ptr root = new juce::DynamicObject();
            root->setProperty("amp_clone", juce::var(clone.get()));
            reply.body = detailsBody.isNotEmpty() ? detailsBody : juce::JSON::toString(juce::var(root.get()));
        }
        else if (r.path.startsWith("/files/"))
        {
            // Status, headers and body are set independently, so a test can send a valid clone
            // with status 500, or a redirect that still carries bytes.
            reply.status = fileStatus;
            reply.contentType = "application/octet-stream";
            reply.bytes = fileBytes;
            reply.headers = fileHeaders;
        }
        else
            reply.status = 404;
        return reply;
    }
    // The store address and link() share the server's origin, which is what makes the downloader
    // treat those links as links of its store.
    cloneStoreSettings settings() const { return { server->base() + "/", server->base() }; }
    juce::String link(const juce::String& id) const { return server->base() + "/store/clone?uuid=" + id; }
    // Matches every file name, not just clone extensions, so a temporary file left in the folder
    // would be counted too.
    juce::Array<juce::File> clonesFolderFiles() const
    {
        return shared.getChildFile("clones").findChildFiles(juce::File::findFiles, false, "*");
    }
    int apiRequests() const
    {
        int n = 0;
        for (auto& r : server->records())
            n += r.path.startsWith("/moldaven/") ? 1 : 0;
        return n;
    }
    // True means that a download started and came to an end, not that it succeeded; the caller
    // reads getOutcome for that. False means that the request was refused before a download
    // started, or that none finished within ten seconds.
    bool download(cloneStoreDownloader& d, const juce::String& url)
    {
        // Taken before the request, so a download that finishes very quickly is still seen as a
        // new one.
        const int before = d.getFinishedCount();
        // This call does more than ask: for a clone link it fetches the details and starts the
        // download. False tells the web page not to follow the link.
        EXPECT_FALSE(d.mayNavigate(url));
        if (d.getOutcome() != cloneStoreDownloader::outcome::downloading)
            return false;
        return wizardTest::waitFor([&] { return d.getFinishedCount() > before; }, 10000);
    }
};

TEST_F(CloneStore, AGoodDownloadLandsInTheLibraryUnderItsDisplayName)
{
    cloneStoreDownloader d(shared, settings(), token);
    // The id is sent with a blank on either side. The path recorded below has none, so surrounding
    // blanks are trimmed before the id is checked and used.
    ASSERT_TRUE(download(d, link(juce::String(" ") + goodId + " ")));
    EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::stored);
    const auto stored = shared.getChildFile("clones/Fat Plexi.tq");
    EXPECT_EQ(d.getLastStoredFile(), stored);
    ASSERT_TRUE(stored.existsAsFile());
    EXPECT_TRUE(validateCloneContainer(stored.getFullPathName().toStdString()));
    EXPECT_EQ(clonesFolderFiles().size(), 1);   // no temporary file left

    // The library finds the entry by its file name, while cName carries the display name the API
    // gave.
    cloneLibrary library(shared);
    cloneCacheContents entry;
    ASSERT_TRUE(library.findClone("Fat Plexi.tq", entry));
    EXPECT_EQ(entry.cName, displayName);

    // the API was asked twice (before and after the download), with the token
    const auto records = server->records();
    // The order of requests is details, file, details, so the file request is records[1].
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].method, "GET");
    EXPECT_EQ(records[0].path,
              juce::String("/moldaven/v2/amp_clones/") + goodId + "?include_incompatible_versions=true");
    EXPECT_EQ(records[0].header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(records[0].header("Accept"), "application/json");
    // The address of the file comes from the API's answer and may name another host, which would
    // otherwise receive the token.
    EXPECT_FALSE(records[1].hasHeader("Authorization"));   // the file itself goes without the token
    EXPECT_EQ(apiRequests(), 2);
}

TEST_F(CloneStore, ATakenNameGetsANumberBeforeTheExtension)
{
    cloneStoreDownloader d(shared, settings(), token);
    ASSERT_TRUE(download(d, link("abc")));
    // Each download is waited for, so the earlier file already exists when the next name is
    // chosen. The first copy keeps the plain name, and the numbers run from 2.
    ASSERT_TRUE(download(d, link("abc")));
    ASSERT_TRUE(download(d, link("abc")));
    EXPECT_TRUE(shared.getChildFile("clones/Fat Plexi.tq").existsAsFile());
    EXPECT_TRUE(shared.getChildFile("clones/Fat Plexi (2).tq").existsAsFile());
    EXPECT_EQ(d.getLastStoredFile(), shared.getChildFile("clones/Fat Plexi (3).tq"));
}

TEST_F(CloneStore, LinksThatAskForNoCloneOfTheStoreNavigate)
{
    cloneStoreDownloader d(shared, settings(), token);
    // True lets the web page go on to the address. Here the origin is the store's, but the link
    // asks for no clone.
    EXPECT_TRUE(d.mayNavigate(server->base() + "/store/browse?page=2"));
    EXPECT_TRUE(d.mayNavigate("https://elsewhere.example/clone?uuid=abc"));
    EXPECT_TRUE(d.mayNavigate("http://127.0.0.1:1/clone?uuid=abc"));   // another port, another origin
    // With an empty store address no origin can match, so even a link that is well formed for this
    // server is left to the web page.
    cloneStoreDownloader noStore(shared, { {}, server->base() }, token);
    EXPECT_TRUE(noStore.mayNavigate(link("abc")));
    // None of these links reached the API or touched the outcome.
    EXPECT_EQ(apiRequests(), 0);
    EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::none);
}

TEST_F(CloneStore, BadIdsAreRefusedWithoutAsking)
{
    cloneStoreDownloader d(shared, settings(), token);
    // "0a1b-2c" consists of permitted characters, yet it is refused: dashes count only in the
    // grouping of a full id. "abc def" fails because trimming covers the ends of the id and not a
    // blank inside it.
    for (auto id : { "", "../../etc", "abc/def", "abc;rm", "0a1b-2c", "xyz", "abc%2F", "abc def" })
    {
        EXPECT_FALSE(d.mayNavigate(link(id))) << id;
        EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::refusedId) << id;
    }
    EXPECT_FALSE(d.mayNavigate(server->base() + "/store/clone-uuid"));   // no "=": no id
    EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::refusedId);
    EXPECT_EQ(apiRequests(), 0);
    // Upper-case hex digits without dashes pass as well.
    EXPECT_TRUE(cloneStoreRules::isValidCloneId("ABCDEF0123"));
    EXPECT_TRUE(cloneStoreRules::isValidCloneId(goodId));
}

TEST_F(CloneStore, RefusedAddressesAndFileNamesDownloadNothing)
{
    struct refusal
    {
        const char* binaryUrl;
        cloneStoreDownloader::outcome expected;
    };
    using o = cloneStoreDownloader::outcome;
    // The first three fail on the address: none given, a protocol other than http, and plain http
    // to a foreign host. The others have an acceptable address and fail on the name taken from it.
    // The name is judged after decoding: "%2E%2E" is "..", and "..%2Fescape.tq" is "../escape.tq".
    // A name in the query doesn't count, and in "amp.tq.sh" the last extension decides.
    for (auto r :
         { refusal { "", o::noDetails }, refusal { "ftp://127.0.0.1/files/a.tq", o::noDetails },
           refusal { "http://files.example/a.tq", o::noDetails }, refusal { "/files/", o::refusedName },
           refusal { "/files/?name=a.tq", o::refusedName }, refusal { "/files/.", o::refusedName },
           refusal { "/files/..", o::refusedName }, refusal { "/files/%2E%2E", o::refusedName },
           refusal { "/files/amp.exe", o::refusedName }, refusal { "/files/amp.tq.sh", o::refusedName },
           refusal { "/files/..%2Fescape.tq", o::refusedName }, refusal { "/files/.hidden.tq", o::refusedName } })
    {
        fileUrlPath = r.binaryUrl;
        cloneStoreDownloader d(shared, settings(), token);
        // The details are fetched and judged within this call, so the outcome can be read straight
        // after it without waiting.
        EXPECT_FALSE(d.mayNavigate(link("abc"))) << r.binaryUrl;
        EXPECT_EQ(d.getOutcome(), r.expected) << r.binaryUrl;
    }
    EXPECT_TRUE(clonesFolderFiles().isEmpty());
    // "../escape.tq", taken relative to the clones folder, would have landed here.
    EXPECT_FALSE(shared.getChildFile("escape.tq").exists());
    // Refusing comes before fetching: the server saw the requests for details and none for a file.
    for (auto& rec : server->records())
        EXPECT_FALSE(rec.path.startsWith("/files/")) << rec.path;
}

TEST_F(CloneStore, ABrokenOrRefusedFileLeavesNothingBehind)
{
    // Two separate reasons to reject: status 200 with bytes that are no clone, and status 500 with
    // a valid clone as its body.
    for (int status : { 200, 500 })
    {
        fileStatus = status;
        if (status == 200)
            fileBytes = juce::MemoryBlock("not a clone at all", 18);
        else
        {
            // The round before replaced the bytes. Without a valid container here, the content
            // would explain the refusal and the status would go untested.
            const auto bytes = clonefixture::container(clonefixture::payload({}), {});
            fileBytes = juce::MemoryBlock(bytes.data(), bytes.size());
        }
        cloneStoreDownloader d(shared, settings(), token);
        // True although the file is bad: the download ran to its end, and the outcome says how.
        ASSERT_TRUE(download(d, link("abc"))) << status;
        EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::badFile) << status;
        EXPECT_TRUE(clonesFolderFiles().isEmpty()) << status;
    }
}

TEST_F(CloneStore, ANewRequestCancelsTheRunningDownload)
{
    cloneStoreDownloader d(shared, settings(), token);
    EXPECT_FALSE(d.mayNavigate(link("abc")));
    // Sent without waiting, so the first download may still be running when this one begins.
    EXPECT_FALSE(d.mayNavigate(link("def")));
    ASSERT_TRUE(wizardTest::waitFor([&] { return d.getFinishedCount() >= 1; }, 10000));
    // Gives a late result of the first download time to show up before the folder is read.
    wizardTest::runFor(200);
    // at most the second download stored a file; no temporary file is left
    for (auto& f : clonesFolderFiles())
        EXPECT_TRUE(f.getFileName().startsWith("Fat Plexi")) << f.getFileName();
    EXPECT_LE(clonesFolderFiles().size(), 2);
}

TEST_F(CloneStore, TheFileFollowsRedirectsOnlyToHttpsOrThisMachine)
{
    // A valid clone, so following a redirect to the other server would end in "stored"; badFile
    // therefore shows that the redirect was not followed.
    const auto bytes = clonefixture::container(clonefixture::payload({}), {});
    loopbackHttpServer elsewhere(
        [&](const httpRecord&) {
            httpReply r;
            r.contentType = "application/octet-stream";
            r.bytes = juce::MemoryBlock(bytes.data(), bytes.size());
            return r;
        },
        8, 30000, "127.0.0.2");
    ASSERT_TRUE(elsewhere.isListening());
    // plain http to a host other than this machine's names, another protocol, no target
    for (const auto& to : { elsewhere.base() + "/files/a.tq", juce::String("ftp://127.0.0.1/a.tq"), juce::String() })
    {
        SCOPED_TRACE(to.toStdString());
        fileStatus = 302;
        // An empty target gives a 302 without a Location line, the "no target" case.
        fileHeaders = to.isEmpty() ? juce::String() : "Location: " + to + "\r\n";
        cloneStoreDownloader d(shared, settings(), token);
        ASSERT_TRUE(download(d, link("abc")));
        EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::badFile);
        EXPECT_TRUE(clonesFolderFiles().isEmpty());
    }
    // The target is judged before it is contacted, so the other server saw no request at all.
    EXPECT_TRUE(elsewhere.records().empty());

    // a redirect on this machine's own server is followed
    fileStatus = 200;
    fileHeaders = {};
    // Keeps the original path, because fileUrlPath is pointed at the second server below while
    // that server's handler still needs the old value for its Location line.
    const auto good = fileUrlPath;
    loopbackHttpServer mover(
        [&](const httpRecord&) {
            httpReply r;
            r.status = 307;
            r.headers = "Location: " + server->base() + good + "\r\n";
            return r;
        },
        8, 30000);
    // This address doesn't start with a slash, so answer() passes it on unchanged. The chain is
    // then details from the first server, a 307 from this one, and the file from the first server
    // again, under the same file name.
    fileUrlPath = mover.base() + "/files/Fat%20Plexi.tq";
    cloneStoreDownloader d(shared, settings(), token);
    ASSERT_TRUE(download(d, link("abc")));
    EXPECT_EQ(d.getOutcome(), cloneStoreDownloader::outcome::stored);
    EXPECT_EQ(mover.records().size(), 1u);
    EXPECT_TRUE(shared.getChildFile("clones/Fat Plexi.tq").existsAsFile());
}

TEST_F(CloneStore, DetailsAnswersAreReadBoundedAndATokenWithALineBreakIsNeverSent)
{
    // 100,000 "[" overflowed the stack of the framework's JSON parser
    for (const auto& body : { juce::String::repeatedString("[", 100000), juce::String("{\"amp_clone\": \"\xff\"}"),
                              juce::String::repeatedString("{\"a\":", 100000) })
    {
        detailsBody = body;
        cloneStoreDownloader d(shared, settings(), token);
        // Called directly, without a link or a download. An answer that can't be used yields an
        // empty download address.
        EXPECT_TRUE(d.requestCloneDetails("abc").downloadUrl.isEmpty());
    }
    detailsBody = {};
    // Taken after the three odd answers, whose requests did reach the API, so that the comparison
    // below covers the bad tokens alone.
    const int asked = apiRequests();
    // A carriage return with line feed, a bare line feed, and another control character. Put into
    // a header, a line break would end it and let the rest of the token pass as a header of its
    // own.
    for (const auto* bad : { "secret\r\nX-Injected: 1", "secret\nHost: evil.test", "a\x01b" })
    {
        cloudAccessToken t;
        t.set(bad);
        cloneStoreDownloader d(shared, settings(), t);
        EXPECT_TRUE(d.requestCloneDetails("abc").downloadUrl.isEmpty()) << bad;
    }
    // The token is checked before anything is sent, so the count hasn't moved.
    EXPECT_EQ(apiRequests(), asked);
    for (const auto& r : server->records())
        EXPECT_FALSE(r.hasHeader("X-Injected"));
    // the good token still asks, with its own header and no hand-made Host line
    cloneStoreDownloader d(shared, settings(), token);
    // The same id works with a good token, so the empty results above came from the tokens.
    EXPECT_FALSE(d.requestCloneDetails("abc").downloadUrl.isEmpty());
    const auto records = server->records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(records.back().header("Host"), server->base().fromFirstOccurrenceOf("://", false, false));
}

TEST(CloneStoreRules, FileNamesAndOrigins)
{
    // The query and fragment are cut off and %20 is decoded; ".sc" is accepted besides ".tq".
    EXPECT_EQ(cloneStoreRules::fileNameFromDownloadUrl("https://cdn.example/x/Amp%20One.sc?token=abc#frag"),
              "Amp One.sc");
    // The extension is compared without regard to case, while the name keeps its own.
    EXPECT_EQ(cloneStoreRules::fileNameFromDownloadUrl("https://cdn.example/x/AMP.TQ"), "AMP.TQ");
    // %5C decodes to a backslash, which separates folders on Windows, so the result is empty.
    EXPECT_EQ(cloneStoreRules::fileNameFromDownloadUrl("https://cdn.example/x/a%5Cb.tq"), "");
    // Scheme and host are lower-cased and the user part dropped, while the port stays, so two
    // origins can be compared as plain strings.
    EXPECT_EQ(cloneStoreRules::originOf("HTTPS://User@Store.Example:8443/path?q"), "https://store.example:8443");
    EXPECT_EQ(cloneStoreRules::originOf("no origin"), "");
}

TEST(CloudBrowsePage, WithoutAStoreAddressThePageSaysSo)
{
    CloudBrowsePage page(750, 500, {}, { {}, "https://api.example" }, false);
    EXPECT_FALSE(page.hasStoreAddress());
    // Without a usable store address no web view is made, and the page draws the notice instead.
    EXPECT_EQ(page.getWebView(), nullptr);
    // in the user's words: no names from the options file
    EXPECT_EQ(page.noticeText(), "No clone store is set up, so there are no shared clones to browse here.");
    const auto shot = wizardTest::render(page);
    EXPECT_EQ(shot.getPixelAt(5, 5), juce::Colour(0xFF222226));
    bool text = false;
    // Scans the row at half the page's height for a bright pixel, since the notice is light text
    // on a dark ground.
    for (int x = 40; x < 710 && ! text; ++x)
        text = shot.getPixelAt(x, 250).getBrightness() > 0.7f;
    EXPECT_TRUE(text);
    wizardTest::saveShot(page, "clone_store_no_address");
    CloudBrowsePage plain(750, 500, {}, { "http://store.example", "https://api.example" }, false);
    EXPECT_FALSE(plain.hasStoreAddress());   // plain http only to this machine
}

TEST(CloudAccessToken, CopiesAreIndependent)
{
    cloudAccessToken t;
    t.set("one");
    // Holds its own string: a later set() changes what get() returns from then on, not what a
    // caller already took.
    const auto copy = t.get();
    t.set("two");
    EXPECT_EQ(copy, "one");
    EXPECT_EQ(t.get(), "two");
}
}   // namespace

namespace
{
// Catches the page's two visible effects, attention boxes and loaded addresses, as lists of
// strings, so the tests need neither a real box nor a network.
struct StorePage : ::testing::Test
{
    cloudAccessToken token;
    juce::Component host;
    juce::StringArray loaded, boxes;
    // Declared last and so destroyed first, while the token, the parent component and the lists
    // that its callback writes to still exist.
    std::unique_ptr<CloudBrowsePage> page;
    void SetUp() override
    {
        // Notes the title and drops the callback, so no box is ever answered.
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { boxes.add(r.title); });
        host.setBounds(0, 0, 800, 600);
        page = std::make_unique<CloudBrowsePage>(750, 500, juce::File(),
                                                 cloneStoreSettings { "https://store.example/", "https://api.example" },
                                                 false, token);
        // Set before the page is first shown, so that every load in the test ends up in the list.
        page->loadAddress = [this](const juce::String& a) { loaded.add(a); };
        page->setVisible(false);
        host.addChildComponent(*page);
    }
    void TearDown() override
    {
        // The hook outlives the fixture and the one set above captured it. Replacing it keeps a
        // later box from writing into a destroyed list.
        setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
    }
};

TEST_F(StorePage, TheStoreLoadsOnceATokenExistsAndAgainOnlyForANewOne)
{
    page->setVisible(true);   // no token yet: the entry is loaded with an empty token
    EXPECT_EQ(loaded.size(), 0);
    token.set("tok en&1");
    // Called directly, so the test controls when the page looks for a new token.
    page->tick();   // the first token while visible: the box, then the store
    EXPECT_EQ(boxes.joinIntoString(","), "Access Token Expired");
    ASSERT_EQ(loaded.size(), 1);
    // The token is percent-encoded: the blank becomes %20 and "&" becomes %26, which would
    // otherwise read as the start of another parameter.
    EXPECT_EQ(loaded[0], "https://store.example/auth/callback#auth_token=tok%20en%261");
    page->tick();
    page->setVisible(false);
    page->setVisible(true);
    EXPECT_EQ(loaded.size(), 1);   // same token: not reloaded
    page->setVisible(false);
    token.set("second");
    page->tick();   // hidden: no box
    EXPECT_EQ(boxes.size(), 1);
    // The token changed while the page was hidden; showing the page is what loads the store with
    // it.
    page->setVisible(true);
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_TRUE(loaded[1].endsWith("=second"));
}
}   // namespace
