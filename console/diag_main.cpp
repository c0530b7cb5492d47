// tembris-diag: runs one diagnostic routine for one block length from the command line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cipher/group_count.h"
#include "console/diagnostics.h"
#include "engine/kernel_choice.h"

#ifndef TEMBRIS_VERSION
#error "the build names the release: TEMBRIS_VERSION"
#endif

namespace {

// The block lengths the dialogue builds (the engine's matrices are laid out for them),
// written in decimal digits alone: "48" and nothing else, not "048" or "48x".
bool bits_of(const char* text, int16_t& bits) {
    for (int groups = tembris::fewest_groups; groups <= tembris::most_groups; ++groups) {
        const int16_t length = tembris::block_length_of(groups);
        if (std::strcmp(text, std::to_string(length).c_str()) == 0) {
            bits = length;
            return true;
        }
    }
    return false;
}

constexpr const char* usage_text =
    "usage: tembris-diag show BITS | tembris-diag test_rw BITS"
    " (BITS: 24, 48, 72, 96 or 120)\n";

int usage() {
    std::fputs(usage_text, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's: a kernel asked for that cannot run ends it before anything else.
    if (const auto refusal = tembris::kernel_setting_refusal()) {
        std::fprintf(stderr, "tembris: %s\n", refusal->c_str());
        return 2;
    }
    // Asked for, the usage is the program's output, and no error.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage_text, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("tembris-diag " TEMBRIS_VERSION "\n", stdout);
        return 0;
    }
    int16_t bits = 0;
    if (argc != 3 || !bits_of(argv[2], bits)) {
        return usage();
    }
    if (std::strcmp(argv[1], "show") == 0) {
        tembris::show(bits);
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "test_rw") == 0) {
        tembris::test_rw(bits);
    }
    return usage();
}
