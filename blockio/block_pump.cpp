// The block pump: one loop for one job, a pipeline of reader, workers and writer for more.
#include "blockio/block_pump.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

#include "blockio/page_buffer.h"

namespace tembris {

void PumpHook::close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) {
    (void)total;
    if (!tail.empty()) {
        tail.resize(block_bytes, 0);
    }
}

size_t pump_buffer_capacity(size_t block_bytes, size_t buffer_bytes) {
    const size_t both = std::lcm(block_bytes, PageBuffer::page_bytes);
    if (buffer_bytes >= both) {
        return buffer_bytes / both * both;
    }
    return std::max<size_t>(1, buffer_bytes / block_bytes) * block_bytes;
}

namespace {

// The memory of one buffer, transformed in place: the block operations take `in` equal to
// `out`. A header read before the pump (or written before its output) shifts the file's
// offsets by its length; the buffer's bytes are shifted as much, so that the system's copies
// between the file's pages and the buffer line up on the header's side, and the lead finds
// its room in front of the output. A second buffer for the output, to line up the other side
// too, cost more than the copy it eased: twice the memory the blocks pass through (the
// caches' share of a buffer), twice the pages first touched, and a framed file's
// threaded run on two processors took 1.15 x as long as in place.
class BufferMemory {
  public:
    BufferMemory(size_t capacity, size_t input_front, size_t output_front)
        : front_(std::max(input_front, output_front)), bytes_(front_ + capacity) {}

    uint8_t* input() { return bytes_.data() + front_; }
    uint8_t* output() { return input(); }

  private:
    size_t front_;
    PageBuffer bytes_;
};

// What the pump knows of the input's end once it has read it all.
struct PumpEnd {
    std::vector<uint8_t> tail;  // the bytes past the last whole block
    uint64_t total = 0;         // the input's length
    uint64_t buffers = 0;       // how many buffers carried whole blocks
};

// Fills a buffer from the source: returns its whole blocks and, at the end of the input,
// keeps the rest in `end`. True while the input goes on.
bool fill(ByteSource& source, BufferMemory& memory, size_t capacity, size_t block_bytes,
          PumpedBuffer& buffer, PumpEnd& end) {
    const size_t n = source.read(memory.input(), capacity);
    const size_t whole = n - n % block_bytes;
    buffer.input = memory.input();
    buffer.output = memory.output();
    buffer.count = whole;
    buffer.taken = whole;
    buffer.offset = end.total;
    end.total += n;
    if (n < capacity) {
        end.tail.assign(memory.input() + whole, memory.input() + n);
        return false;
    }
    return true;
}

// The lead goes out with the first buffer that carries blocks.
void attach_lead(PumpedBuffer& buffer, const PumpOptions& options, bool& lead_pending) {
    buffer.lead = 0;
    if (lead_pending && buffer.count > 0) {
        std::memcpy(buffer.output - options.lead.size(), options.lead.data(), options.lead.size());
        buffer.lead = options.lead.size();
        lead_pending = false;
    }
}

void transform(const BlockOperation& operation, PumpHook& hook, PumpedBuffer& buffer) {
    hook.before(buffer);
    operation.transform(buffer.input, buffer.output, buffer.count / operation.block_bytes());
    hook.after(buffer);
}

// The input's last part block, completed by the hook, and a lead that found no buffer.
void finish_input(const BlockOperation& operation, ByteSink& sink, PumpHook& hook,
                  const PumpOptions& options, PumpEnd& end, bool lead_pending) {
    const size_t bb = operation.block_bytes();
    const size_t part = end.tail.size();
    hook.close(end.tail, end.total, bb);
    const size_t lead = lead_pending ? options.lead.size() : 0;
    if (end.tail.empty() && lead == 0) {
        return;
    }
    std::vector<uint8_t> bytes(lead + end.tail.size());
    std::copy_n(options.lead.data(), lead, bytes.data());
    std::copy(end.tail.begin(), end.tail.end(), bytes.begin() + static_cast<ptrdiff_t>(lead));
    PumpedBuffer buffer;
    buffer.index = end.buffers;
    buffer.offset = end.total - end.total % bb;
    buffer.output = bytes.data() + lead;
    buffer.input = buffer.output;
    buffer.count = end.tail.size();
    buffer.lead = lead;
    buffer.taken = part;
    buffer.closing = true;
    operation.transform(buffer.output, buffer.output, buffer.count / bb);
    hook.write(buffer, sink);
}

size_t input_front(const PumpOptions& options) {
    return static_cast<size_t>(options.input_position % PageBuffer::page_bytes);
}

// One job: reads of `first` bytes until two buffers of `capacity` are read, then of
// `capacity` (both whole blocks and, where they can be, whole pages).
void pump_alone(ByteSource& source, const BlockOperation& operation, ByteSink& sink, PumpHook& hook,
                const PumpOptions& options, size_t capacity, size_t first) {
    const size_t bb = operation.block_bytes();
    BufferMemory memory(capacity, input_front(options), options.lead.size());
    PumpEnd end;
    bool lead_pending = !options.lead.empty();
    for (bool more = true; more;) {
        const size_t reach = end.total < 2 * uint64_t{capacity} ? first : capacity;
        PumpedBuffer buffer;
        buffer.index = end.buffers;
        more = fill(source, memory, reach, bb, buffer, end);
        if (buffer.count == 0) {
            break;
        }
        ++end.buffers;
        attach_lead(buffer, options, lead_pending);
        transform(operation, hook, buffer);
        hook.write(buffer, sink);
    }
    finish_input(operation, sink, hook, options, end, lead_pending);
}

// The pipeline of several jobs: a fixed set of buffers passed from the reader (the calling
// thread) to the workers and on to the writer, which takes them in input order. A buffer
// belongs to one stage at a time; the queues and flags are the only shared state.
class Pipeline {
  public:
    Pipeline(ByteSource& source, const BlockOperation& operation, ByteSink& sink, PumpHook& hook,
             const PumpOptions& options, size_t capacity, int jobs)
        : source_(source),
          operation_(operation),
          sink_(sink),
          hook_(hook),
          options_(options),
          capacity_(capacity),
          jobs_(jobs),
          // Enough for every worker to hold one while one is read and one written; each is
          // made when the reader first needs it, so a short input never has them all.
          most_slots_(static_cast<size_t>(jobs) + 2),
          lead_pending_(!options.lead.empty()) {
        slots_.reserve(most_slots_);
    }

    // `read_ahead`: the input's length is not known, so the first two buffers are read
    // before any thread starts; an input that ends within the first is taken alone. A
    // failure to read them is thrown on from here, with no thread started.
    void run(bool read_ahead) {
        if (read_ahead) {
            if (read_next()) {
                read_next();  // a second buffer: the workers start on the two
            }
            if (reading_ended_ && work_.size() <= 1) {
                finish_alone();
                return;
            }
        }
        std::vector<std::thread> threads;
        threads.reserve(static_cast<size_t>(jobs_) + 1);
        // A thread the system refuses (too many, or none at all in this build) stops those
        // already started, and the command fails whole like any other failure.
        guarded([&] {
            for (int i = 0; i < jobs_; ++i) {
                threads.emplace_back([this] { guarded([this] { work(); }); });
            }
            threads.emplace_back([this] { guarded([this] { write(); }); });
        });
        if (!reading_ended_) {
            guarded([this] {
                while (read_next()) {
                }
            });
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reading_over_ = true;
        }
        work_ready_.notify_all();
        write_ready_.notify_one();
        for (std::thread& thread : threads) {
            thread.join();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        finish_input(operation_, sink_, hook_, options_, end_, lead_pending_);
    }

  private:
    struct Slot {
        Slot(size_t capacity, size_t input_front, size_t output_front)
            : memory(capacity, input_front, output_front) {}
        BufferMemory memory;
        PumpedBuffer buffer;
    };

    // Runs one stage; its first failure stops them all.
    template <typename Stage>
    void guarded(Stage stage) {
        try {
            stage();
        } catch (...) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                stopped_ = true;
            }
            room_.notify_all();
            work_ready_.notify_all();
            write_ready_.notify_all();
        }
    }

    // Waits on `signal` until `ready` or a stop; false on a stop.
    template <typename Ready>
    bool wait(std::condition_variable& signal, std::unique_lock<std::mutex>& lock, Ready ready) {
        signal.wait(lock, [&] { return stopped_ || ready(); });
        return !stopped_;
    }

    // Reads the next buffer and queues it for the workers: false once the input has ended
    // (or a stop), and reading_ended_ says which.
    bool read_next() {
        Slot* slot = nullptr;
        bool make = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!wait(room_, lock,
                      [this] { return !free_.empty() || slots_.size() < most_slots_; })) {
                return false;
            }
            if (free_.empty()) {
                make = true;
            } else {
                slot = free_.front();
                free_.pop_front();
            }
        }
        if (make) {
            // Only the reader adds slots; the others see them once queued, under the lock.
            auto made =
                std::make_unique<Slot>(capacity_, input_front(options_), options_.lead.size());
            slot = made.get();
            const std::lock_guard<std::mutex> lock(mutex_);
            slots_.push_back(std::move(made));
        }
        slot->buffer = PumpedBuffer{};
        slot->buffer.index = end_.buffers;
        const bool more =
            fill(source_, slot->memory, capacity_, operation_.block_bytes(), slot->buffer, end_);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reading_ended_ = !more;
            if (slot->buffer.count == 0) {
                free_.push_back(slot);
                reading_ended_ = true;
                return false;
            }
            ++end_.buffers;
            attach_lead(slot->buffer, options_, lead_pending_);
            work_.push_back(slot);
        }
        work_ready_.notify_one();
        return more;
    }

    // The whole input was read ahead in one buffer (or none): no thread is needed for it.
    void finish_alone() {
        for (Slot* slot : work_) {
            transform(operation_, hook_, slot->buffer);
            hook_.write(slot->buffer, sink_);
        }
        finish_input(operation_, sink_, hook_, options_, end_, lead_pending_);
    }

    void work() {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!wait(work_ready_, lock, [this] { return !work_.empty() || reading_over_; }) ||
                    work_.empty()) {
                    return;
                }
                slot = work_.front();
                work_.pop_front();
            }
            transform(operation_, hook_, slot->buffer);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                done_.push_back(slot);
            }
            write_ready_.notify_one();
        }
    }

    void write() {
        for (uint64_t next = 0;; ++next) {
            Slot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                const auto found = [&] {
                    return std::find_if(done_.begin(), done_.end(),
                                        [next](const Slot* s) { return s->buffer.index == next; });
                };
                if (!wait(write_ready_, lock, [&] {
                        return found() != done_.end() || (reading_over_ && next == end_.buffers);
                    })) {
                    return;
                }
                const auto it = found();
                if (it == done_.end()) {
                    return;  // every buffer is written
                }
                slot = *it;
                done_.erase(it);
            }
            hook_.write(slot->buffer, sink_);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                free_.push_back(slot);
            }
            room_.notify_one();
        }
    }

    ByteSource& source_;
    const BlockOperation& operation_;
    ByteSink& sink_;
    PumpHook& hook_;
    const PumpOptions& options_;
    const size_t capacity_;
    const int jobs_;
    const size_t most_slots_;
    std::vector<std::unique_ptr<Slot>> slots_;

    std::mutex mutex_;
    // Each stage waits on its own signal, so that a change wakes only who can act on it.
    std::condition_variable room_;         // the reader: a free buffer
    std::condition_variable work_ready_;   // the workers: a buffer to transform
    std::condition_variable write_ready_;  // the writer: the next buffer in order
    std::deque<Slot*> free_;               // to be read into
    std::deque<Slot*> work_;               // read, to be transformed
    std::deque<Slot*> done_;               // transformed, to be written in input order
    bool reading_over_ = false;
    bool reading_ended_ = false;  // the reader's: the source has given its last bytes
    bool stopped_ = false;
    std::exception_ptr failure_;
    // The reader's alone while it reads; the writer reads end_.buffers only under the lock
    // once reading_over_ is set, and finish_input() runs after every thread has ended.
    PumpEnd end_;
    bool lead_pending_;
};

}  // namespace

void pump_blocks(ByteSource& source, const BlockOperation& operation, ByteSink& sink,
                 PumpHook& hook, const PumpOptions& options) {
    const size_t bb = operation.block_bytes();
    const size_t capacity = pump_buffer_capacity(bb, options.buffer_bytes);
    const std::optional<uint64_t> left = source.bytes_left();
    if (left && *left <= capacity) {
        // One read of a buffer a block longer than the input finds its end; whatever the
        // file does meanwhile, the same loop reads the rest.
        const size_t small = static_cast<size_t>(*left / bb + 1) * bb;
        const size_t whole = std::min(small, capacity);
        pump_alone(source, operation, sink, hook, options, whole, whole);
        return;
    }
    if (options.jobs <= 1 || (left && *left < pump_threaded_buffers * capacity)) {
        const size_t first =
            left ? pump_buffer_capacity(bb, std::min(options.buffer_bytes, pump_first_read_bytes))
                 : capacity;
        pump_alone(source, operation, sink, hook, options, capacity, first);
        return;
    }
    int jobs = options.jobs;
    if (left) {
        // No more workers than there are buffers to give them.
        jobs = static_cast<int>(
            std::min<uint64_t>(static_cast<uint64_t>(jobs), (*left + capacity - 1) / capacity));
    }
    Pipeline pipeline(source, operation, sink, hook, options, capacity, jobs);
    pipeline.run(!left);
}

}  // namespace tembris
