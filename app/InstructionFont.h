#pragma once
// The font of the main window's instruction text, chosen at build time; both windows draw the
// instructions with it.

constexpr bool UseChineseFont = false;

struct InstructionFontChoice {
    const wchar_t* face;
    int cellHeight;  // pixels from the top of the tallest glyph to the bottom of the deepest
};

constexpr InstructionFontChoice InstructionFont =
    UseChineseFont ? InstructionFontChoice{L"\u5FAE\u8F6F\u96C5\u9ED1", 18} : InstructionFontChoice{L"Arial", 15};
