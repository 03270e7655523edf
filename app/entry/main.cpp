// Verdel: the program on the desktop's display.
#include <cstdio>

#include "app/entry/program.h"
#include "platform/display/display.h"

int main() {
    std::unique_ptr<display::Driver> screen = display::CreateSdl();
    if (!screen) {
        std::fprintf(stderr, "Verdel: no display could be opened.\n");
        return 1;
    }
    display::Install(std::move(screen));
    return app::RunProgram();
}
