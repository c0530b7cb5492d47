// The attack section and page: the staircase, the groups in peeling order, one block
// recovered from the public key alone.
#include "pictures/attack_section.h"

#include <memory>
#include <string_view>

#include "blockio/byte_packing.h"
#include "cipher/group_count.h"
#include "cryptanalysis/attack_view.h"
#include "pictures/attack_steps.h"
#include "pictures/matrix_svg.h"
#include "pictures/page_head.h"
#include "pictures/worked_block.h"

namespace tembris {

namespace {

constexpr std::string_view view_name = "attack_view_of_public_key_K";

std::string dimensions(const BitMatrix& m) {
    return std::to_string(m.number_of_rows) + " \u00d7 " + std::to_string(m.number_of_columns);
}

void append_figure(std::string& out, std::string_view attribute, std::string_view name,
                   const BitMatrix& m, std::string_view role) {
    PictureLabel label;
    label.attribute = attribute;
    label.name = std::string(name);
    out += "<figure id=\"";
    out += name;
    out += "\" data-attack=\"";
    out += name;
    out += "\"><figcaption><code>";
    out += name;
    out += "</code>, " + dimensions(m) + ", " + std::to_string(set_bit_count(m)) + " bits set. ";
    out += role;
    out += "</figcaption>";
    out += matrix_svg_element(m, label);
    out += "</figure>\n";
}

// Where row group i of public_key_K came from: key_Jumble[i] names a row group of
// key_T_to_be_jumbled, B's below a and A_expanded's from a on.
std::string origin_of(const Crypto& C, int16_t group) {
    const int a = C.padded_length / 3;
    const int J = C.key_Jumble->bm[group * C.key_Jumble->row_width];
    if (J < a) {
        return "B row group " + std::to_string(J);
    }
    return "A_expanded group " + std::to_string(J - a);
}

void append_steps(std::string& out, const AttackSectionInput& in, const AttackTrace& trace) {
    const PeelingChain& chain = *in.chain;
    out +=
        "<table id=\"attack_steps\" class=\"attack-steps\"><tr><th>step s</th>"
        "<th>row group i (plaintext pair i)</th><th>its four rows XOR to zero</th>";
    if (in.key_set != nullptr) {
        out += "<th>true origin (key_Jumble)</th>";
    }
    out += "<th>coordinates 2s, 2s + 1 read</th><th>offset decoded</th></tr>\n";
    for (const AttackStep& step : trace.steps) {
        const std::string s = std::to_string(step.step);
        const std::string i = std::to_string(step.group);
        const bool cancel = chain.rows_cancel(step.group);
        const std::string bits = std::to_string(step.bits[0]) + std::to_string(step.bits[1]);
        out += "<tr data-step=\"" + s + "\" data-group=\"" + i + "\" data-rows-cancel=\"" +
               (cancel ? "1" : "0") + "\"";
        if (in.key_set != nullptr) {
            out += " data-origin=\"" + origin_of(*in.key_set, step.group) + "\"";
        }
        out += " data-bits=\"" + bits + "\" data-offset=\"" + std::to_string(step.offset) + "\">";
        out += "<td>" + s + "</td><td>" + i + "</td><td>" + (cancel ? "yes" : "no") + "</td>";
        if (in.key_set != nullptr) {
            out += "<td>" + origin_of(*in.key_set, step.group) + "</td>";
        }
        out += "<td><code>" + bits + "</code> (coordinates " + std::to_string(2 * step.step) +
               ", " + std::to_string(2 * step.step + 1) + ")</td><td>" +
               std::to_string(step.offset) + "</td></tr>\n";
    }
    out += "</table>\n";
}

}  // namespace

std::string attack_view_svg_document(const PeelingChain& chain) {
    const std::unique_ptr<BitMatrix> view = attack_view(chain);
    PictureLabel label;
    label.name = std::string(view_name);
    label.caption = matrix_caption(view_name, *view);
    return matrix_svg_document(*view, label);
}

std::string attack_section(const AttackSectionInput& in) {
    std::string out;
    out +=
        "<h2 id=\"attack\">The attack: decrypting with the public key alone</h2>\n"
        "<p class=\"warning\">Anyone who holds <code>public_key_K</code> can decrypt: "
        "everything in this section comes from the public key alone, with no phrase and no "
        "private key, and <code>tembris attack</code> does the same to whole files.</p>\n";
    if (in.chain == nullptr) {
        out += "<p>This public key has no chain of row groups: the attack does not apply.</p>\n";
        return out;
    }
    const PeelingChain& chain = *in.chain;
    out +=
        "<p>Row group i of <code>public_key_K</code> is the one plaintext pair i selects from. "
        "Its differences d(i, o) = row 4i + o XOR row 4i do not depend on the cancelling "
        "rows, and <code>key_M</code> only changes the basis. Starting from the empty span F, "
        "the attack repeatedly picks the lowest-numbered group whose three differences, "
        "reduced modulo F, are nonzero, distinct and XOR to zero, and adds them to F: two "
        "dimensions a pick, " +
        std::to_string(chain.groups()) +
        " picks, and F is the whole space. The groups then peel in the reverse order of the "
        "picks, as decryption peels column triples.</p>\n";
    if (in.key_set == nullptr) {
        append_figure(out, "data-matrix", "public_key_K", *in.public_key_K,
                      "The public key: every row of every group looks random.");
    }
    const std::unique_ptr<BitMatrix> view = attack_view(chain);
    append_figure(
        out, "data-matrix", view_name, *view,
        "Rows 3s, 3s + 1 and 3s + 2 are d(i, 1), d(i, 2) and d(i, 3) of the group peeled "
        "s-th, in the attack's coordinates: the basis is each pick's reduced d(i, 1) and "
        "d(i, 2), the group peeled s-th owning columns 2s and 2s + 1. Every bit of its rows "
        "lies in those columns or later ones: a staircase, which is the structure key_M "
        "hid.");

    const AttackTrace trace = trace_attack(chain, *in.encrypted_text);
    out += "<h3>A block recovered from the public key</h3>\n<p>The block <code>" +
           block_hex(in.block) +
           "</code> (hex, byte 0 first) encrypted with <code>public_key_K</code> gives "
           "<code>encrypted_text</code>.";
    out +=
        " XORed with row 4i of every group i and put in the attack's coordinates, each "
        "step reads two coordinates, which are the pair of its group itself (offset = "
        "first + 2\u00b7second), and XORs that group's difference out of the later "
        "coordinates.</p>\n";
    if (in.key_set == nullptr) {
        append_figure(out, "data-vector", "encrypted_text", *in.encrypted_text,
                      "The worked block encrypted with the public key.");
    }
    append_figure(out, "data-vector", "attack_coordinates", *trace.coordinates,
                  "encrypted_text XOR the rows 4i, in the attack's coordinates: step s reads "
                  "bits 2s and 2s + 1 after the removals of the steps before it.");
    out +=
        "<p>The groups in peeling order (the last pick first). That the four rows of a "
        "group XOR to zero is a hint, not an origin test: the A_expanded groups always "
        "do, late B groups sometimes.</p>\n";
    append_steps(out, in, trace);
    append_figure(out, "data-vector", "recovered_plain_text", *trace.recovered,
                  "The pairs read, each put back at its plaintext pair i.");
    if (recovers_block(trace, in.block)) {
        out +=
            "<p data-recovered=\"equal\"><code>recovered_plain_text</code> is the block "
            "<code>" +
            block_hex(in.block) + "</code> again.</p>\n";
    } else {
        out +=
            "<p class=\"warning\" data-recovered=\"different\"><code>recovered_plain_text"
            "</code> is not the block: this ciphertext was not made with this public "
            "key.</p>\n";
    }
    return out;
}

std::string attack_page(const BitMatrix& public_key_K, const PeelingChain& chain,
                        const std::vector<uint8_t>& block) {
    const int16_t L = chain.length();
    Crypto C(L);
    std::copy(public_key_K.bm, public_key_K.bm + public_key_K.matrix_size, C.public_key_K->bm);
    BitMatrix given(1, L);
    bytes_to_vector(block.data(), std::min(block.size(), static_cast<size_t>(L / 8)), given);
    C.set_plain_text(given);
    C.encrypt();

    const std::string groups = std::to_string(groups_of_block_length(L));
    std::string out;
    out += page_head("TEMBRIS attack on a public key, " + groups_text(groups_of_block_length(L)));
    out += "<body>\n<h1>TEMBRIS: a public key attacked</h1>\n";
    out += "<p>Group count <strong data-groups=\"" + groups + "\">" + groups +
           "</strong>, block length <strong data-block-length=\"" + std::to_string(L) + "\">" +
           std::to_string(L) +
           " bits</strong>. This page was made from the public key alone.</p>\n";
    AttackSectionInput in;
    in.chain = &chain;
    in.public_key_K = &public_key_K;
    in.encrypted_text = C.encrypted_text;
    in.block = block;
    out += attack_section(in);
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace tembris
