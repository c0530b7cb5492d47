// Headless Chromium over its debugging pipe: file descriptor 3 carries the commands to
// the browser, 4 its answers and events, each message a JSON text ended by a zero byte.
#include "browser_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "headless_chromium.h"

namespace tembris::testing {

namespace {

class JsonReader {
  public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    Json value() {
        space();
        Json out;
        if (at_ >= text_.size()) throw std::runtime_error("JSON ends early");
        const char c = text_[at_];
        if (c == '{') {
            out.kind = Json::Kind::object;
            ++at_;
            space();
            if (peek() == '}') {
                ++at_;
                return out;
            }
            for (;;) {
                space();
                const std::string name = string();
                space();
                expect(':');
                out.members[name] = value();
                space();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                return out;
            }
        }
        if (c == '[') {
            out.kind = Json::Kind::array;
            ++at_;
            space();
            if (peek() == ']') {
                ++at_;
                return out;
            }
            for (;;) {
                out.items.push_back(value());
                space();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect(']');
                return out;
            }
        }
        if (c == '"') {
            out.kind = Json::Kind::string;
            out.text = string();
            return out;
        }
        if (text_.compare(at_, 4, "true") == 0 || text_.compare(at_, 5, "false") == 0) {
            out.kind = Json::Kind::boolean;
            out.boolean = c == 't';
            at_ += out.boolean ? 4 : 5;
            return out;
        }
        if (text_.compare(at_, 4, "null") == 0) {
            at_ += 4;
            return out;
        }
        size_t used = 0;
        out.kind = Json::Kind::number;
        out.number = std::stod(text_.substr(at_, 40), &used);
        at_ += used;
        return out;
    }

  private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void space() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    void expect(char c) {
        if (peek() != c) throw std::runtime_error(std::string("JSON: expected ") + c);
        ++at_;
    }
    void utf8(uint32_t code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::string string() {
        expect('"');
        std::string out;
        while (peek() != '"') {
            if (at_ >= text_.size()) throw std::runtime_error("JSON: string not ended");
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            c = text_[at_++];
            switch (c) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    uint32_t code = std::stoul(text_.substr(at_, 4), nullptr, 16);
                    at_ += 4;
                    if (code >= 0xD800 && code < 0xDC00 && text_.compare(at_, 2, "\\u") == 0) {
                        const uint32_t low = std::stoul(text_.substr(at_ + 2, 4), nullptr, 16);
                        at_ += 6;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    utf8(code, out);
                    break;
                }
                default:
                    out += c;
            }
        }
        ++at_;
        return out;
    }

    const std::string& text_;
    size_t at_ = 0;
};

const Json null_json;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

const Json& Json::operator[](const std::string& name) const {
    const auto found = members.find(name);
    return found == members.end() ? null_json : found->second;
}

Json Json::parse(const std::string& text) { return JsonReader(text).value(); }

std::string json_quoted(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

BrowserSession::BrowserSession(const std::filesystem::path& folder) : folder_(folder) {
    if (::access(chromium_path, X_OK) != 0) {
        throw std::runtime_error(std::string(chromium_path) +
                                 " is not installed: the page tests need Debian's chromium");
    }
    int commands[2];
    int answers[2];
    if (::pipe(commands) != 0 || ::pipe(answers) != 0) throw std::runtime_error("no pipe");
    std::vector<std::string> arguments = headless_chromium_flags(
        folder / "profile", {"--hide-scrollbars", "--remote-debugging-pipe", "about:blank"});
    arguments.insert(arguments.begin(), chromium_path);
    const std::string log = (folder / "chromium.log").string();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(commands[0], 3);
        ::dup2(answers[1], 4);
        for (int fd = 5; fd < 256; ++fd) ::close(fd);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(chromium_path, argv.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    to_browser_ = commands[1];
    from_browser_ = answers[0];
    send("Browser.setDownloadBehavior",
         "{\"behavior\":\"allowAndName\",\"downloadPath\":" + json_quoted(folder_.string()) +
             ",\"eventsEnabled\":true}",
         false);
}

BrowserSession::~BrowserSession() {
    try {
        write_message("{\"id\":0,\"method\":\"Browser.close\"}");
    } catch (...) {
    }
    ::close(to_browser_);
    ::close(from_browser_);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (seconds_since(start) > 10) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void BrowserSession::write_message(const std::string& text) {
    const std::string message = text + '\0';
    size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = ::write(to_browser_, message.data() + done, message.size() - done);
        if (n <= 0) throw std::runtime_error("the browser's pipe is closed");
        done += static_cast<size_t>(n);
    }
}

Json BrowserSession::read_message(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const size_t end = buffered_.find('\0');
        if (end != std::string::npos) {
            const std::string text = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return Json::parse(text);
        }
        const double left = seconds - seconds_since(start);
        if (left <= 0) throw std::runtime_error("the browser did not answer in time");
        pollfd wait = {from_browser_, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(from_browser_, chunk, sizeof chunk);
        if (n <= 0) throw std::runtime_error("the browser ended");
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

Json BrowserSession::send(const std::string& method, const std::string& params, bool to_page) {
    const int id = next_id_++;
    std::string text = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method +
                       "\",\"params\":" + (params.empty() ? "{}" : params);
    if (to_page && !session_.empty()) text += ",\"sessionId\":" + json_quoted(session_);
    write_message(text + "}");
    for (;;) {
        Json message = read_message(120);
        if (message.has("id") && static_cast<int>(message["id"].number) == id) {
            if (message.has("error")) {
                throw std::runtime_error(method + ": " + message["error"]["message"].text);
            }
            return message["result"];
        }
        handle_event(message);
    }
}

void BrowserSession::handle_event(const Json& message) {
    const size_t before = messages_.size();
    handle_one_event(message);
    // A refused data: URL would fill screens: its start says enough.
    for (size_t i = before; i < messages_.size(); ++i) {
        if (messages_[i].size() > 300) messages_[i] = messages_[i].substr(0, 300) + "...";
    }
}

void BrowserSession::handle_one_event(const Json& message) {
    const std::string& method = message["method"].text;
    const Json& params = message["params"];
    if (method == "Runtime.consoleAPICalled") {
        std::string line = "console." + params["type"].text + ":";
        for (const Json& a : params["args"].items) {
            line += " " + (a.has("value") ? a["value"].text : a["description"].text);
        }
        messages_.push_back(line);
    } else if (method == "Runtime.exceptionThrown") {
        const Json& details = params["exceptionDetails"];
        messages_.push_back("uncaught: " + details["text"].text + " " +
                            details["exception"]["description"].text);
    } else if (method == "Log.entryAdded") {
        const Json& entry = params["entry"];
        messages_.push_back("log." + entry["level"].text + " (" + entry["source"].text +
                            "): " + entry["text"].text);
    } else if (method == "Network.requestWillBeSent") {
        const std::string& url = params["request"]["url"].text;
        if (url != page_url_ && url.rfind("blob:", 0) != 0) {
            messages_.push_back("request: " + url.substr(0, 120));
        }
    } else if (method == "Target.attachedToTarget") {
        // A worker of the page: its console too, and then it may start.
        const std::string worker = params["sessionId"].text;
        for (const char* domain : {"Runtime.enable", "Log.enable", "Network.enable",
                                   "Runtime.runIfWaitingForDebugger"}) {
            write_message("{\"id\":" + std::to_string(next_id_++) + ",\"method\":\"" + domain +
                          "\",\"params\":{},\"sessionId\":" + json_quoted(worker) + "}");
        }
    } else if (method == "Browser.downloadProgress") {
        const std::string& state = params["state"].text;
        if (state == "completed" || state == "canceled") {
            finished_downloads_[params["guid"].text] = state;
        }
    } else if (method == "Browser.downloadWillBegin") {
        finished_downloads_.emplace(params["guid"].text, "");
    }
}

void BrowserSession::open(const std::string& url, int width, int height, bool phone, bool scripts) {
    if (!target_.empty()) {
        send("Target.closeTarget", "{\"targetId\":" + json_quoted(target_) + "}", false);
        session_.clear();
    }
    messages_.clear();
    target_ = send("Target.createTarget", "{\"url\":\"about:blank\"}", false)["targetId"].text;
    session_ =
        send("Target.attachToTarget",
             "{\"targetId\":" + json_quoted(target_) + ",\"flatten\":true}", false)["sessionId"]
            .text;
    for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable", "Network.enable"}) {
        send(domain, "");
    }
    send("Target.setAutoAttach",
         "{\"autoAttach\":true,\"waitForDebuggerOnStart\":true,\"flatten\":true}");
    send("Emulation.setDeviceMetricsOverride",
         "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
             ",\"deviceScaleFactor\":1,\"mobile\":" + (phone ? "true" : "false") + "}");
    if (phone) send("Emulation.setTouchEmulationEnabled", "{\"enabled\":true}");
    // A violation of the page's security policy is reported to the page as an event too.
    send("Page.addScriptToEvaluateOnNewDocument",
         "{\"source\":\"document.addEventListener('securitypolicyviolation', (e) => "
         "console.error('security policy violation: ' + e.violatedDirective + ' ' + "
         "e.blockedURI));\"}");
    if (!scripts) send("Emulation.setScriptExecutionDisabled", "{\"value\":true}");
    page_url_ = url.substr(0, url.find('#'));
    send("Page.navigate", "{\"url\":" + json_quoted(url) + "}");
    if (!wait_for("document.readyState === 'complete'", 60)) {
        throw std::runtime_error("the page did not load: " + url);
    }
}

Json BrowserSession::evaluate(const std::string& expression) {
    const Json result =
        send("Runtime.evaluate", "{\"expression\":" + json_quoted(expression) +
                                     ",\"returnByValue\":true,\"awaitPromise\":true}");
    if (result.has("exceptionDetails")) {
        throw std::runtime_error("the page threw on " + expression + ": " +
                                 result["exceptionDetails"]["exception"]["description"].text);
    }
    return result["result"]["value"];
}

bool BrowserSession::wait_for(const std::string& expression, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (evaluate("Boolean(" + expression + ")").boolean) return true;
        if (seconds_since(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool BrowserSession::click(const std::string& selector, bool as_drawn) {
    const std::string element = "document.querySelector(" + json_quoted(selector) + ")";
    if (!as_drawn) evaluate(element + ".scrollIntoView({block: 'center'})");
    const Json box = evaluate("(() => { const r = " + element +
                              ".getBoundingClientRect(); return [r.left, r.top, r.width, "
                              "r.height, innerWidth, innerHeight]; })()");
    const double x = box.items[0].number + box.items[2].number / 2;
    const double y = box.items[1].number + box.items[3].number / 2;
    if (box.items[2].number <= 0 || x < 0 || y < 0 || x >= box.items[4].number ||
        y >= box.items[5].number) {
        return false;
    }
    for (const char* type : {"mousePressed", "mouseReleased"}) {
        send("Input.dispatchMouseEvent",
             std::string("{\"type\":\"") + type + "\",\"x\":" + std::to_string(x) +
                 ",\"y\":" + std::to_string(y) + ",\"button\":\"left\",\"clickCount\":1}");
    }
    return true;
}

void BrowserSession::choose_file(const std::string& selector, const std::filesystem::path& path) {
    const Json found = send(
        "Runtime.evaluate",
        "{\"expression\":" + json_quoted("document.querySelector(" + json_quoted(selector) + ")") +
            "}");
    send("DOM.setFileInputFiles", "{\"files\":[" + json_quoted(path.string()) + "],\"objectId\":" +
                                      json_quoted(found["result"]["objectId"].text) + "}");
}

void BrowserSession::type_text(const std::string& selector, const std::string& text) {
    evaluate("(() => { const e = document.querySelector(" + json_quoted(selector) +
             "); e.focus(); e.setSelectionRange(e.value.length, e.value.length); })()");
    send("Input.insertText", "{\"text\":" + json_quoted(text) + "}");
}

void BrowserSession::press_key(const std::string& key, bool shift) {
    // The key's code, for the browser's own action (an arrow key scrolls a box).
    const std::map<std::string, int> codes = {
        {"Tab", 9},        {"Enter", 13},   {"End", 35},        {"Home", 36},
        {"ArrowLeft", 37}, {"ArrowUp", 38}, {"ArrowRight", 39}, {"ArrowDown", 40}};
    const auto code = codes.find(key);
    const std::string virtual_code =
        code == codes.end() ? "" : ",\"windowsVirtualKeyCode\":" + std::to_string(code->second);
    // Enter carries its text, so that the browser presses the button it is on.
    const std::string text = key == "Enter" ? ",\"text\":\"\\r\"" : "";
    for (const char* type : {"rawKeyDown", "keyUp"}) {
        const bool down = std::string(type) == "rawKeyDown";
        send("Input.dispatchKeyEvent",
             std::string("{\"type\":\"") + (down && !text.empty() ? "keyDown" : type) +
                 "\",\"key\":" + json_quoted(key) + ",\"code\":" + json_quoted(key) + virtual_code +
                 (down ? text : "") + (shift ? ",\"modifiers\":8" : "") + "}");
    }
}

size_t BrowserSession::memory() const {
    // The browser and every process under it, found by their parents.
    std::map<pid_t, pid_t> parent;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid: the name may hold spaces, so the fields after its ')'.
        std::istringstream after(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t ppid = 0;
        after >> state >> ppid;
        parent[static_cast<pid_t>(std::stol(name))] = ppid;
    }
    size_t total = 0;
    for (const auto& [pid, ppid] : parent) {
        pid_t up = pid;
        while (up > 1 && up != pid_) {
            const auto found = parent.find(up);
            up = found == parent.end() ? 0 : found->second;
        }
        if (up != pid_) continue;
        // Its own pages only: the libraries it shares with other browsers (those of tests
        // that run beside it) would make the sum move with them.
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string field;
        size_t kib = 0;
        while (rollup >> field) {
            if (field == "Private_Clean:" || field == "Private_Dirty:") {
                rollup >> kib;
                total += kib * 1024;
            }
        }
    }
    return total;
}

std::string BrowserSession::download(const std::string& selector) {
    const size_t known = finished_downloads_.size();
    std::map<std::string, std::string> before = finished_downloads_;
    if (!click(selector)) throw std::runtime_error(selector + " is not on the screen");
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (const auto& [guid, state] : finished_downloads_) {
            if (before.count(guid) == 0 && state == "completed") {
                std::ifstream in(folder_ / guid, std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                return bytes.str();
            }
        }
        if (seconds_since(start) > 60) {
            throw std::runtime_error("no download from " + selector + " (" +
                                     std::to_string(finished_downloads_.size() - known) +
                                     " begun)");
        }
        try {
            handle_event(read_message(0.2));
        } catch (const std::runtime_error&) {
            // nothing came: ask again
        }
    }
}

void BrowserSession::reduce_motion(bool reduce) {
    send("Emulation.setEmulatedMedia",
         std::string(R"({"features":[{"name":"prefers-reduced-motion","value":")") +
             (reduce ? "reduce" : "") + "\"}]}");
}

std::string BrowserSession::accessible_name(const std::string& selector) {
    const Json found = send(
        "Runtime.evaluate",
        "{\"expression\":" + json_quoted("document.querySelector(" + json_quoted(selector) + ")") +
            "}");
    const Json tree = send("Accessibility.getPartialAXTree",
                           "{\"objectId\":" + json_quoted(found["result"]["objectId"].text) +
                               ",\"fetchRelatives\":false}");
    for (const Json& node : tree["nodes"].items) {
        if (!node["ignored"].boolean) return node["name"]["value"].text;
    }
    return "";
}

}  // namespace tembris::testing
