#include "common/standalone/startchecks.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

juce::String displayProblem(const juce::String& product)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0)
        return product + " needs an X display, and DISPLAY is not set.";
    // the framework would go on without one and fail at its first window
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return product + " cannot open the X display \"" + juce::String(name)
               + "\": the X server refused the connection (no authorization) or is not running.";
    XCloseDisplay(display);
    return {};
}

instanceLock::instanceLock(const juce::File& folder, const juce::String& lockName)
{
    if (folder == juce::File() || ! folder.isDirectory())
    {
        failure = "no shared data folder to hold the lock";
        return;
    }
    const auto path = folder.getChildFile(lockName).getFullPathName();
    fd = ::open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        // why it could not be made; the read-only retry below fails with "no such file" where
        // the folder holds none, which is not the reason
        const int makeError = errno;
        fd = ::open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC);   // a read-only folder that has one
        if (fd < 0)
        {
            failure = "cannot make " + path + ": " + juce::String(std::strerror(makeError));
            return;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK)
        busy = true;
    else
        failure = "cannot lock " + path + ": " + juce::String(std::strerror(errno));
    ::close(fd);
    fd = -1;
}

instanceLock::~instanceLock()
{
    if (fd >= 0)
        ::close(fd);
}

bool passStartChecks(const juce::String& product, const std::function<juce::File()>& findFolder,
                     const juce::String& lockName, std::unique_ptr<instanceLock>& lock, int& status)
{
    const auto display = displayProblem(product);
    if (display.isNotEmpty())
    {
        std::fprintf(stderr, "%s\n", display.toRawUTF8());
        status = 1;
        return false;
    }
    const auto sharedFolder = findFolder();
    lock = std::make_unique<instanceLock>(sharedFolder, lockName);
    if (lock->heldElsewhere())
    {
        // the running copy keeps going; this start ends without a window
        std::fprintf(stderr, "%s is already running (on the shared data folder %s).\n", product.toRawUTF8(),
                     sharedFolder.getFullPathName().toRawUTF8());
        status = 0;
        return false;
    }
    if (lock->problem().isNotEmpty())
        std::fprintf(stderr, "%s: a second start cannot be noticed: %s\n", product.toRawUTF8(),
                     lock->problem().toRawUTF8());
    return true;
}
