#pragma once

// A shared data folder of a test program's own that reads like the build's: test programs run
// side by side on the build's folder, so what a test makes the product write lands in a mirror of
// it. The build's entries are linked in; the folders the product writes into are copies (what lies
// there the product reads as its own: no link may lead out).

#include "common/archive/sharedfolder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <unistd.h>

namespace ownShared
{
// The folders of the shared folder the programs write into.
inline const juce::StringArray& writtenFolders()
{
    static const juce::StringArray folders { "clones", "presets", "profiles", "gui/circuits" };
    return folders;
}

// Links from's entries into to; the folders at the relative paths in copied are copies, the
// folders above them real folders filled the same way.
inline bool mirror(const juce::File& from, const juce::File& to, const juce::StringArray& copied,
                   const juce::String& relative = {})
{
    bool ok = true;
    for (const auto& entry : from.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
    {
        // a program started on the build's folder holds its instance lock there: a link to it would
        // make the mirror's program think it is already running
        if (entry.getFileExtension() == ".lock")
            continue;
        const auto path = relative + entry.getFileName();
        const auto target = to.getChildFile(entry.getFileName());
        bool above = false;
        for (const auto& c : copied)
            above = above || c.startsWith(path + "/");
        if (entry.isDirectory() && copied.contains(path))
            ok = entry.copyDirectoryTo(target) && ok;
        else if (entry.isDirectory() && above)
            ok = target.createDirectory().wasOk() && mirror(entry, target, copied, path + "/") && ok;
        else
            ok = entry.createSymbolicLink(target, false) && ok;
    }
    return ok;
}

// A new mirror of build (the build's shared folder); an invalid File when it cannot be made.
inline juce::File makeMirror(const juce::String& prefix, const juce::File& build)
{
    auto folder = makeTestFolder(prefix);
    if (folder == juce::File())
        return {};
    bool ok = build.isDirectory() && mirror(build, folder, writtenFolders());
    for (const auto& w : writtenFolders())
        ok = ok && folder.getChildFile(w).createDirectory().wasOk();
    if (! ok)
    {
        folder.deleteRecursively();
        return {};
    }
    return folder;
}

// The process's mirror, made on first use and removed when the program ends: the process's
// caches (the module catalogue, scanned once) may keep paths into it from one test to the next.
inline juce::File processMirror(const juce::File& build)
{
    static const struct holder
    {
        juce::File folder;
        ~holder() { folder.deleteRecursively(); }
    } made { makeMirror("tw_shared_mirror_", build) };
    return made.folder;
}

// For its lifetime the process's shared folder is the process's mirror of the one the program
// finds (its GUI archives are opened there first); afterwards that one again.
struct scope
{
    juce::String before;
    juce::File folder;

    scope()
    {
        if (getSharedFolderPath().isEmpty())
            setupResourceArchive();
        before = getSharedFolderPath();
        if (before.isEmpty())
            return;
        folder = processMirror(juce::File(before));
        if (folder.isDirectory())
            getSharedResources().setSharedFolderPath(folder.getFullPathName());
    }
    ~scope() { getSharedResources().setSharedFolderPath(before); }
    bool isValid() const { return folder.isDirectory() && getSharedFolderPath() == folder.getFullPathName(); }
    scope(const scope&) = delete;
    scope& operator=(const scope&) = delete;
};

// Every test of a program on the process's mirror, for a program most of whose tests make the
// product write there (the process-wide preset store scans): register it once in the program with
// ::testing::AddGlobalTestEnvironment.
struct programEnvironment : ::testing::Environment
{
    std::unique_ptr<scope> shared;
    void SetUp() override
    {
        shared = std::make_unique<scope>();
        ASSERT_TRUE(shared->isValid());
    }
    void TearDown() override { shared.reset(); }
};

// A built program placed for a test: a hard link to it (a copy where no link can be made) beside a
// "sharedfolder.txt" that names a mirror of build, so that the program started from there writes
// into the mirror. All of it lies in root, which goes with the object.
struct placedProgram
{
    juce::File root, program, shared;

    placedProgram(const juce::String& prefix, const juce::File& built, const juce::File& build)
        : root(makeTestFolder(prefix))
    {
        if (root == juce::File())
            return;
        const auto mirrored = makeMirror(prefix + "shared_", build), bin = root.getChildFile("bin");
        const auto target = bin.getChildFile(built.getFileName());
        if (mirrored == juce::File() || ! mirrored.moveFileTo(root.getChildFile("shared"))
            || ! bin.createDirectory().wasOk())
        {
            mirrored.deleteRecursively();
            return;
        }
        if (::link(built.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0
            && ! built.copyFileTo(target))
            return;
        if (target.setExecutePermission(true)
            && bin.getChildFile("sharedfolder.txt").replaceWithText(root.getChildFile("shared").getFullPathName()))
        {
            program = target;
            shared = root.getChildFile("shared");
        }
    }
    ~placedProgram() { root.deleteRecursively(); }
    bool isValid() const { return program.existsAsFile() && shared.isDirectory(); }
    placedProgram(const placedProgram&) = delete;
    placedProgram& operator=(const placedProgram&) = delete;
};
}   // namespace ownShared
