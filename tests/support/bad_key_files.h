// Key files that must be refused: the same table runs through the key-file reader, the
// command line and the page, which must give the same reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tembris::testing {

struct BadKeyFile {
    std::string what;
    std::string bytes;
    std::string refusal;  // the refusal's code
    std::string reason;   // the text after "NAME is not a public-key file: "
};

// Public-key files, made from the known answers' g2.pub (and g2.priv), each with one fault.
std::vector<BadKeyFile> bad_public_key_files();

// Private-key files, made from the known answers' g1.priv, each with one fault.
std::vector<BadKeyFile> bad_private_key_files();

// Where word w of the data of record `record` lies in a key file (after its four header
// words); the header's last word, matrix_size, is at the data's offset less 2.
size_t data_word_offset(const std::string& file, int record, size_t w);

}  // namespace tembris::testing
