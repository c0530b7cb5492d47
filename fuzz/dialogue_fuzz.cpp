// Arbitrary standard input driving whole program runs inside a scratch folder.
#include "fuzz/dialogue_fuzz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "console/TEMBRIS4.h"
#include "fuzz/memory_file.h"
#include "fuzz/process_end_throws.h"
#include "platform/console_input.h"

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

namespace {

// Every file is laid with this modification time; any write stamps the time of the
// write, so a file that still has it, and its size and mode, holds the bytes laid.
constexpr timespec laid_time{1, 0};

bool write_fixture(const std::string& name, const std::string& bytes) {
    fs::remove_all(name);
    std::ofstream(name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const timespec times[2] = {laid_time, laid_time};
    return utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

mode_t laid_mode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

bool still_as_laid(const std::string& name, const std::string& bytes) {
    struct stat s {};
    return lstat(name.c_str(), &s) == 0 && S_ISREG(s.st_mode) &&
           static_cast<size_t>(s.st_size) == bytes.size() && s.st_mtim.tv_sec == laid_time.tv_sec &&
           s.st_mtim.tv_nsec == laid_time.tv_nsec && (s.st_mode & 07777) == laid_mode();
}

}  // namespace

void lay_out_files() {
    // Only what the last run changed is laid again: removing and writing every file for
    // every input took most of a run's time.
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(".")) {
        present.insert(entry.path().filename().string());
    }
    for (const auto& [name, bytes] : fixtures()) {
        if (present.erase(name) == 0 || !still_as_laid(name, bytes)) {
            if (!write_fixture(name, bytes)) {
                std::abort();
            }
        }
    }
    std::error_code missing;
    if (present.erase("d") == 0 || !fs::is_directory(fs::symlink_status("d", missing)) ||
        !fs::is_empty("d")) {
        fs::remove_all("d");
        fs::create_directory("d");
    }
    for (const std::string& name : present) {
        fs::remove_all(name);
    }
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
