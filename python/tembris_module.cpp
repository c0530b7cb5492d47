// The Python module tembris: the cipher's key sets, block operations, worked blocks and
// attack for notebooks, over the same layers as the other front ends.
#include <pybind11/pybind11.h>

#include <string>

#include "engine/kernel_choice.h"
#include "python/attack.h"
#include "python/bit_arrays.h"
#include "python/byte_buffers.h"
#include "python/key_set.h"
#include "python/module_error.h"
#include "python/traces.h"

PYBIND11_MODULE(_engine, module) {
    // A kernel forced by TEMBRIS_KERNEL that is no kernel, or one this processor lacks, stops
    // the import with the programs' own text, as it stops them: a notebook that asked for a
    // kernel never runs another without saying so.
    if (const auto refusal = tembris::kernel_setting_refusal()) {
        throw pybind11::import_error(*refusal);
    }
    // The package's __init__ gives every function its Python signature and takes the
    // docstrings from here: pybind11's own signature lines would name C++ types.
    pybind11::options options;
    options.disable_function_signatures();
    tembris::note_main_thread();
    module.doc() =
        "TEMBRIS, a public-key block cipher built from matrices over GF(2), for study: key "
        "sets and their matrices as numpy arrays, encryption and decryption of bytes, a block "
        "traced step by step, and the attack that decrypts with the public key alone.";
    module.attr("__version__") = TEMBRIS_VERSION;
    tembris::add_module_error(module);
    tembris::add_traces(module);
    tembris::add_key_set(module);
    tembris::add_attack(module);
    module.def("bits", &tembris::bits_of_bytes, pybind11::arg("data"),
               "The bits of `data` (bytes-like) as a new uint8 array of 0 and 1, 8 x len(data) "
               "long: bit k of byte b (least significant bit first) at index 8b + k, the order "
               "of every vector of a trace and of the ciphertext.");
    module.def("from_bits", &tembris::bytes_of_bits, pybind11::arg("bits"),
               "The bytes of a one-dimensional array of 0 and 1 (integers or bools) whose length "
               "is a multiple of 8: index 8b + k is bit k of byte b (least significant bit "
               "first), as tembris.bits gives them.");
}
