// The configuration file that stands in for the installation-folder registry value.

#include "common/archive/platform_registry.h"
#include "test_support.h"

using namespace twtest;

// Each case writes its text to a new shared.conf and reads InstallationDir through the shared key.
// The rejected inputs, including bytes that are not text, all give an empty string, so a caller
// cannot tell them apart.
TEST(RegistryStandIn, ReadsTheInstallationDirLine)
{
    struct Case
    {
        const char* what;
        // A std::string with an explicit length can hold zero bytes; a plain C string would end at
        // the first one and leave the binary case empty.
        std::string text;
        juce::String expected;
    };
    // The value name matches in any letter case, and only the outer blanks are dropped: "
    // installationdir \t=  /a b/c  \r\n" gives "/a b/c". Only the first '=' separates, so "/a=b"
    // stays whole.
    const std::vector<Case> cases = {
        { "plain line", "InstallationDir=/opt/moldaven/shared\n", "/opt/moldaven/shared" },
        { "comments, blanks and other values", "# shared data\n\n; old\nOther=1\nInstallationDir=/srv/x\n", "/srv/x" },
        { "blanks around name and value", "  installationdir \t=  /a b/c  \r\n", "/a b/c" },
        { "first line wins", "InstallationDir=/first\nInstallationDir=/second\n", "/first" },
        { "final backslash kept", "InstallationDir=/x/y\\\n", "/x/y\\" },
        { "value with '='", "InstallationDir=/a=b\n", "/a=b" },
        { "commented out", "#InstallationDir=/nope\n", "" },
        { "empty value", "InstallationDir=\n", "" },
        { "no line for it", "Something=/else\n", "" },
        { "not text at all", std::string("\x00\x01\x02\xff", 4), "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        writeText(tmp / "shared.conf", c.text);
        jRegistryStandIn reg(tmp / "shared.conf");
        EXPECT_EQ(reg.readString(jRegistryStandIn::sharedKey, "InstallationDir"), c.expected);
    }
}

TEST(RegistryStandIn, OnlyTheSharedKeyIsKnown)
{
    TempFolder tmp;
    writeText(tmp / "shared.conf", "InstallationDir=/opt/x\n");
    jRegistryStandIn reg(tmp / "shared.conf");
    // Key names also match in any letter case.
    EXPECT_EQ(reg.readString("hkey_local_machine\\software\\moldaven\\shared", "InstallationDir"), "/opt/x");
    EXPECT_EQ(reg.readString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "InstallationDir"), "");
    EXPECT_EQ(reg.readString(jRegistryStandIn::sharedKey, ""), "");
    EXPECT_EQ(jRegistryStandIn(tmp / "missing.conf").readString(jRegistryStandIn::sharedKey, "InstallationDir"), "");
    // Only the default path is compared, so that file need not exist.
    EXPECT_EQ(jRegistryStandIn().getConfigFile().getFullPathName(), "/etc/moldaven/shared.conf");
}
