// An output that appears whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "blockio/block_pump.h"

namespace tembris {

// Every temporary output file starts with this, in the target's own folder, so that one
// left behind by a killed command is recognisable for what it is.
constexpr const char* temporary_prefix = ".tembris-tmp-";

// The output of one command: standard output for "-" (or no name), and the descriptor a
// name such as /dev/stderr or /dev/fd/3 stands for, written the same way; otherwise a
// temporary file beside the target that commit() renames over it. Until then the
// target is untouched; destroyed uncommitted, the temporary file is removed, and so it
// is when the process is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT. A target that exists and
// is not a regular file (a device, a pipe) is written directly: renaming over it would
// replace the device itself. A symbolic link is followed: the file it leads to is replaced
// (the temporary beside that file) and the link stays; a link to nothing, a loop of links
// and a link in a shared folder that another user owns are refused (WorkFailure).
class AtomicOutput : public ByteSink {
  public:
    // `owner_only`: the file is readable and writable by its owner alone from creation.
    // Otherwise a replaced file keeps its permissions and a new one gets 0666 less the
    // umask, as any created file would.
    AtomicOutput(const std::string& target, bool owner_only);
    ~AtomicOutput() override;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    bool is_standard_output() const { return standard_output_; }
    // True once commit(false) has made a new file of the target (not a stream or a device).
    bool created_file() const { return created_; }
    const std::string& name() const { return display_; }
    std::FILE* stream() const { return stream_; }

    // Throws WorkFailure naming the target and the system's reason.
    void write(const uint8_t* bytes, size_t count) override;
    // Flushes and closes the file, then renames it over the target. No sync to disk: the
    // rename makes the output whole or absent for any end of the process, and a sync of a
    // large output would cost more than the encryption itself. Unless `replace`, a target
    // that exists by then is kept and WorkFailure says so ("FILE exists ...").
    void commit(bool replace = true);

  private:
    void discard();
    void place_new();

    std::string target_;
    std::string display_;
    std::string temporary_;  // empty when the target is written directly
    std::FILE* stream_ = nullptr;
    bool standard_output_ = false;         // streamed to a descriptor, never renamed
    bool owns_descriptor_stream_ = false;  // a stream of its own on a copy of it
    bool committed_ = false;
    bool created_ = false;
    int slot_ = -1;  // where the signal cleanup knows the temporary name
};

// Throws WorkFailure "FILE exists (use --force to replace it)" when `target` names an
// existing file that an output would replace, a link to one too (a device or a pipe is
// written, not replaced; "-" and the names of descriptors are streams), and the
// refusals of AtomicOutput for a link it would not follow.
void refuse_existing(const std::string& target);

}  // namespace tembris
