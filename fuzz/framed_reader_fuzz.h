// Arbitrary bytes given to the framed-ciphertext reader, whole or as a damaged copy of a
// file it made itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tembris::fuzz {

// The first byte picks the group count (1 to 5, key sets built once per count and kept),
// a large buffer or one of a few blocks, and one of two readings of the rest (a first
// byte of 160 or more reads it raw, or damages a version 1 file instead of version 2):
// - a whole file to decrypt, framed or raw: whatever the reader accepts must be exactly
//   the framed encryption, in the header's version, of the plaintext it gave; a raw file
//   must decrypt to whole blocks that encrypt back to it; a refused file held whole must
//   have had nothing written;
// - a plaintext (after two bytes that say where and how to damage it): its framed
//   encryption in that version (for version 2 the command line's own) must come back
//   exactly, and once cut, extended or with one bit flipped
//   (magic intact) it must be refused, unless it has become exactly the framed
//   encryption of the plaintext the reader then gives.
// Aborts when any of these fails, or when a refusal is anything but a WorkFailure.
void framed_reader_input(const uint8_t* data, size_t size);

}  // namespace tembris::fuzz
