// One block traced through the object's own encryption and decryption, step by step.
#include "pictures/worked_block.h"

#include <algorithm>
#include <cstring>

#include "bitmatrix/matrix_ops.h"
#include "blockio/byte_packing.h"
#include "cipher/group_count.h"
#include "cipher/pair_mapping.h"
#include "cipher/triple_decoding.h"

namespace tembris {

namespace {

constexpr char default_text[] = "TEMBRIS worked block example";

std::unique_ptr<BitMatrix> copy_of(const BitMatrix& m) {
    auto copy = std::make_unique<BitMatrix>(m.number_of_rows, m.number_of_columns);
    copy_matrix_matrix(*copy, m);
    return copy;
}

std::unique_ptr<BitMatrix> row_of(const BitMatrix& m, int16_t row) {
    auto copy = std::make_unique<BitMatrix>(1, m.number_of_columns);
    for (int16_t k = 0; k < m.row_width; ++k) {
        copy->bm[k] = m.bm[row * m.row_width + k];
    }
    return copy;
}

bool same_words(const BitMatrix& a, const BitMatrix& b) {
    return a.matrix_size == b.matrix_size &&
           std::memcmp(a.bm, b.bm, sizeof(BitMatrixType) * static_cast<size_t>(a.matrix_size)) == 0;
}

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

WorkedBlock::WorkedBlock(Crypto& C, const std::vector<uint8_t>& block) : block_(block) {
    BitMatrix given(1, C.unpadded_length);
    const size_t block_bytes = static_cast<size_t>(C.unpadded_length / 8);
    bytes_to_vector(block_.data(), std::min(block_.size(), block_bytes), given);
    C.set_plain_text(given);
    C.encrypt();
    vectors_.push_back({"unpadded_plain_text", copy_of(*C.unpadded_plain_text)});
    vectors_.push_back({"plain_text", copy_of(*C.plain_text)});
    vectors_.push_back({"expanded_text", copy_of(*C.expanded_text)});
    vectors_.push_back({"encrypted_text", copy_of(*C.encrypted_text)});
    for (int16_t r = 0; r < C.expanded_text->number_of_columns; ++r) {
        if (C.expanded_text->test_bit_set(0, r)) {
            selected_rows_.push_back(r);
        }
    }

    // The product as encrypt() forms it, one row group at a time, so that every row it
    // adds can be shown: pair p of plain_text selects its row of group p.
    BitMatrix sum(1, C.unpadded_length);
    bool product_agrees = true;
    for (int16_t p = 0; p < C.unpadded_length / 2; ++p) {
        EncryptionStep step;
        step.group = p;
        step.bits[0] = C.plain_text->test_bit_set(0, static_cast<int16_t>(2 * p));
        step.bits[1] = C.plain_text->test_bit_set(0, static_cast<int16_t>(2 * p + 1));
        step.offset = pair_offset(step.bits[0], step.bits[1]);
        step.selected_row = static_cast<int16_t>(4 * p + step.offset);
        product_agrees = product_agrees && static_cast<size_t>(p) < selected_rows_.size() &&
                         selected_rows_[static_cast<size_t>(p)] == step.selected_row;
        for (int16_t k = 0; k < sum.row_width; ++k) {
            sum.bm[k] ^= C.public_key_K->bm[step.selected_row * C.public_key_K->row_width + k];
        }
        step.after = copy_of(sum);
        encryption_steps_.push_back(std::move(step));
    }
    product_agrees = product_agrees && selected_rows_.size() == encryption_steps_.size() &&
                     same_words(sum, *C.encrypted_text);

    // The peeling as decrypt() runs it, one triple at a time, so that every step can
    // be shown; decrypt() itself then fills the vectors the page shows.
    const auto a = static_cast<int16_t>(C.padded_length / 3);
    BitMatrix reverted(1, C.unpadded_length);
    multiply_vector_matrix(reverted, *C.encrypted_text, *C.key_M_inverse);
    BitMatrix intermediate(1, C.padded_length);
    copy_to_part_of_matrix(intermediate, reverted, 0, 0);
    BitMatrix inner(1, a);
    for (int16_t n = 0; n < a; ++n) {
        PeelingStep step;
        step.triple = n;
        step.before = copy_of(intermediate);
        for (int16_t slot = 0; slot < 3; ++slot) {
            step.slots[slot] = intermediate.test_bit_set(0, static_cast<int16_t>(slot * a + n));
        }
        step.offset = decoded_offset(step.slots[0], step.slots[1], step.slots[2]);
        step.inner_bit = decoded_inner_bit(step.slots[0], step.slots[1], step.slots[2]);
        if (step.inner_bit != 0) {
            inner.set_matrix_bit(0, n);
        }
        step.removed_row = static_cast<int16_t>(4 * n + step.offset);
        step.removed = row_of(*C.key_T_with_noise, step.removed_row);
        remove_T_row_noise(intermediate, 0, *C.key_T_with_noise, step.removed_row);
        steps_.push_back(std::move(step));
    }

    C.decrypt();
    vectors_.push_back({"reverted_text", copy_of(*C.reverted_text)});
    vectors_.push_back({"intermediate_text", copy_of(*C.intermediate_text)});
    vectors_.push_back({"X", copy_of(*C.X)});
    vectors_.push_back({"X_decoded", copy_of(*C.X_decoded)});
    vectors_.push_back({"resultant_text", copy_of(*C.resultant_text)});
    vectors_.push_back({"decrypted_text", copy_of(*C.decrypted_text)});
    steps_agree_ = product_agrees && same_words(reverted, *C.reverted_text) &&
                   same_words(intermediate, *C.intermediate_text) && same_words(inner, *C.X);
}

const BitMatrix* WorkedBlock::vector(std::string_view name) const {
    for (const TracedVector& v : vectors_) {
        if (v.name == name) {
            return v.bits.get();
        }
    }
    return nullptr;
}

std::vector<uint8_t> default_worked_block(int16_t block_length) {
    const size_t bytes = static_cast<size_t>(block_length / 8);
    return std::vector<uint8_t>(default_text, default_text + bytes);
}

std::optional<std::vector<uint8_t>> parse_block_hex(std::string_view hex, size_t bytes) {
    if (hex.size() != 2 * bytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        const int high = hex_value(hex[2 * i]);
        const int low = hex_value(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return out;
}

std::optional<std::vector<uint8_t>> worked_block_of(int16_t block_length, std::string_view hex) {
    if (hex.empty()) {
        return default_worked_block(block_length);
    }
    return parse_block_hex(hex, static_cast<size_t>(block_length / 8));
}

std::string block_hex_needs(int16_t block_length) {
    const int bytes = block_length / 8;
    return "exactly " + std::to_string(bytes) + " bytes in hex (" + std::to_string(2 * bytes) +
           " hex digits) for " + groups_text(groups_of_block_length(block_length));
}

std::string block_hex(const std::vector<uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace tembris
