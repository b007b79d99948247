/*
 * Asks a web API whether a newer build exists, offers it in a dialog, and opens addresses and
 * files with xdg-open. updateCheck::run builds the request address, returns early when the last
 * check is recent, fetches the answer, lets readAnswer fill the result and then stores the date.
 * The dialog is given a url and a message, and passes the url to openInBrowser when "download" is
 * reported to it.
 */
#include "common/editor/updatecheck.h"
#include "common/archive/fileutil.h"
#include "common/archive/httpsget.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/controls/controls.h"

namespace
{
// A leading dash would be read as an option. Refusing & also limits queries: an address ending in
// ?b=1 passes, one ending in ?b=1&c=2 does not.
bool safeForArgument(const juce::String& text)
{
    // Nothing a shell or xdg-open's own shell scripts would read specially.
    return text.isNotEmpty() && ! text.containsAnyOf(" \t\r\n\"'`$\\;&|<>(){}*!^~") && ! text.startsWith("-");
}

juce::String launch(const programLauncher& launcher, const juce::StringArray& arguments)
{
    return launcher ? launcher(arguments) : startProgram(arguments);
}

}   // namespace

bool openInBrowser(const juce::String& url, const programLauncher& launcher)
{
    if (! url.startsWith("https://") || ! safeForArgument(url))
        return false;
    return launch(launcher, { "xdg-open", url }).isEmpty();
}

bool openWithSystem(const juce::File& file, const programLauncher& launcher)
{
    if (! file.exists())
        return false;
    return launch(launcher, { "xdg-open", file.getFullPathName() }).isEmpty();
}

updateCheck updateCheck::fromSettings()
{
    updateCheck check;
    check.baseAddress = readMakerApiBase();
    return check;
}

juce::String updateCheck::requestAddress() const
{
    if (baseAddress.isEmpty())
        return {};
    const juce::URL base(baseAddress);
    // A ? or # in the base would turn the path appended below into part of a query or fragment.
    // Trailing slashes are trimmed so that exactly one joins the two.
    if (! isHttpsOrLoopbackHttp(base) || baseAddress.containsAnyOf(" \t\r\n?#"))
        return {};
    return baseAddress.trimCharactersAtEnd("/") + "/tarnwick/v1/latest_firmware_version";
}

// The return value tells whether the answer could be read, r.available whether it offers a newer
// build: a builddate of 250517 does, 250516 or an absent one does not.
bool updateCheck::readAnswer(const juce::MemoryBlock& body, result& r) const
{
    r = {};
    const auto xml = parseBoundedXml(body);
    const auto* platform = xml != nullptr ? xml->getChildByName(platformKey) : nullptr;
    if (platform == nullptr)
        return false;
    if (platform->getIntAttribute("builddate", 0) > buildDate)
    {
        // openInBrowser refuses blanks, so they are encoded here.
        r.url = platform->getStringAttribute("url").replace(" ", "%20");
        r.message = platform->getStringAttribute("message");
        r.available = true;
    }
    return true;
}

updateCheck::result updateCheck::run() const
{
    result r;
    const auto address = requestAddress();
    if (address.isEmpty())
        return r;
    const int last = (readLastChecked ? readLastChecked() : readSettingString("lastCheckedDate", "0")).getIntValue();
    const int now = today ? today() : juce::Time::getCurrentTime().formatted("%y%m%d").getIntValue();
    // The subtraction works on yymmdd numbers, unsigned because the stored text may hold any int:
    // 250510 to 250516 gives 6 and returns, 250517 gives 7 and asks. The default "0" lets a first
    // check through.
    if ((int) ((juce::uint32) now - (juce::uint32) last) <= 6)
        return r;
    // Redirects are followed only to where the base address could point (no downgrade to http).
    const auto answer = httpsGet(juce::URL(address), {}, timeoutMs);
    if (answer.body == nullptr || answer.status != 200)
        return r;
    // A bounded read: the answer is a few lines of XML.
    juce::MemoryBlock body;
    answer.body->readIntoMemoryBlock(body, 64 * 1024);
    if (! readAnswer(body, r))
        return r;
    // Reached after a readable answer, with or without a newer build. A failed request leaves the
    // old date, so the next call tries again.
    const auto stamp = juce::String(now);
    if (writeLastChecked)
        writeLastChecked(stamp);
    else
        writeSettingString("lastCheckedDate", stamp);
    return r;
}

CheckForUpdatesModal::CheckForUpdatesModal(juce::Component* host, jSimpleArchive* archive, const juce::String& u,
                                           const juce::String& m)
    : jpseudomodaldialog(host, this, archive, "Checking for updates", "Download", "download", "Close", {}), url(u),
      message(m)
{
    scale = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    setContentSize((int) (500 * scale), (int) (100 * scale));
    showDialog();
}

// A message of 1.2 ends the first line with ": v1.2.", an empty one with a plain full stop. paint
// allows three lines, as many as this text has.
juce::String CheckForUpdatesModal::offerText() const
{
    juce::String text = "A new firmware update is available";
    text << (message.isNotEmpty() ? ": v" + message + "." : juce::String("."));
    text << "\nFirmware updates can include new modules, FX, features and bug fixes.\nWould you like to download this "
            "update?";
    return text;
}

void CheckForUpdatesModal::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(14.0f * scale);
    g.drawFittedText(offerText(), getLocalBounds(), juce::Justification::centred, 3, 0.0f);
}

juce::var CheckForUpdatesModal::say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&)
{
    if (name == "download")
        openInBrowser(url, launcher);
    return {};
}
