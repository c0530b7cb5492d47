// The module's arguments checked as the command line checks its options, with the
// argument's Python name in front of the layers' refusal.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

namespace tembris {

// An int in 1 ... 5, or ModuleError "groups: Value 6 not in range 1 to 5".
int group_count_argument(const pybind11::handle& groups);

// None: 0, the command line's default (jobs_for); otherwise an int in 1 ... 64.
int jobs_argument(const pybind11::handle& jobs);

// The jobs a call runs: those asked for, or for 0 the default for its input. A small input
// spares the look at the processors: the pump takes an input of at most one buffer alone at
// any job count.
int jobs_for(int asked, size_t input_bytes);

// The phrase as bytes (str as UTF-8): refused when it makes no key set, with a UserWarning
// when only its first bytes count.
std::string phrase_argument(const pybind11::handle& phrase);

}  // namespace tembris
