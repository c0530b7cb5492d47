// The page's jobs as a user runs them: one per task, side by side, each with its own bar,
// Cancel and line; a result said done only once the browser holds it; and the memory of a
// result given back once it is no longer offered.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "browser_session.h"
#include "known_answers.h"
#include "page_steps.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::BrowserSession;
using testing::phrase_of;
using testing::read_file;
using testing::ScratchFolder;
using namespace testing::page_steps;
std::string hidden(const std::string& id) { return "document.getElementById('" + id + "').hidden"; }

std::string shown(const std::string& id) { return hidden(id) + " === false"; }
// A result the browser cannot hold is not offered: its line says so plainly, nothing is
// left to download and nothing is left uncaught.
TEST(page_jobs, a_result_the_browser_cannot_hold_is_not_offered) {
    ScratchFolder folder;
    write_pattern(folder / "plain.bin", 2000003);
    const std::string framed = command_line_encryption(2, folder / "plain.bin", folder);
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(2, phrase_of(2)) + "&view=files", windows[1]);
    browser.evaluate("page.refuseResults = true");
    browser.choose_file("#plain-file", folder / "plain.bin");
    ASSERT_TRUE(wait_for_line(browser, "encrypt-status", "Not encrypted", 60))
        << text_of(browser, "encrypt-status");
    EXPECT_EQ(text_of(browser, "encrypt-status"),
              "Not encrypted: the browser could not hold the result of plain.bin (" +
                  grouped(framed.size()) + " bytes); close other tabs or try a smaller file.");
    EXPECT_TRUE(browser.evaluate(hidden("encrypted-download")).boolean);
    EXPECT_TRUE(browser.evaluate("document.getElementById('decrypt-last').disabled").boolean)
        << "a file that was never held is offered for decryption";
    browser.choose_file("#cipher-file", folder / "cli.tbr");
    ASSERT_TRUE(wait_for_line(browser, "decrypt-status", "Not decrypted", 60))
        << text_of(browser, "decrypt-status");
    EXPECT_EQ(text_of(browser, "decrypt-status"),
              "Not decrypted: the browser could not hold the result of cli.tbr (2,000,003 "
              "bytes); close other tabs or try a smaller file.");
    EXPECT_TRUE(browser.evaluate(hidden("decrypted-download")).boolean);
    EXPECT_TRUE(browser.evaluate(hidden("decrypted-text")).boolean);
    // Once the browser holds results again, the same file is taken again.
    browser.evaluate("page.refuseResults = false");
    browser.choose_file("#cipher-file", folder / "cli.tbr");
    ASSERT_TRUE(browser.wait_for(shown("decrypted-download"), 60))
        << text_of(browser, "decrypt-status");
    EXPECT_EQ(text_of(browser, "decrypt-status"),
              "cli.tbr: decrypted, 2,000,003 bytes, its length and CRC-32 checked.");
    expect_quiet(browser, "refused results");
}

// An encryption and a decryption run at once, each in its own worker, each with its own
// line; a text encrypted meanwhile keeps its own result; a second job of a running task
// cannot start; and after each job, or its Cancel, the same file can be chosen again.
TEST(page_jobs, jobs_of_two_tasks_never_lose_one_another) {
    ScratchFolder folder;
    write_pattern(folder / "long.bin", size_t{160} << 20);
    write_pattern(folder / "small.bin", 24000001);
    const std::string framed = command_line_encryption(5, folder / "small.bin", folder);
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(5, phrase_of(5)) + "&view=files", windows[0]);
    browser.choose_file("#plain-file", folder / "long.bin");
    ASSERT_TRUE(browser.wait_for("document.getElementById('encrypt-job-progress').value > 0", 20));
    EXPECT_TRUE(browser.evaluate("document.getElementById('plain-file').disabled").boolean)
        << "a second encryption could start";
    EXPECT_TRUE(browser
                    .evaluate("/^Encrypting long\\.bin: \\d+ %$/.test(document.getElementById("
                              "'encrypt-job-label').textContent)")
                    .boolean)
        << text_of(browser, "encrypt-job-label");
    // A decryption while the encryption runs: both go on, each with its bar.
    browser.evaluate("window.both = false; window.watching = setInterval(() => { if (!" +
                     hidden("encrypt-job") + " && !" + hidden("decrypt-job") +
                     ") both = true; }, 5)");
    browser.choose_file("#cipher-file", folder / "cli.tbr");
    // A text encrypted meanwhile.
    browser.type_text("#plain-text", "while it runs");
    ASSERT_TRUE(browser.click("#encrypt-text"));
    ASSERT_TRUE(browser.wait_for(shown("text-encrypted-download"), 10));
    const std::string text_said = text_of(browser, "text-status");
    EXPECT_EQ(text_said.rfind("text: 13 bytes encrypted into a framed file of ", 0), 0u)
        << text_said;
    ASSERT_TRUE(browser.wait_for(shown("decrypted-download"), 60))
        << text_of(browser, "decrypt-status");
    EXPECT_TRUE(browser.download("#decrypted-link") == read_file(folder / "small.bin"));
    EXPECT_TRUE(browser.evaluate("clearInterval(watching), both").boolean)
        << "the two jobs never ran at once: " << text_of(browser, "encrypt-status");
    EXPECT_EQ(browser.evaluate("document.getElementById('cipher-file').value").text, "")
        << "the same file could not be chosen again";
    ASSERT_TRUE(browser.wait_for(shown("encrypted-download"), 120))
        << text_of(browser, "encrypt-status");
    EXPECT_EQ(text_of(browser, "text-status"), text_said) << "the file's result took its line";
    EXPECT_FALSE(browser.evaluate(hidden("text-encrypted-download")).boolean);
    EXPECT_EQ(text_of(browser, "encrypt-status").rfind("long.bin: 167,772,160 bytes encrypted", 0),
              0u)
        << text_of(browser, "encrypt-status");
    EXPECT_FALSE(browser.evaluate("document.getElementById('plain-file').disabled").boolean);
    // Cancelled, then the same file chosen again in the same input: it runs again.
    browser.choose_file("#plain-file", folder / "long.bin");
    ASSERT_TRUE(browser.wait_for(shown("encrypt-job"), 10));
    ASSERT_TRUE(browser.click("#encrypt-job-cancel"));
    ASSERT_TRUE(browser.wait_for(hidden("encrypt-job"), 2));
    EXPECT_EQ(text_of(browser, "encrypt-status"), "long.bin: cancelled, nothing encrypted.");
    browser.choose_file("#plain-file", folder / "long.bin");
    ASSERT_TRUE(browser.wait_for(shown("encrypt-job"), 10))
        << "the same file, chosen again, did nothing";
    ASSERT_TRUE(browser.click("#encrypt-job-cancel"));
    expect_quiet(browser, "two jobs");
}

// The results no longer offered give their memory back, without a collection forced:
// after each of three rounds of a 64 MiB encryption and decryption, and 5 s idle, the
// whole browser holds at most what it held at the start, the two results it still offers
// and 150 MiB.
TEST(page_jobs, memory_of_results_no_longer_offered_is_given_back) {
    ScratchFolder folder;
    const size_t size = size_t{64} << 20;
    write_pattern(folder / "round.bin", size);
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(2, phrase_of(2)) + "&view=files", windows[1]);
    // The start: both tasks' workers made and their engines started by a small job each.
    write_pattern(folder / "small.bin", 100000);
    browser.choose_file("#plain-file", folder / "small.bin");
    ASSERT_TRUE(browser.wait_for(shown("encrypted-download"), 60));
    ASSERT_TRUE(browser.click("#decrypt-last"));
    ASSERT_TRUE(browser.wait_for(shown("decrypted-download"), 60));
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const size_t start = browser.memory();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        browser.choose_file("#plain-file", folder / "round.bin");
        ASSERT_TRUE(wait_for_line(browser, "encrypt-status", "round\\.bin: ", 120))
            << text_of(browser, "encrypt-status");
        ASSERT_TRUE(browser.click("#decrypt-last"));
        ASSERT_TRUE(
            browser.wait_for("/^round\\.bin\\.tbr: decrypted/.test("
                             "document.getElementById('decrypt-status').textContent)",
                             120))
            << text_of(browser, "decrypt-status");
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const size_t now = browser.memory();
        const size_t offered = 2 * size + (size_t{1} << 20);
        EXPECT_LE(now, start + offered + (size_t{150} << 20))
            << "from " << (start >> 20) << " MiB to " << (now >> 20) << " MiB";
    }
    expect_quiet(browser, "memory");
}

}  // namespace
}  // namespace tembris
