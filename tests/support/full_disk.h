#pragma once
// A folder whose file system is full. Where the test may mount (root in CI), a
// small tmpfs is mounted on it and filled; elsewhere a file-size limit of 0
// (RLIMIT_FSIZE, SIGXFSZ ignored) makes every write of file data fail with EFBIG,
// as a full disk fails it. Either way a write that does not check its result
// leaves a short file behind.
#include <juce_core/juce_core.h>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class fullDisk
{
public:
    fullDisk()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tw_full_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        folder.createDirectory();
        mounted = ::mount("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") == 0;
    }

    ~fullDisk()
    {
        release();
        if (mounted)
            ::umount2(folder.getFullPathName().toRawUTF8(), MNT_DETACH);
        folder.deleteRecursively();
    }

    // From now on no file data fits; files written before stay as they are.
    void fill()
    {
        if (mounted)
        {
            const auto filler = folder.getChildFile(".filler").getFullPathName();
            const int fd = ::open(filler.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            static const char block[4096] = {};
            while (fd >= 0 && ::write(fd, block, sizeof(block)) > 0)
            {
            }
            ::close(fd);
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        none.rlim_cur = 0;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        limited = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }

    // Room again (the limit lifted; a mounted file system keeps its filler).
    void release()
    {
        if (limited)
        {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
            limited = false;
        }
        if (mounted)
            folder.getChildFile(".filler").deleteFile();
    }

    bool isMounted() const { return mounted; }

    juce::File folder;

private:
    bool mounted = false, limited = false;
    rlimit saved {};
    void (*oldHandler)(int) = SIG_DFL;
};
