#pragma once
// Converting the main window's template rectangles from dialog units to pixels.
#include <QRect>

// Dialog base units of the template font (9 points at 96 dpi): the average character is
// 6 pixels wide and 12 pixels high. One horizontal dialog unit is a quarter of the width,
// one vertical unit an eighth of the height.
constexpr int DialogBaseUnitX = 6;
constexpr int DialogBaseUnitY = 12;

// number * numerator / denominator rounded to the nearest integer, halves away from zero
// (denominator > 0), the rounding the dialog manager uses.
constexpr int MulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

constexpr int DialogUnitsToPixelsX(int units)
{
    return MulDiv(units, DialogBaseUnitX, 4);
}
constexpr int DialogUnitsToPixelsY(int units)
{
    return MulDiv(units, DialogBaseUnitY, 8);
}

// Position and size are converted separately, as the dialog manager creates controls.
struct DialogUnitRect {
    int x, y, width, height;
};

constexpr QRect DialogUnitsToPixels(DialogUnitRect r)
{
    return QRect(DialogUnitsToPixelsX(r.x), DialogUnitsToPixelsY(r.y), DialogUnitsToPixelsX(r.width),
                 DialogUnitsToPixelsY(r.height));
}
