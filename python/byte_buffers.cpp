// Bytes-like arguments and bytes results.
#include "python/byte_buffers.h"

#include <pythread.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tembris {

HeldBytes::HeldBytes(const pybind11::handle& object, const char* name) {
    if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_ND | PyBUF_FORMAT) != 0) {
        throw pybind11::error_already_set();
    }
    if (view_.itemsize != 1) {
        const std::string size = std::to_string(view_.itemsize);
        PyBuffer_Release(&view_);
        throw pybind11::type_error(std::string(name) + " must be bytes, not an array of " + size +
                                   "-byte items; tembris.from_bits turns bits into bytes");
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

void PresizedSink::place(size_t offset, const uint8_t* bytes, size_t count) {
    if (offset > capacity_ || count > capacity_ - offset) {
        throw std::logic_error("the output outgrew the size foreseen for it");
    }
    if (count > 0) {
        std::memcpy(bytes_ + offset, bytes, count);
    }
}

namespace {

std::atomic<unsigned long> main_thread{0};

}  // namespace

void note_main_thread() {
    main_thread = pybind11::module_::import("threading")
                      .attr("main_thread")()
                      .attr("ident")
                      .cast<unsigned long>();
}

size_t InterruptibleSource::read(uint8_t* bytes, size_t count) {
    if (!first_read_ && PyThread_get_thread_ident() == main_thread) {
        pybind11::gil_scoped_acquire locked;
        if (PyErr_CheckSignals() != 0) {
            throw pybind11::error_already_set();
        }
    }
    first_read_ = false;
    const size_t n = MemorySource::read(bytes, count);
    left_ -= n;
    return n;
}

namespace {

// A large result is written once, from end to end: on pages of 2 MiB it takes a fault of
// the system for every 2 MiB instead of every 4 KiB. Only the whole large pages inside it.
void ask_for_large_pages(char* bytes, size_t count) {
    constexpr uintptr_t large_page = uintptr_t{1} << 21;
    const auto start = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t first = (start + large_page - 1) & ~(large_page - 1);
    const uintptr_t end = (start + count) & ~(large_page - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

}  // namespace

pybind11::bytes bytes_without_gil(size_t capacity, const std::function<void(PresizedSink&)>& work) {
    PyObject* made = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(capacity));
    if (made == nullptr) {
        throw pybind11::error_already_set();
    }
    ask_for_large_pages(PyBytes_AS_STRING(made), capacity);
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
