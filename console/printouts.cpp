// The inspection printouts, and the object's print_ operations and show_stuff over them.
#include "console/printouts.h"

#include <array>

namespace tembris {

namespace {

constexpr std::array<Printout, 23> table = {{
    {"X", "\nX is", &Crypto::X},
    {"X_decoded", "\nX_decoded is", &Crypto::X_decoded},
    {"A", "\nA is", &Crypto::A},
    {"A_inverse", "\nA_inverse is", &Crypto::A_inverse},
    {"A_expanded", "\nA_expanded is", &Crypto::A_expanded},
    {"B", "\nB is", &Crypto::B},
    {"public_key_K", "\npublic_key_K is", &Crypto::public_key_K},
    {"key_M", "\nkey_M is", &Crypto::key_M},
    {"key_M_inverse", "\nkey_M_inverse is", &Crypto::key_M_inverse},
    {"key_I", "\nkey_I is", &Crypto::key_I},
    {"replacement_rows", "\nreplacement_rows are", &Crypto::replacement_rows},
    {"key_T_with_noise", "\nkey_T_with_noise is", &Crypto::key_T_with_noise},
    {"key_T_replaced", "\nkey_T_replaced is", &Crypto::key_T_replaced},
    {"key_T_to_be_jumbled", "\nkey_T_to_be_jumbled is", &Crypto::key_T_to_be_jumbled},
    {"key_Jumble", "\nkey_Jumble is", &Crypto::key_Jumble},
    // This label has an underscore before "is", unlike the others; it is kept as it stands.
    {"unpadded_plain_text", "\nunpadded_plain_text_is", &Crypto::unpadded_plain_text},
    {"plain_text", "\nplain_text is", &Crypto::plain_text},
    {"expanded_text", "\nexpanded_text is", &Crypto::expanded_text},
    {"encrypted_text", "\nencrypted_text is", &Crypto::encrypted_text},
    {"intermediate_text", "\nintermediate_text is", &Crypto::intermediate_text},
    {"resultant_text", "\nresultant_text is", &Crypto::resultant_text},
    {"decrypted_text", "\ndecrypted_text is", &Crypto::decrypted_text},
    {"reverted_text", "\nreverted_text is", &Crypto::reverted_text},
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
    (C.*printout.member)->print_matrix(output);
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
