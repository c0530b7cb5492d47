// The lesson's steppers as HTML for a page that shows one step at a time: each stage of
// key generation, each step of the worked block and of the attack, and the matrix a
// stepper lights. The page only shows and hides: every sentence, picture and light is here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bitmatrix/bitmatrix.h"
#include "cipher/crypto.h"
#include "pictures/lesson_step.h"

namespace tembris {

// Stage k (0 first) of key generation on C, as
// <section class="lesson-step" data-stage="K" data-stages="13" data-key="NAME">: the
// sentence "Stage K of 13: RELATION." in <p class="step-sentence">, the matrix in a figure
// with its caption, then the earlier matrices it is made from, small, in
// <div class="stage-inputs">. Empty for a k past the last stage.
std::string key_stage_html(const Crypto& C, int16_t k);

// The matrix a stepper lights, once for all its steps: <figure data-lit-matrix="NAME">
// with its caption and its picture, a light behind every row and, with `light_columns`,
// every column.
std::string lit_matrix_html(const Crypto& C, const BitMatrix& m, std::string_view name,
                            bool light_columns);

// One step, as <section class="lesson-step" data-step="N" data-steps="COUNT"
// data-phase="PHASE" data-phase-step="INDEX" data-light-matrix="NAME" data-light-rows="R ..."
// data-light-columns="C ...">: the sentence in <p class="step-sentence">, then every
// vector it shows in <figure data-step-vector="NAME">, its lit bits marked. The page
// lights the listed rows and columns of the picture lit_matrix_html drew for NAME.
std::string lesson_step_html(const Crypto& C, const LessonStep& step);

}  // namespace tembris
