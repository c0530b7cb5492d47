// One matrix or vector of the key set as a picture: one SVG rect per run of set bits.
#include "pictures/matrix_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tembris {

namespace {

// The grid follows the groups of 24 bits that the block length is counted in.
constexpr int32_t grid_step = 24;
constexpr int32_t smallest_bit = 4;
constexpr int32_t largest_bit = 20;
// A vector's cells: 12 pixels tall, and at least 2 wide, the whole at most 900 wide.
constexpr int32_t vector_cell_height = 12;
constexpr int32_t narrowest_cell = 2;
constexpr int32_t widest_vector = 900;
// The numbers along the edges and a standalone picture's title, in screen pixels.
constexpr int32_t number_font = 10;
constexpr int32_t number_band = 14;
constexpr int32_t number_gap = 3;
constexpr int32_t digit_width = 6;
constexpr int32_t title_font = 13;
constexpr int32_t title_band = 20;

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

// A length in bit units with at most three decimals, no trailing zeros.
std::string decimal(double value) {
    const long thousandths = std::lround(value * 1000.0);
    std::string text = std::to_string(thousandths / 1000);
    if (thousandths < 0 && thousandths > -1000) {
        text = "-0";
    }
    long rest = std::labs(thousandths % 1000);
    if (rest != 0) {
        std::string digits = std::to_string(rest);
        digits.insert(0, 3 - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += "." + digits;
    }
    return text;
}

// Where a picture lies on screen: pixels per bit across and down, and the margins, in
// bits, that the numbers (and a standalone picture's title) take.
struct Layout {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t across = 1;  // pixels per bit, horizontally
    int32_t down = 1;    // pixels per bit, vertically
    int32_t left = 0;    // bits left of column 0: the row numbers
    int32_t top = 0;     // bits above row 0: the column numbers, and the title
    int32_t right = 0;   // bits right of the last column: a title wider than the picture
    int32_t title_top = 0;
};

Layout layout_of(const BitMatrix& m, const PictureLabel& label, std::string_view title) {
    Layout l;
    l.rows = m.number_of_rows;
    l.columns = m.number_of_columns;
    l.across = cell_width(m, label.longest_side);
    l.down = cell_height(m, label.longest_side);
    l.top = (number_band + l.down - 1) / l.down;
    if (l.rows > 1) {
        const int32_t last = (l.rows - 1) / grid_step * grid_step;
        const int32_t digits = static_cast<int32_t>(std::to_string(last).size());
        const int32_t band = digits * digit_width + 2 * number_gap;
        l.left = (band + l.across - 1) / l.across;
    }
    if (!title.empty()) {
        l.title_top = (title_band + l.down - 1) / l.down;
        l.top += l.title_top;
        // Title characters are taken as 7.5 pixels wide: a little more than the font's.
        const int32_t title_pixels = static_cast<int32_t>(title.size()) * 15 / 2 + number_gap;
        const int32_t picture_pixels = (l.left + l.columns) * l.across;
        if (title_pixels > picture_pixels) {
            l.right = (title_pixels - picture_pixels + l.across - 1) / l.across;
        }
    }
    return l;
}

// Column numbers above the picture and row numbers left of it, every 24 bits. Where cells
// are not square the picture is stretched across, so the numbers are drawn in a frame
// shrunk back by the same factor and keep their shape.
void append_numbers(std::string& out, const Layout& l) {
    const double squeeze = static_cast<double>(l.down) / l.across;  // 1 for square cells
    const double font = static_cast<double>(number_font) / l.down;
    out += "<g class=\"numbers\" fill=\"#666\" font-family=\"sans-serif\" font-size=\"" +
           decimal(font) + "\"";
    if (l.across != l.down) {
        out += " transform=\"scale(" + decimal(squeeze) + " 1)\"";
    }
    out += ">";
    const double above = -static_cast<double>(number_gap) / l.down;
    for (int32_t c = 0; c < l.columns; c += grid_step) {
        out += "<text x=\"" + decimal(c / squeeze) + "\" y=\"" + decimal(above) + "\">" +
               std::to_string(c) + "</text>";
    }
    if (l.rows > 1) {
        const double before = -static_cast<double>(number_gap) / l.across / squeeze;
        for (int32_t r = 0; r < l.rows; r += grid_step) {
            out += "<text x=\"" + decimal(before) + "\" y=\"" + decimal(r + 0.8 * font) +
                   "\" text-anchor=\"end\">" + std::to_string(r) + "</text>";
        }
    }
    out += "</g>";
}

// Where the three slots of the triples meet: columns a and 2a.
void append_slots(std::string& out, const Layout& l, int16_t a) {
    if (a <= 0 || 2 * a >= l.columns) {
        return;
    }
    const double width = std::min(2.0, l.across / 2.0) / l.across;
    out += "<g class=\"slots\" stroke=\"#1f6fb2\" stroke-width=\"" + decimal(width) + "\">";
    for (const int32_t x : {static_cast<int32_t>(a), 2 * static_cast<int32_t>(a)}) {
        out += "<line class=\"slot\" x1=\"" + std::to_string(x) + "\" y1=\"0\" x2=\"" +
               std::to_string(x) + "\" y2=\"" + std::to_string(l.rows) + "\"/>";
    }
    out += "</g>";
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

void append_lights(std::string& out, const PictureLabel& label, int32_t rows, int32_t columns) {
    if (!label.light_rows && !label.light_columns) {
        return;
    }
    out += "<g class=\"lights\" fill=\"#f5a623\">";
    if (label.light_rows) {
        for (int32_t r = 0; r < rows; ++r) {
            out += "<rect class=\"light\" data-light-row=\"" + std::to_string(r) +
                   "\" x=\"0\" y=\"" + std::to_string(r) + "\" width=\"" + std::to_string(columns) +
                   "\" height=\"1\" visibility=\"hidden\"/>";
        }
    }
    if (label.light_columns) {
        for (int32_t c = 0; c < columns; ++c) {
            out += "<rect class=\"light\" data-light-column=\"" + std::to_string(c) + "\" x=\"" +
                   std::to_string(c) + "\" y=\"0\" width=\"1\" height=\"" + std::to_string(rows) +
                   "\" visibility=\"hidden\"/>";
        }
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

int32_t cell_width(const BitMatrix& m, int32_t longest_side) {
    if (m.number_of_rows != 1) {
        return pixels_per_bit(m, longest_side);
    }
    const int32_t columns = std::max<int32_t>(m.number_of_columns, 1);
    return std::clamp(std::min(longest_side, widest_vector) / columns, narrowest_cell,
                      vector_cell_height);
}

int32_t cell_height(const BitMatrix& m, int32_t longest_side) {
    return m.number_of_rows == 1 ? vector_cell_height : pixels_per_bit(m, longest_side);
}

std::string matrix_caption(std::string_view name, const BitMatrix& m) {
    return std::string(name) + ": " + std::to_string(m.number_of_rows) + " \u00d7 " +
           std::to_string(m.number_of_columns) + ", " + std::to_string(set_bit_count(m)) +
           " bits set";
}

namespace {

std::string svg_element(const BitMatrix& m, const PictureLabel& label, bool standalone) {
    const std::string caption =
        label.caption.empty() ? matrix_caption(label.name, m) : label.caption;
    const Layout l = layout_of(m, label, standalone ? std::string_view(caption) : "");
    const int32_t rows = l.rows;
    const int32_t columns = l.columns;
    const int32_t view_width = l.left + columns + l.right;
    const int32_t view_height = l.top + rows;
    std::string out;
    out.reserve(512 + static_cast<size_t>(rows) * 48);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + std::to_string(-l.left) + " " +
           std::to_string(-l.top) + " " + std::to_string(view_width) + " " +
           std::to_string(view_height) + "\" ";
    out += label.attribute;
    out += "=\"";
    append_escaped(out, label.name);
    out += "\" width=\"" + std::to_string(view_width * l.across) + "\" height=\"" +
           std::to_string(view_height * l.down) + "\" data-rows=\"" + std::to_string(rows) +
           "\" data-columns=\"" + std::to_string(columns) + "\" data-set-bits=\"" +
           std::to_string(set_bit_count(m)) + "\"";
    if (!label.extra_attributes.empty()) {
        out += " " + label.extra_attributes;
    }
    if (l.across != l.down) {
        out += " preserveAspectRatio=\"none\"";
    }
    out +=
        " style=\"max-width:100%;height:auto\" shape-rendering=\"crispEdges\" "
        "role=\"img\"><title>";
    append_escaped(out, caption);
    out += "</title>";
    if (standalone) {
        const double squeeze = static_cast<double>(l.down) / l.across;
        const double font = static_cast<double>(title_font) / l.down;
        out += "<text class=\"title\" x=\"" + decimal(-l.left / squeeze) + "\" y=\"" +
               decimal(-l.top + 0.85 * font + 2.0 / l.down) +
               "\" fill=\"#1b2a41\" font-family=\"sans-serif\" font-size=\"" + decimal(font) + "\"";
        if (l.across != l.down) {
            out += " transform=\"scale(" + decimal(squeeze) + " 1)\"";
        }
        out += ">";
        append_escaped(out, caption);
        out += "</text>";
    }
    out += "<rect class=\"background\" width=\"" + std::to_string(columns) + "\" height=\"" +
           std::to_string(rows) + "\" fill=\"#fbfaf5\"/>";
    // Marks lie behind the bits, so that a marked set bit stays dark.
    append_marks(out, label, rows, columns);
    append_lights(out, label, rows, columns);
    append_bits(out, m);
    append_grid(out, rows, columns);
    append_slots(out, l, label.slot_width);
    out += "<rect class=\"frame\" width=\"" + std::to_string(columns) + "\" height=\"" +
           std::to_string(rows) +
           "\" fill=\"none\" stroke=\"#555\" stroke-width=\"1\" "
           "vector-effect=\"non-scaling-stroke\"/>";
    append_numbers(out, l);
    out += "</svg>";
    return out;
}

}  // namespace

std::string matrix_svg_element(const BitMatrix& m, const PictureLabel& label) {
    return svg_element(m, label, false);
}

std::string matrix_svg_document(const BitMatrix& m, const PictureLabel& label) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg_element(m, label, true) + "\n";
}

bool write_matrix_svg(std::FILE* out, const BitMatrix& m, const PictureLabel& label) {
    const std::string document = matrix_svg_document(m, label);
    return std::fwrite(document.data(), 1, document.size(), out) == document.size();
}

}  // namespace tembris
