// Bytes-like arguments and bytes results.
#include "python/byte_buffers.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tembris {

HeldBytes::HeldBytes(const pybind11::handle& object) {
    if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0) {
        throw pybind11::error_already_set();
    }
}

HeldBytes::~HeldBytes() { PyBuffer_Release(&view_); }

void PresizedSink::write(const uint8_t* bytes, size_t count) {
    if (count > capacity_ - written_) {
        throw std::logic_error("the output outgrew the size foreseen for it");
    }
    if (count > 0) {
        std::memcpy(bytes_ + written_, bytes, count);
    }
    written_ += count;
}

pybind11::bytes bytes_without_gil(size_t capacity, const std::function<void(ByteSink&)>& work) {
    PyObject* made = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(capacity));
    if (made == nullptr) {
        throw pybind11::error_already_set();
    }
    size_t written = 0;
    {
        pybind11::bytes guard = pybind11::reinterpret_steal<pybind11::bytes>(made);
        {
            pybind11::gil_scoped_release unlocked;
            PresizedSink sink(reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(made)), capacity);
            work(sink);
            written = sink.written();
        }
        guard.release();
    }
    if (written != capacity && _PyBytes_Resize(&made, static_cast<Py_ssize_t>(written)) != 0) {
        throw pybind11::error_already_set();
    }
    return pybind11::reinterpret_steal<pybind11::bytes>(made);
}

}  // namespace tembris
