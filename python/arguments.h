// The module's arguments checked as the command line checks its options, with the
// argument's Python name in front of the layers' refusal.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace tembris {

// An int in 1 ... 5, or ModuleError "groups: Value 6 not in range 1 to 5".
int group_count_argument(const pybind11::handle& groups);

// None: the command line's default; otherwise an int in 1 ... 64.
int jobs_argument(const pybind11::handle& jobs);

// The phrase as bytes (str as UTF-8): refused when it makes no key set, with a UserWarning
// when only its first bytes count.
std::string phrase_argument(const pybind11::handle& phrase);

}  // namespace tembris
