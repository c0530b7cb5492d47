// Names as messages show them: every class of byte and code point, escaped or kept.
#include "platform/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tembris {
namespace {

struct ShownCase {
    const char* what;
    std::string name;
    std::string shown;
};

TEST(shown_name_test, every_class_is_escaped_or_kept_as_it_should_be) {
    const ShownCase cases[] = {
        // Printable ASCII and well-formed UTF-8 stay as they are, backslashes included.
        {"printable ASCII", "letter.txt", "letter.txt"},
        {"space and backslash", "a b\\c", "a b\\c"},
        {"empty", "", ""},
        {"two-byte letter", "caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
        {"three-byte letter", "\xe6\x97\xa5.pub", "\xe6\x97\xa5.pub"},
        {"four-byte emoji", "\xf0\x9f\x94\x91", "\xf0\x9f\x94\x91"},
        {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"U+00A0, after the C1 block", "\xc2\xa0", "\xc2\xa0"},
        {"U+061B, before the letter mark", "\xd8\x9b", "\xd8\x9b"},
        {"U+200D, before the marks", "\xe2\x80\x8d", "\xe2\x80\x8d"},
        {"U+2027, before the separators", "\xe2\x80\xa7", "\xe2\x80\xa7"},
        {"U+202F, after the overrides", "\xe2\x80\xaf", "\xe2\x80\xaf"},
        {"U+2065, before the isolates", "\xe2\x81\xa5", "\xe2\x81\xa5"},
        {"U+206A, after the isolates", "\xe2\x81\xaa", "\xe2\x81\xaa"},
        // C0 controls and DEL as \xNN.
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"line end and tab", "a\nb\tc", "a\\x0ab\\x09c"},
        {"escape sequence", "\x1b[2J", "\\x1b[2J"},
        {"unit separator", "\x1f", "\\x1f"},
        {"DEL", "\x7f", "\\x7f"},
        // Bytes that are not UTF-8 as \xNN, each on its own.
        {"8-bit CSI", "a\x9bKb", "a\\x9bKb"},
        {"stray continuation byte", "\x80", "\\x80"},
        {"Latin-1 letter", "caf\xe9.txt", "caf\\xe9.txt"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"overlong NUL", "\xc1\x80", "\\xc1\\x80"},
        {"overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"lead byte F5", "\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
        {"cut short at the end", "ab\xe2\x80", "ab\\xe2\\x80"},
        {"cut short by ASCII", "\xe2\x80z", "\\xe2\\x80z"},
        {"lead byte then a new sequence", "\xc3\xc3\xa9", "\\xc3\xc3\xa9"},
        {"FF", "\xff", "\\xff"},
        // The C1 controls and the direction and line controls as \uNNNN.
        {"U+0080", "\xc2\x80", "\\u0080"},
        {"U+009B, the CSI as a code point", "\xc2\x9bK", "\\u009bK"},
        {"U+009F", "\xc2\x9f", "\\u009f"},
        {"U+061C arabic letter mark", "\xd8\x9c", "\\u061c"},
        {"U+200E left-to-right mark", "\xe2\x80\x8e", "\\u200e"},
        {"U+200F right-to-left mark", "\xe2\x80\x8f", "\\u200f"},
        {"U+2028 line separator", "\xe2\x80\xa8", "\\u2028"},
        {"U+2029 paragraph separator", "\xe2\x80\xa9", "\\u2029"},
        {"U+202A left-to-right embedding", "\xe2\x80\xaa", "\\u202a"},
        {"U+202E right-to-left override", "evil\xe2\x80\xaetxt.exe", "evil\\u202etxt.exe"},
        {"U+2066 left-to-right isolate", "\xe2\x81\xa6", "\\u2066"},
        {"U+2069 pop directional isolate", "\xe2\x81\xa9", "\\u2069"},
        {"every class in one name", std::string("\x01\xc3\xa9\x9b\xe2\x80\xae", 7),
         "\\x01\xc3\xa9\\x9b\\u202e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_name(c.name), c.shown) << c.what;
        // A message whose name is escaped already passes through a second time as it is:
        // the page escapes its whole line again, the engine's refusal in it included.
        EXPECT_EQ(shown_name(c.shown), c.shown) << c.what << ", escaped twice";
    }
}

}  // namespace
}  // namespace tembris
