// Reads back the pictures the program writes: every <svg> element of a text, its root
// attributes, the runs of its bits group and of its marks group.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bitmatrix/bitmatrix.h"

namespace tembris::testing {

struct Run {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Picture {
    std::map<std::string, std::string> attributes;  // of the root <svg>
    int rows = 0;  // data-rows and data-columns, when the viewBox holds 0 0 C R
    int columns = 0;
    int bits_groups = 0;     // how many <g class="bits"> the picture has (one)
    std::vector<Run> bits;   // the rects of <g class="bits">, in order
    std::string bits_other;  // whatever else that group holds (nothing)
    std::vector<Run> marks;  // the rects of <g class="marks">
    std::string body;        // everything between the root's tags
};

// Every <svg ...>...</svg> element of `text`, in order.
std::vector<Picture> read_pictures(const std::string& text);

// The pictures whose root has attribute `name` equal to `value`.
std::vector<const Picture*> pictures_with(const std::vector<Picture>& all, const std::string& name,
                                          const std::string& value);

// Holds a picture to a matrix: the viewBox is its shape, the bits group holds only
// rects of height 1 inside the box, each run maximal and none overlapping, and the bit
// grid they cover is, bit for bit, the matrix's (test_bit_set of every element).
// Adds a failure naming `what` and the first differing bit otherwise.
void expect_picture_holds(const Picture& picture, const BitMatrix& m, const std::string& what);

// The bytes of the independent model's file gGROUPS<extension> of the test data, e.g.
// (3, ".pub") for vectors/g3.pub.
std::string model_file(int groups, const std::string& extension);

// The matrix a picture shows, rebuilt from its viewBox and the runs of its bits group.
std::unique_ptr<BitMatrix> matrix_of(const Picture& picture);

}  // namespace tembris::testing
