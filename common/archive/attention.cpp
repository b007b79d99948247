/*
 * Turns a message or question into a request with its texts resolved, then sends it one of three
 * ways. A set hook gets it first, directly on the calling thread. Otherwise it moves to the
 * message thread and becomes a scaled box, or, where windows cannot be prepared, a line on stderr.
 * Reports about shared files pass through a mutex-guarded list of paths before they reach the same
 * box.
 */
#include "common/archive/attention.h"
#include "common/archive/boxscale.h"
#include "common/archive/x11windowatoms.h"
#include <cstdio>

#include <juce_gui_basics/juce_gui_basics.h>
#include <mutex>

namespace
{
// A function-local static is built on first use, so a hook can be set even while other files'
// globals are still being constructed.
std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

jAttentionTestHook& hookSlot()
{
    static jAttentionTestHook hook;
    return hook;
}

// Returns a copy so that the hook runs after the lock is released; a hook that itself sets or
// clears the hook would otherwise deadlock.
jAttentionTestHook currentHook()
{
    std::lock_guard<std::mutex> lock(hookMutex());
    return hookSlot();
}

juce::String& productNameSlot()
{
    static juce::String name("Tarnwick");
    return name;
}

juce::String resolveTitle(const juce::String& title)
{
    return title.isNotEmpty() ? title : getProductName();
}

// Boxes belong to the message thread; other threads hand the request over.
void runOnMessageThread(std::function<void()> fn)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // Without a message manager fn is dropped unrun, so showAttentionQuestion answers false itself
    // in that case.
    if (mm == nullptr)
        return;
    if (mm->isThisTheMessageThread())
        fn();
    else
        juce::MessageManager::callAsync(std::move(fn));
}
// Where a box cannot be shown safely, the message goes to the standard error stream.
bool reportWithoutWindow(const jAttentionRequest& req)
{
    // True means the message went to stderr and no box may follow. Callers test this before
    // hasDisplay(), so the display list is read only after the preparation succeeded.
    if (prepareDisplayForWindows())
        return false;
    std::fprintf(stderr, "%s: %s\n", req.title.toRawUTF8(), req.message.toRawUTF8());
    return true;
}

bool hasDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}
} // namespace

juce::String getProductName()
{
    return productNameSlot();
}

void setProductName(const juce::String& name)
{
    productNameSlot() = name;
}

void setAttentionTestHook(jAttentionTestHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    hookSlot() = std::move(hook);
}

void showAttentionBox(const juce::String& message, const juce::String& title)
{
    jAttentionRequest req;
    req.isQuestion = false;
    req.title = resolveTitle(title);
    req.message = message;
    req.firstButton = "OK";

    if (auto hook = currentHook())
    {
        hook(req, [](bool) {});
        return;
    }

    // The request is captured by value because the lambda may run after this function has
    // returned.
    runOnMessageThread([req] {
        // A host without a display (a headless scan or render) cannot show a window.
        if (reportWithoutWindow(req) || ! hasDisplay())
            return;
        showScaledBox(juce::MessageBoxOptions()
                          .withIconType(juce::MessageBoxIconType::NoIcon)
                          .withTitle(req.title)
                          .withMessage(req.message)
                          .withButton(req.firstButton),
                      {});
    });
}

namespace
{
struct sharedProblems
{
    std::mutex lock;
    juce::StringArray files;
    bool boxShown = false;
};

sharedProblems& problems()
{
    static sharedProblems p;
    return p;
}
}   // namespace

// Only the path decides what is a repeat: a second, different problem with the same path is
// dropped.
void reportSharedFileProblem(const juce::String& path, const juce::String& problem)
{
    auto& p = problems();
    bool box = false;
    int count = 0;
    {
        // The lock covers only the bookkeeping. It is released before the box is requested, since
        // a hook that reports another file would lock this non-recursive mutex twice.
        const std::lock_guard<std::mutex> g(p.lock);
        if (p.files.contains(path))
            return;
        p.files.add(path);
        count = p.files.size();
        box = ! p.boxShown;
        p.boxShown = true;
    }
    const auto text = path + " " + problem;
    // a thoroughly damaged folder does not flood the stream
    constexpr int listedAtMost = 20;
    // The 20th file prints its own line and then the closing note; the 21st prints nothing.
    if (count <= listedAtMost)
        std::fprintf(stderr, "%s: %s\n", getProductName().toRawUTF8(), text.toRawUTF8());
    if (count == listedAtMost)
        std::fprintf(stderr, "%s: further damaged or unwritable files are not listed\n", getProductName().toRawUTF8());
    if (box)
        showAttentionBox("A file of the shared data folder " + text
                         + "\n\nFurther problems of this kind are written to the standard error stream only.");
}

void resetSharedFileProblems()
{
    auto& p = problems();
    const std::lock_guard<std::mutex> g(p.lock);
    p.files.clear();
    p.boxShown = false;
}

void showAttentionQuestion(const juce::String& message, const juce::String& firstButton,
                           const juce::String& secondButton, const juce::String& title,
                           std::function<void(bool)> onAnswer)
{
    jAttentionRequest req;
    req.isQuestion = true;
    req.title = resolveTitle(title);
    req.message = message;
    req.firstButton = firstButton.isNotEmpty() ? firstButton : juce::String("OK");
    req.secondButton = secondButton.isNotEmpty() ? secondButton : juce::String("Cancel");

    // Calling an empty std::function throws, so this wrapper makes a missing onAnswer harmless on
    // each path below.
    auto answer = [cb = std::move(onAnswer)](bool first) {
        if (cb)
            cb(first);
    };

    if (auto hook = currentHook())
    {
        hook(req, answer);
        return;
    }

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        // Nobody can answer: closing unanswered counts as the second button.
        answer(false);
        return;
    }

    runOnMessageThread([req, answer] {
        if (reportWithoutWindow(req) || ! hasDisplay())
        {
            answer(false);
            return;
        }
        // With two buttons the first yields 1 and the second, which also has the escape key,
        // yields 0, so only 1 becomes true.
        showScaledBox(juce::MessageBoxOptions()
                          .withIconType(juce::MessageBoxIconType::NoIcon)
                          .withTitle(req.title)
                          .withMessage(req.message)
                          .withButton(req.firstButton)
                          .withButton(req.secondButton),
                      [answer](int result) { answer(result == 1); });
    });
}
