// Soak of the command line: random keygen, encrypt and decrypt runs, one folder per
// session, each run checked for its status, both streams and the exact bytes it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

constexpr uint32_t cli_soak_seed = 20261222;  // fixed, printed, so a failure can be replayed
constexpr int cli_sessions = TEMBRIS_SOAK_CLI_SESSIONS;  // fewer under the sanitizers
constexpr int runs_per_session = 12;
constexpr int run_seconds = 20;                            // only a hang gets there
constexpr const char* temporary_prefix = ".tembris-tmp-";  // beside an -o target
constexpr size_t phrase_bytes_used = 254;

// Whose keys: the group count and the phrase as the key-phrase source uses it.
struct Identity {
    int groups = 0;
    std::string phrase;
    bool operator==(const Identity& other) const {
        return groups == other.groups &&
               phrase.substr(0, phrase_bytes_used) == other.phrase.substr(0, phrase_bytes_used);
    }
};

struct Cipher {
    Identity key;
    bool framed = true;
    std::string plain;  // what it was made from
};

// What a run must give: the status, and for a success the bytes of its output.
struct Expected {
    int status = 0;
    std::optional<std::string> bytes;  // the whole output
    std::optional<size_t> size;        // its size only
    std::string message;               // a part the failure line must hold
    bool either = false;               // status 0 with `bytes`, or a refusal with status 1
};

struct Run {
    std::vector<std::string> arguments;  // after the program's name
    std::string input;                   // standard input
    std::string env;                     // "NAME=VALUE" given to this run alone, or empty
    std::string output;                  // the -o target, or empty for standard output
    bool long_phrase = false;            // the phrase given is longer than the bytes that count
};

const std::string long_phrase_warning =
    "tembris: warning: only the first 254 bytes of the key phrase count\n";

size_t block_bytes(int groups) { return static_cast<size_t>(3 * groups); }

// The framed file's size: header, then plaintext, zeros and the 16-byte trailer in blocks.
size_t framed_size(size_t plain, int groups) {
    const size_t b = block_bytes(groups);
    return 16 + (plain + 16 + b - 1) / b * b;
}

std::string completed(std::string bytes, int groups) {
    const size_t b = block_bytes(groups);
    bytes.resize((bytes.size() + b - 1) / b * b, '\0');
    return bytes;
}

std::string framed_header(int groups) {
    std::string header = "TEMBRIS";
    header.push_back('\x02');
    header.push_back(static_cast<char>(groups));
    header.append(7, '\0');
    return header;
}

std::string shown(const std::string& bytes, size_t most = 160) {
    std::string text;
    for (const unsigned char c : bytes.substr(0, most)) {
        if (c >= 32 && c < 127 && c != '\\') {
            text.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return bytes.size() > most ? text + "..." : text;
}

class CommandLineSession {
  public:
    CommandLineSession(std::mt19937& rng, const fs::path& folder) : rng_(rng), folder_(folder) {
        lay_out();
    }

    int runs = 0;
    int round_trips = 0;  // decryptions compared with their plaintext byte for byte
    std::string fault;    // the first thing that did not hold, with the run that showed it

    void play() {
        for (int r = 0; r < runs_per_session && fault.empty(); ++r) {
            switch (pick(12)) {
                case 0:
                case 1:
                    keygen();
                    break;
                case 2:
                case 3:
                case 4:
                    encrypt();
                    break;
                case 5:
                case 6:
                case 7:
                    decrypt_own();
                    break;
                case 8:
                    decrypt_wrong_key();
                    break;
                case 9:
                    decrypt_damaged();
                    break;
                case 10:
                    missing_file();
                    break;
                default:
                    usage_error();
                    break;
            }
        }
    }

  private:
    std::mt19937& rng_;
    fs::path folder_;
    int fresh_ = 0;
    std::vector<Identity> identities_;
    std::map<std::string, Identity> phrase_files_;  // name: the phrase its first line holds
    std::map<std::string, std::string> plains_;
    std::map<std::string, Cipher> ciphers_;
    std::map<std::string, Identity> publics_, privates_;
    std::map<std::string, std::string> made_public_;  // per key_name: the bytes keygen gave

    static std::string key_name(const Identity& id) {
        return std::to_string(id.groups) + "/" + id.phrase.substr(0, phrase_bytes_used);
    }

    size_t pick(size_t n) { return rng_() % n; }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }
    std::string fresh(const std::string& stem) { return stem + std::to_string(fresh_++); }

    template <typename Map>
    std::string any_of(const Map& map) {
        auto it = map.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(pick(map.size())));
        return it->first;
    }

    std::string random_phrase() {
        std::string phrase;
        const size_t length = chance(15) ? phrase_bytes_used + pick(40) : 1 + pick(30);
        const bool high = chance(40);
        while (phrase.size() < length) {
            const auto c = static_cast<char>(high ? 1 + pick(255) : 32 + pick(95));
            if (c != '\n' && c != '\r') {
                phrase.push_back(c);
            }
        }
        return phrase;
    }

    void place(const std::string& name, const std::string& bytes) {
        write_file(folder_ / name, bytes);
    }

    // Phrases of the known answers and random ones, each in a file as the first line
    // (with LF, CR LF or no line end); plaintexts of the sizes that matter; the vectors'
    // key files and ciphertexts.
    void lay_out() {
        for (int g = 1; g <= 5; ++g) {
            identities_.push_back({g, phrase_of(g)});
        }
        for (int i = 0; i < 3; ++i) {
            identities_.push_back({static_cast<int>(1 + pick(5)), random_phrase()});
        }
        // The same phrase at another group count is another key set.
        identities_.push_back({identities_[0].groups % 5 + 1, identities_[0].phrase});
        for (const Identity& id : identities_) {
            const std::string name = fresh("phrase");
            static const char* const ends[] = {"\n", "\r\n", "", "\nsecond line\n"};
            place(name, id.phrase + ends[pick(std::size(ends))]);
            phrase_files_[name] = id;
        }
        const std::string sample = vector_file("sample.plain");
        place("sample", sample);
        plains_["sample"] = sample;
        for (const size_t size :
             {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17},
              block_bytes(static_cast<int>(1 + pick(5))), 100 + pick(900), pick(5000)}) {
            std::string bytes(size, '\0');
            for (char& c : bytes) {
                c = static_cast<char>(rng_());
            }
            const std::string name = fresh("plain");
            place(name, bytes);
            plains_[name] = bytes;
        }
        for (int g = 1; g <= 5; ++g) {
            const std::string n = std::to_string(g);
            place("g" + n + ".pub", g_file(g, "pub"));
            place("g" + n + ".priv", g_file(g, "priv"));
            ::chmod((folder_ / ("g" + n + ".priv")).c_str(), 0600);
            publics_["g" + n + ".pub"] = identities_[static_cast<size_t>(g - 1)];
            privates_["g" + n + ".priv"] = identities_[static_cast<size_t>(g - 1)];
            place("g" + n + ".cipher", g_file(g, "cipher"));
            ciphers_["g" + n + ".cipher"] = {identities_[static_cast<size_t>(g - 1)], false,
                                             sample};
        }
    }

    // The phrase of `id` by one of the three sources; standard input is taken only when
    // `input_free`.
    void phrase_source(const Identity& id, bool input_free, Run& run) {
        std::vector<std::string> files;
        for (const auto& [name, owner] : phrase_files_) {
            if (owner.groups == id.groups && owner.phrase == id.phrase) {
                files.push_back(name);
            }
        }
        run.arguments.insert(run.arguments.end(), {"-g", std::to_string(id.groups)});
        run.long_phrase = id.phrase.size() > phrase_bytes_used;
        size_t way = pick(input_free ? 4 : 2);
        if (way == 1 && files.empty()) {
            way = 0;
        }
        switch (way) {
            case 0:
                run.env = "TEMBRIS_SOAK_PHRASE=" + id.phrase;
                run.arguments.insert(run.arguments.end(), {"--phrase-env", "TEMBRIS_SOAK_PHRASE"});
                break;
            case 1:
                run.arguments.insert(run.arguments.end(),
                                     {"--phrase-file", files[pick(files.size())]});
                break;
            case 2:
                run.input = id.phrase + (chance(50) ? "\n" : "\r\n");
                run.arguments.insert(run.arguments.end(), {"--phrase-file", "-"});
                break;
            default:
                run.input = id.phrase + (chance(50) ? "\n" : "\r\n");
                run.arguments.insert(run.arguments.end(), {"--phrase-fd", "0"});
                break;
        }
    }

    // Where the output goes: a new name, an existing file that a success replaces, or
    // standard output.
    void output_of(Run& run) {
        const size_t where = pick(10);
        if (where < 2) {
            return;  // standard output
        }
        run.output = fresh("out");
        if (where == 2) {
            place(run.output, "an older file that only a success replaces\n");
        }
        run.arguments.insert(run.arguments.end(), {"-o", run.output});
    }

    // Runs it, checks everything a user can see, and gives the output written (from the
    // -o target or standard output) when the run succeeded.
    std::optional<std::string> perform(const Run& run, const Expected& expected) {
        ++runs;
        std::optional<std::string> before;
        if (!run.output.empty() && fs::exists(folder_ / run.output)) {
            before = read_file(folder_ / run.output);
        }
        std::vector<std::string> arguments = run.arguments;
        std::string program = TEMBRIS_BIN;
        if (!run.env.empty()) {
            arguments.insert(arguments.begin(), {run.env, TEMBRIS_BIN});
            program = "/usr/bin/env";
        }
        ProgramResult r = run_program(program, arguments, run.input, folder_, run_seconds);

        std::string what;
        for (const std::string& a : run.arguments) {
            what += " " + shown(a, 40);
        }
        auto fail = [&](const std::string& why) {
            fault = why + "\n  run: tembris" + what +
                    (run.env.empty() ? "" : " (with " + shown(run.env, 60) + ")") + "\n  status " +
                    std::to_string(r.status) + ", error stream: " + shown(r.err) +
                    "\n  standard output: " + shown(r.out, 60);
            return std::nullopt;
        };
        if (r.timed_out || r.signal != 0) {
            return fail(r.timed_out ? "the run did not end" : "the run ended by a signal");
        }
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with(temporary_prefix)) {
                return fail("a temporary file was left: " + entry.path().filename().string());
            }
        }
        const bool succeeded = r.status == 0;
        // A long phrase is warned of once it is read: before whatever else the run says, and
        // always on a success.
        const bool warned = r.err.starts_with(long_phrase_warning);
        if (warned && !run.long_phrase) {
            return fail("a warning of a long phrase, for a phrase that is not long");
        }
        if (!warned && run.long_phrase && succeeded) {
            return fail("no warning of the long phrase");
        }
        if (warned) {
            r.err.erase(0, long_phrase_warning.size());
        }
        if (succeeded && (expected.status == 0 || expected.either)) {
            if (!r.err.empty()) {
                return fail("a success wrote to the error stream");
            }
            if (!run.output.empty() && !r.out.empty()) {
                return fail("standard output holds more than the output");
            }
            const std::string written =
                run.output.empty() ? r.out : read_file(folder_ / run.output);
            if (expected.bytes && written != *expected.bytes) {
                return fail("the output is not the expected " +
                            std::to_string(expected.bytes->size()) +
                            " bytes: " + shown(*expected.bytes, 40) + ", it holds " +
                            std::to_string(written.size()) + ": " + shown(written, 40));
            }
            if (expected.size && written.size() != *expected.size) {
                return fail("the output holds " + std::to_string(written.size()) + " bytes, not " +
                            std::to_string(*expected.size));
            }
            return written;
        }
        if (r.status != (expected.either ? 1 : expected.status)) {
            return fail("status " + std::to_string(r.status) + ", expected " +
                        std::to_string(expected.either ? 1 : expected.status));
        }
        if (!r.out.empty()) {
            return fail("a failure wrote to standard output");
        }
        if (!r.err.starts_with("tembris: ")) {
            return fail("the failure does not start with \"tembris: \"");
        }
        if (r.status == 1 && r.err.find('\n') != r.err.size() - 1) {
            return fail("the failure is not one line");
        }
        if (r.err.substr(0, r.err.find('\n')).find(expected.message) == std::string::npos) {
            return fail("the failure does not say \"" + expected.message + "\"");
        }
        if (!run.output.empty()) {
            const bool exists = fs::exists(folder_ / run.output);
            if (exists != before.has_value() ||
                (exists && read_file(folder_ / run.output) != *before)) {
                return fail("a failure changed its target " + run.output);
            }
        }
        return std::nullopt;
    }

    // Keeps a run's standard output as a file, as a shell would redirect it.
    std::string kept(const Run& run, const std::string& written) {
        if (!run.output.empty()) {
            return run.output;
        }
        const std::string name = fresh("stdout");
        place(name, written);
        return name;
    }

    void keygen() {
        const Identity id = identities_[pick(identities_.size())];
        Run run{{"keygen"}, "", "", ""};
        phrase_source(id, true, run);
        run.output = fresh("key");
        run.arguments.insert(run.arguments.end(), {"-o", run.output + ".pub"});
        const bool with_private = chance(60);
        if (with_private) {
            run.arguments.insert(run.arguments.end(), {"--private-key-out", run.output + ".priv"});
        }
        const std::string name = run.output;
        run.output += ".pub";
        Expected expected;
        const auto known = made_public_.find(key_name(id));
        for (int g = 1; g <= 5; ++g) {
            if (id == identities_[static_cast<size_t>(g - 1)]) {
                expected.bytes = g_file(g, "pub");  // known answer
            }
        }
        if (!expected.bytes && known != made_public_.end()) {
            expected.bytes = known->second;  // the same count and phrase, the same key
        }
        const auto written = perform(run, expected);
        if (!written) {
            return;
        }
        made_public_[key_name(id)] = *written;
        publics_[name + ".pub"] = id;
        if (with_private) {
            struct stat s {};
            if (::stat((folder_ / (name + ".priv")).c_str(), &s) != 0 ||
                (s.st_mode & 0777) != 0600) {
                fault = "keygen's private key " + name + ".priv is not owner-only";
                return;
            }
            privates_[name + ".priv"] = id;
        }
    }

    // Half the runs name a job count: the bytes, statuses and messages must not depend on it.
    void some_jobs(Run& run) {
        static const char* const counts[] = {"1", "2", "3", "8", "64"};
        if (chance(50)) {
            run.arguments.insert(run.arguments.end(), {"-j", counts[pick(std::size(counts))]});
        }
    }

    void encrypt() {
        const std::string plain = any_of(plains_);
        const std::string& bytes = plains_[plain];
        const bool framed = chance(60);
        const bool from_input = chance(25);
        Run run{{"encrypt"}, "", "", ""};
        some_jobs(run);
        Identity id;
        if (chance(40)) {
            const std::string key = any_of(publics_);
            id = publics_[key];
            run.arguments.insert(run.arguments.end(), {"-k", key});
        } else {
            id = identities_[pick(identities_.size())];
            phrase_source(id, !from_input, run);
        }
        if (!framed) {
            run.arguments.push_back("--raw");
        }
        output_of(run);
        if (from_input) {
            run.input = bytes;
            if (chance(50)) {
                run.arguments.push_back("-");
            }
        } else {
            run.arguments.push_back(plain);
        }
        Expected expected;
        expected.size =
            framed ? framed_size(bytes.size(), id.groups) : completed(bytes, id.groups).size();
        for (int g = 1; g <= 5; ++g) {
            if (!framed && plain == "sample" && id == identities_[static_cast<size_t>(g - 1)]) {
                expected.bytes = g_file(g, "cipher");  // known answer
            }
        }
        const auto written = perform(run, expected);
        if (!written) {
            return;
        }
        if (framed && !written->starts_with(framed_header(id.groups))) {
            fault = "the framed file does not start with its header: " + shown(*written, 16);
            return;
        }
        ciphers_[kept(run, *written)] = {id, framed, bytes};
    }

    // A key for `id`: its phrase, or a private-key file made for it.
    void decryption_key(const Identity& id, bool input_free, Run& run) {
        std::vector<std::string> files;
        for (const auto& [name, owner] : privates_) {
            if (owner == id) {
                files.push_back(name);
            }
        }
        if (!files.empty() && chance(40)) {
            run.arguments.insert(run.arguments.end(), {"--private-key", files[pick(files.size())]});
        } else {
            phrase_source(id, input_free, run);
        }
    }

    void decrypt_own() {
        const std::string name = any_of(ciphers_);
        const Cipher cipher = ciphers_[name];
        const bool from_input = chance(20);
        Run run{{"decrypt"}, "", "", ""};
        some_jobs(run);
        decryption_key(cipher.key, !from_input, run);
        // A framed file read as raw is decrypted whole, its header included. A raw
        // file without --raw is refused: it does not start with the framed magic.
        const bool as_raw = cipher.framed ? chance(10) : chance(80);
        if (as_raw) {
            run.arguments.push_back("--raw");
        } else if (cipher.framed && chance(30)) {
            // The count of a framed file is in its header.
            const auto g = std::find(run.arguments.begin(), run.arguments.end(), "-g");
            if (g != run.arguments.end()) {
                run.arguments.erase(g, g + 2);
            }
        }
        output_of(run);
        const std::string file = read_file(folder_ / name);
        if (from_input) {
            run.input = file;
        } else {
            run.arguments.push_back(name);
        }
        Expected expected;
        if (!as_raw && !cipher.framed) {
            expected.status = 1;
            expected.message = (from_input ? std::string("standard input") : name) +
                               " is not a framed TEMBRIS file (use --raw for the dialogue's "
                               "ciphertext)";
        } else if (!as_raw) {
            expected.bytes = cipher.plain;
        } else if (!cipher.framed) {
            expected.bytes = completed(cipher.plain, cipher.key.groups);
        } else {
            expected.size = completed(file, cipher.key.groups).size();
        }
        const auto written = perform(run, expected);
        if (written && expected.bytes) {
            ++round_trips;
            plains_[kept(run, *written)] = *written;
        }
    }

    void decrypt_wrong_key() {
        std::vector<std::string> framed;
        for (const auto& [name, cipher] : ciphers_) {
            if (cipher.framed) {
                framed.push_back(name);
            }
        }
        if (framed.empty()) {
            return encrypt();
        }
        const std::string name = framed[pick(framed.size())];
        const Cipher cipher = ciphers_[name];
        Identity other = cipher.key;
        Expected expected;
        expected.status = 1;
        if (chance(50)) {
            other.phrase = random_phrase() + "!";  // another phrase at the same count
            expected.message =
                name + " does not decrypt under this key (wrong phrase or group count?)";
        } else {
            other.groups = cipher.key.groups % 5 + 1;
            expected.message = name + " was encrypted for " + std::to_string(cipher.key.groups) +
                               (cipher.key.groups == 1 ? " group" : " groups") + ", not " +
                               std::to_string(other.groups);
        }
        Run run{{"decrypt"}, "", "", ""};
        some_jobs(run);
        phrase_source(other, true, run);
        output_of(run);
        run.arguments.push_back(name);
        perform(run, expected);
    }

    // A framed file cut short is refused; one with a bit flipped after its magic is
    // refused or, should the flip not change what decrypts, gives back the plaintext.
    void decrypt_damaged() {
        std::vector<std::string> framed;
        for (const auto& [name, cipher] : ciphers_) {
            if (cipher.framed) {
                framed.push_back(name);
            }
        }
        if (framed.empty()) {
            return encrypt();
        }
        const std::string source = framed[pick(framed.size())];
        const Cipher cipher = ciphers_[source];
        std::string bytes = read_file(folder_ / source);
        Expected expected;
        expected.status = 1;
        const std::string name = fresh("damaged");
        if (chance(50)) {
            bytes.resize(7 + pick(bytes.size() - 7));  // the magic stays: still framed
        } else {
            const size_t at = 7 + pick(bytes.size() - 7);
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
            expected.either = true;
            expected.bytes = cipher.plain;
        }
        place(name, bytes);
        expected.message = name;
        Run run{{"decrypt"}, "", "", ""};
        some_jobs(run);
        decryption_key(cipher.key, true, run);
        output_of(run);
        run.arguments.push_back(name);
        perform(run, expected);
    }

    void missing_file() {
        const Identity id = identities_[pick(identities_.size())];
        Run run{{chance(50) ? "encrypt" : "decrypt"}, "", "", ""};
        const std::string missing = fresh("missing");
        switch (pick(3)) {
            case 0:  // the input
                phrase_source(id, true, run);
                output_of(run);
                run.arguments.push_back(missing);
                break;
            case 1:  // the phrase file
                run.arguments.insert(run.arguments.end(),
                                     {"-g", std::to_string(id.groups), "--phrase-file", missing});
                output_of(run);
                run.arguments.push_back(any_of(plains_));
                break;
            default:  // the key file
                run.arguments.insert(
                    run.arguments.end(),
                    {run.arguments[0] == "encrypt" ? "-k" : "--private-key", missing});
                output_of(run);
                run.arguments.push_back(any_of(plains_));
                break;
        }
        Expected expected;
        expected.status = 1;
        expected.message = missing;
        perform(run, expected);
    }

    void usage_error() {
        static const std::vector<std::vector<std::string>> calls = {
            {"encrypt", "-g", "0", "--phrase-env", "HOME"},
            {"encrypt", "-g", "6", "--phrase-env", "HOME"},
            {"decrypt", "-g", "x", "--phrase-env", "HOME"},
            {"keygen", "-g", "2", "--phrase-env", "HOME"},  // no -o
            {"encrypt", "--bogus"},
            {"frobnicate"},
            {"encrypt", "-g", "2"},  // no phrase and no terminal to ask on
            {"decrypt"},             // no key at all
            {"encrypt", "-j", "0", "-g", "1", "--phrase-env", "HOME"},
            {"decrypt", "--jobs", "65", "-g", "1", "--phrase-env", "HOME"},
        };
        Run run{calls[pick(calls.size())], "", "", ""};
        Expected expected;
        expected.status = 2;
        perform(run, expected);
    }
};

TEST(soak_test, random_command_line_runs_keep_statuses_messages_and_round_trips) {
    std::printf("command-line soak seed %u\n", cli_soak_seed);
    std::mt19937 rng(cli_soak_seed);
    const ScratchFolder root;
    int runs = 0;
    int round_trips = 0;
    int held = 0;
    for (int s = 0; s < cli_sessions; ++s) {
        const fs::path folder = root / ("session" + std::to_string(s));
        fs::create_directory(folder);
        CommandLineSession session(rng, folder);
        session.play();
        runs += session.runs;
        round_trips += session.round_trips;
        if (session.fault.empty()) {
            ++held;
            fs::remove_all(folder);
        } else {
            ADD_FAILURE() << "session " << s << ": " << session.fault;
        }
    }
    std::printf(
        "%d command-line sessions ran, %d held (%d runs, %d decryptions checked "
        "byte for byte)\n",
        cli_sessions, held, runs, round_trips);
    EXPECT_EQ(held, cli_sessions);
    EXPECT_GT(round_trips, cli_sessions) << "too few runs decrypted what was encrypted";
}

}  // namespace
}  // namespace tembris::testing
