/*
 * Saves and restores the standalone program's state between runs: the live preset as binary data
 * and the audio device set-up as XML, both in one folder. A lock file exists while a restore is
 * under way, so finding one at the next start means that the restore never finished.
 * applyCrashGuard therefore has to run before restoreUnderGuard, which creates the lock itself.
 * The functions at the end own the program's one device manager, made on first request.
 */
#include "common/standalone/livestate.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/processor/jAudioProcessor.h"

namespace
{
// Keeping the pointer in a function static lets deleteAudioDeviceManager destroy the manager
// before program exit.
std::unique_ptr<juce::AudioDeviceManager>& deviceManagerHolder()
{
    static std::unique_ptr<juce::AudioDeviceManager> manager;
    return manager;
}

juce::XmlElement::TextFormat liveFileFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return format;
}
}   // namespace

namespace liveState
{
juce::File livePresetFile(const juce::File& folder)
{
    return folder.getChildFile(getSettingsPrefix() + "_livepreset.dat");
}

juce::File liveDevicesFile(const juce::File& folder)
{
    return folder.getChildFile(getSettingsPrefix() + "_livedevices.xml");
}

juce::File restoreLockFile(const juce::File& folder)
{
    return folder.getChildFile("preset_initialization_lock");
}

bool saveLivePreset(jAudioProcessor& processor, const juce::File& folder, juce::String& error)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return writeLivePreset(state, folder, error);
}

// An empty state removes the file, so the next run finds nothing to restore; a file already absent
// counts as success. The error text is set only when false is returned.
bool writeLivePreset(const juce::MemoryBlock& state, const juce::File& folder, juce::String& error)
{
    const auto file = livePresetFile(folder);
    if (state.isEmpty())
    {
        if (file.existsAsFile() && ! file.deleteFile())
        {
            error = "Could not remove " + file.getFullPathName();
            return false;
        }
        return true;
    }
    if (! replaceFileWithData(file, state.getData(), state.getSize()))
    {
        error = "Could not write the live preset " + file.getFullPathName();
        return false;
    }
    return true;
}

void applyCrashGuard(const juce::File& folder)
{
    const auto lock = restoreLockFile(folder);
    if (! lock.exists())
        return;
    // The preset goes before the lock: if the program stops between the two, the lock remains and
    // the next start repeats the removal. The device file is left alone.
    livePresetFile(folder).deleteFile();
    lock.deleteRecursively();
}

void restoreUnderGuard(jAudioProcessor& processor, const juce::File& folder,
                       const std::function<void()>& restoreDevices)
{
    const auto lock = restoreLockFile(folder);
    // the first write of a run: a folder that cannot take it will not keep this run's state either
    if (! folder.createDirectory() || ! lock.create())
        reportSharedFileProblem(lock.getFullPathName(),
                                "could not be written: the shared data folder cannot be written to, so the live "
                                "preset and the device settings of this run will not be kept.");
    const auto file = livePresetFile(folder);
    juce::MemoryBlock data;
    if (file.existsAsFile() && file.loadFileAsData(data))
    {
        // an empty state is never written (the file is removed instead): empty is damaged too
        if (data.isEmpty() || ! processor.restoreState(data, true))
        {
            // this run's end writes its own live preset over it: the damaged one is kept aside
            const auto bad = file.getSiblingFile(file.getFileName() + ".bad");
            const bool kept = copyFileSafely(file, bad);
            reportSharedFileProblem(file.getFullPathName(),
                                    "could not be read: it is damaged, so the last run's rig is not restored"
                                        + juce::String(kept ? "; it is kept as " + bad.getFileName() + "." : "."));
        }
    }
    // Runs while the lock still exists, so a crash while opening a device also makes the next
    // start drop the live preset.
    if (restoreDevices)
        restoreDevices();
    lock.deleteFile();
}

bool saveDeviceState(juce::AudioDeviceManager& manager, const juce::File& folder)
{
    const auto xml = manager.createStateXml();
    if (xml == nullptr)
        return true;   // nothing chosen: the old file stays
    return replaceFileWithText(liveDevicesFile(folder), xml->toString(liveFileFormat()));
}

juce::String restoreDeviceState(juce::AudioDeviceManager& manager, const juce::File& folder)
{
    const auto file = liveDevicesFile(folder);
    std::unique_ptr<juce::XmlElement> xml;
    if (file.existsAsFile())
        xml = parseBoundedXml(file);
    // An empty element, not null, because null would make the manager choose its default devices.
    // The false below likewise rules out a default device when the saved one fails to open. The
    // result is the manager's error text, empty on success.
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement>("DEVICESETUP");
    return manager.initialise(2, 2, xml.get(), false, {}, nullptr);
}
}   // namespace liveState

// A call after deleteAudioDeviceManager builds a new manager, and references from before it are
// invalid.
juce::AudioDeviceManager& getAudioDeviceManager()
{
    auto& m = deviceManagerHolder();
    if (m == nullptr)
        m = std::make_unique<juce::AudioDeviceManager>();
    return *m;
}

void deleteAudioDeviceManager()
{
    deviceManagerHolder().reset();
}

// Tests without creating, unlike getAudioDeviceManager.
bool hasAudioDeviceManager()
{
    return deviceManagerHolder() != nullptr;
}

void restoreAudioDeviceState()
{
    liveState::restoreDeviceState(getAudioDeviceManager(), juce::File(getSharedFolderPath()));
}
