// Argument checks of the module.
#include "python/arguments.h"

#include "blockio/block_pump.h"
#include "blockio/job_count.h"
#include "cipher/group_count.h"
#include "platform/value_range.h"
#include "python/byte_buffers.h"
#include "python/module_error.h"
#include "random/key_phrase_checks.h"

namespace tembris {

namespace {

std::string type_name(const pybind11::handle& value) {
    return std::string(pybind11::str(value.get_type().attr("__name__")));
}

// Python's bool and numpy's, which both have __index__.
bool is_bool(const pybind11::handle& value) {
    if (PyBool_Check(value.ptr())) {
        return true;
    }
    return !PyLong_CheckExact(value.ptr()) &&
           pybind11::isinstance(value, pybind11::module_::import("numpy").attr("bool_"));
}

// An integer of any size (an int, or anything with __index__, as numpy's integers), in
// [low, high]. A bool is an int to Python but never a count: True would be one group.
long long int_in_range(const pybind11::handle& value, const char* name, long long low,
                       long long high) {
    if (is_bool(value) || !PyIndex_Check(value.ptr())) {
        throw pybind11::type_error(std::string(name) + " must be an int, not " + type_name(value));
    }
    const pybind11::object index =
        pybind11::reinterpret_steal<pybind11::object>(PyNumber_Index(value.ptr()));
    if (!index) {
        throw pybind11::error_already_set();
    }
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || n < low || n > high) {
        throw ModuleError(std::string(name) + ": " +
                          value_not_in_range(std::string(pybind11::str(index)), low, high));
    }
    return n;
}

// A str as UTF-8; a lone surrogate (as os.fsdecode leaves for bytes that are no UTF-8) has
// no UTF-8 form, and is named by its position, from 0, as Python's own codec names it.
std::string utf8_of(const pybind11::handle& text, const char* name) {
    Py_ssize_t size = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes != nullptr) {
        return std::string(bytes, static_cast<size_t>(size));
    }
    pybind11::error_already_set failure;
    if (!failure.matches(PyExc_UnicodeEncodeError)) {
        throw failure;
    }
    Py_ssize_t position = 0;
    PyUnicodeEncodeError_GetStart(failure.value().ptr(), &position);
    throw ModuleError(std::string(name) + ": position " + std::to_string(position) +
                      " cannot be written in UTF-8 (a lone surrogate)");
}

}  // namespace

int group_count_argument(const pybind11::handle& groups) {
    return static_cast<int>(int_in_range(groups, "groups", fewest_groups, most_groups));
}

int jobs_argument(const pybind11::handle& jobs) {
    if (jobs.is_none()) {
        return 0;
    }
    return static_cast<int>(int_in_range(jobs, "jobs", fewest_jobs, most_jobs));
}

int jobs_for(int asked, size_t input_bytes) {
    if (asked != 0) {
        return asked;
    }
    return input_bytes <= pump_buffer_bytes ? 1 : default_jobs();
}

std::string phrase_argument(const pybind11::handle& phrase) {
    std::string bytes;
    if (PyUnicode_Check(phrase.ptr())) {
        bytes = utf8_of(phrase, "phrase");
    } else if (PyObject_CheckBuffer(phrase.ptr())) {
        const HeldBytes held(phrase);
        bytes.assign(held.bytes().begin(), held.bytes().end());
    } else {
        throw pybind11::type_error("phrase must be str or bytes, not " + type_name(phrase));
    }
    const PhraseRefusal refusal = phrase_refusal(bytes);
    if (refusal != PhraseRefusal::none) {
        throw ModuleError(phrase_refusal_text(refusal));
    }
    if (phrase_is_cut(bytes)) {
        if (PyErr_WarnEx(PyExc_UserWarning, cut_phrase_warning().c_str(), 1) != 0) {
            throw pybind11::error_already_set();
        }
    }
    return bytes;
}

}  // namespace tembris
