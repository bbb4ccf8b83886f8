#pragma once
// Sets an environment variable for the life of the object and puts the previous value (or its
// absence) back afterwards, so no test leaks its locale into the next one.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironment {
public:
    // A null value unsets the variable.
    ScopedEnvironment(const char* name, const char* value)
        : m_Name(name)
    {
        if (const char* previous = std::getenv(name))
            m_Previous = previous;
        Set(value);
    }
    ~ScopedEnvironment() { Set(m_Previous ? m_Previous->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Changes the value again; the value from before the object is still what comes back.
    void Set(const char* value)
    {
#ifdef _WIN32
        // An empty value removes the variable there.
        _putenv_s(m_Name.c_str(), value ? value : "");
#else
        if (value)
            setenv(m_Name.c_str(), value, 1);
        else
            unsetenv(m_Name.c_str());
#endif
    }

private:
    std::string m_Name;
    std::optional<std::string> m_Previous;
};

// The interface language (LANGUAGE) for the life of the object.
class ScopedLanguage : public ScopedEnvironment {
public:
    explicit ScopedLanguage(const char* locale)
        : ScopedEnvironment("LANGUAGE", locale)
    {
    }
};
