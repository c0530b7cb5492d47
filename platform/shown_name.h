// A name (a file's, a setting's) as a message shows it: on one line, and unable to steer the
// terminal or the text direction of the line it stands in.
#pragma once

#include <string>
#include <string_view>

namespace tembris {

// The name with the bytes and code points that would act rather than show written as
// escapes: a byte that is not part of well-formed UTF-8, a C0 control or DEL as \xNN
// (\x1b, \x9b), and the C1 controls and the Unicode direction and line controls (U+0080 to
// U+009F, U+061C, U+200E, U+200F, U+2028 to U+202E, U+2066 to U+2069) as \uNNNN, in
// lower-case hex. Everything else, well-formed UTF-8 included, stays as it is.
std::string shown_name(std::string_view name);

}  // namespace tembris
