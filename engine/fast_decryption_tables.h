// The tables of the table-driven decryption, built from one object's private key.
#pragma once

#include "cipher/crypto.h"
#include "engine/aligned_table.h"

namespace tembris {

// Laid out as decryption_layout.h describes. Any change to the block decryption's
// decoding, peeling order, inner solve or unjumbling must be followed here.
struct DecryptionTables {
    int groups = 0;      // L / 24
    AlignedTable bytes;  // [ciphertext byte][value][state chunk]: key_M_inverse
    AlignedTable steps;  // [step][slot value][entry word]: rows removed, share of the block
};

// Precondition: L = P = 24 * groups, groups 1 ... 5.
DecryptionTables build_decryption_tables(const Crypto& C);

}  // namespace tembris
