/*
 * Picks a text by short number and language and fills its marks in. The overloads of LoadText
 * build on LoadTextFor and FillIn.
 */
#include "common/Texts.h"

#include "common/StringTable.h"

std::wstring LoadTextFor(int n, LanguageId language)
{
    const int id = StringIdFor(n, language);
    // A negative n can bring the id to zero or below; the test keeps it from turning into a huge
    // unsigned id.
    return id > 0 ? StringById(static_cast<unsigned>(id)) : std::wstring();
}

std::wstring LoadText(int n)
{
    return LoadTextFor(n, UserUiLanguage());
}

std::wstring FillIn(const std::wstring& text, std::initializer_list<std::wstring> arguments)
{
    std::wstring filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With arguments {"a", "b"}, "%2-%1 %3" becomes "b-a ". A "%" before anything but 1 to 9,
        // as in "%d" or at the end, is copied unchanged.
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - L'1');
            if (index < arguments.size())
                filled += *(arguments.begin() + index);
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

std::wstring LoadText(int n, std::initializer_list<std::wstring> arguments)
{
    return FillIn(LoadText(n), arguments);
}

std::wstring ImageFileFilterText()
{
    return LoadText(TextFileType) + L"(" + ImageFilePattern + L")";
}
