// The inspection printouts, and the object's print_ operations and show_stuff over them.
#include "console/printouts.h"

#include <array>

#include "cipher/key_set_matrices.h"

namespace tembris {

namespace {

// The member of each comes from the matrix table by its name.
constexpr std::array<Printout, 23> table = {{
    {"X", "\nX is"},
    {"X_decoded", "\nX_decoded is"},
    {"A", "\nA is"},
    {"A_inverse", "\nA_inverse is"},
    {"A_expanded", "\nA_expanded is"},
    {"B", "\nB is"},
    {"public_key_K", "\npublic_key_K is"},
    {"key_M", "\nkey_M is"},
    {"key_M_inverse", "\nkey_M_inverse is"},
    {"key_I", "\nkey_I is"},
    {"replacement_rows", "\nreplacement_rows are"},
    {"key_T_with_noise", "\nkey_T_with_noise is"},
    {"key_T_replaced", "\nkey_T_replaced is"},
    {"key_T_to_be_jumbled", "\nkey_T_to_be_jumbled is"},
    {"key_Jumble", "\nkey_Jumble is"},
    // This label has an underscore before "is", unlike the others; it is kept as it stands.
    {"unpadded_plain_text", "\nunpadded_plain_text_is"},
    {"plain_text", "\nplain_text is"},
    {"expanded_text", "\nexpanded_text is"},
    {"encrypted_text", "\nencrypted_text is"},
    {"intermediate_text", "\nintermediate_text is"},
    {"resultant_text", "\nresultant_text is"},
    {"decrypted_text", "\ndecrypted_text is"},
    {"reverted_text", "\nreverted_text is"},
}};

void print_named(std::FILE* output, const Crypto& C, std::string_view name) {
    print_member(output, C, *printout_of(name));
}

void print_on_standard_output(const Crypto& C, std::string_view name) {
    print_named(stdout, C, name);
}

}  // namespace

std::span<const Printout> printouts() { return table; }

const Printout* printout_of(std::string_view name) {
    for (const Printout& p : table) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

void print_member(std::FILE* output, const Crypto& C, const Printout& printout) {
    std::fputs(printout.label, output);
    (C.*key_set_matrix(printout.name)->member)->print_matrix(output);
}

void show_stuff(std::FILE* output, const Crypto& C) {
    for (const char* name : {"key_M", "public_key_K", "key_M_inverse", "key_T_with_noise",
                             "key_T_to_be_jumbled", "plain_text", "expanded_text", "encrypted_text",
                             "reverted_text", "resultant_text", "decrypted_text"}) {
        print_named(output, C, name);
    }
}

// The object's own operations write on standard output.
void Crypto::print_X() const { print_on_standard_output(*this, "X"); }
void Crypto::print_X_decoded() const { print_on_standard_output(*this, "X_decoded"); }
void Crypto::print_A() const { print_on_standard_output(*this, "A"); }
void Crypto::print_A_inverse() const { print_on_standard_output(*this, "A_inverse"); }
void Crypto::print_A_expanded() const { print_on_standard_output(*this, "A_expanded"); }
void Crypto::print_B() const { print_on_standard_output(*this, "B"); }
void Crypto::print_public_key_K() const { print_on_standard_output(*this, "public_key_K"); }
void Crypto::print_key_M() const { print_on_standard_output(*this, "key_M"); }
void Crypto::print_key_M_inverse() const { print_on_standard_output(*this, "key_M_inverse"); }
void Crypto::print_key_I() const { print_on_standard_output(*this, "key_I"); }
void Crypto::print_replacements_rows() const {
    print_on_standard_output(*this, "replacement_rows");
}
void Crypto::print_key_T_with_noise() const { print_on_standard_output(*this, "key_T_with_noise"); }
void Crypto::print_key_T_replaced() const { print_on_standard_output(*this, "key_T_replaced"); }
void Crypto::print_key_T_to_be_jumbled() const {
    print_on_standard_output(*this, "key_T_to_be_jumbled");
}
void Crypto::print_key_Jumble() const { print_on_standard_output(*this, "key_Jumble"); }
void Crypto::print_unpadded_plain_text() const {
    print_on_standard_output(*this, "unpadded_plain_text");
}
void Crypto::print_plain_text() const { print_on_standard_output(*this, "plain_text"); }
void Crypto::print_expanded_text() const { print_on_standard_output(*this, "expanded_text"); }
void Crypto::print_encrypted_text() const { print_on_standard_output(*this, "encrypted_text"); }
void Crypto::print_intermediate_text() const {
    print_on_standard_output(*this, "intermediate_text");
}
void Crypto::print_resultant_text() const { print_on_standard_output(*this, "resultant_text"); }
void Crypto::print_decrypted_text() const { print_on_standard_output(*this, "decrypted_text"); }
void Crypto::print_reverted_text() const { print_on_standard_output(*this, "reverted_text"); }

void Crypto::show_stuff() const { tembris::show_stuff(stdout, *this); }

}  // namespace tembris
