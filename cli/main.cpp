// The program's entry point: the dialogue with no arguments, one command with them.
#include "cli/cli_main.h"
#include "console/TEMBRIS4.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        return tembris::tembris_main();
    }
    return tembris::run_command_line(argc, argv, TEMBRIS_VERSION);
}
