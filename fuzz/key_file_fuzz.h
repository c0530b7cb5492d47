// Arbitrary bytes read as a public-key file and as a private-key file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris::fuzz {

// Reads `data` at every group count: through the parsing cores, then through the
// readers (whose header refusals unwind as fuzz::ProcessEnded; a refusal at the first
// header word is read at one count of each input, every other result at every count),
// then encrypts and decrypts the first blocks of the same bytes with whatever keys were
// loaded, block by block and through the table-driven streams. Aborts when a reader that
// refused a file has changed a matrix, when the cores and the readers disagree, or when
// the two ways of encrypting or decrypting give different bytes.
void key_file_input(const uint8_t* data, size_t size);

}  // namespace tembris::fuzz
