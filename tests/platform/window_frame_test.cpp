// The frame of top-level windows driven by raw input at the headless
// display: the caption buttons (where they are, how they show hot and
// pressed, what a click on them does) and Alt+F4.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "window_test_window.h"

namespace {

using namespace window_test;
using win::HWND;
using win::LRESULT;
using win::POINT;

constexpr win::DWORD kDialogStyle = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;
constexpr win::DWORD kMainStyle =
    win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;

class WindowFrame : public ::testing::Test {
  protected:
    void SetUp() override { Log::Get().Clear(); }
    void TearDown() override { Log::Get().Clear(); }

    static LRESULT HitAt(HWND window, POINT screen) {
        return win::SendMessageA(window, win::WM_NCHITTEST, 0, win::MAKELPARAM(screen.x, screen.y));
    }
    // Points on the caption buttons of a window at (100, 100) of width 400.
    static constexpr POINT kOnClose{100 + 400 - 25, 112};
    static constexpr POINT kOnMinimize{100 + 400 - 62, 112};

    // A pixel of the close button's face, beside its glyph.
    win::COLORREF CloseFace(HWND window) {
        display::Image shot = session_.Display().CaptureWindow(window);
        std::uint32_t pixel = shot.At(400 - 39, 8);
        return win::RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    std::size_t CloseRequests(HWND window) { return Log::Get().Of(win::WM_CLOSE, window).size(); }

    harness::Session session_;
};

TEST_F(WindowFrame, CaptionButtonsFollowTheStyle) {
    struct Case {
        const char* what;
        win::DWORD style;
        LRESULT onClose, onMinimize;
    };
    const Case cases[] = {
        {"main window", kMainStyle, win::HTCLOSE, win::HTMINBUTTON},
        {"sizable window", win::WS_OVERLAPPEDWINDOW, win::HTCLOSE, win::HTMINBUTTON},
        {"message box", kDialogStyle, win::HTCLOSE, win::HTCAPTION},
        {"caption without system menu", win::WS_POPUP | win::WS_CAPTION, win::HTCAPTION,
         win::HTCAPTION},
    };
    for (const Case& c : cases) {
        HWND window = Make(c.style | win::WS_VISIBLE, 100, 100, 400, 300);
        EXPECT_EQ(HitAt(window, kOnClose), c.onClose) << c.what;
        EXPECT_EQ(HitAt(window, kOnMinimize), c.onMinimize) << c.what;
        EXPECT_EQ(HitAt(window, POINT{200, 112}), win::HTCAPTION) << c.what;
        win::DestroyWindow(window);
    }
}

TEST_F(WindowFrame, AClickOnTheCloseBoxClosesTheWindow) {
    HWND window = Make(kMainStyle | win::WS_VISIBLE, 100, 100, 400, 300);
    session_.MoveToScreen(kOnClose);
    session_.PressScreen(kOnClose);
    EXPECT_EQ(CloseRequests(window), 0u);  // not before the release
    session_.ReleaseScreen(kOnClose);
    auto commands = Log::Get().Of(win::WM_SYSCOMMAND, window);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, win::SC_CLOSE);
    EXPECT_EQ(CloseRequests(window), 1u);
    EXPECT_FALSE(win::IsWindow(window));  // the default for WM_CLOSE
    // A button press is no move or size loop.
    EXPECT_TRUE(Log::Get().Of(win::WM_ENTERSIZEMOVE).empty());
}

TEST_F(WindowFrame, AQuickClickCountsAndLeavesNothingPressed) {
    // Press and release both arrive before the window handles the press,
    // as when a real display hands over a whole click at once.
    HWND window = Make(kMainStyle | win::WS_VISIBLE, 100, 100, 400, 300);
    POINT onCaption{200, 112};
    session_.Display().MouseMove(onCaption);
    session_.Display().MouseDown(windowing::MouseButton::Left, onCaption);
    session_.Display().MouseUp(windowing::MouseButton::Left, onCaption);
    harness::PumpUntilIdle();
    EXPECT_EQ(win::GetCapture(), nullptr);
    session_.MoveToScreen(POINT{300, 300});  // no drag is left to move the window
    win::RECT rect{};
    win::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 100);

    session_.Display().MouseMove(kOnClose);
    session_.Display().MouseDown(windowing::MouseButton::Left, kOnClose);
    session_.Display().MouseUp(windowing::MouseButton::Left, kOnClose);
    harness::PumpUntilIdle();
    EXPECT_EQ(CloseRequests(window), 1u);
    EXPECT_FALSE(win::IsWindow(window));
}

TEST_F(WindowFrame, APressTakenOffTheButtonBeforeTheReleaseDoesNothing) {
    HWND window = Make(kMainStyle | win::WS_VISIBLE, 100, 100, 400, 300);
    win::RECT before{};
    win::GetWindowRect(window, &before);
    session_.DragScreen(kOnClose, POINT{250, 250});
    EXPECT_EQ(CloseRequests(window), 0u);
    EXPECT_TRUE(win::IsWindow(window));
    win::RECT after{};
    win::GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left);  // a press on a button drags nothing
    EXPECT_EQ(after.top, before.top);
    // Coming back onto the button before the release counts again.
    session_.DragScreen(kOnMinimize, POINT{kOnMinimize.x, kOnMinimize.y + 1});
    EXPECT_TRUE(win::IsIconic(window));
}

TEST_F(WindowFrame, TheCloseBoxShowsHotAndPressed) {
    HWND window = Make(kMainStyle | win::WS_VISIBLE, 100, 100, 400, 300);
    win::SetActiveWindow(window);
    harness::PumpUntilIdle();
    win::COLORREF plain = CloseFace(window);
    EXPECT_GT(win::GetRValue(plain), win::GetBValue(plain) + 60) << "red while active";
    session_.MoveToScreen(kOnClose);
    win::COLORREF hot = CloseFace(window);
    EXPECT_NE(hot, plain);
    session_.PressScreen(kOnClose);
    win::COLORREF pressed = CloseFace(window);
    EXPECT_NE(pressed, hot);
    EXPECT_NE(pressed, plain);
    // Off the button while pressed it shows plain, and stays so released.
    session_.MoveToScreen(POINT{250, 250});
    EXPECT_EQ(CloseFace(window), plain);
    session_.ReleaseScreen(POINT{250, 250});
    harness::PumpUntilIdle();
    EXPECT_EQ(CloseFace(window), plain);
    // Leaving a hot button makes it plain again.
    session_.MoveToScreen(kOnClose);
    session_.MoveToScreen(POINT{250, 250});
    harness::PumpUntilIdle();
    EXPECT_EQ(CloseFace(window), plain);
}

TEST_F(WindowFrame, AltF4ClosesTheTopLevelWindowOfTheFocus) {
    HWND window = Make(kMainStyle | win::WS_VISIBLE, 100, 100, 400, 300);
    HWND child = Child(window, 10, 10, 100, 30);
    win::SetActiveWindow(window);
    win::SetFocus(child);
    // F4 alone and Alt with another key close nothing; keys with Alt held
    // arrive as system keys.
    session_.Key(win::VK_F4);
    session_.Display().KeyDown(win::VK_MENU);
    session_.Key('X');
    harness::PumpUntilIdle();
    EXPECT_EQ(CloseRequests(window), 0u);
    auto system = Log::Get().Of(win::WM_SYSKEYDOWN, child);
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.back().wParam, win::WPARAM('X'));
    EXPECT_TRUE(win::GetKeyState(win::VK_MENU) & 0x8000);

    session_.Key(win::VK_F4);
    session_.Display().KeyUp(win::VK_MENU);
    harness::PumpUntilIdle();
    EXPECT_EQ(CloseRequests(window), 1u);
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_FALSE(win::GetKeyState(win::VK_MENU) & 0x8000);
}

}  // namespace
