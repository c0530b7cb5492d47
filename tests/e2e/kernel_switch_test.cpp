// TEMBRIS_KERNEL through the built programs: a value that is no kernel, or a kernel this
// processor lacks, ends the command line, the dialogue and tembris-diag before anything
// else; every kernel the processor has writes the known answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel_choice.h"
#include "known_answers.h"
#include "program_run.h"

namespace tembris::testing {
namespace {

const std::vector<std::string> every_kernel = {"portable", "sse2", "avx2", "avx512"};

// `program` with TEMBRIS_KERNEL=`value` in its environment.
ProgramResult with_kernel(const std::string& value, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& input,
                          const ScratchFolder& folder) {
    std::vector<std::string> all = {"TEMBRIS_KERNEL=" + value, program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_program("/usr/bin/env", all, input, folder.path());
}

struct Entry {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
};

// Each entry does something visible when it runs: prints, prompts or reads.
const std::vector<Entry> entries = {
    {"the dialogue", TEMBRIS_BIN, {}, "X\n"},
    {"a command", TEMBRIS_BIN, {"encrypt", "-k", "absent.pub"}, "plain"},
    {"--version", TEMBRIS_BIN, {"--version"}, ""},
    {"tembris-diag", TEMBRIS_DIAG_BIN, {"show", "24"}, ""},
    {"tembris-diag --version", TEMBRIS_DIAG_BIN, {"--version"}, ""},
};

TEST(kernel_switch_test, a_value_that_is_no_kernel_ends_every_program_first) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"avx9", "avx9"},
        {"AVX2", "AVX2"},
        {"sse2 ", "sse2 "},
        {"portable,avx2", "portable,avx2"},
        {"avx\n512", "avx\\x0a512"},
    };
    for (const Entry& entry : entries) {
        for (const auto& [value, shown] : values) {
            SCOPED_TRACE(std::string(entry.what) + " with " + shown);
            ScratchFolder folder;
            const ProgramResult r =
                with_kernel(value, entry.program, entry.arguments, entry.input, folder);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "tembris: TEMBRIS_KERNEL=" + shown +
                                 " is not a kernel (portable, sse2, avx2, avx512)\n");
            EXPECT_EQ(r.status, 2);
        }
    }
}

TEST(kernel_switch_test, a_kernel_the_processor_lacks_ends_every_program_first) {
    const std::vector<Kernel> available = available_kernels();
    for (const std::string& name : every_kernel) {
        bool runs = false;
        for (const Kernel kernel : available) {
            runs = runs || name == kernel_name(kernel);
        }
        for (const Entry& entry : entries) {
            SCOPED_TRACE(std::string(entry.what) + " with " + name);
            ScratchFolder folder;
            const ProgramResult r =
                with_kernel(name, entry.program, entry.arguments, entry.input, folder);
            if (runs) {
                EXPECT_NE(r.out + r.err, "");
                EXPECT_EQ(r.err.find("TEMBRIS_KERNEL"), std::string::npos) << r.err;
            } else {
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err, "tembris: TEMBRIS_KERNEL=" + name +
                                     ": this processor does not have it\n");
                EXPECT_EQ(r.status, 2);
            }
        }
    }
}

// Unset and empty leave the choice to the processor; every kernel it has, forced, writes
// and reads the independent model's files byte for byte, by phrase, public and private key.
TEST(kernel_switch_test, every_kernel_the_processor_has_gives_the_known_answers) {
    std::vector<std::string> values = {""};
    for (const Kernel kernel : available_kernels()) {
        values.emplace_back(kernel_name(kernel));
    }
    const std::string sample = vector_file("sample.plain");
    for (const std::string& value : values) {
        for (int g = 1; g <= 5; ++g) {
            SCOPED_TRACE("TEMBRIS_KERNEL=" + value + ", groups " + std::to_string(g));
            ScratchFolder folder;
            const std::string phrase = g_path(g, "phrase").string();
            ProgramResult r = with_kernel(
                value, TEMBRIS_BIN,
                {"encrypt", "-g", std::to_string(g), "--phrase-file", phrase, "-o", "-"}, sample,
                folder);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.out == g_file(g, "v2.tbr"));
            r = with_kernel(value, TEMBRIS_BIN, {"encrypt", "-k", g_path(g, "pub").string()},
                            sample, folder);
            EXPECT_TRUE(r.out == g_file(g, "v2.tbr"));
            r = with_kernel(value, TEMBRIS_BIN,
                            {"decrypt", "--raw", "--private-key", g_path(g, "priv").string()},
                            g_file(g, "cipher"), folder);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.out == g_file(g, "decrypted"));
            r = with_kernel(value, TEMBRIS_BIN, {"decrypt", "--phrase-file", phrase},
                            g_file(g, "v1.tbr"), folder);
            EXPECT_TRUE(r.out == sample);
            r = with_kernel(value, TEMBRIS_BIN, {"attack", "-k", g_path(g, "pub").string()},
                            g_file(g, "v2.tbr"), folder);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.out == sample);
        }
    }
}

}  // namespace
}  // namespace tembris::testing
