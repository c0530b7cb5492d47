// The Python module tembris: the cipher's key sets, block operations, worked blocks and
// attack for notebooks, over the same layers as the other front ends.
#include <pybind11/pybind11.h>

#include "python/attack.h"
#include "python/key_set.h"
#include "python/module_error.h"
#include "python/traces.h"

PYBIND11_MODULE(tembris, module) {
    module.doc() =
        "TEMBRIS, a public-key block cipher built from matrices over GF(2), for study: key "
        "sets and their matrices as numpy arrays, encryption and decryption of bytes, a block "
        "traced step by step, and the attack that decrypts with the public key alone.";
    module.attr("__version__") = TEMBRIS_VERSION;
    tembris::add_module_error(module);
    tembris::add_traces(module);
    tembris::add_key_set(module);
    tembris::add_attack(module);
}
