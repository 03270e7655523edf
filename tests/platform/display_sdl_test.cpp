// The SDL2 display on a virtual X server of the test's own: real windows for
// the window system's top-level windows, the person's input (xdotool)
// arriving as window messages, and real windows showing the composed pixels.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/window/input.h"
#include "support/xvfb.h"
#include "window_test_window.h"

namespace {

using namespace window_test;
using win::HWND;
using win::POINT;
using win::RECT;

// Default limit for PumpUntil: a condition still false after 5 seconds makes PumpUntil return
// false, which the tests turn into a failed check rather than a hang.
constexpr int kCapMilliseconds = 5000;

// Turns a u8 literal into a plain byte string, so UTF-8 titles can be compared with xdotool's
// output, which is bytes ending in a newline.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Handles the window thread's messages until condition() holds; each wait
// in between gives the display its turn.
bool PumpUntil(const std::function<bool()>& condition, int capMilliseconds = kCapMilliseconds) {
    win::DWORD start = win::GetTickCount();
    while (true) {
        win::MSG msg{};
        // Drains every queued message before the condition is tested, so the condition sees the
        // effect of everything already delivered; even a condition that is already true gets one
        // full pump first.
        while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageA(&msg);
        }
        if (condition()) {
            return true;
        }
        // The time limit is checked only after the condition, so a condition that becomes true in
        // the last round still counts as met.
        if (win::GetTickCount() - start > win::DWORD(capMilliseconds)) {
            return false;
        }
        // The 20 ms timeout bounds each round, so conditions that poll outside state (such as Find
        // running xdotool) are tested again even when no message arrives.
        win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 20, win::QS_ALLINPUT);
    }
}

// Handles what is queued now and gives the display its turns.
void Settle() {
    // Three rounds of a zero-timeout wait and one pump each, so messages posted while earlier ones
    // were being handled are also dispatched before the caller goes on.
    for (int round = 0; round < 3; ++round) {
        win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, 0, win::QS_ALLINPUT);
        PumpUntil([] { return true; });
    }
}

// Each test gets its own 800×600 Xvfb server. SetUp points the display at it and installs the SDL
// driver; TearDown destroys the test's windows, uninstalls the driver, resets input state and
// clears the log, in that order.
class SdlDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Get().Clear();
        // Without Xvfb the test is skipped. An Xvfb that is present but not running fails the
        // test, and so does a missing xdotool.
        if (xtest::FindProgram("Xvfb").empty()) {
            GTEST_SKIP() << server_.Problem();
        }
        ASSERT_TRUE(server_.Running()) << server_.Problem();
        ASSERT_FALSE(xtest::FindProgram("xdotool").empty())
            << "xdotool is not installed (scripts/setup installs it)";
        // Created before display::CreateSdl, whose failure message names this same server display.
        variable_ = std::make_unique<xtest::DisplayVariable>(server_.Display());
        auto driver = display::CreateSdl();
        ASSERT_TRUE(driver) << "SDL could not open " << server_.Display();
        // Only a borrowed pointer for the Capture calls: display::Install takes ownership, so
        // driver_ is valid only until Install(nullptr) in TearDown.
        driver_ = driver.get();
        display::Install(std::move(driver));
    }

    void TearDown() override {
        // made_ lists windows newest first, so each window is destroyed before any window created
        // earlier, such as its owner.
        for (HWND window : made_) {
            win::DestroyWindow(window);
        }
        // The driver is removed only after the windows are destroyed, so their destruction still
        // happens with the SDL display installed.
        display::Install(nullptr);
        windowing::ResetInputState();
        Log::Get().Clear();
    }

    // rect is in screen coordinates and becomes position plus size; for example {40, 30, 360, 270}
    // gives 40,30 and 320×240. WS_VISIBLE is always added, so the real window can appear.
    HWND Window(win::DWORD style, RECT rect, const char* text, win::DWORD exStyle = 0,
                HWND owner = nullptr) {
        HWND window = Make(style | win::WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, owner, exStyle, text);
        // Inserting at the front reverses creation order, so an owned window made after its owner
        // (the modal in the click test) comes first.
        made_.insert(made_.begin(), window);
        return window;
    }

    xtest::ToolResult Xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return xtest::RunTool(arguments, server_.Display());
    }

    // Visible X windows whose title is exactly title (UTF-8). Names are
    // compared here: xdotool's own name search misses non-ASCII titles.
    std::vector<std::string> Find(const std::string& title) {
        // "." matches any non-empty name. Each id found is then checked by a separate
        // getwindowname run, so one Find costs one process per visible window.
        std::istringstream lines(Xdotool({"search", "--onlyvisible", "--name", "."}).output);
        std::vector<std::string> ids;
        for (std::string line; std::getline(lines, line);) {
            // xdotool ends the name with a newline, so the title is compared with the newline
            // appended.
            if (!line.empty() && Xdotool({"getwindowname", line}).output == title + "\n") {
                ids.push_back(line);
            }
        }
        return ids;
    }

    // An X window's place and size as the server has them.
    RECT Geometry(const std::string& id) {
        // "--shell" prints KEY=value lines. A key that is missing reads as 0 through the map's
        // default; X=40, Y=30, WIDTH=320, HEIGHT=240 gives {40, 30, 360, 270}.
        std::map<std::string, int> values;
        std::istringstream lines(Xdotool({"getwindowgeometry", "--shell", id}).output);
        for (std::string line; std::getline(lines, line);) {
            auto equals = line.find('=');
            if (equals != std::string::npos) {
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
            }
        }
        return RECT{values["X"], values["Y"], values["X"] + values["WIDTH"],
                    values["Y"] + values["HEIGHT"]};
    }

    // Polls Find while pumping, because the real window may appear only after queued work is
    // handled. Returns the first match, or an empty id after the time limit, which the tests check
    // with ASSERT_FALSE.
    std::string WaitForRealWindow(const std::string& title) {
        std::string id;
        PumpUntil([&] {
            auto ids = Find(title);
            id = ids.empty() ? "" : ids.front();
            return !id.empty();
        });
        return id;
    }

    // xdotool moves the pointer in screen coordinates, so the client point is converted first; the
    // window then gets the same client point back in its mouse messages.
    void ClickAt(HWND window, POINT client) {
        win::ClientToScreen(window, &client);
        Xdotool({"mousemove", std::to_string(client.x), std::to_string(client.y), "click", "1"});
    }

    // Built as a member before SetUp runs. The 800×600 size keeps points such as 500,400 on the
    // screen.
    xtest::Xvfb server_{800, 600};
    std::unique_ptr<xtest::DisplayVariable> variable_;
    display::Driver* driver_ = nullptr;
    std::vector<HWND> made_;  // owned windows first
};

// Compares field by field, because no equality operator for RECT is used here.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SdlDisplay, TopLevelWindowsAreRealWindowsKeptInStepBothWays) {
    HWND captioned = Window(win::WS_OVERLAPPEDWINDOW, RECT{40, 30, 360, 270}, "国语窗口");
    HWND popup = Window(win::WS_POPUP | win::WS_BORDER, RECT{400, 100, 520, 180}, "下拉列表",
                        win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST);
    std::string captionedId = WaitForRealWindow(Utf8(u8"国语窗口"));
    std::string popupId = WaitForRealWindow(Utf8(u8"下拉列表"));
    ASSERT_FALSE(captionedId.empty());
    ASSERT_FALSE(popupId.empty());
    // No desktop decoration: the real window is the window's rectangle.
    EXPECT_TRUE(SameRect(Geometry(captionedId), RECT{40, 30, 360, 270}));
    // Checked through the server's geometry, independent of what the window system reports.
    EXPECT_TRUE(SameRect(Geometry(popupId), RECT{400, 100, 520, 180}));

    // Find uses --onlyvisible, so a hidden window must drop out of the search.
    win::ShowWindow(popup, win::SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return Find(Utf8(u8"下拉列表")).empty(); }));

    // The program moves and sizes a window: the real window follows.
    win::SetWindowPos(captioned, nullptr, 100, 60, 300, 200, win::SWP_NOZORDER);
    // SetWindowPos with 100,60 and 300×200 gives the screen rectangle {100, 60, 400, 260}.
    EXPECT_TRUE(PumpUntil([&] {
        return SameRect(Geometry(captionedId), RECT{100, 60, 400, 260});
    }));

    // The person moves and sizes the real window: the window follows and
    // hears of it.
    Log::Get().Clear();
    // Moving to 200,150 and sizing to 320×240 should give GetWindowRect {200, 150, 520, 390}.
    Xdotool({"windowmove", captionedId, "200", "150"});
    Xdotool({"windowsize", captionedId, "320", "240"});
    RECT rect{};
    EXPECT_TRUE(PumpUntil([&] {
        win::GetWindowRect(captioned, &rect);
        return SameRect(rect, RECT{200, 150, 520, 390});
    })) << rect.left
        << "," << rect.top << " " << rect.right << "," << rect.bottom;
    // The last WM_MOVE carries the client area's screen origin, checked against ClientToScreen of
    // (0,0) at the final position.
    auto moves = Log::Get().Of(win::WM_MOVE, captioned);
    ASSERT_FALSE(moves.empty());
    POINT client{0, 0};
    win::ClientToScreen(captioned, &client);
    EXPECT_EQ(win::GET_X_LPARAM(moves.back().lParam), client.x);
    EXPECT_EQ(win::GET_Y_LPARAM(moves.back().lParam), client.y);
    // WM_SIZE packs the client width in the low word and the height in the high word.
    // GetClientRect's left and top are 0, so right and bottom equal that width and height.
    auto sizes = Log::Get().Of(win::WM_SIZE, captioned);
    ASSERT_FALSE(sizes.empty());
    RECT clientRect{};
    win::GetClientRect(captioned, &clientRect);
    EXPECT_EQ(win::LOWORD(std::uintptr_t(sizes.back().lParam)), clientRect.right);
    EXPECT_EQ(win::HIWORD(std::uintptr_t(sizes.back().lParam)), clientRect.bottom);

    // Destroyed here and removed from made_, so TearDown does not destroy it a second time.
    win::DestroyWindow(popup);
    made_.erase(std::find(made_.begin(), made_.end(), popup));
    // Settle rather than PumpUntil: the real window must already be gone once the queued work is
    // handled, with no polling.
    Settle();
    EXPECT_TRUE(Find(Utf8(u8"下拉列表")).empty());
}

TEST_F(SdlDisplay, AClickArrivesAtItsClientPointAndAModalWindowKeepsItsOwnerFromIt) {
    HWND owner = Window(win::WS_OVERLAPPEDWINDOW, RECT{50, 50, 350, 250}, "主窗口");
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"主窗口")).empty());
    ClickAt(owner, POINT{30, 20});
    ASSERT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_LBUTTONDOWN, owner).empty(); }));
    auto down = Log::Get().Of(win::WM_LBUTTONDOWN, owner).front();
    // The button-down reports the same client point that ClickAt was given.
    EXPECT_EQ(win::GET_X_LPARAM(down.lParam), 30);
    EXPECT_EQ(win::GET_Y_LPARAM(down.lParam), 20);
    EXPECT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_LBUTTONUP, owner).empty(); }));
    // A wheel notch away from the person goes to the window with the keyboard.
    Xdotool({"click", "4"});
    // X button 4 is a wheel notch up, which arrives as one positive WHEEL_DELTA.
    ASSERT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_MOUSEWHEEL, owner).empty(); }));
    EXPECT_EQ(win::GET_WHEEL_DELTA_WPARAM(Log::Get().Of(win::WM_MOUSEWHEEL, owner).front().wParam),
              win::WHEEL_DELTA);

    // A modal window disables its owner: a click there goes nowhere, the
    // next one on the modal window arrives.
    HWND modal =
        Window(win::WS_POPUP | win::WS_CAPTION, RECT{400, 60, 600, 200}, "询问：", 0, owner);
    // The owner is disabled here by an explicit call; making the owned window does not disable it.
    win::EnableWindow(owner, win::FALSE);
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"询问：")).empty());
    Log::Get().Clear();
    // Both clicks are sent before any pumping. Waiting for the modal's button-up also covers the
    // earlier click on the owner, so an empty owner log means that click was dropped.
    ClickAt(owner, POINT{60, 40});
    ClickAt(modal, POINT{10, 10});
    ASSERT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_LBUTTONUP, modal).empty(); }));
    EXPECT_TRUE(Log::Get().Of(win::WM_LBUTTONDOWN, owner).empty());
    // The click on the modal window also makes it the active window.
    EXPECT_EQ(win::GetActiveWindow(), modal);
}

TEST_F(SdlDisplay, CaptureKeepsTheMouseWhenItLeavesTheWindow) {
    HWND window = Window(win::WS_POPUP, RECT{100, 100, 300, 200}, "捕获");
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"捕获")).empty());
    Xdotool({"mousemove", "150", "150"});
    ASSERT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_MOUSEMOVE, window).empty(); }));
    // Capture is taken only after a mouse move has been seen inside the window, so the pointer
    // starts over it.
    win::SetCapture(window);
    Settle();  // the display takes the capture
    Log::Get().Clear();
    // Screen point 500,400 lies outside the window. The captured window still gets it in client
    // coordinates from its 100,100 origin, which is 400,300 as checked below.
    Xdotool({"mousemove", "500", "400"});
    EXPECT_TRUE(PumpUntil([&] {
        for (const Seen& move : Log::Get().Of(win::WM_MOUSEMOVE, window)) {
            if (win::GET_X_LPARAM(move.lParam) == 400 && win::GET_Y_LPARAM(move.lParam) == 300) {
                return true;
            }
        }
        return false;
    }));
    win::ReleaseCapture();
}

TEST_F(SdlDisplay, LeavingTheRealWindowStraightForTheDesktopEndsTheHover) {
    HWND window = Window(win::WS_POPUP, RECT{100, 100, 300, 200}, "离开");
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"离开")).empty());
    Xdotool({"mousemove", "150", "150"});
    ASSERT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_MOUSEMOVE, window).empty(); }));
    // Asks for WM_MOUSELEAVE and no hover timing; this only works after the pointer has been seen
    // inside the window.
    win::TRACKMOUSEEVENT track{sizeof(win::TRACKMOUSEEVENT), win::TME_LEAVE, window, 0};
    ASSERT_TRUE(win::TrackMouseEvent(&track));
    // 500,400 is over bare desktop, with no test window under it, so the leave must come from
    // leaving the real window itself.
    Xdotool({"mousemove", "500", "400"});
    EXPECT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_MOUSELEAVE, window).empty(); }));
}

TEST_F(SdlDisplay, TypedChineseArrivesAsGbkCharacters) {
    HWND window = Window(win::WS_OVERLAPPEDWINDOW, RECT{60, 60, 360, 260}, "输入");
    // Activated and focused, so key input is routed to this window.
    win::SetActiveWindow(window);
    win::SetFocus(window);
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"输入")).empty());
    Xdotool({"mousemove", "200", "150"});
    // xdotool lends a key the character's symbol only while it types, so
    // the window thread reads the keys meanwhile; the pause between keys
    // leaves it time to, even on a loaded machine.
    std::thread typist([&] { Xdotool({"type", "--delay", "120", Utf8(u8"国语ab")}); });
    const std::string expected = "国语ab";  // GBK bytes
    std::string typed;
    PumpUntil([&] {
        typed.clear();
        for (const Seen& character : Log::Get().Of(win::WM_CHAR, window)) {
            // Each WM_CHAR carries one byte, so each Chinese character arrives as two messages
            // holding its two GBK bytes.
            typed.push_back(char(character.wParam));
        }
        // Uses >=, so extra characters still end the wait and then show up in the comparison.
        return typed.size() >= expected.size();
    });
    // Joined before comparing, so xdotool has finished typing even if the wait timed out.
    typist.join();
    EXPECT_EQ(typed, expected);
    // Keys still arrive as keys.
    auto keys = Log::Get().Of(win::WM_KEYDOWN, window);
    // The key-down for a typed "a" carries the virtual key 'A', not the character.
    EXPECT_TRUE(
        std::any_of(keys.begin(), keys.end(), [](const Seen& key) { return key.wParam == 'A'; }));
}

TEST_F(SdlDisplay, RealWindowsShowTheComposedPixels) {
    HWND window = Window(win::WS_OVERLAPPEDWINDOW, RECT{20, 20, 340, 260}, "画面");
    // Paints a red band over client pixels 10..150 × 10..60 and Chinese text below it; other
    // messages fall through to default handling.
    Log::Get().Handle(
        window,
        [](HWND self, win::UINT message, win::WPARAM, win::LPARAM) -> std::optional<win::LRESULT> {
            if (message != win::WM_PAINT) {
                return std::nullopt;
            }
            win::PAINTSTRUCT paint{};
            win::HDC dc = win::BeginPaint(self, &paint);
            RECT band{10, 10, 150, 60};
            win::HBRUSH red = win::CreateSolidBrush(win::RGB(200, 30, 40));
            win::FillRect(dc, &band, red);
            win::DeleteObject(red);
            win::TextOutA(dc, 20, 80, "国语 日语", -1);
            win::EndPaint(self, &paint);
            return 0;
        });
    // A translucent layered window partly over it.
    HWND layered = Window(win::WS_POPUP, RECT{200, 150, 400, 300}, "半透明", win::WS_EX_LAYERED);
    // Alpha 128 of 255 makes the window about half translucent over the captioned window it partly
    // covers.
    win::SetLayeredWindowAttributes(layered, 0, 128, 2);
    // Invalidated so the layered window paints before it is captured.
    win::InvalidateRect(layered, nullptr, win::TRUE);
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"画面")).empty());
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"半透明")).empty());

    display::Image composed = driver_->CaptureWindow(window);
    ASSERT_GT(composed.width, 0);
    // 0xFFC81E28 is opaque RGB(200, 30, 40): C8 = 200, 1E = 30, 28 = 40.
    EXPECT_EQ(composed.At(50, 50), 0xFFC81E28u);  // the red band, under the caption
    display::Image shown;
    // The real window updates on its own schedule, so shown pixels are polled until they match;
    // the checks below report the last capture if they never do.
    PumpUntil([&] {
        shown = driver_->CaptureShown(window);
        return shown.pixels == composed.pixels;
    });
    EXPECT_EQ(shown.width, composed.width);
    EXPECT_EQ(shown.height, composed.height);
    EXPECT_TRUE(shown.pixels == composed.pixels);

    // The layered window shows itself blended over what lies under it, as
    // the composed screen has it there.
    display::Image screen = driver_->CaptureScreen();
    display::Image blended;
    PumpUntil([&] {
        blended = driver_->CaptureShown(layered);
        // Waits until the real window shows the full 200×150 size taken from RECT{200, 150, 400,
        // 300}.
        return blended.width == 200;
    });
    ASSERT_EQ(blended.width, 200);
    ASSERT_EQ(blended.height, 150);
    int differing = 0;
    for (int y = 0; y < blended.height; ++y) {
        for (int x = 0; x < blended.width; ++x) {
            // Each shown pixel is compared with the composed screen at the window's screen offset
            // of 200,150.
            differing += blended.At(x, y) != screen.At(200 + x, 150 + y);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(SdlDisplay, AWorkersWindowShowsAndTakesClicksWhileItsThreadPumps) {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Made on the worker thread, so this window belongs to that thread and is pumped only by
        // it.
        HWND own = Make(win::WS_POPUP | win::WS_CAPTION | win::WS_VISIBLE, 120, 90, 240, 160,
                        nullptr, 0, "提示：");
        Log::Get().Handle(own,
                          [](HWND self, win::UINT message, win::WPARAM,
                             win::LPARAM) -> std::optional<win::LRESULT> {
                              if (message != win::WM_PAINT) {
                                  return std::nullopt;
                              }
                              win::PAINTSTRUCT paint{};
                              win::HDC dc = win::BeginPaint(self, &paint);
                              win::HBRUSH green = win::CreateSolidBrush(win::RGB(20, 160, 60));
                              win::FillRect(dc, &paint.rcPaint, green);
                              win::DeleteObject(green);
                              win::EndPaint(self, &paint);
                              return 0;
                          });
        // Published only after the paint handler is installed, so the main thread never looks at
        // an unpainted window.
        window = own;
        // The worker's limit is longer than the main thread's waits, so it keeps pumping until
        // Finish sets done.
        PumpUntil([&] { return done.load(); }, 20000);
        win::DestroyWindow(own);
    });
    // Its destructor sets done and joins the worker on every exit, including an ASSERT's early
    // return, so the worker destroys its own window and ends before the captured locals go away.
    struct Finish {
        std::atomic<bool>& done;
        std::thread& worker;
        ~Finish() {
            done = true;
            worker.join();
        }
    } finish{done, worker};
    ASSERT_TRUE(PumpUntil([&] { return window.load() != nullptr; }));
    ASSERT_FALSE(WaitForRealWindow(Utf8(u8"提示：")).empty());
    display::Image shown;
    EXPECT_TRUE(PumpUntil([&] {
        shown = driver_->CaptureShown(window);
        // 0xFF14A03C is opaque RGB(20, 160, 60): 14 = 20, A0 = 160, 3C = 60. Point 120,100 lies
        // inside the painted client area.
        return shown.width == 240 && shown.At(120, 100) == 0xFF14A03Cu;
    }));
    // Called from the main thread while the worker pumps; the click must be delivered to the
    // worker's window.
    ClickAt(window, POINT{25, 35});
    ASSERT_TRUE(PumpUntil([&] { return !Log::Get().Of(win::WM_LBUTTONDOWN, window).empty(); }));
    auto down = Log::Get().Of(win::WM_LBUTTONDOWN, window).front();
    EXPECT_EQ(win::GET_X_LPARAM(down.lParam), 25);
    EXPECT_EQ(win::GET_Y_LPARAM(down.lParam), 35);
}

}  // namespace
