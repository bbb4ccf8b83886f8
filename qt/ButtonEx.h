#pragma once
// A push button that shows one of three pictures (normal, hover, disabled) and nothing
// else: no caption, no focus frame, no pressed picture.
#include <QAbstractButton>
#include <QPixmap>

class CButtonEx : public QAbstractButton {
    Q_OBJECT
public:
    enum class Picture { Normal, Hover, Disabled };

    explicit CButtonEx(QWidget* parent = nullptr);

    // Loads the three bitmaps by resource id; an id the resources lack leaves that
    // picture empty. The button takes the size of the normal picture.
    void SetBitmaps(unsigned normalId, unsigned hoverId, unsigned disabledId);

    // Places the button in parent at rect (parent's coordinates), names it after its
    // control id ("control<id>") and shows it.
    void Create(const QRect& rect, QWidget* parent, int id);

    // The picture the next paint draws.
    Picture CurrentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_bmpNormal;
    QPixmap m_bmpHover;
    QPixmap m_bmpDisabled;
    int m_BitmapWidth = 0;
    int m_BitmapHeight = 0;
    // Hover tracking: the hover picture shows only while the button follows the pointer
    // itself. A press hands the pointer to the click tracking, which lets go at the
    // release, so the button shows its normal picture until the pointer moves again.
    bool m_bHover = false;
    bool m_bTracking = false;
    bool m_FollowsPointer = false;
};
