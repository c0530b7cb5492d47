// The help of tembris and of each command, laid out from the parser's declarations to fit
// the terminal: one line per option, whole words, the command's notes and examples last.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <memory>
#include <string>

namespace tembris {

// The columns of the terminal on standard output, or 80 when it is not a terminal (or
// tells no width).
size_t help_width();

// `text` in lines of at most `width` columns where its words allow: the first line begins
// with `first_indent` spaces, the others with `indent`. A word is never broken; one longer
// than a line stands alone on its line.
std::string wrap_words(const std::string& text, size_t width, size_t first_indent, size_t indent);

// Lays a help out as:
//   Usage: tembris COMMAND -REQUIRED VALUE [OPTIONS] [ARGUMENT]
//   the description, wrapped
//   Commands: / Arguments: / Options:, one line each, name and first sentence or text
//   the footer, wrapped; its lines that begin with two spaces (examples) are kept apart.
// A command's description begins with one short sentence, which the list of commands
// shows; the options' texts are short enough for one line at 80 columns.
class HelpFormatter : public CLI::FormatterBase {
  public:
    // `width` 0 asks the terminal each time a help is made.
    explicit HelpFormatter(size_t width = 0) : width_(width) {}
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

  private:
    size_t width_;
};

}  // namespace tembris
