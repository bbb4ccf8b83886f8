#pragma once
// The compiled-in string table: the text stored under a full string id (3000 + n Chinese,
// 4000 + n English), or an empty string when the table has no such entry.
#include <string>

std::wstring StringById(unsigned id);
