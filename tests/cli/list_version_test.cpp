// list and version through the command-line entry point.
#include "tests/cli/CliFixture.h"

#include "common/OrvaneVersion.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using nlohmann::json;

// What a receiver this user may not open is told with: the udev rule on Linux; on Windows the
// system or another program refuses it.
#ifdef _WIN32
const std::string NoAccessHelp = "The receiver is connected, but Windows refuses to open it (access denied). Close "
                                 "any other program that may be using the receiver, then plug the receiver in again.";
#else
// The `list` tests compare this text in full, in the table row and in the JSON reason, and the
// `version` test looks for it in standard error, so the commands have to share one wording.
const std::string NoAccessHelp = "The receiver is connected, but this user may not open it. Install the udev rule: "
                                 "orvane-update-cli udev-rule | sudo tee /etc/udev/rules.d/70-orvane-update.rules "
                                 "(see the README), then plug the receiver in again.";
#endif

class List : public CliTest {};

TEST_F(List, NothingAttachedSaysSoAndExits3)
{
    EXPECT_EQ(Run({"list"}), 3);
    // The message goes to standard error, so a script that reads the list gets an empty text and
    // not a sentence.
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "No update device is attached.\n");
}

TEST_F(List, NothingAttachedGivesAnEmptyJsonList)
{
    // With --json the document is printed even when nothing is found, so a reader can parse the
    // output whatever the exit code.
    EXPECT_EQ(Run({"list", "--json"}), 3);
    EXPECT_EQ(json::parse(Out()), json::parse(R"({"format": 1, "devices": [], "placeholderIds": false})"));
}

TEST_F(List, TheReceiverWithItsIdsAndPath)
{
    AttachReceiver();
    // A device whose ids are not in the table is left out of the list entirely.
    bus.AddPlainDevice("/dev/hidraw-keyboard", 0x1234, 0x5678);
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(Out(), "Receiver  fff0:0001  /dev/hidraw-receiver  (used by update)\n");
    EXPECT_EQ(Err(), "");
}

TEST_F(List, ADriveCopyModelWinsOverTheReceiverAsInTheDiscovery)
{
    AttachReceiver();
    // The argument picks the entry of DriveCopyProductIds, so the row below must show the third id
    // and not the first.
    AttachDriveCopyModel(2);
    EXPECT_EQ(Run({"list", "--json"}), 0);
    const json devices = json::parse(Out()).at("devices");
    // Stops before the indexing below, which would be undefined on a shorter constant array.
    ASSERT_EQ(devices.size(), 2u);
    // The drive-copy model comes first and is the one marked as used; the whole object is
    // compared, so a new field has to be added here too.
    EXPECT_EQ(devices[0], json({{"model", "drive-copy"},
                                {"vendorId", UsbVendorId},
                                {"productId", DriveCopyProductIds[2]},
                                {"path", drive.string()},
                                {"usedByUpdate", true},
                                {"problem", nullptr},
                                {"reason", nullptr}}));
    EXPECT_EQ(devices[1].at("model"), "receiver");
    EXPECT_EQ(devices[1].at("path"), ReceiverPath);
    // The receiver stays in the list, but an update would pass it over while the drive-copy model
    // is attached.
    EXPECT_EQ(devices[1].at("usedByUpdate"), false);
}

TEST_F(List, ADriveCopyModelWithoutItsDriveSaysSo)
{
    AttachDriveCopyModel();
    // The only volume is 1 GiB (1 << 30 bytes), so none has the size of the device's drive.
    volumes = std::make_unique<FakeVolumeList>(std::vector<std::pair<std::wstring, std::uint64_t>>{{L"/", 1u << 30}});
    // The model itself is attached, so this is still exit 0, with the missing drive told in place
    // of its path.
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(Out(), "Drive-copy model  fff0:0002  no 104 KiB device drive found  (used by update)\n");
}

// The receiver's node is there, but this user may not open it (no udev rule): listed with
// the reason and its fix, and `update` and `version` say so too.
TEST_F(List, AReceiverThatMayNotBeOpenedIsListedWithTheReasonAndTheFix)
{
    AttachReceiver();
    bus.SetOpenDenied(ReceiverPath, true);
    // The row is printed, yet the exit code is 3: a receiver that cannot be opened does not count
    // as a usable device, and the row lacks "(used by update)".
    EXPECT_EQ(Run({"list"}), 3);
    EXPECT_EQ(Out(), "Receiver  fff0:0001  /dev/hidraw-receiver  " + NoAccessHelp + "\n");
    EXPECT_EQ(Err(), "No update device is attached.\n");

    EXPECT_EQ(Run({"list", "--json"}), 3);
    const json device = json::parse(Out()).at("devices").at(0);
    EXPECT_EQ(device.at("usedByUpdate"), false);
    // The code stays the same in each language and on each platform, while the reason is the text
    // for the user.
    EXPECT_EQ(device.at("problem"), "no-access");
    EXPECT_EQ(device.at("reason").get<std::string>(), NoAccessHelp);
}

TEST_F(List, AReceiverThatFailsToOpenForAnotherReasonShowsTheSystemsWords)
{
    AttachReceiver();
    // A failure other than a denied one must lead to a different problem code and must not advise
    // the udev rule.
    bus.SetOpenFails(ReceiverPath, true);
    EXPECT_EQ(Run({"list"}), 3);
    // The beginning and the end of the message are looked for separately, which leaves open what
    // the system puts between them.
    EXPECT_NE(Out().find("The receiver cannot be opened. ("), std::string::npos) << Out();
    EXPECT_NE(Out().find("Input/output error)"), std::string::npos) << Out();
    EXPECT_EQ(Run({"list", "--json"}), 3);
    EXPECT_EQ(json::parse(Out()).at("devices").at(0).at("problem"), "cannot-open");
}

class Version : public CliTest {};

TEST_F(Version, AReceiverThatMayNotBeOpenedNamesTheFix)
{
    AttachReceiver();
    bus.SetOpenDenied(ReceiverPath, true);
    EXPECT_EQ(Run({"version"}), 3);
    // Only searched for, so `version` may print more around the help.
    EXPECT_NE(Err().find(NoAccessHelp), std::string::npos) << Err();
}

TEST_F(Version, PrintsTheVersionAsTheWindowShowsIt)
{
    AttachReceiver();
    EXPECT_EQ(Run({"version"}), 0);
    EXPECT_EQ(Out(), "V1.23\n");
    EXPECT_EQ(Err(), "");
}

TEST_F(Version, JsonHasTheTextAndTheWord)
{
    // A word with all bits set has no readable version: the text becomes "?", while versionWord
    // still gives the number, 4294967295, and answered stays true.
    AttachReceiver()->SetVersionWord(0xFFFFFFFF);
    EXPECT_EQ(Run({"version", "--json"}), 0);
    EXPECT_EQ(json::parse(Out()), json({{"format", 1},
                                        {"path", ReceiverPath},
                                        {"answered", true},
                                        {"version", "?"},
                                        {"versionWord", 0xFFFFFFFFu},
                                        {"problem", nullptr},
                                        {"reason", nullptr}}));
}

TEST_F(Version, ASilentReceiverExits4AfterTheWait)
{
    const auto receiver = AttachReceiver();
    receiver->SetSilent(true);
    // A fraction is accepted, and 0.3 keeps the test short; the exit code 4 sets a silent receiver
    // apart from a missing one, which gives 3.
    EXPECT_EQ(Run({"version", "--json", "--timeout", "0.3"}), 4);
    // The message goes to standard error even with --json, so standard output holds nothing but
    // the document.
    EXPECT_EQ(Err(), "The receiver did not answer.\n");
    // What --help promises: no version, and why in a stable code.
    const json document = json::parse(Out());
    EXPECT_EQ(document.at("answered"), false);
    EXPECT_TRUE(document.at("version").is_null());
    EXPECT_TRUE(document.at("versionWord").is_null());
    EXPECT_EQ(document.at("problem"), "no-answer");
    EXPECT_EQ(document.at("reason"), "The receiver did not answer.");
    // The question is sent once and not repeated during the wait.
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
}

TEST_F(Version, NoReceiverExits3)
{
    AttachDriveCopyModel();  // a drive-copy model has no version to ask for
    EXPECT_EQ(Run({"version"}), 3);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "No receiver is attached.\n");
    // With --json the same exit code comes with a document that names the problem, where the plain
    // form prints nothing on standard output.
    EXPECT_EQ(Run({"version", "--json"}), 3);
    EXPECT_EQ(json::parse(Out()).at("problem"), "no-receiver");
}

TEST_F(Version, MessagesFollowTheUsersLanguage)
{
    const ScopedLanguage chinese("zh_CN.UTF-8");
    // Nothing is attached, so this is the "No receiver is attached." case again, with only the
    // wording changed.
    EXPECT_EQ(Run({"version"}), 3);
    EXPECT_EQ(Err(), "未连接接收器。\n");
}

class Usage : public CliTest {};

// One row is a whole command line and the single line that must explain what is wrong with it.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;  // the line after "Invalid command line. See orvane-update-cli --help."
};

// Shows the case by name in a failure, in place of the bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrongCommandLine : public Usage, public testing::WithParamInterface<UsageCase> {};

TEST_P(WrongCommandLine, Exits2SayingWhatIsWrong)
{
    EXPECT_EQ(Run(GetParam().arguments), 2);
    EXPECT_EQ(Out(), "");
    // Compared in full, so exactly two lines are allowed and no usage text may follow them.
    EXPECT_EQ(Err(), std::string("Invalid command line. See orvane-update-cli --help.\n") + GetParam().says + "\n");
}

// The compiler joins this with the string literals beside it. The order of the names counts, since
// the messages are compared exactly.
#define COMMANDS "list, version, info, update, devices, udev-rule"
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCommandLine,
    testing::Values(
        UsageCase{"NoCommand", {}, "No command was given. The commands are: " COMMANDS "."},
        UsageCase{
            "OnlyOptions", {"--devices", "list", "--json"}, "No command was given. The commands are: " COMMANDS "."},
        UsageCase{"Misspelt", {"lsit"}, "Unknown command \"lsit\". The commands are: " COMMANDS "."},
        UsageCase{"Help", {"help"}, "Unknown command \"help\". The commands are: " COMMANDS "."},
        UsageCase{"AfterAnOption",
                  {"--devices", "a.conf", "flash"},
                  "Unknown command \"flash\". The commands are: " COMMANDS "."},
        UsageCase{"TimeoutTooLong", {"version", "--timeout", "3601"}, "--timeout: must be a number from 0 to 3600"},
        UsageCase{
            "TimeoutNoNumber", {"update", "a.dat", "--timeout", "soon"}, "--timeout: must be a number from 0 to 3600"},
        UsageCase{"JsonBeforeUdevRule",
                  {"--json", "udev-rule"},
                  "udev-rule prints no JSON: --json is taken by list, version, info, update, devices."}),
    [](const auto& info) { return std::string(info.param.name); });
#undef COMMANDS

TEST_F(Usage, ParserRefusalsExit2AndHelpAndVersionExit0)
{
    EXPECT_EQ(Run({"info"}), 2);
    // --timeout is a valid option, but not for `list`, so each command has to refuse what it does
    // not take.
    EXPECT_EQ(Run({"list", "--timeout", "3"}), 2);
    EXPECT_EQ(Run({"update", "a.dat", "--wait", "soon"}), 2);
    EXPECT_EQ(Run({"version", "--timeout", "soon"}), 2);
    // This and the next check see the last of the four runs only; the others are checked by exit
    // code.
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err().rfind("Invalid command line. See orvane-update-cli --help.\n", 0), 0u) << Err();

    EXPECT_EQ(Run({"--version"}), 0);
    // The version macro has to be a string literal for this joining to compile.
    EXPECT_EQ(Out(), "orvane-update-cli " ORVANE_VERSION_TEXT "\n");
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* documented : {"list", "version", "info", "update", "--devices", "--record", "--json",
                                   "130 stopped with Ctrl-C", "7 updated, but"})
        EXPECT_NE(Out().find(documented), std::string::npos) << documented;
}

// Each command's help lists the options every command takes and its own JSON fields only.
TEST_F(Usage, EachCommandsHelpListsItsOptionsAndItsOwnJsonFields)
{
    // Each field stands for one command and must appear in the help of that command alone.
    // `udev-rule` has no row because it prints no JSON.
    const std::vector<std::pair<std::string, std::string>> fields{{"list", "\"usedByUpdate\""},
                                                                  {"version", "\"answered\""},
                                                                  {"info", "\"payload-cut-short\""},
                                                                  {"update", "\"versionsSeen\""},
                                                                  {"devices", "\"receiverProductId\""}};
    for (const char* command : {"list", "version", "info", "update", "devices", "udev-rule"}) {
        // Adds the command to each failure message below, which would otherwise not tell the
        // rounds of the loop apart.
        SCOPED_TRACE(command);
        EXPECT_EQ(Run({command, "--help"}), 0);
        const std::string help = Out();
        for (const char* option : {"--devices", "--record", "--replay", "--replay-timing"})
            EXPECT_NE(help.find(option), std::string::npos) << option;
        // Two yes-or-no answers are compared, so a field that is missing from its own command's
        // help fails just as one that turns up in another's.
        for (const auto& [owner, field] : fields)
            EXPECT_EQ(help.find(field) != std::string::npos, owner == command) << field;
        // --json may be mentioned exactly where the command has a row in fields, so the help of
        // `udev-rule` must not name it.
        EXPECT_EQ(help.find("--json") != std::string::npos,
                  fields.end()
                      != std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == command; }));
    }
}

// The options every command takes work before and after its name alike.
TEST_F(Usage, SharedOptionsGoBeforeOrAfterTheCommand)
{
    AttachReceiver();
    EXPECT_EQ(Run({"--json", "version"}), 0);
    // Copied now, because the next Run replaces what Out() returns.
    const std::string before = Out();
    EXPECT_EQ(Run({"version", "--json"}), 0);
    EXPECT_EQ(Out(), before);
    EXPECT_EQ(json::parse(before).at("version"), "V1.23");

    const std::string recording = (root.Path() / "version.jsonl").string();
    // The recording has to be made first, since the next run takes its path as input.
    EXPECT_EQ(Run({"--record", recording, "--json", "version"}), 0) << Err();
    EXPECT_EQ(Run({"version", "--replay", recording, "--replay-timing", "recorded"}), 0) << Err();
    // The replay runs without --json, so the recorded answer comes out in the plain form.
    EXPECT_EQ(Out(), "V1.23\n");
}

}  // namespace
