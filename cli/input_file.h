// A command's input, read in whole buffers, with bytes that can be put back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "blockio/lookahead_source.h"

namespace tembris {

// Standard input for "-" (or no name), otherwise the named file, opened whole by name: the
// pump's source of the commands that read a file.
class InputFile : public LookaheadSource {
  public:
    explicit InputFile(const std::string& name);  // throws WorkFailure when it cannot open
    // An open stream, not closed here, named `display` in messages.
    InputFile(std::FILE* stream, std::string display);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& name() const { return display_; }
    bool is_standard_input() const { return standard_input_; }
    // When standard input and the error stream are both terminals, says on the error stream,
    // once, just before the first read waits, that standard input is read and how to end it:
    // after any phrase prompt, never in front of it.
    void announce_terminal_reading() { announce_ = true; }

    // Fills `bytes` with up to `count` bytes, fewer only at the end of the input, which is
    // final: a terminal's one Ctrl-D ends it, as it ends the input of cat. Throws WorkFailure
    // on a read error, and when a regular file ends short of the length it had when it was
    // opened (another process cut it).
    size_t read(uint8_t* bytes, size_t count) override;
    // The next read gives these bytes first.
    void put_back(const uint8_t* bytes, size_t count);
    // What is still to be read of a regular file, put-back bytes included.
    std::optional<uint64_t> bytes_left() const override;

    // The size of a regular file, and the bytes at `offset` read without moving the
    // stream; nothing for pipes, terminals and devices. Both count from where the input
    // began: standard input may be a regular file already read partway (by a shell's
    // `read`, or `dd`), and the input is what is left of it.
    std::optional<uint64_t> regular_size() const;
    bool read_at(uint64_t offset, uint8_t* bytes, size_t count) const override;
    std::optional<uint64_t> known_size() const override { return regular_size(); }

  private:
    std::string display_;
    std::FILE* stream_ = nullptr;
    bool standard_input_ = false;
    bool owned_ = true;
    bool announce_ = false;
    bool ended_ = false;
    uint64_t consumed_ = 0;             // bytes taken from the stream
    std::optional<uint64_t> expected_;  // what a regular file held past its position at opening
    std::vector<uint8_t> put_back_;
    uint64_t start_ = 0;  // the file's offset where the input began
};

// Returns once the first read of `input` has returned data or the end of the input
// (a read error throws), taking nothing from it: an output is not begun for an input
// that cannot be read.
void wait_for_input(InputFile& input);

// A small file (a key file) whole, or its first bytes past `limit` when it is longer, for
// the reader to refuse; throws WorkFailure when it cannot be opened or read.
std::vector<uint8_t> read_small_file(const std::string& name, size_t limit);

}  // namespace tembris
