#pragma once
// What a program of the suite checks before it opens anything: that an X display answers,
// and that no other copy of it runs on the same shared data folder.
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

// Empty when an X display answers; else a line for stderr saying why none does.
juce::String displayProblem(const juce::String& product);

// The single-instance lock of one program, in its shared data folder (so a second copy of the
// program on another folder, as a test runs it, is not held back). Released when the process ends.
class instanceLock
{
public:
    // lockName: the file's name inside folder.
    instanceLock(const juce::File& folder, const juce::String& lockName);
    ~instanceLock();
    instanceLock(const instanceLock&) = delete;
    instanceLock& operator=(const instanceLock&) = delete;

    // Another process holds the lock.
    bool heldElsewhere() const { return busy; }
    // Why no lock could be taken (the program then runs without one); empty when taken or busy.
    const juce::String& problem() const { return failure; }

private:
    int fd = -1;
    bool busy = false;
    juce::String failure;
};

// The start checks of a program: the display, then (the shared data folder found by
// findFolder once a display answers) the lock. False when the program must end now, with the
// exit status in status and the reason on stderr; a lock that cannot be made is said on stderr
// and the program goes on.
bool passStartChecks(const juce::String& product, const std::function<juce::File()>& findFolder,
                     const juce::String& lockName, std::unique_ptr<instanceLock>& lock, int& status);
