// tembris.Error and its translation.
#include "python/module_error.h"

#include "platform/shown_name.h"

namespace tembris {

ModuleError::ModuleError(const std::string& message) : std::runtime_error(shown_name(message)) {}

void add_module_error(pybind11::module_& module) {
    pybind11::register_exception<ModuleError>(module, "Error", PyExc_ValueError);
    module.attr("Error").attr("__doc__") =
        "A refusal of the cipher's layers: a key phrase, group count, key file or ciphertext "
        "that cannot be used, with the reason the command line gives.";
}

}  // namespace tembris
