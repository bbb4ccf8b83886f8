#include "common/Texts.h"

#include "common/StringTable.h"

std::wstring LoadTextFor(int n, LanguageId language)
{
    const int id = (language == LanguageChinesePrc ? 3000 : 4000) + n;
    return id > 0 ? StringById(static_cast<unsigned>(id)) : std::wstring();
}

std::wstring LoadText(int n)
{
    return LoadTextFor(n, UserUiLanguage());
}

std::wstring ImageFileFilterText()
{
    return LoadText(TextFileType) + L"(" + ImageFilePattern + L")";
}
