// The attack for Python, over cryptanalysis/ and the one block pump.
#include "python/attack.h"

#include "blockio/byte_packing.h"
#include "cipher/group_count.h"
#include "cryptanalysis/attack_structure.h"
#include "cryptanalysis/attack_view.h"
#include "cryptanalysis/table_attack.h"
#include "keystore/key_file_bytes.h"
#include "pictures/attack_section.h"
#include "python/arguments.h"
#include "python/bit_arrays.h"
#include "python/block_pumps.h"
#include "python/byte_buffers.h"
#include "python/matrix_arrays.h"
#include "python/module_error.h"
#include "python/traces.h"

namespace py = pybind11;

namespace tembris {

Attack::Attack(std::unique_ptr<Crypto> C, PeelingChain chain)
    : C_(std::move(C)), chain_(std::move(chain)) {}

std::unique_ptr<Attack> Attack::of_public_key_file(const py::handle& data,
                                                   const std::string& name) {
    const HeldBytes bytes(data);
    KeySetReading reading = key_set_from_key_file(bytes.bytes(), KeyFileKind::public_key, name);
    if (!reading.ok()) {
        throw ModuleError(reading.text);
    }
    AttackStructure structure = attack_structure_of(*reading.key_set->public_key_K, name);
    if (!structure.ok()) {
        throw ModuleError(structure.refusal);
    }
    return std::unique_ptr<Attack>(
        new Attack(std::move(reading.key_set), std::move(*structure.chain)));
}

int Attack::groups() const { return groups_of(*C_); }

py::object Attack::view() const { return matrix_array(*attack_view(chain_)); }

py::list Attack::order() const {
    py::list groups;
    for (int16_t s = 0; s < chain_.groups(); ++s) {
        groups.append(chain_.peeled_group(s));
    }
    return groups;
}

const FastAttack& Attack::tables() {
    if (!tables_) {
        tables_ = std::make_unique<const FastAttack>(chain_);
    }
    return *tables_;
}

py::bytes Attack::decrypt(const py::handle& data, bool framed, const py::handle& jobs,
                          const std::string& name) {
    const int asked = jobs_argument(jobs);
    const HeldBytes input(data);
    const int threads = jobs_for(asked, input.bytes().size());
    const TableAttack operation(tables());
    if (framed) {
        return decrypt_framed_bytes(operation, input, threads, name, FramedKey::public_key);
    }
    return pump_raw_bytes(operation, input.bytes(), threads);
}

py::array_t<uint8_t> Attack::decrypt_blocks(const py::handle& blocks) {
    return blocks_through(
        blocks, C_->unpadded_length, "blocks", [&](std::span<const uint8_t> bytes) {
            return pump_raw_bytes(TableAttack(tables()), bytes, jobs_for(0, bytes.size()));
        });
}

std::string Attack::view_svg() const { return attack_view_svg_document(chain_); }

py::object Attack::trace(const py::handle& ciphertext_block) const {
    const HeldBytes given(ciphertext_block, "ciphertext_block");
    if (given.bytes().size() != static_cast<size_t>(block_bytes())) {
        throw ModuleError("ciphertext_block: a block of this key is " +
                          std::to_string(block_bytes()) + " bytes, not " +
                          std::to_string(given.bytes().size()));
    }
    BitMatrix encrypted(1, C_->unpadded_length);
    bytes_to_vector(given.bytes().data(), given.bytes().size(), encrypted);
    AttackTraceRecord record = attack_trace_record(trace_attack(chain_, encrypted));
    AttackSectionInput section;
    section.chain = &chain_;
    section.public_key_K = C_->public_key_K;
    section.encrypted_text = &encrypted;
    const std::string_view block(PyBytes_AS_STRING(record.block.ptr()),
                                 static_cast<size_t>(PyBytes_GET_SIZE(record.block.ptr())));
    section.block.assign(block.begin(), block.end());
    record.html = attack_section(section);
    return py::cast(std::move(record));
}

void add_attack(py::module_& module) {
    py::class_<Attack>(module, "Attack",
                       "The attack on one public key: its row groups in peeling order, found "
                       "from public_key_K alone, and ciphertext decrypted without the private "
                       "key.")
        .def_property_readonly(
            "groups", &Attack::groups,
            ("groups of " + std::to_string(bits_per_group) + " bits in a block").c_str())
        .def_property_readonly("block_bytes", &Attack::block_bytes, "bytes in a block")
        .def_property_readonly("view", &Attack::view,
                               "attack_view_of_public_key_K: the key's differences in the "
                               "attack's coordinates, a staircase, as a read-only array")
        .def_property_readonly("order", &Attack::order, "the row groups in the order they peel")
        .def("decrypt", &Attack::decrypt, py::arg("data"), py::arg("framed") = true,
             py::arg("jobs") = py::none(), py::arg("name") = "data",
             "The bytes `tembris attack` writes for `data`, a ciphertext made with this public "
             "key: framed, or raw blocks when framed=False (as --raw). The GIL is released "
             "while the blocks are recovered.")
        .def("decrypt_blocks", &Attack::decrypt_blocks, py::arg("blocks"),
             "N ciphertext blocks x block bits (an array of integers or bools, 0 and 1 only) "
             "recovered block by block: a new uint8 array of the same shape. Bit k of byte b "
             "(least significant bit first) is bit 8b + k of a block, as in every vector of a "
             "trace.")
        .def("view_svg", &Attack::view_svg)
        .def("trace", &Attack::trace, py::arg("ciphertext_block"),
             "One ciphertext block (block_bytes bytes) recovered step by step.")
        .def("__repr__", [](const Attack& a) {
            return "<tembris.Attack on a public key of " + groups_text(a.groups()) + ">";
        });
    module.def(
        "attack",
        [](const py::handle& public_key_file, const std::string& name) {
            return Attack::of_public_key_file(public_key_file, name);
        },
        py::arg("public_key_file"), py::arg("name") = "data",
        "The attack on a public-key file's contents (bytes-like), or tembris.Error when the "
        "file is no public key or the key lacks the structure the attack needs.");
}

}  // namespace tembris
