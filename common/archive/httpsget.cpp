/*
 * Runs a GET one hop at a time with the library's own redirect following switched off, so each new
 * address passes redirectTarget before a connection is opened to it. A refused target comes back
 * as an empty URL, which ends the loop with the last status and no body.
 */
#include "common/archive/httpsget.h"

namespace
{
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isLoopbackHttp(const juce::URL& url)
{
    const auto host = url.getDomain();
    return url.getScheme() == "http" && (host == "127.0.0.1" || host == "[::1]" || host.equalsIgnoreCase("localhost"));
}
}   // namespace

bool isHttpsOrLoopbackHttp(const juce::URL& url)
{
    return url.getDomain().isNotEmpty() && (url.getScheme() == "https" || isLoopbackHttp(url));
}

juce::URL redirectTarget(const juce::URL& from, const juce::String& location)
{
    if (location.isEmpty() || location.containsAnyOf(" \t\r\n"))
        return {};
    const auto origin = from.getScheme() + "://" + from.getDomain()
                        + (from.getPort() > 0 ? ":" + juce::String(from.getPort()) : juce::String());
    // Only a single leading slash is joined to the origin, port included; a text starting with two
    // slashes has no scheme and is refused below.
    const juce::URL to(location.startsWithChar('/') && ! location.startsWith("//") ? origin + location : location);
    if (to.getDomain().isEmpty() || to.getDomain().containsAnyOf("@"))
        return {};
    if (to.getScheme() == "https" || (isLoopbackHttp(to) && isLoopbackHttp(from)))
        return to;
    return {};
}

httpsAnswer httpsGet(const juce::URL& first, const juce::String& extraHeaders, int timeoutMs, int maxRedirects)
{
    httpsAnswer a;
    if (! isHttpsOrLoopbackHttp(first))
        return a;
    auto url = first;
    for (int hop = 0;; ++hop)
    {
        auto stream = std::make_unique<juce::WebInputStream>(url, false);
        stream->withExtraHeaders(extraHeaders).withConnectionTimeout(timeoutMs).withNumRedirectsToFollow(0);
        const bool connected = stream->connect(nullptr);
        a.status = stream->getStatusCode();
        if (! connected)
            return a;
        if (! isRedirect(a.status))
        {
            a.body = std::move(stream);
            return a;
        }
        // hop counts from 0, so maxRedirects 5 allows six requests in all.
        if (hop >= maxRedirects)
            return a;
        url = redirectTarget(url, stream->getResponseHeaders()["Location"].trim());
        if (url.isEmpty())
            return a;
    }
}
