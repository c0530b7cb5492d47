// tembris.KeySet over the engine, the key files and the one block pump.
#include "python/key_set.h"

#include <pybind11/stl.h>

#include <cstdio>
#include <cstdlib>

#include "blockio/block_pump.h"
#include "blockio/engine_supply.h"
#include "blockio/table_operations.h"
#include "cipher/group_count.h"
#include "cipher/key_set_from_phrase.h"
#include "cipher/key_set_matrices.h"
#include "keystore/key_file_bytes.h"
#include "keystore/key_files.h"
#include "pictures/key_matrices.h"
#include "pictures/worked_block.h"
#include "python/arguments.h"
#include "python/block_pumps.h"
#include "python/byte_buffers.h"
#include "python/matrix_arrays.h"
#include "python/module_error.h"
#include "python/traces.h"

namespace py = pybind11;

namespace tembris {

namespace {

// The matrices each origin fills: every key from a phrase, and what reading the key file
// fills from one.
bool holds(KeySet::Origin origin, const KeyMatrix& matrix) {
    switch (origin) {
        case KeySet::Origin::phrase:
            return true;
        case KeySet::Origin::public_key_file:
            return key_file_fills(KeyFileKind::public_key, matrix.member);
        case KeySet::Origin::private_key_file:
            return key_file_fills(KeyFileKind::private_key, matrix.member);
    }
    return false;
}

// The bytes a key-file writer puts on a stream.
template <typename Writer>
py::bytes written_bytes(const Crypto& C, Writer write) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* stream = ::open_memstream(&data, &size);
    if (stream == nullptr) {
        throw std::bad_alloc();
    }
    const bool whole = write(stream, C);
    std::fclose(stream);
    py::bytes bytes(data, size);
    std::free(data);
    if (!whole) {
        throw std::bad_alloc();
    }
    return bytes;
}

}  // namespace

KeySet::KeySet(std::unique_ptr<Crypto> C, Origin origin) : C_(std::move(C)), origin_(origin) {
    for (const KeyMatrix& k : key_matrices()) {
        if (holds(origin_, k)) {
            names_.emplace_back(k.name);
        }
    }
}

std::unique_ptr<KeySet> KeySet::from_phrase(const py::handle& groups, const py::handle& phrase) {
    const int n = group_count_argument(groups);
    const std::string bytes = phrase_argument(phrase);
    return std::make_unique<KeySet>(key_set_from_phrase(n, bytes), Origin::phrase);
}

std::unique_ptr<KeySet> KeySet::from_key_file(const py::handle& data, Origin origin,
                                              const std::string& name) {
    const HeldBytes bytes(data);
    const KeyFileKind kind =
        origin == Origin::public_key_file ? KeyFileKind::public_key : KeyFileKind::private_key;
    KeySetReading reading = key_set_from_key_file(bytes.bytes(), kind, name);
    if (!reading.ok()) {
        throw ModuleError(reading.text);
    }
    return std::make_unique<KeySet>(std::move(reading.key_set), origin);
}

int KeySet::groups() const { return groups_of_block_length(C_->unpadded_length); }

py::object KeySet::matrix(const std::string& name) const {
    const KeySetMatrix* entry = key_set_matrix(name);
    for (const std::string& held : names_) {
        if (entry != nullptr && held == name) {
            return matrix_array(*(C_.get()->*(entry->member)));
        }
    }
    std::string known;
    for (const std::string& held : names_) {
        known += (known.empty() ? "" : ", ") + held;
    }
    throw py::key_error("no matrix " + name + " in this key set; it holds " + known);
}

py::bytes KeySet::public_key_file() const { return written_bytes(*C_, write_public_key); }

py::bytes KeySet::private_key_file() const {
    require_private_key();
    return written_bytes(*C_, write_private_and_public_keys);
}

void KeySet::require_private_key() const {
    if (!can_decrypt()) {
        throw ModuleError(
            "a key set from a public-key file holds no private key: decryption needs the "
            "phrase or a private-key file, and tembris.attack decrypts with a public key");
    }
}

const FastEncryptor& KeySet::encryptor() {
    if (!encryptor_) {
        encryptor_ = build_encryptor(*C_);
    }
    return *encryptor_;
}

const FastDecryptor& KeySet::decryptor() {
    if (!decryptor_) {
        decryptor_ = build_decryptor(*C_);
    }
    return *decryptor_;
}

py::bytes KeySet::encrypt(const py::handle& data, bool framed, const py::handle& jobs) {
    const int threads = jobs_argument(jobs);
    const HeldBytes input(data);
    const TableEncryption operation(encryptor());
    if (framed) {
        return encrypt_framed_bytes(operation, input, threads);
    }
    return pump_raw_bytes(operation, input, threads);
}

py::bytes KeySet::decrypt(const py::handle& data, bool framed, const py::handle& jobs,
                          const std::string& name) {
    const int threads = jobs_argument(jobs);
    require_private_key();
    const HeldBytes input(data);
    const TableDecryption operation(decryptor());
    if (framed) {
        // A private key is no phrase: a wrong one is named as what it is.
        return decrypt_framed_bytes(
            operation, input, threads, name,
            origin_ == Origin::phrase ? FramedKey::key_set : FramedKey::private_key);
    }
    return pump_raw_bytes(operation, input, threads);
}

py::object KeySet::trace(const py::handle& block) {
    require_private_key();
    std::vector<uint8_t> bytes = default_worked_block(C_->unpadded_length);
    if (!block.is_none()) {
        const HeldBytes given(block);
        if (given.bytes().size() != static_cast<size_t>(block_bytes())) {
            throw ModuleError("block: a block of this key set is " + std::to_string(block_bytes()) +
                              " bytes, not " + std::to_string(given.bytes().size()));
        }
        bytes.assign(given.bytes().begin(), given.bytes().end());
    }
    return py::cast(worked_record(WorkedBlock(*C_, bytes)));
}

std::string KeySet::repr() const {
    const char* from = origin_ == Origin::phrase            ? "a phrase"
                       : origin_ == Origin::public_key_file ? "a public-key file"
                                                            : "a private-key file";
    return "<tembris.KeySet of " + std::to_string(groups()) + " groups (" +
           std::to_string(block_bits()) + "-bit blocks) from " + from + ">";
}

void add_key_set(py::module_& module) {
    py::class_<KeySet>(module, "KeySet",
                       "A key set: every key matrix of a group count and key phrase, or the keys "
                       "a key file holds.")
        .def(py::init(&KeySet::from_phrase), py::arg("groups"), py::arg("phrase"),
             "The key set of `groups` (1 to 5) groups of 24 bits and a key phrase (str as "
             "UTF-8, or bytes): the same two always give the same keys. Only the first 254 "
             "bytes of the phrase count (a UserWarning says so); an empty phrase, or one "
             "holding a line end or a zero byte, raises tembris.Error.")
        .def_static(
            "from_public_key_file",
            [](const py::handle& data, const std::string& name) {
                return KeySet::from_key_file(data, KeySet::Origin::public_key_file, name);
            },
            py::arg("data"), py::arg("name") = "data",
            "The key set of a public-key file's contents (bytes-like, not a path): it "
            "encrypts and holds public_key_K only. A file that is not one raises "
            "tembris.Error with the reason, naming the data by `name`.")
        .def_static(
            "from_private_key_file",
            [](const py::handle& data, const std::string& name) {
                return KeySet::from_key_file(data, KeySet::Origin::private_key_file, name);
            },
            py::arg("data"), py::arg("name") = "data",
            "The key set of a private-key file's contents (bytes-like, not a path): it "
            "encrypts and decrypts. A file that is not one raises tembris.Error with the "
            "reason, naming the data by `name`.")
        .def_property_readonly("groups", &KeySet::groups, "groups of 24 bits in a block")
        .def_property_readonly("block_bits", &KeySet::block_bits, "bits in a block: 24 * groups")
        .def_property_readonly("block_bytes", &KeySet::block_bytes, "bytes in a block: 3 * groups")
        .def_property_readonly("names", &KeySet::names,
                               "the key matrices it holds, in the order key generation builds "
                               "them")
        .def("__getitem__", &KeySet::matrix, py::arg("name"),
             "The matrix of that name as a read-only numpy array of uint8 0/1, rows x columns.")
        .def("__contains__",
             [](const KeySet& ks, const std::string& name) {
                 for (const std::string& held : ks.names()) {
                     if (held == name) {
                         return true;
                     }
                 }
                 return false;
             })
        .def("public_key_file", &KeySet::public_key_file,
             "The bytes of the public-key file `tembris keygen` writes.")
        .def("private_key_file", &KeySet::private_key_file,
             "The bytes of the private-key file `tembris keygen --private-key-out` writes.")
        .def("encrypt", &KeySet::encrypt, py::arg("data"), py::kw_only(), py::arg("framed") = true,
             py::arg("jobs") = py::none(),
             "The bytes `tembris encrypt` writes for `data` (any bytes-like object): framed, or "
             "raw blocks when framed=False (as --raw). jobs=None is the command line's "
             "default; the GIL is released while the blocks are encrypted.")
        .def("decrypt", &KeySet::decrypt, py::arg("data"), py::kw_only(), py::arg("framed") = true,
             py::arg("jobs") = py::none(), py::arg("name") = "data",
             "The bytes `tembris decrypt` writes for `data`: a wrong key or a damaged file "
             "raises tembris.Error naming the data by `name`. framed=False reads raw blocks "
             "(as --raw). The GIL is released while the blocks are decrypted.")
        .def("trace", &KeySet::trace, py::arg("block") = py::none(),
             "One block (block_bytes bytes; the report's default when omitted) through "
             "encryption and decryption: every working vector and the peeling steps.")
        .def("__repr__", &KeySet::repr);
}

}  // namespace tembris
