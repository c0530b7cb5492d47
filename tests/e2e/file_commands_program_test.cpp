// The built program: a key file cut short or unwritable, and output that cannot be
// written, all reported while the menu goes on with the keys it had.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tembris
