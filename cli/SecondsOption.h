#pragma once
// A command-line option that takes a number of seconds within bounds; a value outside them is
// refused with a message in the user's language ("must be a number from 0 to 3600").
#include <CLI/CLI.hpp>

CLI::Validator SecondsFrom(double low, double high);
