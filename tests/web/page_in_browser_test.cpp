// The committed page docs/tembris.html and the report pages as a user meets them in
// Chromium: at a phone's width and at a desktop's, clicked, given files, asked to cancel,
// and never a word in the console.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "browser_session.h"
#include "known_answers.h"
#include "link_encoding.h"
#include "page_steps.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::base64;
using testing::BrowserSession;
using testing::g_path;
using testing::json_quoted;
using testing::phrase_of;
using testing::read_file;
using testing::run_program;
using testing::ScratchFolder;
using testing::url_encoded;
using namespace testing::page_steps;

const char* const tasks[] = {"key-set", "worked", "files", "attacking"};

// At each width, the fresh page and each of the four tasks of a made key set, with every
// picture in it opened: no sideways scroll, numbers readable, a quiet console.
TEST(page_in_browser, every_task_fits_every_width) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (const Window& window : windows) {
        const std::string at = std::to_string(window.width) + " px";
        open_page(browser, "", window);
        expect_fits(browser, window, "the fresh page at " + at);
        expect_quiet(browser, "the fresh page at " + at);
        open_page(browser, key_fragment(5, phrase_of(5)), window);
        for (const char* task : tasks) {
            const std::string what = std::string(task) + " at " + at;
            ASSERT_TRUE(browser.click(std::string("#tab-") + task)) << what;
            EXPECT_FALSE(
                browser.evaluate(std::string("document.getElementById('") + task + "').hidden")
                    .boolean)
                << what;
            browser.evaluate("document.querySelectorAll('details').forEach(d => d.open = true)");
            expect_fits(browser, window, what);
            if (std::string(task) != "files") expect_readable_numbers(browser, what);
        }
        expect_quiet(browser, at);
    }
}

// At 1024 x 768 with a key set made, one click on its tab brings the encrypt-and-decrypt
// controls on screen, with no scrolling.
TEST(page_in_browser, files_are_one_click_away) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (const int groups : {2, 5}) {
        SCOPED_TRACE(std::to_string(groups) + " groups");
        open_page(browser, key_fragment(groups, phrase_of(groups)), windows[1]);
        ASSERT_TRUE(browser.click("#tab-files", true)) << "the tab is not on the screen";
        for (const char* control :
             {"#plain-text", "#encrypt-text", "#plain-file", "#cipher-file", "#decrypt-last"}) {
            const auto box = browser.evaluate(
                std::string("(() => { const r = document.querySelector('") + control +
                "').getBoundingClientRect(); return [r.top, r.bottom, r.width, scrollY]; })()");
            EXPECT_GT(box.items[2].number, 0) << control << " is not drawn";
            EXPECT_GE(box.items[0].number, 0) << control;
            EXPECT_LE(box.items[1].number, 768) << control << " is below the window";
            EXPECT_EQ(box.items[3].number, 0) << "the page scrolled";
        }
        // The key set's pictures are listed by name, each one click away.
        ASSERT_TRUE(browser.click("#tab-key-set", true));
        EXPECT_EQ(
            browser.evaluate("document.querySelectorAll('#key-set details.picture').length").number,
            13);
        EXPECT_TRUE(browser.click("#key-set details.picture summary"));
        EXPECT_TRUE(
            browser.evaluate("document.querySelector('#key-set details.picture').open").boolean);
        expect_quiet(browser, std::to_string(groups) + " groups");
    }
}

// Both report pages are laid out for a phone as for a desktop, quietly.
TEST(page_in_browser, report_pages_fit_every_width) {
    ScratchFolder folder;
    testing::write_file(folder / "phrase", phrase_of(5) + "\n");
    const auto keys = run_program(
        program_path, {"report", "-g", "5", "--phrase-file", "phrase", "-o", "report.html"}, "",
        folder.path());
    ASSERT_EQ(keys.status, 0) << keys.err;
    const auto attack =
        run_program(program_path, {"report", "-k", g_path(5, "pub").string(), "-o", "attack.html"},
                    "", folder.path());
    ASSERT_EQ(attack.status, 0) << attack.err;
    BrowserSession browser(folder.path());
    for (const char* report : {"report.html", "attack.html"}) {
        EXPECT_NE(read_file(folder / report)
                      .find("<meta name=\"viewport\" content=\"width=device-width, "
                            "initial-scale=1\">"),
                  std::string::npos)
            << report;
        for (const Window& window : windows) {
            const std::string what = std::string(report) + " at " + std::to_string(window.width);
            browser.open("file://" + (folder / report).string(), window.width, window.height,
                         window.phone);
            expect_fits(browser, window, what);
            expect_readable_numbers(browser, what);
            expect_quiet(browser, what);
        }
    }
}

// Files chosen from disk go through the worker: the bytes are the command line's, a file of
// tembris encrypt decrypts, and the attack recovers it from the public key alone.
TEST(page_in_browser, chosen_files_are_the_command_lines) {
    ScratchFolder folder;
    // Larger than a pump buffer, and not a whole number of blocks.
    write_pattern(folder / "plain.bin", 1572864 + 7);
    const std::string plain = read_file(folder / "plain.bin");
    BrowserSession browser(folder.path());
    for (const int groups : {1, 5}) {
        SCOPED_TRACE(std::to_string(groups) + " groups");
        const std::string framed = command_line_encryption(groups, folder / "plain.bin", folder);
        open_page(browser, key_fragment(groups, phrase_of(groups)), windows[1]);
        ASSERT_TRUE(browser.click("#tab-files"));
        browser.choose_file("#plain-file", folder / "plain.bin");
        ASSERT_TRUE(browser.wait_for("!document.getElementById('encrypted-download').hidden", 60))
            << text_of(browser, "encrypt-status");
        EXPECT_EQ(text_of(browser, "encrypt-status"),
                  "plain.bin: 1,572,871 bytes encrypted into a framed file of " +
                      grouped(framed.size()) + " bytes (" + std::to_string(groups) +
                      (groups == 1 ? " group)." : " groups)."));
        EXPECT_TRUE(browser.download("#encrypted-link") == framed) << "not the command line's";

        browser.choose_file("#cipher-file", folder / "cli.tbr");
        ASSERT_TRUE(browser.wait_for("!document.getElementById('decrypted-download').hidden", 60))
            << text_of(browser, "decrypt-status");
        EXPECT_EQ(text_of(browser, "decrypt-status"),
                  "cli.tbr: decrypted, 1,572,871 bytes, its length and CRC-32 checked.");
        EXPECT_TRUE(browser.download("#decrypted-link") == plain) << "not the plaintext";

        ASSERT_TRUE(browser.click("#tab-attacking"));
        browser.choose_file("#attack-file", folder / "cli.tbr");
        ASSERT_TRUE(browser.wait_for("!document.getElementById('attacked-download').hidden", 60))
            << text_of(browser, "attack-status");
        EXPECT_TRUE(browser.download("#attacked-link") == plain) << "not the plaintext";
        // The same with the public-key file chosen: the worker is given its bytes.
        browser.choose_file("#attack-key-file", g_path(groups, "pub"));
        ASSERT_TRUE(wait_for_line(browser, "attack-key-status", "Attacking g", 20))
            << text_of(browser, "attack-key-status");
        std::filesystem::copy_file(folder / "cli.tbr", folder / "again.tbr",
                                   std::filesystem::copy_options::overwrite_existing);
        browser.choose_file("#attack-file", folder / "again.tbr");
        ASSERT_TRUE(wait_for_line(browser, "attack-status", "again.tbr: recovered", 60))
            << text_of(browser, "attack-status");
        EXPECT_TRUE(browser.download("#attacked-link") == plain) << "not the plaintext";
        // The file just encrypted in the page, decrypted by a click.
        ASSERT_TRUE(browser.click("#tab-files"));
        ASSERT_TRUE(browser.click("#decrypt-last"));
        ASSERT_TRUE(wait_for_line(browser, "decrypt-status", "plain.bin.tbr: decrypted", 60))
            << text_of(browser, "decrypt-status");
        // Damage inside the body shows only at the trailer, after buffers of plaintext
        // were made: nothing is offered. The trailer fits, so it is damage.
        std::string damaged = framed;
        damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
        testing::write_file(folder / "damaged.tbr", damaged);
        browser.choose_file("#cipher-file", folder / "damaged.tbr");
        ASSERT_TRUE(wait_for_line(browser, "decrypt-status", "Not decrypted", 60))
            << text_of(browser, "decrypt-status");
        EXPECT_EQ(text_of(browser, "decrypt-status"),
                  "Not decrypted: damaged.tbr is damaged: its bytes do not match their CRC-32.");
        EXPECT_TRUE(
            browser.evaluate("document.getElementById('decrypted-download').hidden").boolean);
        EXPECT_TRUE(browser.evaluate("document.getElementById('decrypted-text').hidden").boolean);
        expect_quiet(browser, std::to_string(groups) + " groups");
    }
}

// A chosen file's name is shown escaped in a refusal, as the command line shows it: a
// right-to-left override or an isolate cannot turn the line around.
TEST(page_in_browser, a_chosen_files_name_is_shown_escaped) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(1, phrase_of(1)), windows[1]);
    ASSERT_TRUE(browser.click("#tab-files"));
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {{"gpj\xe2\x80\xae.tbr", "gpj\\u202e.tbr"},
                 {"\xe2\x81\xa6x\xe2\x81\xa9.tbr", "\\u2066x\\u2069.tbr"}};
    for (const auto& c : cases) {
        testing::write_file(folder / c.name, "not a framed file");
        browser.choose_file("#cipher-file", folder / c.name);
        ASSERT_TRUE(wait_for_line(browser, "decrypt-status", "Not decrypted", 60))
            << text_of(browser, "decrypt-status");
        EXPECT_EQ(text_of(browser, "decrypt-status"),
                  "Not decrypted: " + c.shown + " is not a framed TEMBRIS file.");
        // The next file's refusal is told apart from this one's.
        browser.evaluate("document.getElementById('decrypt-status').textContent = ''");
    }
    // A file that decrypts: its line and its download link show the name escaped, and the
    // download keeps the name as it is.
    const std::string sample = testing::vector_file("sample.plain");
    testing::write_file(folder / "gpj\xe2\x80\xae.tbr", testing::vector_file("g1.v2.tbr"));
    browser.choose_file("#cipher-file", folder / "gpj\xe2\x80\xae.tbr");
    ASSERT_TRUE(browser.wait_for("!document.getElementById('decrypted-download').hidden", 60))
        << text_of(browser, "decrypt-status");
    EXPECT_EQ(text_of(browser, "decrypt-status"), "gpj\\u202e.tbr: decrypted, " +
                                                      std::to_string(sample.size()) +
                                                      " bytes, its length and CRC-32 checked.");
    EXPECT_EQ(text_of(browser, "decrypted-link"), "Download gpj\\u202e");
    EXPECT_EQ(browser.evaluate("document.getElementById('decrypted-link').download").text,
              "gpj\xe2\x80\xae");
    expect_quiet(browser, "escaped names");
}

// A file of 256 MiB is encrypted as the command line encrypts it, and decrypted.
TEST(page_in_browser, a_file_of_256_mib_is_encrypted_and_decrypted) {
    ScratchFolder folder;
    write_pattern(folder / "big.bin", size_t{TEMBRIS_BIG_FILE_MIB} << 20);
    const std::string framed = command_line_encryption(2, folder / "big.bin", folder);
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(2, phrase_of(2)), windows[1]);
    ASSERT_TRUE(browser.click("#tab-files"));
    browser.choose_file("#plain-file", folder / "big.bin");
    ASSERT_TRUE(browser.wait_for("!document.getElementById('encrypted-download').hidden", 240))
        << text_of(browser, "encrypt-status");
    EXPECT_TRUE(browser.download("#encrypted-link") == framed) << "not the command line's";
    browser.choose_file("#cipher-file", folder / "cli.tbr");
    ASSERT_TRUE(browser.wait_for("!document.getElementById('decrypted-download').hidden", 240))
        << text_of(browser, "decrypt-status");
    EXPECT_TRUE(browser.download("#decrypted-link") == read_file(folder / "big.bin"))
        << "not the plaintext";
    expect_quiet(browser, "256 MiB");
}

// During a job of 64 MiB the page answers, and Cancel stops the job within half a second;
// a file larger than the page can hold is refused at once, naming the limit.
TEST(page_in_browser, a_long_job_is_cancelled_and_a_huge_file_refused) {
    ScratchFolder folder;
    write_pattern(folder / "long.bin", size_t{64} << 20);
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(5, phrase_of(5)), windows[1]);
    ASSERT_TRUE(browser.click("#tab-files"));
    browser.choose_file("#plain-file", folder / "long.bin");
    ASSERT_TRUE(browser.wait_for("!document.getElementById('encrypt-job').hidden", 10));
    // The bar moves as buffers go out.
    ASSERT_TRUE(browser.wait_for("document.getElementById('encrypt-job-progress').value > 0", 10));
    auto start = std::chrono::steady_clock::now();
    browser.evaluate("document.getElementById('encrypt-job-progress').value");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.25)
        << "the page did not answer during the job";
    ASSERT_FALSE(browser.evaluate("document.getElementById('encrypt-job').hidden").boolean)
        << "the job ended before it could be cancelled";
    EXPECT_EQ(browser.accessible_name("#encrypt-job-cancel"), "Cancel encrypting long.bin");
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(browser.click("#encrypt-job-cancel", true));
    ASSERT_TRUE(browser.wait_for("document.getElementById('encrypt-job').hidden", 0.5));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_EQ(text_of(browser, "encrypt-status"), "long.bin: cancelled, nothing encrypted.");
    EXPECT_TRUE(browser.evaluate("document.getElementById('encrypted-download').hidden").boolean);
    // Nothing of it comes late.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(text_of(browser, "encrypt-status"), "long.bin: cancelled, nothing encrypted.");

    { std::ofstream huge(folder / "huge.bin", std::ios::binary); }
    std::filesystem::resize_file(folder / "huge.bin", (size_t{512} << 20) + 1);
    browser.choose_file("#plain-file", folder / "huge.bin");
    ASSERT_TRUE(
        browser.wait_for("/huge/.test(document.getElementById('encrypt-status')"
                         ".textContent)",
                         0.5));
    EXPECT_EQ(text_of(browser, "encrypt-status"),
              "Not encrypted: huge.bin is 536,870,913 bytes, more than the 512 MiB (536,870,912 "
              "bytes) a file may have in this page.");
    EXPECT_TRUE(browser.evaluate("document.getElementById('encrypt-job').hidden").boolean);
    expect_quiet(browser, "cancel and refusal");
}

// The form offers every count a key set can have, each with its block length, the largest
// block chosen; a link's count is then the one chosen.
TEST(page_in_browser, the_form_offers_every_group_count) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, "", windows[0]);
    const auto options = browser.evaluate(
        "[...document.querySelectorAll('#groups option')].map(o => o.value + ': ' + o.text)");
    std::vector<std::string> offered;
    for (const auto& option : options.items) {
        offered.push_back(option.text);
    }
    EXPECT_EQ(offered,
              (std::vector<std::string>{"1: 1 (24 bits)", "2: 2 (48 bits)", "3: 3 (72 bits)",
                                        "4: 4 (96 bits)", "5: 5 (120 bits)"}));
    EXPECT_EQ(browser.evaluate("document.getElementById('groups').value").text, "5");
    browser.evaluate("location.hash = " + json_quoted(key_fragment(2, phrase_of(2))));
    ASSERT_TRUE(wait_for_line(browser, "key-status", "Key set of 2 groups \\(48-bit blocks\\)", 20))
        << text_of(browser, "key-status");
    EXPECT_EQ(browser.evaluate("document.getElementById('groups').value").text, "2");
    expect_quiet(browser, "counts");
}

// What belonged to an old key set goes with it; a second link opened in the same tab is
// applied as the first, and the fragment leaves the address bar.
TEST(page_in_browser, state_follows_the_user) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    // A framed file of 3 groups decrypted under another phrase: refused.
    const std::string file64 = base64(testing::vector_file("g3.v2.tbr"));
    open_page(browser,
              key_fragment(3, "not the phrase") + "&cipher=" + url_encoded(file64) + "&view=files",
              windows[1]);
    EXPECT_EQ(browser.evaluate("location.hash").text, "") << "the fragment stayed";
    EXPECT_EQ(browser.evaluate("document.getElementById('tab-files').ariaSelected").text, "true");
    EXPECT_EQ(text_of(browser, "decrypt-status"),
              "Not decrypted: file.tbr does not decrypt under this key (wrong phrase or group "
              "count?).");
    // A new key set: the refusal belonged to the old one.
    ASSERT_TRUE(browser.click("#make-keys"));
    EXPECT_EQ(text_of(browser, "decrypt-status"), "");
    // A new phrase typed: the key set shown no longer is the form's.
    browser.type_text("#phrase", "!");
    EXPECT_EQ(text_of(browser, "key-set-pictures"), "");
    EXPECT_EQ(text_of(browser, "key-status"),
              "The count or the phrase changed: make the key set again.");
    // A second link in the same tab.
    browser.evaluate("location.hash = " +
                     json_quoted(key_fragment(1, phrase_of(1)) + "&view=attacking"));
    ASSERT_TRUE(wait_for_line(browser, "key-status", "Key set of 1 group", 20))
        << text_of(browser, "key-status");
    EXPECT_EQ(browser.evaluate("document.getElementById('tab-attacking').ariaSelected").text,
              "true");
    EXPECT_EQ(browser.evaluate("location.hash").text, "") << "the second fragment stayed";
    expect_quiet(browser, "state");
}

// Every control has a name that says what it does, and the tab order is the page's.
TEST(page_in_browser, controls_have_names_that_stand_alone) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(2, phrase_of(2)), windows[1]);
    const struct {
        const char* selector;
        const char* name;
    } cases[] = {
        {"#groups", "Groups of 24 bits"},
        {"#phrase", "Key phrase"},
        {"#show-phrase", "Show the phrase"},
        {"#block", "Worked block (hex, optional)"},
        {"#make-keys", "Make the key set"},
        {"#tab-files", "Encrypt and decrypt"},
        {"#plain-text", "Text to encrypt"},
        {"#encrypt-text", "Encrypt the text"},
        {"#plain-file", "File to encrypt"},
        {"#cipher-file", "Framed file to decrypt"},
        {"#decrypt-last", "Decrypt the file just encrypted"},
        {"#attack-own", "The key set's public key"},
        {"#attack-chosen", "A public-key file"},
        {"#attack-key-file", "Public-key file to attack"},
        {"#attack-file", "Framed file to recover by the attack"},
        {"#attack-last", "Recover the file just encrypted by the attack"},
    };
    // A control is announced when its task is open.
    const auto name_of = [&browser](const std::string& selector) {
        const std::string task = browser
                                     .evaluate("document.querySelector(" + json_quoted(selector) +
                                               ").closest('[role=tabpanel]')?.id ?? ''")
                                     .text;
        if (!task.empty()) {
            EXPECT_TRUE(browser.click("#tab-" + task)) << selector;
        }
        return browser.accessible_name(selector);
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name_of(c.selector), c.name) << c.selector;
    }
    // Every other control shown is named too (a download link is named once it is offered).
    const auto controls = browser.evaluate(
        "[...document.querySelectorAll('input, select, textarea, button, a[href]')]"
        ".filter(e => !e.closest('[hidden]:not([role=tabpanel])')).map(e => e.id)");
    EXPECT_GE(controls.items.size(), 20u);
    for (const auto& id : controls.items) {
        ASSERT_FALSE(id.text.empty()) << "a control without an id";
        EXPECT_NE(name_of("#" + id.text), "") << id.text << " has no name";
    }
    // The tabs take one stop of the tab order, and the arrow keys move between them.
    browser.evaluate("document.getElementById('tab-key-set').focus()");
    browser.press_key("ArrowRight");
    EXPECT_EQ(browser.evaluate("document.activeElement.id").text, "tab-worked");
    EXPECT_FALSE(browser.evaluate("document.getElementById('worked').hidden").boolean);
    EXPECT_EQ(browser
                  .evaluate("[...document.querySelectorAll('[role=tab]')]"
                            ".filter(t => t.tabIndex === 0).length")
                  .number,
              1);
    EXPECT_EQ(browser
                  .evaluate("document.querySelectorAll('[tabindex]:not([tabindex=\"-1\"])"
                            ":not([tabindex=\"0\"])').length")
                  .number,
              0)
        << "a tab index that breaks the page's order";
    expect_quiet(browser, "names");
}

}  // namespace
}  // namespace tembris
