// Two routines that exercise the cipher engine outside the dialogue.
#include "console/diagnostics.h"

#include <cstdio>
#include <ctime>

#include "cipher/crypto.h"
#include "keystore/key_file_dialogues.h"
#include "platform/process_end.h"
#include "random/library_generator.h"

// The routines' key sets are drawn from the clock: a 32-bit time_t stops in January 2038,
// and every later run would draw the same keys (the build's _TIME_BITS=64).
static_assert(sizeof(std::time_t) >= 8, "the clock seed needs a time_t past 2038");

namespace tembris {

namespace {
constexpr int rounds = 10000;

// The keys as the private-key round trip shows them, public key first.
void print_keys(const Crypto& C) {
    C.print_public_key_K();
    C.print_key_M();
    C.print_key_M_inverse();
    C.print_key_I();
    C.print_replacements_rows();
    C.print_key_T_with_noise();
    C.print_key_T_replaced();
    C.print_key_T_to_be_jumbled();
    C.print_key_Jumble();
}
}  // namespace

void show(int16_t BLOCK_LENGTH) {
    Crypto C(BLOCK_LENGTH);
    randomize();
    C.generate_keys(tembris::rand);
    std::fputs("\nstart", stdout);
    // No plaintext is given: the all-zero block is encrypted, and the last ciphertext
    // decrypted, over and over.
    for (int i = 0; i < rounds; ++i) {
        C.encrypt();
    }
    for (int i = 0; i < rounds; ++i) {
        C.decrypt();
    }
}

void test_rw(int16_t BLOCK_LENGTH) {
    Crypto C(BLOCK_LENGTH);
    Crypto S(BLOCK_LENGTH);
    randomize();
    // S draws on from where C stopped, so the two key sets differ.
    C.generate_keys(tembris::rand);
    S.generate_keys(tembris::rand);
    print_keys(C);
    print_keys(S);
    HIDE(C);
    RETRIEVE(S);
    print_keys(C);
    print_keys(S);
    end_process(0);
}

}  // namespace tembris
