#pragma once
// Sets the interface language for one test and puts the environment back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

class LanguageGuard {
public:
    explicit LanguageGuard(const char* locale)
    {
        if (const char* old = std::getenv("LANGUAGE"))
            m_Previous = old;
        setenv("LANGUAGE", locale, 1);
    }
    ~LanguageGuard()
    {
        if (m_Previous)
            setenv("LANGUAGE", m_Previous->c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    std::optional<std::string> m_Previous;
};
