// Test helper: writes the report page of one key set, as `make_report GROUPS PHRASE FILE`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cipher/crypto.h"
#include "pictures/report_page.h"
#include "pictures/worked_block.h"
#include "random/key_phrase_source.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_report GROUPS PHRASE FILE\n");
        return 2;
    }
    const int groups = std::atoi(argv[1]);
    if (groups < 1 || groups > 5) {
        std::fprintf(stderr, "make_report: group count %s is not 1 to 5\n", argv[1]);
        return 2;
    }
    tembris::Crypto C(static_cast<int16_t>(24 * groups));
    tembris::new_randomize(argv[2]);
    C.GENERATE();
    const tembris::WorkedBlock worked(C, tembris::default_worked_block(C.unpadded_length));
    const std::string page = tembris::report_page(C, worked);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr || std::fwrite(page.data(), 1, page.size(), out) != page.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
