// The calls the page's script makes into the engine. Each returns 0 and leaves its
// answer (bytes or HTML) for tembris_answer(), or returns 1 and leaves one line for
// tembris_error().
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cipher/group_count.h"
#include "cipher/key_set_from_phrase.h"
#include "keystore/key_files.h"
#include "pictures/report_page.h"
#include "pictures/worked_block.h"
#include "platform/shown_name.h"
#include "random/key_phrase_checks.h"
#include "random/key_phrase_source.h"
#include "web/page_session.h"

namespace tembris {
namespace {

bool have_keys() { return page_has_keys(); }

int succeed(std::string answer) { return page_success(std::move(answer)); }

// What a writer of key files puts on a stream, as bytes.
template <typename Writer>
bool written_bytes(std::string& out, Writer write) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) {
        return false;
    }
    const bool ok = write(stream);
    const bool closed = std::fclose(stream) == 0;
    out.assign(data, size);
    std::free(data);
    return ok && closed;
}

}  // namespace
}  // namespace tembris

using namespace tembris;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tembris_answer() { return page_session().answer.data(); }
EMSCRIPTEN_KEEPALIVE size_t tembris_answer_size() { return page_session().answer.size(); }
EMSCRIPTEN_KEEPALIVE const char* tembris_error() { return page_session().error.c_str(); }

// A text as the page shows it: the names in it escaped as the engine's own messages escape
// them, so that a file's name cannot turn its line around.
EMSCRIPTEN_KEEPALIVE int tembris_shown_name(const char* text) { return succeed(shown_name(text)); }

// The report's style sheet, which the figures of the key set and the worked block use.
EMSCRIPTEN_KEEPALIVE int tembris_report_style() { return succeed(std::string(report_style())); }

// The counts a key set can have and the block length of each, for the form's choices.
EMSCRIPTEN_KEEPALIVE int tembris_fewest_groups() { return fewest_groups; }
EMSCRIPTEN_KEEPALIVE int tembris_most_groups() { return most_groups; }
EMSCRIPTEN_KEEPALIVE int tembris_block_bits(int groups) { return block_length_of(groups); }

// How many bytes of a phrase reach the key set.
EMSCRIPTEN_KEEPALIVE int tembris_phrase_bytes_kept() { return key_phrase_bytes_kept; }

// Succeeds when `given`, a group count as a link names it, is one of the counts a key set
// can have: a single digit, 1 to 5.
EMSCRIPTEN_KEEPALIVE int tembris_check_group_count(const char* given) {
    const std::string text = given;
    if (text.size() != 1 || !is_group_count(text[0] - '0')) {
        return page_failure(group_count_refusal(text));
    }
    return succeed("");
}

// The key set of `groups` and the zero-terminated phrase, as the command line makes it.
EMSCRIPTEN_KEEPALIVE int tembris_make_keys(int groups, const char* phrase) {
    if (!is_group_count(groups)) {
        return page_failure(group_count_refusal(std::to_string(groups)));
    }
    if (*phrase == '\0') {
        return page_failure(phrase_refusal_text(PhraseRefusal::empty));
    }
    PageSession& session = page_session();
    if (session.attacked == session.keys.get()) {
        session.attacked = nullptr;
        session.chain.reset();
        session.attack.reset();
    }
    session.keys.reset();
    session.keys = key_set_from_phrase(groups, phrase);
    return succeed("");
}

EMSCRIPTEN_KEEPALIVE int tembris_groups() {
    return have_keys() ? groups_of(*page_session().keys) : 0;
}

// Every key matrix as the report draws it.
EMSCRIPTEN_KEEPALIVE int tembris_key_set() {
    if (!have_keys()) {
        return page_failure("no key set yet");
    }
    return succeed(key_set_section(*page_session().keys));
}

// The public-key file, the bytes of `tembris keygen -o`.
EMSCRIPTEN_KEEPALIVE int tembris_public_key_file() {
    if (!have_keys()) {
        return page_failure("no key set yet");
    }
    std::string bytes;
    if (!written_bytes(
            bytes, [](std::FILE* out) { return write_public_key(out, *page_session().keys); })) {
        return page_failure("cannot write the public key");
    }
    return succeed(std::move(bytes));
}

// The block of `hex` (the report's default block when empty) through encryption and
// decryption, with the peeling, as the report shows it.
EMSCRIPTEN_KEEPALIVE int tembris_worked_block(const char* hex) {
    if (!have_keys()) {
        return page_failure("no key set yet");
    }
    Crypto& C = *page_session().keys;
    const int16_t L = C.unpadded_length;
    const std::optional<std::vector<uint8_t>> block = worked_block_of(L, hex);
    if (!block) {
        return page_failure("the block needs " + block_hex_needs(L));
    }
    const WorkedBlock worked(C, *block);
    return succeed(worked_block_section(C, worked));
}

// The lower-case hex of the report's default block at the current count.
EMSCRIPTEN_KEEPALIVE int tembris_default_block() {
    if (!have_keys()) {
        return page_failure("no key set yet");
    }
    return succeed(block_hex(default_worked_block(page_session().keys->unpadded_length)));
}

}  // extern "C"
