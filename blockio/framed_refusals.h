// Why a framed file is refused, and the facts its message needs: the one table of reasons,
// kept beside the checks that find them, with the hint that the kind of key calls for. A
// front end says the reason with the file's name as it names the file, and adds only the
// hints about its own options.
#pragma once

#include <cstdint>
#include <string>

namespace tembris {

// Each refusal the framed stream's decoder can answer. To add one: a name here, and its
// row in the table of framed_refusals.cpp.
enum class FramedRefusal : uint8_t {
    none,                      // accepted
    not_framed,                // no magic: not a framed file at all
    header_cut_short,          // the magic, then the end of the file within the header
    unknown_version,           // a format version this program does not read
    header_not_valid,          // no group count of 1 to 5, or a reserved byte set
    other_group_count,         // framed for another count than the key's
    not_whole_blocks,          // the body is not a whole number of blocks
    does_not_decrypt,          // the trailer does not fit under a key set or private key
    not_made_with_public_key,  // the trailer does not fit under the attack of a public key
    damaged_body,              // the trailer fits, the CRC-32 of the plaintext does not
};

// How the key that undoes the encryption was given: by a key set (a phrase), a private-key
// file, or a public key through the attack. A wrong key is named in the words of its kind.
enum class FramedKey : uint8_t { key_set, private_key, public_key };

// What the decoder answers: the refusal and the facts its text is built from.
struct FramedVerdict {
    FramedRefusal refusal = FramedRefusal::none;
    int version = 0;                     // the header's format version, once the header is whole
    int groups = 0;                      // the header's group count, once the header is whole
    int key_groups = 0;                  // the count of the key at hand (other_group_count)
    uint64_t block_bytes = 0;            // the key's block (not_whole_blocks)
    FramedKey key = FramedKey::key_set;  // the kind of key at hand (does_not_decrypt's hint)

    bool accepted() const { return refusal == FramedRefusal::none; }
};

// The refusal's code as a word that stays when the texts change: "not_framed".
const char* framed_refusal_code(FramedRefusal refusal);

// The reason, one line: "`file` is not a framed TEMBRIS file", "`file` was encrypted for
// 1 group, not 2", "`file` does not decrypt under this key (wrong private key?)", ...
// `reader` names the program that reads the file where the reason needs it ("this
// tembris", "this page"). Empty for an accepted file.
std::string framed_refusal_text(const FramedVerdict& verdict, const std::string& file,
                                const std::string& reader);

}  // namespace tembris
