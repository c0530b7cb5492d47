// Arbitrary bytes read as a public-key file and as a private-key file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris::fuzz {

// Reads `data` at every group count: through the parsing cores, then through the
// readers (whose header refusals unwind as fuzz::ProcessEnded), and encrypts and
// decrypts the same bytes with whatever keys were loaded. Aborts when a reader that
// refused a file has changed a matrix, or when the cores and the readers disagree.
void key_file_input(const uint8_t* data, size_t size);

}  // namespace tembris::fuzz
