// The exit code of each way an update or a drive copy ends: scripts rely on them.
#include "cli/ExitCodes.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs one way of ending with the exit code that a script gets for it.
struct ExitCase {
    UpdateEnding ending;
    int code;
};

TEST(ExitCodes, FollowTheOutcomeNotItsWording)
{
    // 130 is the shell's convention for a program ended by Ctrl-C, 128 plus signal 2.
    const ExitCase cases[] = {
        {UpdateEnding::Succeeded, 0},        {UpdateEnding::ReceiverFailed, 1},    {UpdateEnding::ReceiverAborted, 1},
        {UpdateEnding::ReceiverSilent, 1},   {UpdateEnding::ReceiverUnplugged, 1}, {UpdateEnding::RequestNotWritten, 1},
        {UpdateEnding::ChannelNotOpened, 3}, {UpdateEnding::NoFileChosen, 1},      {UpdateEnding::FileRefused, 5},
        {UpdateEnding::NotConfirmed, 6},     {UpdateEnding::AlreadyRunning, 1},    {UpdateEnding::NoDeviceDrive, 3},
        {UpdateEnding::StagingFailed, 1},    {UpdateEnding::CopyFailed, 1},        {UpdateEnding::Stopped, 130},
    };
    // The outcome is made from its ending alone, with no message filled in, so the code cannot
    // depend on wording.
    for (const ExitCase& c : cases)
        EXPECT_EQ(ExitCodeFor({c.ending}), c.code) << "ending " << static_cast<int>(c.ending);
}

}  // namespace
