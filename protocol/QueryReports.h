#pragma once
// The output reports that only ask the receiver something and change nothing in it: the poll
// and the version query, byte for byte as the channel writes them. How many of them a session
// sends depends on timing (a poll follows every empty read), so a replay takes them wherever
// they come.
#include <cstdint>
#include <vector>

std::vector<std::vector<std::uint8_t>> QueryReports();
