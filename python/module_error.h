// The module's one exception: tembris.Error, a ValueError that carries a layer's refusal.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

namespace tembris {

// Thrown by the bindings with the text the layers give; Python sees tembris.Error.
struct ModuleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Adds tembris.Error to the module and turns every ModuleError into it.
void add_module_error(pybind11::module_& module);

}  // namespace tembris
