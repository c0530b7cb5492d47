// The program's own texts as a user sees them: banner, prompts, menu and endings.
#pragma once

#include <string>

#include "known_answers.h"
#include "program_run.h"

namespace tembris::testing {

inline const std::string banner =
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
inline const std::string count_prompt =
    "\nHow many 24 bit (3 byte) groups do you wish to encrypt at a time \n"
    "(enter 1,2,3,4, or 5)? ";
inline const std::string count_refused = "Please enter a count from 1 to 5\n";
inline const std::string phrase_prompt = "\nPlease enter your key (seed) phrase (in one line)\n";
inline const std::string menu =
    "\nDo you wish to: S)ave U)se E)ncrypt D)ecrypt L)ook R)estart eX)it\n"
    "Press S, U, E, D, L, R, or X: ";
inline const std::string done = "\ndone";
inline const std::string input_ended = "\nStandard input ended before the answer was given\n";

// What a cycle writes up to its first menu when the count and phrase are taken at once.
inline const std::string cycle_start = count_prompt + phrase_prompt + menu;

// The prompts of E and D.
inline const std::string encrypt_in = "Please enter the name of the file to be encrypted: ";
inline const std::string encrypt_out =
    "Please enter the name of the file to store the encrypted text: ";
inline const std::string decrypt_in = "Please enter the name of the file to be decrypted: ";
inline const std::string decrypt_out =
    "Please enter the name of the file to store the decrypted text: ";

// The prompts of the key-file dialogues.
inline const std::string public_key_prompt = "\nWhat is the file name of the public key? ";
inline const std::string private_key_prompt = "\nWhat is the file name of the private key? ";

}  // namespace tembris::testing
