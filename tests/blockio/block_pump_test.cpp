// The block pump at every job count: the same bytes in input order, the hook's calls, the
// lead and the tail, and a failure anywhere stopping every stage.
#include "blockio/block_pump.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tembris {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int job_counts[] = {1, 2, 3, 8};

// A block operation whose output tells every block apart and depends on all of its bytes:
// each byte becomes itself plus the sum of the block's bytes, reversed within the block.
class Mixing : public BlockOperation {
  public:
    explicit Mixing(size_t block_bytes) : block_bytes_(block_bytes) {}
    size_t block_bytes() const override { return block_bytes_; }
    void transform(const uint8_t* in, uint8_t* out, size_t count) const override {
        std::vector<uint8_t> block(block_bytes_);
        for (size_t b = 0; b < count; ++b) {
            uint8_t sum = 0;
            for (size_t i = 0; i < block_bytes_; ++i) {
                sum = static_cast<uint8_t>(sum + in[b * block_bytes_ + i]);
            }
            for (size_t i = 0; i < block_bytes_; ++i) {
                block[block_bytes_ - 1 - i] = static_cast<uint8_t>(in[b * block_bytes_ + i] + sum);
            }
            std::memcpy(out + b * block_bytes_, block.data(), block_bytes_);
        }
    }

  private:
    size_t block_bytes_;
};

// What the pump must give: the input completed with zero bytes to whole blocks, each block
// transformed on its own.
Bytes expected(const Bytes& input, size_t block_bytes, const Bytes& lead = {}) {
    Bytes blocks = input;
    blocks.resize((input.size() + block_bytes - 1) / block_bytes * block_bytes, 0);
    Mixing(block_bytes).transform(blocks.data(), blocks.data(), blocks.size() / block_bytes);
    Bytes out = lead;
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// Reads from memory in pieces of at most `piece` bytes, as a pipe gives them, but fills
// what is asked unless the input has ended, as the pump's sources do. Throws at
// `fail_at` bytes into the input, once the bytes before it are read.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(const Bytes& bytes, size_t fail_at = SIZE_MAX)
        : bytes_(bytes), fail_at_(fail_at) {}
    size_t read(uint8_t* out, size_t count) override {
        size_t done = 0;
        while (done < count && at_ < bytes_.size()) {
            if (at_ >= fail_at_) {
                throw std::runtime_error("read error at " + std::to_string(at_));
            }
            const size_t n = std::min({count - done, bytes_.size() - at_, fail_at_ - at_});
            std::memcpy(out + done, bytes_.data() + at_, n);
            done += n;
            at_ += n;
        }
        return done;
    }

  private:
    const Bytes& bytes_;
    size_t fail_at_;
    size_t at_ = 0;
};

// A source that tells its length before it is read, as a regular file does (or tells a
// wrong one, as a file that grows or shrinks meanwhile), and keeps the largest read asked.
class KnownLengthSource : public MemorySource {
  public:
    KnownLengthSource(const Bytes& bytes, uint64_t told) : MemorySource(bytes), told_(told) {}
    size_t read(uint8_t* out, size_t count) override {
        largest_read_ = std::max(largest_read_, count);
        reads_.push_back(count);
        return MemorySource::read(out, count);
    }
    std::optional<uint64_t> bytes_left() const override { return told_; }
    size_t largest_read() const { return largest_read_; }
    const std::vector<size_t>& reads() const { return reads_; }

  private:
    uint64_t told_;
    size_t largest_read_ = 0;
    std::vector<size_t> reads_;
};

class MemorySink : public ByteSink {
  public:
    explicit MemorySink(size_t fail_after = SIZE_MAX) : fail_after_(fail_after) {}
    void write(const uint8_t* bytes, size_t count) override {
        if (bytes_.size() + count > fail_after_) {
            throw std::runtime_error("disk full");
        }
        bytes_.insert(bytes_.end(), bytes, bytes + count);
        ++writes_;
    }
    const Bytes& bytes() const { return bytes_; }
    size_t writes() const { return writes_; }

  private:
    size_t fail_after_;
    Bytes bytes_;
    size_t writes_ = 0;
};

Bytes random_bytes(size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes bytes(count);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(gen());
    }
    return bytes;
}

Bytes pumped(const Bytes& input, size_t block_bytes, int jobs, size_t buffer_bytes,
             const Bytes& lead = {}) {
    MemorySource source(input);
    MemorySink sink;
    PumpHook hook;
    PumpOptions options;
    options.jobs = jobs;
    options.buffer_bytes = buffer_bytes;
    options.lead = lead;
    pump_blocks(source, Mixing(block_bytes), sink, hook, options);
    return sink.bytes();
}

// The threads of this process, to see that none outlives the pump.
size_t thread_count() {
    size_t count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return 0;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        count += entry->d_name[0] != '.';
    }
    ::closedir(tasks);
    return count;
}

// The count once it holds still: a joined thread's entry can stay in /proc for a moment
// after the join has returned, most of all on a loaded machine.
size_t settled_thread_count() {
    size_t count = thread_count();
    for (int tries = 0; tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const size_t now = thread_count();
        if (now == count) {
            return count;
        }
        count = now;
    }
    return count;
}

// The count once the threads of a pump that has returned are gone from /proc: a joined
// thread's entry can outlast two readings 10 ms apart on a machine loaded many times over,
// so this waits (up to 5 s) for `expected`; a thread left running stays, and is counted.
size_t thread_count_coming_down_to(size_t expected) {
    size_t count = thread_count();
    for (int tries = 0; tries < 500 && count > expected; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = thread_count();
    }
    return count;
}

// Lengths around one block and around the buffer: with 64-byte buffers and blocks of b
// bytes the capacity is 64 / b whole blocks.
TEST(block_pump_test, every_job_count_gives_the_same_bytes_in_input_order) {
    const size_t buffer_bytes = 64;
    for (size_t block : {3, 6, 9, 12, 15}) {
        const size_t capacity = pump_buffer_capacity(block, buffer_bytes);
        const std::set<size_t> lengths = {0,
                                          1,
                                          block - 1,
                                          block,
                                          block + 1,
                                          capacity - 1,
                                          capacity,
                                          capacity + 1,
                                          2 * capacity,
                                          2 * capacity + block - 1,
                                          40 * capacity + 7};
        for (const size_t length : lengths) {
            const Bytes input = random_bytes(length, static_cast<unsigned>(length + block));
            for (const int jobs : job_counts) {
                SCOPED_TRACE("block " + std::to_string(block) + ", " + std::to_string(length) +
                             " bytes, " + std::to_string(jobs) + " jobs");
                EXPECT_EQ(pumped(input, block, jobs, buffer_bytes), expected(input, block));
            }
        }
    }
}

TEST(block_pump_test, large_buffers_of_whole_pages_give_the_same_bytes) {
    const Bytes input = random_bytes(3 * 61440 * 5 + 11, 7);
    for (const int jobs : job_counts) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        EXPECT_EQ(pumped(input, 15, jobs, 61440), expected(input, 15));
    }
}

// A header goes out in one write with the first buffer, or with the tail when there is no
// whole block, or alone for an empty input.
TEST(block_pump_test, the_lead_goes_out_first_in_one_write_with_the_first_bytes) {
    const Bytes lead = {'H', 'E', 'A', 'D', 'E', 'R', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const size_t length : {0, 2, 3, 200}) {
        const Bytes input = random_bytes(length, 3);
        for (const int jobs : job_counts) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(jobs) + " jobs");
            MemorySource source(input);
            MemorySink sink;
            PumpHook hook;
            PumpOptions options;
            options.jobs = jobs;
            options.buffer_bytes = 4096;
            options.lead = lead;
            pump_blocks(source, Mixing(3), sink, hook, options);
            EXPECT_EQ(sink.bytes(), expected(input, 3, lead));
            // The lead and the bytes after it: one write, then the tail's if any.
            EXPECT_EQ(sink.writes(), length == 200 ? 2u : 1u);
        }
    }
}

// The hook's view: before and after on whole blocks, writes in input order with offsets
// that add up, close with the tail and the length.
class Recording : public PumpHook {
  public:
    void before(PumpedBuffer& buffer) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        EXPECT_EQ(buffer.count % 6, 0u);
        buffer.mark = 2 * static_cast<uint32_t>(buffer.index) + 1;
        ++befores_;
    }
    void after(PumpedBuffer& buffer) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        buffer.mark *= 2;
        ++afters_;
    }
    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        EXPECT_EQ(buffer.index, indices_.size());
        EXPECT_EQ(buffer.offset, next_offset_);
        // Set by before(), then doubled by after(); the closing buffer's is untouched.
        EXPECT_EQ(buffer.mark, buffer.closing ? 0u : 2 * (2 * buffer.index + 1));
        EXPECT_FALSE(closed_) << "a buffer after the closing one";
        if (buffer.closing) {
            // What close() left, transformed, with the part block's length alone as taken.
            EXPECT_EQ(buffer.count, tail_ == 0 ? 0u : 6u);  // none: a lead alone
            EXPECT_EQ(buffer.taken, tail_);
            EXPECT_EQ(buffer.offset + buffer.taken, total_);
            closed_ = true;
        } else {
            EXPECT_EQ(buffer.taken, buffer.count);
        }
        indices_.push_back(buffer.index);
        next_offset_ += buffer.count;
        PumpHook::write(buffer, sink);
    }
    void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes) override {
        tail_ = tail.size();
        total_ = total;
        PumpHook::close(tail, total, block_bytes);
    }

    std::mutex mutex_;
    size_t befores_ = 0;
    size_t afters_ = 0;
    std::vector<uint64_t> indices_;
    uint64_t next_offset_ = 0;
    size_t tail_ = 0;
    uint64_t total_ = 0;
    bool closed_ = false;
};

TEST(block_pump_test, the_hook_sees_every_buffer_once_and_writes_in_input_order) {
    const Bytes input = random_bytes(60 * 50 + 4, 11);  // 50 buffers of 60 bytes, 4 over
    for (const int jobs : job_counts) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        MemorySource source(input);
        MemorySink sink;
        Recording hook;
        PumpOptions options;
        options.jobs = jobs;
        options.buffer_bytes = 64;
        pump_blocks(source, Mixing(6), sink, hook, options);
        EXPECT_EQ(hook.befores_, 50u);
        EXPECT_EQ(hook.afters_, 50u);
        EXPECT_EQ(hook.indices_.size(), 51u);  // and the completed tail last
        EXPECT_TRUE(hook.closed_);
        EXPECT_EQ(hook.tail_, 4u);
        EXPECT_EQ(hook.total_, input.size());
        EXPECT_EQ(sink.bytes(), expected(input, 6));
    }
}

// Where each stage runs: everything on the calling thread at one job (a build without
// threads must never start one); at more, the blocks and the writes on threads of their own.
class WhereItRuns : public PumpHook {
  public:
    void before(PumpedBuffer& buffer) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        transformed_on_.insert(std::this_thread::get_id());
        (void)buffer;
    }
    void write(const PumpedBuffer& buffer, ByteSink& sink) override {
        written_on_.insert(std::this_thread::get_id());
        most_threads_ = std::max(most_threads_, thread_count());
        PumpHook::write(buffer, sink);
    }

    std::mutex mutex_;
    std::set<std::thread::id> transformed_on_;
    std::set<std::thread::id> written_on_;
    size_t most_threads_ = 0;
};

TEST(block_pump_test, one_job_starts_no_thread_and_more_jobs_leave_the_caller_to_read) {
    const Bytes input = random_bytes(60 * 40, 9);
    pumped(input, 6, 2, 64);  // a sanitizer's own thread, if any, exists from here on
    const size_t before = settled_thread_count();
    const std::set<std::thread::id> caller = {std::this_thread::get_id()};
    for (const int jobs : job_counts) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        MemorySource source(input);
        MemorySink sink;
        WhereItRuns hook;
        PumpOptions options;
        options.jobs = jobs;
        options.buffer_bytes = 64;
        pump_blocks(source, Mixing(6), sink, hook, options);
        EXPECT_EQ(sink.bytes(), expected(input, 6));
        if (jobs == 1) {
            EXPECT_EQ(hook.transformed_on_, caller);
            EXPECT_EQ(hook.written_on_, caller);
            EXPECT_EQ(hook.most_threads_, before);
        } else {
            EXPECT_EQ(hook.transformed_on_.count(std::this_thread::get_id()), 0u);
            EXPECT_LE(hook.transformed_on_.size(), static_cast<size_t>(jobs));
            EXPECT_EQ(hook.written_on_.size(), 1u);
            EXPECT_EQ(hook.written_on_.count(std::this_thread::get_id()), 0u);
            EXPECT_EQ(hook.most_threads_, before + static_cast<size_t>(jobs) + 1);
        }
    }
}

// A short input is taken alone on the calling thread, whatever the jobs: by its length where
// the source tells it (fewer than pump_threaded_buffers buffers, 16 of 60 bytes here; one
// buffer or less in a buffer a block longer than the input), and otherwise once it has
// ended within the first buffer. A longer input starts the workers.
TEST(block_pump_test, a_short_input_starts_no_thread_and_a_long_one_does) {
    pumped(random_bytes(600, 1), 6, 2, 64);  // a sanitizer's own thread, if any, from here on
    const size_t before = settled_thread_count();
    const std::set<std::thread::id> caller = {std::this_thread::get_id()};
    struct Case {
        size_t length;
        bool told;     // the source tells its length
        size_t extra;  // threads the pump may start at 8 jobs: workers and a writer
    };
    // 64-byte buffers hold 60 bytes of 6-byte blocks. Those alone come first: a thread of a
    // pump that has returned can linger in /proc for a moment.
    for (const Case& c :
         {Case{0, true, 0}, Case{1, true, 0}, Case{59, true, 0}, Case{60, true, 0},
          Case{0, false, 0}, Case{37, false, 0}, Case{59, false, 0}, Case{60, false, 0},
          Case{61, false, 0}, Case{61, true, 0}, Case{150, true, 0}, Case{959, true, 0},
          Case{960, true, 8 + 1}, Case{66, false, 8 + 1}, Case{6000, false, 8 + 1}}) {
        const Bytes input = random_bytes(c.length, static_cast<unsigned>(c.length));
        for (const int jobs : {2, 8}) {
            SCOPED_TRACE(std::to_string(c.length) + " bytes, told " + std::to_string(c.told) +
                         ", " + std::to_string(jobs) + " jobs");
            MemorySource unknown(input);
            KnownLengthSource known(input, c.length);
            MemorySink sink;
            WhereItRuns hook;
            PumpOptions options;
            options.jobs = jobs;
            options.buffer_bytes = 64;
            pump_blocks(c.told ? static_cast<ByteSource&>(known) : unknown, Mixing(6), sink, hook,
                        options);
            EXPECT_EQ(sink.bytes(), expected(input, 6));
            const size_t extra = std::min<size_t>(c.extra, static_cast<size_t>(jobs) + 1);
            if (c.length == 0) {
                EXPECT_EQ(hook.written_on_.size(), 0u);  // nothing to write, on any thread
            } else if (extra == 0) {
                EXPECT_EQ(hook.most_threads_, before);
                if (c.length >= 6) {
                    EXPECT_EQ(hook.transformed_on_, caller);
                }
                EXPECT_EQ(hook.written_on_, caller);
            } else {
                // Workers transform every buffer (a worker may end before the last write,
                // so the threads are not counted here).
                EXPECT_EQ(hook.transformed_on_.count(std::this_thread::get_id()), 0u);
                EXPECT_LE(hook.transformed_on_.size(), extra - 1);
            }
            if (c.told && c.length <= 60) {
                EXPECT_EQ(known.largest_read(), std::min<size_t>(c.length / 6 * 6 + 6, 60));
            }
        }
    }
}

// The length a source tells only guides the pump: a file that grew or shrank since gives
// the bytes it holds, at every job count.
TEST(block_pump_test, a_wrong_length_told_changes_no_byte) {
    struct Case {
        size_t length, told;
    };
    for (const Case& c :
         {Case{2000, 10}, Case{2000, 0}, Case{61, 60}, Case{30, 5000}, Case{0, 100}, Case{7, 3}}) {
        const Bytes input = random_bytes(c.length, static_cast<unsigned>(c.told));
        for (const int jobs : job_counts) {
            SCOPED_TRACE(std::to_string(c.length) + " bytes told as " + std::to_string(c.told) +
                         ", " + std::to_string(jobs) + " jobs");
            KnownLengthSource source(input, c.told);
            MemorySink sink;
            Recording hook;
            PumpOptions options;
            options.jobs = jobs;
            options.buffer_bytes = 64;
            options.lead = {'L', 'E', 'A', 'D'};
            pump_blocks(source, Mixing(6), sink, hook, options);
            EXPECT_EQ(sink.bytes(), expected(input, 6, options.lead));
            EXPECT_EQ(hook.total_, c.length);
        }
    }
}

class FailingOperation : public Mixing {
  public:
    FailingOperation(size_t block_bytes, const uint8_t* poison)
        : Mixing(block_bytes), poison_(poison) {}
    void transform(const uint8_t* in, uint8_t* out, size_t count) const override {
        if (std::memchr(in, *poison_, count * block_bytes()) != nullptr) {
            throw std::runtime_error("wrong key");
        }
        Mixing::transform(in, out, count);
    }

  private:
    const uint8_t* poison_;
};

// A read error at a chosen offset, a full disk, a failing block: the pump throws that
// failure, writes nothing after it, and no thread is left running.
TEST(block_pump_test, a_failure_in_any_stage_stops_every_stage) {
    const Bytes input = random_bytes(60 * 100, 5);
    // A pump that ends well first: a sanitizer's runtime starts a thread of its own with
    // the first thread of the process, and keeps it.
    pumped(input, 6, 2, 64);
    const size_t before = settled_thread_count();
    for (const int jobs : job_counts) {
        for (const size_t at : {0, 59, 60, 61, 1234, 5999}) {
            SCOPED_TRACE(std::to_string(jobs) + " jobs, failure at " + std::to_string(at));
            PumpOptions options;
            options.jobs = jobs;
            options.buffer_bytes = 64;
            PumpHook hook;
            {
                MemorySource source(input, at);
                MemorySink sink;
                try {
                    pump_blocks(source, Mixing(6), sink, hook, options);
                    ADD_FAILURE() << "no failure";
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), "read error at " + std::to_string(at));
                }
                // Only buffers read whole before the error can have gone out.
                EXPECT_LE(sink.bytes().size(), at / 60 * 60);
                const Bytes want = expected(input, 6);
                EXPECT_TRUE(std::equal(sink.bytes().begin(), sink.bytes().end(), want.begin()));
            }
            {
                MemorySource source(input);
                MemorySink sink(at);
                EXPECT_THROW(pump_blocks(source, Mixing(6), sink, hook, options),
                             std::runtime_error);
                EXPECT_LE(sink.bytes().size(), at);
            }
            {
                // The block holding input byte `at` fails on whichever worker gets it.
                Bytes poisoned = input;
                for (uint8_t& b : poisoned) {
                    b = b == 0 ? 1 : b;
                }
                poisoned[at] = 0;
                const uint8_t zero = 0;
                MemorySource source(poisoned);
                MemorySink sink;
                try {
                    pump_blocks(source, FailingOperation(6, &zero), sink, hook, options);
                    ADD_FAILURE() << "no failure";
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), "wrong key");
                }
                EXPECT_LE(sink.bytes().size(), at / 60 * 60);
            }
            EXPECT_EQ(thread_count_coming_down_to(before), before);
        }
    }
}

// The default buffer holds whole blocks that are whole pages too, at every block length;
// a buffer too small for that holds whole blocks, and at least one.
// One job on a long input of known length starts with reads of a quarter buffer, so that an
// input of a buffer and a little more touches a quarter of the buffer's pages, and reads
// whole buffers once two are read; a pipe's reads are whole buffers from the first. Every
// read is whole blocks and pages.
TEST(block_pump_test, one_job_reads_whole_buffers_after_the_first_two_of_known_length) {
    const Bytes input = random_bytes(3 * pump_buffer_bytes + 100, 9);
    const Bytes want = expected(input, 15);
    {
        KnownLengthSource known(input, input.size());
        MemorySink sink;
        PumpHook hook;
        pump_blocks(known, Mixing(15), sink, hook, PumpOptions{});
        EXPECT_EQ(sink.bytes(), want);
        std::vector<size_t> want_reads(9, 245760);  // 2,211,840 bytes: past two buffers
        want_reads.push_back(1044480);
        const std::vector<size_t> reads(known.reads().begin(), known.reads().begin() + 10);
        EXPECT_EQ(reads, want_reads);
    }
    {
        MemorySource pipe(input);
        MemorySink sink;
        PumpHook hook;
        pump_blocks(pipe, Mixing(15), sink, hook, PumpOptions{});
        EXPECT_EQ(sink.bytes(), want);
    }
    // Fewer than pump_threaded_buffers buffers run one job whatever the jobs asked; the
    // workers' reads are whole buffers.
    const Bytes longer = random_bytes(pump_threaded_buffers * 1044480 + 100, 10);
    for (const int jobs : {2, 8}) {
        for (const Bytes* bytes : {&input, &longer}) {
            KnownLengthSource known(*bytes, bytes->size());
            MemorySink sink;
            PumpHook hook;
            PumpOptions options;
            options.jobs = jobs;
            pump_blocks(known, Mixing(15), sink, hook, options);
            EXPECT_EQ(sink.bytes(), expected(*bytes, 15));
            EXPECT_EQ(known.reads().front(), bytes == &input ? 245760u : 1044480u);
        }
    }
}

TEST(block_pump_test, buffers_hold_whole_blocks_and_whole_pages_where_they_can) {
    struct Case {
        size_t block_bytes, buffer_bytes, capacity;
    };
    for (const Case& c : {Case{15, pump_buffer_bytes, 1044480}, Case{3, pump_buffer_bytes, 1044480},
                          Case{6, pump_buffer_bytes, 1044480}, Case{9, pump_buffer_bytes, 1032192},
                          Case{12, pump_buffer_bytes, 1044480}, Case{15, 61440, 61440},
                          Case{15, 61439, 61425}, Case{15, 64, 60}, Case{15, 7, 15}}) {
        SCOPED_TRACE(std::to_string(c.block_bytes) + " " + std::to_string(c.buffer_bytes));
        EXPECT_EQ(pump_buffer_capacity(c.block_bytes, c.buffer_bytes), c.capacity);
    }
}

}  // namespace
}  // namespace tembris
