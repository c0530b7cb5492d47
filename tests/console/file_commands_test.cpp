// The file commands E and D: known ciphertexts, block completion, the prompts and the
// failures each reports, and what the working vectors hold afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_run.h"
#include "cipher/crypto.h"
#include "dialogue_texts.h"
#include "keystore/key_file_dialogues.h"
#include "known_key_sets.h"
#include "platform/console_input.h"
#include "program_run.h"
#include "random/key_phrase_source.h"

namespace tembris {
namespace {

namespace fs = std::filesystem;
using testing::g_path;
using testing::keyed;
using testing::keyed_from_vector;
using testing::read_file;
using testing::run_in_child;
using testing::ScratchFolder;
using testing::test_data;
using testing::write_file;

const std::string& encrypt_in = testing::encrypt_in;
const std::string& encrypt_out = testing::encrypt_out;
const std::string& decrypt_in = testing::decrypt_in;
const std::string& decrypt_out = testing::decrypt_out;
const std::string& input_ended = testing::input_ended;

void encrypt_then_decrypt(Crypto& C) {
    C.ENCRYPT();
    C.DECRYPT();
}

TEST(file_commands_test, sample_gives_the_known_ciphertext_and_decryption) {
    const std::string plain = test_data("vectors/sample.plain").string();
    for (int groups = 1; groups <= 5; ++groups) {
        ScratchFolder folder;
        const auto C = keyed_from_vector(groups);
        const auto cipher = folder / "sample.cipher";
        const auto decrypted = folder / "sample.decrypted";
        const auto result = run_in_child([&] { encrypt_then_decrypt(*C); },
                                         plain + "\n" + cipher.string() + "\n" + cipher.string() +
                                             " " + decrypted.string() + "\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, encrypt_in + encrypt_out + decrypt_in + decrypt_out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(read_file(cipher), read_file(g_path(groups, "cipher"))) << groups;
        EXPECT_EQ(read_file(decrypted), read_file(g_path(groups, "decrypted"))) << groups;
    }
}

TEST(file_commands_test, last_block_is_completed_with_zero_bytes) {
    struct Case {
        int groups;
        size_t plain_bytes;
        size_t cipher_bytes;
    };
    const std::vector<Case> cases = {{1, 0, 0}, {1, 7, 9}, {1, 9, 9}, {3, 10, 18}, {5, 1, 15}};
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::string plain;
        for (size_t b = 0; b < c.plain_bytes; ++b) {
            plain.push_back(static_cast<char>(0xA5 ^ (37 * b)));
        }
        write_file(folder / "plain", plain);
        // Existing outputs are replaced, whatever they held before.
        write_file(folder / "cipher", std::string(100, 'c'));
        write_file(folder / "decrypted", std::string(100, 'd'));
        const auto C = keyed(c.groups, "zero completion");
        const auto result = run_in_child(
            [&] { encrypt_then_decrypt(*C); },
            (folder / "plain").string() + "\n" + (folder / "cipher").string() + "\n" +
                (folder / "cipher").string() + "\n" + (folder / "decrypted").string() + "\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(fs::file_size(folder / "cipher"), c.cipher_bytes) << c.plain_bytes;
        const std::string completed = plain + std::string(c.cipher_bytes - c.plain_bytes, '\0');
        EXPECT_EQ(read_file(folder / "decrypted"), completed) << c.plain_bytes;
    }
}

TEST(file_commands_test, working_vectors_hold_the_last_block_afterwards) {
    ScratchFolder folder;
    write_file(folder / "plain", "seven b");
    const auto C = keyed_from_vector(1);
    const auto result = run_in_child(
        [&] {
            C->ENCRYPT();
            // After E: the last ciphertext block, and a plaintext vector cleared by the
            // read that found nothing left.
            std::FILE* out = std::fopen((folder / "after_e").c_str(), "wb");
            C->write_block_of_encrypted_text(out);
            std::fputc(C->unpadded_plain_text->bm[0] | C->unpadded_plain_text->bm[1], out);
            std::fclose(out);
            C->DECRYPT();
            out = std::fopen((folder / "after_d").c_str(), "wb");
            C->write_block_of_decrypted_text(out);
            std::fputc(C->encrypted_text->bm[0] | C->encrypted_text->bm[1], out);
            std::fclose(out);
        },
        (folder / "plain").string() + " " + (folder / "cipher").string() + " " +
            (folder / "cipher").string() + " " + (folder / "decrypted").string());
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(read_file(folder / "after_e"), read_file(folder / "cipher").substr(6) + '\0');
    EXPECT_EQ(read_file(folder / "after_d"), std::string("b\0\0\0", 4));
}

TEST(file_commands_test, missing_input_is_reported_and_no_output_is_asked_for) {
    ScratchFolder folder;
    const std::string missing = (folder / "missing").string();
    const std::string output = (folder / "output").string();
    struct Case {
        void (*command)(Crypto&);
        std::string prompt;
    };
    const std::vector<Case> cases = {{[](Crypto& C) { C.ENCRYPT(); }, encrypt_in},
                                     {[](Crypto& C) { C.DECRYPT(); }, decrypt_in}};
    for (const Case& c : cases) {
        const auto result = run_in_child(
            [&] {
                Crypto C(24);
                c.command(C);
                // The output name was never read: it is still the next word.
                std::printf("[%s]", read_word_or_end().c_str());
            },
            missing + "\n" + output + "\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.prompt + "[" + output + "]");
        EXPECT_EQ(result.err, "Couldn't open input file " + missing + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(file_commands_test, output_that_cannot_be_opened_is_reported) {
    ScratchFolder folder;
    write_file(folder / "input", "abc");
    const std::string unopenable = (folder / "no" / "such" / "file").string();
    const auto result = run_in_child(
        [] {
            Crypto C(24);
            C.ENCRYPT();
            C.DECRYPT();
        },
        (folder / "input").string() + "\n" + unopenable + "\n" + (folder / "input").string() +
            "\n" + unopenable + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, encrypt_in + encrypt_out + decrypt_in + decrypt_out);
    EXPECT_EQ(result.err, "Couldn't open output file " + unopenable +
                              "\nCouldn't open output file " + unopenable + "\n");
}

TEST(file_commands_test, name_is_one_word_and_the_rest_of_its_line_stays) {
    ScratchFolder folder;
    write_file(folder / "input", "abcdef");
    const auto C = keyed_from_vector(1);
    const auto result = run_in_child(
        [&] {
            C->ENCRYPT();
            std::string rest;
            read_line(rest);
            std::printf("[%s]", rest.c_str());
        },
        "\n   " + (folder / "input").string() + "\t\n" + (folder / "output").string() +
            " more words\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, encrypt_in + encrypt_out + "[ more words]");
    EXPECT_EQ(fs::file_size(folder / "output"), 6u);
}

TEST(file_commands_test, failed_reads_and_writes_are_reported_and_the_dialogue_goes_on) {
    ScratchFolder folder;
    write_file(folder / "plain", std::string(10000, 'p'));
    const std::string directory = folder.path().string();
    const std::string plain = (folder / "plain").string();
    const auto C = keyed_from_vector(1);
    const auto result = run_in_child(
        [&] {
            C->ENCRYPT();  // a directory as the input
            C->ENCRYPT();  // a full device as the output
            C->DECRYPT();  // a full device as the output
            C->ENCRYPT();  // and then a command that works
        },
        directory + " " + (folder / "from_directory").string() + "\n" + plain + " /dev/full\n" +
            plain + " /dev/full\n" + plain + " " + (folder / "cipher").string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, encrypt_in + encrypt_out + encrypt_in + encrypt_out + decrypt_in +
                              decrypt_out + encrypt_in + encrypt_out);
    EXPECT_EQ(result.err, "Couldn't read input file " + directory +
                              "\nCouldn't write output file /dev/full"
                              "\nCouldn't write output file /dev/full\n");
    EXPECT_EQ(read_file(folder / "from_directory"), "");
    EXPECT_EQ(fs::file_size(folder / "cipher"), 10002u);
}

// One name for both files, or an output that is a link to the input, would empty the
// input before it was read: the command says so, writes nothing and the menu goes on.
TEST(file_commands_test, input_and_output_the_same_file_is_refused_and_kept) {
    ScratchFolder folder;
    const std::string original(1000, 'q');
    const std::string plain = (folder / "plain").string();
    const std::string link = (folder / "link").string();
    write_file(plain, original);
    fs::create_symlink(plain, link);
    const std::string relative = (folder / "." / "plain").string();
    const auto C = keyed_from_vector(2);
    const auto result = run_in_child(
        [&] {
            C->ENCRYPT();  // the same name
            C->DECRYPT();  // the same name
            C->ENCRYPT();  // a link to the input
            C->DECRYPT();  // another spelling of the same path
            // Nothing ran: the vectors are those of a fresh key set.
            for (BitMatrix* V : {C->unpadded_plain_text, C->plain_text, C->expanded_text,
                                 C->encrypted_text, C->reverted_text, C->decrypted_text}) {
                for (int16_t w = 0; w < V->matrix_size; ++w) {
                    if (V->bm[w] != 0) {
                        std::printf("[vector changed]");
                    }
                }
            }
        },
        plain + " " + plain + "\n" + plain + " " + plain + "\n" + plain + " " + link + "\n" +
            plain + " " + relative + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, encrypt_in + encrypt_out + decrypt_in + decrypt_out + encrypt_in +
                              encrypt_out + decrypt_in + decrypt_out);
    EXPECT_EQ(result.err, "Input and output are the same file " + plain +
                              "\nInput and output are the same file " + plain +
                              "\nInput and output are the same file " + link +
                              "\nInput and output are the same file " + relative + "\n");
    EXPECT_EQ(read_file(plain), original);
    EXPECT_TRUE(fs::is_symlink(link));
}

// A different file of the same content is no reason to refuse.
TEST(file_commands_test, an_existing_other_output_is_still_overwritten) {
    ScratchFolder folder;
    write_file(folder / "plain", "abcdef");
    write_file(folder / "copy", "abcdef");
    const auto C = keyed_from_vector(1);
    const auto result = run_in_child([&] { C->ENCRYPT(); }, (folder / "plain").string() + " " +
                                                                (folder / "copy").string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(fs::file_size(folder / "copy"), 6u);
    EXPECT_NE(read_file(folder / "copy"), "abcdef");
}

TEST(file_commands_test, end_of_input_at_a_name_ends_the_run_with_status_1) {
    ScratchFolder folder;
    write_file(folder / "input", "abc");
    struct Case {
        std::string answers;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"", encrypt_in},
        {"  \n\n ", encrypt_in},
        {(folder / "input").string() + "\n", encrypt_in + encrypt_out},
    };
    for (const Case& c : cases) {
        const auto result = run_in_child(
            [&] {
                fs::current_path(folder.path());
                Crypto C(24);
                C.ENCRYPT();
            },
            c.answers);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, input_ended);
        // No output file appears for a name that was never read.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1);
    }
}

TEST(file_commands_test, block_length_must_be_whole_bytes) {
    for (void (*command)(Crypto&) :
         {+[](Crypto& C) { C.ENCRYPT(); }, +[](Crypto& C) { C.DECRYPT(); }}) {
        const auto result = run_in_child(
            [&] {
                Crypto C(12);
                command(C);
                std::printf("[%s]", read_word_or_end().c_str());
            },
            "unread\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out,
                  "for the text encrypt demo, the block length must be a multiple of 8 "
                  "(bits)\n[unread]");
        EXPECT_EQ(result.err, "");
    }
}

TEST(file_commands_test, long_names_are_used_whole) {
    ScratchFolder folder;
    const auto nested = folder / std::string(120, 'n') / std::string(120, 'm');
    fs::create_directories(nested);
    const auto plain = nested / (std::string(100, 'p') + ".plain");
    const auto cipher = nested / (std::string(100, 'p') + ".cipher");
    fs::copy_file(test_data("vectors/sample.plain"), plain);
    const auto C = keyed_from_vector(2);
    const auto result = run_in_child([&] { C->ENCRYPT(); }, plain.string() + " " + cipher.string());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file(cipher), read_file(g_path(2, "cipher")));
    EXPECT_EQ(std::distance(fs::directory_iterator(nested), fs::directory_iterator()), 2);
}

TEST(file_commands_test, incomplete_key_file_leaves_encryption_with_the_old_key) {
    ScratchFolder folder;
    // The right header, then a few data words of another key, then the end of the file.
    std::string cut = read_file(g_path(1, "pub")).substr(0, 8);
    cut += std::string(60, '\x5A');
    write_file(folder / "cut.pub", cut);
    const auto C = keyed_from_vector(1);
    const std::string cut_name = (folder / "cut.pub").string();
    const auto result = run_in_child(
        [&] {
            USE(*C);
            C->ENCRYPT();
        },
        cut_name + "\n" + test_data("vectors/sample.plain").string() + " " +
            (folder / "cipher").string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "\nWhat is the file name of the public key? \nKey file " + cut_name +
                              " is incomplete\n" + encrypt_in + encrypt_out);
    EXPECT_EQ(read_file(folder / "cipher"), read_file(g_path(1, "cipher")));
}

TEST(file_commands_test, loaded_public_key_is_the_one_encryption_uses) {
    ScratchFolder folder;
    const auto C = keyed(2, "some other phrase");
    const auto result = run_in_child(
        [&] {
            USE(*C);
            C->ENCRYPT();
        },
        g_path(2, "pub").string() + "\n" + test_data("vectors/sample.plain").string() + " " +
            (folder / "cipher").string() + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file(folder / "cipher"), read_file(g_path(2, "cipher")));
}

}  // namespace
}  // namespace tembris
