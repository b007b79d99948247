#pragma once
// A GET whose redirects are followed here, not by the transfer library (which takes any
// protocol it knows): each target is held to the first address's rule, https, or plain http
// to this machine only from such an address (the tests' servers). No redirect downgrades to
// http or leaves for another protocol.
#include <juce_core/juce_core.h>
#include <memory>

// https://host..., or http:// to 127.0.0.1, [::1] or localhost.
bool isHttpsOrLoopbackHttp(const juce::URL& url);

// Where a redirect from "from" to the Location text leads: an absolute address, or a path on
// the same origin; an empty URL when the rule above refuses it.
juce::URL redirectTarget(const juce::URL& from, const juce::String& location);

struct httpsAnswer
{
    int status = 0;                               // of the last answer; 0 when none came
    std::unique_ptr<juce::WebInputStream> body;   // connected, positioned at the body; null when refused or failed
};

// At most maxRedirects redirects; status is that of the last answer and body non-null only
// when a final (non-redirect) answer came from an address the rule allows.
httpsAnswer httpsGet(const juce::URL& url, const juce::String& extraHeaders, int timeoutMs, int maxRedirects = 5);
