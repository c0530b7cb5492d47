// Console input: every prompt of the dialogue reads from one buffered standard-input
// stream, so what one answer leaves on its line is what the next read sees first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tembris {

// Writes a prompt to standard output and makes sure it is on the console before the
// program waits for the answer.
void prompt(const char* text);

// One line without its line end; LF and CR LF both end a line, so a phrase typed on
// either kind of system gives the same keys. The line is kept whole, however long.
// False when the input ends before any character of the line.
bool read_line(std::string& line);

// A line ends in LF or CR LF: drops the CR that is left once the LF has been taken.
void drop_carriage_return(std::string& line);

// One word: leading white space (line ends included) is skipped, the word ends at the
// next white-space character, which stays unread with the rest of its line.
// False when the input ends before the word starts.
bool read_word(std::string& word);

// Drops what is left of the current line, its line end included: after a file command
// failed, so that the words typed after a mistyped name are not run as menu commands.
void drop_rest_of_line();

// The next character that is not a line end; -1 when the input has ended.
int16_t read_command_char();

// The answer to a prompt that cannot be skipped: when the input ends there instead,
// one line goes to the error stream and the run ends with status 1.
std::string read_line_or_end();
std::string read_word_or_end();

// The stream all of the above read from: standard input, unless a harness says otherwise.
void set_console_input(std::FILE* stream);

}  // namespace tembris
