#pragma once
#include "common/circuits/genericlistener.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <functional>

// Opens an address in the system's browser with xdg-open, the address as its own
// argument; only https:// addresses without blanks, quotes or shell metacharacters.
// The launcher is a test seam (default: the toolkit's startProgram). False when refused.
using programLauncher = std::function<juce::String(const juce::StringArray& arguments)>;
bool openInBrowser(const juce::String& url, const programLauncher& launcher = {});
// A local file (user guide, shared folder) through xdg-open the same way.
bool openWithSystem(const juce::File& file, const programLauncher& launcher = {});

// The maker's web API check for a newer build of this platform.
struct updateCheck
{
    static constexpr int buildDate = 250516;   // yymmdd of this build
    // The API's base address ("https://host"); empty: no check. Plain http only for loopback.
    juce::String baseAddress;
    juce::String platformKey { "linux-x86_64" };
    int timeoutMs = 10000;
    std::function<int()> today;                      // yymmdd; default: the local date
    std::function<juce::String()> readLastChecked;   // default: the setting "lastCheckedDate"
    std::function<void(const juce::String&)> writeLastChecked;

    struct result
    {
        bool available = false;
        juce::String url, message;
    };
    // Blocking; run it off the message thread.
    result run() const;
    // Reads an answer's body: false when it is unusable (nothing is then stored).
    bool readAnswer(const juce::MemoryBlock& body, result& r) const;
    // The address of the request, or empty when the base address is unusable.
    juce::String requestAddress() const;
    // The maker's web API base the clone-sharing requests share (readMakerApiBase; empty by default).
    static updateCheck fromSettings();
};

// The offer of a newer build.
// The listener base comes first: the dialog's buttons report to this object.
class CheckForUpdatesModal : public genericlistener, public jpseudomodaldialog
{
public:
    CheckForUpdatesModal(juce::Component* host, jSimpleArchive* archive, const juce::String& url,
                         const juce::String& message);
    void paint(juce::Graphics& g) override;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::String offerText() const;
    programLauncher launcher;   // test seam

private:
    juce::String url, message;
    float scale = 1.0f;
};
