// Matrix records and key files: exact bytes, known answers, header refusals, and key
// files that are cut short, tampered with, unreadable or unwritable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "child_run.h"
#include "cipher/key_set_matrices.h"
#include "dialogue_texts.h"
#include "keystore/key_file_dialogues.h"
#include "known_key_sets.h"
#include "program_run.h"
#include "random/key_phrase_source.h"

namespace tembris {
namespace {

namespace fs = std::filesystem;
using testing::keyed;
using testing::keyed_from_vector;
using testing::read_file;
using testing::run_in_child;
using testing::ScratchFolder;
using testing::test_data;
using testing::write_file;

using testing::g_file;

const std::string& public_prompt = testing::public_key_prompt;
const std::string& private_prompt = testing::private_key_prompt;
const std::string& input_ended = testing::input_ended;

// Every word of every matrix the object owns, to show that a refused file changed none.
std::vector<std::vector<uint16_t>> snapshot(const Crypto& C) {
    std::vector<std::vector<uint16_t>> words;
    for (const KeySetMatrix& entry : key_set_matrices()) {
        const BitMatrix* m = C.*entry.member;
        words.emplace_back(m->bm, m->bm + m->matrix_size);
    }
    return words;
}

std::string written(bool (*writer)(std::FILE*, const Crypto&), const Crypto& C) {
    ScratchFolder folder;
    std::FILE* out = std::fopen((folder / "key").c_str(), "wb");
    EXPECT_TRUE(writer(out, C));
    std::fclose(out);
    return read_file(folder / "key");
}

RecordCheck read_bytes(RecordCheck (*reader)(std::FILE*, Crypto&), Crypto& C,
                       const std::string& bytes) {
    ScratchFolder folder;
    write_file(folder / "key", bytes);
    std::FILE* in = std::fopen((folder / "key").c_str(), "rb");
    const RecordCheck check = reader(in, C);
    std::fclose(in);
    return check;
}

TEST(matrix_record_test, record_is_header_then_words_low_byte_first) {
    BitMatrix M(2, 3);
    M.bm[0] = 0x0005;
    M.bm[1] = 0x0002;
    ScratchFolder folder;
    std::FILE* out = std::fopen((folder / "record").c_str(), "wb");
    EXPECT_TRUE(write_BitMatrix(out, M));
    std::fclose(out);
    const std::string bytes("\x02\x00\x03\x00\x01\x00\x02\x00\x05\x00\x02\x00", 12);
    ASSERT_EQ(read_file(folder / "record"), bytes);

    BitMatrix R(2, 3);
    std::FILE* in = std::fopen((folder / "record").c_str(), "rb");
    EXPECT_EQ(read_BitMatrix(in, R), RecordCheck::ok);
    std::fclose(in);
    EXPECT_EQ(R.bm[0], 0x0005);
    EXPECT_EQ(R.bm[1], 0x0002);
}

TEST(key_files_test, file_sizes_follow_the_group_count) {
    const std::vector<std::pair<size_t, size_t>> sizes = {
        {200, 536}, {584, 1520}, {1448, 3704}, {2312, 5888}, {3848, 9752}};
    for (int groups = 1; groups <= 5; ++groups) {
        const Crypto C(static_cast<int16_t>(24 * groups));
        EXPECT_EQ(written(write_public_key, C).size(), sizes[groups - 1].first) << groups;
        EXPECT_EQ(written(write_private_and_public_keys, C).size(), sizes[groups - 1].second)
            << groups;
    }
}

TEST(key_files_test, key_sets_from_the_vector_phrases_write_the_known_files) {
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        EXPECT_EQ(written(write_public_key, *C), g_file(groups, "pub")) << groups;
        EXPECT_EQ(written(write_private_and_public_keys, *C), g_file(groups, "priv")) << groups;
    }
}

TEST(key_files_test, known_files_read_into_their_own_key_set_change_nothing) {
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        const auto before = snapshot(*C);
        EXPECT_EQ(read_bytes(read_public_key, *C, g_file(groups, "pub")), RecordCheck::ok);
        EXPECT_EQ(read_bytes(read_private_and_public_keys, *C, g_file(groups, "priv")),
                  RecordCheck::ok);
        EXPECT_EQ(snapshot(*C), before) << groups;
    }
}

TEST(key_files_test, private_key_file_replaces_its_four_matrices_and_nothing_else) {
    const auto source = keyed_from_vector(2);
    const auto C = keyed(2, "a different phrase");
    const auto before = snapshot(*C);
    ASSERT_EQ(read_bytes(read_private_and_public_keys, *C, g_file(2, "priv")), RecordCheck::ok);
    const auto after = snapshot(*C);
    const auto expected = snapshot(*source);
    const std::set<std::string_view> stored = {"public_key_K", "key_M_inverse", "key_T_with_noise",
                                               "key_Jumble"};
    for (size_t m = 0; m < after.size(); ++m) {
        const std::string_view name = key_set_matrices()[m].name;
        EXPECT_EQ(after[m], stored.contains(name) ? expected[m] : before[m]) << name;
    }
    EXPECT_EQ(written(write_private_and_public_keys, *C), g_file(2, "priv"));
}

TEST(key_files_test, bytes_after_the_last_record_are_not_read) {
    const auto C = keyed(1, "phrase");
    ASSERT_EQ(read_bytes(read_public_key, *C, g_file(1, "pub") + "trailing"), RecordCheck::ok);
    EXPECT_EQ(written(write_public_key, *C), g_file(1, "pub"));
}

// The dialogues in a child, so that the fatal refusals can be watched end the process.
struct DialogueRun {
    testing::ChildResult result;
    std::string keys_after;  // the object's private-key file after the dialogue returned
};

DialogueRun run_dialogue(void (*dialogue)(Crypto&), int groups, const std::string& answer) {
    ScratchFolder folder;
    const auto after = folder / "after";
    DialogueRun run;
    run.result = run_in_child(
        [&] {
            const auto C = keyed(groups, "phrase");
            dialogue(*C);
            std::FILE* out = std::fopen(after.c_str(), "wb");
            write_private_and_public_keys(out, *C);
            std::fclose(out);
        },
        answer);
    run.keys_after = read_file(after);
    return run;
}

std::string keys_of_phrase(int groups) {
    return written(write_private_and_public_keys, *keyed(groups, "phrase"));
}

void put_word(std::string& bytes, size_t offset, uint16_t word) {
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

TEST(key_files_test, header_mismatch_prints_its_text_and_ends_with_254) {
    std::string second_word_wrong = g_file(2, "pub");
    put_word(second_word_wrong, 2, 47);
    std::string matrix_size_wrong = g_file(2, "pub");
    put_word(matrix_size_wrong, 6, 287);
    std::string inverse_rows_wrong = g_file(1, "priv");
    put_word(inverse_rows_wrong, 200, 25);
    std::string jumble_width_wrong = g_file(1, "priv");
    put_word(jumble_width_wrong, 536 - 24 - 4, 2);
    struct Case {
        const char* what;
        void (*dialogue)(Crypto&);
        int groups;
        std::string file;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"one-group key in a two-group cycle", USE, 2, g_file(1, "pub"),
         public_prompt + "48 96 check input\n"},
        {"empty file", USE, 2, "", public_prompt + "-1 96 check input\n"},
        {"file ends inside the header", USE, 2, std::string("\x60\x00\x30", 3),
         public_prompt + "check input\n"},
        {"second word wrong", USE, 2, second_word_wrong, public_prompt + "check input\n"},
        {"matrix size wrong", USE, 2, matrix_size_wrong, public_prompt + "check input\n"},
        {"two-group private key in a one-group cycle", RETRIEVE, 1, g_file(2, "priv"),
         private_prompt + "96 48 check input\n"},
        {"public-key file as a private key", RETRIEVE, 1, g_file(1, "pub"),
         private_prompt + "-1 24 check input\n"},
        {"second record's rows wrong", RETRIEVE, 1, inverse_rows_wrong,
         private_prompt + "25 24 check input\n"},
        {"last record's row width wrong", RETRIEVE, 1, jumble_width_wrong,
         private_prompt + "check input\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        write_file(folder / "key", c.file);
        const DialogueRun run = run_dialogue(c.dialogue, c.groups, (folder / "key").string());
        EXPECT_EQ(run.result.status, 254) << c.what;
        EXPECT_EQ(run.result.out, c.text) << c.what;
        EXPECT_EQ(run.result.err, "") << c.what;
        EXPECT_EQ(run.keys_after, "") << c.what;  // the dialogue never returned
    }
}

TEST(key_files_test, endless_zero_bytes_end_the_dialogue_at_the_first_header) {
    const DialogueRun use = run_dialogue(USE, 2, "/dev/zero");
    EXPECT_EQ(use.result.status, 254);
    EXPECT_EQ(use.result.out, public_prompt + "0 96 check input\n");
    const DialogueRun retrieve = run_dialogue(RETRIEVE, 1, "/dev/zero");
    EXPECT_EQ(retrieve.result.status, 254);
    EXPECT_EQ(retrieve.result.out, private_prompt + "0 48 check input\n");
}

TEST(key_files_test, incomplete_key_file_is_reported_by_name_and_loads_nothing) {
    const std::string pub = g_file(1, "pub");
    const std::string priv = g_file(1, "priv");
    struct Case {
        void (*dialogue)(Crypto&);
        std::string file;
        const std::string& prompt;
    };
    const std::vector<Case> cases = {
        {USE, pub.substr(0, 8), public_prompt},
        {USE, pub.substr(0, 199), public_prompt},         // the last word has one byte of two
        {RETRIEVE, priv.substr(0, 200), private_prompt},  // a whole public key, then nothing
        {RETRIEVE, priv.substr(0, 300), private_prompt},
        {RETRIEVE, priv.substr(0, 535), private_prompt},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string name = (folder / "cut.key").string();
        write_file(name, c.file);
        const DialogueRun run = run_dialogue(c.dialogue, 1, name + "\n");
        if (c.file.size() == 200) {
            // Two hundred bytes hold one whole record: the next header is missing.
            EXPECT_EQ(run.result.status, 254);
            EXPECT_EQ(run.result.out, c.prompt + "-1 24 check input\n");
            continue;
        }
        EXPECT_EQ(run.result.status, 0) << c.file.size();
        EXPECT_EQ(run.result.out, c.prompt + "\nKey file " + name + " is incomplete\n")
            << c.file.size();
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.keys_after, keys_of_phrase(1)) << c.file.size();
    }
}

TEST(key_files_test, incomplete_file_leaves_every_matrix_as_it_was) {
    const auto C = keyed(1, "phrase");
    const auto before = snapshot(*C);
    EXPECT_EQ(read_bytes(read_public_key, *C, g_file(1, "pub").substr(0, 150)),
              RecordCheck::incomplete);
    EXPECT_EQ(read_bytes(read_private_and_public_keys, *C, g_file(1, "priv").substr(0, 520)),
              RecordCheck::incomplete);
    EXPECT_EQ(snapshot(*C), before);
}

TEST(key_files_test, jumble_that_is_no_permutation_is_refused) {
    // key_Jumble's twelve data words are the last 24 bytes of a one-group private key.
    const size_t jumble = 536 - 24;
    const std::string priv = g_file(1, "priv");
    std::string repeated = priv;
    repeated[jumble + 2] = repeated[jumble];
    repeated[jumble + 3] = repeated[jumble + 1];
    std::string too_large = priv;
    put_word(too_large, jumble + 10, 12);
    std::string negative = priv;
    put_word(negative, jumble, 0xFFFF);
    for (const std::string& file : {repeated, too_large, negative}) {
        ScratchFolder folder;
        const std::string name = (folder / "tampered.key").string();
        write_file(name, file);
        const DialogueRun run = run_dialogue(RETRIEVE, 1, name);
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.out, private_prompt + "\nKey file " + name +
                                      " holds no valid row-group permutation\n");
        EXPECT_EQ(run.keys_after, keys_of_phrase(1));

        const auto C = keyed(1, "phrase");
        const auto before = snapshot(*C);
        EXPECT_EQ(read_bytes(read_private_and_public_keys, *C, file),
                  RecordCheck::not_a_permutation);
        EXPECT_EQ(snapshot(*C), before);
    }
}

TEST(key_files_test, save_and_hide_write_the_files_the_dialogue_names) {
    ScratchFolder folder;
    const auto C = keyed_from_vector(1);
    const auto pub = folder / "g1.pub";
    const auto priv = folder / "g1.priv";
    write_file(priv, std::string(10000, 'x'));  // an existing file is emptied first
    const auto result = run_in_child(
        [&] {
            SAVE(*C);
            HIDE(*C);
        },
        "  " + pub.string() + "\n" + priv.string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, public_prompt + private_prompt);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file(pub), g_file(1, "pub"));
    EXPECT_EQ(read_file(priv), g_file(1, "priv"));
}

TEST(key_files_test, private_key_file_is_for_its_owner_alone) {
    ScratchFolder folder;
    const auto fresh = folder / "fresh.priv";
    const auto existing = folder / "existing.priv";
    write_file(existing, "old");
    fs::permissions(existing, fs::perms::all, fs::perm_options::replace);
    const auto result = run_in_child(
        [&] {
            Crypto C(24);
            HIDE(C);
            HIDE(C);
        },
        fresh.string() + "\n" + existing.string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, private_prompt + private_prompt);
    const auto owner_only = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(fresh).permissions(), owner_only);
    EXPECT_EQ(fs::status(existing).permissions(), owner_only);
    EXPECT_EQ(fs::file_size(existing), 536u);
}

TEST(key_files_test, files_that_cannot_be_opened_are_named_on_standard_output) {
    ScratchFolder folder;
    const std::string missing = (folder / "no" / "such.key").string();
    struct Case {
        void (*dialogue)(Crypto&);
        std::string text;
    };
    const std::vector<Case> cases = {
        {SAVE, public_prompt + "\nCouldn't open output file " + missing + "\n"},
        {USE, public_prompt + "\nCouldn't open input file " + missing + "\n"},
        {HIDE, private_prompt + "\nCouldn't open output file " + missing + "\n"},
        {RETRIEVE, private_prompt + "\nCouldn't open input file " + missing + "\n"},
    };
    for (const Case& c : cases) {
        const DialogueRun run = run_dialogue(c.dialogue, 1, missing + "\n");
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.out, c.text);
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.keys_after, keys_of_phrase(1));
    }
}

TEST(key_files_test, failed_writes_and_reads_are_reported) {
    ScratchFolder folder;
    const std::string directory = folder.path().string();
    struct Case {
        void (*dialogue)(Crypto&);
        std::string answer;
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases = {
        {SAVE, "/dev/full", public_prompt + "\nCouldn't write output file /dev/full\n", ""},
        {HIDE, "/dev/full", private_prompt + "\nCouldn't write output file /dev/full\n", ""},
        // A read error is a key-file dialogue message too: standard output, line end first.
        {USE, directory, public_prompt + "\nCouldn't read input file " + directory + "\n", ""},
        {RETRIEVE, directory, private_prompt + "\nCouldn't read input file " + directory + "\n",
         ""},
    };
    for (const Case& c : cases) {
        const DialogueRun run = run_dialogue(c.dialogue, 1, c.answer + "\n");
        EXPECT_EQ(run.result.status, 0) << c.answer;
        EXPECT_EQ(run.result.out, c.out);
        EXPECT_EQ(run.result.err, c.err);
        EXPECT_EQ(run.keys_after, keys_of_phrase(1));
    }
}

TEST(key_files_test, long_file_names_are_used_whole) {
    ScratchFolder folder;
    const auto nested = folder / std::string(100, 'd') / std::string(100, 'e');
    fs::create_directories(nested);
    const auto pub = nested / (std::string(120, 'k') + ".pub");
    ASSERT_GT(pub.string().size(), 300u);
    const auto result = run_in_child(
        [&] {
            const auto C = keyed_from_vector(1);
            SAVE(*C);
            const auto other = keyed(1, "phrase");
            USE(*other);
            std::printf("%d", written(write_public_key, *other) == g_file(1, "pub"));
        },
        pub.string() + "\n" + pub.string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, public_prompt + public_prompt + "1");
    EXPECT_EQ(read_file(pub), g_file(1, "pub"));
    // Nothing was written under a shortened name.
    EXPECT_EQ(std::distance(fs::directory_iterator(nested), fs::directory_iterator()), 1);
}

TEST(key_files_test, end_of_input_at_the_name_ends_the_run_with_status_1) {
    struct Case {
        void (*dialogue)(Crypto&);
        const std::string& prompt;
    };
    for (const Case& c : std::vector<Case>{{SAVE, public_prompt},
                                           {USE, public_prompt},
                                           {HIDE, private_prompt},
                                           {RETRIEVE, private_prompt}}) {
        ScratchFolder folder;
        const auto result = run_in_child(
            [&] {
                fs::current_path(folder.path());
                Crypto C(24);
                c.dialogue(C);
            },
            "  \n ");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.prompt);
        EXPECT_EQ(result.err, input_ended);
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

// The silent reader: a result in place of the dialogue's texts and statuses.
struct SilentRead {
    KeySetFromFile read;
    long consumed = 0;  // bytes taken from the stream
};

SilentRead read_silently(KeyFileKind kind, const std::string& bytes) {
    ScratchFolder folder;
    write_file(folder / "key", bytes);
    std::FILE* in = std::fopen((folder / "key").c_str(), "rb");
    SilentRead silent{read_key_set(in, kind), 0};
    silent.consumed = std::ftell(in);
    std::fclose(in);
    return silent;
}

TEST(key_files_silent_test, key_set_of_the_size_the_first_header_describes) {
    for (int groups = 1; groups <= 5; ++groups) {
        for (const auto& [kind, name] : {std::pair{KeyFileKind::public_key, "pub"},
                                         std::pair{KeyFileKind::private_key, "priv"}}) {
            const std::string file = g_file(groups, name);
            const SilentRead silent = read_silently(kind, file);
            ASSERT_TRUE(silent.read.result.ok()) << groups << name;
            EXPECT_EQ(silent.read.result.groups, groups);
            EXPECT_EQ(silent.consumed, static_cast<long>(file.size()));
            ASSERT_NE(silent.read.key_set, nullptr);
            EXPECT_EQ(silent.read.key_set->unpadded_length, 24 * groups);
            const auto writer =
                kind == KeyFileKind::public_key ? write_public_key : write_private_and_public_keys;
            EXPECT_EQ(written(writer, *silent.read.key_set), file) << groups << name;
        }
    }
}

TEST(key_files_silent_test, refusals_are_results_and_nothing_is_written_or_ended) {
    std::string bad_jumble = g_file(1, "priv");
    put_word(bad_jumble, 536 - 24, 11);  // key_Jumble's first row repeats the second's group
    put_word(bad_jumble, 536 - 22, 11);
    struct Case {
        const char* what;
        KeyFileKind kind;
        std::string file;
        RecordCheck check;
        int groups;
        bool header_whole;
        bool public_only;
    };
    using enum KeyFileKind;
    const std::vector<Case> cases = {
        {"empty", public_key, "", RecordCheck::header_differs, 0, false, false},
        {"seven bytes", public_key, g_file(1, "pub").substr(0, 7), RecordCheck::header_differs, 0,
         false, false},
        {"header of no key size", public_key, std::string(8, '\0'), RecordCheck::header_differs, 0,
         true, false},
        {"cut inside the data", public_key, g_file(2, "pub").substr(0, 100),
         RecordCheck::incomplete, 2, true, false},
        {"public key read as private", private_key, g_file(3, "pub"), RecordCheck::rows_differ, 3,
         true, true},
        {"second record cut", private_key, g_file(1, "priv").substr(0, 300),
         RecordCheck::incomplete, 1, true, false},
        {"jumble no permutation", private_key, bad_jumble, RecordCheck::not_a_permutation, 1, true,
         false},
    };
    for (const Case& c : cases) {
        const testing::ChildResult child = run_in_child([&] {
            const SilentRead silent = read_silently(c.kind, c.file);
            const KeyFileResult& r = silent.read.result;
            const bool as_expected = r.record.check == c.check && r.groups == c.groups &&
                                     r.first_header_whole == c.header_whole &&
                                     r.ends_after_first_record == c.public_only &&
                                     silent.read.key_set == nullptr;
            std::exit(as_expected ? 7 : 8);
        });
        EXPECT_EQ(child.status, 7) << c.what;
        EXPECT_EQ(child.out, "") << c.what;
        EXPECT_EQ(child.err, "") << c.what;
    }
}

// A stream that never ends: the test returns only if the reader stops at the header.
TEST(key_files_silent_test, endless_zero_bytes_are_refused_after_one_header) {
    std::FILE* zeros = std::fopen("/dev/zero", "rb");
    ASSERT_NE(zeros, nullptr);
    const KeySetFromFile read = read_key_set(zeros, KeyFileKind::private_key);
    std::fclose(zeros);
    EXPECT_EQ(read.result.record.check, RecordCheck::header_differs);
    EXPECT_EQ(read.result.groups, 0);
    EXPECT_TRUE(read.result.first_header_whole);

    const auto C = keyed(2, "phrase");
    const auto before = snapshot(*C);
    zeros = std::fopen("/dev/zero", "rb");
    const KeyFileResult into = read_key_file(zeros, KeyFileKind::public_key, *C);
    std::fclose(zeros);
    EXPECT_EQ(into.record.check, RecordCheck::rows_differ);
    EXPECT_EQ(into.record.found_rows, 0);
    EXPECT_EQ(into.record.expected_rows, 96);
    EXPECT_EQ(snapshot(*C), before);
}

}  // namespace
}  // namespace tembris
