// Outputs appear whole or not at all: a killed command, a full disk, a failed key, a
// signal, each leaves the target as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "cli_run.h"
#include "sanitizer_build.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* prefix = ".tembris-tmp-";

// The temporary files of the folder.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder_names(folder)) {
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

// A running `tembris encrypt -o target` whose standard input is a pipe the test writes.
struct RunningEncryption {
    pid_t pid = -1;
    int input = -1;

    RunningEncryption(const fs::path& folder, const std::string& target) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipe_fds[0], 0);
            ::close(pipe_fds[0]);
            ::close(pipe_fds[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            // SIGQUIT's own end dumps core where the limit allows: none in the folder.
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            if (::chdir(folder.c_str()) != 0) ::_exit(120);
            const std::string phrase = g_path(1, "phrase");
            ::execl(TEMBRIS_BIN, TEMBRIS_BIN, "encrypt", "-g", "1", "--phrase-file", phrase.c_str(),
                    "-o", target.c_str(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
        ::close(pipe_fds[0]);
        input = pipe_fds[1];
    }

    // Writes until a temporary file beside the target has grown past `bytes`.
    bool feed_until_written(const fs::path& folder, uintmax_t bytes) {
        const std::string piece(1 << 20, 'p');
        for (int round = 0; round < 200; ++round) {
            if (::write(input, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
                return false;
            }
            for (const std::string& name : temporaries(folder)) {
                std::error_code ec;
                if (fs::file_size(folder / name, ec) > bytes) return true;
            }
        }
        return false;
    }

    int end_with(int signal_number) {
        ::kill(pid, signal_number);
        ::close(input);
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        return WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : -1;
    }
};

TEST(cli_safety_test, a_command_killed_while_writing_leaves_the_target_as_it_was) {
    ScratchFolder f;
    write_file(f / "sealed", "the old ciphertext");
    RunningEncryption running(f.path(), "sealed");
    ASSERT_GT(running.pid, 0);
    ASSERT_TRUE(running.feed_until_written(f.path(), 4 << 20));
    EXPECT_EQ(running.end_with(SIGKILL), SIGKILL);
    EXPECT_EQ(read_file(f / "sealed"), "the old ciphertext");
    // What SIGKILL leaves behind is only the temporary file, known by its name.
    const std::vector<std::string> left = temporaries(f.path());
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(folder_names(f.path()).size(), 2u);
}

TEST(cli_safety_test, an_interrupted_or_terminated_command_removes_its_temporary_file) {
    // Ctrl-C, kill, a closed terminal, Ctrl-\: each ends the command as it would have.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ScratchFolder f;
        write_file(f / "sealed", "old");
        RunningEncryption running(f.path(), "sealed");
        ASSERT_TRUE(running.feed_until_written(f.path(), 1 << 20));
        EXPECT_EQ(running.end_with(signal_number), signal_number);
        EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"sealed"})) << signal_number;
        EXPECT_EQ(read_file(f / "sealed"), "old");
    }
}

// Runs `script` in bash in `folder`, the program as "$T".
ProgramResult bash_run(const std::string& script, const fs::path& folder) {
    return run_program("/bin/bash", {"-c", "T=\"$0\"; " + script, TEMBRIS_BIN}, "", folder);
}

TEST(cli_safety_test, plaintext_streams_to_a_stream_and_is_all_or_nothing_in_a_file) {
    ScratchFolder f;
    // Three buffers' worth, so that a stream gets bytes before the cut end is read.
    const std::string plain = bytes_of_size(3'000'000);
    write_file(f / "plain", plain);
    write_file(f / "k2.pub", read_file(g_path(2, "pub")));
    write_file(f / "k2.prv", read_file(g_path(2, "priv")));
    write_file(f / "p3", read_file(g_path(3, "phrase")));
    ASSERT_EQ(tembris_cli({"encrypt", "-k", "k2.pub", "-o", "big.tbr", "plain"}, f.path()).status,
              0);
    const std::string framed = read_file(f / "big.tbr");
    write_file(f / "cut.tbr", framed.substr(0, framed.size() - 6));
    const std::string cut_by_decrypt =
        "tembris: standard input does not decrypt under this key (wrong private key?)\n";
    // A stream, standard output or a FIFO, holds what was decrypted before the end was
    // found cut: a true beginning of the plaintext, and status 1.
    const auto expect_streamed = [&](const std::string& script, const std::string& output,
                                     const std::string& err) {
        const ProgramResult r = bash_run(script, f.path());
        EXPECT_EQ(r.status, 1) << script;
        EXPECT_EQ(r.err, err) << script;
        const std::string got = read_file(f / output);
        EXPECT_GT(got.size(), 0u) << script;
        EXPECT_LT(got.size(), plain.size()) << script;
        EXPECT_EQ(got, plain.substr(0, got.size())) << script;
    };
    expect_streamed("cat cut.tbr | \"$T\" decrypt -q --private-key k2.prv > o1", "o1",
                    cut_by_decrypt);
    expect_streamed(
        "mkfifo fifo; cat fifo > o2 & cat cut.tbr | \"$T\" decrypt -q "
        "--private-key k2.prv -o fifo; s=$?; wait; exit $s",
        "o2", cut_by_decrypt);
    expect_streamed("cat cut.tbr | \"$T\" attack -q -k k2.pub > o3", "o3",
                    "tembris: standard input does not decrypt under this public key (damaged, "
                    "or made with another key?)\n");
    // A regular file named with -o appears whole or not at all, whatever the input is.
    for (const std::string script : {"\"$T\" decrypt -q --private-key k2.prv -o o4 cut.tbr",
                                     "cat cut.tbr | \"$T\" decrypt -q --private-key k2.prv -o o4",
                                     "cat cut.tbr | \"$T\" attack -q -k k2.pub -o o4"}) {
        const ProgramResult r = bash_run(script, f.path());
        EXPECT_EQ(r.status, 1) << script;
        EXPECT_FALSE(fs::exists(f / "o4")) << script;
    }
    // A regular input file is checked against the key before any byte goes out.
    const ProgramResult wrong =
        bash_run("\"$T\" decrypt -q -g 2 --phrase-file p3 big.tbr > o5", f.path());
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err,
              "tembris: big.tbr does not decrypt under this key (wrong phrase or group count?)\n");
    EXPECT_EQ(read_file(f / "o5"), "");
}

// Runs the program with a limit on the size of the files it writes; writing past it
// fails with EFBIG instead of ending the process.
ProgramResult run_with_file_size_limit(const std::vector<std::string>& arguments,
                                       const fs::path& folder, rlim_t limit) {
    ConsoleFiles console("");
    const pid_t pid = ::fork();
    if (pid == 0) {
        console.attach();
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        std::vector<char*> argv = {const_cast<char*>(TEMBRIS_BIN)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TEMBRIS_BIN, argv.data());
        ::_exit(121);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ProgramResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = console.out();
    r.err = console.err();
    return r;
}

TEST(cli_safety_test, a_full_disk_is_reported_with_status_1_and_the_old_target_kept) {
    ScratchFolder f;
    write_file(f / "plain", bytes_of_size(3 << 20));
    const std::string p = g_path(2, "phrase");
    const std::vector<std::vector<std::string>> commands = {
        {"encrypt", "-g", "2", "--phrase-file", p, "-o", "target", "plain"},
        {"encrypt", "--raw", "-g", "2", "--phrase-file", p, "-o", "target", "plain"},
        {"show", "-g", "5", "--phrase-file", p, "-o", "target"},
    };
    for (const auto& command : commands) {
        write_file(f / "target", "old");
        const ProgramResult r = run_with_file_size_limit(command, f.path(), 64 * 1024);
        EXPECT_EQ(r.status, 1) << command[0];
        EXPECT_EQ(r.err, "tembris: cannot write target: File too large\n") << command[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(f / "target"), "old");
        EXPECT_EQ(folder_names(f.path()), (std::vector<std::string>{"plain", "target"}));
    }
    // A device is written directly, never replaced, and its failure is reported too.
    const ProgramResult full = tembris_cli(
        {"encrypt", "-g", "1", "--phrase-file", p, "-o", "/dev/full", "plain"}, f.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "tembris: cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(cli_safety_test, a_replaced_file_keeps_its_permissions_and_a_private_key_is_owner_only) {
    ScratchFolder f;
    write_file(f / "sealed", "old");
    fs::permissions(f / "sealed",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ProgramResult e = tembris_cli(
        {"encrypt", "-k", vector_path("g1.pub"), "-o", "sealed", vector_path("sample.plain")},
        f.path());
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(read_file(f / "sealed"), "old");
    EXPECT_EQ(fs::status(f / "sealed").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Even with no umask at all the private key is never readable by others, and an
    // existing file given for it is made owner-only too.
    write_file(f / "old.priv", "was here");
    fs::permissions(f / "old.priv", fs::perms::all);
    const mode_t saved = ::umask(0);
    const ProgramResult k = tembris_cli({"keygen", "-g", "1", "--phrase-file", g_path(1, "phrase"),
                                         "-o", "new.pub", "--private-key-out", "new.priv"},
                                        f.path());
    const ProgramResult again =
        tembris_cli({"keygen", "-g", "1", "--phrase-file", g_path(1, "phrase"), "-o", "new.pub",
                     "--private-key-out", "old.priv", "--force"},
                    f.path());
    ::umask(saved);
    EXPECT_EQ(k.status, 0);
    EXPECT_EQ(again.status, 0);
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(f / "new.priv").permissions() & fs::perms::all, owner);
    EXPECT_EQ(fs::status(f / "old.priv").permissions() & fs::perms::all, owner);
    EXPECT_EQ(
        fs::status(f / "new.pub").permissions() & fs::perms::all,
        fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    EXPECT_TRUE(read_file(f / "old.priv") == g_file(1, "priv"));
}

// The peak memory of a run, from the kernel's own account of the finished child.
long peak_kilobytes(const std::vector<std::string>& arguments, const fs::path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        std::vector<char*> argv = {const_cast<char*>(TEMBRIS_BIN)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TEMBRIS_BIN, argv.data());
        ::_exit(121);
    }
    int wstatus = 0;
    rusage usage{};
    ::wait4(pid, &wstatus, 0, &usage);
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0 ? usage.ru_maxrss : -1;
}

TEST(cli_safety_test, large_files_stream_through_fixed_buffers) {
#ifdef TEMBRIS_UNDER_ASAN
    GTEST_SKIP() << "the sanitizers' own memory would be measured";
#endif
    ScratchFolder f;
    // Written a piece at a time: the child's peak counts what this process holds when it
    // forks, so the test itself must stay small.
    {
        std::ofstream out(f / "plain", std::ios::binary);
        for (unsigned piece = 0; piece < 48; ++piece) {
            const std::string bytes = bytes_of_size(1 << 20, piece);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    const std::string p = g_path(5, "phrase");
    // What the program holds before any file, measured the same way: under an emulator
    // (qemu-user running a cross build) the peak counts the emulator's own memory too.
    const long bare = peak_kilobytes({"--version"}, f.path());
    ASSERT_GT(bare, 0);
    const long encrypt = peak_kilobytes(
        {"encrypt", "-g", "5", "--phrase-file", p, "-o", "sealed", "plain"}, f.path());
    const long decrypt = peak_kilobytes(
        {"decrypt", "-g", "5", "--phrase-file", p, "-o", "back", "sealed"}, f.path());
    const long raw = peak_kilobytes(
        {"decrypt", "--raw", "-g", "5", "--phrase-file", p, "-o", "raw", "sealed"}, f.path());
    // Each job's buffers in flight add to the peak: at most 32 MiB at eight jobs, and one
    // job stays within half that.
    const long eight = peak_kilobytes(
        {"decrypt", "-j", "8", "-g", "5", "--phrase-file", p, "-o", "eight", "sealed"}, f.path());
    const long one = peak_kilobytes(
        {"encrypt", "-j", "1", "-g", "5", "--phrase-file", p, "-o", "one", "plain"}, f.path());
    for (long peak : {encrypt, decrypt, raw, eight}) {
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak - bare, 32 * 1024);
    }
    EXPECT_GT(one, 0);
    EXPECT_LT(one - bare, 16 * 1024);
    EXPECT_EQ(fs::file_size(f / "back"), 48u << 20);
    EXPECT_EQ(
        ::system(
            ("cmp -s '" + (f / "plain").string() + "' '" + (f / "back").string() + "'").c_str()),
        0);
}

}  // namespace
}  // namespace tembris::testing
