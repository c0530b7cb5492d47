// The program's entry point: the dialogue with no arguments, one command with them.
#include <cstdio>

#include "cli/cli_main.h"
#include "console/TEMBRIS4.h"
#include "engine/kernel_choice.h"

int main(int argc, char** argv) {
    // A kernel asked for that cannot run ends the program before it reads or writes a thing.
    if (const auto refusal = tembris::kernel_setting_refusal()) {
        std::fprintf(stderr, "tembris: %s\n", refusal->c_str());
        return 2;
    }
    if (argc <= 1) {
        return tembris::tembris_main();
    }
    return tembris::run_command_line(argc, argv, TEMBRIS_VERSION);
}
