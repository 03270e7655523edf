#include "app/entry/program.h"

#include <cstdio>
#include <thread>

#include "browser/main_window.h"
#include "browser/main_window_form.h"
#include "platform/display/display.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/process.h"
#include "platform/ui/form.h"
#include "platform/ui/look.h"
#include "platform/window/window.h"
#include "playback/player_window.h"

namespace app {

namespace {

// How long the program object waits for its workers to end when it goes.
constexpr int kWorkerEndCapMilliseconds = 10000;

void WaitForWorkers() {
    // Workers may still call into the windows' controls, whose calls then
    // run on the worker itself once the windows are gone.
    for (int waited = 0; RunningWorkers() > 0 && waited < kWorkerEndCapMilliseconds; waited += 5) {
        ui::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

Program::Program(Configuration configuration) : state_(std::move(configuration)) {
    ender_ = [](int exitCode) { win::ExitProcess(win::UINT(exitCode)); };
    player_ = std::make_unique<playback::PlayerWindow>(state_);
    browser::MainWindowHooks hooks;
    hooks.EndProgram = [this](int exitCode) { End(exitCode); };
    hooks.ShowPlayerWindow = [this] { player_->Launch(); };
    hooks.DestroyPlayerWindow = [this] { player_->Close(); };
    mainWindow_ = std::make_unique<browser::MainWindow>(state_, std::move(hooks));
}

Program::~Program() {
    WaitForWorkers();
    mainWindow_.reset();
    player_.reset();
}

void Program::SetEnder(std::function<void(int)> ender) {
    ender_ = std::move(ender);
}

void Program::Start() {
    mainWindow_->Load();
}

void Program::ShowFirstFrame() {
    win::UpdateWindow(mainWindow_->Hwnd());
    if (display::Driver* driver = display::Current()) {
        driver->Present();
    }
}

int Program::Run() {
    win::MSG message{};
    while (win::GetMessageA(&message, nullptr, 0, 0) > 0) {
        win::TranslateMessage(&message);
        win::DispatchMessageA(&message);
    }
    return int(message.wParam);
}

void Program::Abandon() {
    ender_ = nullptr;
    mainWindow_->Destroy();
}

void Program::End(int exitCode) {
    if (ender_) {
        ender_(exitCode);
    }
}

int RunProgram() {
    // The display opens while the main window is made and starts up, and
    // the main window's texts are drawn once meanwhile.
    display::SdlOpening opening(
        [] { ui::WarmControlFont(ui::FormTexts(browser::MainWindowForm())); });
    Program program;
    program.Start();
    std::unique_ptr<display::Driver> screen = opening.Finish();
    if (!screen) {
        std::fprintf(stderr, "Verdel: no display could be opened.\n");
        program.Abandon();
        return 1;
    }
    display::Install(std::move(screen));
    // The start-up worker's list fill is queued for the window thread by
    // now, and its first exchange then opens libcurl beside it; shown
    // after them, the first frame came 5-10 ms later.
    program.ShowFirstFrame();
    return program.Run();
}

}  // namespace app
