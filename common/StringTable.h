#pragma once
// The compiled-in string table: the text stored under a full string id (3000 + n Chinese,
// 4000 + n English), or an empty string when the table has no such entry.
#include "common/UiLanguage.h"

#include <string>

std::wstring StringById(unsigned id);

// The full string id of text n in an interface language: 3000 + n when the language is
// exactly 2052, otherwise 4000 + n. The program's string resources are numbered the same way.
constexpr int StringIdFor(int n, LanguageId language)
{
    return (language == LanguageChinesePrc ? 3000 : 4000) + n;
}
