// Names in messages, escaped where they would act on the terminal or the line.
#include "platform/shown_name.h"

#include <cstdint>

namespace tembris {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_byte_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 15];
}

void append_code_point_escape(std::string& out, uint32_t code_point) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += hex_digits[(code_point >> shift) & 15];
    }
}

// The code points that steer instead of show: the C1 controls, the Arabic letter mark, the
// direction marks, the line and paragraph separators with the embeddings and overrides,
// and the isolates.
bool is_escaped_code_point(uint32_t code_point) {
    return (code_point >= 0x80 && code_point <= 0x9F) || code_point == 0x61C ||
           code_point == 0x200E || code_point == 0x200F ||
           (code_point >= 0x2028 && code_point <= 0x202E) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

// The length of the well-formed UTF-8 sequence of two or more bytes at the start of
// `text`, with its code point, or 0 when there is none (a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF or a sequence cut short).
size_t multibyte_sequence(std::string_view text, uint32_t& code_point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code_point = (code_point << 6) | (next & 0x3F);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < lowest || surrogate || code_point > 0x10FFFF) {
        return 0;
    }
    return length;
}

}  // namespace

std::string shown_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    size_t at = 0;
    while (at < name.size()) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                append_byte_escape(out, byte);
            } else {
                out += name[at];
            }
            ++at;
            continue;
        }
        uint32_t code_point = 0;
        const size_t length = multibyte_sequence(name.substr(at), code_point);
        if (length == 0) {
            // Not UTF-8: this byte alone is escaped, and the next one read afresh.
            append_byte_escape(out, byte);
            ++at;
        } else {
            if (is_escaped_code_point(code_point)) {
                append_code_point_escape(out, code_point);
            } else {
                out.append(name.substr(at, length));
            }
            at += length;
        }
    }
    return out;
}

}  // namespace tembris
