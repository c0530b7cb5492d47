// The trace records and their Python types.
#include "python/traces.h"

#include <string>
#include <vector>

#include "blockio/byte_packing.h"
#include "cipher/pair_mapping.h"
#include "python/matrix_arrays.h"

namespace py = pybind11;

namespace tembris {

namespace {

py::tuple pair_of(int16_t offset) {
    return py::make_tuple(first_bit_of_offset(offset), second_bit_of_offset(offset));
}

std::string tuple_text(const py::tuple& tuple) { return std::string(py::repr(tuple)); }

}  // namespace

WorkedRecord worked_record(const WorkedBlock& worked) {
    WorkedRecord record;
    record.block =
        py::bytes(reinterpret_cast<const char*>(worked.block().data()), worked.block().size());
    for (const TracedVector& v : worked.vectors()) {
        record.vectors[py::str(v.name)] = vector_array(*v.bits);
    }
    for (const int16_t row : worked.selected_rows()) {
        record.selected_rows.append(row);
    }
    for (const PeelingStep& s : worked.steps()) {
        PeelingRecord step;
        step.triple = s.triple;
        step.bits = py::make_tuple(s.slots[0], s.slots[1], s.slots[2]);
        step.offset = s.offset;
        step.pair = pair_of(s.offset);
        step.x_bit = s.inner_bit;
        step.removed_row = s.removed_row;
        step.before = vector_array(*s.before);
        step.removed = vector_array(*s.removed);
        record.steps.append(py::cast(std::move(step)));
    }
    return record;
}

AttackTraceRecord attack_trace_record(const AttackTrace& trace) {
    AttackTraceRecord record;
    record.coordinates = vector_array(*trace.coordinates);
    for (const AttackStep& s : trace.steps) {
        AttackRecord step;
        step.step = s.step;
        step.group = s.group;
        step.bits = py::make_tuple(s.bits[0], s.bits[1]);
        step.offset = s.offset;
        record.steps.append(py::cast(std::move(step)));
    }
    record.recovered = vector_array(*trace.recovered);
    std::vector<uint8_t> bytes(static_cast<size_t>(trace.recovered->number_of_columns / 8));
    vector_to_bytes(*trace.recovered, bytes.size(), bytes.data());
    record.block = py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return record;
}

void add_traces(py::module_& module) {
    py::class_<PeelingRecord>(module, "PeelingStep",
                              "One step of the peeling: column triple n read, decoded and its "
                              "row of key_T_with_noise removed.")
        .def_readonly("triple", &PeelingRecord::triple, "n, the column triple read")
        .def_readonly("bits", &PeelingRecord::bits,
                      "bits n, a + n and 2a + n of intermediate_text as the step reads them")
        .def_readonly("offset", &PeelingRecord::offset, "the offset the three bits decode to")
        .def_readonly("pair", &PeelingRecord::pair,
                      "the plaintext bit pair (first, second) that offset stands for")
        .def_readonly("x_bit", &PeelingRecord::x_bit, "bit n of X")
        .def_readonly("removed_row", &PeelingRecord::removed_row,
                      "4n + offset: the row of key_T_with_noise XORed out")
        .def_readonly("before", &PeelingRecord::before, "intermediate_text as the step reads it")
        .def_readonly("removed", &PeelingRecord::removed, "the row removed")
        .def("__repr__", [](const PeelingRecord& s) {
            return "PeelingStep(triple=" + std::to_string(s.triple) +
                   ", bits=" + tuple_text(s.bits) + ", offset=" + std::to_string(s.offset) +
                   ", pair=" + tuple_text(s.pair) + ", x_bit=" + std::to_string(s.x_bit) +
                   ", removed_row=" + std::to_string(s.removed_row) + ")";
        });
    py::class_<WorkedRecord>(module, "Trace",
                             "One block through encryption and decryption, as the report shows "
                             "it.")
        .def_readonly("block", &WorkedRecord::block, "the block traced")
        .def_property_readonly(
            "vectors", [](const WorkedRecord& t) { return py::dict(t.vectors.attr("copy")()); },
            "every working vector as the block operations left it, in the order the block passes "
            "through them: name -> array of bits, bit k (least significant first) of byte b at "
            "index 8b + k (a new dict each time)")
        .def_readonly("selected_rows", &WorkedRecord::selected_rows,
                      "the rows of public_key_K that expanded_text selects, one a row group")
        .def_readonly("steps", &WorkedRecord::steps, "the peeling steps, triple 0 first")
        .def("_repr_html_", [](const WorkedRecord& t) { return t.html; })
        .def("__repr__", [](const WorkedRecord& t) {
            return "Trace(block=" + std::string(py::repr(t.block)) + ", " +
                   std::to_string(py::len(t.steps)) + " peeling steps)";
        });
    py::class_<AttackRecord>(module, "AttackStep",
                             "One step of the attack's recovery: the group peeled s-th reads "
                             "its two coordinates.")
        .def_readonly("step", &AttackRecord::step, "s, the place in peeling order")
        .def_readonly("group", &AttackRecord::group,
                      "the row group peeled: the plaintext pair it gives")
        .def_readonly("bits", &AttackRecord::bits, "coordinates 2s and 2s + 1 as read")
        .def_readonly("offset", &AttackRecord::offset, "the row of the group selected")
        .def("__repr__", [](const AttackRecord& s) {
            return "AttackStep(step=" + std::to_string(s.step) +
                   ", group=" + std::to_string(s.group) + ", bits=" + tuple_text(s.bits) +
                   ", offset=" + std::to_string(s.offset) + ")";
        });
    py::class_<AttackTraceRecord>(module, "AttackTrace",
                                  "One ciphertext block recovered from the public key alone.")
        .def_readonly("coordinates", &AttackTraceRecord::coordinates,
                      "the ciphertext XOR the rows' base, in the attack's coordinates")
        .def_readonly("steps", &AttackTraceRecord::steps, "the steps, in peeling order")
        .def_readonly("recovered", &AttackTraceRecord::recovered,
                      "the plaintext block recovered, as bits: bit k (least significant first) of "
                      "byte b at index 8b + k")
        .def_readonly("block", &AttackTraceRecord::block, "the plaintext block as bytes")
        .def("_repr_html_", [](const AttackTraceRecord& t) { return t.html; })
        .def("__repr__", [](const AttackTraceRecord& t) {
            return "AttackTrace(block=" + std::string(py::repr(t.block)) + ", " +
                   std::to_string(py::len(t.steps)) + " steps)";
        });
}

}  // namespace tembris
