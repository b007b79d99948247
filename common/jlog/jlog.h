#pragma once
// Trace facility of the plug-in scanner: trace lines and timed scopes from any
// thread, sent as fixed 548-byte records over a local TCP connection to a log
// viewer when one listens; without one it switches itself off after its first
// connection attempt.

#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

namespace jlog
{
constexpr int recordSize = 548;
constexpr int viewerPort = 19741;

enum kind : int
{
    kindMessage = 0,
    kindScope = 1,
    kindText = 3,
    kindAssertion = 4,
    kindMajorScope = 6
};

// Where the logger connects: the loopback port first, then the fallback address
// (empty by default: no second attempt).
struct viewerAddress
{
    int port = viewerPort;
    juce::String fallbackHost;
};
void setViewerAddress(const viewerAddress& address);   // before the first message

// One record in its wire form.
struct record
{
    uint8_t bytes[recordSize] {};
};
record makeRecord(int sequence, int depth, int line, int kind, const juce::String& text, const char* file,
                  const juce::String& threadName);

// What the assertion report does with the user. The question is asked without a modal
// loop; `answer` gets 1 (Yes: ignore once), 2 (No: ignore always) or 0 (Cancel: quit),
// on the message thread. The defaults: a warning box titled "Plugin Scanner" with
// Yes, No and Cancel, the system clipboard, and an immediate end with exit code 1 (a
// break into the debugger when one is attached). An empty member keeps its default.
struct assertActions
{
    std::function<void(const juce::String& text, std::function<void(int)> answer)> ask;
    std::function<void(const juce::String& text)> copyToClipboard;
    std::function<void()> quit;
};
void setAssertActions(const assertActions& actions);
}   // namespace jlog

// A scope: traces the entering line, raises the thread's depth; the destructor
// lowers it and traces the leaving line (kind 6 with the elapsed time).
class jlogScope
{
public:
    jlogScope(const juce::String& name, const char* file, int line, int kind = jlog::kindScope);
    ~jlogScope();

private:
    juce::String name;
    const char* file;
    int line, kind;
    double startMs;
    int64_t startTicks;
    JUCE_DECLARE_NON_COPYABLE(jlogScope)
};

// Queues a message (cut into 150-character slices) and waits, bounded, until
// the viewer has taken the queue.
void jlogMessage(const juce::String& text, const char* file, int line, int kind = jlog::kindMessage);
// A plain-text record at the front of the queue; neither wakes nor waits.
void jlogText(const juce::String& text);
// The assertion report: unless this file and line are ignored, copies the report to the
// clipboard and asks (asynchronously) whether to ignore it once, always, or to quit.
// Returns at once; the answer acts when it comes.
void jlogAssertDialog(const juce::String& message, const char* file, int line);
// Ends the logger thread (the program's end); later messages are dropped.
void jlogShutdown();

#define JLOG_SCOPE(name) jlogScope jlogScopeObject##__LINE__(name, __FILE__, __LINE__)
#define JLOG(text) jlogMessage(text, __FILE__, __LINE__)
