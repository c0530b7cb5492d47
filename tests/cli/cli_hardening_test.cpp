// The command line under hostile conditions, through a shell as a user would meet them:
// closed standard descriptors, a reader that goes away, a file size limit, names that
// reach one file, existing key files, files that are not framed, private outputs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

// Runs `script` under /bin/sh in `folder`, with "$T" the program; the phrase files of
// the known answers are p1 ... p5 there, k2.pub and k2.prv their key files of two groups.
ProgramResult shell(const std::string& script, const fs::path& folder,
                    const std::string& input = "") {
    return run_program("/bin/sh", {"-c", "T=\"$0\"; " + script, TEMBRIS_BIN}, input, folder);
}

void lay_out(const ScratchFolder& f) {
    for (const char* name : {"p1", "p2", "p3", "p4", "p5"}) {
        write_file(f / name, g_file(name[1] - '0', "phrase"));
    }
    write_file(f / "k2.pub", g_file(2, "pub"));
    write_file(f / "k2.prv", g_file(2, "priv"));
    write_file(f / "plain", vector_file("sample.plain"));
    write_file(f / "e.tbr", g_file(2, "v2.tbr"));
}

struct ShellCase {
    const char* what;
    std::string script;
    int status;
    std::string err;                                         // the whole error stream
    std::vector<std::pair<std::string, std::string>> files;  // name and bytes afterwards
    std::vector<std::string> absent;                         // names that must not exist
};

void expect_case(const ShellCase& c, const ScratchFolder& f, const ProgramResult& r) {
    EXPECT_EQ(r.signal, 0) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    for (const auto& [name, bytes] : c.files) {
        EXPECT_TRUE(read_file(f / name) == bytes) << c.what << ": " << name;
    }
    for (const std::string& name : c.absent) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(f / name))) << c.what << ": " << name;
    }
    for (const std::string& name : folder_names(f.path())) {
        EXPECT_NE(name.rfind(".tembris-tmp-", 0), 0u) << c.what << ": " << name << " left";
    }
}

TEST(cli_hardening_test, closed_standard_descriptors_are_errors_never_files) {
    const std::string bad = ": Bad file descriptor\n";
    const std::vector<ShellCase> cases = {
        {"encrypt from closed input onto a file",
         "echo OLD > t; \"$T\" encrypt -k k2.pub -o t <&-",
         1,
         "tembris: cannot read standard input" + bad,
         {{"t", "OLD\n"}},
         {}},
        {"raw decrypt from closed input",
         "\"$T\" decrypt --raw -g 2 --phrase-file p2 -o t2 <&-",
         1,
         "tembris: cannot read standard input" + bad,
         {},
         {"t2"}},
        {"encrypt from closed input onto standard output",
         "\"$T\" encrypt -k k2.pub <&- > o",
         1,
         "tembris: cannot read standard input" + bad,
         {{"o", ""}},
         {}},
        {"the phrase from closed input",
         "\"$T\" encrypt -g 2 --phrase-file - -o o plain <&-",
         1,
         "tembris: cannot read the key phrase from standard input" + bad,
         {},
         {"o"}},
        {"closed standard output",
         "\"$T\" encrypt -k k2.pub plain >&-",
         1,
         "tembris: cannot write standard output" + bad,
         {},
         {}},
        {"help to a closed standard output",
         "\"$T\" --version >&-",
         1,
         "tembris: cannot write standard output" + bad,
         {},
         {}},
        {"closed error stream, work done",
         "\"$T\" encrypt -k k2.pub -o out plain 2>&-",
         0,
         "",
         {{"out", g_file(2, "v2.tbr")}},
         {}},
        {"closed error stream, work failed",
         "\"$T\" encrypt -k nope.pub -o out plain 2>&-",
         1,
         "",
         {},
         {"out"}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
    }
}

TEST(cli_hardening_test, a_size_limit_is_a_write_error_and_a_reader_gone_ends_by_sigpipe) {
    ScratchFolder f;
    lay_out(f);
    write_file(f / "big", bytes_of_size(3 << 20));
    write_file(f / "t", "target");
    // 100 blocks of 512 bytes: far below the 3 MiB output.
    const ProgramResult limited =
        shell("ulimit -f 100; \"$T\" encrypt -k k2.pub -o t big", f.path());
    EXPECT_EQ(limited.signal, 0);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "tembris: cannot write t: File too large\n");
    EXPECT_EQ(read_file(f / "t"), "target");
    const std::vector<std::string> laid_out = {"big", "e.tbr", "k2.prv", "k2.pub", "p1", "p2",
                                               "p3",  "p4",    "p5",     "plain",  "t"};
    EXPECT_EQ(folder_names(f.path()), laid_out);

    // The reader has gone before the command writes, or goes after its first bytes: the
    // command ends as SIGPIPE ends a process (141 in the shell), without a word, and leaves
    // no temporary file. Its status is kept in a file.
    const std::vector<std::string> commands = {
        "encrypt -k k2.pub big",
        "decrypt --private-key k2.prv e.tbr",
        "show -g 2 --phrase-file p2",
        "report -g 2 --phrase-file p2",
        "--version",
        "help encrypt",
    };
    for (const std::string& command : commands) {
        const ProgramResult r = shell("( sleep 0.3; \"$T\" " + command +
                                          "; echo $? > status ) | true; sleep 0.1; "
                                          "while [ ! -s status ]; do sleep 0.05; done; cat status",
                                      f.path());
        EXPECT_EQ(r.out, "141\n") << command << ": " << r.err;
        EXPECT_EQ(r.err, "") << command;
        fs::remove(f / "status");
        EXPECT_EQ(folder_names(f.path()), laid_out) << command;
    }
    // A FIFO named by -o whose reader leaves as soon as it has opened it.
    for (const char* command :
         {"encrypt -k k2.pub -o fifo big", "show -g 5 --phrase-file p5 -o fifo"}) {
        const ProgramResult r = shell(
            "mkfifo fifo; ( exec 3<fifo ) & \"$T\" " + std::string(command) + "; echo $?; rm fifo",
            f.path());
        EXPECT_EQ(r.out, "141\n") << command << ": " << r.err;
        EXPECT_EQ(r.err, "") << command;
        EXPECT_EQ(folder_names(f.path()), laid_out) << command;
    }
    // A reader that takes the first bytes and leaves, seen by a shell's pipefail.
    const std::vector<std::string> cut_short = {
        "show -g 5 --phrase-file p5 | head -1",
        "attack -k k2.pub big.tbr | head -c 10",
        "report -g 5 --phrase-file p5 | head",
    };
    ASSERT_EQ(shell("\"$T\" encrypt -k k2.pub -o big.tbr big", f.path()).status, 0);
    for (const std::string& line : cut_short) {
        const ProgramResult r = run_program(
            "/bin/bash", {"-c", "set -o pipefail; \"$0\" " + line + " > /dev/null", TEMBRIS_BIN},
            "", f.path());
        EXPECT_EQ(r.status, 141) << line << ": " << r.err;
        EXPECT_EQ(r.err, "") << line;
    }
    // Any other write error keeps its message and status 1.
    const ProgramResult full = shell("\"$T\" show -g 2 --phrase-file p2 > /dev/full", f.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "tembris: cannot write standard output: No space left on device\n");
}

// The input is opened, then cut by another process while the command waits for its phrase
// on descriptor 3 (a FIFO fed only once the cut is made): a regular file that ends before the
// length it had is a failure, and the output is left as it was.
TEST(cli_hardening_test, an_input_cut_while_it_is_read_is_a_failure) {
    // The program waits in read(3, ...) for its phrase when the file is cut: read is system
    // call 0 on x86-64, 3 on i686 and 63 on aarch64.
    const std::string cut =
        "head -c 8388608 /dev/zero > big; mkfifo fifo; echo OLD > out; "
        "\"$T\" encrypt -g 2 --phrase-fd 3 -j 2 -o out INPUT 3<fifo & pid=$!; exec 4>fifo; "
        "until grep -Eq '^(0|3|63) 0x3 ' /proc/$pid/syscall 2>/dev/null; do sleep 0.01; done; "
        "truncate -s 1000000 big; cat p2 >&4; exec 4>&-; wait $pid; exit $?";
    auto with_input = [&](const std::string& input) {
        std::string script = cut;
        script.replace(script.find("INPUT"), 5, input);
        return script;
    };
    const std::vector<ShellCase> cases = {
        {"a named file",
         with_input("big"),
         1,
         "tembris: big changed while it was read (1000000 of 8388608 bytes)\n",
         {{"out", "OLD\n"}},
         {}},
        {"standard input, a file read from its start",
         with_input("< big"),
         1,
         "tembris: standard input changed while it was read (1000000 of 8388608 bytes)\n",
         {{"out", "OLD\n"}},
         {}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
    }
    // A sysfs file claims a page's size whatever it holds: it ends where its bytes end.
    const fs::path online = "/sys/devices/system/cpu/online";
    if (fs::exists(online)) {
        ScratchFolder f;
        lay_out(f);
        const ProgramResult r =
            tembris_cli({"encrypt", "-k", "k2.pub", "-o", "out", online}, f.path());
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// Outputs that are not plain files: the names of descriptors are written as standard output
// is, a symbolic link is followed to the file it leads to (the link stays), a link to
// nothing is refused.
TEST(cli_hardening_test, descriptors_and_links_named_as_outputs_are_written_through) {
    const std::string framed = g_file(2, "v2.tbr");
    const std::string is_link = "; st=$?; [ -L link ] || echo 'link replaced' >&2; exit $st";
    const std::vector<ShellCase> cases = {
        {"/dev/stdout redirected to a file",
         "\"$T\" encrypt -k k2.pub -o /dev/stdout plain > red",
         0,
         "",
         {{"red", framed}},
         {}},
        {"/dev/fd/1",
         "\"$T\" encrypt -k k2.pub -o /dev/fd/1 plain > red",
         0,
         "",
         {{"red", framed}},
         {}},
        {"/proc/self/fd/1",
         "\"$T\" encrypt -k k2.pub -o /proc/self/fd/1 plain > red",
         0,
         "",
         {{"red", framed}},
         {}},
        {"/dev/stderr",
         "\"$T\" encrypt -k k2.pub -o /dev/stderr plain 2> red",
         0,
         "",
         {{"red", framed}},
         {}},
        {"/dev/fd/3",
         "\"$T\" encrypt -k k2.pub -o /dev/fd/3 plain 3> red",
         0,
         "",
         {{"red", framed}},
         {}},
        {"a descriptor not open",
         "\"$T\" encrypt -k k2.pub -o /dev/fd/99 plain",
         1,
         "tembris: cannot write /dev/fd/99: Bad file descriptor\n",
         {},
         {}},
        {"a descriptor open for reading only",
         "\"$T\" encrypt -k k2.pub -o /dev/fd/3 plain 3< p1",
         1,
         "tembris: cannot write /dev/fd/3: Bad file descriptor\n",
         {{"p1", g_file(1, "phrase")}},
         {}},
        {"keygen's -o /dev/stdout",
         "\"$T\" keygen -g 2 --phrase-file p2 -o /dev/stdout > red",
         0,
         "",
         {{"red", g_file(2, "pub")}},
         {}},
        {"keygen's private key to a descriptor",
         "\"$T\" keygen -g 2 --phrase-file p2 -o k.pub --private-key-out /dev/fd/1 > red",
         2,
         "tembris: the private key is written to a named file only\n",
         {{"red", ""}},
         {"k.pub"}},
        {"a link to a regular file",
         "echo OLD > real; ln -s real link; \"$T\" encrypt -k k2.pub -o link plain" + is_link,
         0,
         "",
         {{"real", framed}},
         {}},
        {"a link to a link in a folder",
         "mkdir in; echo OLD > in/real; ln -s in/real hop; ln -s hop link; "
         "\"$T\" encrypt -k k2.pub -o link plain" +
             is_link + "; [ -L hop ] || echo hop >&2",
         0,
         "",
         {{"in/real", framed}},
         {}},
        {"a link to a FIFO",
         "mkfifo fifo; ln -s fifo link; cat fifo > got & \"$T\" encrypt -k k2.pub -o link plain; "
         "st=$?; wait; [ -L link ] || echo 'link replaced' >&2; exit $st",
         0,
         "",
         {{"got", framed}},
         {}},
        {"a link to a device",
         "ln -s /dev/null link; \"$T\" encrypt -k k2.pub -o link plain" + is_link,
         0,
         "",
         {},
         {}},
        {"a link to nothing",
         "ln -s nowhere link; \"$T\" encrypt -k k2.pub -o link plain" + is_link,
         1,
         "tembris: link is a symbolic link to nothing\n",
         {},
         {"nowhere"}},
        {"a loop of links",
         "ln -s other link; ln -s link other; \"$T\" encrypt -k k2.pub -o link plain" + is_link,
         1,
         "tembris: link is a symbolic link to nothing\n",
         {},
         {}},
        {"keygen: a link to an existing file exists",
         "echo OLD > real; ln -s real link; \"$T\" keygen -g 2 --phrase-file p2 -o link" + is_link,
         1,
         "tembris: link exists (use --force to replace it)\n",
         {{"real", "OLD\n"}},
         {}},
        {"keygen --force replaces the file the link leads to",
         "echo OLD > real; ln -s real link; \"$T\" keygen --force -g 2 --phrase-file p2 -o link" +
             is_link,
         0,
         "",
         {{"real", g_file(2, "pub")}},
         {}},
        {"keygen: a link to nothing",
         "ln -s nowhere link; \"$T\" keygen -g 2 --phrase-file p2 -o link" + is_link,
         1,
         "tembris: link is a symbolic link to nothing\n",
         {},
         {"nowhere"}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
    }
}

// The kernel's rule for links in a sticky folder writable by all: followed only when the
// caller or the folder's owner owns the link. A root caller makes links of another user.
TEST(cli_hardening_test, a_link_in_a_shared_folder_is_followed_only_when_its_owner_may_be_trusted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "links of another user need root";
    }
    const std::string make = "echo OLD > real; mkdir -m 1777 shared; ln -s ../real shared/link; ";
    const std::string run = "\"$T\" encrypt -k k2.pub -o shared/link plain";
    const std::string framed = g_file(2, "v2.tbr");
    const std::vector<ShellCase> cases = {
        {"another user's link",
         make + "chown -h 4321 shared/link; " + run,
         1,
         "tembris: shared/link is a symbolic link in a shared folder; name its target\n",
         {{"real", "OLD\n"}},
         {}},
        {"the caller's own link", make + run, 0, "", {{"real", framed}}, {}},
        {"a link of the folder's owner",
         make + "chown -h 4321 shared/link; chown 4321 shared; " + run,
         0,
         "",
         {{"real", framed}},
         {}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
        EXPECT_TRUE(fs::is_symlink(f / "shared/link")) << c.what;
    }
}

TEST(cli_hardening_test, every_pair_of_names_is_checked_and_key_files_are_kept) {
    const std::string keep = g_file(2, "priv");
    const std::vector<ShellCase> cases = {
        {"output over the private key",
         "\"$T\" decrypt --private-key k2.prv -o k2.prv e.tbr",
         2,
         "tembris: the output k2.prv and the private key k2.prv are the same file\n",
         {{"k2.prv", keep}},
         {}},
        {"standard output appended to the private key",
         "\"$T\" decrypt --private-key k2.prv e.tbr >> k2.prv",
         2,
         "tembris: standard output and the private key k2.prv are the same file\n",
         {{"k2.prv", keep}},
         {}},
        {"public key over the phrase",
         "\"$T\" keygen -g 2 --phrase-file p2 -o p2",
         2,
         "tembris: the public key p2 and the phrase file p2 are the same file\n",
         {{"p2", g_file(2, "phrase")}},
         {}},
        {"output over the public key",
         "\"$T\" encrypt -k k2.pub -o ./k2.pub plain",
         2,
         "tembris: the output ./k2.pub and the public key k2.pub are the same file\n",
         {{"k2.pub", g_file(2, "pub")}},
         {}},
        {"output over the phrase through a link",
         "ln p2 link; \"$T\" encrypt -g 2 --phrase-file p2 -o link plain",
         2,
         "tembris: the output link and the phrase file p2 are the same file\n",
         {{"p2", g_file(2, "phrase")}},
         {}},
        {"both keys to one file",
         "\"$T\" keygen -g 2 --phrase-file p2 -o new --private-key-out new",
         2,
         "tembris: the public key new and the private key new are the same file\n",
         {},
         {"new"}},
        {"the same-file refusal before the existing file",
         "\"$T\" keygen -g 2 --phrase-file p2 -o k2.pub --private-key-out k2.pub",
         2,
         "tembris: the public key k2.pub and the private key k2.pub are the same file\n",
         {{"k2.pub", g_file(2, "pub")}},
         {}},
        {"an existing public key",
         "echo old > k.pub; \"$T\" keygen -g 2 --phrase-file p2 -o k.pub",
         1,
         "tembris: k.pub exists (use --force to replace it)\n",
         {{"k.pub", "old\n"}},
         {}},
        {"an existing private key",
         "echo old > k.prv; \"$T\" keygen -g 2 --phrase-file p2 -o n.pub --private-key-out k.prv",
         1,
         "tembris: k.prv exists (use --force to replace it)\n",
         {{"k.prv", "old\n"}},
         {"n.pub"}},
        {"replaced with --force",
         "echo old > k.pub; \"$T\" keygen -g 2 --phrase-file p2 -o k.pub --force",
         0,
         "",
         {{"k.pub", g_file(2, "pub")}},
         {}},
        {"a device is written, not replaced",
         "\"$T\" keygen -g 2 --phrase-file p2 -o /dev/null",
         0,
         "",
         {},
         {}},
        // A character device named twice is two ends of the device, not one file.
        {"/dev/null as the input and the output",
         "\"$T\" encrypt -k k2.pub -o /dev/null /dev/null && "
         "\"$T\" decrypt --raw --private-key k2.prv -o /dev/null /dev/null",
         0,
         "",
         {},
         {}},
        {"/dev/null as both key files",
         "\"$T\" keygen -g 2 --phrase-file p2 -o /dev/null --private-key-out /dev/null",
         0,
         "",
         {},
         {}},
        {"a FIFO named as the input and the output",
         "mkfifo pipe; \"$T\" encrypt -k k2.pub -o pipe pipe",
         2,
         "tembris: the input pipe and the output pipe are the same file\n",
         {},
         {}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
    }
}

TEST(cli_hardening_test, the_phrase_comes_before_the_input_and_never_from_it) {
    const std::vector<ShellCase> cases = {
        {"--phrase-fd 0 with standard input as IN",
         "(cat p2; cat e.tbr) | \"$T\" decrypt -g 2 --phrase-fd 0 -o out",
         2,
         "tembris: --phrase-fd 0 reads standard input, which holds the input\n",
         {},
         {"out"}},
        {"a copy of standard input",
         "(cat p2; cat e.tbr) | \"$T\" decrypt -g 2 --phrase-fd 3 -o out 3<&0",
         2,
         "tembris: --phrase-fd 3 reads standard input, which holds the input\n",
         {},
         {"out"}},
        {"--phrase-file - with standard input as IN",
         "\"$T\" decrypt --phrase-file - -o out < e.tbr",
         2,
         "tembris: standard input cannot hold both the key phrase and the input\n",
         {},
         {"out"}},
        // The phrase is read first: a missing phrase file is reported, not the input's
        // damage found by reading it.
        {"phrase before the header",
         "head -c 10 e.tbr > cut; \"$T\" decrypt --phrase-file nope -o out cut",
         1,
         "tembris: cannot open phrase file nope: No such file or directory\n",
         {},
         {"out"}},
        {"phrase on its own descriptor, input on standard input",
         "\"$T\" decrypt --phrase-fd 3 -o out 3< p2 < e.tbr",
         0,
         "",
         {{"out", vector_file("sample.plain")}},
         {}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
    }
}

TEST(cli_hardening_test, only_framed_files_decrypt_without_raw) {
    const std::string refusal =
        " is not a framed TEMBRIS file (use --raw for the dialogue's ciphertext)\n";
    const std::vector<ShellCase> cases = {
        {"the plaintext itself",
         "\"$T\" decrypt -g 5 --phrase-file p5 -o x plain",
         1,
         "tembris: plain" + refusal,
         {},
         {"x"}},
        {"a framed file with its header cut off",
         "tail -c +17 e.tbr > body; \"$T\" decrypt --private-key k2.prv -o x body",
         1,
         "tembris: body" + refusal,
         {},
         {"x"}},
        {"an empty file",
         ": > empty; \"$T\" decrypt -g 2 --phrase-file p2 -o x empty",
         1,
         "tembris: empty" + refusal,
         {},
         {"x"}},
        {"a part of the magic",
         "printf TEMB > short; \"$T\" decrypt -g 2 --phrase-file p2 short",
         1,
         "tembris: short" + refusal,
         {},
         {}},
        {"the dialogue's ciphertext on standard input",
         "\"$T\" decrypt -g 2 --phrase-file p2 < " + g_path(2, "cipher").string(),
         1,
         "tembris: standard input" + refusal,
         {},
         {}},
        {"the same file with --raw",
         "\"$T\" decrypt --raw -g 2 --phrase-file p2 -o x " + g_path(2, "cipher").string(),
         0,
         "",
         {{"x", g_file(2, "decrypted")}},
         {}},
        {"--raw needs the count",
         "\"$T\" decrypt --raw --phrase-file p2 -o x e.tbr",
         2,
         "tembris: decrypt --raw needs -g N and a key phrase, or --private-key FILE\n",
         {},
         {"x"}},
        {"the count from the header",
         "\"$T\" decrypt --phrase-file p2 -o x e.tbr",
         0,
         "",
         {{"x", vector_file("sample.plain")}},
         {}},
        {"a given count must agree",
         "\"$T\" decrypt -g 3 --phrase-file p3 -o x e.tbr",
         1,
         "tembris: e.tbr was encrypted for 2 groups, not 3\n",
         {},
         {"x"}},
        {"a wrong private key speaks of no phrase",
         "\"$T\" keygen -g 2 --phrase-file p1 -o o.pub --private-key-out o.prv && "
         "\"$T\" decrypt --private-key o.prv -o x e.tbr",
         1,
         "tembris: e.tbr does not decrypt under this key (wrong private key?)\n",
         {},
         {"x"}},
        {"a wrong phrase",
         "\"$T\" decrypt --phrase-file p1 -o x e.tbr",
         1,
         "tembris: e.tbr does not decrypt under this key (wrong phrase or group count?)\n",
         {},
         {"x"}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        expect_case(c, f, shell(c.script, f.path()));
    }
}

// Standard input that is a regular file already read partway, by the shell's `read` or by
// `dd`: the input is what is left of it, decrypted and attacked as the same bytes through a
// pipe are, its size and its last blocks counted from where it begins.
TEST(cli_hardening_test, standard_input_read_partway_is_the_rest_of_the_file) {
    const std::string note = "{ read -r note; ";
    const std::string nine = "{ dd bs=9 count=1 of=/dev/null 2>/dev/null; ";
    const std::string plain = vector_file("sample.plain");
    const std::vector<ShellCase> cases = {
        {"a note, then decrypt with the phrase",
         note + "\"$T\" decrypt --phrase-file p2 -o x; } < noted",
         0,
         "",
         {{"x", plain}},
         {}},
        {"a note, then decrypt with the private key",
         note + "\"$T\" decrypt --private-key k2.prv -o x; } < noted",
         0,
         "",
         {{"x", plain}},
         {}},
        {"a note, then attack",
         note + "\"$T\" attack -k k2.pub -o x; } < noted",
         0,
         "",
         {{"x", plain}},
         {}},
        {"nine bytes, then decrypt",
         nine + "\"$T\" decrypt --phrase-file p2 -o x; } < padded",
         0,
         "",
         {{"x", plain}},
         {}},
        {"nine bytes, then attack to standard output",
         nine + "\"$T\" attack -k k2.pub; } < padded > x",
         0,
         "",
         {{"x", plain}},
         {}},
        {"the same bytes through a pipe",
         "tail -c +10 padded | \"$T\" attack -k k2.pub -o x",
         0,
         "",
         {{"x", plain}},
         {}},
        {"a note, then a wrong key: refused for the key, not the size",
         note + "\"$T\" decrypt --phrase-file p1 -g 2 -o x; } < noted",
         1,
         "tembris: standard input does not decrypt under this key (wrong phrase or group count?)\n",
         {},
         {"x"}},
        {"a note, then a cut file: refused for its size",
         note + "\"$T\" decrypt --phrase-file p2 -o x; } < noted_cut",
         1,
         "tembris: standard input is damaged: its encrypted body is not a whole number of 6-byte "
         "blocks\n",
         {},
         {"x"}},
    };
    for (const ShellCase& c : cases) {
        ScratchFolder f;
        lay_out(f);
        const std::string framed = g_file(2, "v2.tbr");
        write_file(f / "noted", "a note\n" + framed);
        write_file(f / "noted_cut", "a note\n" + framed.substr(0, framed.size() - 1));
        write_file(f / "padded", "123456789" + framed);
        expect_case(c, f, shell(c.script, f.path()));
    }
}

mode_t mode_of(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(cli_hardening_test, private_key_material_is_created_owner_only) {
    struct Case {
        std::string arguments;
        mode_t mode;  // under umask 022
    };
    const std::vector<Case> cases = {
        {"show -g 2 --phrase-file p2 --format svg key_M_inverse -o out", 0600},
        {"show -g 2 --phrase-file p2 -o out", 0600},
        {"show -g 2 --phrase-file p2 A B -o out", 0600},
        {"show -g 2 --phrase-file p2 public_key_K -o out", 0644},
        {"show -g 2 --phrase-file p2 --format svg public_key_K -o out", 0644},
        {"show -k k2.pub -o out", 0644},
        {"report -g 2 --phrase-file p2 -o out", 0600},
        {"keygen -g 2 --phrase-file p2 -o pub --private-key-out out", 0600},
        {"keygen -g 2 --phrase-file p2 -o out", 0644},
    };
    for (const Case& c : cases) {
        ScratchFolder f;
        lay_out(f);
        const ProgramResult r = shell("umask 022; \"$T\" " + c.arguments, f.path());
        EXPECT_EQ(r.status, 0) << c.arguments << ": " << r.err;
        EXPECT_EQ(mode_of(f / "out"), c.mode) << c.arguments;
    }
}

}  // namespace
}  // namespace tembris::testing
