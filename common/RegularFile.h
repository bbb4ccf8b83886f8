#pragma once
// Opening a file the user chose, for reading, only when it is a regular file.
#include "common/FileCloser.h"

#include <filesystem>

// The file opened for binary reading, or empty when it cannot be opened or is not a regular
// file (a FIFO, a device node, a folder). The open never blocks: a FIFO without a writer or
// a device that waits for a carrier is refused at once, judged on the opened descriptor
// itself, so nothing can be swapped in between a check and the open.
UniqueFile OpenRegularFile(const std::filesystem::path& path);
