// The page's calls for the lesson's steppers: key generation stage by stage, the worked
// block step by step, the attack's recovery step by step. Each returns 0 and leaves HTML
// for tembris_answer(), or returns 1 and leaves one line for tembris_error(). The steps
// are made anew from the block's hex at every call: one block costs microseconds.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/key_generation_stages.h"
#include "cryptanalysis/attack_view.h"
#include "pictures/attack_steps.h"
#include "pictures/block_steps.h"
#include "pictures/lesson_figures.h"
#include "pictures/worked_block.h"
#include "web/attacked_block.h"
#include "web/page_session.h"

namespace tembris {
namespace {

// `what` is "step" or "stage".
int out_of_range(std::string_view what, int number, int count) {
    return page_failure("no " + std::string(what) + " " + std::to_string(number) + ": the " +
                        std::string(what) + "s are 1 to " + std::to_string(count));
}

}  // namespace
}  // namespace tembris

using namespace tembris;

extern "C" {

// How many stages key generation has: 13, one for each key matrix.
EMSCRIPTEN_KEEPALIVE int tembris_key_stage_count() {
    return static_cast<int>(key_generation_stages().size());
}

// Stage `number` (1 first) of key generation: its relation, its matrix, and the earlier
// matrices it is made from.
EMSCRIPTEN_KEEPALIVE int tembris_key_stage(int number) {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    const int count = tembris_key_stage_count();
    if (number < 1 || number > count) {
        return out_of_range("stage", number, count);
    }
    return page_success(key_stage_html(*page_session().keys, static_cast<int16_t>(number - 1)));
}

// How many steps the worked block has at the current count: 20 a group.
EMSCRIPTEN_KEEPALIVE int tembris_block_step_count() {
    return page_has_keys() ? block_step_count(page_session().keys->unpadded_length) : 0;
}

// The two matrices the block's steps light, once: public_key_K for the encryption,
// key_T_with_noise for the peeling.
EMSCRIPTEN_KEEPALIVE int tembris_block_lit_matrices() {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    const Crypto& C = *page_session().keys;
    return page_success(lit_matrix_html(C, *C.public_key_K, "public_key_K", false) +
                        lit_matrix_html(C, *C.key_T_with_noise, "key_T_with_noise", false));
}

// Step `number` (1 first) of the block of `hex` (the report's default block when empty).
EMSCRIPTEN_KEEPALIVE int tembris_block_step(const char* hex, int number) {
    if (!page_has_keys()) {
        return page_failure("no key set yet");
    }
    Crypto& C = *page_session().keys;
    const std::optional<std::vector<uint8_t>> block = page_block_of(C.unpadded_length, hex);
    if (!block) {
        return 1;
    }
    const WorkedBlock worked(C, *block);
    const std::vector<LessonStep> steps = block_steps(worked);
    if (number < 1 || static_cast<size_t>(number) > steps.size()) {
        return out_of_range("step", number, static_cast<int>(steps.size()));
    }
    return page_success(lesson_step_html(C, steps[static_cast<size_t>(number - 1)]));
}

// How many steps the attack's recovery has: one for each row group, 12 a group.
EMSCRIPTEN_KEEPALIVE int tembris_attack_step_count() {
    const PageSession& session = page_session();
    return session.chain ? session.chain->groups() : 0;
}

// The staircase the attack's steps light, once, with a light for every row and column.
EMSCRIPTEN_KEEPALIVE int tembris_attack_lit_matrix() {
    PageSession& session = page_session();
    if (!session.chain) {
        return page_failure("no public key to attack yet");
    }
    const std::unique_ptr<BitMatrix> view = attack_view(*session.chain);
    return page_success(
        lit_matrix_html(*session.attacked, *view, "attack_view_of_public_key_K", true));
}

// Step `number` (1 first) of the attack's recovery of the block of `hex`.
EMSCRIPTEN_KEEPALIVE int tembris_attack_step(const char* hex, int number) {
    const std::optional<AttackedBlock> run = attacked_block(hex);
    if (!run) {
        return 1;
    }
    const AttackTrace trace = trace_attack(*page_session().chain, *run->encrypted_text);
    const std::vector<LessonStep> steps = attack_steps(trace, run->block);
    if (number < 1 || static_cast<size_t>(number) > steps.size()) {
        return out_of_range("step", number, static_cast<int>(steps.size()));
    }
    return page_success(lesson_step_html(*run->key, steps[static_cast<size_t>(number - 1)]));
}

}  // extern "C"
