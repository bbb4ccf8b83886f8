#include "AppTestSupport.h"

#include <QThread>

#include <cstdlib>

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

ScopedLanguage::ScopedLanguage(const char* locale)
{
    if (qEnvironmentVariableIsSet("LANGUAGE"))
        m_Saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", locale);
}

ScopedLanguage::~ScopedLanguage()
{
    if (m_Saved)
        qputenv("LANGUAGE", *m_Saved);
    else
        qunsetenv("LANGUAGE");
}
