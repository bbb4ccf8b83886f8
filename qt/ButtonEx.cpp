/*
 * Picks one of three bitmaps from the enabled state and the mouse events seen so far. The mouse
 * handlers change the hover flags and request a repaint, and the paint asks CurrentPicture, where
 * disabled wins and hover needs both m_bHover and m_FollowsPointer. Clicks are left to
 * QAbstractButton, so every handler also forwards its event there.
 */
#include "qt/ButtonEx.h"

#include "qt/AppResources.h"

#include <QMouseEvent>
#include <QPainter>

CButtonEx::CButtonEx(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // hover follows every move, not only drags
}

void CButtonEx::SetBitmaps(unsigned normalId, unsigned hoverId, unsigned disabledId)
{
    m_bmpNormal = LoadBitmap(normalId);
    m_bmpHover = LoadBitmap(hoverId);
    m_bmpDisabled = LoadBitmap(disabledId);
    // The normal bitmap sets the size for all three: paintEvent draws just this area, so a larger
    // hover or disabled bitmap is cropped.
    m_BitmapWidth = m_bmpNormal.width();
    m_BitmapHeight = m_bmpNormal.height();
    updateGeometry();
    update();
}

void CButtonEx::Create(const QRect& rect, QWidget* parent, int id)
{
    // Changing the parent hides a widget, hence the show() at the end.
    setParent(parent);
    setObjectName(QStringLiteral("control%1").arg(id));
    setGeometry(rect);
    show();
}

CButtonEx::Picture CButtonEx::CurrentPicture() const
{
    if (!isEnabled())
        return Picture::Disabled;
    return m_bHover && m_FollowsPointer ? Picture::Hover : Picture::Normal;
}

QSize CButtonEx::sizeHint() const
{
    return QSize(m_BitmapWidth, m_BitmapHeight);
}

void CButtonEx::paintEvent(QPaintEvent*)
{
    const Picture picture = CurrentPicture();
    const QPixmap& pixmap = picture == Picture::Disabled ? m_bmpDisabled
                            : picture == Picture::Hover  ? m_bmpHover
                                                         : m_bmpNormal;
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), pixmap, QRect(0, 0, m_BitmapWidth, m_BitmapHeight));
}

void CButtonEx::mousePressEvent(QMouseEvent* event)
{
    m_bHover = false;
    m_FollowsPointer = true;  // now for the click tracking
    QAbstractButton::mousePressEvent(event);
    update();
}

void CButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    m_bHover = true;
    QAbstractButton::mouseReleaseEvent(event);
    // With this flag false m_bHover no longer counts, so the normal picture shows; the next move
    // then takes the else branch of mouseMoveEvent and brings hover back.
    m_FollowsPointer = false;  // the click tracking lets go
    update();
}

void CButtonEx::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    // A move inside changes nothing here, so during a held press m_bHover stays false and the
    // normal picture remains.
    if (m_bTracking && m_FollowsPointer) {
        if (rect().contains(event->position().toPoint()))
            return;
        m_bTracking = false;
        m_FollowsPointer = false;
        m_bHover = false;
    } else {
        m_bTracking = true;
        m_FollowsPointer = true;
        m_bHover = true;
    }
    update();
}

void CButtonEx::leaveEvent(QEvent* event)
{
    // The pointer has left the button: the same as a move outside it.
    QAbstractButton::leaveEvent(event);
    m_bTracking = false;
    m_FollowsPointer = false;
    m_bHover = false;
    update();
}
