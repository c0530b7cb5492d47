// The report page: every key matrix and one worked block, as one self-contained HTML file.
#pragma once

#include <string>

#include "cipher/crypto.h"
#include "pictures/worked_block.h"

namespace tembris {

// The whole page for the key set in C and a block traced on it. The page needs no
// script and loads nothing: every picture is an inline <svg> with the same
// data-matrix / data-vector attribute and <g class="bits"> runs as the SVG files.
std::string report_page(const Crypto& C, const WorkedBlock& worked);

}  // namespace tembris
