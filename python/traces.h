// A block traced step by step, as Python records: the worked block of the report and the
// attack's recovery.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "cryptanalysis/attack_view.h"
#include "pictures/worked_block.h"

namespace tembris {

// One step of the peeling, as the report's table lists it.
struct PeelingRecord {
    int triple = 0;           // n
    pybind11::tuple bits;     // bits n, a + n, 2a + n of intermediate_text as read
    int offset = 0;           // the offset they decode to
    pybind11::tuple pair;     // the plaintext pair that offset stands for
    int x_bit = 0;            // bit n of X
    int removed_row = 0;      // 4n + offset, the row of key_T_with_noise XORed out
    pybind11::array before;   // intermediate_text as the step reads it
    pybind11::array removed;  // that row
};

struct WorkedRecord {
    pybind11::bytes block;
    pybind11::dict vectors;        // name -> array, in the order the block passes them
    pybind11::list selected_rows;  // the rows of public_key_K the block selects
    pybind11::list steps;          // PeelingRecord, triple 0 first
    std::string html;              // the report's worked-block section of it
};

// One step of the attack's recovery.
struct AttackRecord {
    int step = 0;          // s
    int group = 0;         // the row group peeled s-th: plaintext pair `group`
    pybind11::tuple bits;  // coordinates 2s and 2s + 1 as read: the pair itself
    int offset = 0;        // the row of the group selected
};

struct AttackTraceRecord {
    pybind11::array coordinates;  // (ciphertext XOR base) in the attack's coordinates
    pybind11::list steps;         // AttackRecord, in peeling order
    pybind11::array recovered;    // the block recovered, as a vector of bits
    pybind11::bytes block;        // the same as bytes
    std::string html;             // the report's attack section of it
};

WorkedRecord worked_record(const WorkedBlock& worked);
AttackTraceRecord attack_trace_record(const AttackTrace& trace);

// Adds the four record types to the module.
void add_traces(pybind11::module_& module);

}  // namespace tembris
