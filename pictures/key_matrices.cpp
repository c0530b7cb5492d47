// The key matrices of a key set by name, in the order key generation builds them.
#include "pictures/key_matrices.h"

#include <vector>

#include "cipher/key_generation_stages.h"
#include "cipher/key_set_matrices.h"
#include "pictures/matrix_svg.h"

namespace tembris {

namespace {

// What each key matrix does, as the pictures and the report page explain it; the order
// is key generation's, from its stages.
struct Description {
    std::string_view name;
    std::string_view role;
};

constexpr Description descriptions[] = {
    {"key_Jumble",
     "The secret permutation of the L/2 row groups, drawn first. Row i holds one 16-bit "
     "number J[i], least significant bit on the left: row group J[i] of key_T_to_be_jumbled "
     "becomes row group i of the public key."},
    {"replacement_rows",
     "Random rows, the same four times in each row group, drawn so that the groups XOR to "
     "zero word by word. Any choice of one row from every group cancels, so they disguise the "
     "code matrix without changing a single ciphertext."},
    {"key_M",
     "A secret random invertible L \u00d7 L matrix. Multiplying by it mixes the columns of the "
     "code matrix so that the public key looks random."},
    {"key_M_inverse",
     "The inverse of key_M, drawn with it. Decryption multiplies every ciphertext block by it "
     "first."},
    {"key_I",
     "key_M times key_M_inverse: the identity matrix, made as a check that the pair is "
     "right."},
    {"B",
     "The noisy code block. Row group t reads (1,0,0), (0,1,0), (0,0,1) and (1,1,1) on column "
     "triple t (columns t, a + t, 2a + t), is zero on every earlier triple and carries random "
     "noise on the later ones: the staircase that lets decryption peel a block one triple at "
     "a time."},
    {"A",
     "The secret inner invertible a \u00d7 a matrix (a = P/3). It scrambles the bit pairs that "
     "the last third of the row groups carry."},
    {"A_inverse", "The inverse of A. Decryption multiplies the collected inner vector X by it."},
    {"A_expanded",
     "A spread into row groups: in group g the row for the pair (1,0) holds row 2g of A, the "
     "row for (0,1) row 2g + 1, the row for (1,1) their XOR, each tripled onto the three slots "
     "of every column triple; the row for (0,0) is zero."},
    {"key_T_with_noise",
     "The secret code matrix: B in its first 4P/3 rows over A_expanded in the rest. Decryption "
     "removes one of its rows for every column triple it decodes."},
    {"key_T_replaced",
     "replacement_rows XOR key_T_with_noise: the code matrix with the cancelling rows laid "
     "over it."},
    {"key_T_to_be_jumbled",
     "key_T_replaced times key_M: the code with its columns mixed, before its row groups are "
     "put in the jumbled order."},
    {"public_key_K",
     "The public key: row group i is row group J[i] of key_T_to_be_jumbled. Encrypting a block "
     "XORs one row of every row group, chosen by the block's bit pairs."},
};

std::string_view role_of(std::string_view name) {
    for (const Description& d : descriptions) {
        if (d.name == name) {
            return d.role;
        }
    }
    return {};
}

// The key set's key matrices, each with its description, in the order key generation
// builds them: the order in which the pictures explain them.
const std::vector<KeyMatrix>& table() {
    static const std::vector<KeyMatrix> keys = [] {
        std::vector<KeyMatrix> made;
        for (const KeyGenerationStage& s : key_generation_stages()) {
            made.push_back({s.name, key_set_matrix(s.name)->member, role_of(s.name)});
        }
        return made;
    }();
    return keys;
}

}  // namespace

std::span<const KeyMatrix> key_matrices() { return table(); }

const BitMatrix* key_matrix(const Crypto& C, std::string_view name) {
    for (const KeyMatrix& k : table()) {
        if (k.name == name) {
            return C.*k.member;
        }
    }
    return nullptr;
}

int16_t triple_slot_width(const Crypto& C, std::string_view name) {
    for (const std::string_view slotted : {"B", "A_expanded", "key_T_with_noise", "key_T_replaced",
                                           "reverted_text", "intermediate_text"}) {
        if (name == slotted) {
            return static_cast<int16_t>(C.padded_length / 3);
        }
    }
    return 0;
}

std::string key_matrix_svg_document(const Crypto& C, std::string_view name) {
    PictureLabel label;
    label.name = std::string(name);
    label.slot_width = triple_slot_width(C, name);
    return matrix_svg_document(*key_matrix(C, name), label);
}

}  // namespace tembris
