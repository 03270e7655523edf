// Verdel: the program on the desktop's display.
#include "app/entry/program.h"

int main() {
    return app::RunProgram();
}
