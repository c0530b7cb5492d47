// tembris.KeySet over the engine, the key files and the one block pump.
#include "python/key_set.h"

#include <pybind11/stl.h>

#include <cctype>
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
#include "pictures/matrix_svg.h"
#include "pictures/report_page.h"
#include "pictures/worked_block.h"
#include "python/arguments.h"
#include "python/bit_arrays.h"
#include "python/block_pumps.h"
#include "python/byte_buffers.h"
#include "python/matrix_arrays.h"
#include "python/module_error.h"
#include "python/traces.h"
#include "random/key_phrase_checks.h"
#include "random/key_phrase_source.h"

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

KeySet::KeySet(std::unique_ptr<Crypto> C, Origin origin, std::string phrase)
    : C_(std::move(C)), origin_(origin), phrase_(std::move(phrase)) {
    for (const KeyMatrix& k : key_matrices()) {
        if (holds(origin_, k)) {
            names_.emplace_back(k.name);
        }
    }
}

std::unique_ptr<KeySet> KeySet::from_phrase(const py::handle& groups, const py::handle& phrase) {
    const int n = group_count_argument(groups);
    const std::string bytes = phrase_argument(phrase);
    // Kept as the bytes that count: the same keys again, without the warning a second time.
    return std::make_unique<KeySet>(key_set_from_phrase(n, bytes), Origin::phrase,
                                    bytes.substr(0, static_cast<size_t>(key_phrase_bytes_kept)));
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

int KeySet::groups() const { return groups_of(*C_); }

py::object KeySet::matrix(const std::string& name) const {
    require_matrix(name);
    return matrix_array(*(C_.get()->*(key_set_matrix(name)->member)));
}

void KeySet::require_matrix(const std::string& name) const {
    const KeySetMatrix* entry = key_set_matrix(name);
    for (const std::string& held : names_) {
        if (entry != nullptr && held == name) {
            return;
        }
    }
    std::string known;
    for (const std::string& held : names_) {
        known += (known.empty() ? "" : ", ") + held;
    }
    throw py::key_error("no matrix " + name + " in this key set; it holds " + known);
}

py::object KeySet::phrase() const {
    if (origin_ != Origin::phrase) {
        return py::none();
    }
    return py::bytes(phrase_);
}

py::tuple KeySet::jumble() const {
    require_matrix("key_Jumble");
    // The word of row i of key_Jumble, as key assembly reads it.
    const BitMatrix& J = *C_->key_Jumble;
    py::tuple groups(J.number_of_rows);
    for (int16_t i = 0; i < J.number_of_rows; ++i) {
        groups[static_cast<size_t>(i)] = py::int_(J.bm[i * J.row_width]);
    }
    return groups;
}

std::string KeySet::picture(const std::string& name) const {
    require_matrix(name);
    return key_matrix_svg_document(*C_, name);
}

std::string KeySet::html() const {
    // A notebook's output is some 900 pixels wide: each picture in a frame of a third of
    // that, which it shrinks to in proportion.
    const std::string frame = "<figure style=\"margin:0;width:300px\">";
    std::string out = "<div style=\"display:flex;flex-wrap:wrap;gap:1em\">";
    for (const std::string& name : names_) {
        const BitMatrix& m = *key_matrix(*C_, name);
        PictureLabel label;
        label.name = name;
        label.caption = matrix_caption(name, m);
        label.slot_width = triple_slot_width(*C_, name);
        out += frame + "<figcaption>" + label.caption + "</figcaption>";
        out += matrix_svg_element(m, label) + "</figure>";
    }
    return out + "</div>";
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
    const int asked = jobs_argument(jobs);
    const HeldBytes input(data);
    const int threads = jobs_for(asked, input.bytes().size());
    const TableEncryption operation(encryptor());
    if (framed) {
        return encrypt_framed_bytes(operation, input, threads);
    }
    return pump_raw_bytes(operation, input.bytes(), threads);
}

py::bytes KeySet::decrypt(const py::handle& data, bool framed, const py::handle& jobs,
                          const std::string& name) {
    const int asked = jobs_argument(jobs);
    require_private_key();
    const HeldBytes input(data);
    const int threads = jobs_for(asked, input.bytes().size());
    const TableDecryption operation(decryptor());
    if (framed) {
        // A private key is no phrase: a wrong one is named as what it is.
        return decrypt_framed_bytes(
            operation, input, threads, name,
            origin_ == Origin::phrase ? FramedKey::key_set : FramedKey::private_key);
    }
    return pump_raw_bytes(operation, input.bytes(), threads);
}

py::array_t<uint8_t> KeySet::encrypt_blocks(const py::handle& blocks) {
    return blocks_through(blocks, block_bits(), "blocks", [&](std::span<const uint8_t> bytes) {
        return pump_raw_bytes(TableEncryption(encryptor()), bytes, jobs_for(0, bytes.size()));
    });
}

py::array_t<uint8_t> KeySet::decrypt_blocks(const py::handle& blocks) {
    require_private_key();
    return blocks_through(blocks, block_bits(), "blocks", [&](std::span<const uint8_t> bytes) {
        return pump_raw_bytes(TableDecryption(decryptor()), bytes, jobs_for(0, bytes.size()));
    });
}

py::object KeySet::trace(const py::handle& block) {
    require_private_key();
    std::vector<uint8_t> bytes = default_worked_block(C_->unpadded_length);
    if (!block.is_none()) {
        const HeldBytes given(block, "block");
        if (given.bytes().size() != static_cast<size_t>(block_bytes())) {
            throw ModuleError("block: a block of this key set is " + std::to_string(block_bytes()) +
                              " bytes, not " + std::to_string(given.bytes().size()));
        }
        bytes.assign(given.bytes().begin(), given.bytes().end());
    }
    const WorkedBlock worked(*C_, bytes);
    WorkedRecord record = worked_record(worked);
    record.html = worked_block_section(*C_, worked);
    return py::cast(std::move(record));
}

std::string KeySet::repr() const {
    const char* from = origin_ == Origin::phrase            ? "a phrase"
                       : origin_ == Origin::public_key_file ? "a public-key file"
                                                            : "a private-key file";
    return "<tembris.KeySet of " + groups_text(groups()) + " (" + std::to_string(block_bits()) +
           "-bit blocks) from " + from + ">";
}

namespace {

const std::string bits_order =
    "Bit k of byte b (least significant bit first) is bit 8b + k of a block, as in every "
    "vector of a trace.";

}  // namespace

void add_key_set(py::module_& module) {
    const std::string bits = std::to_string(bits_per_group);
    std::string cut = cut_phrase_warning();
    cut[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cut[0])));
    py::class_<KeySet>(module, "KeySet",
                       "A key set: every key matrix of a group count and key phrase, or the keys "
                       "a key file holds.")
        .def(py::init(&KeySet::from_phrase), py::arg("groups"), py::arg("phrase"),
             ("The key set of `groups` (" + group_count_range() + ") groups of " + bits +
              " bits and a key phrase (str as UTF-8, or bytes): the same two always give the "
              "same keys. " +
              cut +
              " (a UserWarning says so); an empty phrase, or one holding a line end or a zero "
              "byte, raises tembris.Error. It pickles as its group count and phrase: the "
              "pickle holds the phrase.")
                 .c_str())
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
        .def_property_readonly("groups", &KeySet::groups,
                               ("groups of " + bits + " bits in a block").c_str())
        .def_property_readonly("block_bits", &KeySet::block_bits,
                               ("bits in a block: " + bits + " * groups").c_str())
        .def_property_readonly(
            "block_bytes", &KeySet::block_bytes,
            ("bytes in a block: " + std::to_string(bytes_per_group) + " * groups").c_str())
        .def_property_readonly("names", &KeySet::names,
                               "the key matrices it holds, in the order key generation builds "
                               "them")
        .def_property_readonly("_phrase", &KeySet::phrase)
        .def_property_readonly("_can_decrypt", &KeySet::can_decrypt)
        .def_property_readonly(
            "jumble", &KeySet::jumble,
            "key_Jumble as a tuple of ints: row group i of public_key_K is row group jumble[i] "
            "of key_T_to_be_jumbled.")
        .def("matrix", &KeySet::matrix, py::arg("name"),
             "The matrix of that name as a read-only numpy array of uint8 0/1, rows x columns; "
             "KeyError for a matrix it does not hold. Built once, then the same array.")
        .def("picture_svg", &KeySet::picture, py::arg("name"),
             "The picture of one matrix, the SVG that `tembris show --format svg` writes.")
        .def("html", &KeySet::html)
        .def("public_key_file", &KeySet::public_key_file,
             "The bytes of the public-key file `tembris keygen` writes.")
        .def("private_key_file", &KeySet::private_key_file,
             "The bytes of the private-key file `tembris keygen --private-key-out` writes.")
        .def("encrypt", &KeySet::encrypt, py::arg("data"), py::arg("framed") = true,
             py::arg("jobs") = py::none(),
             "The bytes `tembris encrypt` writes for `data`: framed, or raw blocks when "
             "framed=False (as --raw). `data` is bytes, bytearray, or a memoryview or numpy "
             "array of one-byte items (an array of wider items is refused; tembris.from_bits "
             "turns bits into bytes). jobs=None is the command line's default; the GIL is "
             "released while the blocks are encrypted, and Ctrl-C stops the call.")
        .def("decrypt", &KeySet::decrypt, py::arg("data"), py::arg("framed") = true,
             py::arg("jobs") = py::none(), py::arg("name") = "data",
             "The bytes `tembris decrypt` writes for `data` (bytes-like, as for encrypt): a "
             "wrong key or a damaged file raises tembris.Error naming the data by `name`. "
             "framed=False reads raw blocks (as --raw). The GIL is released while the blocks "
             "are decrypted, and Ctrl-C stops the call.")
        .def("encrypt_blocks", &KeySet::encrypt_blocks, py::arg("blocks"),
             ("N blocks x block_bits bits (an array of integers or bools, 0 and 1 only) "
              "encrypted block by block, as the raw bytes are: a new uint8 array of the same "
              "shape. " +
              bits_order)
                 .c_str())
        .def("decrypt_blocks", &KeySet::decrypt_blocks, py::arg("blocks"),
             ("N ciphertext blocks x block_bits bits decrypted block by block: a new uint8 "
              "array of the same shape. " +
              bits_order)
                 .c_str())
        .def("trace", &KeySet::trace, py::arg("block") = py::none(),
             "One block (block_bytes bytes; the report's default when omitted) through "
             "encryption and decryption: every working vector and the peeling steps.")
        .def("__repr__", &KeySet::repr);
}

}  // namespace tembris
