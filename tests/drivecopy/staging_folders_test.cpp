// Where the machine stages "1.dat": on Linux the user's state folder from the environment, never
// the program's folder; on Windows beside the program, then the local application data folder.
#include "drivecopy/StagingFile.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct FoldersCase {
    const char* name;
    const char* stateHome;  // XDG_STATE_HOME on Linux, LOCALAPPDATA on Windows; null: unset
    const char* home;  // HOME (Linux only)
    std::vector<fs::path> expected;  // Windows: after the program's folder
};

void PrintTo(const FoldersCase& c, std::ostream* os)
{
    *os << c.name;
}

class MachineStaging : public testing::TestWithParam<FoldersCase> {};

#ifndef _WIN32

TEST_P(MachineStaging, IsTheUsersStateFolder)
{
    const ScopedEnvironment state("XDG_STATE_HOME", GetParam().stateHome);
    const ScopedEnvironment home("HOME", GetParam().home);
    EXPECT_EQ(MachineStagingFolders(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, MachineStaging,
    testing::Values(FoldersCase{"StateHomeSet", "/srv/state", "/home/user", {"/srv/state/orvane-update"}},
                    FoldersCase{"StateHomeUnset", nullptr, "/home/user", {"/home/user/.local/state/orvane-update"}},
                    FoldersCase{"StateHomeEmpty", "", "/home/user", {"/home/user/.local/state/orvane-update"}},
                    // A relative folder is invalid and ignored, as the XDG convention asks.
                    FoldersCase{"StateHomeRelative", "state", "/home/user", {"/home/user/.local/state/orvane-update"}},
                    FoldersCase{"NoHomeAtAll", nullptr, nullptr, {}},
                    FoldersCase{"HomeRelative", nullptr, "home/user", {}}),
    [](const auto& info) { return std::string(info.param.name); });

#else

TEST_P(MachineStaging, IsBesideTheProgramThenTheLocalApplicationData)
{
    const ScopedEnvironment local("LOCALAPPDATA", GetParam().stateHome);
    std::vector<fs::path> expected{ProgramFolder()};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(MachineStagingFolders(), expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, MachineStaging,
                         testing::Values(FoldersCase{"LocalAppDataSet",
                                                     "C:\\Users\\user\\AppData\\Local",
                                                     nullptr,
                                                     {fs::path(L"C:\\Users\\user\\AppData\\Local\\Orvane Update")}},
                                         FoldersCase{"LocalAppDataUnset", nullptr, nullptr, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
