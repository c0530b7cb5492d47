// Runs a built program with scripted standard input in a folder, as a user would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tembris::testing {

struct ProgramResult {
    std::string out;  // everything written to standard output
    std::string err;  // everything written to the error stream
    int status = -1;  // exit status, or -1 when the program did not exit normally
    int signal = 0;   // the signal that ended it, 0 if none
    bool timed_out = false;
};

// A mkstemp template for a file under the temporary folder (TMPDIR when it is set).
std::string temporary_name(const std::string& prefix);

// Temporary files that stand in for a child process's three console streams: the
// scripted input, then end of input; everything written to standard output and to the
// error stream, byte for byte.
class ConsoleFiles {
  public:
    explicit ConsoleFiles(const std::string& input);
    ~ConsoleFiles();
    ConsoleFiles(const ConsoleFiles&) = delete;
    ConsoleFiles& operator=(const ConsoleFiles&) = delete;
    void attach() const;  // in the child: standard input, output and error become the files
    std::string out() const;
    std::string err() const;

  private:
    // Under TMPDIR when it is set, like every scratch file of the tests.
    std::string in_name_ = temporary_name("tembris-in-");
    std::string out_name_ = temporary_name("tembris-out-");
    std::string err_name_ = temporary_name("tembris-err-");
    int in_fd_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
};

// Runs `program` with `arguments` in `folder`, feeding `input` and then end of input.
// A run that takes longer than `seconds` is killed and reported as timed out.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input, const std::filesystem::path& folder,
                          int seconds = 60);

// A fresh empty folder under the temporary folder (TMPDIR when it is set), removed on
// destruction.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Whole-file helpers for byte-exact comparisons.
std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

// A file of the project's test data (tests/data/...).
std::filesystem::path test_data(const std::string& relative);

}  // namespace tembris::testing
