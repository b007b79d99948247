/*
 * Raises a folder's stored build number when its contents have changed, judged by modification
 * times alone. Rewriting the number file gives it a fresh time, which is the mark the next call
 * compares against.
 */
#include "common/archive/buildnumber.h"

#include "common/archive/attention.h"
#include "common/archive/fileutil.h"

bool updateFolderBuildNumber(const juce::String& folder)
{
    const auto dir = fileFromPath(folder);
    if (! dir.isDirectory())
    {
        showAttentionBox("Could not update build number of folder: " + folder);
        return false;
    }
    const auto numberFile = dir.getChildFile("buildnumber.txt");

    juce::String newText;
    if (! numberFile.existsAsFile())
    {
        newText = "1";
    }
    else
    {
        const auto stamp = numberFile.getLastModificationTime();
        bool newer = false;
        // The search is recursive and also meets the number file, which is never newer than its
        // own stamp.
        for (const auto& f : dir.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
        {
            if (f.getLastModificationTime() > stamp)
            {
                newer = true;
                break;
            }
        }
        if (! newer)
            return true;
        // "7" with a line end is trimmed and becomes 8; text without a leading number counts as 0
        // and becomes 1.
        newText = juce::String(numberFile.loadFileAsString().trim().getLargeIntValue() + 1);
    }

    if (! replaceFileWithText(numberFile, toCrLf(newText)))
    {
        showAttentionBox("Could not update build number of folder: " + folder);
        return false;
    }
    return true;
}
