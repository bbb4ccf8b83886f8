#pragma once
// Where the prompt's top-left corner goes: 60 right of and 125 below the main window's
// top-left corner, or, when the main window's left or top is 0, of the corner the main
// window would have if it were centred on the screen (halves rounded toward zero).
struct PromptPoint {
    int x;
    int y;
};

PromptPoint PromptPosition(int windowLeft, int windowTop, int windowWidth, int windowHeight, int screenWidth,
                           int screenHeight);
