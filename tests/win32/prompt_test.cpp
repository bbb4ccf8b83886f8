// The prompt as the workers run it: on their own thread, owned by a window of the GUI
// thread; its buttons, text, answers, position and the closing that ends it.
#include "app/UserDialogs.h"
#include "tests/win32/WindowFinder.h"
#include "win32/ModalGuard.h"
#include "win32/PromptDlg.h"
#include "win32/ResourceIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A plain top-level window on the test thread standing in for the main window.
class OwnerWindow {
public:
    OwnerWindow()
    {
        // STATIC is a system class, so nothing has to be registered. The window spans x 100 to 500
        // and y 200 to 500, and a prompt placed at 160, 325 relative to it instead of to the
        // screen would land at 260, 525.
        m_Window = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 200, 400, 300, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    // A window can be destroyed only by the thread that created it; here the test thread does
    // both.
    ~OwnerWindow() { DestroyWindow(m_Window); }
    HWND Get() const { return m_Window; }

private:
    HWND m_Window;
};

// Runs a prompt on a worker thread, owned by the owner window; the result once it ended.
class WorkerPrompt {
public:
    WorkerPrompt(HWND owner, int mode, const wchar_t* text, CModalGuard* guard = nullptr)
    {
        // The thread starts in the constructor body, when both atomics are already initialised. It
        // copies the pointers, not what they point to, so text and guard must outlive the worker.
        m_Thread = std::thread([=, this] {
            CModalGuard::Section section(*guard);
            CPromptDlg prompt;
            prompt.SetPosition(160, 325);
            prompt.SetText(text);
            prompt.SetMode(mode);
            // The section lives until the lambda returns and so spans the whole DoModal call. If
            // it is not open, DoModal is never called and the answer is PromptCancel.
            m_Result = section.Open() ? static_cast<int>(prompt.DoModal(owner, guard)) : PromptCancel;
            // Set last, so that whoever sees Ended() return true also reads the final Result().
            m_Ended = true;
        });
    }
    ~WorkerPrompt()
    {
        // A bare join would leave the owner's messages unserved while the worker may be waiting
        // for this thread to handle one.
        PumpUntil([&] { return m_Ended.load(); });
        m_Thread.join();
    }
    bool Ended() const { return m_Ended; }
    int Result() const { return m_Result; }

private:
    std::thread m_Thread;
    std::atomic<bool> m_Ended{false};
    std::atomic<int> m_Result{0};
};

RECT ClientRectOf(HWND control, HWND parent)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // A null source window stands for screen coordinates, and the count of 2 takes the RECT as its
    // top-left and bottom-right points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class Prompt : public testing::Test {
protected:
    HWND WaitForPrompt()
    {
        HWND prompt = nullptr;
        // Each poll stores what it found, so a wait that gives up leaves null for the caller to
        // assert on.
        PumpUntil([&] { return (prompt = FindOwnedWindowWithControl(owner.Get(), IDC_PROMPT_TEXT)) != nullptr; });
        return prompt;
    }
    // Both members outlive the WorkerPrompt locals of a test body, whose destructor joins the
    // thread that uses them.
    OwnerWindow owner;
    CModalGuard guard;
};

}  // namespace

TEST_F(Prompt, TwoButtonFormShowsTextAndButtonsWhereTheyBelong)
{
    WorkerPrompt worker(owner.Get(), PromptFormOkCancel, L"Update firmware version: V2.05", &guard);
    const HWND prompt = WaitForPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(prompt, IDC_PROMPT_TEXT)), L"Update firmware version: V2.05");
    RECT window{};
    GetWindowRect(prompt, &window);
    EXPECT_EQ(window.left, 160);
    EXPECT_EQ(window.top, 325);
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(window.bottom - window.top, 127);
    const RECT ok = ClientRectOf(GetDlgItem(prompt, IDC_PROMPT_OK), prompt);
    const RECT cancel = ClientRectOf(GetDlgItem(prompt, IDC_PROMPT_CANCEL), prompt);
    // The button measures 130 - 60 = 70 by 112 - 90 = 22, the size of the button pictures.
    EXPECT_EQ(ok.left, 60);
    EXPECT_EQ(ok.top, 90);
    EXPECT_EQ(ok.right, 130);
    EXPECT_EQ(ok.bottom, 112);
    EXPECT_EQ(cancel.left, 170);
    EXPECT_EQ(cancel.right, 240);
    // The owner waits disabled while the prompt is open.
    EXPECT_FALSE(IsWindowEnabled(owner.Get()));
    // The click is sent, yet the worker still has to leave DoModal and store its result after it,
    // hence the wait that follows.
    SendMessageW(GetDlgItem(prompt, IDC_PROMPT_CANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return worker.Ended(); }));
    EXPECT_EQ(worker.Result(), PromptCancel);
    EXPECT_TRUE(IsWindowEnabled(owner.Get()));
}

TEST_F(Prompt, OkAloneSitsAtTheRightAndAnswersOk)
{
    WorkerPrompt worker(owner.Get(), PromptFormOkOnly, L"Firmware update failure", &guard);
    const HWND prompt = WaitForPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(GetDlgItem(prompt, IDC_PROMPT_CANCEL), nullptr);
    const RECT ok = ClientRectOf(GetDlgItem(prompt, IDC_PROMPT_OK), prompt);
    // The width stays 284 - 214 = 70, which leaves 16 pixels to the right edge of the 300 wide
    // window.
    EXPECT_EQ(ok.left, 214);
    EXPECT_EQ(ok.right, 284);
    SendMessageW(GetDlgItem(prompt, IDC_PROMPT_OK), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return worker.Ended(); }));
    EXPECT_EQ(worker.Result(), PromptOk);
}

TEST_F(Prompt, CloseAndCommand128AnswerCancel)
{
    // The worker is destroyed at the end of each round, so the first thread has joined before the
    // second prompt opens.
    for (const bool viaCommand : {false, true}) {
        WorkerPrompt worker(owner.Get(), PromptFormOkCancel, L"?", &guard);
        const HWND prompt = WaitForPrompt();
        ASSERT_NE(prompt, nullptr);
        if (viaCommand)
            PostMessageW(prompt, WM_COMMAND, IDC_PROMPT_CANCEL_COMMAND, 0);
        else
            PostMessageW(prompt, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return worker.Ended(); }));
        EXPECT_EQ(worker.Result(), PromptCancel) << (viaCommand ? "command 128" : "WM_CLOSE");
    }
}

TEST_F(Prompt, EnterAnswersOkAndEscCancel)
{
    struct Case {
        WPARAM key;
        int answer;
    };
    for (const Case c : {Case{VK_RETURN, PromptOk}, Case{VK_ESCAPE, PromptCancel}}) {
        WorkerPrompt worker(owner.Get(), PromptFormOkCancel, L"?", &guard);
        const HWND prompt = WaitForPrompt();
        ASSERT_NE(prompt, nullptr);
        // Posted, because a sent key would go straight to the button's window procedure and bypass
        // the message loop. Both keys go to the OK button, so the Esc case shows that the key
        // decides the answer, not the control receiving it.
        PostMessageW(GetDlgItem(prompt, IDC_PROMPT_OK), WM_KEYDOWN, c.key, 0);
        ASSERT_TRUE(PumpUntil([&] { return worker.Ended(); }));
        EXPECT_EQ(worker.Result(), c.answer) << "key " << c.key;
    }
}

TEST_F(Prompt, ClosingEndsAnOpenPromptAndRefusesTheNext)
{
    {
        WorkerPrompt worker(owner.Get(), PromptFormOkCancel, L"?", &guard);
        ASSERT_NE(WaitForPrompt(), nullptr);
        // Closing is announced before the open prompts are closed, so that no new one can slip in
        // between the two calls.
        guard.BeginClosing();
        guard.CloseOpenModals(owner.Get());
        ASSERT_TRUE(PumpUntil([&] { return worker.Ended(); }));
        EXPECT_EQ(worker.Result(), PromptCancel);
    }
    // The block above has joined the first worker, so this one meets only the guard's closing
    // state.
    WorkerPrompt late(owner.Get(), PromptFormOkCancel, L"?", &guard);
    ASSERT_TRUE(PumpUntil([&] { return late.Ended(); }));
    EXPECT_EQ(late.Result(), PromptCancel);
    EXPECT_EQ(FindOwnedWindowWithControl(owner.Get(), IDC_PROMPT_TEXT), nullptr);
}
