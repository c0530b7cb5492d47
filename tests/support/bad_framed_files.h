// Framed files that must be refused, for the key set of known-answer set g2: the same
// table runs through the decoder, the command line and the page, which must agree.
#pragma once

#include <string>
#include <vector>

namespace tembris::testing {

struct BadFramedFile {
    std::string what;
    std::string bytes;
    std::string refusal;  // the refusal's code
    // The reason for a file named "file.tbr", decrypted under g2's key set (made from its
    // phrase, whose hint a wrong key gets) and attacked with its public key; READER stands
    // for the program's name of itself.
    std::string reason;
    std::string attack_reason;
};

// Made from g2.v2.tbr of the known answers, each with one fault.
std::vector<BadFramedFile> bad_framed_files();

}  // namespace tembris::testing
