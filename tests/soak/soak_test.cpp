// Soak: a thousand random dialogue sessions against the built program, each in a scratch
// folder, each bounded in time; every run must end cleanly and decrypt what it encrypted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "known_answers.h"
#include "program_run.h"

namespace tembris::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t soak_seed = 20240611;  // fixed, printed, so a failure can be replayed
constexpr int dialogue_sessions = TEMBRIS_SOAK_SESSIONS;  // 1000, fewer under the sanitizers
constexpr int run_seconds = 20;  // far above any session's need: only a hang gets there
constexpr size_t not_reached = static_cast<size_t>(-1);

// Whose keys: the same group count and the same phrase always give the same key set.
struct Identity {
    int groups = 0;
    std::string phrase;
    bool operator==(const Identity&) const = default;
};

// A file in the session folder, as far as the session can know its content.
struct KnownFile {
    enum Kind { data, public_key, cut_in_data, cut_in_header, cipher, cut_cipher, unknown };
    Kind kind = unknown;
    std::string bytes;  // data: its bytes; cipher: the plaintext it was made from; cut_cipher:
                        // the plaintext of its whole blocks
    std::optional<Identity> key;  // public_key: whose; cipher: whose public key made it
};

// A file that must exist, `size` bytes long and starting with `bytes`, once the script
// has been read up to reached_at.
struct FileExpectation {
    size_t reached_at = 0;
    std::string name;
    std::string bytes;
    size_t size = 0;
    std::string why;
};

// The count rule of the dialogue: first code less 48, and with a second character
// ten times that plus its code less 48, on sign-extended characters.
int count_of(const std::string& answer) {
    auto code = [](char c) { return static_cast<int>(static_cast<signed char>(c)); };
    int count = static_cast<int16_t>(code(answer[0]) - 48);
    if (answer.size() > 1) {
        count = static_cast<int16_t>(count * 10 + code(answer[1]) - 48);
    }
    return count;
}

std::string completed(std::string bytes, int groups) {
    const size_t block = static_cast<size_t>(3 * groups);
    bytes.resize((bytes.size() + block - 1) / block * block, '\0');
    return bytes;
}

// One random session: its standard input, and what the model says must come of it.
class Session {
  public:
    Session(std::mt19937& rng, std::map<std::string, KnownFile> files)
        : rng_(rng), files_(std::move(files)) {
        generate();
    }

    std::string script;
    std::vector<FileExpectation> expectations;
    size_t fatal_at = not_reached;  // where the script makes the run end on a fatal check
    int fatal_status = 0;
    size_t exit_at = not_reached;  // where the X command is read

  private:
    std::mt19937& rng_;
    std::map<std::string, KnownFile> files_;
    int fresh_ = 0;
    int groups_ = 0;
    Identity own_;                          // the cycle's key set
    std::optional<Identity> public_;        // whose public key is in force; unknown after odd loads
    std::vector<std::string> own_ciphers_;  // made in this cycle with its own public key

    size_t pick(size_t n) { return rng_() % n; }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }
    void line(const std::string& text) { script += text + "\n"; }
    void command(char upper) {
        line(std::string(1, chance(30) ? static_cast<char>(upper - 'A' + 'a') : upper));
    }
    // All of one length, so that input cut inside a name never names another output.
    std::string fresh_name() {
        char name[8];
        std::snprintf(name, sizeof name, "o%03d", fresh_++ % 1000);
        return name;
    }
    void fatal(int status) {
        fatal_at = script.size();
        fatal_status = status;
    }

    std::string random_bytes(size_t length, bool high) {
        std::string bytes;
        while (bytes.size() < length) {
            const auto c = static_cast<char>(high ? 1 + pick(255) : 32 + pick(95));
            if (c != '\n' && c != '\r') {
                bytes.push_back(c);
            }
        }
        return bytes;
    }

    std::string names_of(std::initializer_list<KnownFile::Kind> kinds) {
        std::vector<std::string> names;
        for (const auto& [name, file] : files_) {
            for (const KnownFile::Kind kind : kinds) {
                if (file.kind == kind) {
                    names.push_back(name);
                }
            }
        }
        return names.empty() ? "missing" : names[pick(names.size())];
    }

    std::string key_of_this_length() {
        std::vector<std::string> names;
        for (const auto& [name, file] : files_) {
            if (file.kind == KnownFile::public_key && file.key->groups == groups_) {
                names.push_back(name);
            }
        }
        return names[pick(names.size())];  // the known-answer key of each length is there
    }

    void generate() {
        for (int cycle = 0; cycle < 4; ++cycle) {
            if (!start_cycle()) {
                return;
            }
            const size_t commands = pick(12);
            for (size_t c = 0; c < commands; ++c) {
                if (!menu_command()) {
                    return;
                }
            }
            const size_t ending = pick(10);
            if (ending < 6) {
                command('R');
            } else if (ending < 9) {
                command('X');
                exit_at = script.size();
                return;
            } else {
                return;  // the input ends at the menu
            }
        }
    }

    bool start_cycle() {
        while (chance(20)) {
            line("");  // skipped before the count
        }
        static const char* const refused[] = {"0", "6", "9", "12", "ab", " 3", "-1", "\xff", "3a"};
        while (chance(20)) {
            line(refused[pick(std::size(refused))]);
        }
        groups_ = static_cast<int>(1 + pick(5));
        std::string answer = std::to_string(groups_);
        if (chance(20)) {
            answer = "0" + answer + (chance(50) ? "" : random_bytes(pick(6), true));
        }
        EXPECT_EQ(count_of(answer), groups_) << "the model's count answer";
        line(answer);

        std::string phrase;
        switch (pick(8)) {
            case 0:
                line("");
                fatal(252);  // the empty phrase ends the run at the first draw
                return false;
            case 1:
                phrase = random_bytes(1, chance(50));
                break;
            case 2:
                phrase = random_bytes(254 + pick(80), chance(50));
                break;
            case 3:
                phrase = random_bytes(1 + pick(12), true);
                break;
            case 4:
            case 5:
                phrase = phrase_of(groups_);  // the keys of the known-answer files
                break;
            default:
                phrase = random_bytes(1 + pick(20), false);
                break;
        }
        line(phrase);
        own_ = Identity{groups_, phrase};
        public_ = own_;
        own_ciphers_.clear();
        return true;
    }

    bool menu_command() {
        switch (pick(7)) {
            case 0:
                return save();
            case 1:
                return use();
            case 2:
            case 3:
                return encrypt();
            case 4:
                return decrypt();
            case 5:
                command('L');
                return true;
            default:
                // Characters outside the command table only bring the menu back.
                line(std::string("Q7 ?#\t%").substr(pick(6), 1 + pick(3)));
                return true;
        }
    }

    bool save() {
        command('S');
        if (chance(10)) {
            line("dir");  // a folder cannot be written: a message, and the menu again
            return true;
        }
        const std::string name = fresh_name();
        line(name);
        files_[name] = public_ ? KnownFile{KnownFile::public_key, "", public_} : KnownFile{};
        return true;
    }

    bool use() {
        command('U');
        // Mostly keys of this cycle's block length: the others end the run at once.
        const size_t choice = pick(20);
        std::string name = key_of_this_length();
        if (choice < 2) {
            name = "missing";
        } else if (choice < 3) {
            name = "empty";
        } else if (choice < 4) {
            name = names_of({KnownFile::cut_in_data, KnownFile::cut_in_header});
        } else if (choice < 6) {
            name = names_of({KnownFile::public_key});
        }
        line(name);
        if (name == "missing") {
            return true;
        }
        const KnownFile& file = files_[name];
        if (name == "empty" || file.kind == KnownFile::cut_in_header ||
            (file.kind == KnownFile::public_key && file.key->groups != groups_) ||
            (file.kind == KnownFile::cut_in_data && groups_ != 1)) {
            fatal(254);  // a header for another block length, or no whole header
            return false;
        }
        // A key cut inside its data leaves the public key in an unknown state.
        public_ = file.kind == KnownFile::public_key ? file.key : std::nullopt;
        return true;
    }

    bool encrypt() {
        command('E');
        const std::string input = chance(10) ? "missing" : names_of({KnownFile::data});
        line(input);
        if (input == "missing") {
            return true;  // no output prompt follows a missing input
        }
        const KnownFile source = files_[input];
        if (chance(10)) {
            line("dir");
            return true;
        }
        const std::string output = fresh_name();
        line(output);
        files_[output] =
            public_ ? KnownFile{KnownFile::cipher, source.bytes, public_} : KnownFile{};
        if (public_ == own_) {
            own_ciphers_.push_back(output);
        }
        return true;
    }

    bool decrypt() {
        command('D');
        // Most of the time the latest ciphertext made with this cycle's own public key.
        const bool own_cipher = !own_ciphers_.empty() && chance(70);
        const std::string input =
            own_cipher   ? own_ciphers_.back()
            : chance(10) ? "missing"
                         : names_of({KnownFile::cipher, KnownFile::cut_cipher, KnownFile::data});
        line(input);
        if (input == "missing") {
            return true;
        }
        const KnownFile source = files_[input];
        if (chance(10)) {
            line("dir");
            return true;
        }
        const std::string output = fresh_name();
        line(output);
        files_[output] = KnownFile{};
        if (source.kind == KnownFile::cipher && source.key == own_) {
            const std::string plain = completed(source.bytes, groups_);
            expectations.push_back({script.size(), output, plain, plain.size(), "D of " + input});
            files_[output] = KnownFile{KnownFile::data, plain, std::nullopt};
        }
        if (source.kind == KnownFile::cut_cipher && source.key == own_) {
            // The cut block is completed with zero bits and decrypted like any other.
            expectations.push_back({script.size(), output, source.bytes,
                                    source.bytes.size() + static_cast<size_t>(3 * groups_),
                                    "D of " + input});
        }
        return true;
    }
};

// Names, sizes and times of everything under `root` except the session folder.
std::map<std::string, std::string> listing_outside(const fs::path& root, const fs::path& inside) {
    std::map<std::string, std::string> listing;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == inside) {
            it.disable_recursion_pending();
            continue;
        }
        std::string facts = std::to_string(it->last_write_time().time_since_epoch().count());
        if (it->is_regular_file()) {
            facts.append(" ").append(std::to_string(it->file_size()));
        }
        listing[it->path().string()] = facts;
    }
    return listing;
}

std::string printable(const std::string& bytes) {
    std::string shown;
    for (const unsigned char c : bytes) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c < 32 || c >= 127 || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

// The files every session starts from: known-answer keys and ciphertexts, cut keys, an
// empty file, random plaintexts and a folder that no command can write.
std::map<std::string, KnownFile> lay_out(const fs::path& folder, std::mt19937& rng) {
    std::map<std::string, KnownFile> files;
    auto place = [&](const std::string& name, const std::string& bytes, KnownFile known) {
        write_file(folder / name, bytes);
        files[name] = std::move(known);
    };
    for (int g = 1; g <= 5; ++g) {
        const std::string n = std::to_string(g);
        const Identity owner{g, phrase_of(g)};
        const std::string plain = vector_file("sample.plain");
        place("g" + n + ".pub", g_file(g, "pub"), {KnownFile::public_key, "", owner});
        // A private-key file starts with the public key's record: U reads just that.
        place("g" + n + ".priv", g_file(g, "priv"), {KnownFile::public_key, "", owner});
        place("g" + n + ".cipher", g_file(g, "cipher"), {KnownFile::cipher, plain, owner});
    }
    const std::string g1 = vector_file("g1.pub");
    place("t1.pub", g1.substr(0, 100), {KnownFile::cut_in_data, "", std::nullopt});
    place("h.pub", g1.substr(0, 5), {KnownFile::cut_in_header, "", std::nullopt});
    // Two whole blocks and one byte of the one-group ciphertext.
    place("cut.cipher", vector_file("g1.cipher").substr(0, 7),
          {KnownFile::cut_cipher, vector_file("sample.plain").substr(0, 6),
           Identity{1, phrase_of(1)}});
    place("empty", "", {KnownFile::data, "", std::nullopt});
    for (const char* name : {"plain", "long"}) {
        std::string bytes(rng() % (name[0] == 'p' ? 40 : 400), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(rng());
        }
        place(name, bytes, {KnownFile::data, bytes, std::nullopt});
    }
    fs::create_directory(folder / "dir");
    return files;
}

// What went wrong in one session, empty when it held.
std::string check_session(const Session& session, size_t cut, const ProgramResult& run,
                          const fs::path& folder) {
    if (run.timed_out) {
        return "the run did not end within " + std::to_string(run_seconds) + " s";
    }
    if (run.signal != 0) {
        return "the run ended by signal " + std::to_string(run.signal);
    }
    if (run.status != 0 && run.status != 1 && run.status != 252 && run.status != 254) {
        return "exit status " + std::to_string(run.status);
    }
    const bool fatal = session.fatal_at <= cut;
    if (fatal && run.status != session.fatal_status) {
        return "exit status " + std::to_string(run.status) + ", expected " +
               std::to_string(session.fatal_status);
    }
    if (fatal && session.fatal_status == 252 && !run.err.ends_with("\nnew_random error")) {
        return "no \"\\nnew_random error\" at the end of the error stream";
    }
    if (fatal && session.fatal_status == 254 && !run.out.ends_with("check input\n")) {
        return "no \"check input\" at the end of standard output";
    }
    if (!fatal && session.exit_at <= cut && (run.status != 0 || !run.out.ends_with("\ndone"))) {
        return "X read, but status " + std::to_string(run.status) +
               " and no \"\\ndone\" at the end";
    }
    for (const FileExpectation& expected : session.expectations) {
        if (expected.reached_at > cut || expected.reached_at > session.fatal_at) {
            continue;
        }
        if (!fs::exists(folder / expected.name)) {
            return expected.why + ": " + expected.name + " was not written";
        }
        const std::string found = read_file(folder / expected.name);
        if (found.size() != expected.size || !found.starts_with(expected.bytes)) {
            return expected.why + ": " + expected.name + " holds " + printable(found) +
                   ", expected " + std::to_string(expected.size) + " bytes starting " +
                   printable(expected.bytes);
        }
    }
    return "";
}

TEST(soak_test, random_sessions_end_cleanly_and_decrypt_what_they_encrypted) {
    std::printf("soak seed %u\n", soak_seed);
    std::mt19937 rng(soak_seed);
    const ScratchFolder root;
    const fs::path folder = root / "session";
    write_file(root / "outside", "must stay as it is");
    const auto before = listing_outside(root.path(), folder);

    int held = 0;
    int roundtrips = 0;
    for (int s = 0; s < dialogue_sessions; ++s) {
        fs::remove_all(folder);
        fs::create_directory(folder);
        const Session session(rng, lay_out(folder, rng));
        // Some inputs end at a random point, mid-line or mid-command included.
        const size_t cut =
            rng() % 3 == 0 ? rng() % (session.script.size() + 1) : session.script.size();
        const ProgramResult run =
            run_program(TEMBRIS_BIN, {}, session.script.substr(0, cut), folder, run_seconds);

        std::string fault = check_session(session, cut, run, folder);
        if (fault.empty() && listing_outside(root.path(), folder) != before) {
            fault = "something outside the session folder changed";
        }
        if (fault.empty()) {
            ++held;
            for (const FileExpectation& e : session.expectations) {
                roundtrips += e.reached_at <= cut && e.reached_at <= session.fatal_at;
            }
        } else {
            ADD_FAILURE() << "session " << s << ": " << fault << "\n  input (" << cut << " of "
                          << session.script.size()
                          << " bytes): " << printable(session.script.substr(0, cut))
                          << "\n  error stream: " << printable(run.err.substr(0, 400));
        }
    }
    std::printf("%d sessions ran, %d held (%d decryptions checked against their plaintext)\n",
                dialogue_sessions, held, roundtrips);
    EXPECT_EQ(held, dialogue_sessions);
    EXPECT_GT(roundtrips, dialogue_sessions / 8)
        << "too few sessions decrypted what they encrypted";
}

}  // namespace
}  // namespace tembris::testing
