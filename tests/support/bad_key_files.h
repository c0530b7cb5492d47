// Key files that must be refused: the same table runs through the key-file reader, the
// command line and the page, which must give the same reason.
#pragma once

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

}  // namespace tembris::testing
