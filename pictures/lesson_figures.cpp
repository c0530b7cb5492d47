// The lesson's stages and steps as HTML.
#include "pictures/lesson_figures.h"

#include "cipher/key_generation_stages.h"
#include "pictures/key_matrices.h"
#include "pictures/matrix_svg.h"

namespace tembris {

namespace {

// The earlier matrices beside a stage, and a step's vectors, are drawn small.
constexpr int32_t small_side = 320;

std::string numbers(const std::vector<int16_t>& values) {
    std::string out;
    for (const int16_t v : values) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(v);
    }
    return out;
}

std::string caption_of(std::string_view name, const BitMatrix& m) {
    return "<code>" + std::string(name) + "</code>, " + std::to_string(m.number_of_rows) +
           " \u00d7 " + std::to_string(m.number_of_columns) + ", " +
           std::to_string(set_bit_count(m)) + " bits set.";
}

std::string_view role_of(std::string_view name) {
    for (const KeyMatrix& k : key_matrices()) {
        if (k.name == name) {
            return k.role;
        }
    }
    return {};
}

std::string key_figure(const Crypto& C, std::string_view name, int32_t side, bool with_role) {
    const BitMatrix& m = *key_matrix(C, name);
    PictureLabel label;
    label.name = std::string(name);
    label.slot_width = triple_slot_width(C, name);
    label.longest_side = side;
    std::string out =
        "<figure data-key=\"" + std::string(name) + "\"><figcaption>" + caption_of(name, m);
    if (with_role) {
        out += " ";
        out += role_of(name);
    }
    out += "</figcaption>" + matrix_svg_element(m, label) + "</figure>";
    return out;
}

}  // namespace

std::string key_stage_html(const Crypto& C, int16_t k) {
    const auto stages = key_generation_stages();
    if (k < 0 || static_cast<size_t>(k) >= stages.size()) {
        return "";
    }
    const KeyGenerationStage& s = stages[static_cast<size_t>(k)];
    const std::string number = std::to_string(k + 1);
    const std::string count = std::to_string(stages.size());
    std::string out = "<section class=\"lesson-step\" data-stage=\"" + number +
                      "\" data-stages=\"" + count + "\" data-key=\"" + std::string(s.name) +
                      "\"><p class=\"step-sentence\">Stage " + number + " of " + count + ": " +
                      std::string(s.relation) + ".</p>";
    out += key_figure(C, s.name, 1200, true);
    out += "<div class=\"stage-inputs\">";
    for (const std::string_view from : s.from) {
        if (!from.empty()) {
            out += key_figure(C, from, small_side, false);
        }
    }
    out += "</div></section>\n";
    return out;
}

std::string lit_matrix_html(const Crypto& C, const BitMatrix& m, std::string_view name,
                            bool light_columns) {
    PictureLabel label;
    label.name = std::string(name);
    label.slot_width = triple_slot_width(C, name);
    label.light_rows = true;
    label.light_columns = light_columns;
    return "<figure data-lit-matrix=\"" + std::string(name) + "\"><figcaption>" +
           caption_of(name, m) + "</figcaption>" + matrix_svg_element(m, label) + "</figure>\n";
}

std::string lesson_step_html(const Crypto& C, const LessonStep& step) {
    std::string out = "<section class=\"lesson-step\" data-step=\"" + std::to_string(step.number) +
                      "\" data-steps=\"" + std::to_string(step.count) + "\" data-phase=\"" +
                      step.phase + "\" data-phase-step=\"" + std::to_string(step.index) +
                      "\" data-light-matrix=\"" + step.lit_matrix + "\" data-light-rows=\"" +
                      numbers(step.lit_rows) + "\" data-light-columns=\"" +
                      numbers(step.lit_columns) + "\"><p class=\"step-sentence\">" + step.sentence +
                      "</p>";
    for (const StepVector& v : step.vectors) {
        PictureLabel label;
        label.attribute = "data-vector";
        label.name = v.name;
        label.caption = v.caption;
        label.marked_columns = v.lit;
        label.slot_width = triple_slot_width(C, v.name);
        label.longest_side = small_side * 3;
        out += "<figure data-step-vector=\"" + v.name + "\"><figcaption>" + v.caption +
               "</figcaption>" + matrix_svg_element(*v.bits, label) + "</figure>";
    }
    out += "</section>\n";
    return out;
}

}  // namespace tembris
