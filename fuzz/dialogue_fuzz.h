// Arbitrary standard input driving whole program runs inside a scratch folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tembris::fuzz {

// Makes a fresh folder under the temporary folder, enters it (every file name the
// dialogue is given is then relative to it) and arranges for it to be removed at exit.
// Returns its path.
std::filesystem::path enter_scratch_folder();

// Empties the current folder and lays out the files a run can name:
//   p  a 100-byte plaintext      e  an empty file          d  a folder (cannot be written)
//   k1 ... k5  public-key files, one per group count       v1 ... v5  private-key files
//   c1 ... c5  ciphertexts of p                             t  k1 cut inside its data
//   h  k1 cut inside its header
// Files the last run left as they were laid are not written again.
void lay_out_files();

// Every '/' of the input becomes '_' before it is fed, so that no name can leave the
// scratch folder whatever the bytes (the fuzzer runs as any user, root included).
std::string confined(const uint8_t* data, size_t size);

// How many files the process holds open. A fatal end that unwinds must close every file
// its command opened, or a long fuzzing run would run out of them.
size_t open_descriptors();

// One whole run of the program on `data` as standard input, in the current folder,
// after lay_out_files. Returns the exit status the run would have had.
int dialogue_input(const uint8_t* data, size_t size);

}  // namespace tembris::fuzz
