#include "app/PromptLayout.h"

namespace {
constexpr int OffsetX = 60;
constexpr int OffsetY = 125;
}  // namespace

PixelPoint PromptPosition(int windowLeft, int windowTop, int windowWidth, int windowHeight, int screenWidth,
                          int screenHeight)
{
    if (windowLeft != 0 && windowTop != 0)
        return {windowLeft + OffsetX, windowTop + OffsetY};
    // C++ integer division truncates toward zero, also for a window larger than the screen.
    return {(screenWidth - windowWidth) / 2 + OffsetX, (screenHeight - windowHeight) / 2 + OffsetY};
}
