// The key-phrase random source. Every width and sign extension here is part of the
// keys: a user rebuilds a private key only from the same stream of draws.
#include "random/key_phrase_source.h"

#include <cstdio>

#include "platform/process_end.h"

namespace tembris {

namespace {
constexpr int16_t phrase_buffer = 255;  // the phrase, zero bytes after it
constexpr int16_t phrase_kept =
    key_phrase_bytes_kept;  // byte 254 stays zero, so the walk never leaves the buffer
char working_key_phrase[phrase_buffer];
int16_t index_into_working_key_phrase = 0;
uint16_t hash_of_working_key_phrase = 0;

int16_t sign_extended(char byte) { return static_cast<int16_t>(static_cast<int8_t>(byte)); }
}  // namespace

void new_randomize(const char* key_phrase) {
    hash_of_working_key_phrase = 0;
    index_into_working_key_phrase = 0;
    for (char& byte : working_key_phrase) {
        byte = 0;
    }
    for (int16_t i = 0; key_phrase[i] != 0 && i < phrase_kept; ++i) {
        working_key_phrase[i] = key_phrase[i];
        const uint16_t c = static_cast<uint16_t>(sign_extended(key_phrase[i]));
        uint16_t t = static_cast<uint16_t>(c * static_cast<uint16_t>(i + 1) + c);
        t = static_cast<uint16_t>(t << 8);
        hash_of_working_key_phrase = static_cast<uint16_t>(hash_of_working_key_phrase + t);
    }
    srand(hash_of_working_key_phrase);
}

int16_t new_random() {
    int16_t& cursor = index_into_working_key_phrase;
    if (working_key_phrase[cursor] == 0) {
        std::fputs("\nnew_random error", stderr);
        end_process(252);
    }
    // Fewer than four phrase bytes left at the cursor: start again at the first pair.
    if (working_key_phrase[cursor + 1] == 0 || working_key_phrase[cursor + 2] == 0 ||
        working_key_phrase[cursor + 3] == 0) {
        cursor = -2;
    }
    cursor = static_cast<int16_t>(cursor + 2);
    const int16_t x = rand();
    const int16_t y = static_cast<int16_t>(static_cast<uint16_t>(
        static_cast<uint16_t>(sign_extended(working_key_phrase[cursor])) << 8));
    const int16_t z = sign_extended(working_key_phrase[cursor + 1]);
    const int16_t r = static_cast<int16_t>(static_cast<uint16_t>(x + y + z));
    int16_t s = abs(r);
    while (s < 0) {
        s = static_cast<int16_t>(s + 5000);
    }
    return s;
}

}  // namespace tembris
