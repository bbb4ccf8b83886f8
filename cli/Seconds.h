#pragma once
// Seconds as the terminal reads and writes them: an option that takes a number of seconds within
// bounds (a value outside them is refused in the user's language: "must be a number from 0 to
// 3600"), and a time in the shortest form that keeps its milliseconds ("30", "0.6", "1.25").
#include <CLI/CLI.hpp>

#include <chrono>
#include <string>

CLI::Validator SecondsFrom(double low, double high);

std::wstring SecondsText(std::chrono::milliseconds duration);
