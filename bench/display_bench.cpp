// Start to first frame on the screen under Xvfb, and resident memory once
// idle, for a program opening one window through our window system on the
// SDL2 display, beside the anchor: a bare SDL2 program opening one window
// of the same size on the same software path and drawing one frame. Each
// iteration starts both, back to back, on one X server of the bench's own.
// The manual time is ours; counters give both (medians) and the ratios, and the CPU
// time each spends while idle (zero when nothing polls).
//
// The real program (the Verdel executable with a home and temporary folder
// of its own) is measured beside the same anchor by watching the screen:
// from the start until its main window shows painted pixels, and until the
// episode list shows its rows; both programs are timed that way there.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/xvfb.h"

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kFrameCapMilliseconds = 10000;
constexpr int kIdleMilliseconds = 500;
// The pause after stopping a program: the kernel and the X server take it
// apart for some milliseconds after it is killed, which slowed the start of
// the program measured next.
constexpr int kSettleMilliseconds = 200;

double NowSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

xtest::Xvfb& Server() {
    static auto* server = new xtest::Xvfb(1024, 768);
    return *server;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// User and system CPU time of a process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            user = std::stol(field);
        } else if (index == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

// The middle value: a shared machine now and then stalls one start by
// many times its usual time, which a mean would carry into the figure.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Start {
    bool ok = false;
    double seconds = 0;  // start to first frame
    long residentKb = 0;
    long idleCpuTicks = 0;
};

// Starts program, waits for its first-frame line, lets it idle, measures.
Start Measure(const std::string& program) {
    Start result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return result;
    }
    double begin = NowSeconds();
    pid_t pid = xtest::StartProgram({program}, {"DISPLAY=" + Server().Display()}, pipeFds[1]);
    close(pipeFds[1]);
    pollfd wait{pipeFds[0], POLLIN, 0};
    char byte = 0;
    if (pid > 0 && poll(&wait, 1, kFrameCapMilliseconds) == 1 && read(pipeFds[0], &byte, 1) == 1) {
        result.seconds = NowSeconds() - begin;
        usleep(200 * 1000);
        long before = CpuTicks(pid);
        usleep(kIdleMilliseconds * 1000);
        result.idleCpuTicks = CpuTicks(pid) - before;
        result.residentKb = ResidentKb(pid);
        result.ok = true;
    }
    close(pipeFds[0]);
    xtest::StopProgram(pid);
    usleep(kSettleMilliseconds * 1000);
    return result;
}

void FirstFrameBesideAnchor(benchmark::State& state) {
    if (!Server().Running()) {
        state.SkipWithError(Server().Problem().c_str());
        return;
    }
    std::vector<double> anchorSeconds, oursSeconds;
    double anchorKb = 0, oursKb = 0, anchorIdle = 0, oursIdle = 0;
    int runs = 0;
    for (auto _ : state) {
        Start anchor = Measure(DISPLAY_ANCHOR_PROGRAM);
        Start ours = Measure(DISPLAY_WINDOW_PROGRAM);
        if (!anchor.ok || !ours.ok) {
            state.SkipWithError("a program did not show its first frame");
            return;
        }
        state.SetIterationTime(ours.seconds);
        anchorSeconds.push_back(anchor.seconds);
        oursSeconds.push_back(ours.seconds);
        anchorKb += double(anchor.residentKb);
        oursKb += double(ours.residentKb);
        anchorIdle += double(anchor.idleCpuTicks);
        oursIdle += double(ours.idleCpuTicks);
        ++runs;
    }
    double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    double idleSeconds = runs * kIdleMilliseconds / 1000.0;
    state.counters["anchor_ms"] = Median(anchorSeconds) * 1000;
    state.counters["ours_ms"] = Median(oursSeconds) * 1000;
    state.counters["vs_anchor"] = Median(oursSeconds) / Median(anchorSeconds);
    state.counters["anchor_rss_MB"] = anchorKb / runs / 1024;
    state.counters["ours_rss_MB"] = oursKb / runs / 1024;
    state.counters["anchor_idle_cpu_pct"] = anchorIdle / ticksPerSecond / idleSeconds * 100;
    state.counters["ours_idle_cpu_pct"] = oursIdle / ticksPerSecond / idleSeconds * 100;
}
BENCHMARK(FirstFrameBesideAnchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- The real program, watched on the screen -----------------------------

// The bench's connection to its server, for finding windows and pixels.
Display* Connection() {
    static Display* x = XOpenDisplay(Server().Display().c_str());
    return x;
}

std::string TitleOf(Window window) {
    Display* x = Connection();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(x, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), items);
    }
    if (data) {
        XFree(data);
    }
    return title;
}

// Top-level windows are noticed as the server maps them, from the root's
// structure events: asking the server for its window tree every
// millisecond kept it busy, and slowed most the program making the most
// requests of it while it starts.
void WatchTopLevels() {
    XSelectInput(Connection(), DefaultRootWindow(Connection()), SubstructureNotifyMask);
    XSync(Connection(), True);  // nothing mapped before the start counts
}

// A top-level window of that title mapped since the last look, or 0.
Window MappedSinceLastLook(const std::string& title) {
    Display* x = Connection();
    Window found = 0;
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == MapNotify && !found && TitleOf(event.xmap.window) == title) {
            found = event.xmap.window;
        }
    }
    return found;
}

// Pixels of a window's band of rows that are not black (what a window
// shows before its first frame).
int PaintedPixels(Window window, int top, int rows, bool darkOnly) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(Connection(), window, &attributes) ||
        attributes.height < top + rows) {
        return 0;
    }
    XImage* image = XGetImage(Connection(), window, 0, top, unsigned(attributes.width),
                              unsigned(rows), AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    int count = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
            count += darkOnly ? (r < 100 && g < 100 && b < 100 && (r | g | b) != 0) : pixel != 0;
        }
    }
    XDestroyImage(image);
    return count;
}

struct Watched {
    bool ok = false;
    double frameSeconds = 0;   // start to the first painted frame
    double listedSeconds = 0;  // start to the listed episodes (the program only)
    long residentKb = 0;
    long idleCpuTicks = 0;
};

// Starts a program and watches the screen for its window of that title.
Watched Watch(const std::string& program, const std::string& title, bool waitForList,
              const std::vector<std::string>& environment) {
    Watched result;
    std::vector<std::string> variables = environment;
    variables.push_back("DISPLAY=" + Server().Display());
    WatchTopLevels();
    double begin = NowSeconds();
    pid_t pid = xtest::StartProgram({program}, variables);
    double deadline = begin + kFrameCapMilliseconds / 1000.0;
    Window window = 0;
    while (pid > 0 && NowSeconds() < deadline) {
        window = window ? window : MappedSinceLastLook(title);
        // Painted at the top and in the middle.
        if (window && PaintedPixels(window, 300, 1, false) > 300 &&
            PaintedPixels(window, 2, 1, false) > 300) {
            result.frameSeconds = NowSeconds() - begin;
            break;
        }
        usleep(1000);
    }
    if (result.frameSeconds > 0 && waitForList) {
        // The episode rows are dark text in the list below its header.
        while (NowSeconds() < deadline && PaintedPixels(window, 172, 40, true) < 200) {
            usleep(1000);
        }
        result.listedSeconds = NowSeconds() - begin;
    }
    if (result.frameSeconds > 0 && NowSeconds() < deadline) {
        usleep(500 * 1000);  // start-up work ends (the remote note fails fast here)
        long before = CpuTicks(pid);
        usleep(kIdleMilliseconds * 1000);
        result.idleCpuTicks = CpuTicks(pid) - before;
        result.residentKb = ResidentKb(pid);
        result.ok = true;
    }
    xtest::StopProgram(pid);
    usleep(kSettleMilliseconds * 1000);
    return result;
}

void ProgramBesideAnchor(benchmark::State& state) {
    if (!Server().Running() || !Connection()) {
        state.SkipWithError(Server().Running() ? "no connection to Xvfb"
                                               : Server().Problem().c_str());
        return;
    }
    verdel_test::TempFolder folder("verdel-bench");
    std::filesystem::create_directories(folder.Disk() / "home");
    std::filesystem::create_directories(folder.Disk() / "tmp");
    std::vector<std::string> environment{"HOME=" + (folder.Disk() / "home").string(),
                                         "XDG_CONFIG_HOME=" + (folder.Disk() / "home").string(),
                                         "TMPDIR=" + (folder.Disk() / "tmp").string()};
    std::vector<double> anchorSeconds, oursSeconds, listedSeconds;
    double anchorKb = 0, oursKb = 0, anchorIdle = 0, oursIdle = 0;
    int runs = 0;
    for (auto _ : state) {
        Watched anchor = Watch(DISPLAY_ANCHOR_PROGRAM, "anchor", false, {});
        Watched ours = Watch(VERDEL_PROGRAM, "Verdel", true, environment);
        if (!anchor.ok || !ours.ok) {
            state.SkipWithError("a program did not show its first frame");
            return;
        }
        state.SetIterationTime(ours.frameSeconds);
        anchorSeconds.push_back(anchor.frameSeconds);
        oursSeconds.push_back(ours.frameSeconds);
        listedSeconds.push_back(ours.listedSeconds);
        anchorKb += double(anchor.residentKb);
        oursKb += double(ours.residentKb);
        anchorIdle += double(anchor.idleCpuTicks);
        oursIdle += double(ours.idleCpuTicks);
        ++runs;
    }
    double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    double idleSeconds = runs * kIdleMilliseconds / 1000.0;
    state.counters["anchor_ms"] = Median(anchorSeconds) * 1000;
    state.counters["ours_ms"] = Median(oursSeconds) * 1000;
    state.counters["vs_anchor"] = Median(oursSeconds) / Median(anchorSeconds);
    state.counters["ours_listed_ms"] = Median(listedSeconds) * 1000;
    state.counters["anchor_rss_MB"] = anchorKb / runs / 1024;
    state.counters["ours_rss_MB"] = oursKb / runs / 1024;
    state.counters["anchor_idle_cpu_pct"] = anchorIdle / ticksPerSecond / idleSeconds * 100;
    state.counters["ours_idle_cpu_pct"] = oursIdle / ticksPerSecond / idleSeconds * 100;
}
BENCHMARK(ProgramBesideAnchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
