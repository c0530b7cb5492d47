// Reads back the pictures the program writes, and holds them to matrices bit for bit.
#include "picture_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "program_run.h"

namespace tembris::testing {

namespace {

std::vector<Run> runs_in(const std::string& text, std::string* other) {
    static const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)"/>)re");
    std::vector<Run> runs;
    std::string rest;
    auto begin = std::sregex_iterator(text.begin(), text.end(), rect);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        rest += text.substr(last, static_cast<size_t>(it->position()) - last);
        last = static_cast<size_t>(it->position() + it->length());
        runs.push_back(
            {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    }
    rest += text.substr(last);
    if (other != nullptr) {
        *other = rest;
    }
    return runs;
}

// The contents of the first <g class="NAME" ...> ... </g> of body, and how many there are.
std::string group_contents(const std::string& body, const std::string& name, int* count) {
    const std::string open = "<g class=\"" + name + "\"";
    size_t at = body.find(open);
    std::string contents;
    int found = 0;
    while (at != std::string::npos) {
        const size_t start = body.find('>', at) + 1;
        const size_t end = body.find("</g>", start);
        if (found == 0) {
            contents = body.substr(start, end - start);
        }
        ++found;
        at = body.find(open, end);
    }
    if (count != nullptr) {
        *count = found;
    }
    return contents;
}

}  // namespace

std::vector<Picture> read_pictures(const std::string& text) {
    static const std::regex attribute(R"re(([A-Za-z:-]+)="([^"]*)")re");
    std::vector<Picture> pictures;
    size_t at = text.find("<svg ");
    while (at != std::string::npos) {
        const size_t tag_end = text.find('>', at);
        const size_t close = text.find("</svg>", tag_end);
        Picture p;
        const std::string tag = text.substr(at, tag_end - at);
        for (auto it = std::sregex_iterator(tag.begin(), tag.end(), attribute);
             it != std::sregex_iterator(); ++it) {
            p.attributes[(*it)[1]] = (*it)[2];
        }
        p.body = text.substr(tag_end + 1, close - tag_end - 1);
        // The matrix fills 0 0 C R of the viewBox, which may hold margins around it (for
        // the numbers along the edges): the shape is taken only when the box holds it.
        std::smatch box;
        const std::string view_box = p.attributes["viewBox"];
        if (std::regex_match(view_box, box, std::regex(R"re((-?\d+) (-?\d+) (\d+) (\d+))re")) &&
            p.attributes.count("data-rows") && p.attributes.count("data-columns")) {
            const int left = -std::stoi(box[1]);
            const int top = -std::stoi(box[2]);
            const int columns = std::stoi(p.attributes["data-columns"]);
            const int rows = std::stoi(p.attributes["data-rows"]);
            if (left >= 0 && top >= 0 && std::stoi(box[3]) >= left + columns &&
                std::stoi(box[4]) >= top + rows) {
                p.columns = columns;
                p.rows = rows;
            }
        }
        p.bits = runs_in(group_contents(p.body, "bits", &p.bits_groups), &p.bits_other);
        p.marks = runs_in(group_contents(p.body, "marks", nullptr), nullptr);
        pictures.push_back(std::move(p));
        at = text.find("<svg ", close);
    }
    return pictures;
}

std::vector<const Picture*> pictures_with(const std::vector<Picture>& all, const std::string& name,
                                          const std::string& value) {
    std::vector<const Picture*> found;
    for (const Picture& p : all) {
        const auto it = p.attributes.find(name);
        if (it != p.attributes.end() && it->second == value) {
            found.push_back(&p);
        }
    }
    return found;
}

void expect_picture_holds(const Picture& picture, const BitMatrix& m, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(picture.rows, m.number_of_rows);
    ASSERT_EQ(picture.columns, m.number_of_columns);
    EXPECT_EQ(picture.bits_groups, 1);
    EXPECT_EQ(picture.bits_other, "") << "the bits group holds more than runs";
    std::vector<std::vector<bool>> grid(
        static_cast<size_t>(m.number_of_rows),
        std::vector<bool>(static_cast<size_t>(m.number_of_columns)));
    const Run* previous = nullptr;
    for (const Run& run : picture.bits) {
        ASSERT_EQ(run.height, 1);
        ASSERT_GE(run.width, 1);
        ASSERT_LT(run.y, m.number_of_rows);
        ASSERT_LE(run.x + run.width, m.number_of_columns);
        if (previous != nullptr) {
            // Rows top to bottom, runs left to right, a gap of at least one bit between
            // two runs of a row: each run is maximal.
            ASSERT_TRUE(run.y > previous->y ||
                        (run.y == previous->y && run.x > previous->x + previous->width))
                << "run at (" << run.x << ", " << run.y << ") after (" << previous->x << ", "
                << previous->y << ") width " << previous->width;
        }
        for (int c = run.x; c < run.x + run.width; ++c) {
            grid[static_cast<size_t>(run.y)][static_cast<size_t>(c)] = true;
        }
        previous = &run;
    }
    int set = 0;
    for (int16_t r = 0; r < m.number_of_rows; ++r) {
        for (int16_t c = 0; c < m.number_of_columns; ++c) {
            const bool expected = m.test_bit_set(r, c) != 0;
            set += expected;
            ASSERT_EQ(grid[static_cast<size_t>(r)][static_cast<size_t>(c)], expected)
                << "bit (" << r << ", " << c << ")";
        }
    }
    EXPECT_EQ(picture.attributes.at("data-set-bits"), std::to_string(set));
}

std::string model_file(int groups, const std::string& extension) {
    return read_file(test_data("vectors/g" + std::to_string(groups) + extension));
}

std::unique_ptr<BitMatrix> matrix_of(const Picture& picture) {
    auto m = std::make_unique<BitMatrix>(static_cast<int16_t>(picture.rows),
                                         static_cast<int16_t>(picture.columns));
    for (const Run& run : picture.bits) {
        for (int c = run.x; c < run.x + run.width; ++c) {
            m->set_matrix_bit(static_cast<int16_t>(run.y), static_cast<int16_t>(c));
        }
    }
    return m;
}

}  // namespace tembris::testing
