// The built program: a key file cut short or unwritable, and output that cannot be
// written, all reported while the menu goes on with the keys it had.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace tembris {
namespace {

using testing::read_file;
using testing::run_program;
using testing::ScratchFolder;
using testing::test_data;
using testing::write_file;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(file_commands_program_test, failures_are_reported_and_the_old_key_stays_in_use) {
    ScratchFolder folder;
    const std::string pub = read_file(test_data("vectors/g1.pub"));
    write_file(folder / "cut.pub", pub.substr(0, 150));
    write_file(folder / "other.pub", pub.substr(0, 8) + std::string(192, '\x33'));
    const std::string plain = test_data("vectors/sample.plain").string();
    const std::string script = "1\nabcd\nU cut.pub\nE " + plain + " kept.cipher\nS /dev/full\nE " +
                               plain + " /dev/full\nU other.pub\nE " + plain + " other.cipher\nX\n";
    const auto result = run_program(TEMBRIS_BIN, {}, script, folder.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(contains(result.out,
                         "\nWhat is the file name of the public key? \nKey file cut.pub is "
                         "incomplete\n"))
        << result.out;
    EXPECT_TRUE(contains(result.out,
                         "\nWhat is the file name of the public key? \nCouldn't "
                         "write output file /dev/full\n"));
    EXPECT_EQ(result.err, "Couldn't write output file /dev/full\n");
    // Encryption after the refused file still uses the key made from the phrase.
    EXPECT_EQ(read_file(folder / "kept.cipher"), read_file(test_data("vectors/g1.cipher")));
    // A complete file of the right shape is loaded: with every row of K alike, each
    // block sums one row from each of the twelve row groups, and an even count cancels.
    EXPECT_EQ(read_file(folder / "other.cipher"), std::string(102, '\0'));
}

// After S, U, E or D fails to open or read a named file, the rest of that line is
// dropped: the words after a mistyped name are not run as menu commands. After a
// command that succeeded, the rest of the line is still read as commands.
TEST(file_commands_program_test, the_rest_of_a_line_is_dropped_after_a_file_fails) {
    struct Case {
        const char* what;
        std::string line;
        std::string err;                  // the whole error stream
        std::vector<std::string> absent;  // files a leftover command would have written
        std::string important;            // what important.txt holds afterwards
    };
    const std::string plain = test_data("vectors/sample.plain").string();
    const std::string pub = read_file(test_data("vectors/g1.pub"));
    const std::vector<Case> cases = {
        {"E, input missing",
         "E nope.txt dut.enc important.txt",
         "Couldn't open input file nope.txt\n",
         {},
         "important"},
        {"E, input mistyped",
         "E lettr.txt secret.enc",
         "Couldn't open input file lettr.txt\n",
         {"ecret.enc"},
         "important"},
        {"D, input missing",
         "D nope.enc sut.pub",
         "Couldn't open input file nope.enc\n",
         {"ut.pub"},
         "important"},
        {"E, output cannot be opened",
         "E " + plain + " no/such/out sbaz",
         "Couldn't open output file no/such/out\n",
         {"baz"},
         "important"},
        {"E, input and output one file",
         "E important.txt important.txt sbaz",
         "Input and output are the same file important.txt\n",
         {"baz"},
         "important"},
        {"S, cannot be opened", "S no/such/k.pub sbar", "", {"bar"}, "important"},
        {"U, missing", "U nope.pub sfoo", "", {"foo"}, "important"},
        {"U, cut short", "U cut.pub sq.pub", "", {"q.pub"}, "important"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        write_file(folder / "important.txt", "important");
        write_file(folder / "ut.enc", std::string(9, 'u'));
        write_file(folder / "cut.pub", pub.substr(0, 150));
        const auto result =
            run_program(TEMBRIS_BIN, {}, "1\nabcd\n" + c.line + "\nX\n", folder.path());
        EXPECT_EQ(result.status, 0) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(read_file(folder / "important.txt"), c.important) << c.what;
        for (const std::string& name : c.absent) {
            EXPECT_FALSE(std::filesystem::exists(folder / name)) << c.what << ": " << name;
        }
    }
    // A command that succeeded leaves the rest of its line to the menu, as always.
    ScratchFolder folder;
    const auto kept =
        run_program(TEMBRIS_BIN, {}, "1\nabcd\nE " + plain + " c1 sk.pub\nX\n", folder.path());
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(read_file(folder / "c1"), read_file(test_data("vectors/g1.cipher")));
    EXPECT_EQ(read_file(folder / "k.pub"), pub);
}

}  // namespace
}  // namespace tembris
