// The one block pump: bytes from a source, through a block operation, into a sink, a buffer
// at a time, on one thread or on several at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tembris {

// Where the pump's input comes from. read fills `bytes` with up to `count` bytes, fewer
// only at the end of the input. It may throw: the pump then stops and throws it on.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual size_t read(uint8_t* bytes, size_t count) = 0;
    // How many bytes are still to come, where that is known before reading them (a regular
    // file, by its size): the pump then takes a small input alone, in a buffer of its size.
    // Only a guide to the pump's work, never to its bytes: a file that grows or shrinks
    // meanwhile is still read to its end.
    virtual std::optional<uint64_t> bytes_left() const { return std::nullopt; }
};

// Where the pump's output goes. write takes all `count` bytes or throws.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void write(const uint8_t* bytes, size_t count) = 0;
};

// The engine's work on whole blocks: `count` consecutive blocks of block_bytes() from `in`
// into `out` (`in` may equal `out`). Called from several threads at once on different
// blocks when the pump runs more than one job, so it must change nothing it shares.
class BlockOperation {
  public:
    virtual ~BlockOperation() = default;
    virtual size_t block_bytes() const = 0;
    virtual void transform(const uint8_t* in, uint8_t* out, size_t count) const = 0;
};

// One buffer on its way through the pump.
struct PumpedBuffer {
    uint64_t index = 0;   // 0, 1, 2, ... in input order
    uint64_t offset = 0;  // where its first byte stood in the input
    const uint8_t* input = nullptr;
    uint8_t* output = nullptr;
    size_t count = 0;  // bytes, a whole number of blocks
    size_t lead = 0;   // bytes just before `output` that go out with it (the first buffer only)
    // Bytes of the input the buffer carries: `count`, but for the closing buffer (below) the
    // input's last part block alone, without what close() added to it.
    size_t taken = 0;
    bool closing = false;  // the last buffer: the tail that close() left
    uint32_t mark = 0;     // the hook's own, from the buffer's transform to its write
};

// What a front end adds to the pump: sums, progress, what is held back, how the input ends.
//
// The input's bytes past its last whole block reach the hook once, in close(), and never in
// before() or after(): close() completes them (zero bytes, a trailer with the sum of the
// whole input), the pump transforms what it left and hands it to write() alone, marked
// `closing`, with `taken` the part block's length. A hook that sums the input in before()
// therefore sums the part block in close(), and progress counted as offset + taken ends at
// the input's length, never past it.
class PumpHook {
  public:
    virtual ~PumpHook() = default;
    // Right before and right after the block operation, on the thread that transforms the
    // buffer: with several jobs these run at once for different buffers, so they touch only
    // the buffer they are given (its mark, for what write needs). Every buffer of whole
    // blocks read from the input passes through both; the closing buffer through neither.
    virtual void before(PumpedBuffer& buffer) { (void)buffer; }
    virtual void after(PumpedBuffer& buffer) { (void)buffer; }
    // In input order, one buffer at a time, the closing buffer last: writes the buffer (its
    // lead first).
    virtual void write(const PumpedBuffer& buffer, ByteSink& sink) {
        sink.write(buffer.output - buffer.lead, buffer.lead + buffer.count);
    }
    // After every buffer is written: `tail` holds the input's last bytes past its last whole
    // block (fewer than one block, maybe none) and `total` is the input's length. The hook
    // leaves in `tail` a whole number of blocks, which the pump transforms and writes last.
    // By default a part block is completed with zero bytes.
    virtual void close(std::vector<uint8_t>& tail, uint64_t total, size_t block_bytes);
};

// The size of the buffers the pump reads at a time; memory stays near a few of these
// whatever the file.
constexpr size_t pump_buffer_bytes = size_t{1} << 20;

// The reads of one job on an input of known length larger than a buffer, until it has read
// two buffers' worth: the buffer's pages are touched as the reads first reach them, so an
// input of a buffer and a little more touches a quarter of them; a long one then runs at
// whole buffers, which are faster (fewer calls of the system a byte). A source of unknown
// length reads whole buffers from the first, which the framed form's first buffer, held
// whole, is measured in.
constexpr size_t pump_first_read_bytes = size_t{1} << 18;

// Workers start on an input of known length only from this many buffers: below it the
// threads' start and the pages of their buffers, each touched for the first time, cost
// more than the overlap of reading, transforming and writing wins back. Measured paired
// on this project's machine, on 5 and on 2 processors: 8 MiB as fast with workers as
// without, 16 MiB faster.
constexpr uint64_t pump_threaded_buffers = 16;

// How many bytes of a buffer of `buffer_bytes` the pump fills at a time: whole blocks of
// `block_bytes` and, when the buffer holds at least one run of whole blocks that is also
// whole pages, whole pages too. A read or write of whole blocks alone was split by the
// standard library into two calls of the system, and the file's offsets left its pages.
size_t pump_buffer_capacity(size_t block_bytes, size_t buffer_bytes);

struct PumpOptions {
    // Threads that run the block operation, at most; 1 starts no thread at all. More start
    // only for an input larger than one buffer: a source that knows its length and holds
    // fewer than pump_threaded_buffers buffers, or one that ends before a second buffer is
    // read, is taken alone on the calling thread, with no buffer larger than the input
    // needs where its length is known.
    int jobs = 1;
    size_t buffer_bytes = pump_buffer_bytes;
    // Bytes already read from the input (a header): the buffers are placed so that their
    // bytes lie on the memory's pages as they lie on the file's (on the input's side, where
    // this shifts the file's offsets more than `lead` does).
    uint64_t input_position = 0;
    // Bytes that go out first, in one write with the first buffer (a header); where it shifts
    // the offsets more, the buffers are placed for the output's pages instead.
    std::vector<uint8_t> lead;
};

// Runs the whole of `source` through `operation` into `sink`: the output is the same at
// every job count. With several jobs, the calling thread reads buffer k + 1 while workers
// transform buffer k and another thread writes buffer k - 1. The first failure (a throw of
// the source, the sink, the operation or the hook) stops every stage; all threads have
// ended when the pump returns or throws it on.
void pump_blocks(ByteSource& source, const BlockOperation& operation, ByteSink& sink,
                 PumpHook& hook, const PumpOptions& options);

}  // namespace tembris
