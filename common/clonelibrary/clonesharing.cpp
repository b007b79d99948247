/*
 * Talks to the clone-sharing service in blocking calls: small JSON requests go through juce::URL,
 * the clone file itself through a libcurl multipart form. The address is judged once, in the
 * constructor, and calls that carry a token also check its characters before a request is made.
 * Answers are read by helpers that turn a wrong shape into empty values, so a failed request and
 * an odd answer look alike to the readers. An upload runs three steps in fixed order, and
 * uploadState rises only as each stage is reached, so an early return reports how far it came.
 */
#include "common/clonelibrary/clonesharing.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include <juce_cryptography/juce_cryptography.h>
#include <curl/curl.h>
#include <mutex>

namespace
{
// The transfer library's global state is set up once per process and never torn down:
// the framework's URL streams use the same library.
void initialiseTransferLibrary()
{
    static std::once_flag once;
    // Worker threads may arrive here together: call_once lets one run the setup and holds the
    // others until it has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Cuts the host out of the address text and compares it whole, so a longer name that merely starts
// with "localhost" does not match. After the scheme, "localhost:8080/x" loses the path, then the
// port, and leaves "localhost". Without "://" the rest is empty and the answer is false.
bool isLoopbackHost(const juce::String& address)
{
    auto rest = address.fromFirstOccurrenceOf("://", false, false).upToFirstOccurrenceOf("/", false, false);
    rest = rest.fromLastOccurrenceOf("@", false, false);   // no user part may hide the host
    juce::String host;
    // An IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:8080" gives
    // "[::1]", where a cut at the first colon would leave only "[".
    if (rest.startsWithChar('['))
        host = rest.upToFirstOccurrenceOf("]", true, false);
    else
        host = rest.upToFirstOccurrenceOf(":", false, false);
    return host == "127.0.0.1" || host == "[::1]" || host.equalsIgnoreCase("localhost");
}

// A token is one header value: a line break in it would add headers of its own.
bool isPlainToken(const juce::String& token)
{
    for (auto c : token)
        if (c < 0x20 || c == 0x7f)
            return false;
    // Only control characters are refused; an empty token passes.
    return true;
}

// The headers travel as one block of text with a line break after each, which is why callers must
// put the token through isPlainToken first.
juce::String tokenHeaders(const juce::String& token, bool jsonBody)
{
    // no hand-made Host line: the transfer library sends the address's own
    juce::String h = "Accept: application/json\nAuthorization: Bearer " + token + "\n";
    if (jsonBody)
        h << "Content-Type: application/json\n";
    return h;
}

struct jsonAnswer
{
    int status = 0;
    // Says only that a stream was opened; whether the service agreed is told by status. The body
    // stays void when the answer does not parse.
    bool answered = false;
    juce::var body;
};

jsonAnswer request(const juce::String& address, const juce::String& headers, const juce::String* postBody,
                   int timeoutMs, int redirects)
{
    initialiseTransferLibrary();
    juce::URL url(address);
    if (postBody != nullptr)
        url = url.withPOSTData(*postBody);
    jsonAnswer a;
    // The status is written through the pointer into a, so a has to exist before the stream is
    // created. Parameters stay in the address because the POST body is already complete.
    const auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                             .withExtraHeaders(headers)
                             .withConnectionTimeoutMs(timeoutMs)
                             .withNumRedirectsToFollow(redirects)
                             .withStatusCode(&a.status)
                             .withHttpRequestCmd(postBody != nullptr ? "POST" : "GET");
    auto stream = url.createInputStream(options);
    if (stream == nullptr)
        return a;
    a.answered = true;
    // answers are small JSON texts: read at most 4 MiB
    juce::MemoryBlock data;
    // A longer answer is cut off at 4194304 bytes, which leaves incomplete JSON.
    stream->readIntoMemoryBlock(data, 4 * 1024 * 1024);
    juce::var parsed;
    if (parseBoundedJson(data, parsed))
        a.body = parsed;
    return a;
}

// A value that is not an object gives a void var instead of a crash, so calls can be nested
// without checking each level.
juce::var member(const juce::var& v, const char* name)
{
    auto* o = v.getDynamicObject();
    return o != nullptr ? o->getProperty(name) : juce::var();
}

// Needed beside member(), which returns void both for an absent member and for one that is null.
bool hasMember(const juce::var& v, const char* name)
{
    auto* o = v.getDynamicObject();
    return o != nullptr && o->hasProperty(name);
}

// libcurl takes a return value other than the number of bytes offered as a write error and aborts
// the transfer. With no callback set it would print the answer to standard output.
size_t appendResponseText(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// The file transfer: the target's fields in the service's order, then the file. True for a
// 2xx answer.
bool transferFile(const juce::String& targetUrl, const juce::String& fileField, const juce::var& fields,
                  const juce::File& file, int connectTimeoutMs, int transferTimeoutSeconds)
{
    initialiseTransferLibrary();
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return false;
    curl_mime* form = curl_mime_init(curl);
    // The properties keep the order in which they were added. When fields is no object, the form
    // holds the file part alone.
    if (auto* o = fields.getDynamicObject())
        for (const auto& p : o->getProperties())
        {
            auto* part = curl_mime_addpart(form);
            curl_mime_name(part, p.name.toString().toRawUTF8());
            // libcurl copies names and values here, so the temporary strings may die at the end of
            // each line.
            curl_mime_data(part, p.value.toString().toRawUTF8(), CURL_ZERO_TERMINATED);
        }
    auto* filePart = curl_mime_addpart(form);
    curl_mime_name(filePart, fileField.toRawUTF8());
    // Only the path is stored now; the contents are read from disk during curl_easy_perform, so
    // the file must stay in place until then.
    curl_mime_filedata(filePart, file.getFullPathName().toRawUTF8());
    curl_mime_type(filePart, "application/octet-stream");
    // A header name with nothing after the colon removes that header. Otherwise libcurl may send
    // "Expect: 100-continue" and pause for a reply before the body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    std::string response;
    const bool loopbackHttp = targetUrl.startsWithIgnoreCase("http://") && isLoopbackHost(targetUrl);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
    curl_easy_setopt(curl, CURLOPT_URL, targetUrl.toRawUTF8());
    // the address comes from the service: https only (plain http to this machine for tests),
    // never redirected, bounded in time
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopbackHttp ? "http" : "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which matters when the upload runs on a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, (long) connectTimeoutMs);
    // Limits the whole transfer, connecting included. The casts to long are required because
    // curl_easy_setopt is variadic and cannot convert an int.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, (long) transferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendResponseText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    // Stays 0 when the transfer itself fails, which the range test at the end turns into false.
    long code = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // The handle refers to the form and the header list, so it goes first and they are freed after
    // it.
    curl_easy_cleanup(curl);
    curl_mime_free(form);
    curl_slist_free_all(headers);
    return code >= 200 && code < 300;
}
}   // namespace

// Trailing slashes are dropped because every path appended to base starts with one.
cloneSharingClient::cloneSharingClient(juce::String baseAddress)
    : base(baseAddress.trimCharactersAtEnd("/")), usable(isAllowedAddress(baseAddress))
{
}

bool cloneSharingClient::isAllowedAddress(const juce::String& address)
{
    if (address.startsWithIgnoreCase("https://"))
        return address.length() > 8;
    return address.startsWithIgnoreCase("http://") && isLoopbackHost(address);
}

juce::String cloneSharingClient::configuredBaseAddress()
{
    const auto address = readMakerApiBase();
    return address.isNotEmpty() ? address : juce::String(defaultBaseAddress);
}

bool cloneSharingClient::checkCloneService() const
{
    if (! usable)
        return false;
    // Needs no token, and only 200 counts: another 2xx status is reported as not available.
    const auto a = request(base + "/moldaven/v2/health", {}, nullptr, connectionTimeoutMs, 0);
    return a.answered && a.status == 200;
}

juce::StringArray cloneSharingClient::fetchCloneGenres(const juce::String& accessToken) const
{
    juce::StringArray genres;
    if (! usable || ! isPlainToken(accessToken))
        return genres;
    const auto a =
        request(base + "/moldaven/v3/genres", tokenHeaders(accessToken, false), nullptr, connectionTimeoutMs, 0);
    return genresOfAnswer(a.body);
}

// Expects {"genres": {"guitar": [{"name": "Rock"}, {}]}}, which gives "Rock" and "None": an entry
// without a name keeps its place in the list. Any other shape gives an empty list.
juce::StringArray cloneSharingClient::genresOfAnswer(const juce::var& answer)
{
    juce::StringArray genres;
    const auto guitar = member(member(answer, "genres"), "guitar");
    if (const auto* list = guitar.getArray())
        for (const auto& g : *list)
            genres.add(hasMember(g, "name") ? member(g, "name").toString() : juce::String("None"));
    return genres;
}

ArtistProfile cloneSharingClient::fetchArtistProfile(const juce::String& accessToken) const
{
    ArtistProfile p;
    if (! usable || ! isPlainToken(accessToken))
        return p;
    const auto a =
        request(base + "/moldaven/v2/artists/me", tokenHeaders(accessToken, false), nullptr, connectionTimeoutMs, 0);
    return artistOfAnswer(a.body);
}

ArtistProfile cloneSharingClient::artistOfAnswer(const juce::var& answer)
{
    ArtistProfile p;
    const auto artist = member(answer, "artist");
    // Both members or nothing: with one missing, the profile stays empty and found stays false.
    if (artist.isObject() && hasMember(artist, "display_name") && hasMember(artist, "id"))
    {
        p.displayName = member(artist, "display_name").toString();
        p.id = member(artist, "id").toString();
        p.found = true;
    }
    return p;
}

CloneUploadResult cloneSharingClient::uploadClone(const CloneUploadRequest& r, const juce::String& clonePath,
                                                  const juce::String& accessToken) const
{
    CloneUploadResult result { r, clonePath, -1 };
    // juce::File expects an absolute path, so a relative one becomes the empty File, which fails
    // the existence test below.
    const juce::File file = juce::File::isAbsolutePath(clonePath) ? juce::File(clonePath) : juce::File();
    if (! file.existsAsFile())
        return result;
    // Set before the next checks, so a refused address or token also ends as 1, with nothing sent.
    result.uploadState = 1;
    if (! usable || ! isPlainToken(accessToken))
        return result;

    // 1. the upload target
    auto* target = new juce::DynamicObject();
    target->setProperty("file_name", file.getFileName());
    target->setProperty("hash_md5", juce::MD5(file).toHexString().toLowerCase());
    target->setProperty("file_size", (juce::int64) file.getSize());
    // The var takes over the raw DynamicObject by reference count, so nothing here deletes it.
    const auto body1 = juce::JSON::toString(juce::var(target), true);
    const auto a1 =
        request(base + "/v1/file_upload_targets", tokenHeaders(accessToken, true), &body1, connectionTimeoutMs, 0);
    const auto t = member(a1.body, "target");
    if (! a1.answered || a1.status < 200 || a1.status > 300 || ! t.isObject() || ! hasMember(t, "key")
        || ! hasMember(t, "url") || ! hasMember(t, "file_field"))
        return result;
    // The key ties the transferred file to the record made in step 3; the caller gets it back in
    // the result as well.
    result.request.uploadKey = member(t, "key").toString();
    result.uploadState = 2;

    // 2. the file transfer
    if (! transferFile(member(t, "url").toString(), member(t, "file_field").toString(), member(t, "fields"), file,
                       connectionTimeoutMs, transferTimeoutSeconds))
        return result;
    result.uploadState = 3;

    // 3. the clone record
    auto* clone = new juce::DynamicObject();
    // Refers to the result's copy, not to r: only the copy has the upload key.
    const auto& q = result.request;
    clone->setProperty("amp_type", q.ampType);
    clone->setProperty("display_name", q.displayName);
    clone->setProperty("binary_file_upload_key", q.uploadKey);
    auto* by = new juce::DynamicObject();
    by->setProperty("id", q.creatorId);
    by->setProperty("name", q.creatorName);
    clone->setProperty("created_by", juce::var(by));
    clone->setProperty("created_with", "Belvotrix Desktop");
    clone->setProperty("clone_type", q.cloneType);
    clone->setProperty("stomp_type", q.stompType);
    clone->setProperty("release_type", "RELEASE_TYPE_PUBLIC");
    // Left out when empty, while the other texts are sent even if empty.
    if (q.description.isNotEmpty())
        clone->setProperty("description", q.description);
    clone->setProperty("genre", q.genre);
    clone->setProperty("year", q.year);
    auto* outer = new juce::DynamicObject();
    outer->setProperty("amp_clone", juce::var(clone));
    const auto body3 = juce::JSON::toString(juce::var(outer), true);
    const auto a3 =
        request(base + "/moldaven/v2/amp_clones", tokenHeaders(accessToken, true), &body3, connectionTimeoutMs, 0);
    // an error page that happens to name amp_clone does not count: the status must say success
    if (a3.answered && a3.status >= 200 && a3.status < 300 && hasMember(a3.body, "amp_clone"))
        result.uploadState = 4;
    // State 3 here means the file was transferred but has no record; calling again starts over
    // from step 1 with a new target.
    return result;
}
