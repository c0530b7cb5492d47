// The module's one exception: tembris.Error, a ValueError that carries a layer's refusal.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

namespace tembris {

// Thrown by the bindings with the text the layers give; Python sees tembris.Error. The
// names in it (a `name=` argument, a setting) are shown escaped, so that a zero byte cannot cut
// the text short and a control cannot act where the text is printed.
struct ModuleError : std::runtime_error {
    explicit ModuleError(const std::string& message);
};

// Adds tembris.Error to the module and turns every ModuleError into it.
void add_module_error(pybind11::module_& module);

}  // namespace tembris
