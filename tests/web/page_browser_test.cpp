// The committed page docs/tembris.html in headless Chromium, loaded from file:// with a
// fragment: what it renders must be what the command line writes for the same count,
// phrase and block, bit for bit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bad_framed_files.h"
#include "bad_key_files.h"
#include "blockio/framed_format.h"
#include "cipher_fixtures.h"
#include "headless_chromium.h"
#include "known_answers.h"
#include "link_encoding.h"
#include "picture_reading.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::base64;
using testing::chromium_path;
using testing::g_file;
using testing::g_path;
using testing::headless_chromium_flags;
using testing::matrix_of;
using testing::phrase_of;
using testing::Picture;
using testing::pictures_with;
using testing::read_file;
using testing::read_pictures;
using testing::run_program;
using testing::ScratchFolder;
using testing::url_encoded;

const std::string program_path = TEMBRIS_BIN;
const std::string page_path = TEMBRIS_PAGE;

std::string fragment(int groups, const std::string& phrase, const std::string& more = "") {
    return "groups=" + std::to_string(groups) + "&phrase=" + url_encoded(phrase) + more;
}

// The page as Chromium has rendered it once its script has finished: the DOM it dumps.
std::string rendered(const std::string& fragment_text) {
    EXPECT_EQ(::access(chromium_path, X_OK), 0)
        << chromium_path << " is not installed: the page tests need Debian's chromium "
        << "(apt-get install chromium; CI's .ci/run installs it)";
    ScratchFolder folder;
    std::vector<std::string> arguments =
        headless_chromium_flags(folder / "profile", {"--virtual-time-budget=600000", "--dump-dom"});
    arguments.push_back("file://" + page_path + "#" + fragment_text);
    // Chromium on a busy machine now and then ends with status 0 and dumps nothing; a
    // page that did not finish is asked for again, twice at most.
    testing::ProgramResult result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = run_program(chromium_path, arguments, "", folder.path(), 120);
        if (result.out.find("<body data-state=\"ready\"") != std::string::npos) break;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(result.timed_out);
    // The page marks its body when it has taken the fragment and rendered what it asks.
    EXPECT_NE(result.out.find("<body data-state=\"ready\""), std::string::npos)
        << "the page did not finish (" << result.out.size() << " bytes dumped); Chromium said:\n"
        << result.err;
    // The DOM is written as HTML, where an empty element of an <svg> has its end tag;
    // the pictures' files write it as one empty-element tag.
    std::string dom = result.out;
    const std::string html_form = "></rect>";
    for (size_t at = dom.find(html_form); at != std::string::npos; at = dom.find(html_form, at)) {
        dom.replace(at, html_form.size(), "/>");
    }
    // The lesson's steppers draw the same matrices and vectors again, one step at a time
    // (page_lesson_test holds them): the pictures read here are the lists' and the report's.
    for (const char* stepper : {"key-stepper", "block-stepper", "attack-stepper"}) {
        const size_t from = dom.find("<section id=\"" + std::string(stepper) + "\"");
        if (from == std::string::npos) continue;
        size_t at = from;
        int open = 0;
        do {
            const size_t start = dom.find("<section", at + 1);
            const size_t end = dom.find("</section>", at + 1);
            if (end == std::string::npos) break;
            if (start != std::string::npos && start < end) {
                ++open;
                at = start;
            } else {
                --open;
                at = end;
            }
        } while (open >= 0);
        dom.erase(from, at + std::string("</section>").size() - from);
    }
    return dom;
}

// The base64 a test-hook link carries, decoded.
std::string hooked_download(const std::string& dom, const std::string& link_id) {
    const std::regex link("<a id=\"" + link_id + "\"[^>]*data-base64=\"([A-Za-z0-9+/=]*)\"");
    std::smatch found;
    if (!std::regex_search(dom, found, link)) {
        ADD_FAILURE() << "no download " << link_id << " with data-base64 in the page";
        return "";
    }
    const std::string text = found[1];
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        if (c == '=') break;
        bits = bits << 6 | static_cast<uint32_t>(std::string(alphabet).find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

const Picture* only_picture(const std::vector<Picture>& all, const std::string& attribute,
                            const std::string& name) {
    const auto found = pictures_with(all, attribute, name);
    EXPECT_EQ(found.size(), 1u) << attribute << "=\"" << name << "\" pictures on the page";
    return found.size() == 1 ? found[0] : nullptr;
}

// Two pictures of the same matrix: the same box and the same runs, in the same order.
void expect_same_runs(const Picture& page, const Picture& program, const std::string& what) {
    EXPECT_EQ(page.rows, program.rows) << what;
    EXPECT_EQ(page.columns, program.columns) << what;
    ASSERT_EQ(page.bits.size(), program.bits.size()) << what;
    for (size_t i = 0; i < page.bits.size(); ++i) {
        const auto& a = page.bits[i];
        const auto& b = program.bits[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
            << what << ": run " << i << " differs";
    }
}

// The opening tags of the peeling table's rows: each step's numbers as attributes.
std::vector<std::string> peeling_rows(const std::string& html) {
    std::vector<std::string> rows;
    const std::regex row("<tr data-step=\"[^>]*>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it) {
        rows.push_back(it->str());
    }
    return rows;
}

class page_key_set : public ::testing::TestWithParam<int> {};

// public_key_K as drawn, and the .pub file offered, are the command line's and the
// independent model's.
TEST_P(page_key_set, public_key_is_the_command_lines) {
    const int groups = GetParam();
    const std::string dom = rendered(fragment(groups, phrase_of(groups), "&test=1"));
    const auto pictures = read_pictures(dom);
    const Picture* drawn = only_picture(pictures, "data-matrix", "public_key_K");
    ASSERT_NE(drawn, nullptr);
    const auto records = testing::read_matrix_records(g_file(groups, "pub"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(testing::words_of(*matrix_of(*drawn)), records[0].words);
    EXPECT_EQ(hooked_download(dom, "public-key-link"), g_file(groups, "pub"));

    ScratchFolder folder;
    const auto shown = run_program(
        program_path,
        {"show", "-g", std::to_string(groups), "--phrase-file", g_path(groups, "phrase").string(),
         "--format", "svg", "public_key_K", "-o", (folder / "K.svg").string()},
        "", folder.path());
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto program_pictures = read_pictures(read_file(folder / "K.svg"));
    ASSERT_EQ(program_pictures.size(), 1u);
    expect_same_runs(*drawn, program_pictures[0], "public_key_K");
    // Every key matrix is drawn once.
    for (const char* name :
         {"key_Jumble", "replacement_rows", "key_M", "key_M_inverse", "key_I", "B", "A",
          "A_inverse", "A_expanded", "key_T_with_noise", "key_T_replaced", "key_T_to_be_jumbled"}) {
        EXPECT_NE(only_picture(pictures, "data-matrix", name), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(groups, page_key_set, ::testing::Values(1, 5));

// The worked block's vectors and peeling steps are those of `tembris report` for the same
// count, phrase and block: the default block, and one given in the fragment.
TEST(page_worked_block, vectors_and_steps_are_the_reports) {
    const struct {
        int groups;
        std::string block;  // empty: the report's default
    } cases[] = {{1, ""}, {5, ""}, {2, "00ff10a5c33c"}, {3, "FFFFFFFFFFFFFFFFFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("groups " + std::to_string(c.groups) + ", block '" + c.block + "'");
        const std::string phrase = "worked block " + std::to_string(c.groups);
        ScratchFolder folder;
        testing::write_file(folder / "phrase", phrase + "\n");
        std::vector<std::string> arguments = {"report",        "-g",     std::to_string(c.groups),
                                              "--phrase-file", "phrase", "-o",
                                              "report.html"};
        if (!c.block.empty()) {
            arguments.insert(arguments.end(), {"--block", c.block});
        }
        const auto made = run_program(program_path, arguments, "", folder.path());
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string report = read_file(folder / "report.html");
        const std::string dom =
            rendered(fragment(c.groups, phrase, c.block.empty() ? "" : "&block=" + c.block));

        const auto from_report = read_pictures(report);
        const auto from_page = read_pictures(dom);
        size_t vectors = 0;
        for (const Picture& p : from_report) {
            const auto name = p.attributes.find("data-vector");
            if (name == p.attributes.end()) continue;
            ++vectors;
            const Picture* drawn = only_picture(from_page, "data-vector", name->second);
            if (drawn != nullptr) expect_same_runs(*drawn, p, name->second);
        }
        EXPECT_GE(vectors, 10u) << "the report traced fewer vectors than expected";
        const auto steps = peeling_rows(report);
        // The peeling's a = 8n steps, and the attack's L / 2 = 12n after them.
        EXPECT_EQ(steps.size(), static_cast<size_t>(20 * c.groups));
        EXPECT_EQ(peeling_rows(dom), steps);
        // The phrase is used, never shown: it is not in the rendered page.
        EXPECT_EQ(dom.find(phrase), std::string::npos);
    }
}

// What the page says when the fragment asks for what it cannot do.
TEST(page_refusals, fragment_errors_are_shown) {
    const struct {
        std::string fragment;
        std::string shown;
    } cases[] = {
        {"groups=7&phrase=x", "No key set: the group count is 1 to 5, not 7."},
        {"groups=2&phrase=", "No key set: the key phrase is empty."},
        {"groups=1&phrase=x&block=abc",
         "No worked block: the block needs exactly 3 bytes in hex (6 hex digits) for 1 "
         "group."},
        {"groups=4&phrase=x&block=zz" + std::string(22, '0'),
         "No worked block: the block needs exactly 12 bytes in hex (24 hex digits) for 4 "
         "groups."},
    };
    for (const auto& c : cases) {
        const std::string dom = rendered(c.fragment);
        EXPECT_NE(dom.find(c.shown), std::string::npos)
            << "#" << c.fragment << " does not show \"" << c.shown << "\"";
    }
}

// A status line's text as the page shows it.
std::string status_of(const std::string& dom, const std::string& id) {
    const std::regex line("<p id=\"" + id + "\"[^>]*>([^<]*)<");
    std::smatch found;
    return std::regex_search(dom, found, line) ? found[1].str() : "(no " + id + ")";
}

// A phrase longer than the key-phrase source takes: warned of, and only its first 254
// bytes make the key set, as on the command line.
TEST(page_long_phrase, only_the_first_bytes_count) {
    const std::string phrase = std::string(254, 'p') + "never counted";
    const std::string dom = rendered(fragment(1, phrase, "&test=1"));
    EXPECT_NE(status_of(dom, "key-status")
                  .find("Warning: only the first 254 bytes of the key phrase count."),
              std::string::npos)
        << status_of(dom, "key-status");
    ScratchFolder folder;
    testing::write_file(folder / "phrase", std::string(254, 'p') + "\n");
    const auto made =
        run_program(program_path, {"keygen", "-g", "1", "--phrase-file", "phrase", "-o", "k.pub"},
                    "", folder.path());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(hooked_download(dom, "public-key-link"), read_file(folder / "k.pub"));
}

// Framed files made in the page are the independent model's and the command line's, and
// the attack gives their plaintext back from the public key alone.
TEST(page_files, page_made_files_are_the_command_lines) {
    const std::string sample = testing::vector_file("sample.plain");
    for (const int groups : {1, 5}) {
        SCOPED_TRACE("groups " + std::to_string(groups));
        const std::string dom =
            rendered(fragment(groups, phrase_of(groups),
                              "&plain=" + url_encoded(base64(sample)) + "&attack=1&test=1"));
        const std::string framed = hooked_download(dom, "encrypted-link");
        EXPECT_EQ(framed, g_file(groups, "v2.tbr"));
        ScratchFolder folder;
        const auto made = run_program(program_path,
                                      {"encrypt", "-g", std::to_string(groups), "--phrase-file",
                                       g_path(groups, "phrase").string(), "-o", "out.tbr",
                                       testing::vector_path("sample.plain").string()},
                                      "", folder.path());
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(framed, read_file(folder / "out.tbr"));
        // And tembris decrypt gives the plaintext back from the page's file.
        testing::write_file(folder / "page.tbr", framed);
        const auto back = run_program(program_path,
                                      {"decrypt", "-g", std::to_string(groups), "--phrase-file",
                                       g_path(groups, "phrase").string(), "-o", "back", "page.tbr"},
                                      "", folder.path());
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(read_file(folder / "back"), sample);
        EXPECT_EQ(hooked_download(dom, "attacked-link"), sample);
    }
    // A text typed in the page is its UTF-8 bytes, as a file holding them.
    const std::string text = "Gr\u00fc\u00dfe aus dem Browser!\n";
    const std::string dom =
        rendered(fragment(3, "a text", "&text=" + url_encoded(text) + "&test=1"));
    ScratchFolder folder;
    testing::write_file(folder / "phrase", "a text\n");
    testing::write_file(folder / "text", text);
    const auto made = run_program(
        program_path, {"encrypt", "-g", "3", "--phrase-file", "phrase", "-o", "out.tbr", "text"},
        "", folder.path());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(hooked_download(dom, "text-encrypted-link"), read_file(folder / "out.tbr"));
}

// Framed files of the independent model decrypt in the page, with the phrase and by the
// attack; files for another key are refused with a reason.
TEST(page_files, command_line_files_decrypt_in_the_page) {
    const std::string sample = testing::vector_file("sample.plain");
    const struct {
        std::string file;
        std::string plain;
    } cases[] = {{"g2.v1.tbr", sample},
                 {"g2.empty.v1.tbr", ""},
                 {"g2.v2.tbr", sample},
                 {"g2.empty.v2.tbr", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string dom = rendered(fragment(
            2, phrase_of(2),
            "&cipher=" + url_encoded(base64(testing::vector_file(c.file))) + "&attack=1&test=1"));
        EXPECT_EQ(hooked_download(dom, "decrypted-link"), c.plain)
            << status_of(dom, "decrypt-status");
        EXPECT_EQ(hooked_download(dom, "attacked-link"), c.plain)
            << status_of(dom, "attack-status");
    }
    // Another count, another phrase: refused by decryption and by the attack.
    const std::string other = url_encoded(base64(testing::vector_file("g3.v2.tbr")));
    std::string dom = rendered(fragment(2, phrase_of(2), "&cipher=" + other + "&attack=1"));
    EXPECT_EQ(status_of(dom, "decrypt-status"),
              "Not decrypted: file.tbr was encrypted for 3 groups, not 2.");
    EXPECT_EQ(status_of(dom, "attack-status"),
              "Not recovered: file.tbr was encrypted for 3 groups, not 2.");
    dom = rendered(fragment(3, "not the phrase", "&cipher=" + other + "&attack=1"));
    EXPECT_EQ(status_of(dom, "decrypt-status"),
              "Not decrypted: file.tbr does not decrypt under this key (wrong phrase or group "
              "count?).");
    EXPECT_EQ(status_of(dom, "attack-status"),
              "Not recovered: file.tbr does not decrypt under this public key (damaged, or made "
              "with another key?).");
}

class page_attack : public ::testing::TestWithParam<int> {};

// The staircase is the command line's, and the worked block comes back from the public
// key alone.
TEST_P(page_attack, staircase_and_recovered_block) {
    const int groups = GetParam();
    const std::string block = groups == 2 ? "0123456789ab" : "";
    const std::string dom =
        rendered(fragment(groups, phrase_of(groups), block.empty() ? "" : "&block=" + block));
    const auto pictures = read_pictures(dom);
    const Picture* view = only_picture(pictures, "data-matrix", "attack_view_of_public_key_K");
    const Picture* recovered = only_picture(pictures, "data-vector", "recovered_plain_text");
    const Picture* given = only_picture(pictures, "data-vector", "unpadded_plain_text");
    ASSERT_TRUE(view != nullptr && recovered != nullptr && given != nullptr);
    expect_same_runs(*recovered, *given, "recovered_plain_text");
    EXPECT_EQ(recovered->columns, 24 * groups);

    ScratchFolder folder;
    const auto shown = run_program(
        program_path,
        {"show", "-g", std::to_string(groups), "--phrase-file", g_path(groups, "phrase").string(),
         "--format", "svg", "attack_view_of_public_key_K", "-o", "view.svg"},
        "", folder.path());
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto from_program = read_pictures(read_file(folder / "view.svg"));
    ASSERT_EQ(from_program.size(), 1u);
    expect_same_runs(*view, from_program[0], "attack_view_of_public_key_K");
}

INSTANTIATE_TEST_SUITE_P(groups, page_attack, ::testing::Values(1, 2, 5));

// A public-key file given to the attack: its own count, its own files, no phrase of it.
TEST(page_attack_file, chosen_public_key_is_attacked) {
    const std::string dom =
        rendered(fragment(2, "some other phrase",
                          "&pub=" + url_encoded(base64(g_file(4, "pub"))) +
                              "&cipher=" + url_encoded(base64(testing::vector_file("g4.v1.tbr"))) +
                              "&attack=1&test=1"));
    EXPECT_EQ(status_of(dom, "attack-key-status").rfind("Attacking key.pub (4 groups)", 0), 0u)
        << status_of(dom, "attack-key-status");
    EXPECT_EQ(hooked_download(dom, "attacked-link"), testing::vector_file("sample.plain"));
    const auto pictures = read_pictures(dom);
    const Picture* recovered = only_picture(pictures, "data-vector", "recovered_plain_text");
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(recovered->columns, 96);
    // Not a public key: refused with the reason.
    const std::string refused =
        rendered(fragment(1, "x", "&pub=" + url_encoded(base64("TEMBRIS"))));
    EXPECT_EQ(status_of(refused, "attack-key-status"),
              "No attack: key.pub is not a public-key file: it is too short.");
    // An empty file is a file too, not the key set's own public key.
    const std::string empty = rendered(fragment(1, "x", "&pub="));
    EXPECT_EQ(status_of(empty, "attack-key-status"),
              "No attack: key.pub is not a public-key file: it is too short.");
}

// The reason as a front end says it, decrypting with the phrase or attacking: READER as
// it names itself and, on the command line, its hint after "not framed".
std::string said(const testing::BadFramedFile& bad, bool attacking, const std::string& reader,
                 bool command_line) {
    std::string text = attacking ? bad.attack_reason : bad.reason;
    const size_t at = text.find("READER");
    if (at != std::string::npos) {
        text.replace(at, 6, reader);
    }
    if (bad.refusal == "not_framed" && command_line) {
        text += " (use --raw for the dialogue's ciphertext)";
    }
    return text;
}

class page_refusals_of_framed_files : public ::testing::TestWithParam<size_t> {};

// Each bad framed file is refused by tembris decrypt and attack and by the page, decrypted
// with the phrase and attacked with the public key, with the same reason.
TEST_P(page_refusals_of_framed_files, are_the_command_lines) {
    const testing::BadFramedFile bad = testing::bad_framed_files().at(GetParam());
    SCOPED_TRACE(bad.what);
    ScratchFolder folder;
    testing::write_file(folder / "file.tbr", bad.bytes);
    const auto decrypted = run_program(program_path,
                                       {"decrypt", "-g", "2", "--phrase-file",
                                        g_path(2, "phrase").string(), "-o", "out", "file.tbr"},
                                       "", folder.path());
    EXPECT_EQ(decrypted.status, 1);
    EXPECT_EQ(decrypted.err, "tembris: " + said(bad, false, "this tembris", true) + "\n");
    const auto attacked = run_program(
        program_path, {"attack", "-k", g_path(2, "pub").string(), "-o", "out", "file.tbr"}, "",
        folder.path());
    EXPECT_EQ(attacked.status, 1);
    EXPECT_EQ(attacked.err, "tembris: " + said(bad, true, "this tembris", true) + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));

    const std::string dom = rendered(
        fragment(2, phrase_of(2), "&cipher=" + url_encoded(base64(bad.bytes)) + "&attack=1"));
    EXPECT_EQ(status_of(dom, "decrypt-status"),
              "Not decrypted: " + said(bad, false, "this page", false) + ".");
    EXPECT_EQ(status_of(dom, "attack-status"),
              "Not recovered: " + said(bad, true, "this page", false) + ".");
}

INSTANTIATE_TEST_SUITE_P(bad_files, page_refusals_of_framed_files,
                         ::testing::Range(size_t{0}, testing::bad_framed_files().size()));
// A bad public-key file is refused for the same reason by the command line's encrypt -k,
// attack -k and report -k and by the page's attack.
class page_bad_key_file : public ::testing::TestWithParam<size_t> {};

TEST_P(page_bad_key_file, gets_the_command_lines_reason) {
    const testing::BadKeyFile bad = testing::bad_public_key_files()[GetParam()];
    const std::string reason = "key.pub is not a public-key file: " + bad.reason;
    ScratchFolder folder;
    testing::write_file(folder / "key.pub", bad.bytes);
    testing::write_file(folder / "plain", "text");
    const std::vector<std::vector<std::string>> commands = {
        {"encrypt", "-k", "key.pub", "-o", "out", "plain"},
        {"attack", "-k", "key.pub", "-o", "out", "plain"},
        {"report", "-k", "key.pub", "-o", "out"},
    };
    for (const auto& command : commands) {
        const testing::ProgramResult r = run_program(program_path, command, "", folder.path());
        EXPECT_EQ(r.status, 1) << bad.what << ", " << command[0];
        EXPECT_EQ(r.err, "tembris: " + reason + "\n") << bad.what << ", " << command[0];
    }
    const std::string dom = rendered(fragment(1, "x", "&pub=" + url_encoded(base64(bad.bytes))));
    EXPECT_EQ(status_of(dom, "attack-key-status"), "No attack: " + reason + ".") << bad.what;
}

INSTANTIATE_TEST_SUITE_P(files, page_bad_key_file,
                         ::testing::Range(size_t{0}, testing::bad_public_key_files().size()));

}  // namespace
}  // namespace tembris
