#pragma once
// Real 104 KiB drives for tests, on Linux: a tmpfs mounted with size=104k reports exactly
// 106496 bytes. The mounts are made in a private mount namespace of the test program's own,
// so they never reach the machine; without the rights for that (not root) tests skip.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <filesystem>

// Enters a private mount namespace; 0, or the errno of the step that failed. Must run while
// the process has one thread only.
inline int EnterPrivateMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0)
        return errno;
    // Without this, mounts could still propagate to the machine's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    return 0;
}

// Mounts a 104 KiB tmpfs on mountPoint, creating the folder; 0, or the mount's errno.
inline int MountTestDrive(const std::filesystem::path& mountPoint)
{
    std::filesystem::create_directories(mountPoint);
    return mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=104k") == 0 ? 0 : errno;
}
