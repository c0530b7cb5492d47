// The lesson's steppers in the page: key generation stage by stage, the worked block step
// by step and the attack's recovery step by step, held against the same records made here
// by the native build; a link to a step, the keyboard alone, Play, and where a step stays.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser_session.h"
#include "cipher/key_generation_stages.h"
#include "cipher/key_set_from_phrase.h"
#include "cryptanalysis/attack_view.h"
#include "cryptanalysis/peeling_chain.h"
#include "known_answers.h"
#include "link_encoding.h"
#include "page_steps.h"
#include "pictures/attack_steps.h"
#include "pictures/block_steps.h"
#include "pictures/worked_block.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::BrowserSession;
using testing::json_quoted;
using testing::phrase_of;
using testing::ScratchFolder;
using namespace testing::page_steps;

// The sentences each stepper must say, one per step, for the known key set of a count and
// the report's default block.
struct Lesson {
    std::vector<std::string> stages;
    std::vector<std::string> block;
    std::vector<std::string> attack;
};

Lesson lesson_of(int groups) {
    Lesson lesson;
    const std::unique_ptr<Crypto> C = key_set_from_phrase(groups, phrase_of(groups));
    const auto stages = key_generation_stages();
    for (size_t k = 0; k < stages.size(); ++k) {
        lesson.stages.push_back("Stage " + std::to_string(k + 1) + " of " +
                                std::to_string(stages.size()) + ": " +
                                std::string(stages[k].relation) + ".");
    }
    const std::vector<uint8_t> block = *worked_block_of(C->unpadded_length, "");
    const WorkedBlock worked(*C, block);
    for (const LessonStep& s : block_steps(worked)) lesson.block.push_back(s.sentence);
    const std::optional<PeelingChain> chain = PeelingChain::find(*C->public_key_K);
    const AttackTrace trace = trace_attack(*chain, *worked.vector("encrypted_text"));
    for (const LessonStep& s : attack_steps(trace, block)) lesson.attack.push_back(s.sentence);
    return lesson;
}

struct Stepper {
    const char* task;  // as view= names it
    const char* id;
    std::vector<std::string> Lesson::*sentences;
};
const Stepper steppers[] = {{"key-set", "key-stepper", &Lesson::stages},
                            {"worked", "block-stepper", &Lesson::block},
                            {"attacking", "attack-stepper", &Lesson::attack}};

std::string sentence(BrowserSession& browser, const Stepper& s) {
    return browser
        .evaluate("document.querySelector('#" + std::string(s.id) +
                  " .stepper-sentence').textContent")
        .text;
}

// Every sentence of a stepper, its Next pressed from its first step to its last.
std::vector<std::string> every_sentence(BrowserSession& browser, const Stepper& s) {
    const auto said = browser.evaluate(R"js(((id) => {
        const root = document.getElementById(id);
        root.querySelector("[data-move=first]").click();
        const said = [];
        const count = Number(root.querySelector("input[type=range]").max);
        for (let n = 1; n <= count; ++n) {
            said.push(root.querySelector(".stepper-sentence").textContent);
            root.querySelector("[data-move=next]").click();
        }
        return said;
    }))js" + std::string("(") + json_quoted(s.id) +
                                       ")");
    std::vector<std::string> out;
    for (const auto& item : said.items) out.push_back(item.text);
    return out;
}

// The rows and columns lit in the stepper's matrix, as the page shows them now.
std::string lit_now(BrowserSession& browser, const Stepper& s) {
    return browser
        .evaluate("[...document.querySelectorAll('#" + std::string(s.id) +
                  " rect.light[visibility=visible]')].map((r) => (r.dataset.lightRow !== "
                  "undefined ? 'row ' + r.dataset.lightRow : 'column ' + "
                  "r.dataset.lightColumn)).join(', ')")
        .text;
}

std::string step_link(int groups, const std::string& view, int step) {
    return key_fragment(groups, phrase_of(groups)) + "&view=" + view +
           "&step=" + std::to_string(step);
}

// Presses Tab (Shift+Tab with `back`) until `selector` has the focus; false when 80 presses
// do not reach it.
bool tab_to(BrowserSession& browser, const std::string& selector, bool back) {
    const std::string reached =
        "document.activeElement === document.querySelector(" + json_quoted(selector) + ")";
    for (int presses = 0; presses < 80; ++presses) {
        if (browser.evaluate(reached).boolean) return true;
        browser.press_key("Tab", back);
    }
    return browser.evaluate(reached).boolean;
}

// The link of a step opens the page at that step in a fresh tab, with its task open and its
// lights on; "Link to this step" gives such a link, with the phrase in it.
TEST(page_lesson, a_link_opens_at_its_step_in_a_fresh_tab) {
    const Lesson lesson = lesson_of(2);
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, step_link(2, "worked", 27), windows[1]);
    const Stepper& block = steppers[1];
    EXPECT_EQ(browser.evaluate("document.getElementById('tab-worked').ariaSelected").text, "true");
    EXPECT_EQ(sentence(browser, block), lesson.block[26]);
    EXPECT_EQ(sentence(browser, block).rfind("Step 27 of 40 (peeling 3 of 16): ", 0), 0u);
    const std::string rows =
        browser.evaluate("document.querySelector('#block-stepper .lesson-step').dataset.lightRows")
            .text;
    EXPECT_EQ(lit_now(browser, block), "row " + rows);
    EXPECT_EQ(browser
                  .evaluate("document.querySelector('#block-stepper figure[data-lit-matrix]:not(["
                            "hidden])').dataset.litMatrix")
                  .text,
              "key_T_with_noise");

    ASSERT_TRUE(browser.click("#block-stepper [data-move=next]"));
    ASSERT_TRUE(browser.click("#block-stepper .stepper-controls button:last-child"));
    ASSERT_TRUE(browser.wait_for(
        "document.querySelector('#block-stepper .stepper-link').textContent !== ''", 5));
    EXPECT_NE(text_of(browser, "block-stepper").find("it holds the key phrase"), std::string::npos);
    const std::string link =
        browser.evaluate("document.querySelector('#block-stepper .stepper-link').dataset.link")
            .text;
    EXPECT_NE(link.find("#groups=2&phrase="), std::string::npos) << link;
    EXPECT_NE(link.find("&view=worked&step=28"), std::string::npos) << link;
    expect_quiet(browser, "the link's step");

    browser.open(link, windows[0].width, windows[0].height, windows[0].phone);
    ASSERT_TRUE(browser.wait_for("document.body.dataset.state === 'ready'", 60));
    EXPECT_EQ(sentence(browser, block), lesson.block[27]);
    // A step past the last opens at the last.
    open_page(browser, step_link(2, "attacking", 999), windows[1]);
    EXPECT_EQ(sentence(browser, steppers[2]), lesson.attack.back());
    expect_quiet(browser, "the copied link");
}

// At every count, each stepper has as many steps as the records and says each one's
// sentence; the lights it shows are those its step names.
TEST(page_lesson, every_stepper_says_the_records_at_every_count) {
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (int groups = 1; groups <= 5; ++groups) {
        const Lesson lesson = lesson_of(groups);
        open_page(browser, key_fragment(groups, phrase_of(groups)), windows[1]);
        for (const Stepper& s : steppers) {
            const std::string what = std::to_string(groups) + " groups, " + s.id;
            const std::vector<std::string>& expected = lesson.*s.sentences;
            EXPECT_EQ(every_sentence(browser, s), expected) << what;
        }
        EXPECT_EQ(lesson.block.size(), static_cast<size_t>(20 * groups));
        EXPECT_EQ(lesson.attack.size(), static_cast<size_t>(12 * groups));
        // The attack's step 2 lights its group's three rows and two columns.
        open_page(browser, step_link(groups, "attacking", 2), windows[1]);
        EXPECT_EQ(lit_now(browser, steppers[2]), "row 3, row 4, row 5, column 2, column 3")
            << groups << " groups";
        expect_quiet(browser, std::to_string(groups) + " groups");
    }
}

// At a phone's width and a desktop's, each task's stepper is reached and stepped with the
// keyboard alone: Tab to its controls, then End, Home and the arrows; every control has a
// name, the controls stay on the screen, and the lit row is in view in its box.
TEST(page_lesson, the_keyboard_alone_steps_through_every_stepper) {
    const Lesson lesson = lesson_of(2);
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    for (const Window& window : {windows[0], windows[1]}) {
        const std::string at = std::to_string(window.width) + " px";
        open_page(browser, key_fragment(2, phrase_of(2)), window);
        // From the top of the page, Tab through the form to the tabs.
        ASSERT_TRUE(tab_to(browser, "#tab-key-set", false)) << at << ": Tab never reaches the tabs";
        for (size_t t = 0; t < 3; ++t) {
            const Stepper& s = steppers[t];
            const std::string what = at + ", " + s.id;
            if (t == 2) browser.press_key("ArrowRight");  // the files' task, passed by
            if (t > 0) browser.press_key("ArrowRight");
            ASSERT_EQ(browser.evaluate("document.activeElement.id").text,
                      std::string("tab-") + s.task)
                << what;
            ASSERT_TRUE(tab_to(browser, "#" + std::string(s.id) + "-first", false))
                << what << ": Tab never reaches the stepper";
            const std::vector<std::string>& expected = lesson.*s.sentences;
            browser.press_key("End");
            EXPECT_EQ(sentence(browser, s), expected.back()) << what;
            browser.press_key("Home");
            EXPECT_EQ(sentence(browser, s), expected[0]) << what;
            for (int i = 0; i < 3; ++i) browser.press_key("ArrowRight");
            browser.press_key("ArrowLeft");
            EXPECT_EQ(sentence(browser, s), expected[2]) << what;
            // Enter on Next is the button's own press.
            browser.press_key("Tab");
            browser.press_key("Tab");
            browser.press_key("Enter");
            EXPECT_EQ(sentence(browser, s), expected[3]) << what;

            const std::string root = "#" + std::string(s.id);
            const auto names = browser.evaluate("document.querySelectorAll('" + root +
                                                " .stepper-controls > *').length");
            for (int i = 1; i <= static_cast<int>(names.number); ++i) {
                std::string control = root;
                control += " .stepper-controls > :nth-child(";
                control += std::to_string(i);
                control += ")";
                EXPECT_NE(browser.accessible_name(control), "")
                    << what << ": control " << i << " has no name";
            }
            EXPECT_NE(browser.accessible_name("#" + std::string(s.id) + "-pictures"), "") << what;
            // Two frames: the lit row is brought into its box once the step is laid out.
            browser.evaluate(
                "new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => "
                "requestAnimationFrame(() => setTimeout(done, 600)))))");
            const auto seen = browser.evaluate(R"js(((id) => {
                const root = document.getElementById(id);
                const bar = root.querySelector(".stepper-controls").getBoundingClientRect();
                const box = root.querySelector(".stepper-pictures").getBoundingClientRect();
                const lit = root.querySelector("rect.light[data-light-row][visibility=visible]");
                const row = lit ? lit.getBoundingClientRect() : null;
                return [bar.top >= 0 && bar.bottom <= innerHeight,
                    row === null || (row.top >= box.top - 1 && row.bottom <= box.bottom + 1)];
            }))js" + std::string("(") + json_quoted(s.id) +
                                               ")");
            EXPECT_TRUE(seen.items[0].boolean) << what << ": the controls are off the screen";
            EXPECT_TRUE(seen.items[1].boolean) << what << ": the lit row is out of its box";
            // Back to the tabs for the next task, with Shift+Tab.
            ASSERT_TRUE(tab_to(browser, "#tab-" + std::string(s.task), true))
                << what << ": Shift+Tab never reaches the tabs";
        }
        expect_fits(browser, window, at);
        expect_quiet(browser, at);
    }
}

// Play moves one step a second until any key is pressed; nothing moves before it.
TEST(page_lesson, play_moves_one_step_a_second_and_any_key_stops_it) {
    const Lesson lesson = lesson_of(1);
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, step_link(1, "worked", 2), windows[1]);
    const Stepper& block = steppers[1];
    browser.evaluate("new Promise((done) => setTimeout(done, 1500))");
    EXPECT_EQ(sentence(browser, block), lesson.block[1]) << "it moved by itself";
    browser.evaluate(R"js((() => {
        window.stepTimes = [];
        new MutationObserver(() => stepTimes.push(performance.now())).observe(
            document.querySelector("#block-stepper .stepper-sentence"), {childList: true});
    })())js");
    ASSERT_TRUE(browser.click("#block-stepper [data-move=play]"));
    ASSERT_TRUE(browser.wait_for("stepTimes.length >= 3", 10));
    browser.press_key("Shift");
    const std::string stopped = sentence(browser, block);
    browser.evaluate("new Promise((done) => setTimeout(done, 1600))");
    EXPECT_EQ(sentence(browser, block), stopped) << "a key did not stop it";
    const auto times = browser.evaluate("stepTimes");
    ASSERT_GE(times.items.size(), 3u);
    EXPECT_LE(times.items.size(), 4u);
    // One step a second: never faster, and on a busy machine a timer may come late, so a
    // gap is held between 0.8 s and 2 s rather than to the millisecond.
    for (size_t i = 1; i < times.items.size(); ++i) {
        const double gap = times.items[i].number - times.items[i - 1].number;
        EXPECT_GE(gap, 800) << "step " << i;
        EXPECT_LE(gap, 2000) << "step " << i;
    }
    EXPECT_EQ(sentence(browser, block), lesson.block[1 + times.items.size()]);
    EXPECT_EQ(
        browser.evaluate("document.getElementById('block-stepper').dataset.playing ?? ''").text,
        "");
    // Pause stops it too.
    ASSERT_TRUE(browser.click("#block-stepper [data-move=play]"));
    ASSERT_TRUE(
        browser.wait_for("stepTimes.length >= " + std::to_string(times.items.size() + 1), 5));
    ASSERT_TRUE(browser.click("#block-stepper [data-move=pause]"));
    const std::string paused = sentence(browser, block);
    browser.evaluate("new Promise((done) => setTimeout(done, 1600))");
    EXPECT_EQ(sentence(browser, block), paused) << "Pause did not stop it";
    expect_quiet(browser, "play");
}

// Under reduced motion Play still steps, and each step's lit row is in its box at once,
// with no glide between steps.
TEST(page_lesson, under_reduced_motion_play_steps_without_a_glide) {
    const Lesson lesson = lesson_of(2);
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, step_link(2, "worked", 24), windows[0]);
    browser.reduce_motion(true);
    EXPECT_TRUE(browser.evaluate("matchMedia('(prefers-reduced-motion: reduce)').matches").boolean);
    ASSERT_TRUE(browser.click("#block-stepper-play"));
    // Step 25 lights a row of key_T_with_noise far from step 24's row of public_key_K.
    ASSERT_TRUE(
        browser.wait_for("document.querySelector('#block-stepper .lesson-step')"
                         ".dataset.step === '25'",
                         3));
    const auto places = browser.evaluate(R"js(new Promise((done) => {
        const box = document.getElementById("block-stepper-pictures");
        const seen = [];
        const look = () => {
            seen.push(box.scrollTop);
            if (seen.length < 12) requestAnimationFrame(look); else done(seen);
        };
        requestAnimationFrame(() => requestAnimationFrame(look));
    }))js");
    ASSERT_EQ(places.items.size(), 12u);
    for (const auto& place : places.items) {
        EXPECT_EQ(place.number, places.items[0].number) << "the box glides";
    }
    EXPECT_GT(places.items[0].number, 0) << "the lit row was not scrolled to";
    ASSERT_TRUE(
        browser.wait_for("document.querySelector('#block-stepper .lesson-step')"
                         ".dataset.step === '26'",
                         3));
    ASSERT_TRUE(browser.click("#block-stepper-pause"));
    EXPECT_EQ(sentence(browser, steppers[1]), lesson.block[25]);
    expect_quiet(browser, "reduced motion");
}

// The attack of a chosen public-key file is stepped on that key, and its link carries the
// file.
TEST(page_lesson, a_chosen_public_keys_attack_is_stepped) {
    const Lesson four = lesson_of(4);
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser,
              key_fragment(2, "some other phrase") +
                  "&pub=" + testing::url_encoded(testing::base64(testing::g_file(4, "pub"))) +
                  "&view=attacking&step=7",
              windows[1]);
    EXPECT_EQ(sentence(browser, steppers[2]), four.attack[6]);
    EXPECT_EQ(browser.evaluate("document.getElementById('attack-stepper-slider').max").text, "48");
    ASSERT_TRUE(browser.click("#attack-stepper-next"));
    ASSERT_TRUE(browser.click("#attack-stepper-link"));
    const std::string link =
        browser.evaluate("document.querySelector('#attack-stepper .stepper-link').dataset.link")
            .text;
    ASSERT_NE(link.find("&pub="), std::string::npos) << link;
    browser.open(link, windows[1].width, windows[1].height, windows[1].phone);
    ASSERT_TRUE(browser.wait_for("document.body.dataset.state === 'ready'", 60));
    EXPECT_EQ(sentence(browser, steppers[2]), four.attack[7]);
    expect_quiet(browser, "a chosen public key");
}

// A step stays when its task is left and opened again; a new key set or a new block starts
// the steppers again.
TEST(page_lesson, a_step_stays_until_a_new_key_set_or_block) {
    const Lesson two = lesson_of(2);
    ScratchFolder folder;
    BrowserSession browser(folder.path());
    open_page(browser, step_link(2, "attacking", 5), windows[1]);
    ASSERT_TRUE(browser.click("#tab-files"));
    ASSERT_TRUE(browser.click("#tab-attacking"));
    EXPECT_EQ(sentence(browser, steppers[2]), two.attack[4]);
    ASSERT_TRUE(browser.click("#tab-key-set"));
    ASSERT_TRUE(browser.click("#key-stepper [data-move=last]"));
    ASSERT_TRUE(browser.click("#tab-worked"));
    ASSERT_TRUE(browser.click("#block-stepper [data-move=last]"));
    ASSERT_TRUE(browser.click("#tab-key-set"));
    EXPECT_EQ(sentence(browser, steppers[0]), two.stages.back());

    // The same count and phrase made again: every stepper at its first step.
    ASSERT_TRUE(browser.click("#make-keys"));
    for (const Stepper& s : steppers) {
        EXPECT_EQ(sentence(browser, s), (two.*s.sentences)[0]) << s.id;
    }
    // A new block: the block's stepper again from its first step, on that block.
    ASSERT_TRUE(browser.click("#tab-worked"));
    ASSERT_TRUE(browser.click("#block-stepper [data-move=last]"));
    browser.type_text("#block", "000000000000");
    ASSERT_TRUE(browser.click("#make-keys"));
    const std::string first = sentence(browser, steppers[1]);
    EXPECT_EQ(first.rfind("Step 1 of 40 (encryption 1 of 24): bits 0 and 1 are 0 and 0, ", 0), 0u)
        << first;
    // A key set gone takes its steppers with it.
    browser.type_text("#phrase", "x");
    EXPECT_TRUE(browser.evaluate("document.getElementById('block-stepper').hidden").boolean);
    expect_quiet(browser, "steps kept");
}

}  // namespace
}  // namespace tembris
