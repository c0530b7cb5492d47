// Runs a built program with scripted standard input; used by the end-to-end tests.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tembris::testing {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path test_data(const std::string& relative) { return fs::path(TEMBRIS_TEST_DATA) / relative; }

std::string temporary_name(const std::string& prefix) {
    return (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
}

ScratchFolder::ScratchFolder() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() /
                     ("tembris-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (fs::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

ConsoleFiles::ConsoleFiles(const std::string& input) {
    // Files, not pipes, so no stream can fill up and stall either side.
    in_fd_ = ::mkstemp(in_name_.data());
    out_fd_ = ::mkstemp(out_name_.data());
    err_fd_ = ::mkstemp(err_name_.data());
    if (in_fd_ < 0 || out_fd_ < 0 || err_fd_ < 0 ||
        ::write(in_fd_, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("cannot make the console files of a child");
    }
    ::lseek(in_fd_, 0, SEEK_SET);
}

ConsoleFiles::~ConsoleFiles() {
    for (int fd : {in_fd_, out_fd_, err_fd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ::unlink(in_name_.c_str());
    ::unlink(out_name_.c_str());
    ::unlink(err_name_.c_str());
}

void ConsoleFiles::attach() const {
    ::dup2(in_fd_, 0);
    ::dup2(out_fd_, 1);
    ::dup2(err_fd_, 2);
}

std::string ConsoleFiles::out() const { return read_file(out_name_); }

std::string ConsoleFiles::err() const { return read_file(err_name_); }

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input, const fs::path& folder, int seconds) {
    ProgramResult result;
    const ConsoleFiles console(input);
    pid_t pid = ::fork();
    if (pid == 0) {
        console.attach();
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(120);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(121);
    }
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (true) {
        pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
    result.out = console.out();
    result.err = console.err();
    return result;
}

}  // namespace tembris::testing
