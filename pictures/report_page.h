// The report page: every key matrix and one worked block, as one self-contained HTML file.
#pragma once

#include <string>
#include <string_view>

#include "cipher/crypto.h"
#include "pictures/worked_block.h"

namespace tembris {

// The whole page for the key set in C and a block traced on it. The page needs no
// script and loads nothing: every picture is an inline <svg> with the same
// data-matrix / data-vector attribute and <g class="bits"> runs as the SVG files.
std::string report_page(const Crypto& C, const WorkedBlock& worked);

// The page's parts, for a page that sets them in a frame of its own (the browser page):
// its style sheet, the key set's figures and the worked block with its peeling.
std::string_view report_style();
std::string key_set_section(const Crypto& C);
std::string worked_block_section(const Crypto& C, const WorkedBlock& worked);

}  // namespace tembris
