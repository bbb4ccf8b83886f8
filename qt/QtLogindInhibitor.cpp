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

// The system bus as the environment names it now (the D-Bus library reads it once per
// process), else its usual place.
QString SystemBusAddress()
{
    const QByteArray named = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return named.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket") : QString::fromUtf8(named);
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
    // A connection of its own, made anew when the bus went away since the last update.
    if (m_Connected && !QDBusConnection(m_ConnectionName).isConnected()) {
        QDBusConnection::disconnectFromBus(m_ConnectionName);
        m_Connected = false;
    }
    if (!m_Connected) {
        QDBusConnection::connectToBus(SystemBusAddress(), m_ConnectionName);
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
