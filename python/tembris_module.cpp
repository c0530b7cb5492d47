// The Python module tembris: the cipher's key sets, block operations, worked blocks and
// attack for notebooks, over the same layers as the other front ends.
#include <pybind11/pybind11.h>

#include <string>

#include "engine/kernel_choice.h"
#include "python/attack.h"
#include "python/key_set.h"
#include "python/module_error.h"
#include "python/traces.h"

PYBIND11_MODULE(tembris, module) {
    // A kernel forced by TEMBRIS_KERNEL that is no kernel, or one this processor lacks, stops
    // the import with the programs' own text, as it stops them: a notebook that asked for a
    // kernel never runs another without saying so.
    if (const auto refusal = tembris::kernel_setting_refusal()) {
        throw pybind11::import_error(*refusal);
    }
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
