/*
 * Boots the whole program inside a test against a temporary home and a fixture site. The
 * constructor creates three folders and points the program's known-folder lookups at them. It then
 * builds the program and replaces its ending with a posted quit message, so the test's message
 * loop stops while the process keeps running. Boot and Settle pump messages until the workers are
 * done, each bounded by the same cap. The destructor removes the program before the overrides, and
 * Screenshot names each PNG after the running test.
 */
#include "program_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/workers.h"
#include "platform/display/display.h"
#include "platform/kernel/files.h"
#include "platform/kernel/folders.h"
#include "platform/ui/browser.h"
#include "support/video_sites.h"

namespace verdel_test {

namespace {

// One cap for both Boot and Settle, in milliseconds: 20000 gives up after 20 seconds.
constexpr int kBootCapMilliseconds = 20000;

}  // namespace

ProgramSession::ProgramSession() : home_("verdel-program") {
    for (const char* folder : {"文档", "临时", "程序"}) {
        // The folders are created before the overrides and the program exist, so the program never
        // resolves a folder that is not on disk yet.
        std::filesystem::create_directories(files::DiskPath(home_.Gbk(folder)));
    }
    folders::SetOverride(folders::KnownFolder::Documents, Documents());
    folders::SetOverride(folders::KnownFolder::Temporary, Temporary());
    folders::SetOverride(folders::KnownFolder::Program, ProgramFolder());
    // Built only after the overrides are set, so any folder lookup the program makes while it is
    // constructed already sees the test home.
    program_ = std::make_unique<app::Program>(SiteConfiguration(site_));
    // exitCode_ stays empty until this runs; the posted quit is what harness::QuitReceived can
    // observe.
    program_->SetEnder([this](int exitCode) {
        exitCode_ = exitCode;
        win::PostQuitMessage(exitCode);
    });
}

ProgramSession::~ProgramSession() {
    // The program goes first so its teardown still resolves the test folders; clearing the
    // overrides earlier would send it to the real ones.
    program_.reset();
    folders::ClearOverrides();
}

std::string ProgramSession::Documents(std::string_view name) const {
    return home_.Gbk("文档/") + std::string(name);
}

std::string ProgramSession::Temporary(std::string_view name) const {
    return home_.Gbk("临时/") + std::string(name);
}

std::string ProgramSession::ProgramFolder(std::string_view name) const {
    return home_.Gbk("程序/") + std::string(name);
}

bool ProgramSession::Boot() {
    program_->Start();
    return harness::PumpUntil(
        [&] { return Main().超级列表框1.RowCount() > 0 && app::RunningWorkers() == 0; },
        kBootCapMilliseconds);
}

bool ProgramSession::Settle() {
    return harness::PumpUntil([] { return app::RunningWorkers() == 0 && harness::ProgramIdle(); },
                              kBootCapMilliseconds);
}

// Must be called from inside a running test, since the file name is built from gtest's current
// test info.
std::string ProgramSession::Screenshot(const std::string& name, win::HWND window) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "verdel-screenshots";
    std::filesystem::create_directories(folder);
    std::filesystem::path path =
        folder / (std::string(test->test_suite_name()) + "." + test->name() + "." + name + ".png");
    display::WritePng(ui_.Display().CaptureWindow(window ? window : Main().Hwnd()), path.string());
    return path.string();
}

std::string FileText(const std::string& gbkPath) {
    std::string text;
    files::ReadWholeFile(gbkPath, &text);
    return text;
}

}  // namespace verdel_test
