#include "qt/PromptPosition.h"

namespace {
constexpr int OffsetX = 60;
constexpr int OffsetY = 125;
}  // namespace

QPoint PromptPosition(const QRect& mainWindow, const QSize& screen)
{
    if (mainWindow.left() != 0 && mainWindow.top() != 0)
        return QPoint(mainWindow.left() + OffsetX, mainWindow.top() + OffsetY);
    // C++ integer division truncates toward zero, also for a window larger than the screen.
    const int centredLeft = (screen.width() - mainWindow.width()) / 2;
    const int centredTop = (screen.height() - mainWindow.height()) / 2;
    return QPoint(centredLeft + OffsetX, centredTop + OffsetY);
}
