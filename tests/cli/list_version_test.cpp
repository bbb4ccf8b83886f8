// list and version through the command-line entry point.
#include "tests/cli/CliFixture.h"

#include "common/OrvaneVersion.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class List : public CliTest {};

TEST_F(List, NothingAttachedSaysSoAndExits3)
{
    EXPECT_EQ(Run({"list"}), 3);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "No update device is attached.\n");
}

TEST_F(List, NothingAttachedGivesAnEmptyJsonList)
{
    EXPECT_EQ(Run({"list", "--json"}), 3);
    EXPECT_EQ(json::parse(Out()), json::parse(R"({"devices": []})"));
}

TEST_F(List, TheReceiverWithItsIdsAndPath)
{
    AttachReceiver();
    bus.AddPlainDevice("/dev/hidraw-keyboard", 0x1234, 0x5678);
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(Out(), "Receiver  fff0:0001  /dev/hidraw-receiver  (used by update)\n");
    EXPECT_EQ(Err(), "");
}

TEST_F(List, ADriveCopyModelWinsOverTheReceiverAsInTheDiscovery)
{
    AttachReceiver();
    AttachDriveCopyModel(2);
    EXPECT_EQ(Run({"list", "--json"}), 0);
    const json devices = json::parse(Out()).at("devices");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], json({{"model", "drive-copy"},
                                {"vendorId", UsbVendorId},
                                {"productId", DriveCopyProductIds[2]},
                                {"path", drive.string()},
                                {"usedByUpdate", true},
                                {"problem", nullptr}}));
    EXPECT_EQ(devices[1].at("model"), "receiver");
    EXPECT_EQ(devices[1].at("path"), ReceiverPath);
    EXPECT_EQ(devices[1].at("usedByUpdate"), false);
}

TEST_F(List, ADriveCopyModelWithoutItsDriveSaysSo)
{
    AttachDriveCopyModel();
    volumes = std::make_unique<FakeVolumeList>(std::vector<std::pair<std::wstring, std::uint64_t>>{{L"/", 1u << 30}});
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(Out(), "Drive-copy model  fff0:0002  no 104 KiB device drive found  (used by update)\n");
}

// The receiver's node is there, but this user may not open it (no udev rule): listed with
// the reason and its fix, and `update` and `version` say so too.
TEST_F(List, AReceiverThatMayNotBeOpenedIsListedWithTheReasonAndTheFix)
{
    AttachReceiver();
    bus.SetOpenDenied(ReceiverPath, true);
    EXPECT_EQ(Run({"list"}), 3);
    EXPECT_EQ(Out(), "Receiver  fff0:0001  /dev/hidraw-receiver  The receiver is connected, but this user may not "
                     "open it. Install the udev rule: orvane-update-cli udev-rule | sudo tee "
                     "/etc/udev/rules.d/70-orvane-update.rules (see the README), then plug the receiver in "
                     "again.\n");
    EXPECT_EQ(Err(), "No update device is attached.\n");

    EXPECT_EQ(Run({"list", "--json"}), 3);
    const json device = json::parse(Out()).at("devices").at(0);
    EXPECT_EQ(device.at("usedByUpdate"), false);
    EXPECT_NE(device.at("problem").get<std::string>().find("orvane-update-cli udev-rule"), std::string::npos);
}

TEST_F(List, AReceiverThatFailsToOpenForAnotherReasonShowsTheSystemsWords)
{
    AttachReceiver();
    bus.SetOpenFails(ReceiverPath, true);
    EXPECT_EQ(Run({"list"}), 3);
    EXPECT_NE(Out().find("The receiver cannot be opened. ("), std::string::npos) << Out();
    EXPECT_NE(Out().find("Input/output error)"), std::string::npos) << Out();
}

class Version : public CliTest {};

TEST_F(Version, AReceiverThatMayNotBeOpenedNamesTheFix)
{
    AttachReceiver();
    bus.SetOpenDenied(ReceiverPath, true);
    EXPECT_EQ(Run({"version"}), 3);
    EXPECT_NE(Err().find("orvane-update-cli udev-rule"), std::string::npos) << Err();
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
    AttachReceiver()->SetVersionWord(0xFFFFFFFF);
    EXPECT_EQ(Run({"version", "--json"}), 0);
    EXPECT_EQ(json::parse(Out()),
              json({{"path", ReceiverPath}, {"answered", true}, {"version", "?"}, {"versionWord", 0xFFFFFFFFu}}));
}

TEST_F(Version, ASilentReceiverExits4AfterTheWait)
{
    const auto receiver = AttachReceiver();
    receiver->SetSilent(true);
    EXPECT_EQ(Run({"version", "--json", "--timeout", "0.3"}), 4);
    EXPECT_EQ(Err(), "The receiver did not answer.\n");
    EXPECT_EQ(json::parse(Out()).at("answered"), false);
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
}

TEST_F(Version, NoReceiverExits3)
{
    AttachDriveCopyModel();  // a drive-copy model has no version to ask for
    EXPECT_EQ(Run({"version"}), 3);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "No receiver is attached.\n");
}

TEST_F(Version, MessagesFollowTheUsersLanguage)
{
    const ScopedLanguage chinese("zh_CN.UTF-8");
    EXPECT_EQ(Run({"version"}), 3);
    EXPECT_EQ(Err(), "未连接接收器。\n");
}

class Usage : public CliTest {};

TEST_F(Usage, WrongCommandLinesExit2AndHelpAndVersionExit0)
{
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"flash"}), 2);
    EXPECT_EQ(Run({"info"}), 2);
    EXPECT_EQ(Run({"update", "a.dat", "--timeout", "3"}), 2);
    EXPECT_EQ(Run({"update", "a.dat", "--wait", "soon"}), 2);
    EXPECT_EQ(Run({"version", "--timeout", "soon"}), 2);
    EXPECT_EQ(Out(), "");
    EXPECT_NE(Err().find("Invalid command line. See orvane-update-cli --help.\n"), std::string::npos);

    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(Out(), "orvane-update-cli " ORVANE_VERSION_TEXT "\n");
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* documented : {"list", "version", "info", "update", "\"usedByUpdate\"", "\"versionWord\"",
                                   "\"payload-cut-short\"", "130 stopped with Ctrl-C", "--each", "--verify",
                                   "7 updated, but", "\"sha256\"", "\"versionsSeen\"", "\"tally\""})
        EXPECT_NE(Out().find(documented), std::string::npos) << documented;
}

}  // namespace
