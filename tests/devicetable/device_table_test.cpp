// The device table: its file read line by line (good tables and every kind of bad line),
// where it is looked for (real files, the real environment), and the discovery classifying
// with the table it is given.
#include "device/Hid.h"
#include "device/UpdateDeviceList.h"
#include "devicetable/DeviceTableSearch.h"
#include "tests/support/CaseName.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// This path is only a label handed to the parser along with the text, and it comes back in tables
// and errors. No file of this name has to exist for the tests that parse a string.
const std::filesystem::path File = "devices.conf";

// Builds an expected table. Source and file are the same ones GivesItsIds hands to the parser, so
// only the ids differ from case to case.
DeviceTable Table(std::uint16_t vendor, std::uint16_t receiver, std::vector<std::uint16_t> family)
{
    return {vendor, receiver, std::move(family), DeviceTableSource::UserFile, File};
}

// One text the parser must accept and the table it must give. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct GoodCase {
    const char* name;
    const char* text;
    DeviceTable table;
};

// The prefix picks the base, in either case: 0d4660 is 4660, the same id as 0x1234, and 0D65534 is
// 0xFFFE. Leading zeros after 0d do not mean octal, so 0d01234 gives 1234. Together the cases
// cover both ends of the 16-bit range, and one and eight drive-copy ids, the fewest and the most
// that are accepted here.
const GoodCase GoodCases[] = {
    {"TheReadmeExample",
     "# Orvane Update device table\n"
     "vendor-id = 0x1234\n"
     "receiver-product-id = 0x5678\n"
     "drive-copy-product-ids = 0x5679, 0x567a, 0x567b, 0x567c\n",
     Table(0x1234, 0x5678, {0x5679, 0x567A, 0x567B, 0x567C})},
    {"DecimalUpperCaseHexAndLeadingZeros",
     "vendor-id = 0d4660\nreceiver-product-id = 0X00AB\ndrive-copy-product-ids = 0xFFFF,0D65534\n",
     Table(4660, 0xAB, {0xFFFF, 0xFFFE})},
    // Four hexadecimal digits with 0x, as lsusb shows them, and 0d with more or fewer digits.
    {"LsusbFormWithPrefixAndShortDecimal",
     "vendor-id = 0x046d\nreceiver-product-id = 0d7\ndrive-copy-product-ids = 0d01234, 0d123\n",
     Table(0x046D, 7, {1234, 123})},
    {"OneDriveCopyIdAndZero", "vendor-id=0x0\nreceiver-product-id=0d1\ndrive-copy-product-ids=0x0\n", Table(0, 1, {0})},
    {"EightDriveCopyIds",
     "vendor-id = 0x1\nreceiver-product-id = 0x9\n"
     "drive-copy-product-ids = 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8\n",
     Table(1, 9, {1, 2, 3, 4, 5, 6, 7, 8})},
    {"BlankLinesCommentsTabsCrLfAndAByteOrderMark",
     "\xEF\xBB\xBF\r\n  # comment\r\n\t\r\nvendor-id\t=\t0x10  # trailing comment\r\n"
     "# 日本語のコメント\r\nreceiver-product-id = 0x20\r\ndrive-copy-product-ids = 0x21 , 0x22\r\n",
     Table(0x10, 0x20, {0x21, 0x22})},
    {"KeysInAnyOrderNoFinalNewline", "drive-copy-product-ids = 0x3\nreceiver-product-id = 0x2\nvendor-id = 0x1",
     Table(1, 2, {3})},
};

class GoodTable : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodTable, GivesItsIds)
{
    const DeviceTableLoad load = ParseDeviceTable(GetParam().text, File, DeviceTableSource::UserFile);
    // Stops the test on a refusal, because the next line dereferences the optional table. The
    // message then shows the line and detail the parser objected to.
    ASSERT_TRUE(load.Ok()) << load.error.line << ": " << load.error.detail;
    EXPECT_EQ(*load.table, GetParam().table);
    EXPECT_EQ(load.error.problem, DeviceTableProblem::None);
}

// Naming the cases makes a failure read as Files/GoodTable.GivesItsIds/TheReadmeExample instead of
// ending in an index that shifts when a case is inserted.
INSTANTIATE_TEST_SUITE_P(Files, GoodTable, testing::ValuesIn(GoodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One text the parser must refuse. Lines count from 1, and 0 stands for a problem that belongs to
// no line, such as a missing key. The detail depends on the problem: the trimmed line when it is
// no key and value, the key when that is wrong, the single list item when a number is wrong, and
// nothing for bad UTF-8.
struct BadCase {
    const char* name;
    const char* text;
    DeviceTableProblem problem;
    unsigned line;
    const char* detail;
};

// A good table to start from: a bad line added to it is what is wrong.
#define VENDOR "vendor-id = 0x1234\n"
#define RECEIVER "receiver-product-id = 0x5678\n"
// These ids must stay different from the one in RECEIVER, or each text built from both would be
// refused for the overlap before showing its own problem.
#define FAMILY "drive-copy-product-ids = 0x5679, 0x567a\n"

const BadCase BadCases[] = {
    {"NoEqualsSign", VENDOR "receiver-product-id 0x5678\n" FAMILY, DeviceTableProblem::NotKeyValue, 2,
     "receiver-product-id 0x5678"},
    {"NoKey", VENDOR RECEIVER " = 0x5\n" FAMILY, DeviceTableProblem::NotKeyValue, 3, "= 0x5"},
    {"UnknownKey", "# table\n" VENDOR "reciever-product-id = 0x5678\n" FAMILY, DeviceTableProblem::UnknownKey, 3,
     "reciever-product-id"},
    {"KeyInOtherCase", "Vendor-ID = 0x1234\n" RECEIVER FAMILY, DeviceTableProblem::UnknownKey, 1, "Vendor-ID"},
    {"RepeatedKey", VENDOR RECEIVER FAMILY "vendor-id = 0x1234\n", DeviceTableProblem::RepeatedKey, 4, "vendor-id"},
    {"NotANumber", "vendor-id = 0x12g4\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1, "0x12g4"},
    {"EmptyValue", VENDOR "receiver-product-id =\n" FAMILY, DeviceTableProblem::NotANumber, 2, ""},
    {"HexPrefixAlone", "vendor-id = 0x\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1, "0x"},
    {"Negative", "vendor-id = -1\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1, "-1"},
    // Digits alone, copied from lsusb or meant as decimal: either reading could be wrong.
    {"DigitsAsLsusbShowsThem", "vendor-id = 1234\n" RECEIVER FAMILY, DeviceTableProblem::AmbiguousNumber, 1, "1234"},
    {"DigitsOfAnotherLength", VENDOR RECEIVER "drive-copy-product-ids = 0x5679, 17\n",
     DeviceTableProblem::AmbiguousNumber, 3, "17"},
    {"Zero", "vendor-id = 0\n" RECEIVER FAMILY, DeviceTableProblem::AmbiguousNumber, 1, "0"},
    // Four hexadecimal digits without 0x: lsusb's form, never read as anything but what it says.
    {"HexWithoutPrefix", "vendor-id = 12ab\n" RECEIVER FAMILY, DeviceTableProblem::HexWithoutPrefix, 1, "12ab"},
    {"HexThatLooksLikeDecimalPrefix", VENDOR "receiver-product-id = 0d12\n" FAMILY,
     DeviceTableProblem::HexWithoutPrefix, 2, "0d12"},
    {"HexOfAnotherLength", "vendor-id = 46d\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1, "46d"},
    {"DecimalPrefixAlone", "vendor-id = 0d\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1, "0d"},
    {"HexDigitsAfterDecimalPrefix", "vendor-id = 0d12ab\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1,
     "0d12ab"},
    {"TwoNumbers", "vendor-id = 0x1 0x2\n" RECEIVER FAMILY, DeviceTableProblem::NotANumber, 1, "0x1 0x2"},
    {"EmptyFamilyItem", VENDOR RECEIVER "drive-copy-product-ids = 0x1,,0x2\n", DeviceTableProblem::NotANumber, 3, ""},
    {"HexTooLarge", "vendor-id = 0x10000\n" RECEIVER FAMILY, DeviceTableProblem::OutOfRange, 1, "0x10000"},
    {"DecimalTooLarge", VENDOR "receiver-product-id = 0d65536\n" FAMILY, DeviceTableProblem::OutOfRange, 2, "0d65536"},
    {"FamilyIdTooLarge", VENDOR RECEIVER "drive-copy-product-ids = 0x1, 0d99999999999999999999\n",
     DeviceTableProblem::OutOfRange, 3, "0d99999999999999999999"},
    {"NineDriveCopyIds", VENDOR RECEIVER "drive-copy-product-ids = 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9\n",
     DeviceTableProblem::DriveCopyCount, 3, "9"},
    {"DriveCopyIdTwice", VENDOR RECEIVER "drive-copy-product-ids = 0d7, 0x0007\n", DeviceTableProblem::RepeatedId, 3,
     "0x0007"},
    {"IdInBothFamilies", VENDOR RECEIVER "drive-copy-product-ids = 0x5679, 0d22136\n",
     DeviceTableProblem::IdInBothFamilies, 3, "0x5678"},
    {"IdInBothFamiliesReceiverLast", VENDOR FAMILY "receiver-product-id = 0x5679\n",
     DeviceTableProblem::IdInBothFamilies, 3, "0x5679"},
    {"NoVendorId", "# no vendor\n" RECEIVER FAMILY, DeviceTableProblem::MissingKey, 0, "vendor-id"},
    {"NoReceiverId", VENDOR FAMILY, DeviceTableProblem::MissingKey, 0, "receiver-product-id"},
    {"NoFamily", VENDOR RECEIVER, DeviceTableProblem::MissingKey, 0, "drive-copy-product-ids"},
    {"EmptyFile", "", DeviceTableProblem::MissingKey, 0, "vendor-id"},
    {"NotUtf8", VENDOR "# caf\xE9\n" RECEIVER FAMILY, DeviceTableProblem::NotUtf8, 2, ""},
    {"Utf8Overlong", VENDOR RECEIVER "# \xC0\xAF\n" FAMILY, DeviceTableProblem::NotUtf8, 3, ""},
    // The first bad line is the one named.
    {"FirstOfTwoBadLines", "vendor-id = x\nbad line\n", DeviceTableProblem::NotANumber, 1, "x"},
};

#undef VENDOR
#undef RECEIVER
#undef FAMILY

class BadTable : public testing::TestWithParam<BadCase> {};

TEST_P(BadTable, IsRefusedWithTheLineAndTheProblem)
{
    const DeviceTableLoad load = ParseDeviceTable(GetParam().text, File, DeviceTableSource::UserFile);
    // One bad line costs the whole table, so no ids from the good lines around it may be handed
    // out.
    EXPECT_FALSE(load.table.has_value());
    // The error is compared as a whole. The parentheses around it are needed because the macro
    // would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(load.error, (DeviceTableError{GetParam().problem, File, GetParam().line, GetParam().detail}));
}

INSTANTIATE_TEST_SUITE_P(Lines, BadTable, testing::ValuesIn(BadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One line for a record of what was in force: the file's notation and the source.
TEST(DescribeDeviceTable, GivesTheIdsAndWhereTheyCameFrom)
{
    // Ids are padded to four lower-case hexadecimal digits whatever form they had in the file, so
    // 0xA is written as 0x000a.
    EXPECT_EQ(DescribeDeviceTable(Table(0x1234, 0x5678, {0x5679, 0xA})),
              "vendor-id = 0x1234; receiver-product-id = 0x5678; drive-copy-product-ids = 0x5679, 0x000a "
              "(user-file devices.conf)");
    // A built-in table comes from no file, so the path is cleared and the description must end
    // with the source alone.
    DeviceTable builtIn = Table(1, 2, {3});
    builtIn.source = DeviceTableSource::BuiltIn;
    builtIn.file.clear();
    EXPECT_EQ(DescribeDeviceTable(builtIn),
              "vendor-id = 0x0001; receiver-product-id = 0x0002; drive-copy-product-ids = 0x0003 (built-in)");
}

// --- where the table is looked for ---

const char* const GoodText = "vendor-id = 0x1234\nreceiver-product-id = 0x5678\ndrive-copy-product-ids = 0x5679\n";

// The parent folders are made first because opening a stream does not create them. Binary mode
// keeps line ends as given on Windows, and the temporary stream closes at the end of its
// statement, so the file is complete when the search reads it.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A table file whose vendor id says which place it came from.
std::string MarkedTable(std::uint16_t vendor)
{
    // The number needs its 0d prefix: MarkedTable(3) writes 0d3, which parses to 3, while a bare 3
    // would be refused as ambiguous. The vendor id may equal the other two ids, since only
    // receiver and drive-copy ids must differ from each other.
    return "vendor-id = 0d" + std::to_string(vendor) + "\nreceiver-product-id = 0x2\ndrive-copy-product-ids = 0x3\n";
}

// Gives each test its own set of four places, with no file at any of them until the test writes
// one. The root has to be declared first, because members are initialised in order and the paths
// are built from it.
class DeviceTableSearch : public testing::Test {
protected:
    TempFolder root;
    const std::filesystem::path commandLine = root.Path() / "given.conf";
    const std::filesystem::path environment = root.Path() / "from-variable.conf";
    const std::filesystem::path user = root.Path() / "user" / "devices.conf";
    const std::filesystem::path system = root.Path() / "system" / "devices.conf";
    DeviceTableLocations all{commandLine, environment, user, system};
};

// Starts with a file in all four places and takes the winner away each round, so the next one in
// the order has to win. The vendor ids 1 to 4 prove that the ids were read from the file reported.
TEST_F(DeviceTableSearch, TheFirstPlaceWithAFileWins)
{
    WriteFile(commandLine, MarkedTable(1));
    WriteFile(environment, MarkedTable(2));
    WriteFile(user, MarkedTable(3));
    WriteFile(system, MarkedTable(4));

    struct Step {
        DeviceTableSource source;
        std::filesystem::path file;
        std::uint16_t vendor;
    };
    const Step steps[] = {{DeviceTableSource::CommandLine, commandLine, 1},
                          {DeviceTableSource::Environment, environment, 2},
                          {DeviceTableSource::UserFile, user, 3},
                          {DeviceTableSource::SystemFile, system, 4}};
    DeviceTableLocations places = all;
    // The two ways of removing a place are not interchangeable. Deleting a file named by command
    // line or variable would make the next search fail, so those are unset, while the usual places
    // stay listed and lose only their file.
    for (const Step& step : steps) {
        const DeviceTableLoad load = FindDeviceTable(places);
        ASSERT_TRUE(load.Ok()) << static_cast<int>(step.source);
        EXPECT_EQ(load.table->source, step.source);
        EXPECT_EQ(load.table->file, step.file);
        EXPECT_EQ(load.table->vendorId, step.vendor);
        // Next round: this place is gone (named no more, or its file removed).
        if (step.source == DeviceTableSource::CommandLine)
            places.commandLine.reset();
        else if (step.source == DeviceTableSource::Environment)
            places.environment.reset();
        else
            std::filesystem::remove(step.file);
    }
    // No place is left with a file, and that is still a success: the search falls back to the
    // table in the program.
    const DeviceTableLoad builtIn = FindDeviceTable(places);
    ASSERT_TRUE(builtIn.Ok());
    EXPECT_EQ(*builtIn.table, BuiltInDeviceTable());
    EXPECT_EQ(builtIn.table->source, DeviceTableSource::BuiltIn);
    EXPECT_EQ(builtIn.table->driveCopyProductIds.size(), 4u);
}

TEST_F(DeviceTableSearch, ABadFileIsNeverPassedOverForTheNextPlace)
{
    WriteFile(system, MarkedTable(4));
    WriteFile(user, "vendor-id = 0x1\nreceiver-product-id = 0x2\ndrive-copy-product-ids = 0x3\nvendor = 0x9\n");
    const DeviceTableLocations usual{std::nullopt, std::nullopt, user, system};
    const DeviceTableLoad badUser = FindDeviceTable(usual);
    EXPECT_FALSE(badUser.Ok());
    EXPECT_EQ(badUser.error, (DeviceTableError{DeviceTableProblem::UnknownKey, user, 4, "vendor"}));

    // A usual place without a file is passed over; a file named explicitly must be there.
    std::filesystem::remove(user);
    EXPECT_EQ(FindDeviceTable(usual).table->source, DeviceTableSource::SystemFile);
    // Nothing was written at the command line's path in this test, so the search has to stop there
    // although the system file is still good.
    const DeviceTableLoad missing = FindDeviceTable(all);
    EXPECT_EQ(missing.error.problem, DeviceTableProblem::Unreadable);
    EXPECT_EQ(missing.error.file, commandLine);
    EXPECT_EQ(missing.error.line, 0u);
    EXPECT_FALSE(missing.error.detail.empty());

    // A folder where the file should be cannot be read either.
    std::filesystem::create_directories(commandLine);
    // On Linux a folder can be opened for reading and fails only at the read itself, so a
    // successful open is not enough to count as a readable file.
    EXPECT_EQ(FindDeviceTable(all).error.problem, DeviceTableProblem::Unreadable);
}

#ifdef _WIN32
// %APPDATA%\Orvane Update\devices.conf, then devices.conf beside the program.
TEST_F(DeviceTableSearch, TheMachinePlacesAreTheApplicationDataFolderAndTheProgramsFolder)
{
    const std::filesystem::path appData = root.Path() / "Roaming";
    const std::filesystem::path program = root.Path() / "Program Files" / "Orvane";
    // Held unset so that a value on the machine running the tests cannot take first place.
    ScopedEnvironment variable(DeviceTableVariable, nullptr);
    ScopedEnvironment roaming("APPDATA", appData.string().c_str());
    // Gathering the places does not look for the files: neither exists yet, and both paths are
    // returned.
    const DeviceTableLocations places = MachineDeviceTableLocations(program);
    EXPECT_FALSE(places.commandLine);
    EXPECT_FALSE(places.environment);
    EXPECT_EQ(places.userFile, appData / "Orvane Update" / "devices.conf");
    EXPECT_EQ(places.systemFile, program / "devices.conf");

    // Files are added from the lowest place to the highest, so each new one has to overtake a
    // table that was already being found.
    WriteFile(program / "devices.conf", MarkedTable(4));
    EXPECT_EQ(FindDeviceTable(MachineDeviceTableLocations(program)).table->source, DeviceTableSource::SystemFile);
    WriteFile(appData / "Orvane Update" / "devices.conf", MarkedTable(3));
    EXPECT_EQ(FindDeviceTable(MachineDeviceTableLocations(program)).table->source, DeviceTableSource::UserFile);
    WriteFile(environment, MarkedTable(2));
    variable.Set(environment.string().c_str());
    // The places are gathered again because they reflect the environment at the time of the call.
    const DeviceTableLoad named = FindDeviceTable(MachineDeviceTableLocations(program));
    EXPECT_EQ(named.table->source, DeviceTableSource::Environment);
    EXPECT_EQ(named.table->file, environment);
}
#else
// $XDG_CONFIG_HOME/orvane-update/devices.conf (~/.config when unset or relative), then
// /etc/orvane-update/devices.conf.
TEST_F(DeviceTableSearch, TheMachinePlacesFollowTheXdgConvention)
{
    ScopedEnvironment variable(DeviceTableVariable, nullptr);
    // Points the home folder into the temporary one, so a real table of whoever runs the tests is
    // not read.
    ScopedEnvironment home("HOME", (root.Path() / "home").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    const std::filesystem::path homeFile = root.Path() / "home" / ".config" / "orvane-update" / "devices.conf";
    EXPECT_EQ(MachineDeviceTableLocations({}).userFile, homeFile);
    EXPECT_EQ(MachineDeviceTableLocations({}).systemFile, std::filesystem::path("/etc/orvane-update/devices.conf"));
    // A relative value is ignored, as the XDG convention asks. Otherwise the file found would
    // depend on the working directory.
    config.Set("relative/config");
    EXPECT_EQ(MachineDeviceTableLocations({}).userFile, homeFile);
    config.Set((root.Path() / "xdg").c_str());
    EXPECT_EQ(MachineDeviceTableLocations({}).userFile, root.Path() / "xdg" / "orvane-update" / "devices.conf");

    // The user file is written before the first search. The search then ends there, and a real
    // table under /etc on the test machine cannot change the result.
    WriteFile(root.Path() / "xdg" / "orvane-update" / "devices.conf", MarkedTable(3));
    const DeviceTableLoad user = FindDeviceTable(MachineDeviceTableLocations({}));
    ASSERT_TRUE(user.Ok());
    EXPECT_EQ(user.table->source, DeviceTableSource::UserFile);
    EXPECT_EQ(user.table->vendorId, 3);

    // The variable wins; set but empty, it counts as unset.
    variable.Set("");
    // If an empty value counted as a named file, that file would have to exist and the search
    // would fail instead of going on to the usual places.
    EXPECT_FALSE(MachineDeviceTableLocations({}).environment);
    WriteFile(environment, MarkedTable(2));
    variable.Set(environment.c_str());
    // The file under the XDG folder is still there with mark 3, so getting 2 shows that the
    // variable came first.
    const DeviceTableLoad named = FindDeviceTable(MachineDeviceTableLocations({}));
    ASSERT_TRUE(named.Ok());
    EXPECT_EQ(named.table->source, DeviceTableSource::Environment);
    EXPECT_EQ(named.table->vendorId, 2);
}
#endif

// --- the discovery with the table it is given ---

TEST(DiscoveryWithATable, FindsOnlyTheDevicesThatTableNames)
{
    const DeviceTableLoad load = ParseDeviceTable(GoodText, File, DeviceTableSource::CommandLine);
    ASSERT_TRUE(load.Ok());
    const DeviceTable& table = *load.table;
    // The zeros expected below mean something only if the two tables differ. With the same vendor
    // id, the built-in devices could match for the right reason.
    ASSERT_NE(table.vendorId, BuiltInDeviceTable().vendorId);

    // Declared before the CHid built from them, so they are destroyed after it.
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    bus.AddReceiver("/dev/hidraw-built-in", BuiltInDeviceTable().vendorId, BuiltInDeviceTable().receiverProductId);
    CHid hid{bus, usb, watcher, table};
    EXPECT_EQ(hid.FindUpdateDevice(), 0) << "the built-in ids are not the table in force";
    // The same check for the other kind of device: a built-in drive-copy id on the USB list must
    // not match either.
    usb.SetDevices({{BuiltInDeviceTable().vendorId, BuiltInDeviceTable().driveCopyProductIds[0]}});
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_TRUE(ListUpdateDevices(table, usb, bus).empty());

    bus.AddReceiver("/dev/hidraw-from-file", 0x1234, 0x5678);
    // The same object finds the receiver once it is added, so each call looks at the devices
    // afresh.
    EXPECT_EQ(hid.FindUpdateDevice(), 1);
    EXPECT_EQ(hid.DevicePath(), "/dev/hidraw-from-file");
    EXPECT_FALSE(hid.DriveCopyMode());

    usb.SetDevices({{0x1234, 0x5679}});
    // The receiver is still on the bus, so this also shows that a drive-copy device is preferred.
    // The result stays 1 with two matching devices present: it says that something was found, not
    // how many.
    EXPECT_EQ(hid.FindUpdateDevice(), 1);
    EXPECT_TRUE(hid.DriveCopyMode());
    const std::vector<UpdateDeviceEntry> listed = ListUpdateDevices(table, usb, bus);
    // The drive-copy device comes first, then the receiver. The built-in receiver is still on the
    // bus but is left out, which is why there are two entries and not three.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].kind, UpdateDeviceKind::DriveCopyModel);
    EXPECT_EQ(listed[1].path, "/dev/hidraw-from-file");
}

}  // namespace
