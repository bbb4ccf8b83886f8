#include "qt/QtLogindInhibitor.h"

#include "app/LogindInhibit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantList>

#include <atomic>

namespace {

QString NewConnectionName()
{
    static std::atomic<int> made{0};
    return QStringLiteral("orvane-update-logind-%1").arg(++made);
}

}  // namespace

CQtLogindInhibitor::CQtLogindInhibitor()
    : m_ConnectionName(NewConnectionName())
{
}

CQtLogindInhibitor::~CQtLogindInhibitor()
{
    Unblock();
    std::lock_guard guard(m_Mutex);
    if (m_Connected)
        QDBusConnection::disconnectFromBus(m_ConnectionName);
}

void CQtLogindInhibitor::Block(const std::wstring& who, const std::wstring& why)
{
    std::lock_guard guard(m_Mutex);
    if (!m_Connected) {
        // A private connection: the bus is whichever the environment names when the first
        // update begins, and nothing else in the process shares it.
        QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_ConnectionName);
        m_Connected = true;
    }
    QDBusConnection bus(m_ConnectionName);
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromUtf8(LogindInhibit::Service), QString::fromUtf8(LogindInhibit::Path),
        QString::fromUtf8(LogindInhibit::Interface), QString::fromUtf8(LogindInhibit::Method));
    call << QString::fromUtf8(LogindInhibit::What) << QString::fromStdWString(who) << QString::fromStdWString(why)
         << QString::fromUtf8(LogindInhibit::Mode);
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        bus.call(call, QDBus::Block, static_cast<int>(LogindInhibit::CallLimit.count()));
    // The reply's descriptor is a copy that the lock keeps open.
    m_Lock = reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

void CQtLogindInhibitor::Unblock()
{
    std::lock_guard guard(m_Mutex);
    m_Lock = QDBusUnixFileDescriptor();
}
