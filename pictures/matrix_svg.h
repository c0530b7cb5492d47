// One matrix or vector of the key set as a picture: one SVG rect per run of set bits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bitmatrix/bitmatrix.h"

namespace tembris {

// What a picture says about itself besides its bits. The root element carries
// `attribute`="name" (data-matrix for key matrices, data-vector for working vectors)
// right after its viewBox, then `extra_attributes` as given (already quoted), and the
// caption as its <title>.
struct PictureLabel {
    std::string_view attribute = "data-matrix";
    std::string name;
    std::string caption;
    std::string extra_attributes;
    // Rows and columns drawn on a highlight band behind the bits (outside the bits
    // group): the rows of public_key_K that a block selects, the columns of the triple
    // a peeling step reads.
    std::vector<int16_t> marked_rows;
    std::vector<int16_t> marked_columns;
    // A layer of lights a page turns on and off, step by step, behind the bits (outside
    // the bits group): with `light_rows` one <rect class="light" data-light-row="r"/>
    // across every row, with `light_columns` one <rect class="light" data-light-column="c"/>
    // down every column, each with visibility="hidden". A page lights one by setting its
    // visibility to "visible" (a style rule of the page's own outranks the attribute too).
    bool light_rows = false;
    bool light_columns = false;
    // The width a of one slot, for a picture whose columns are the three slots of the
    // triples: lines at columns a and 2a show where the slots meet. 0 draws none.
    int16_t slot_width = 0;
    // The longer side on screen is at most this many pixels (and a bit at least 4).
    int32_t longest_side = 1200;
};

// The count of set elements of m; padding bits are not elements and are not counted.
int32_t set_bit_count(const BitMatrix& m);

// Screen pixels per bit: as large as fits the longer side into `longest_side` pixels,
// at least 4 and at most 20.
int32_t pixels_per_bit(const BitMatrix& m, int32_t longest_side);

// Screen pixels of one cell of m, across and down. A matrix's cells are square
// (pixels_per_bit). A vector's (one row) are 12 pixels tall and as wide as lets the
// vector fit 900 pixels, a window of 1024 with room to spare (2 to 12).
int32_t cell_width(const BitMatrix& m, int32_t longest_side);
int32_t cell_height(const BitMatrix& m, int32_t longest_side);

// The <svg> element of m, in bit units: the matrix fills 0 0 C R, and the viewBox grows
// margins above it (and left of it, for more than one row) for the column and row numbers
// every 24 bits. Inside <g class="bits"> only <rect x="c" y="r" width="w" height="1"/>
// elements, one for every maximal run of set bits of a row, rows top to bottom and runs
// left to right. Background, marks, lights, grid lines every 24 bits, slot lines
// (<line class="slot" x1="a" y1="0" x2="a" y2="R"/>, then 2a), frame and numbers lie
// outside that group. The element's width and height are its size on screen; it shrinks,
// in proportion, to a narrower container.
std::string matrix_svg_element(const BitMatrix& m, const PictureLabel& label);

// A standalone SVG file of m: an XML declaration, the element with its caption also shown
// as visible text above the picture, a line end.
std::string matrix_svg_document(const BitMatrix& m, const PictureLabel& label);

// Writes the standalone file to an open stream; false when a write failed.
bool write_matrix_svg(std::FILE* out, const BitMatrix& m, const PictureLabel& label);

// A caption in the system's terms: "NAME: R x C, N bits set".
std::string matrix_caption(std::string_view name, const BitMatrix& m);

}  // namespace tembris
