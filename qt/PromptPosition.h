#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Top-left corner of the prompt: 60 right of and 125 below the main window's corner, or
// of the corner the main window would have if centred on the screen when the main
// window's left or top is 0. Halves of odd differences round toward zero.
QPoint PromptPosition(const QRect& mainWindow, const QSize& screen);
