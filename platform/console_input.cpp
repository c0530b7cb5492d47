// Console input over the one shared, buffered standard-input stream.
#include "platform/console_input.h"

#include "platform/process_end.h"

namespace tembris {

namespace {
std::FILE* console_stream = nullptr;

std::FILE* in() { return console_stream != nullptr ? console_stream : stdin; }

bool is_white(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

[[noreturn]] void input_ended() {
    std::fputs("\nStandard input ended before the answer was given\n", stderr);
    end_process(1);
}
}  // namespace

void set_console_input(std::FILE* stream) { console_stream = stream; }

void prompt(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

bool read_line(std::string& line) {
    std::fflush(stdout);
    line.clear();
    int c = std::getc(in());
    if (c == EOF) {
        return false;
    }
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(in());
    }
    drop_carriage_return(line);
    return true;
}

void drop_carriage_return(std::string& line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

bool read_word(std::string& word) {
    std::fflush(stdout);
    word.clear();
    int c = std::getc(in());
    while (c != EOF && is_white(c)) {
        c = std::getc(in());
    }
    if (c == EOF) {
        return false;
    }
    while (c != EOF && !is_white(c)) {
        word.push_back(static_cast<char>(c));
        c = std::getc(in());
    }
    if (c != EOF) {
        std::ungetc(c, in());
    }
    return true;
}

void drop_rest_of_line() {
    int c = std::getc(in());
    while (c != EOF && c != '\n') {
        c = std::getc(in());
    }
}

int16_t read_command_char() {
    std::fflush(stdout);
    int c = std::getc(in());
    while (c == '\n' || c == '\r') {
        c = std::getc(in());
    }
    return c == EOF ? int16_t{-1} : static_cast<int16_t>(static_cast<unsigned char>(c));
}

std::string read_line_or_end() {
    std::string line;
    if (!read_line(line)) {
        input_ended();
    }
    return line;
}

std::string read_word_or_end() {
    std::string word;
    if (!read_word(word)) {
        input_ended();
    }
    return word;
}

}  // namespace tembris
