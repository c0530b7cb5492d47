// The command line's pumps when the input fails part way, at every job count: the
// command's own message, no output left behind, the target as it was.
#include "cli/block_pumps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "blockio/framed_format.h"
#include "blockio/table_operations.h"
#include "cipher/crypto.h"
#include "cli/atomic_output.h"
#include "cli/failures.h"
#include "cli/framed_reader.h"
#include "known_key_sets.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::ScratchFolder;

// Bytes from memory that fail with EIO once `fail_at` of them are read, as a disk with a
// bad sector does.
struct FailingBytes {
    std::vector<uint8_t> bytes;
    size_t fail_at;
    size_t at = 0;
};

ssize_t read_failing(void* cookie, char* out, size_t count) {
    auto* f = static_cast<FailingBytes*>(cookie);
    if (f->at >= f->fail_at && f->at < f->bytes.size()) {
        errno = EIO;
        return -1;
    }
    const size_t n = std::min({count, f->bytes.size() - f->at, f->fail_at - f->at});
    if (n > 0) {  // an empty vector's data may be null, which memcpy must not see
        std::memcpy(out, f->bytes.data() + f->at, n);
    }
    f->at += n;
    return static_cast<ssize_t>(n);
}

std::FILE* open_failing(FailingBytes& bytes) {
    cookie_io_functions_t io{};
    io.read = read_failing;
    return ::fopencookie(&bytes, "rb", io);
}

class MemorySink : public ByteSink {
  public:
    void write(const uint8_t* bytes, size_t count) override {
        out.insert(out.end(), bytes, bytes + count);
    }
    std::vector<uint8_t> out;
};

std::vector<uint8_t> pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    }
    return bytes;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

PumpOptions with_jobs(int jobs) {
    PumpOptions options;
    options.jobs = jobs;
    return options;
}

// A read error anywhere, on any worker's buffer, ends encryption and decryption with
// "cannot read": the temporary output is removed and the target keeps its bytes.
TEST(block_pumps_test, a_read_error_part_way_leaves_the_target_as_it_was) {
    auto C = testing::keyed_by_seed(5, 77);
    const FastEncryptor encryptor(*C);
    const FastDecryptor decryptor(*C);
    const std::vector<uint8_t> plain = pattern(3 * pump_buffer_bytes + 1000);
    MemorySink framed;
    {
        FailingBytes whole{plain, SIZE_MAX};
        InputFile input(open_failing(whole), "the plaintext");
        Progress quiet(false, std::nullopt);
        encrypt_framed(encryptor, input, framed, quiet);
    }
    const size_t buffer = pump_buffer_capacity(15, pump_buffer_bytes);
    ScratchFolder f;
    const std::filesystem::path target = f / "target";
    testing::write_file(target, "what was there before");
    const std::string reason = std::strerror(EIO);
    for (const int jobs : {1, 2, 3, 8}) {
        for (const size_t at : {size_t{0}, size_t{4096}, buffer, buffer + 1, 2 * buffer + 77}) {
            for (int way = 0; way < 4; ++way) {
                SCOPED_TRACE(std::to_string(jobs) + " jobs, error at " + std::to_string(at) +
                             ", way " + std::to_string(way));
                const bool decrypting = way >= 2;
                FailingBytes bytes{decrypting ? framed.out : plain, at};
                std::FILE* file = open_failing(bytes);
                try {
                    InputFile input(file, "the input");
                    AtomicOutput output(target.string(), false);
                    Progress quiet(false, std::nullopt);
                    switch (way) {
                        case 0:
                            encrypt_raw(encryptor, input, output, quiet, with_jobs(jobs));
                            break;
                        case 1:
                            encrypt_framed(encryptor, input, output, quiet, with_jobs(jobs));
                            break;
                        case 2:
                            decrypt_raw(decryptor, input, output, quiet, with_jobs(jobs));
                            break;
                        default:
                            decrypt_framed(decryptor, input, output, quiet, with_jobs(jobs));
                    }
                    ADD_FAILURE() << "no failure";
                } catch (const WorkFailure& e) {
                    EXPECT_EQ(std::string(e.what()), "cannot read the input: " + reason);
                }
                std::fclose(file);
                EXPECT_EQ(testing::read_file(target), "what was there before");
                EXPECT_EQ(names_in(f.path()), std::vector<std::string>{"target"});
            }
        }
    }
}

// A key that is not the file's, found at the trailer after several buffers went by.
TEST(block_pumps_test, a_wrong_key_found_at_the_end_leaves_the_target_as_it_was) {
    auto C = testing::keyed_by_seed(3, 5);
    auto other = testing::keyed_by_seed(3, 6);
    const FastEncryptor encryptor(*C);
    const FastDecryptor wrong(*other);
    MemorySink framed;
    {
        FailingBytes whole{pattern(2 * pump_buffer_bytes + 5), SIZE_MAX};
        InputFile input(open_failing(whole), "the plaintext");
        Progress quiet(false, std::nullopt);
        encrypt_framed(encryptor, input, framed, quiet);
    }
    ScratchFolder f;
    const std::filesystem::path target = f / "target";
    testing::write_file(target, "kept");
    for (const int jobs : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        FailingBytes bytes{framed.out, SIZE_MAX};
        std::FILE* file = open_failing(bytes);  // not a regular file: read to its end
        try {
            InputFile input(file, "sealed");
            AtomicOutput output(target.string(), false);
            Progress quiet(false, std::nullopt);
            FramedInput framed(input, FramedKey::key_set);
            ASSERT_EQ(framed.accept_header().groups, 3);
            framed.decrypt(TableDecryption(wrong), output, quiet, with_jobs(jobs));
            ADD_FAILURE() << "no failure";
        } catch (const WorkFailure& e) {
            EXPECT_EQ(std::string(e.what()),
                      "sealed does not decrypt under this key (wrong phrase or group count?)");
        }
        std::fclose(file);
        EXPECT_EQ(testing::read_file(target), "kept");
        EXPECT_EQ(names_in(f.path()), std::vector<std::string>{"target"});
    }
}

// Progress counts the input's bytes, each once: the last part block is counted with its own
// bytes, never with the zero completion and trailer that go out with it, so the count ends
// at the input's length exactly, never past it, from a file or from a pipe, at any job count.
TEST(block_pumps_test, progress_ends_at_the_input_length_and_never_passes_it) {
    auto C = testing::keyed_by_seed(5, 31);
    const FastEncryptor encryptor(*C);
    ScratchFolder f;
    for (const size_t length :
         {size_t{0}, size_t{1}, size_t{14}, size_t{15}, size_t{16}, pump_buffer_bytes + 7}) {
        const std::vector<uint8_t> plain = pattern(length);
        const std::filesystem::path file = f / "plain";
        testing::write_file(file, std::string(plain.begin(), plain.end()));
        for (const int jobs : {1, 4}) {
            for (int way = 0; way < 4; ++way) {
                SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(jobs) +
                             " jobs, way " + std::to_string(way));
                const bool framed = way % 2 == 1;
                const bool piped = way >= 2;
                FailingBytes bytes{plain, SIZE_MAX};
                std::FILE* stream = piped ? open_failing(bytes) : nullptr;
                {
                    std::unique_ptr<InputFile> input =
                        piped ? std::make_unique<InputFile>(stream, "the input")
                              : std::make_unique<InputFile>(file.string());
                    MemorySink out;
                    Progress progress(false, length);
                    if (framed) {
                        encrypt_framed(encryptor, *input, out, progress, with_jobs(jobs));
                    } else {
                        encrypt_raw(encryptor, *input, out, progress, with_jobs(jobs));
                    }
                    EXPECT_EQ(progress.done(), length);
                    EXPECT_EQ(out.out.size(), framed ? framed_header_bytes + length +
                                                           completion_bytes(length, 15) +
                                                           framed_trailer_bytes
                                                     : (length + 14) / 15 * 15);
                }
                if (stream != nullptr) {
                    std::fclose(stream);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tembris
