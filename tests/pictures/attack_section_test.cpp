// The attack as a page: from the public key alone, the staircase, the groups in peeling
// order and one block recovered; in the report, the same beside each group's origin.
#include "pictures/attack_section.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cipher_fixtures.h"
#include "cryptanalysis/peeling_chain.h"
#include "known_key_sets.h"
#include "picture_reading.h"
#include "pictures/report_page.h"
#include "pictures/worked_block.h"

namespace tembris {
namespace {

using testing::expect_picture_holds;
using testing::model_file;
using testing::Picture;
using testing::pictures_with;
using testing::read_pictures;

// Bit j of byte b of a block is column 8b + j, as the block files lay it out.
BitMatrix* block_vector(BitMatrix& v, const std::vector<uint8_t>& bytes) {
    v.reset();
    for (size_t b = 0; b < bytes.size(); ++b) {
        for (int j = 0; j < 8; ++j) {
            if ((bytes[b] >> j) & 1) {
                v.set_matrix_bit(0, static_cast<int16_t>(8 * b + static_cast<size_t>(j)));
            }
        }
    }
    return &v;
}

const Picture& only(const std::vector<Picture>& pictures, const std::string& attribute,
                    const std::string& value) {
    const auto found = pictures_with(pictures, attribute, value);
    EXPECT_EQ(found.size(), 1u) << attribute << "=" << value;
    return found.empty() ? pictures.front() : *found.front();
}

// Every bit of rows 3s ... 3s + 2 lies in column 2s or later, and on columns 2s, 2s + 1
// each row reads its own offset's pair: 10, 01, 11.
void expect_staircase(const Picture& view, int L) {
    ASSERT_EQ(view.rows, 3 * L / 2);
    ASSERT_EQ(view.columns, L);
    const std::unique_ptr<BitMatrix> m = testing::matrix_of(view);
    for (int16_t r = 0; r < view.rows; ++r) {
        const int s = r / 3;
        const int o = r % 3 + 1;
        for (int16_t c = 0; c < 2 * s; ++c) {
            ASSERT_EQ(m->test_bit_set(r, c), 0) << "row " << r << " column " << c;
        }
        EXPECT_EQ(m->test_bit_set(r, static_cast<int16_t>(2 * s)), o & 1) << r;
        EXPECT_EQ(m->test_bit_set(r, static_cast<int16_t>(2 * s + 1)), o >> 1) << r;
    }
}

// The table's rows: step s, its group, the offset read.
struct StepRow {
    int step;
    int group;
    int offset;
    bool cancel;
    std::string origin;
};

std::vector<StepRow> step_rows(const std::string& page) {
    const std::regex row(
        R"re(<tr data-step="(\d+)" data-group="(\d+)" data-rows-cancel="([01])"(?: data-origin="([^"]*)")? data-bits="([01]{2})" data-offset="(\d)">)re");
    std::vector<StepRow> rows;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it) {
        rows.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[6]),
                        (*it)[3] == "1", (*it)[4]});
        const std::string bits = (*it)[5];
        EXPECT_EQ((bits[0] - '0') + 2 * (bits[1] - '0'), rows.back().offset);
    }
    return rows;
}

class attack_section_test : public ::testing::TestWithParam<int> {};

TEST_P(attack_section_test, the_page_from_the_public_key_recovers_the_block_along_a_staircase) {
    const int g = GetParam();
    const int L = 24 * g;
    const std::unique_ptr<Crypto> C = testing::keyed_from_vector(g);
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    ASSERT_TRUE(chain);
    const std::vector<uint8_t> block = default_worked_block(static_cast<int16_t>(L));
    const std::string page = attack_page(*C->public_key_K, *chain, block);

    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
    for (const char* outside : {"<script", "src=", "url(", "@import", "<link", "<img"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    const std::vector<Picture> pictures = read_pictures(page);
    expect_picture_holds(only(pictures, "data-matrix", "public_key_K"), *C->public_key_K,
                         "public_key_K");
    expect_staircase(only(pictures, "data-matrix", "attack_view_of_public_key_K"), L);
    // The ciphertext is the engine's own encryption of the block.
    BitMatrix v(1, static_cast<int16_t>(L));
    C->set_plain_text(*block_vector(v, block));
    C->encrypt();
    expect_picture_holds(only(pictures, "data-vector", "encrypted_text"), *C->encrypted_text,
                         "encrypted_text");
    expect_picture_holds(only(pictures, "data-vector", "recovered_plain_text"),
                         *block_vector(v, block), "recovered_plain_text");
    EXPECT_NE(page.find("data-recovered=\"equal\""), std::string::npos);

    // One step per group, each group once, each reading the block's own pair.
    const std::vector<StepRow> rows = step_rows(page);
    ASSERT_EQ(rows.size(), static_cast<size_t>(L / 2));
    std::set<int> groups;
    for (size_t s = 0; s < rows.size(); ++s) {
        EXPECT_EQ(rows[s].step, static_cast<int>(s));
        groups.insert(rows[s].group);
        const int i = rows[s].group;
        const int first = (block[static_cast<size_t>(2 * i / 8)] >> (2 * i % 8)) & 1;
        const int second = (block[static_cast<size_t>((2 * i + 1) / 8)] >> ((2 * i + 1) % 8)) & 1;
        EXPECT_EQ(rows[s].offset, first + 2 * second) << "step " << s;
        EXPECT_EQ(rows[s].origin, "");  // the public key alone does not know it
    }
    EXPECT_EQ(groups.size(), static_cast<size_t>(L / 2));
}

TEST_P(attack_section_test, the_known_ciphertext_comes_back_on_the_page) {
    const int g = GetParam();
    const int L = 24 * g;
    const std::unique_ptr<Crypto> C = testing::keyed_from_vector(g);
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    ASSERT_TRUE(chain);
    // The first block of the model's ciphertext, and the plaintext it was made from.
    const std::string cipher = model_file(g, ".cipher").substr(0, static_cast<size_t>(L / 8));
    const std::string plain =
        testing::vector_file("sample.plain").substr(0, static_cast<size_t>(L / 8));
    BitMatrix c(1, static_cast<int16_t>(L));
    block_vector(c, std::vector<uint8_t>(cipher.begin(), cipher.end()));
    AttackSectionInput in;
    in.chain = &*chain;
    in.public_key_K = C->public_key_K;
    in.encrypted_text = &c;
    in.block.assign(plain.begin(), plain.end());
    const std::string section = attack_section(in);
    BitMatrix p(1, static_cast<int16_t>(L));
    expect_picture_holds(only(read_pictures(section), "data-vector", "recovered_plain_text"),
                         *block_vector(p, in.block), "recovered_plain_text");
    EXPECT_NE(section.find("data-recovered=\"equal\""), std::string::npos);

    // A ciphertext of another key set decodes too, to another block, and the page says so.
    const std::unique_ptr<Crypto> other = testing::keyed(g, "another key set");
    other->set_plain_text(*block_vector(p, in.block));
    other->encrypt();
    in.encrypted_text = other->encrypted_text;
    const std::string wrong = attack_section(in);
    EXPECT_NE(wrong.find("data-recovered=\"different\""), std::string::npos);
}

TEST_P(attack_section_test, the_report_names_each_groups_origin_and_repeats_no_picture) {
    const int g = GetParam();
    const std::unique_ptr<Crypto> C = testing::keyed_from_vector(g);
    const WorkedBlock worked(*C, default_worked_block(C->unpadded_length));
    const std::string page = report_page(*C, worked);
    const std::vector<Picture> pictures = read_pictures(page);
    std::set<std::string> seen;
    for (const Picture& p : pictures) {
        for (const char* attribute : {"data-matrix", "data-vector"}) {
            const auto it = p.attributes.find(attribute);
            if (it != p.attributes.end()) {
                EXPECT_TRUE(seen.insert(std::string(attribute) + "=" + it->second).second)
                    << it->second << " appears twice";
            }
        }
    }
    EXPECT_TRUE(seen.count("data-matrix=attack_view_of_public_key_K"));
    EXPECT_TRUE(seen.count("data-vector=recovered_plain_text"));
    expect_staircase(only(pictures, "data-matrix", "attack_view_of_public_key_K"), 24 * g);

    // The origins are every B row group and every A_expanded group once; A_expanded
    // groups' four rows always XOR to zero.
    const int a = 8 * g;
    std::set<std::string> origins;
    for (const StepRow& row : step_rows(page)) {
        origins.insert(row.origin);
        if (row.origin.rfind("A_expanded", 0) == 0) {
            EXPECT_TRUE(row.cancel) << row.origin;
        }
    }
    std::set<std::string> expected;
    for (int b = 0; b < a; ++b) {
        expected.insert("B row group " + std::to_string(b));
    }
    for (int q = 0; q < a / 2; ++q) {
        expected.insert("A_expanded group " + std::to_string(q));
    }
    EXPECT_EQ(origins, expected);
    EXPECT_NE(page.find("data-recovered=\"equal\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(group_counts, attack_section_test, ::testing::Range(1, 6));

}  // namespace
}  // namespace tembris
