// Checks on option values that several commands share.
#pragma once

#include <CLI/CLI.hpp>

namespace tembris {

// Refuses an empty value: an empty file name is no file (and would otherwise mean
// standard output), an empty block no block.
const CLI::Validator& not_empty();

// A count or a descriptor: decimal digits only (no sign, space, prefix or exponent, and a
// leading zero is no octal: 010 is ten) from `least` to `most`. The value is handed on in
// its plain decimal form, so that the parser reads it as written.
CLI::Validator decimal_in_range(long long least, long long most);

}  // namespace tembris
