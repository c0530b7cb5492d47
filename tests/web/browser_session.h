// Headless Chromium driven as a user drives it: a window of a given size, clicks at the
// places things are drawn, files chosen in file inputs, downloads saved, and every console
// message, error and security-policy violation of the page and of its workers collected.
// It speaks the browser's debugging protocol over a pipe, so it opens no port.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tembris::testing {

// A JSON value, as the protocol's messages hold them.
struct Json {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's characters, UTF-8
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // The member `name` of an object (a null value when there is none).
    const Json& operator[](const std::string& name) const;
    bool has(const std::string& name) const { return members.count(name) != 0; }
    static Json parse(const std::string& text);
};

// The JSON text of a string.
std::string json_quoted(const std::string& text);

class BrowserSession {
  public:
    // Starts Chromium with a profile in `folder`; downloads are saved there too.
    explicit BrowserSession(const std::filesystem::path& folder);
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // Opens `url` in a new tab with a window of `width` x `height` CSS pixels (a phone's
    // when `phone`: then the page's viewport meta decides its layout width), and waits for
    // its load event. The previous tab is closed. Without `scripts` the page is opened as
    // by a browser whose JavaScript is turned off.
    void open(const std::string& url, int width, int height, bool phone, bool scripts = true);

    // The value of a JavaScript expression in the page (a promise is awaited), as JSON.
    Json evaluate(const std::string& expression);
    // Waits until `expression` is true; false when `seconds` pass first.
    bool wait_for(const std::string& expression, double seconds);

    // A click of the mouse at the middle of the element `selector` as it is drawn now,
    // scrolled into view first unless `as_drawn`; false (and no click) when it is not
    // drawn on the screen.
    bool click(const std::string& selector, bool as_drawn = false);
    // Chooses the file `path` in the file input `selector`, as the file dialog does.
    void choose_file(const std::string& selector, const std::filesystem::path& path);
    // Types `text` at the end of the field `selector`, as the keyboard does.
    void type_text(const std::string& selector, const std::string& text);
    // Presses and releases the key `key` ("ArrowRight", "Enter") where the focus is.
    // With `shift`, as Shift held down presses it (Shift+Tab).
    void press_key(const std::string& key, bool shift = false);
    // Clicks the download link `selector` and returns the bytes saved.
    std::string download(const std::string& selector);

    // The memory the whole browser holds now (every one of its processes), in bytes: the
    // sum of their private pages.
    size_t memory() const;

    // The page drawn as for a user who asks for reduced motion
    // (prefers-reduced-motion: reduce), or as for one who does not.
    void reduce_motion(bool reduce);

    // The accessible name of the element `selector`, as a screen reader announces it.
    std::string accessible_name(const std::string& selector);

    // Every console message, uncaught error, log entry (a refused load, a security-policy
    // violation) and request for anything but the page itself since the tab was opened,
    // one line each.
    const std::vector<std::string>& messages() const { return messages_; }

  private:
    Json send(const std::string& method, const std::string& params, bool to_page = true);
    void handle_event(const Json& message);
    void handle_one_event(const Json& message);
    void write_message(const std::string& text);
    Json read_message(double seconds);

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int to_browser_ = -1;
    int from_browser_ = -1;
    std::string buffered_;
    int next_id_ = 1;
    std::string target_;
    std::string session_;
    std::string page_url_;
    std::vector<std::string> messages_;
    std::map<std::string, std::string> finished_downloads_;  // guid -> state
};

}  // namespace tembris::testing
