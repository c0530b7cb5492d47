// The CRC-32 of the framed stream's trailer, as the module computes it: with zlib.
#pragma once

#include "blockio/crc32_functions.h"

namespace tembris {

Crc32Functions module_crc32();

}  // namespace tembris
