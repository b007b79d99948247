#include "common/jlog/jlog.h"
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <thread>

namespace
{
class logThread;

// Guards the queue, the counter, the disabled flag and the logger.
juce::CriticalSection& logLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::deque<jlog::record> queue;
int sequence = 0;
bool disabled = false;
logThread* logger = nullptr;
jlog::viewerAddress address;

struct threadEntry
{
    juce::Thread::ThreadID id;
    juce::String name;
    int depth = 0;
};

// One entry per thread that has traced, in order of first use.
class jlogThreadTable
{
public:
    int indexOfCaller()
    {
        const juce::ScopedLock sl(lock);
        const auto id = juce::Thread::getCurrentThreadId();
        for (int i = 0; i < (int) entries.size(); ++i)
            if (entries[(size_t) i].id == id)
                return i;
        entries.push_back({ id, "T = " + juce::String((int) entries.size()), 0 });
        return (int) entries.size() - 1;
    }
    void changeDepth(int delta)
    {
        const int i = indexOfCaller();
        const juce::ScopedLock sl(lock);
        entries[(size_t) i].depth += delta;
    }
    juce::String name(int i)
    {
        const juce::ScopedLock sl(lock);
        return i >= 0 && i < (int) entries.size() ? entries[(size_t) i].name : juce::String("??");
    }
    int depth(int i)
    {
        const juce::ScopedLock sl(lock);
        return i >= 0 && i < (int) entries.size() ? entries[(size_t) i].depth : 0;
    }

private:
    juce::CriticalSection lock;
    std::vector<threadEntry> entries;
};

jlogThreadTable& threads()
{
    static jlogThreadTable table;
    return table;
}

void putLE(uint8_t* p, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (uint8_t) (((uint32_t) v >> (8 * i)) & 0xff);
}

// Copies at most max bytes of UTF-8 without cutting a character.
void putUtf8(uint8_t* p, const juce::String& text, size_t max)
{
    const char* s = text.toRawUTF8();
    size_t n = std::strlen(s);
    if (n > max)
    {
        n = max;
        while (n > 0 && (((uint8_t) s[n]) & 0xc0) == 0x80)
            --n;
    }
    std::memcpy(p, s, n);
}

class connection : public juce::InterprocessConnection
{
public:
    // Callbacks on the connection's own thread: a lost connection is noticed
    // without a message loop and is not sent again and again.
    connection() : juce::InterprocessConnection(false) {}
    ~connection() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override;
    void messageReceived(const juce::MemoryBlock&) override {}
};

class logThread : public juce::Thread
{
public:
    logThread() : juce::Thread("logger") {}
    ~logThread() override { stopThread(2000); }

    std::atomic<bool> connected { false };

    void run() override
    {
        auto link = std::make_unique<connection>();
        connectToViewer(*link);
        while (! threadShouldExit())
        {
            wait(1000);
            for (;;)
            {
                if (threadShouldExit())
                {
                    const juce::ScopedLock sl(logLock());
                    queue.clear();
                    break;
                }
                if (! connected)
                {
                    const juce::ScopedLock sl(logLock());
                    queue.clear();
                    disabled = true;
                    break;
                }
                jlog::record front;
                {
                    const juce::ScopedLock sl(logLock());
                    if (queue.empty())
                        break;
                    front = queue.front();
                }
                if (link->sendMessage(juce::MemoryBlock(front.bytes, jlog::recordSize)))
                {
                    const juce::ScopedLock sl(logLock());
                    if (! queue.empty())
                        queue.pop_front();
                }
                else
                    juce::Thread::sleep(1);
            }
        }
        link->disconnect();
    }

private:
    void connectToViewer(connection& link)
    {
        bool ok = link.connectToSocket("127.0.0.1", address.port, 100);
        if (! ok && address.fallbackHost.isNotEmpty())
            ok = link.connectToSocket(address.fallbackHost, address.port, 1000);
        if (! ok)
        {
            connected = false;
            return;
        }
        connected = true;
        const auto hello =
            jlog::makeRecord(0, 0, -1, jlog::kindText, "Sending process: Established connection!", "", {});
        link.sendMessage(juce::MemoryBlock(hello.bytes, jlog::recordSize));
        const juce::String banner[] = {
            "__DATE__: " + juce::String(__DATE__),
            "KOLBET_APP_BUILD_DATE_STRING: " + juce::String("250516"),
            "Juce version: " + juce::SystemStats::getJUCEVersion(),
            "Release build",
            "64 bit build",
            "Juce reports OS as: " + juce::SystemStats::getOperatingSystemName(),
            "currentApplicationFile: "
                + juce::File::getSpecialLocation(juce::File::currentApplicationFile).getFullPathName(),
            "hostApplicationPath: " + juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFullPathName(),
            "User name: " + juce::SystemStats::getLogonName(),
        };
        for (const auto& line : banner)
            jlogText(line);
    }
};

void connection::connectionLost()
{
    const juce::ScopedLock sl(logLock());
    if (logger != nullptr)
        logger->connected = false;
}

void wakeLogger()
{
    if (disabled)
        return;
    if (logger == nullptr)
    {
        logger = new logThread();
        logger->startThread();
    }
    logger->notify();
}

void waitForDrain()
{
    for (int i = 0; i < 100000; ++i)
    {
        {
            const juce::ScopedLock sl(logLock());
            if (logger == nullptr || ! logger->connected || queue.empty())
                return;
        }
        std::this_thread::yield();
    }
}

void queueRecord(const juce::String& text, const char* file, int line, int kind, bool atFront)
{
    auto& table = threads();
    const int index = table.indexOfCaller();
    auto r = jlog::makeRecord(sequence++, table.depth(index), line, kind, text, file, table.name(index));
    if (atFront)
        queue.push_front(r);
    else
        queue.push_back(r);
}
}   // namespace

namespace jlog
{
void setViewerAddress(const viewerAddress& a)
{
    const juce::ScopedLock sl(logLock());
    address = a;
}

record makeRecord(int seq, int depth, int line, int kind, const juce::String& text, const char* file,
                  const juce::String& threadName)
{
    record r;
    putLE(r.bytes + 0, recordSize);
    std::memcpy(r.bytes + 4, "text", 4);
    putLE(r.bytes + 8, seq);
    putLE(r.bytes + 16, depth);
    putLE(r.bytes + 20, line);
    putLE(r.bytes + 24, kind);
    putUtf8(r.bytes + 28, text, 255);
    if (file != nullptr)
        std::memcpy(r.bytes + 284, file, std::min<size_t>(std::strlen(file), 254));
    putUtf8(r.bytes + 540, threadName, 7);
    return r;
}
}   // namespace jlog

namespace
{
void reportUnreachable()
{
    constexpr int here = __LINE__;
    jlogMessage("Assertion (false) reached", __FILE__, here, jlog::kindAssertion);
    jlogAssertDialog("Location should not have been reached!", __FILE__, here);
}
}   // namespace

jlogScope::jlogScope(const juce::String& n, const char* f, int l, int k)
    : name(n), file(f), line(l), kind(k), startMs(juce::Time::getMillisecondCounterHiRes()),
      startTicks(juce::Time::getHighResolutionTicks())
{
    if (kind == jlog::kindScope || kind == jlog::kindMajorScope)
        jlogMessage((kind == jlog::kindScope ? "-> Entering scope   [ " : "-> Entering Major scope   [ ") + name + " ]",
                    file, line, kind);
    else
        reportUnreachable();
    threads().changeDepth(1);
}

jlogScope::~jlogScope()
{
    const double ms = juce::Time::getMillisecondCounterHiRes() - startMs;
    const int64_t ticks = juce::Time::getHighResolutionTicks() - startTicks;
    threads().changeDepth(-1);
    if (kind == jlog::kindScope)
        jlogMessage("<- Leaving scope   [ " + name + " ]", file, line, kind);
    else if (kind == jlog::kindMajorScope)
        jlogMessage("<- Leaving Major scope   [ " + name + " ] Time: " + juce::String(ms)
                        + " ms. = " + juce::String(ticks) + " clock cycles.",
                    file, line, kind);
    else
        reportUnreachable();
}

void jlogMessage(const juce::String& text, const char* file, int line, int kind)
{
    {
        const juce::ScopedLock sl(logLock());
        if (disabled)
            return;
        const int length = text.length();
        if (length <= 150)
            queueRecord(text, file, line, kind, false);
        else
            for (int start = 0, i = 0; start < length; start += 150, ++i)
                queueRecord(text.substring(start, start + 150), file, i == 0 ? line : -1, kind, false);
        wakeLogger();
    }
    waitForDrain();
}

void jlogText(const juce::String& text)
{
    const juce::ScopedLock sl(logLock());
    if (! disabled)
        queueRecord(text, "", -1, jlog::kindText, true);
}

namespace
{
juce::CriticalSection& assertLock()
{
    static juce::CriticalSection lock;
    return lock;
}

jlog::assertActions& customActions()
{
    static jlog::assertActions actions;
    return actions;
}

// (file, line) pairs the user chose to ignore always, and those whose question is open
juce::StringArray& ignoredAssertions()
{
    static juce::StringArray list;
    return list;
}
juce::StringArray& askedAssertions()
{
    static juce::StringArray list;
    return list;
}

void askInABox(const juce::String& text, std::function<void(int)> answer)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::WarningIcon)
                       .withTitle("Plugin Scanner")
                       .withMessage(text)
                       .withButton("Yes")
                       .withButton("No")
                       .withButton("Cancel");
    // the framework numbers its buttons 1, 2, ... and the last one (or closing the box) 0
    juce::AlertWindow::showAsync(options, [answer](int result) { answer(result); });
}

void quitNow()
{
    if (juce::Process::isRunningUnderDebugger())
        std::raise(SIGTRAP);
    else
        std::_Exit(1);
}
}   // namespace

void jlog::setAssertActions(const assertActions& actions)
{
    const juce::ScopedLock sl(assertLock());
    customActions() = actions;
}

void jlogAssertDialog(const juce::String& message, const char* file, int line)
{
    const juce::String key = juce::String(file) + "\n" + juce::String(line);
    jlog::assertActions actions;
    {
        const juce::ScopedLock sl(assertLock());
        // an ignored report, or one whose question is still open, asks nothing more
        if (ignoredAssertions().contains(key) || askedAssertions().contains(key))
            return;
        askedAssertions().add(key);
        actions = customActions();
    }
    if (! actions.ask)
        actions.ask = askInABox;
    if (! actions.copyToClipboard)
        actions.copyToClipboard = [](const juce::String& t) { juce::SystemClipboard::copyTextToClipboard(t); };
    if (! actions.quit)
        actions.quit = quitNow;

    const int index = threads().indexOfCaller();
    const juce::String report = "The program may have encountered a problem in thread \"" + threads().name(index)
                                + "\":\n" + juce::String(file) + " (on line " + juce::String(line) + ")\n\n" + message
                                + "\n\n";
    const juce::String choice = juce::Process::isRunningUnderDebugger() ? "Debug" : "Quit";
    const juce::String text = report + "\n\nThe text has been copied into the clipboard!"
                              + "\n\nYes = Ignore once\nNo = Ignore always\nCancel = " + choice;
    auto answered = [key, quit = actions.quit](int result) {
        {
            const juce::ScopedLock sl(assertLock());
            askedAssertions().removeString(key);
            if (result == 2)
                ignoredAssertions().addIfNotAlreadyThere(key);
        }
        if (result == 0)
            quit();
    };
    auto show = [report, text, actions, answered] {
        actions.copyToClipboard(report);
        actions.ask(text, answered);
    };
    // the clipboard and the box belong to the message thread; without one nobody can answer
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        answered(1);
    else if (mm->isThisTheMessageThread())
        show();
    else
        juce::MessageManager::callAsync(show);
}

void jlogShutdown()
{
    logThread* old = nullptr;
    {
        const juce::ScopedLock sl(logLock());
        if (logger != nullptr)
            queueRecord("jLog thread shutting down. Messages will end...", "", -1, jlog::kindText, true);
        old = logger;
        disabled = true;
    }
    if (old != nullptr)
    {
        old->signalThreadShouldExit();
        old->notify();
        old->stopThread(2000);
        const juce::ScopedLock sl(logLock());
        logger = nullptr;
    }
    delete old;
}
