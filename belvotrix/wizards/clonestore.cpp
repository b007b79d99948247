#include "belvotrix/wizards/clonestore.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/httpsget.h"
#include "common/archive/sharedfolder.h"
#include "common/clonelibrary/clonesharing.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"

namespace juce
{
int juce_gtkWebkitMain(int argc, const char* argv[]);
}

void cloudAccessToken::set(const juce::String& t)
{
    const juce::ScopedLock sl(lock);
    token = t;
}

juce::String cloudAccessToken::get() const
{
    const juce::ScopedLock sl(lock);
    return juce::String(token.toRawUTF8());   // a copy of its own, not a shared reference
}

cloudAccessToken& cloudAccessToken::process()
{
    static cloudAccessToken t;
    return t;
}

namespace cloneStoreRules
{
bool isValidCloneId(const juce::String& id)
{
    if (id.isEmpty() || id.length() > 64)
        return false;
    int digits = 0;
    for (auto c : id)
    {
        if (juce::CharacterFunctions::getHexDigitValue(c) >= 0)
            ++digits;
        else if (c != '-')
            return false;
    }
    if (digits == id.length())
        return true;
    // with hyphens only as a UUID writes them: 8-4-4-4-12
    juce::StringArray groups;
    groups.addTokens(id, "-", {});
    const int lengths[] = { 8, 4, 4, 4, 12 };
    if (groups.size() != 5)
        return false;
    for (int i = 0; i < 5; ++i)
        if (groups[i].length() != lengths[i])
            return false;
    return true;
}

juce::String cloneIdFromLink(const juce::String& url)
{
    return url.contains("=") ? url.fromFirstOccurrenceOf("=", false, false).trim() : juce::String();
}

juce::String fileNameFromDownloadUrl(const juce::String& url)
{
    auto path = url.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    auto name = juce::URL::removeEscapeChars(path.fromLastOccurrenceOf("/", false, false)).trim();
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\:") || name.containsChar(0)
        || name.startsWithChar('.'))
        return {};
    if (! name.endsWithIgnoreCase(".tq") && ! name.endsWithIgnoreCase(".sc"))
        return {};
    return name;
}

juce::File freeTarget(const juce::File& folder, const juce::String& fileName)
{
    auto candidate = folder.getChildFile(fileName);
    const auto stem = fileName.upToLastOccurrenceOf(".", false, false);
    const auto extension = fileName.fromLastOccurrenceOf(".", true, false);
    for (int i = 2; candidate.exists() && i < 100000; ++i)
        candidate = folder.getChildFile(stem + " (" + juce::String(i) + ")" + extension);
    return candidate;
}

juce::String originOf(const juce::String& url)
{
    const auto scheme = url.upToFirstOccurrenceOf("://", false, false);
    if (scheme.isEmpty() || ! url.contains("://"))
        return {};
    auto rest = url.fromFirstOccurrenceOf("://", false, false);
    const int end = rest.indexOfAnyOf("/?#");
    auto host = end >= 0 ? rest.substring(0, end) : rest;
    if (host.contains("@"))   // credentials are no part of the origin
        host = host.fromLastOccurrenceOf("@", false, false);
    return (scheme + "://" + host).toLowerCase();
}
}   // namespace cloneStoreRules

cloneStoreSettings cloneStoreSettings::configured()
{
    cloneStoreSettings s;
    s.apiAddress = cloneSharingClient::configuredBaseAddress();
    if (const auto options = getOptionsFile(); options != juce::File())
        if (const auto xml = parseBoundedXml(options); xml != nullptr && xml->hasTagName("options"))
            s.storeAddress = xml->getStringAttribute("sCloneStoreAddress").trim();
    return s;
}

namespace
{
// A token is one header value: a control character in it (a line break above all) would add
// header lines of its own.
bool isPlainHeaderValue(const juce::String& value)
{
    for (auto c : value)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

constexpr juce::int64 maxCloneFileBytes = 256 << 20;
}   // namespace

// One clone download on its own thread. Redirects are followed by httpsGet, each held to
// https (no downgrade to http); the body goes to the temporary file.
class cloneStoreDownloader::transfer : public juce::Thread
{
public:
    transfer(cloneStoreDownloader& o, juce::String id, juce::String name, juce::URL from, juce::File to)
        : juce::Thread("clone download"), owner(o), cloneId(std::move(id)), fileName(std::move(name)),
          source(std::move(from)), target(std::move(to))
    {
    }
    ~transfer() override { stopThread(owner.connectionTimeoutMs + 5000); }

    void run() override
    {
        auto answer = httpsGet(source, {}, owner.connectionTimeoutMs);
        status = answer.status;
        bool ok = answer.body != nullptr && status >= 200 && status < 300 && write(*answer.body);
        if (! threadShouldExit())
            owner.finish(*this, ok);
    }

    cloneStoreDownloader& owner;
    const juce::String cloneId, fileName;
    const juce::URL source;
    const juce::File target;
    int status = 0;

private:
    bool write(juce::InputStream& in)
    {
        jSafeFileWriter out(target);
        if (! out.openedOk())
            return false;
        juce::HeapBlock<char> buffer(1 << 16);
        juce::int64 total = 0;
        while (! threadShouldExit())
        {
            const int n = in.read(buffer.get(), 1 << 16);
            if (n < 0)
                return false;
            if (n == 0)
                return in.isExhausted() && out.commit();
            total += n;
            if (total > maxCloneFileBytes || ! out.write(buffer.get(), (size_t) n))
                return false;
        }
        return false;
    }
};

cloneStoreDownloader::cloneStoreDownloader(const juce::File& sharedFolder, cloneStoreSettings s, cloudAccessToken& t)
    : shared(sharedFolder == juce::File() ? juce::File(getSharedFolderPath()) : sharedFolder), settings(std::move(s)),
      token(t)
{
    settings.storeAddress = settings.storeAddress.trimCharactersAtEnd("/");
    settings.apiAddress = settings.apiAddress.trimCharactersAtEnd("/");
}

cloneStoreDownloader::~cloneStoreDownloader()
{
    cancelDownload();
}

juce::String cloneStoreDownloader::entryAddress() const
{
    if (! cloneSharingClient::isAllowedAddress(settings.storeAddress))
        return {};
    return settings.storeAddress + "/auth/callback#auth_token=";
}

void cloneStoreDownloader::cancelDownload()
{
    if (currentTask != nullptr)
        currentTask->signalThreadShouldExit();
    currentTask.reset();   // stops the transfer and closes the file
    if (currentTemp != juce::File())
        currentTemp.deleteFile();
    currentTemp = juce::File();
}

bool cloneStoreDownloader::mayNavigate(const juce::String& url)
{
    if (! url.contains("uuid"))
        return true;
    const auto storeOrigin = cloneStoreRules::originOf(settings.storeAddress);
    if (storeOrigin.isEmpty() || cloneStoreRules::originOf(url) != storeOrigin)
        return true;   // not the store's own link: the browser handles it
    const auto id = cloneStoreRules::cloneIdFromLink(url);
    if (! cloneStoreRules::isValidCloneId(id))
    {
        state = outcome::refusedId;
        return false;
    }
    const auto details = requestCloneDetails(id);
    if (details.downloadUrl.isEmpty() || ! cloneSharingClient::isAllowedAddress(details.downloadUrl))
    {
        state = outcome::noDetails;
        return false;
    }
    const auto name = cloneStoreRules::fileNameFromDownloadUrl(details.downloadUrl);
    if (name.isEmpty())
    {
        state = outcome::refusedName;
        return false;
    }
    cancelDownload();
    const auto clones = shared.getChildFile("clones");
    clones.createDirectory();
    currentTemp = clones.getNonexistentChildFile(".download", ".part", false);
    state = outcome::downloading;
    currentTask = std::make_unique<transfer>(*this, id, name, juce::URL(details.downloadUrl), currentTemp);
    if (! currentTask->startThread())
    {
        currentTask.reset();
        currentTemp.deleteFile();
        currentTemp = juce::File();
        state = outcome::startFailed;
    }
    return false;
}

cloneDetails cloneStoreDownloader::requestCloneDetails(const juce::String& id) const
{
    cloneDetails d;
    if (! cloneStoreRules::isValidCloneId(id) || ! cloneSharingClient::isAllowedAddress(settings.apiAddress))
        return d;
    const auto bearer = token.get();
    if (! isPlainHeaderValue(bearer))
        return d;
    // no hand-made Host line: the transfer library sends the address's own
    const juce::URL url(settings.apiAddress + "/moldaven/v2/amp_clones/" + id + "?include_incompatible_versions=true");
    const auto answer =
        httpsGet(url, "Accept: application/json\r\nAuthorization: Bearer " + bearer, connectionTimeoutMs);
    if (answer.body == nullptr)
        return d;
    juce::MemoryBlock body;
    answer.body->readIntoMemoryBlock(body, 1 << 20);   // an answer is a few hundred bytes
    return detailsOfAnswer(body);
}

cloneDetails cloneStoreDownloader::detailsOfAnswer(const juce::MemoryBlock& body)
{
    cloneDetails d;
    juce::var json;
    parseBoundedJson(body, json);
    if (auto* root = json.getDynamicObject())
        if (auto* clone = root->getProperty("amp_clone").getDynamicObject())
        {
            if (clone->hasProperty("binary_url"))
                d.downloadUrl = clone->getProperty("binary_url").toString();
            if (clone->hasProperty("display_name"))
                d.displayName = clone->getProperty("display_name").toString();
        }
    return d;
}

void cloneStoreDownloader::finish(transfer& l, bool success)
{
    const auto temp = l.target;
    const bool good = success && validateCloneContainer(temp.getFullPathName().toStdString());
    if (! good)
    {
        temp.deleteFile();
        state = outcome::badFile;
        ++finishedCount;
        return;
    }
    const auto target = cloneStoreRules::freeTarget(temp.getParentDirectory(), l.fileName);
    if (! temp.moveFileTo(target))
    {
        temp.deleteFile();
        state = outcome::badFile;
        ++finishedCount;
        return;
    }
    const auto details = requestCloneDetails(l.cloneId);
    if (details.displayName.isNotEmpty())
    {
        CloneMetadata md;
        juce::MemoryBlock bytes;
        if (target.loadFileAsData(bytes))
            readCloneInfo(bytes, md.thumbnail, md.thumbnailBytes, md.meta);
        md.clonePath = target.getFullPathName();
        md.meta["name"] = details.displayName;
        md.writeToClone(false, shared);
    }
    {
        const juce::ScopedLock sl(resultLock);
        lastStored = target;
    }
    state = outcome::stored;
    ++finishedCount;
}

juce::File cloneStoreDownloader::getLastStoredFile() const
{
    const juce::ScopedLock sl(resultLock);
    return lastStored;
}

CloudBrowseComponent::CloudBrowseComponent(const juce::File& sharedFolder, const cloneStoreSettings& settings,
                                           cloudAccessToken& token)
    : juce::WebBrowserComponent(juce::WebBrowserComponent::Options {}), downloader(sharedFolder, settings, token)
{
}

bool CloudBrowseComponent::pageAboutToLoad(const juce::String& newURL)
{
    return downloader.mayNavigate(newURL);
}

CloudBrowsePage::CloudBrowsePage(int width, int height, const juce::File& sharedFolder, cloneStoreSettings settings,
                                 bool withWebView, cloudAccessToken& t)
    : token(t), addresses(sharedFolder, settings, t)
{
    storeUsable = cloneSharingClient::isAllowedAddress(settings.storeAddress.trim());
    if (storeUsable && withWebView)
    {
        web = std::make_unique<CloudBrowseComponent>(sharedFolder, settings, t);
        addAndMakeVisible(*web);
        loadAddress = [this](const juce::String& address) { web->goToURL(address); };
    }
    setSize(width, height);
    startTimer(1000);
}

CloudBrowsePage::~CloudBrowsePage()
{
    stopTimer();
}

juce::String CloudBrowsePage::noticeText() const
{
    return storeUsable ? juce::String()
                       : juce::String("No clone store is set up, so there are no shared clones to browse here.");
}

void CloudBrowsePage::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF222226));
    if (storeUsable)
        return;
    g.setColour(juce::Colours::white);
    g.setFont(15.0f);
    g.drawFittedText(noticeText(), getLocalBounds().reduced(40), juce::Justification::centred, 4);
}

void CloudBrowsePage::resized()
{
    if (web != nullptr)
        web->setBounds(getLocalBounds());
}

void CloudBrowsePage::refreshPage()
{
    const auto current = token.get();
    if (current == lastLoadedToken)
        return;
    const auto address = addresses.entryAddress();
    if (address.isNotEmpty() && loadAddress)
        loadAddress(address + juce::URL::addEscapeChars(current, true));
    lastLoadedToken = current;
}

void CloudBrowsePage::visibilityChanged()
{
    if (! isVisible())
        return;
    if (web != nullptr)
        web->setVisible(true);
    refreshPage();
}

void CloudBrowsePage::timerCallback()
{
    currentToken = token.get();
    if (! isVisible() || ! storeUsable || currentToken == lastLoadedToken)
        return;
    setVisible(false);
    showAttentionBox("Access Token for the Cloud has expired, session will be reloaded with a new access token",
                     "Access Token Expired");
    setVisible(true);
}

int cloudWebViewChildMain(int argc, const char* argv[])
{
    if (argc >= 2 && juce::String(argv[1]) == "--juce-gtkwebkitfork-child")
        return juce::juce_gtkWebkitMain(argc, argv);
    return -1;
}
