// Arbitrary standard input driving whole program runs inside a scratch folder.
#include "fuzz/dialogue_fuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "console/TEMBRIS4.h"
#include "platform/console_input.h"
#include "fuzz/memory_file.h"
#include "fuzz/process_end_throws.h"

namespace tembris::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path& scratch_path() {
    static fs::path path;
    return path;
}

void remove_scratch() {
    if (!scratch_path().empty()) {
        std::error_code ignored;
        fs::current_path(scratch_path().parent_path(), ignored);
        fs::remove_all(scratch_path(), ignored);
    }
}

std::string vector_bytes(const std::string& name) {
    std::ifstream in(fs::path(TEMBRIS_FUZZ_VECTORS) / name, std::ios::binary);
    if (!in) {
        std::abort();
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Read once: the known-answer files every run starts from.
const std::vector<std::pair<std::string, std::string>>& fixtures() {
    static const auto files = [] {
        std::vector<std::pair<std::string, std::string>> laid;
        laid.emplace_back("p", vector_bytes("sample.plain"));
        laid.emplace_back("e", "");
        for (int g = 1; g <= 5; ++g) {
            const std::string n = std::to_string(g);
            laid.emplace_back("k" + n, vector_bytes("g" + n + ".pub"));
            laid.emplace_back("v" + n, vector_bytes("g" + n + ".priv"));
            laid.emplace_back("c" + n, vector_bytes("g" + n + ".cipher"));
        }
        laid.emplace_back("t", laid[2].second.substr(0, 100));
        laid.emplace_back("h", laid[2].second.substr(0, 5));
        return laid;
    }();
    return files;
}

}  // namespace

fs::path enter_scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "tembris-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    scratch_path() = pattern;
    fs::current_path(scratch_path());
    std::atexit(remove_scratch);
    return scratch_path();
}

void lay_out_files() {
    for (const auto& entry : fs::directory_iterator(".")) {
        fs::remove_all(entry.path());
    }
    for (const auto& [name, bytes] : fixtures()) {
        std::ofstream(name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::create_directory("d");
}

std::string confined(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (char& c : bytes) {
        if (c == '/') {
            c = '_';
        }
    }
    return bytes;
}

size_t open_descriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

int dialogue_input(const uint8_t* data, size_t size) {
    const std::string bytes = confined(data, size);
    MemoryFile input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    set_console_input(input.from_start());
    int status = 0;
    try {
        status = tembris_main();
    } catch (const ProcessEnded& end) {
        status = static_cast<uint8_t>(end.status);
    }
    set_console_input(nullptr);
    return status;
}

}  // namespace tembris::fuzz
