// The trace facility's records on a loopback listener the test starts.
#include "common/jlog/jlog.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <X11/Xlib.h>
#include <thread>

namespace juce
{
// JUCE defines this function but its public headers do not declare it, so the declaration here
// lets the box test pump messages by hand, without a running dispatch loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Builds the value byte by byte, so alignment and the host's byte order do not matter. The shifts
// are done unsigned because a top byte of 0x80 or more would reach the sign bit; FF FF FF FF comes
// back as -1, the line number banner records carry.
int32_t readLE(const uint8_t* p)
{
    return (int32_t) ((uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24));
}

// TCP may deliver a record in pieces, so this reads on until n bytes have arrived. The five
// seconds apply to each wait, not to the whole record; a timeout, an error or a closed peer gives
// false.
bool readExactly(juce::StreamingSocket& s, uint8_t* into, int n)
{
    for (int got = 0; got < n;)
    {
        if (s.waitUntilReady(true, 5000) != 1)
            return false;
        const int r = s.read(into + got, n - got, false);
        if (r <= 0)
            return false;
        got += r;
    }
    return true;
}

// One record decoded from the wire. The strings are copies, so they outlive the viewer's stack
// buffer.
struct received
{
    juce::String text, file, thread;
    int size = 0, line = 0, kind = 0, sequence = 0;
    bool tag = false;
};

TEST(jlog, RecordsReachAListeningViewer)
{
    // A port of our own: scanners of other tests running beside this one trace to the fixed port.
    EXPECT_EQ(jlog::viewerAddress().port, 19741);
    // The defaults are checked before setViewerAddress replaces them, so no earlier test in the
    // same process may have set an address.
    EXPECT_TRUE(jlog::viewerAddress().fallbackHost.isEmpty());
    juce::StreamingSocket listener;
    // Port 0 lets the system pick a free port, which getBoundPort then reports. Listening starts
    // before anything is traced, so a connection can queue until the viewer thread accepts it.
    ASSERT_TRUE(listener.createListener(0, "127.0.0.1"));
    jlog::setViewerAddress({ listener.getBoundPort(), {} });

    std::vector<received> records;
    // The thread writes to records by reference, so the test must not touch records before the
    // join. Nothing between here and the join may return early either: destroying a joinable
    // std::thread ends the process.
    std::thread viewer([&] {
        if (listener.waitUntilReady(true, 5000) != 1)
            return;
        std::unique_ptr<juce::StreamingSocket> peer(listener.waitForNextConnection());
        if (peer == nullptr)
            return;
        for (int i = 0; i < 40; ++i)   // bounded: banner, connection record and ours
        {
            // A frame is an 8-byte header, whose second integer is the body length, followed by
            // the body. Any other length ends the reading.
            uint8_t header[8], body[jlog::recordSize];
            if (! readExactly(*peer, header, 8) || readLE(header + 4) != jlog::recordSize
                || ! readExactly(*peer, body, jlog::recordSize))
                return;
            received r;
            r.size = readLE(body);
            r.tag = std::memcmp(body + 4, "text", 4) == 0;
            r.sequence = readLE(body + 8);
            r.line = readLE(body + 20);
            r.kind = readLE(body + 24);
            r.text = juce::String::fromUTF8((const char*) body + 28);
            // The file field holds at most 254 characters, so the search for its end stops there.
            r.file = juce::String(std::string((const char*) body + 284, ::strnlen((const char*) body + 284, 254)));
            r.thread = juce::String::fromUTF8((const char*) body + 540);
            records.push_back(r);
            if (r.text == "<- Leaving scope   [ outer ]")
                return;
        }
    });

    {
        // The inner block matters: the destructor of outer sends the leaving record, and that is
        // the text the viewer stops at. Without it the join would wait for a timeout.
        jlogScope outer("outer", "scope.cpp", 7);
        jlogMessage("first", "trace.cpp", 42);
        jlogMessage(juce::String::repeatedString("x", 400), "trace.cpp", 43);
    }
    viewer.join();
    jlogShutdown();

    // One connection record plus the eight banner lines looked up below make nine. It is an ASSERT
    // because records[0] is read next.
    ASSERT_GE(records.size(), 9u);
    EXPECT_EQ(records[0].text, "Sending process: Established connection!");
    EXPECT_EQ(records[0].kind, jlog::kindText);
    EXPECT_EQ(records[0].sequence, 0);
    // Returns the first match in order of arrival, or null. Matching by prefix leaves out the
    // parts that differ by machine, such as the user name. The pointer refers into records, which
    // must not grow afterwards.
    auto find = [&](const juce::String& prefix) -> const received* {
        for (const auto& r : records)
            if (r.text.startsWith(prefix))
                return &r;
        return nullptr;
    };
    for (const char* banner : { "__DATE__: ", "KOLBET_APP_BUILD_DATE_STRING: 250516", "Juce version: ", "Release build",
                                "64 bit build", "Juce reports OS as: ", "currentApplicationFile: ", "User name: " })
    {
        const auto* r = find(banner);
        ASSERT_NE(r, nullptr) << banner;
        EXPECT_EQ(r->kind, jlog::kindText);
        EXPECT_EQ(r->line, -1);
    }
    const auto* enter = find("-> Entering scope   [ outer ]");
    const auto* first = find("first");
    const auto* leave = find("<- Leaving scope   [ outer ]");
    ASSERT_TRUE(enter != nullptr && first != nullptr && leave != nullptr);
    EXPECT_EQ(enter->kind, jlog::kindScope);
    EXPECT_EQ(first->kind, jlog::kindMessage);
    EXPECT_EQ(first->line, 42);
    EXPECT_EQ(first->file, "trace.cpp");
    EXPECT_TRUE(first->thread.startsWith("T = "));
    EXPECT_EQ(first->size, jlog::recordSize);
    EXPECT_TRUE(first->tag);
    // Both lines of a scope carry the depth outside it; the message inside is one deeper.
    EXPECT_LT(enter->sequence, first->sequence);
    EXPECT_LT(first->sequence, leave->sequence);
    // 400 characters travel as slices of 150: the first keeps the line, the others -1.
    std::vector<const received*> slices;
    for (const auto& r : records)
        if (r.text.startsWith("xxx"))
            slices.push_back(&r);
    // 400 characters give 150 + 150 + 100, so three slices, collected in order of arrival.
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0]->text.length(), 150);
    EXPECT_EQ(slices[2]->text.length(), 100);
    EXPECT_EQ(slices[0]->line, 43);
    EXPECT_EQ(slices[1]->line, -1);
    EXPECT_EQ(slices[2]->line, -1);
}

TEST(jlog, RecordLayoutCutsLongFields)
{
    const auto longName = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 200);   // two bytes each
    const std::string longFile(300, 'f');
    // Calls makeRecord directly, with no socket involved. The distinct numbers 5, 2 and 9 show
    // which argument lands at offsets 8, 16 and 20.
    const auto r = jlog::makeRecord(5, 2, 9, jlog::kindMessage, longName, longFile.c_str(), "threadname");
    EXPECT_EQ(readLE(r.bytes), jlog::recordSize);
    EXPECT_EQ(readLE(r.bytes + 8), 5);
    EXPECT_EQ(readLE(r.bytes + 16), 2);
    EXPECT_EQ(readLE(r.bytes + 20), 9);
    // 255 bytes at most, not cutting a character: 127 characters of two bytes, then NUL.
    EXPECT_EQ(std::strlen((const char*) r.bytes + 28), 254u);
    // Of the 300 letters 254 remain: they fill offsets 284 to 537, and the NUL follows at 538.
    EXPECT_EQ(r.bytes[284 + 253], 'f');
    EXPECT_EQ(r.bytes[538], 0);
    // Ten letters are cut to seven before the NUL.
    EXPECT_EQ(std::string((const char*) r.bytes + 540), "threadn");
}
}   // namespace

// The assertion report copies its text to the clipboard and asks without a modal loop; the
// answer acts when it comes: Yes asks again next time, No never again for that file and line,
// Cancel quits. A report whose question is still open asks nothing more.
TEST(jlog, TheAssertionReportAsksAndActsOnTheAnswer)
{
    juce::StringArray asked, copied;
    std::vector<std::function<void(int)>> pending;
    int quits = 0;
    // The three actions are ask, copy and quit. Asking only stores the callback, so the test
    // decides when the answer arrives, and quitting only counts.
    jlog::setAssertActions({ [&](const juce::String& text, std::function<void(int)> answer) {
                                asked.add(text);
                                pending.push_back(std::move(answer));
                            },
                             [&](const juce::String& text) { copied.add(text); }, [&] { ++quits; } });

    jlogAssertDialog("No plug-in answered", "scan.cpp", 11);
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(copied.size(), 1);
    // Drops the opening up to the thread name, which is not fixed, and keeps the separator itself.
    const auto shown = copied[0].fromFirstOccurrenceOf("\":\n", true, false);
    EXPECT_TRUE(copied[0].startsWith("The program may have encountered a problem in thread \"")) << copied[0];
    EXPECT_EQ(shown, "\":\nscan.cpp (on line 11)\n\nNo plug-in answered\n\n");
    EXPECT_EQ(asked[0], copied[0] + "\n\nThe text has been copied into the clipboard!\n\nYes = Ignore once\nNo = "
                                     "Ignore always\nCancel = Quit");
    jlogAssertDialog("No plug-in answered", "scan.cpp", 11);
    EXPECT_EQ(asked.size(), 1) << "its question is still open";

    const struct
    {
        // 1 is Yes, 2 is No and 0 is Cancel. Cancel also asks again, because the quit action here
        // lets the program go on.
        int answer;
        bool asksAgain;
        int quits;
    } rows[] = { { 1, true, 0 }, { 2, false, 0 }, { 0, true, 1 } };
    for (const auto& r : rows)
    {
        // Each answer gets its own line number, 101, 102 and 100, so the lasting No of one row
        // cannot silence another. Adding 50 gives 151, 152 and 150, which collide with none of
        // them.
        const int line = 100 + r.answer;
        asked.clear();
        pending.clear();
        quits = 0;
        jlogAssertDialog("check", "answers.cpp", line);
        ASSERT_EQ(pending.size(), 1u) << r.answer;
        pending[0](r.answer);
        EXPECT_EQ(quits, r.quits) << r.answer;
        jlogAssertDialog("check", "answers.cpp", line);
        // For Yes the count goes 1, 2, 3; for No it stays at 1 on the repeat and reaches 2 with
        // the other line.
        EXPECT_EQ(asked.size(), r.asksAgain ? 2 : 1) << r.answer;
        // another line of the same file is a report of its own
        jlogAssertDialog("check", "answers.cpp", line + 50);
        EXPECT_EQ(asked.size(), r.asksAgain ? 3 : 2) << r.answer;
        for (auto& p : pending)
            if (p != nullptr)
                p(1);
    }
    pending[0](1);
    // The actions refer to this test's locals, so they have to be replaced before those go out of
    // scope.
    jlog::setAssertActions({});
}

// The box itself: titled "Plugin Scanner", its three buttons, and the report on the clipboard.
TEST(jlog, TheDefaultQuestionIsAWarningBoxAndTheClipboardHoldsTheReport)
{
    // Checked first so that a missing display fails with a plain message.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    jlog::setAssertActions({});
    jlogAssertDialog("Box check", "box.cpp", 5);
    juce::AlertWindow* box = nullptr;
    // The call above returns while the box is still open, so the box can be found among the
    // desktop's components.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && box == nullptr; ++i)
        box = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Plugin Scanner");
    EXPECT_EQ(box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(box->getNumButtons(), 3);
    juce::StringArray buttons;
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(child))
            buttons.add(b->getButtonText());
    EXPECT_EQ(buttons, (juce::StringArray { "Yes", "No", "Cancel" }));
    // Only the end is compared, since the beginning names the thread.
    EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard().endsWith("box.cpp (on line 5)\n\nBox check\n\n"));
    box->triggerButtonClick("Yes");   // the program goes on
    // The click is delivered as a posted message, so the queue must be pumped before the box
    // closes. The loop ends when nothing is pending, and 200 bounds it if messages keep coming.
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        ;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)), nullptr);
    XCloseDisplay(display);
}
