#pragma once
// The user's interface language as a Windows language id (2052 Chinese PRC, 1028 Chinese
// Taiwan, 1041 Japanese, 1033 English US, ...), read from the locale environment.
#include <cstdint>
#include <string_view>

using LanguageId = std::uint16_t;

constexpr LanguageId LanguageChinesePrc = 2052;
constexpr LanguageId LanguageEnglishUs = 1033;

// Maps a POSIX locale name such as "zh_CN.UTF-8" or "ja_JP" to its language id;
// names it does not know (and "C", "POSIX", empty) give 1033.
LanguageId LanguageIdFromLocale(std::string_view locale);

// The user's interface language: the installed source's answer, or else the first set of
// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG, mapped.
LanguageId UserUiLanguage();

// A front end whose system states the interface language itself (Windows:
// GetUserDefaultUILanguage) installs that question here once at start, before any worker
// runs; null goes back to the locale environment.
using UiLanguageSource = LanguageId (*)();
void SetUiLanguageSource(UiLanguageSource source);
