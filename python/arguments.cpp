// Argument checks of the module.
#include "python/arguments.h"

#include "blockio/job_count.h"
#include "cipher/group_count.h"
#include "platform/value_range.h"
#include "python/byte_buffers.h"
#include "python/module_error.h"
#include "random/key_phrase_checks.h"

namespace tembris {

namespace {

// A Python int of any size, in [low, high].
long long int_in_range(const pybind11::handle& value, const char* name, long long low,
                       long long high) {
    if (!PyLong_Check(value.ptr())) {
        throw pybind11::type_error(std::string(name) + " must be an int, not " +
                                   std::string(pybind11::str(value.get_type().attr("__name__"))));
    }
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0 || n < low || n > high) {
        throw ModuleError(std::string(name) + ": " +
                          value_not_in_range(std::string(pybind11::str(value)), low, high));
    }
    return n;
}

}  // namespace

int group_count_argument(const pybind11::handle& groups) {
    return static_cast<int>(int_in_range(groups, "groups", fewest_groups, most_groups));
}

int jobs_argument(const pybind11::handle& jobs) {
    if (jobs.is_none()) {
        return default_jobs();
    }
    return static_cast<int>(int_in_range(jobs, "jobs", fewest_jobs, most_jobs));
}

std::string phrase_argument(const pybind11::handle& phrase) {
    std::string bytes;
    if (PyUnicode_Check(phrase.ptr())) {
        bytes = phrase.cast<std::string>();
    } else if (PyObject_CheckBuffer(phrase.ptr())) {
        const HeldBytes held(phrase);
        bytes.assign(held.bytes().begin(), held.bytes().end());
    } else {
        throw pybind11::type_error("phrase must be str or bytes, not " +
                                   std::string(pybind11::str(phrase.get_type().attr("__name__"))));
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
