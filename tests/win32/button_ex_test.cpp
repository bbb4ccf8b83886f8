// The picture button: which picture it shows as the pointer comes, goes and clicks, and
// while it is disabled; the size it takes from its pictures.
#include "tests/win32/WindowFinder.h"
#include "win32/ButtonEx.h"
#include "win32/ResourceIds.h"

#include <gtest/gtest.h>

namespace {

using Picture = CButtonEx::Picture;

LPARAM At(int x, int y)
{
    // Packs x into the low word and y into the high word, as mouse messages carry client
    // coordinates.
    return MAKELPARAM(x, y);
}

class ButtonEx : public testing::Test {
protected:
    void SetUp() override
    {
        parent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP | WS_VISIBLE, 50, 50, 300, 127, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(parent, nullptr);
        button.SetBitmaps(IDB_OK_EN, IDB_OK_HOVER_EN, IDB_OK_EN);
        ASSERT_TRUE(button.Create(RECT{60, 90, 130, 112}, parent, IDC_PROMPT_OK));
    }
    void TearDown() override
    {
        // A test may end with the button still holding the mouse capture, which would otherwise
        // last into the teardown.
        ReleaseCapture();
        // Destroys the button's window too, as its child; the button object itself outlives it
        // until the fixture is destroyed.
        DestroyWindow(parent);
    }
    // SendMessageW returns only once the button has handled the message, so a test can check the
    // picture at once without pumping messages.
    void Send(UINT message, LPARAM point) { SendMessageW(button.Window(), message, 0, point); }

    HWND parent = nullptr;
    CButtonEx button;
};

}  // namespace

TEST_F(ButtonEx, IsAnOwnerDrawnFlatChildOfItsPicturesSize)
{
    const LONG_PTR style = GetWindowLongPtrW(button.Window(), GWL_STYLE);
    // The button type is a number in the low bits, not a set of flags, so it is masked and
    // compared whole.
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT);
    RECT client{};
    GetClientRect(button.Window(), &client);
    // The client rectangle starts at 0,0, so right and bottom are the size: 130 - 60 = 70 and 112
    // - 90 = 22.
    EXPECT_EQ(client.right, 70);
    EXPECT_EQ(client.bottom, 22);
    EXPECT_EQ(WindowText(button.Window()), L"");
}

TEST_F(ButtonEx, HoverFollowsThePointerInAndOut)
{
    EXPECT_EQ(button.CurrentPicture(), Picture::Normal);
    Send(WM_MOUSEMOVE, At(5, 5));
    EXPECT_EQ(button.CurrentPicture(), Picture::Hover);
    EXPECT_EQ(GetCapture(), button.Window());
    Send(WM_MOUSEMOVE, At(60, 20));  // still inside: nothing changes
    EXPECT_EQ(button.CurrentPicture(), Picture::Hover);
    // The button is 70 wide, so x runs from 0 to 69 inside it and 75 lies past the right edge.
    Send(WM_MOUSEMOVE, At(75, 5));  // outside: capture released, normal again
    EXPECT_EQ(button.CurrentPicture(), Picture::Normal);
    EXPECT_NE(GetCapture(), button.Window());
    EXPECT_FALSE(button.Tracking());
}

TEST_F(ButtonEx, NormalWhileHeldAndAfterTheClickUntilThePointerMovesAgain)
{
    Send(WM_MOUSEMOVE, At(5, 5));
    Send(WM_LBUTTONDOWN, At(5, 5));
    EXPECT_EQ(button.CurrentPicture(), Picture::Normal);
    Send(WM_LBUTTONUP, At(5, 5));
    EXPECT_EQ(button.CurrentPicture(), Picture::Normal);  // the click tracking let go of the capture
    // The hover state outlasts the click, so it does not decide the picture alone.
    EXPECT_TRUE(button.Hover());
    Send(WM_MOUSEMOVE, At(6, 5));
    EXPECT_EQ(button.CurrentPicture(), Picture::Hover);
}

TEST_F(ButtonEx, DisabledShowsTheDisabledPicture)
{
    // The pointer is over the button first, so the test shows that being disabled outranks
    // hovering.
    Send(WM_MOUSEMOVE, At(5, 5));
    EnableWindow(button.Window(), FALSE);
    EXPECT_EQ(button.CurrentPicture(), Picture::Disabled);
}
