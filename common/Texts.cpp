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

std::wstring FillIn(std::wstring text, std::initializer_list<std::wstring> arguments)
{
    int number = 1;
    for (const std::wstring& argument : arguments) {
        const std::wstring mark = L"%" + std::to_wstring(number++);
        if (const std::size_t at = text.find(mark); at != std::wstring::npos)
            text.replace(at, mark.size(), argument);
    }
    return text;
}

std::wstring LoadText(int n, std::initializer_list<std::wstring> arguments)
{
    return FillIn(LoadText(n), arguments);
}

std::wstring ImageFileFilterText()
{
    return LoadText(TextFileType) + L"(" + ImageFilePattern + L")";
}
