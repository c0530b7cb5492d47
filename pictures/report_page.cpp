// The report page: every key matrix and one worked block, as one self-contained HTML file.
#include "pictures/report_page.h"

#include <string_view>

#include "cipher/group_count.h"
#include "cipher/key_generation_stages.h"
#include "cipher/pair_mapping.h"
#include "cryptanalysis/peeling_chain.h"
#include "pictures/attack_section.h"
#include "pictures/key_matrices.h"
#include "pictures/matrix_svg.h"
#include "pictures/page_head.h"

namespace tembris {

namespace {

// The step pictures stand two to a table cell beside the step's numbers.
constexpr int32_t step_picture_side = 400;

struct VectorRole {
    std::string_view name;
    std::string_view role;
};

constexpr VectorRole vector_roles[] = {
    {"unpadded_plain_text",
     "The block as given: byte b in bits 8b \u2026 8b + 7, least significant bit on the left."},
    {"plain_text", "The copy that encryption expands (P = L, so the same bits)."},
    {"expanded_text",
     "Bit pair p (bits 2p and 2p + 1) sets one bit of row group p, the bit 4p + first + "
     "2\u00b7second: one set bit in every group of four."},
    {"encrypted_text",
     "The XOR of the rows of public_key_K that expanded_text selects (marked below): the "
     "ciphertext block."},
    {"reverted_text",
     "encrypted_text times key_M_inverse: the XOR of one row of key_T_with_noise from every row "
     "group, the replacement rows having cancelled."},
    {"intermediate_text",
     "reverted_text once the peeling has XORed out one row of key_T_with_noise for every "
     "triple: what is left holds every triple's bit of X three times, once in each slot."},
    {"X",
     "One bit per column triple, collected by the peeling: the parity of the triple, "
     "flipped."},
    {"X_decoded", "X times A_inverse: the bit pairs that the A_expanded row groups carried."},
    {"resultant_text",
     "The decoded bit pairs in row-group order: pairs 0 \u2026 a \u2212 1 from the triples, the "
     "rest from X_decoded."},
    {"decrypted_text", "resultant_text with pair i taken from row group J[i]: the block again."},
};

std::string dimensions(const BitMatrix& m) {
    return std::to_string(m.number_of_rows) + " \u00d7 " + std::to_string(m.number_of_columns);
}

void append_figure(std::string& out, std::string_view attribute, std::string_view name,
                   const BitMatrix& m, std::string_view role, PictureLabel label,
                   std::string_view relation = {}) {
    out += "<figure id=\"";
    out += name;
    out += "\" ";
    out += attribute;
    out += "=\"";
    out += name;
    out += "\"><figcaption><code>";
    out += name;
    out += "</code>, " + dimensions(m) + ", " + std::to_string(set_bit_count(m)) + " bits set. ";
    out += role;
    out += "</figcaption>";
    out += matrix_svg_element(m, label);
    // How key generation made the matrix from the earlier ones, under its picture.
    if (!relation.empty()) {
        out += "<p class=\"relation\">";
        out += relation;
        out += "</p>";
    }
    out += "</figure>\n";
}

// Links within the page to every picture: the page is long, and loads nothing else.
void append_contents(std::string& out, const WorkedBlock& worked) {
    out += "<nav><p>Key set:";
    const char* separator = " ";
    for (const KeyMatrix& k : key_matrices()) {
        out += separator;
        out += "<a href=\"#";
        out += k.name;
        out += "\">";
        out += k.name;
        out += "</a>";
        separator = ", ";
    }
    out += ".<br>Worked block:";
    separator = " ";
    for (const TracedVector& v : worked.vectors()) {
        out += separator + std::string("<a href=\"#") + v.name + "\">" + v.name + "</a>";
        separator = ", ";
        if (v.name == "encrypted_text") {
            out += ", <a href=\"#selected_rows\">the rows selected</a>";
        }
        if (v.name == "reverted_text") {
            out += ", <a href=\"#peeling\">the peeling</a>";
        }
    }
    out +=
        ".<br><a href=\"#attack\">The attack</a>: the same block from the public key "
        "alone.</p></nav>\n";
}

int16_t slot_width(const Crypto& C) { return static_cast<int16_t>(C.padded_length / 3); }

void append_key_set(std::string& out, const Crypto& C) {
    out +=
        "<section id=\"key_set\">\n<h2>The key set</h2>\n<p>In the order key generation builds "
        "them. Orange grid "
        "lines fall every 24 bits, numbered along the edges; in the matrices whose columns "
        "are the three slots of the triples, blue lines mark where the slots meet (columns " +
        std::to_string(slot_width(C)) + " and " + std::to_string(2 * slot_width(C)) + ").</p>\n";
    for (const KeyMatrix& k : key_matrices()) {
        PictureLabel label;
        label.name = std::string(k.name);
        label.slot_width = triple_slot_width(C, k.name);
        append_figure(out, "data-key", k.name, *(C.*k.member), k.role, std::move(label),
                      key_generation_stage(k.name)->relation);
    }
    out += "</section>\n";
}

void append_peeling(std::string& out, const Crypto& C, const WorkedBlock& worked) {
    const int16_t a = static_cast<int16_t>(C.padded_length / 3);
    out +=
        "<section id=\"peeling_steps\">\n<h3>The peeling, triple by triple</h3>\n<p>Column triple "
        "n is the bits n, " +
        std::to_string(a) + " + n and " + std::to_string(2 * a) +
        " + n of intermediate_text, read after the removals of the earlier steps. The slot "
        "that differs from the other two names the offset (none differs: offset 3), the "
        "parity flipped is the bit of X, and row 4n + offset of key_T_with_noise is XORed "
        "out before the next triple is read.</p>\n";
    out +=
        "<table id=\"peeling\" class=\"peeling\"><tr><th>n</th><th>bits read</th><th>offset</th>"
        "<th>pair written</th><th>X bit</th><th>row removed</th>"
        "<th>intermediate_text as the step reads it (triple n marked), and the row "
        "removed</th></tr>\n";
    for (const PeelingStep& s : worked.steps()) {
        const std::string n = std::to_string(s.triple);
        const std::string slots =
            std::to_string(s.slots[0]) + std::to_string(s.slots[1]) + std::to_string(s.slots[2]);
        const std::string row = std::to_string(s.removed_row);
        out += "<tr data-step=\"" + n + "\" data-slots=\"" + slots + "\" data-offset=\"" +
               std::to_string(s.offset) + "\" data-inner-bit=\"" + std::to_string(s.inner_bit) +
               "\" data-removed=\"" + row + "\">";
        out += "<td>" + n + "</td><td><code>" + slots + "</code> (bits " + n + ", " +
               std::to_string(a + s.triple) + ", " + std::to_string(2 * a + s.triple) +
               ")</td><td>" + std::to_string(s.offset) + "</td><td>(" +
               std::to_string(first_bit_of_offset(s.offset)) + ", " +
               std::to_string(second_bit_of_offset(s.offset)) + ")</td><td>" +
               std::to_string(s.inner_bit) + "</td><td>" + row + "</td><td class=\"pictures\">";
        PictureLabel before;
        before.attribute = "data-before-step";
        before.name = n;
        before.caption = "intermediate_text as step " + n + " reads it";
        before.marked_columns = {s.triple, static_cast<int16_t>(a + s.triple),
                                 static_cast<int16_t>(2 * a + s.triple)};
        before.slot_width = a;
        before.longest_side = step_picture_side;
        out += "<figure><figcaption>" + before.caption + ", triple " + n + " marked</figcaption>" +
               matrix_svg_element(*s.before, before) + "</figure>";
        PictureLabel removed;
        removed.attribute = "data-removed-row";
        removed.name = row;
        removed.caption = "row " + row + " of key_T_with_noise";
        removed.slot_width = a;
        removed.longest_side = step_picture_side;
        out += "<figure><figcaption>" + removed.caption + ", XORed out</figcaption>" +
               matrix_svg_element(*s.removed, removed) + "</figure>";
        out += "</td></tr>\n";
    }
    out += "</table>\n";
    if (!worked.steps_agree()) {
        out +=
            "<p class=\"warning\">The steps above do not leave what decrypt() left in "
            "intermediate_text and X.</p>\n";
    }
    out += "</section>\n";
}

void append_worked_block(std::string& out, const Crypto& C, const WorkedBlock& worked) {
    out +=
        "<section id=\"worked_block\">\n<h2>A worked block</h2>\n<p>The block <code data-block=\"" +
        block_hex(worked.block()) + "\">" + block_hex(worked.block()) +
        "</code> (hex, byte 0 first) through encrypt() and decrypt(), each vector as the "
        "block operation left it.</p>\n";
    for (const TracedVector& v : worked.vectors()) {
        std::string_view role;
        for (const VectorRole& r : vector_roles) {
            if (r.name == v.name) {
                role = r.role;
            }
        }
        PictureLabel label;
        label.attribute = "data-vector";
        label.name = v.name;
        label.slot_width = triple_slot_width(C, v.name);
        append_figure(out, "data-traced", v.name, *v.bits, role, std::move(label));
        if (v.name == "encrypted_text") {
            PictureLabel selection;
            selection.attribute = "data-selection";
            selection.name = "public_key_K";
            selection.caption = "public_key_K with the rows expanded_text selects marked";
            selection.marked_rows = worked.selected_rows();
            out +=
                "<figure id=\"selected_rows\" data-selection=\"public_key_K\"><figcaption>The rows "
                "of "
                "<code>public_key_K</code> that <code>expanded_text</code> selects, one in "
                "every row group, marked; their XOR is <code>encrypted_text</code>."
                "</figcaption>";
            out += matrix_svg_element(*C.public_key_K, selection);
            out += "</figure>\n";
        }
        if (v.name == "reverted_text") {
            append_peeling(out, C, worked);
        }
    }
    out += "</section>\n";
}

}  // namespace

std::string_view report_style() { return page_style(); }

std::string key_set_section(const Crypto& C) {
    std::string out;
    append_key_set(out, C);
    return out;
}

std::string worked_block_section(const Crypto& C, const WorkedBlock& worked) {
    std::string out;
    append_worked_block(out, C, worked);
    return out;
}

std::string report_page(const Crypto& C, const WorkedBlock& worked) {
    const int16_t L = C.unpadded_length;
    const int count = groups_of_block_length(L);
    const std::string groups = std::to_string(count);
    std::string out;
    out += page_head("TEMBRIS key set, " + groups_text(count));
    out += "<body>\n";
    out += "<h1>TEMBRIS key set and a worked block</h1>\n";
    out += "<p>Group count <strong data-groups=\"" + groups + "\">" + groups +
           "</strong>, block length <strong data-block-length=\"" + std::to_string(L) + "\">" +
           std::to_string(L) + " bits</strong> (L = P = " + std::to_string(L) +
           ", a = " + std::to_string(C.padded_length / 3) + ").</p>\n";
    out +=
        "<p class=\"warning\">This page holds the private key: keep it as you keep the key "
        "phrase.</p>\n";
    append_contents(out, worked);
    append_key_set(out, C);
    append_worked_block(out, C, worked);
    // The attack reuses the pictures of public_key_K and encrypted_text above.
    const std::optional<PeelingChain> chain = PeelingChain::find(*C.public_key_K);
    AttackSectionInput attack;
    attack.chain = chain ? &*chain : nullptr;
    attack.public_key_K = C.public_key_K;
    attack.encrypted_text = worked.vector("encrypted_text");
    attack.block = worked.block();
    attack.key_set = &C;
    out += attack_section(attack);
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace tembris
