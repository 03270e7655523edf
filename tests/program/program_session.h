#pragma once
// Booting the whole program in a test: a temporary home (Documents, the
// temporary folder and the program's folder), the headless display and the
// manual clock, a fixture site that every configured host points at, and
// the program object whose end stops the message loop instead of the process.
#include <memory>
#include <string>

#include "app/entry/program.h"
#include "browser/main_window.h"
#include "support/fixture_site.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"

namespace verdel_test {

class ProgramSession {
  public:
    ProgramSession();
    ~ProgramSession();

    // The folders as the program spells them (GBK, trailing "/") + a name.
    std::string Documents(std::string_view name = "") const;
    std::string Temporary(std::string_view name = "") const;
    std::string ProgramFolder(std::string_view name = "") const;

    // Starts the program and pumps until the start-up worker has listed the
    // episodes and everything is idle. False (and a failed test) otherwise.
    bool Boot();
    // Pumps until every worker has ended and nothing is pending.
    bool Settle();

    app::Program& Program() { return *program_; }
    app::ProgramState& State() { return program_->State(); }
    browser::MainWindow& Main() { return program_->MainWindow(); }
    harness::UiSession& Ui() { return ui_; }
    FixtureSite& Site() { return site_; }
    // The exit code the program ended with, once it has.
    std::optional<int> ExitCode() const { return exitCode_; }

    // Saves a window (the main window unless told) as a PNG into the
    // folder "verdel-screenshots" of the temporary folder, kept for looking
    // at, and returns its path.
    std::string Screenshot(const std::string& name, win::HWND window = nullptr);

  private:
    TempFolder home_;
    harness::UiSession ui_;
    FixtureSite site_;
    std::unique_ptr<app::Program> program_;
    std::optional<int> exitCode_;
};

// The text of a file at a GBK path; empty when it cannot be read.
std::string FileText(const std::string& gbkPath);

}  // namespace verdel_test
