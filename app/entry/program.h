#pragma once
// The program object: it owns everything one run of the program shares
// (the state of the windows and workers, the main window) and runs the
// program's entry: the main window created, then the message loop.
//
// Destroying the object releases all of it, after the workers it started
// have ended, so each run (and each test) starts fresh.
#include <functional>
#include <memory>

#include "app/configuration.h"
#include "app/program_state.h"

namespace browser {
class MainWindow;
}
namespace playback {
class PlayerWindow;
}

namespace app {

class Program {
  public:
    explicit Program(Configuration configuration = DefaultConfiguration());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Replaces how the program ends once its main window is gone (the
    // process ends at once by default). Tests end the message loop instead.
    void SetEnder(std::function<void(int exitCode)> ender);

    // Creates the main window (its creation runs the start-up steps) and
    // shows it.
    void Start();
    // Paints the main window at once and has the display show it, before
    // the message loop turns to the work queued for the window thread
    // meanwhile (the start-up worker's list fill waits there).
    void ShowFirstFrame();
    // Runs the message loop until the program ends; the exit code.
    int Run();
    // Ends a run that cannot go on before its message loop: the main window
    // is destroyed (its shutdown removes the temporary files), the process
    // is left to its caller.
    void Abandon();

    ProgramState& State() { return state_; }
    browser::MainWindow& MainWindow() { return *mainWindow_; }
    // The player window's object; its window exists only while a launch
    // has brought it up and the user has not closed it.
    playback::PlayerWindow& Player() { return *player_; }

  private:
    void End(int exitCode);

    ProgramState state_;
    std::function<void(int)> ender_;
    // Before the main window, whose shutdown destroys the player's window.
    std::unique_ptr<playback::PlayerWindow> player_;
    std::unique_ptr<browser::MainWindow> mainWindow_;
};

// The program's entry on the desktop's display: no arguments are read;
// returns the exit code (1 when no display could be opened).
int RunProgram();

}  // namespace app
