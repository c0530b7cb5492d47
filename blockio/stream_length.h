// How much of an open stream is still to be read, where the system can tell.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace tembris {

// The bytes between the stream's position and the end of the regular file under it;
// nothing for pipes, terminals and devices, or when the position cannot be told.
std::optional<uint64_t> bytes_left_in(std::FILE* stream);

}  // namespace tembris
