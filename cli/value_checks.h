// Checks on option values that several commands share.
#pragma once

#include <CLI/CLI.hpp>

namespace tembris {

// Refuses an empty value: an empty file name is no file (and would otherwise mean
// standard output), an empty block no block.
const CLI::Validator& not_empty();

}  // namespace tembris
