// The page as everyone reaches it: its landmarks, its boxes that scroll, its focus ring,
// axe-core's rules, a first paint that does not move, and a browser without JavaScript.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "browser_session.h"
#include "known_answers.h"
#include "page_steps.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::BrowserSession;
using testing::json_quoted;
using testing::phrase_of;
using testing::ScratchFolder;
using namespace testing::page_steps;

const char* const tasks[] = {"key-set", "worked", "files", "attacking"};

// Every task opened with its pictures: the boxes that scroll are there to be looked at.
void open_everything(BrowserSession& browser, const std::string& task) {
    ASSERT_TRUE(browser.click("#tab-" + task)) << task;
    browser.evaluate("document.querySelectorAll('details').forEach(d => d.open = true)");
    // The boxes are looked at again once their new sizes are known.
    browser.evaluate(
        "new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))");
}

// The page opened without a key set draws its first frame in its own style: nothing moves
// once the engine has started.
TEST(page_reach, the_first_paint_does_not_move) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (const Window& window : {windows[0], windows[2]}) {
        const std::string at = std::to_string(window.width) + " px";
        open_page(browser, "", window);
        const double shift = browser
                                 .evaluate(R"js(new Promise((done) => {
            let sum = 0;
            new PerformanceObserver((list) => {
                for (const e of list.getEntries()) if (!e.hadRecentInput) sum += e.value;
            }).observe({type: "layout-shift", buffered: true});
            setTimeout(() => done(sum), 500);
        }))js")
                                 .number;
        EXPECT_LT(shift, 0.05) << at << ": the page moved as it started";
        EXPECT_NE(
            browser.evaluate("document.querySelector('meta[name=description]')?.content ?? ''")
                .text,
            "")
            << at;
        EXPECT_EQ(
            browser.evaluate("document.querySelector('link[rel=icon]').href.slice(0, 5)").text,
            "data:")
            << at << ": an icon the browser would ask for";
        expect_quiet(browser, at);
    }
}

// Without JavaScript the page says what it needs, shows its form dimmed and taking no
// input, and still fits a phone.
TEST(page_reach, without_javascript_it_says_so_and_fits) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    browser.open("file://" + page_path, windows[0].width, windows[0].height, windows[0].phone,
                 false);
    const auto seen = browser.evaluate(R"js([
        document.getElementById("no-script")?.textContent ?? "(no line)",
        getComputedStyle(document.getElementById("loading")).display,
        document.getElementById("main").inert,
        document.getElementById("no-script")?.getBoundingClientRect().top ?? -1])js");
    EXPECT_EQ(seen.items[0].text,
              "This page needs JavaScript and WebAssembly: with\nthem turned off nothing below "
              "can run.");
    EXPECT_EQ(seen.items[1].text, "none") << "it says it loads an engine that never comes";
    EXPECT_TRUE(seen.items[2].boolean) << "the form takes input that nothing answers";
    EXPECT_LT(seen.items[3].number, 60) << "the line is not at the top";
    expect_fits(browser, windows[0], "without JavaScript");
}

// Every box that scrolls, on every task at a phone's width and a desktop's, is a named
// region the keyboard reaches, says that it goes on, and scrolls with the arrow keys.
TEST(page_reach, every_box_that_scrolls_is_reached_by_keyboard) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (const Window& window : {windows[0], windows[1]}) {
        const std::string at = std::to_string(window.width) + " px";
        open_page(browser, key_fragment(5, phrase_of(5)) + "&text=scrolls", window);
        int scrolling = 0;
        for (const char* task : tasks) {
            open_everything(browser, task);
            const auto boxes = browser.evaluate(R"js([...document.querySelectorAll("main *")]
                .filter((e) => e.getClientRects().length > 0 &&
                    /auto|scroll/.test(getComputedStyle(e).overflowX + getComputedStyle(e).overflowY) &&
                    (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1))
                .map((e) => [e.tagName, e.tabIndex, e.getAttribute("aria-label") ?? "",
                    e.previousElementSibling?.classList.contains("more") &&
                    !e.previousElementSibling.hidden ? e.previousElementSibling.textContent : ""]))js");
            for (const auto& box : boxes.items) {
                ++scrolling;
                const std::string what =
                    at + ", " + task + ", " + box.items[0].text + " " + box.items[2].text;
                EXPECT_EQ(box.items[1].number, 0) << what << ": the keyboard cannot reach it";
                EXPECT_NE(box.items[2].text, "") << what << ": no name";
                EXPECT_NE(box.items[3].text, "") << what << ": nothing says it goes on";
            }
        }
        if (window.phone) {
            EXPECT_GE(scrolling, 10) << at << ": pictures too narrow to scroll";
            // The worked block's first wide box, focused and scrolled by the arrow keys.
            open_everything(browser, "worked");
            browser.evaluate("document.querySelector('#worked-block .scrolls').focus()");
            for (int i = 0; i < 5; ++i) browser.press_key("ArrowRight");
            EXPECT_TRUE(browser.wait_for(
                "document.querySelector('#worked-block .scrolls').scrollLeft > 0", 2))
                << "the arrow keys do not scroll it";
        }
        expect_quiet(browser, at);
    }
}

// The relative luminance of a CSS colour "rgb(r, g, b)".
double luminance(const std::string& colour) {
    std::istringstream in(colour.substr(colour.find('(') + 1));
    double channel[3] = {};
    char comma = 0;
    in >> channel[0] >> comma >> channel[1] >> comma >> channel[2];
    double weights[3] = {0.2126, 0.7152, 0.0722};
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double c = channel[i] / 255;
        sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(const std::string& a, const std::string& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The selected tab's focus ring stands out from the tab and from the page (3:1 at least).
TEST(page_reach, the_selected_tabs_focus_ring_is_seen) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(2, phrase_of(2)), windows[1]);
    browser.evaluate("document.getElementById('tab-key-set').focus()");
    browser.press_key("ArrowRight");
    const auto ring = browser.evaluate(R"js((() => {
        const tab = document.activeElement, style = getComputedStyle(tab);
        return [tab.id, tab.matches(":focus-visible"), style.outlineStyle,
            parseFloat(style.outlineWidth), style.outlineColor, style.backgroundColor,
            getComputedStyle(document.body).backgroundColor];
    })())js");
    EXPECT_EQ(ring.items[0].text, "tab-worked");
    EXPECT_TRUE(ring.items[1].boolean) << "no focus ring drawn";
    EXPECT_EQ(ring.items[2].text, "solid");
    EXPECT_GE(ring.items[3].number, 2);
    EXPECT_GE(contrast(ring.items[4].text, ring.items[5].text), 3) << "against the tab";
    EXPECT_GE(contrast(ring.items[4].text, ring.items[6].text), 3) << "against the page";
    expect_quiet(browser, "focus ring");
}

// axe-core's rules at a phone's width and a desktop's, on every task with a key set made
// (of 2 groups: its pictures are as those of 5, and axe reads them four times faster),
// a text encrypted and every picture opened: not one violation.
TEST(page_reach, axe_finds_nothing) {
    const std::filesystem::path axe =
        std::filesystem::path(TEMBRIS_SOURCE_ROOT) / "node_modules" / "axe-core" / "axe.min.js";
    if (!std::filesystem::exists(axe)) GTEST_SKIP() << "npm ci installs axe-core";
    std::ifstream in(axe);
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (const Window& window : {windows[0], windows[1]}) {
        const std::string at = std::to_string(window.width) + " px";
        open_page(browser, key_fragment(2, phrase_of(2)) + "&text=axe&attack=1", window);
        browser.evaluate(source + "\n;0");
        for (const char* task : tasks) {
            open_everything(browser, task);
            const auto found =
                browser.evaluate(R"js(axe.run(document, {resultTypes: ["violations"]})
                .then((r) => r.violations.map((v) => v.id + " (" + v.impact + "): " +
                    v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", "))))js");
            std::string violations;
            for (const auto& v : found.items) violations += v.text + "\n";
            EXPECT_EQ(violations, "") << at << ", " << task;
        }
        expect_quiet(browser, at);
    }
}

// "A public-key file" chosen before any file: the attack waits for one and attacks nothing.
TEST(page_reach, the_attack_waits_for_its_key_file) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, key_fragment(2, phrase_of(2)) + "&view=attacking", windows[1]);
    ASSERT_TRUE(browser.click("#attack-chosen"));
    EXPECT_EQ(text_of(browser, "attack-key-status"),
              "Waiting for a public-key file: choose one above; nothing is attacked until then.");
    EXPECT_EQ(text_of(browser, "attack-view"), "");
    ASSERT_TRUE(browser.click("#attack-own"));
    EXPECT_EQ(text_of(browser, "attack-key-status").rfind("Attacking the key set's public key", 0),
              0u);
    expect_quiet(browser, "waiting");
}

}  // namespace
}  // namespace tembris
