#include "win/qev_plugin_scanner/qev_plugin_scanner.h"
#include "common/archive/fileutil.h"
#include "common/jlog/jlog.h"
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace scanner
{
namespace
{
juce::File base;
bool clearKnown = false, clearBlacklist = false;
// Set when the launcher closed its end of the pipe: nobody waits for the scan any more.
std::atomic<bool> readerGone { false };
// Where the protocol goes: the standard output the launcher gave us (see takeProtocolOutput).
int protocolFd = STDOUT_FILENO;

// One write per line or tick, so the keep-alive thread never splits a line.
void writeOut(const juce::String& text)
{
    const char* s = text.toRawUTF8();
    size_t left = std::strlen(s);
    while (left > 0)
    {
        const ssize_t n = ::write(protocolFd, s, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (errno == EPIPE)
                readerGone = true;
            return;
        }
        s += n;
        left -= (size_t) n;
    }
}

void printLine(const juce::String& text)
{
    writeOut(text + "\n");
}

bool shallWeQuit()
{
    jlogScope scope("shallWeQuit", __FILE__, __LINE__);
    const auto marker = base.getChildFile("quit_plugin_scan");
    if (marker.existsAsFile())
    {
        JLOG("Main program has asked us to quit");
        marker.deleteFile();
        return true;
    }
    if (readerGone)
    {
        JLOG("The launcher has gone: we should not scan more");
        return true;
    }
    return false;
}

class ThreadKeepAlive : public juce::Thread
{
public:
    ThreadKeepAlive() : juce::Thread("KA Singleton") {}
    void run() override
    {
        while (! threadShouldExit())
        {
            writeOut("|");
            wait(100);
        }
    }
};

void writeKnownFile(const juce::XmlElement& xml, const juce::File& file)
{
    replaceFileWithText(file, xml.toString(juce::XmlElement::TextFormat()));
}

bool scanFormat(juce::AudioPluginFormat& format, juce::PropertiesFile& folders, const juce::File& crashFile,
                juce::KnownPluginList& list, const juce::File& knownFile)
{
    const juce::String key = "lastPluginScanPath_" + format.getName();
    // With no stored choice the format's standard folders are scanned (and remembered).
    const juce::String path =
        folders.containsKey(key) ? folders.getValue(key, {}) : format.getDefaultLocationsToSearch().toString();
    if (clearKnown)
    {
        clearKnown = false;
        list.clear();
    }
    if (clearBlacklist)
    {
        clearBlacklist = false;
        list.clearBlacklistedFiles();
    }
    for (const auto& own : ownPluginFileNames())
        list.addToBlacklist(own);
    folders.setValue(key, path);
    folders.saveIfNeeded();

    juce::PluginDirectoryScanner dirScanner(list, format, juce::FileSearchPath(path), true, crashFile, false);
    for (;;)
    {
        jlogScope scope("scanFormat", __FILE__, __LINE__);
        const juce::String next = dirScanner.getNextPluginFileThatWillBeScanned();
        if (next.contains("Tarnwick"))
        {
            JLOG("Skipping " + next);
            if (! dirScanner.skipNextFile())
            {
                JLOG("scanner.skipNextFile returns false");
                break;
            }
            continue;
        }
        printLine(next);
        JLOG("Next plugin: " + next);
        if (shallWeQuit())
        {
            JLOG("We should not scan more");
            return false;
        }
        juce::String name;
        const bool more = dirScanner.scanNextFile(true, name);
        JLOG("Done with " + next);
        if (auto xml = list.createXml())
            writeKnownFile(*xml, knownFile);
        if (! more)
        {
            JLOG("scanner.scanNextFile returns false");
            break;
        }
    }
    return true;
}

void scanForPluginType(const juce::String& type)
{
    jlogScope whole("scanForPluginType", __FILE__, __LINE__);
    const auto files = typeFiles::forType(base, type);
    juce::PropertiesFile folders(files.folders, juce::PropertiesFile::Options());

    // The framework's VST3 format; there is no VST2 format on this platform.
    juce::OwnedArray<juce::AudioPluginFormat> formats;
    if (type == "VST")
        formats.add(new juce::VST3PluginFormat());
    if (formats.isEmpty())
        return;

    std::unique_ptr<juce::XmlElement> root = parseBoundedXml(files.known);
    {
        jlogScope blacklist("scanForPluginType", __FILE__, __LINE__);
        applyCrashFile(files, root);
    }
    juce::KnownPluginList list;
    if (root != nullptr)
        list.recreateFromXml(*root);

    jlogScope scanning("scanForPluginType", __FILE__, __LINE__);
    for (auto* format : formats)
    {
        JLOG("Scanning format: " + format->getName());
        if (! scanFormat(*format, folders, files.crashed, list, files.known))
            break;
    }
}
}   // namespace

void takeProtocolOutput()
{
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return;
    protocolFd = fd;
    // Whatever a plug-in prints to its standard output lands on standard error instead.
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

typeFiles typeFiles::forType(const juce::File& folder, const juce::String& type)
{
    return { folder.getChildFile(type + "_plugins_64bit.xml"), folder.getChildFile(type + "_crashed_64bit.txt"),
             folder.getChildFile(type + "_folders_64bit.xml") };
}

const juce::StringArray& ownPluginFileNames()
{
    static const juce::StringArray names { "Tarnwick.dll",     "Tarnwick.vst",     "Tarnwick.vst3",
                                           "Tarnwick x64.dll", "Tarnwick x64.vst", "Tarnwick x64.vst3" };
    return names;
}

bool applyCrashFile(const typeFiles& files, std::unique_ptr<juce::XmlElement>& root)
{
    juce::StringArray entries;
    if (files.crashed.existsAsFile())
        files.crashed.readLines(entries);
    for (int i = entries.size(); --i >= 0;)
        if (entries[i].trim().isEmpty())
            entries.remove(i);
    JLOG("Dead mans crash file contained: " + entries.joinIntoString(", "));
    if (! entries.isEmpty() && root == nullptr)
        root = std::make_unique<juce::XmlElement>("KNOWNPLUGINS");

    bool added = false;
    for (const auto& entry : entries)
    {
        bool found = false;
        for (auto* child : root->getChildWithTagNameIterator("BLACKLISTED"))
            if (child->getStringAttribute("id") == entry)
                found = true;
        if (found)
        {
            JLOG(entry + " was already found in blacklist");
            continue;
        }
        root->createNewChildElement("BLACKLISTED")->setAttribute("id", entry);
        JLOG("Adding " + entry + " to blacklist");
        added = true;
    }
    if (added)
    {
        writeKnownFile(*root, files.known);
        files.crashed.deleteFile();
    }
    return added;
}

int mainWork(const juce::String& commandLine, const juce::File& baseFolder)
{
    jlogScope scope("DOSTUFF", __FILE__, __LINE__);
    juce::StringArray words;
    words.addTokens(commandLine, " \t\r\n", {});
    words.removeEmptyStrings();
    base = baseFolder;

    juce::String type;
    if (words.contains("VST", true))
        type = "VST";
    else if (words.contains("AU", true))
        type = "AU";
    if (type.isEmpty())
        return 0;
    clearKnown = words.contains("CLEAR_KNOWN", true);
    clearBlacklist = words.contains("CLEAR_BLACKLIST", true);

    printLine("Scanning plugins of type " + type);
    ThreadKeepAlive keepAlive;
    keepAlive.startThread();
    juce::Thread::sleep(1000);
    JLOG("Scanning for type: " + type);
    JLOG(juce::String("Clear known: ") + (clearKnown ? "YES" : "NO"));
    JLOG(juce::String("Clear blacklist: ") + (clearBlacklist ? "YES" : "NO"));
    scanForPluginType(type);
    keepAlive.stopThread(250);
    printLine("Done");
    return 0;
}
}   // namespace scanner
