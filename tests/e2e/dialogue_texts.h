// The program's own texts as a user sees them, and the known-answer inputs.
#pragma once

#include <string>

#include "program_run.h"

namespace tembris::testing {

inline const std::string BANNER =
    "\n\n"
    "Welcome to the wonderful world of TEMBRIS!\n\n"
    "***********************************************************************\n\n"
    "This program demonstrates a public-key block cipher built entirely\n"
    "from matrices over GF(2). It is meant for study and experiment: do\n"
    "not use it to protect real secrets.\n"
    "\n"
    "Your keys are rebuilt from the number of groups and the key phrase\n"
    "you type: the same two always give the same keys. The menu never\n"
    "writes the private key, so keep the phrase to decrypt again later.\n"
    "\n"
    "***********************************************************************"
    "\n\n";
inline const std::string COUNT_PROMPT =
    "\nHow many 24 bit (3 byte) groups do you wish to encrypt at a time \n"
    "(enter 1,2,3,4, or 5)? ";
inline const std::string COUNT_REFUSED = "Please enter a count from 1 to 5\n";
inline const std::string PHRASE_PROMPT = "\nPlease enter your key (seed) phrase (in one line)\n";
inline const std::string MENU =
    "\nDo you wish to: S)ave U)se E)ncrypt D)ecrypt L)ook R)estart eX)it\n"
    "Press S, U, E, D, L, R, or X: ";
inline const std::string DONE = "\ndone";
inline const std::string INPUT_ENDED = "\nStandard input ended before the answer was given\n";

// What a cycle writes up to its first menu when the count and phrase are taken at once.
inline const std::string CYCLE_START = COUNT_PROMPT + PHRASE_PROMPT + MENU;

inline std::string vector_file(const std::string& name) {
    return read_file(test_data("vectors/" + name));
}

// The known-answer file of one group count: g_file(2, "pub") is g2.pub.
inline std::string g_file(int groups, const std::string& kind) {
    std::string name = std::string("g").append(std::to_string(groups)).append(".").append(kind);
    return vector_file(name);
}

// The known-answer key phrase for a group count, without its line end.
inline std::string phrase_of(int groups) {
    std::string phrase = g_file(groups, "phrase");
    if (!phrase.empty() && phrase.back() == '\n') {
        phrase.pop_back();
    }
    return phrase;
}

}  // namespace tembris::testing
