// One matrix or vector of the key set as a picture: one SVG rect per run of set bits.
#include "pictures/matrix_svg.h"

#include <algorithm>

namespace tembris {

namespace {

// The grid follows the groups of 24 bits that the block length is counted in.
constexpr int32_t grid_step = 24;
constexpr int32_t smallest_bit = 4;
constexpr int32_t largest_bit = 20;

void append_escaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
}

void append_bits(std::string& out, const BitMatrix& m) {
    out += "<g class=\"bits\" fill=\"#1b2a41\">";
    for (int16_t r = 0; r < m.number_of_rows; ++r) {
        int16_t c = 0;
        while (c < m.number_of_columns) {
            if (!m.test_bit_set(r, c)) {
                ++c;
                continue;
            }
            const int16_t start = c;
            while (c < m.number_of_columns && m.test_bit_set(r, c)) {
                ++c;
            }
            out += "<rect x=\"" + std::to_string(start) + "\" y=\"" + std::to_string(r) +
                   "\" width=\"" + std::to_string(c - start) + "\" height=\"1\"/>";
        }
    }
    out += "</g>";
}

// Thin lines of one screen pixel whatever the zoom, so that they never hide a bit.
void append_grid(std::string& out, int32_t rows, int32_t columns) {
    std::string path;
    for (int32_t x = grid_step; x < columns; x += grid_step) {
        path += 'M';
        path += std::to_string(x);
        path += " 0V";
        path += std::to_string(rows);
    }
    for (int32_t y = grid_step; y < rows; y += grid_step) {
        path += "M0 ";
        path += std::to_string(y);
        path += 'H';
        path += std::to_string(columns);
    }
    if (!path.empty()) {
        out += "<path class=\"grid\" d=\"" + path +
               "\" fill=\"none\" stroke=\"#e4572e\" stroke-opacity=\"0.8\" stroke-width=\"1\" "
               "vector-effect=\"non-scaling-stroke\"/>";
    }
}

void append_marks(std::string& out, const PictureLabel& label, int32_t rows, int32_t columns) {
    if (label.marked_rows.empty() && label.marked_columns.empty()) {
        return;
    }
    out += "<g class=\"marks\" fill=\"#f5a623\">";
    for (const int16_t r : label.marked_rows) {
        out += "<rect x=\"0\" y=\"" + std::to_string(r) + "\" width=\"" + std::to_string(columns) +
               "\" height=\"1\"/>";
    }
    for (const int16_t c : label.marked_columns) {
        out += "<rect x=\"" + std::to_string(c) + "\" y=\"0\" width=\"1\" height=\"" +
               std::to_string(rows) + "\"/>";
    }
    out += "</g>";
}

}  // namespace

int32_t set_bit_count(const BitMatrix& m) {
    int32_t count = 0;
    for (int16_t r = 0; r < m.number_of_rows; ++r) {
        for (int16_t c = 0; c < m.number_of_columns; ++c) {
            count += m.test_bit_set(r, c);
        }
    }
    return count;
}

int32_t pixels_per_bit(const BitMatrix& m, int32_t longest_side) {
    const int32_t longer = std::max<int32_t>({m.number_of_rows, m.number_of_columns, 1});
    return std::clamp(longest_side / longer, smallest_bit, largest_bit);
}

std::string matrix_caption(std::string_view name, const BitMatrix& m) {
    return std::string(name) + ": " + std::to_string(m.number_of_rows) + " \u00d7 " +
           std::to_string(m.number_of_columns) + ", " + std::to_string(set_bit_count(m)) +
           " bits set";
}

std::string matrix_svg_element(const BitMatrix& m, const PictureLabel& label) {
    const int32_t rows = m.number_of_rows;
    const int32_t columns = m.number_of_columns;
    const int32_t scale = pixels_per_bit(m, label.longest_side);
    std::string out;
    out.reserve(64 + static_cast<size_t>(rows) * 48);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(columns) +
           " " + std::to_string(rows) + "\" ";
    out += label.attribute;
    out += "=\"";
    append_escaped(out, label.name);
    out += "\" width=\"" + std::to_string(columns * scale) + "\" height=\"" +
           std::to_string(rows * scale) + "\" data-rows=\"" + std::to_string(rows) +
           "\" data-columns=\"" + std::to_string(columns) + "\" data-set-bits=\"" +
           std::to_string(set_bit_count(m)) + "\"";
    if (!label.extra_attributes.empty()) {
        out += " " + label.extra_attributes;
    }
    out += " shape-rendering=\"crispEdges\" role=\"img\"><title>";
    append_escaped(out, label.caption.empty() ? matrix_caption(label.name, m) : label.caption);
    out += "</title>";
    out += "<rect class=\"background\" width=\"" + std::to_string(columns) + "\" height=\"" +
           std::to_string(rows) + "\" fill=\"#fbfaf5\"/>";
    // Marks lie behind the bits, so that a marked set bit stays dark.
    append_marks(out, label, rows, columns);
    append_bits(out, m);
    append_grid(out, rows, columns);
    out += "<rect class=\"frame\" width=\"" + std::to_string(columns) + "\" height=\"" +
           std::to_string(rows) +
           "\" fill=\"none\" stroke=\"#555\" stroke-width=\"1\" "
           "vector-effect=\"non-scaling-stroke\"/>";
    out += "</svg>";
    return out;
}

std::string matrix_svg_document(const BitMatrix& m, const PictureLabel& label) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + matrix_svg_element(m, label) + "\n";
}

bool write_matrix_svg(std::FILE* out, const BitMatrix& m, const PictureLabel& label) {
    const std::string document = matrix_svg_document(m, label);
    return std::fwrite(document.data(), 1, document.size(), out) == document.size();
}

}  // namespace tembris
