/*
 * Turns the user's locale settings into a Windows language id. UserUiLanguage asks the installed
 * source first and otherwise takes a locale from the environment, which LanguageIdFromLocale looks
 * up in a fixed table. The source pointer is the only state that changes.
 */
#include "common/UiLanguage.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

struct LocaleLanguage {
    std::string_view name;  // language, or language_TERRITORY
    LanguageId id;
};

// Territory-specific names first: the lookup tries "ll_TT" before "ll".
constexpr LocaleLanguage kLanguages[] = {
    {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"en_US", 1033},
    {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"pt_BR", 1046}, {"pt_PT", 2070}, {"fr_CA", 3084},
    {"es_MX", 2058}, {"zh", 2052},    {"en", 1033},    {"ja", 1041},    {"ko", 1042},    {"de", 1031},
    {"fr", 1036},    {"es", 3082},    {"it", 1040},    {"pt", 2070},    {"ru", 1049},    {"nl", 1043},
    {"pl", 1045},    {"sv", 1053},    {"tr", 1055},    {"cs", 1029},
};

std::atomic<UiLanguageSource> g_Source{nullptr};

// Returns 0 for no match, which no entry uses as its id, so callers can test the result as a
// condition.
LanguageId Find(std::string_view name)
{
    for (const auto& entry : kLanguages)
        if (entry.name == name)
            return entry.id;
    return 0;
}

}  // namespace

LanguageId LanguageIdFromLocale(std::string_view locale)
{
    // Strip ".codeset" and "@modifier": "zh_CN.UTF-8@pinyin" -> "zh_CN".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (const LanguageId id = Find(locale))
        return id;
    // "de_AT" has no entry of its own, so "de" is tried and gives 1031.
    if (const LanguageId id = Find(locale.substr(0, locale.find('_'))))
        return id;
    return LanguageEnglishUs;
}

void SetUiLanguageSource(UiLanguageSource source)
{
    g_Source = source;
}

LanguageId UserUiLanguage()
{
    // Loaded once, so the pointer tested is the pointer called.
    if (const UiLanguageSource source = g_Source.load())
        return source();
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string_view locale(value);
        // The first non-empty variable decides even if its locale is unknown: LANGUAGE "xx:de"
        // gives 1033, and LANG is not consulted.
        return LanguageIdFromLocale(locale.substr(0, locale.find(':')));
    }
    return LanguageEnglishUs;
}
