#pragma once
// The tool's own prompt as both windows draw it, in pixels: a 300 x 127 panel, the text in
// white on dark red inside the background's frame, and either OK alone or OK and Cancel as
// 70 x 22 picture buttons; and where the prompt goes on the screen.

// A rectangle given by its edges, right and bottom exclusive.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
};

struct PixelPoint {
    int x;
    int y;

    bool operator==(const PixelPoint&) const = default;
};

struct Rgb {
    int red;
    int green;
    int blue;
};

constexpr int PromptWidth = 300;
constexpr int PromptHeight = 127;
constexpr Rgb PromptTextColour{255, 255, 255};
constexpr Rgb PromptTextBackground{141, 22, 30};

// The text inside the background's frame, above the buttons (which start at y 90).
constexpr PixelRect PromptTextRect{14, 12, 286, 84};

constexpr PixelRect PromptOkRectTwoButtons{60, 90, 130, 112};
constexpr PixelRect PromptCancelRect{170, 90, 240, 112};
constexpr PixelRect PromptOkRectAlone{214, 90, 284, 112};

// The pictures: the background, and the buttons' numbers for LocalizedBitmapId (normal; the
// hover picture is the number + 2).
constexpr unsigned PromptBackgroundBitmapId = 134;
constexpr unsigned PromptOkBitmapNumber = 10;
constexpr unsigned PromptCancelBitmapNumber = 13;

// Top-left corner of the prompt: 60 right of and 125 below the main window's top-left
// corner, or, when the main window's left or top is 0, of the corner the main window would
// have if it were centred on the screen (halves rounded toward zero).
PixelPoint PromptPosition(int windowLeft, int windowTop, int windowWidth, int windowHeight, int screenWidth,
                          int screenHeight);
