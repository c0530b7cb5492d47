// The framed stream's encoder and decoder against the independent model's files, the
// table of bad framed files, and the reasons' texts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bad_framed_files.h"
#include "blockio/framed_decoder.h"
#include "blockio/framed_encoder.h"
#include "blockio/memory_bytes.h"
#include "blockio/table_operations.h"
#include "engine/fast_decryption.h"
#include "engine/fast_encryption.h"
#include "known_answers.h"
#include "known_key_sets.h"

namespace tembris {
namespace {

using testing::g_file;
using testing::keyed_from_vector;
using testing::vector_file;

uint32_t zlib_update(uint32_t crc, const uint8_t* bytes, size_t count) {
    return static_cast<uint32_t>(::crc32(crc, bytes, static_cast<uInt>(count)));
}

uint32_t zlib_combine(uint32_t a, uint32_t b, uint64_t length_b) {
    return static_cast<uint32_t>(::crc32_combine(a, b, static_cast<z_off_t>(length_b)));
}

Crc32Functions zlib_crc() {
    Crc32Functions crc;
    crc.update = zlib_update;
    crc.combine = zlib_combine;
    return crc;
}

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The same bytes as a pipe gives them: nothing known ahead.
class PipeSource : public ByteSource {
  public:
    explicit PipeSource(const std::vector<uint8_t>& bytes) : memory_(bytes.data(), bytes.size()) {}
    size_t read(uint8_t* bytes, size_t count) override { return memory_.read(bytes, count); }

  private:
    MemorySource memory_;
};

// How a file reaches the decoder: from memory (its end read first) or from a pipe, through
// buffers of `buffer_blocks` blocks (0: the default buffer), on `jobs` threads.
struct Way {
    bool pipe;
    size_t buffer_blocks;
    int jobs;
};

constexpr Way ways[] = {{false, 0, 1}, {true, 0, 1}, {false, 2, 1},
                        {true, 1, 1},  {true, 5, 3}, {false, 3, 4}};

std::string way_name(const Way& way) {
    return std::string(way.pipe ? "pipe" : "memory") + ", " + std::to_string(way.buffer_blocks) +
           " blocks a buffer, " + std::to_string(way.jobs) + " jobs";
}

struct Decoded {
    FramedVerdict verdict;
    std::vector<uint8_t> written;
};

Decoded decode(const std::vector<uint8_t>& file, const BlockOperation& operation, const Way& way,
               FramedKey key = FramedKey::key_set) {
    FramedDecoding decoding;
    decoding.crc = zlib_crc();
    decoding.pump.jobs = way.jobs;
    if (way.buffer_blocks > 0) {
        decoding.pump.buffer_bytes = way.buffer_blocks * operation.block_bytes();
    }
    MemorySink sink;
    Decoded decoded;
    MemorySource memory(file.data(), file.size());
    PipeSource pipe(file);
    decoded.verdict = way.pipe ? decode_framed(pipe, sink, operation, key, decoding)
                               : decode_framed(memory, sink, operation, key, decoding);
    decoded.written = sink.bytes();
    return decoded;
}

std::string with_reader(std::string reason, const std::string& reader) {
    const size_t at = reason.find("READER");
    if (at != std::string::npos) {
        reason.replace(at, 6, reader);
    }
    return reason;
}

// Every version read, every count, the empty plaintext too, in every way.
TEST(framed_stream_test, models_files_decode_to_exactly_their_plaintext) {
    const std::vector<uint8_t> sample = bytes_of(vector_file("sample.plain"));
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        const FastDecryptor engine(*C);
        const TableDecryption decryption(engine);
        for (const char* kind : {"v1.tbr", "v2.tbr", "empty.v1.tbr", "empty.v2.tbr"}) {
            const std::vector<uint8_t> file = bytes_of(g_file(groups, kind));
            for (const Way& way : ways) {
                SCOPED_TRACE(std::to_string(groups) + " groups, " + kind + ", " + way_name(way));
                const Decoded decoded = decode(file, decryption, way);
                EXPECT_EQ(framed_refusal_code(decoded.verdict.refusal), std::string("none"));
                EXPECT_EQ(decoded.verdict.version, kind[0] == 'e' ? kind[7] - '0' : kind[1] - '0');
                EXPECT_EQ(decoded.written, std::string(kind).rfind("empty", 0) == 0
                                               ? std::vector<uint8_t>{}
                                               : sample);
            }
        }
    }
}

TEST(framed_stream_test, encoding_is_the_models_version_2_file_at_every_job_count) {
    const std::vector<uint8_t> sample = bytes_of(vector_file("sample.plain"));
    for (int groups = 1; groups <= 5; ++groups) {
        const auto C = keyed_from_vector(groups);
        const FastEncryptor engine(*C);
        const TableEncryption encryption(engine);
        for (const Way& way : ways) {
            SCOPED_TRACE(std::to_string(groups) + " groups, " + way_name(way));
            FramedEncoding encoding;
            encoding.operation = &encryption;
            encoding.crc = zlib_crc();
            encoding.pump.jobs = way.jobs;
            if (way.buffer_blocks > 0) {
                encoding.pump.buffer_bytes = way.buffer_blocks * encryption.block_bytes();
            }
            std::vector<uint64_t> progress;
            encoding.progress = [&progress](uint64_t done) { progress.push_back(done); };
            MemorySource source(sample.data(), sample.size());
            MemorySink sink;
            encode_framed(source, sink, encoding);
            EXPECT_EQ(sink.bytes(), bytes_of(g_file(groups, "v2.tbr")));
            ASSERT_FALSE(progress.empty());
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            EXPECT_EQ(progress.back(), sample.size());
            MemorySource nothing(nullptr, 0);
            MemorySink empty;
            encode_framed(nothing, empty, encoding);
            EXPECT_EQ(empty.bytes(), bytes_of(g_file(groups, "empty.v2.tbr")));
        }
    }
}

// Progress counts the plaintext's bytes as buffers go out: never down, never past the
// plaintext, and last at exactly its length (the zero completion and the trailer uncounted),
// for lengths around a block and around a buffer, in every way.
TEST(framed_stream_test, progress_ends_exactly_at_the_plaintexts_length) {
    for (const int groups : {1, 4, 5}) {
        const auto C = keyed_from_vector(groups);
        const FastEncryptor engine(*C);
        const TableEncryption encryption(engine);
        const size_t block = encryption.block_bytes();
        for (const Way& way : ways) {
            const size_t buffer =
                way.buffer_blocks > 0 ? way.buffer_blocks * block : pump_buffer_bytes;
            for (const size_t length : {size_t{0}, size_t{1}, block - 1, block, block + 1,
                                        7 * block + 2, buffer, 3 * buffer + block - 1}) {
                SCOPED_TRACE(std::to_string(groups) + " groups, " + way_name(way) + ", " +
                             std::to_string(length) + " bytes");
                std::vector<uint8_t> plain(length);
                for (size_t i = 0; i < length; ++i) {
                    plain[i] = static_cast<uint8_t>(i * 13 + 5);
                }
                FramedEncoding encoding;
                encoding.operation = &encryption;
                encoding.crc = zlib_crc();
                encoding.pump.jobs = way.jobs;
                encoding.pump.buffer_bytes = buffer;
                std::vector<uint64_t> progress;
                encoding.progress = [&progress](uint64_t done) { progress.push_back(done); };
                MemorySource source(plain.data(), plain.size());
                MemorySink sink;
                encode_framed(source, sink, encoding);
                ASSERT_FALSE(progress.empty());
                EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
                EXPECT_EQ(progress.back(), length);
            }
        }
    }
}

// Each bad file gets its refusal and its reason, decrypted and attacked alike, whichever
// way it comes; in one buffer, held whole, no byte of it goes out.
TEST(framed_stream_test, bad_files_are_refused_with_their_reason_and_nothing_written) {
    const auto C = keyed_from_vector(2);
    const FastDecryptor engine(*C);
    const TableDecryption decryption(engine);
    for (const testing::BadFramedFile& bad : testing::bad_framed_files()) {
        const std::vector<uint8_t> file = bytes_of(bad.bytes);
        for (const Way& way : ways) {
            SCOPED_TRACE(bad.what + ", " + way_name(way));
            const Decoded decoded = decode(file, decryption, way);
            EXPECT_EQ(framed_refusal_code(decoded.verdict.refusal), bad.refusal);
            EXPECT_EQ(framed_refusal_text(decoded.verdict, "file.tbr", "this tembris"),
                      with_reader(bad.reason, "this tembris"));
            if (way.buffer_blocks == 0) {
                EXPECT_TRUE(decoded.written.empty());
            }
            const Decoded attacked = decode(file, decryption, way, FramedKey::public_key);
            EXPECT_EQ(framed_refusal_text(attacked.verdict, "file.tbr", "this page"),
                      with_reader(bad.attack_reason, "this page"));
        }
    }
}

// A body of many buffers under another key: from a pipe its first plaintext has gone out
// when the trailer refuses it; from memory, whose end is read first, nothing has.
TEST(framed_stream_test, a_wrong_key_is_found_first_when_the_end_can_be_read_ahead) {
    const auto C = keyed_from_vector(3);
    const auto other = testing::keyed_by_seed(3, 9);
    const FastEncryptor encryptor(*C);
    const FastDecryptor right(*C);
    const FastDecryptor wrong(*other);
    std::vector<uint8_t> plain(5000);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    const TableEncryption encryption(encryptor);
    FramedEncoding encoding;
    encoding.operation = &encryption;
    encoding.crc = zlib_crc();
    MemorySource source(plain.data(), plain.size());
    MemorySink framed;
    encode_framed(source, framed, encoding);
    for (const int jobs : {1, 3}) {
        const Way pipe{true, 10, jobs};
        const Way memory{false, 10, jobs};
        const Decoded streamed = decode(framed.bytes(), TableDecryption(wrong), pipe);
        EXPECT_EQ(streamed.verdict.refusal, FramedRefusal::does_not_decrypt);
        EXPECT_GT(streamed.written.size(), 2000u);
        EXPECT_EQ(decode(framed.bytes(), TableDecryption(wrong), memory).written.size(), 0u);
        const Decoded back = decode(framed.bytes(), TableDecryption(right), pipe);
        EXPECT_TRUE(back.verdict.accepted());
        EXPECT_EQ(back.written, plain);
    }
}

// The header is read once and its count checked before any key work; the body is decoded
// only for a header of the operation's own count, and a refusal stops every later step.
TEST(framed_stream_test, the_steps_stop_at_the_first_refusal) {
    const std::vector<uint8_t> file = bytes_of(g_file(2, "v2.tbr"));
    const auto C2 = keyed_from_vector(2);
    const auto C3 = keyed_from_vector(3);
    const FastDecryptor two(*C2);
    const FastDecryptor three(*C3);
    FramedDecoding decoding;
    decoding.crc = zlib_crc();
    {
        MemorySource source(file.data(), file.size());
        FramedDecoder decoder(source, FramedKey::private_key);
        EXPECT_EQ(decoder.read_header().groups, 2);
        EXPECT_EQ(decoder.require_groups(3).refusal, FramedRefusal::other_group_count);
        MemorySink sink;
        EXPECT_EQ(decoder.decode_body(TableDecryption(two), sink, decoding).refusal,
                  FramedRefusal::other_group_count);
        EXPECT_TRUE(sink.bytes().empty());
        EXPECT_EQ(framed_refusal_text(decoder.verdict(), "f", "this tembris"),
                  "f was encrypted for 2 groups, not 3");
    }
    {
        MemorySource source(file.data(), file.size());
        MemorySink sink;
        const FramedVerdict verdict =
            decode_framed(source, sink, TableDecryption(three), FramedKey::key_set, decoding);
        EXPECT_EQ(framed_refusal_text(verdict, "f", "this tembris"),
                  "f was encrypted for 2 groups, not 3");
        EXPECT_TRUE(sink.bytes().empty());
    }
    {
        MemorySource source(file.data(), file.size());
        FramedDecoder decoder(source, FramedKey::key_set);
        // Read once: asked again, it takes nothing more of the source.
        EXPECT_EQ(decoder.read_header().version, 2);
        EXPECT_EQ(decoder.read_header().version, 2);
        EXPECT_TRUE(decoder.require_groups(2).accepted());
        MemorySink sink;
        EXPECT_TRUE(decoder.decode_body(TableDecryption(two), sink, decoding).accepted());
        EXPECT_EQ(sink.bytes(), bytes_of(vector_file("sample.plain")));
    }
}

// A wrong key's reason follows the kind of key; damage reads the same under every key.
TEST(framed_stream_test, a_wrong_key_is_named_by_its_kind_and_damage_as_damage) {
    const std::vector<uint8_t> right = bytes_of(g_file(2, "v2.tbr"));
    std::vector<uint8_t> damaged = right;
    damaged[16 + 40] ^= 0x02;
    const auto C = keyed_from_vector(2);
    const auto other = testing::keyed_by_seed(2, 9);
    const FastDecryptor engine(*C);
    const FastDecryptor wrong(*other);
    const struct {
        FramedKey key;
        std::string wrong_key;
    } kinds[] = {
        {FramedKey::key_set, "f does not decrypt under this key (wrong phrase or group count?)"},
        {FramedKey::private_key, "f does not decrypt under this key (wrong private key?)"},
        {FramedKey::public_key,
         "f does not decrypt under this public key (damaged, or made with another key?)"},
    };
    for (const auto& kind : kinds) {
        for (const Way& way : ways) {
            SCOPED_TRACE(kind.wrong_key + ", " + way_name(way));
            const Decoded by_other = decode(right, TableDecryption(wrong), way, kind.key);
            EXPECT_EQ(framed_refusal_text(by_other.verdict, "f", "this tembris"), kind.wrong_key);
            const Decoded broken = decode(damaged, TableDecryption(engine), way, kind.key);
            EXPECT_EQ(framed_refusal_code(broken.verdict.refusal), std::string("damaged_body"));
            EXPECT_EQ(framed_refusal_text(broken.verdict, "f", "this tembris"),
                      "f is damaged: its bytes do not match their CRC-32");
        }
    }
}

TEST(framed_stream_test, reasons_read_their_facts) {
    FramedVerdict verdict;
    verdict.refusal = FramedRefusal::other_group_count;
    const struct {
        int groups;
        int key_groups;
        std::string text;
    } counts[] = {{1, 2, "f was encrypted for 1 group, not 2"},
                  {2, 1, "f was encrypted for 2 groups, not 1"},
                  {5, 3, "f was encrypted for 5 groups, not 3"}};
    for (const auto& c : counts) {
        verdict.groups = c.groups;
        verdict.key_groups = c.key_groups;
        EXPECT_EQ(framed_refusal_text(verdict, "f", "this tembris"), c.text);
    }
    verdict.refusal = FramedRefusal::not_whole_blocks;
    verdict.block_bytes = 15;
    EXPECT_EQ(framed_refusal_text(verdict, "a b.tbr", "this tembris"),
              "a b.tbr is damaged: its encrypted body is not a whole number of 15-byte blocks");
    verdict.refusal = FramedRefusal::unknown_version;
    verdict.version = 255;
    EXPECT_EQ(framed_refusal_text(verdict, "standard input", "this page"),
              "standard input is framed in format version 255, which this page cannot read");
    EXPECT_EQ(framed_refusal_text(FramedVerdict{}, "f", "this tembris"), "");
}

}  // namespace
}  // namespace tembris
