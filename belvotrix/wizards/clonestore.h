#pragma once
// The clone store page: the store's web site in the program's web view, signed in with the
// user's access token. A store link that asks for a clone is not followed: the clone's
// download address and display name are asked of the clone-sharing API, the file is
// downloaded beside the clone folder under a temporary name and renamed into "clones"
// only when it is a valid clone container, and its metadata "name" becomes the display name.
//
// What comes from outside is checked: only links of the store's own origin are intercepted;
// the clone id is a UUID or hex string; the file name is the last part of the download
// address without its query, never empty, "." or "..", and ends in ".tq" or ".sc"; both
// addresses must be https (or http to this machine).
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <atomic>
#include <functional>
#include <memory>

// The current access token of the account sign-in, copied in and out under a lock.
class cloudAccessToken
{
public:
    void set(const juce::String& token);
    juce::String get() const;
    static cloudAccessToken& process();   // the program's token

private:
    mutable juce::CriticalSection lock;
    juce::String token;
};

struct cloneDetails
{
    juce::String downloadUrl, displayName;
};

namespace cloneStoreRules
{
bool isValidCloneId(const juce::String& id);
// The clone id of a store link: the text after its first "=", trimmed; empty when none.
juce::String cloneIdFromLink(const juce::String& url);
// The file name a download address names, or empty when it is refused.
juce::String fileNameFromDownloadUrl(const juce::String& url);
// name, or "name (2).tq", "name (3).tq"... the first that is free in folder.
juce::File freeTarget(const juce::File& folder, const juce::String& fileName);
// "scheme://host[:port]" in lower case; empty for an address without one.
juce::String originOf(const juce::String& url);
}   // namespace cloneStoreRules

// The store's addresses: options "sCloneStoreAddress" (none by default) and the
// clone-sharing API (the maker's web API base, readMakerApiBase).
struct cloneStoreSettings
{
    juce::String storeAddress, apiAddress;
    static cloneStoreSettings configured();
};

class cloneStoreDownloader
{
public:
    // What happened to the last clone request, for the page and the tests.
    enum class outcome
    {
        none,
        refusedId,
        noDetails,
        refusedName,
        startFailed,
        downloading,
        cancelled,
        badFile,
        stored
    };

    cloneStoreDownloader(const juce::File& sharedFolder, cloneStoreSettings settings,
                         cloudAccessToken& token = cloudAccessToken::process());
    ~cloneStoreDownloader();

    // The web view's question before it navigates: false when the link asked for a clone
    // (whether or not a download started).
    bool mayNavigate(const juce::String& url);
    cloneDetails requestCloneDetails(const juce::String& id) const;
    static cloneDetails detailsOfAnswer(const juce::MemoryBlock& body);   // the JSON answer's fields
    // The store entry address that the token follows, or empty when no store address is usable.
    juce::String entryAddress() const;

    outcome getOutcome() const { return state.load(); }
    juce::File getLastStoredFile() const;
    int getFinishedCount() const { return finishedCount.load(); }
    int connectionTimeoutMs = 5000;

private:
    class transfer;
    void cancelDownload();
    void finish(transfer& t, bool success);

    juce::File shared;
    cloneStoreSettings settings;
    cloudAccessToken& token;
    std::unique_ptr<transfer> currentTask;
    juce::File currentTemp;
    std::atomic<outcome> state { outcome::none };
    std::atomic<int> finishedCount { 0 };
    mutable juce::CriticalSection resultLock;
    juce::File lastStored;
};

class CloudBrowseComponent : public juce::WebBrowserComponent
{
public:
    CloudBrowseComponent(const juce::File& sharedFolder, const cloneStoreSettings& settings,
                         cloudAccessToken& token = cloudAccessToken::process());
    bool pageAboutToLoad(const juce::String& newURL) override;
    cloneStoreDownloader& getDownloader() { return downloader; }

private:
    cloneStoreDownloader downloader;
};

// The page under the title bar; without a store address it says so and loads nothing.
// The store is loaded (again) when the page shows with a token it has not loaded yet.
class CloudBrowsePage : public juce::Component, private juce::Timer
{
public:
    // withWebView false: no web view is made (tests); addresses go to loadAddress instead.
    CloudBrowsePage(int width, int height, const juce::File& sharedFolder = {},
                    cloneStoreSettings settings = cloneStoreSettings::configured(), bool withWebView = true,
                    cloudAccessToken& token = cloudAccessToken::process());
    ~CloudBrowsePage() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    // Loads the store entry with the current token unless that token is loaded already.
    void refreshPage();
    bool hasStoreAddress() const { return storeUsable; }
    CloudBrowseComponent* getWebView() const { return web.get(); }
    juce::String noticeText() const;
    const juce::String& getLastLoadedToken() const { return lastLoadedToken; }
    std::function<void(const juce::String& address)> loadAddress;
    void tick() { timerCallback(); }

private:
    void timerCallback() override;
    cloudAccessToken& token;
    cloneStoreDownloader addresses;
    std::unique_ptr<CloudBrowseComponent> web;
    juce::String currentToken, lastLoadedToken;
    bool storeUsable = false;
};

// The Linux web view runs in a child process of the program itself: the program's main
// calls this first and returns its result when it is not -1.
int cloudWebViewChildMain(int argc, const char* argv[]);
