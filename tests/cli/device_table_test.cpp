// The device table through the command line: `devices` and `udev-rule` for the table in
// force, --devices FILE on every command, ORVANE_DEVICES, and exit 2 for a bad file.
#include "devicetable/DeviceTableSearch.h"
#include "tests/cli/CliFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using nlohmann::json;

// The tests rely on these ids differing from the built-in ones: `list` finds nothing at 1234:5678
// until this table is given.
const char* const ReadmeExample = "# Orvane Update device table\n"
                                  "vendor-id = 0x1234\n"
                                  "receiver-product-id = 0x5678\n"
                                  "drive-copy-product-ids = 0x5679, 0x567a, 0x567b, 0x567c\n";

// A test writes a table into the temporary folder, passes its path to Run, and compares the exit
// code, Out() and Err(). Those two hold only what the latest Run printed, so text needed later has
// to be copied before the next Run.
class DeviceTableCommands : public CliTest {
protected:
    // Returns the path as text, ready to be an argument. Calls that leave the name out share one
    // path, so a test that needs two tables side by side names the second.
    std::string WriteTable(const std::string& text, const std::string& name = "devices.conf")
    {
        const std::filesystem::path file = root.Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
        return file.string();
    }
};

// Expected lines built with this follow whatever ids the build has; the form itself, such as
// 0x1234, is pinned by the tests that spell their ids out.
std::string Hex(std::uint16_t id)
{
    return UsbIdText(id);
}

TEST_F(DeviceTableCommands, DevicesPrintsTheBuiltInTableInTheFilesOwnForm)
{
    EXPECT_EQ(Run({"devices"}), 0);
    EXPECT_EQ(Out(), "# Source: built into the program\nvendor-id = " + Hex(UsbVendorId) + "\nreceiver-product-id = "
                         + Hex(ReceiverProductId) + "\ndrive-copy-product-ids = " + Hex(DriveCopyProductIds[0]) + ", "
                         + Hex(DriveCopyProductIds[1]) + ", " + Hex(DriveCopyProductIds[2]) + ", "
                         + Hex(DriveCopyProductIds[3]) + "\n");
    EXPECT_EQ(Err(), "");

    EXPECT_EQ(Run({"devices", "--json"}), 0);
    // Comparing parsed objects leaves the order of the keys and the spacing of the output open,
    // while an extra or missing key still fails.
    EXPECT_EQ(json::parse(Out()), json({{"format", 1},
                                        {"source", "built-in"},
                                        {"file", nullptr},
                                        {"vendorId", UsbVendorId},
                                        {"receiverProductId", ReceiverProductId},
                                        {"driveCopyProductIds", DriveCopyProductIds},
                                        {"placeholderIds", false}}));
}

TEST_F(DeviceTableCommands, DevicesPrintsTheFileGivenBeforeOrAfterTheCommand)
{
    const std::string file = WriteTable(ReadmeExample);
    const std::string expected = "# Source: the file given with --devices, " + file
                                 + "\nvendor-id = 0x1234\nreceiver-product-id = 0x5678\n"
                                   "drive-copy-product-ids = 0x5679, 0x567a, 0x567b, 0x567c\n";
    EXPECT_EQ(Run({"--devices", file, "devices"}), 0);
    EXPECT_EQ(Out(), expected);
    // The same file after the command has to give the same text, source line included.
    EXPECT_EQ(Run({"devices", "--devices", file}), 0);
    EXPECT_EQ(Out(), expected);

    // What `devices` prints is a table file itself, and gives the same table again.
    const std::string copy = WriteTable(Out(), "copy.conf");
    EXPECT_EQ(Run({"devices", "--devices", copy}), 0);
    // Cutting expected at its first newline keeps the three key lines, so only the source line,
    // which names the copy, may differ.
    EXPECT_EQ(Out(), "# Source: the file given with --devices, " + copy + expected.substr(expected.find('\n')));

    EXPECT_EQ(Run({"devices", "--json", "--devices", file}), 0);
    EXPECT_EQ(json::parse(Out()), json({{"format", 1},
                                        {"source", "command-line"},
                                        {"file", file},
                                        {"vendorId", 0x1234},
                                        {"receiverProductId", 0x5678},
                                        {"driveCopyProductIds", {0x5679, 0x567A, 0x567B, 0x567C}},
                                        {"placeholderIds", false}}));
}

#ifndef _WIN32
// The build writes its rule for its own ids; `udev-rule` prints the same text.
TEST_F(DeviceTableCommands, UdevRuleForTheBuiltInTableIsTheRuleTheBuildWrites)
{
    // Binary mode keeps line ends as they are, because the two texts are compared byte for byte.
    std::ifstream built(ORVANE_BUILT_UDEV_RULE, std::ios::binary);
    // Stops here if the file cannot be opened; otherwise the comparison would run against an empty
    // text and hide the cause.
    ASSERT_TRUE(built) << ORVANE_BUILT_UDEV_RULE;
    const std::string text{std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>()};
    EXPECT_EQ(Run({"udev-rule"}), 0);
    EXPECT_EQ(Out(), text);
}
#endif

TEST_F(DeviceTableCommands, UdevRuleNamesTheFilesReceiverWithZeroPaddedIds)
{
    // 0x12 must come out as 0012, and 0d1000, decimal 1000, as 03e8. udev compares these
    // attributes as text, and the system gives them as four lowercase hexadecimal digits, so an
    // unpadded 12 would match no device.
    const std::string file =
        WriteTable("vendor-id = 0x12\nreceiver-product-id = 0d1000\ndrive-copy-product-ids = 0xABCD\n");
    EXPECT_EQ(Run({"udev-rule", "--devices", file}), 0);
    EXPECT_NE(Out().find("KERNEL==\"hidraw*\", ATTRS{idVendor}==\"0012\", ATTRS{idProduct}==\"03e8\", "
                         "TAG+=\"uaccess\"\n"),
              std::string::npos)
        << Out();
    EXPECT_EQ(Out().find("@"), std::string::npos) << "a placeholder left in: " << Out();
    EXPECT_EQ(Err(), "");
}

// Done when: a receiver whose ids only the file knows is listed and queried.
TEST_F(DeviceTableCommands, AReceiverAtIdsOnlyTheFileKnowsIsListedAndQueried)
{
    // The receiver answers at ids outside the built-in table, so the first `list` must exit 3 and
    // print nothing, although the device is on the bus.
    bus.AddReceiver(ReceiverPath, 0x1234, 0x5678);
    EXPECT_EQ(Run({"list"}), 3);
    EXPECT_EQ(Out(), "");

    const std::string file = WriteTable(ReadmeExample);
    EXPECT_EQ(Run({"--devices", file, "list"}), 0);
    EXPECT_EQ(Out(), "Receiver  1234:5678  /dev/hidraw-receiver  (used by update)\n");
    EXPECT_EQ(Run({"version", "--devices", file}), 0);
    EXPECT_EQ(Out(), "V1.23\n");

    // 0x567C is the last of the four drive-copy ids in the table, so this also shows that the list
    // is read to its end. The receiver is still attached, hence the look at the first line only.
    usb.SetDevices({{0x1234, 0x567C}});
    EXPECT_EQ(Run({"list", "--devices", file}), 0);
    EXPECT_EQ(Out().substr(0, Out().find('\n')),
              "Drive-copy model  1234:567c  " + drive.string() + "  (used by update)");
}

// The word IMAGE in a command is replaced with the path of an image when the test runs, since the
// temporary folder does not exist yet when the cases are listed.
struct BadFileCase {
    const char* name;
    std::vector<std::string> command;
};

// DeviceTableCommands already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadTableFile : public DeviceTableCommands, public testing::WithParamInterface<BadFileCase> {};

// A bad file stops every command before it does anything, naming the file, the line and the
// problem; the built-in ids never stand in for it.
TEST_P(BadTableFile, StopsTheCommandWithExit2NamingFileLineAndProblem)
{
    // A receiver at the built-in ids is present, so a command that fell back to them would find a
    // device instead of exiting 2.
    AttachReceiver();
    // Three bytes are no valid image and would give exit 5 if the image were looked at before the
    // table.
    const std::string image = WriteImage({1, 2, 3}).string();
    const std::string file = WriteTable("vendor-id = 0x1234\nreceiver-product-id = 0x5678\n"
                                        "drive-copy-product-ids = 0x5679, 0x10000\n");
    std::vector<std::string> arguments = GetParam().command;
    for (std::string& argument : arguments)
        if (argument == "IMAGE")
            argument = image;
    arguments.insert(arguments.end(), {"--devices", file});
    EXPECT_EQ(Run(arguments), 2);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "The device table " + file + ", line 3: 0x10000 is larger than 0xFFFF (65535)\n");
    // No handle to the attached receiver may be left open after the refusal.
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
}

// The names become part of the test names, where googletest takes letters, digits and underscores
// only, hence UdevRule and not udev-rule.
INSTANTIATE_TEST_SUITE_P(Commands, BadTableFile,
                         testing::Values(BadFileCase{"List", {"list"}}, BadFileCase{"Version", {"version"}},
                                         BadFileCase{"Info", {"info", "IMAGE"}},
                                         BadFileCase{"Update", {"update", "--yes", "IMAGE"}},
                                         BadFileCase{"Devices", {"devices", "--json"}},
                                         BadFileCase{"UdevRule", {"udev-rule"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTableCommands, AMissingFileAndAWholeFileProblemNameNoLine)
{
    const std::string missing = (root.Path() / "missing.conf").string();
    EXPECT_EQ(Run({"devices", "--devices", missing}), 2);
    // rfind from position 0 tests for a beginning. The system's own reason follows the parenthesis
    // and differs between platforms, so it is left out of the comparison.
    EXPECT_EQ(Err().rfind("The device table " + missing + ": cannot be read (", 0), 0u) << Err();

    // A key that is absent belongs to no line, so the message names the file alone.
    const std::string noVendor = WriteTable("receiver-product-id = 0x1\ndrive-copy-product-ids = 0x2\n");
    EXPECT_EQ(Run({"devices", "--devices", noVendor}), 2);
    EXPECT_EQ(Err(), "The device table " + noVendor + ": no line gives vendor-id\n");

    ScopedLanguage chinese("zh_CN.UTF-8");
    const std::string bad = WriteTable("vendor-id = 0x1\nproduct = 0x2\n");
    EXPECT_EQ(Run({"list", "--devices", bad}), 2);
    EXPECT_EQ(Err(), "设备表 " + bad
                         + " 第 2 行：未知的键“product”（可用的键：vendor-id、receiver-product-id、"
                           "drive-copy-product-ids）\n");
}

// The machine's places as main looks for them, with the real environment: ORVANE_DEVICES
// over the user's file, --devices over both, and a bad file in a place that --devices makes
// irrelevant is never read.
TEST_F(DeviceTableCommands, TheEnvironmentAndTheUsersFileGiveWayToDevices)
{
    const std::filesystem::path home = root.Path() / "home";
#ifdef _WIN32
    ScopedEnvironment appData("APPDATA", home.string().c_str());
    const std::filesystem::path userFile = home / "Orvane Update" / "devices.conf";
#else
    // A path's c_str() is char text here but wide text on Windows, which is why the other branch
    // goes through string().
    ScopedEnvironment config("XDG_CONFIG_HOME", home.c_str());
    const std::filesystem::path userFile = home / "orvane-update" / "devices.conf";
#endif
    std::filesystem::create_directories(userFile.parent_path());
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before the command reads it.
    std::ofstream(userFile) << "vendor-id = 0x1\nreceiver-product-id = 0x2\ndrive-copy-product-ids = 0x3\n";
    // Null removes the variable, so one set on the machine that runs the tests cannot win over the
    // user's file.
    ScopedEnvironment variable(DeviceTableVariable, nullptr);

    // The places are worked out from the environment as it is at this call, so the call is
    // repeated after each change of the variable; without that the command would go on with the
    // earlier places.
    tablePlaces = MachineDeviceTableLocations(programFolder);
    EXPECT_EQ(Run({"devices", "--json"}), 0);
    EXPECT_EQ(json::parse(Out()).at("source"), "user-file");
    EXPECT_EQ(json::parse(Out()).at("vendorId"), 1);

    const std::string named = WriteTable("vendor-id = 0x7\nreceiver-product-id = 0x2\ndrive-copy-product-ids = 0x3\n");
    variable.Set(named.c_str());
    tablePlaces = MachineDeviceTableLocations(programFolder);
    EXPECT_EQ(Run({"devices"}), 0);
    EXPECT_EQ(Out().substr(0, Out().find('\n')), "# Source: the file named by ORVANE_DEVICES, " + named);

    const std::string bad = WriteTable("vendor-id = 0x7\n# the rest is missing\n", "bad.conf");
    variable.Set(bad.c_str());
    tablePlaces = MachineDeviceTableLocations(programFolder);
    // The user's file is still there and valid, but a bad file named by the variable ends the
    // command instead of passing the search on to it.
    EXPECT_EQ(Run({"devices"}), 2);
    EXPECT_EQ(Err(), "The device table " + bad + ": no line gives receiver-product-id\n");

    // The variable still names the bad file, so exit 0 shows that --devices keeps it from being
    // read.
    const std::string given = WriteTable(ReadmeExample, "given.conf");
    EXPECT_EQ(Run({"devices", "--json", "--devices", given}), 0);
    EXPECT_EQ(json::parse(Out()).at("source"), "command-line");
    EXPECT_EQ(json::parse(Out()).at("vendorId"), 0x1234);
}

// Digits copied from lsusb ("1234:5678") are refused with the line and the form to write;
// decimal is written with 0d.
TEST_F(DeviceTableCommands, DigitsAloneAreRefusedNamingTheLineAndTheFix)
{
    // Read as hexadecimal, 1234 is 4660 in decimal; read as decimal, it is 0x04d2. The message
    // offers both spellings rather than choosing one.
    const std::string lsusb =
        WriteTable("vendor-id = 1234\nreceiver-product-id = 0x5678\ndrive-copy-product-ids = 0x5679\n");
    EXPECT_EQ(Run({"devices", "--devices", lsusb}), 2);
    EXPECT_EQ(Err(), "The device table " + lsusb
                         + ", line 1: \"1234\" could be hexadecimal or decimal: write 0x1234 if it is hexadecimal "
                           "(lsusb shows ids so), or 0d1234 if it is decimal\n");

    // 4660 is 0x1234 and 22137 is 0x5679, so the printed table has to show these hexadecimal
    // forms. The list mixes both notations to show that each id carries its own prefix.
    const std::string decimal = WriteTable("vendor-id = 0d4660\nreceiver-product-id = 0x5678\n"
                                           "drive-copy-product-ids = 0d22137, 0x567a\n");
    EXPECT_EQ(Run({"devices", "--devices", decimal}), 0) << Err();
    EXPECT_NE(Out().find("vendor-id = 0x1234\nreceiver-product-id = 0x5678\ndrive-copy-product-ids = 0x5679, 0x567a\n"),
              std::string::npos)
        << Out();
}

struct PlaceholderCase {
    const char* name;
    std::vector<std::string> command;
    int exitCode;
    bool udevRule;  // the note names the udev rule too
};

// googletest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const PlaceholderCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlaceholderIds : public DeviceTableCommands, public testing::WithParamInterface<PlaceholderCase> {
protected:
    // Builds the expected note from the current case, so it can be called only inside a
    // parameterized test. The newline goes on last because the udev sentence continues the same
    // line.
    std::string Note() const
    {
        std::string note = "The ids in force are the placeholders built into this program (vendor id "
                           + Hex(UsbVendorId) + "): they match no real device. Write the real ids into "
                           + userFile.string() + " and check them with orvane-update-cli devices.";
#ifndef _WIN32
        if (GetParam().udevRule)
            note += " Then install the udev rule for them: orvane-update-cli udev-rule | sudo tee "
                    "/etc/udev/rules.d/70-orvane-update.rules";
#endif
        return note + "\n";
    }
    // The base class's root is built before this member, so its path can be used here. The file
    // itself is never created; the built-in table therefore stays in force although the place is
    // set.
    const std::filesystem::path userFile = root.Path() / "config" / "devices.conf";
};

// With the placeholders of a default build in force, a command that finds nothing, and the
// ones that show the table, say so in one line and where the real ids go; a table from a file
// is never called one.
TEST_P(PlaceholderIds, AreNamedWithWhereTheRealIdsGo)
{
    const std::string image = WriteImage({1, 2, 3}).string();
    std::vector<std::string> arguments = GetParam().command;
    // std::replace needs both values to be of one type, hence the explicit std::string.
    std::replace(arguments.begin(), arguments.end(), std::string("IMAGE"), image);
    tablePlaces.userFile = userFile;
    builtInIdsArePlaceholders = true;
    EXPECT_EQ(Run(arguments), GetParam().exitCode);
    const std::string err = Err();
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap round
    // to a huge offset and substr would throw.
    ASSERT_GE(err.size(), Note().size()) << err;
    // Only the end is compared, because a command that finds no device first prints a message of
    // its own.
    EXPECT_EQ(err.substr(err.size() - Note().size()), Note());

    // With this table no device is found either, so the exit code stays the same and only the note
    // has to go.
    const std::string file = WriteTable(ReadmeExample);
    arguments.insert(arguments.end(), {"--devices", file});
    EXPECT_EQ(Run(arguments), GetParam().exitCode);
    EXPECT_EQ(Err().find("placeholder"), std::string::npos) << Err();
}

// Exit 3 belongs to the commands that look for a device and find none; `devices` and `udev-rule`
// need no device and exit 0 with the note all the same.
INSTANTIATE_TEST_SUITE_P(Commands, PlaceholderIds,
                         testing::Values(PlaceholderCase{"List", {"list"}, 3, true},
                                         PlaceholderCase{"ListJson", {"list", "--json"}, 3, true},
                                         PlaceholderCase{"Version", {"version"}, 3, true},
                                         PlaceholderCase{"Update", {"update", "--yes", "IMAGE"}, 3, true},
                                         PlaceholderCase{"Devices", {"devices"}, 0, true},
                                         PlaceholderCase{"UdevRule", {"udev-rule"}, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTableCommands, TheJsonSaysWhetherThePlaceholdersAreInForce)
{
    builtInIdsArePlaceholders = true;
    // Exit 3 still comes with a complete JSON document on standard output.
    EXPECT_EQ(Run({"list", "--json"}), 3);
    EXPECT_EQ(json::parse(Out()).at("placeholderIds"), true);
    EXPECT_EQ(Run({"devices", "--json"}), 0);
    EXPECT_EQ(json::parse(Out()).at("placeholderIds"), true);
    // The flag is still set here, so false shows that it describes the table in force and not the
    // build.
    EXPECT_EQ(Run({"devices", "--json", "--devices", WriteTable(ReadmeExample)}), 0);
    EXPECT_EQ(json::parse(Out()).at("placeholderIds"), false);
}

}  // namespace
