// The file commands E and D: prompts, opening and reporting, then the block pump.
#include "console/file_commands.h"

#include <string>

#include "blockio/engine_supply.h"
#include "blockio/file_pumps.h"
#include "platform/console_input.h"
#include "platform/named_file.h"

namespace tembris {

namespace {

struct FileCommandTexts {
    const char* input_prompt;
    const char* output_prompt;
};

constexpr FileCommandTexts encrypt_texts{
    "Please enter the name of the file to be encrypted: ",
    "Please enter the name of the file to store the encrypted text: "};
constexpr FileCommandTexts decrypt_texts{
    "Please enter the name of the file to be decrypted: ",
    "Please enter the name of the file to store the decrypted text: "};

// Asks for both names, opens both files, runs the pump and reports what failed.
// The output name is asked for only once the input is open, so no output file is
// made for a command that cannot read its input. When a file cannot be opened or read,
// the rest of the answer's line is dropped: the words after a mistyped name are meant
// as more names, and run as menu commands they would do what was never asked.
void run_file_command(Crypto& C, const FileCommandTexts& texts, FilePump pump) {
    if (C.unpadded_length % 8 != 0) {
        std::fputs("for the text encrypt demo,", stdout);
        std::fputs(" the block length must be a multiple of 8 (bits)\n", stdout);
        return;
    }
    prompt(texts.input_prompt);
    const std::string input_name = read_word_or_end();
    // Owned, so that input ending at the output prompt, which ends the run, closes it.
    OwnedFile input(open_named_file(input_name, "rb"));
    if (!input) {
        std::fprintf(stderr, "Couldn't open input file %s\n", input_name.c_str());
        drop_rest_of_line();
        return;
    }
    prompt(texts.output_prompt);
    const std::string output_name = read_word_or_end();
    // Opening the input itself for writing would empty it before a byte was read.
    if (names_open_file(output_name, input.get())) {
        std::fprintf(stderr, "Input and output are the same file %s\n", output_name.c_str());
        drop_rest_of_line();
        return;
    }
    OwnedFile output(open_named_file(output_name, "wb"));
    if (!output) {
        std::fprintf(stderr, "Couldn't open output file %s\n", output_name.c_str());
        drop_rest_of_line();
        return;
    }
    const PumpResult outcome = pump(C, input.get(), output.get());
    const bool closed = std::fclose(output.release()) == 0;
    input.reset();
    if (!outcome.read_ok) {
        std::fprintf(stderr, "Couldn't read input file %s\n", input_name.c_str());
        drop_rest_of_line();
    }
    if (!outcome.write_ok || !closed) {
        std::fprintf(stderr, "Couldn't write output file %s\n", output_name.c_str());
    }
}

}  // namespace

// The tables are built from the keys in force when the command starts, so a key loaded
// with U just before is the one used.
void encrypt_file_command(Crypto& C) {
    run_file_command(C, encrypt_texts, [](Crypto& K, std::FILE* in, std::FILE* out) {
        return pump_encryption(K, in, out, engine_supply().dialogue_buffer_bytes);
    });
}

void decrypt_file_command(Crypto& C) {
    run_file_command(C, decrypt_texts, [](Crypto& K, std::FILE* in, std::FILE* out) {
        return pump_decryption(K, in, out, engine_supply().dialogue_buffer_bytes);
    });
}

void Crypto::ENCRYPT() { encrypt_file_command(*this); }

void Crypto::DECRYPT() { decrypt_file_command(*this); }

}  // namespace tembris
