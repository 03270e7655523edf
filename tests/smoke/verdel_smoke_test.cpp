// The real executable on the SDL2 display under an Xvfb of the test's own,
// used as a person would: wait for the main window, click an episode row,
// switch the category through its box, take a screenshot, close the window
// with its close box. The program gets a home, documents and temporary
// folder of its own, so it writes nothing outside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

// Xlib last: its macros (Bool, None, Status) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

constexpr int kCapMilliseconds = 15000;

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

bool WaitFor(const std::function<bool()>& condition, int capMilliseconds = kCapMilliseconds) {
    for (int waited = 0; waited < capMilliseconds; waited += 50) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The test's own connection to the server: finding top-level windows and
// reading the screen's pixels.
class Screen {
  public:
    explicit Screen(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
    ~Screen() {
        if (x_) {
            XCloseDisplay(x_);
        }
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Open() const { return x_ != nullptr; }

    // Mapped top-level windows, bottom first.
    std::vector<Window> Shown() {
        std::vector<Window> shown;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) {
            return shown;
        }
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(x_, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                shown.push_back(children[i]);
            }
        }
        XFree(children);
        return shown;
    }

    // The UTF-8 title of a window.
    std::string Title(Window window) {
        Atom utf8 = XInternAtom(x_, "UTF8_STRING", False);
        Atom name = XInternAtom(x_, "_NET_WM_NAME", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(x_, window, name, 0, 1024, False, utf8, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), items);
        }
        if (data) {
            XFree(data);
        }
        return title;
    }

    std::optional<Window> Find(const std::string& title) {
        for (Window window : Shown()) {
            if (Title(window) == title) {
                return window;
            }
        }
        return std::nullopt;
    }

    Rect Geometry(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x_, window, &attributes);
        return Rect{attributes.x, attributes.y, attributes.width, attributes.height};
    }

    // The screen's pixels in a rectangle, as the person sees them.
    display::Image Grab(const Rect& rect) {
        display::Image image;
        XImage* shot = XGetImage(x_, DefaultRootWindow(x_), rect.x, rect.y, unsigned(rect.width),
                                 unsigned(rect.height), AllPlanes, ZPixmap);
        if (!shot) {
            return image;
        }
        image.width = rect.width;
        image.height = rect.height;
        image.pixels.reserve(std::size_t(rect.width) * std::size_t(rect.height));
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                image.pixels.push_back(0xFF000000u | std::uint32_t(XGetPixel(shot, x, y)));
            }
        }
        XDestroyImage(shot);
        return image;
    }

  private:
    Display* x_;
};

// Pixels of an image inside a rectangle that match a test.
int Count(const display::Image& image, const Rect& area,
          const std::function<bool(int r, int g, int b)>& test) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height && y < image.height; ++y) {
        for (int x = area.x; x < area.x + area.width && x < image.width; ++x) {
            std::uint32_t pixel = image.At(x, y);
            count += test(int(pixel >> 16) & 0xFF, int(pixel >> 8) & 0xFF, int(pixel) & 0xFF);
        }
    }
    return count;
}

// Pixels of two images of the same size that differ inside a rectangle.
int Differing(const display::Image& a, const display::Image& b, const Rect& area) {
    if (a.width != b.width || a.height != b.height) {
        return area.width * area.height;
    }
    int count = 0;
    for (int y = area.y; y < area.y + area.height && y < a.height; ++y) {
        for (int x = area.x; x < area.x + area.width && x < a.width; ++x) {
            count += a.At(x, y) != b.At(x, y);
        }
    }
    return count;
}

bool Dark(int r, int g, int b) {
    return r < 100 && g < 100 && b < 100;
}

// The selection's blue.
bool Selected(int r, int g, int b) {
    return r < 90 && g > 130 && g < 180 && b > 230;
}

// Waits for the program to end; its exit code, or -1 (killed at the cap).
int WaitForExit(pid_t pid, int capMilliseconds) {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, capMilliseconds);
    if (!ended) {
        xtest::StopProgram(pid);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> VerdelFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("Verdel", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

// Where things are in the main window (window coordinates).
constexpr Rect kListRows{10, 172, 360, 300};
constexpr int kThirdRowY = 212;
constexpr int kCategoryBoxX = 50, kCategoryBoxY = 129;

class VerdelSmoke : public ::testing::Test {
  protected:
    void SetUp() override {
        if (xtest::FindProgram("Xvfb").empty() || xtest::FindProgram("xdotool").empty()) {
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup installs them)";
        }
        ASSERT_TRUE(server_.Running()) << server_.Problem();
        screen_ = std::make_unique<Screen>(server_.Display());
        ASSERT_TRUE(screen_->Open());
        fs::create_directories(home_ / ".config");
        fs::create_directories(temporary_);
        std::ofstream dirs(home_ / ".config" / "user-dirs.dirs");
        dirs << "XDG_DOCUMENTS_DIR=\"$HOME/" << Utf8(u8"文档") << "\"\n";
    }

    void TearDown() override {
        if (pid_ > 0) {
            xtest::StopProgram(pid_);
        }
    }

    pid_t Start() { return Start("DISPLAY=" + server_.Display()); }
    pid_t Start(const std::string& display) {
        pid_ = xtest::StartProgram({VERDEL_PROGRAM},
                                   {display, "WAYLAND_DISPLAY=", "HOME=" + home_.string(),
                                    "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
                                    "TMPDIR=" + temporary_.string(), "LC_ALL=C.UTF-8"});
        return pid_;
    }

    void Click(const Rect& window, int x, int y) {
        xtest::RunTool({"xdotool", "mousemove", std::to_string(window.x + x),
                        std::to_string(window.y + y), "click", "1"},
                       server_.Display());
    }

    // Writes a screenshot for looking at; its path.
    std::string Save(const display::Image& image, const std::string& name) {
        fs::path folder = fs::temp_directory_path() / "verdel-screenshots";
        fs::create_directories(folder);
        fs::path path = folder / ("VerdelSmoke." + name + ".png");
        display::WritePng(image, path.string());
        return path.string();
    }

    xtest::Xvfb server_{1024, 768};
    std::unique_ptr<Screen> screen_;
    verdel_test::TempFolder folder_{"verdel-smoke"};
    fs::path home_ = folder_.Disk() / "home";
    fs::path temporary_ = folder_.Disk() / "tmp";
    pid_t pid_ = -1;
};

TEST_F(VerdelSmoke, ThePersonBrowsesSwitchesTheCategoryAndClosesTheProgram) {
    ASSERT_GT(Start(), 0);
    std::optional<Window> main;
    ASSERT_TRUE(WaitFor([&] { return (main = screen_->Find("Verdel")).has_value(); }))
        << "no window captioned Verdel appeared";
    Rect frame = screen_->Geometry(*main);
    EXPECT_GT(frame.width, 300);
    EXPECT_GT(frame.height, 400);

    // The episode list fills at start-up.
    display::Image shot;
    ASSERT_TRUE(WaitFor([&] {
        shot = screen_->Grab(frame);
        return Count(shot, kListRows, Dark) > 500;
    })) << Save(shot, "start");
    EXPECT_EQ(Count(shot, kListRows, Selected), 0);
    // While it runs, its loading movie sits in its own temporary folder.
    EXPECT_TRUE(fs::exists(temporary_ / Utf8(u8"Verdel_缓冲.swf")));

    // A click on a row selects it.
    Click(frame, 200, kThirdRowY);
    EXPECT_TRUE(WaitFor([&] {
        shot = screen_->Grab(frame);
        return Count(shot, Rect{10, kThirdRowY - 5, 360, 10}, Selected) > 1000;
    })) << Save(shot, "row");
    Save(shot, "episodes");

    // The category box drops its list down; its second entry shows the films.
    std::vector<Window> before = screen_->Shown();
    Click(frame, kCategoryBoxX, kCategoryBoxY);
    std::optional<Window> dropDown;
    Rect list;
    // The new window right below the box (a tooltip elsewhere is no list).
    ASSERT_TRUE(WaitFor([&] {
        for (Window window : screen_->Shown()) {
            Rect place = screen_->Geometry(window);
            bool below = place.y >= frame.y + kCategoryBoxY &&
                         place.y < frame.y + kCategoryBoxY + 40 && place.x >= frame.x &&
                         place.x < frame.x + 20;
            if (below && std::find(before.begin(), before.end(), window) == before.end()) {
                dropDown = window;
                list = place;
            }
        }
        return dropDown.has_value();
    })) << Save(screen_->Grab(frame), "box");
    Click(list, list.width / 2, list.height * 3 / 4);
    // The episode list gives way to the film cards.
    display::Image episodes = shot;
    EXPECT_TRUE(WaitFor([&] {
        shot = screen_->Grab(frame);
        return Differing(shot, episodes, kListRows) > kListRows.width * kListRows.height / 2;
    })) << Save(shot, "films");
    Save(shot, "films");
    Save(screen_->Grab(Rect{0, 0, 1024, 768}), "screen");

    // The close box ends the program.
    Click(frame, frame.width - 26, 12);
    EXPECT_EQ(WaitForExit(pid_, kCapMilliseconds), 0);
    pid_ = -1;
    EXPECT_FALSE(screen_->Find("Verdel").has_value());
    EXPECT_TRUE(VerdelFilesIn(temporary_).empty())
        << "left behind: " << testing::PrintToString(VerdelFilesIn(temporary_));
    EXPECT_TRUE(fs::is_directory(home_ / Utf8(u8"文档")));
}

// The display opens while the main window starts up; when it cannot, the
// program ends with code 1 and takes its temporary files with it.
TEST_F(VerdelSmoke, WithoutADisplayTheProgramEndsWithCodeOneAndLeavesNothing) {
    ASSERT_GT(Start("DISPLAY=:9999"), 0);
    EXPECT_EQ(WaitForExit(pid_, kCapMilliseconds), 1);
    pid_ = -1;
    EXPECT_TRUE(VerdelFilesIn(temporary_).empty())
        << "left behind: " << testing::PrintToString(VerdelFilesIn(temporary_));
}

}  // namespace
