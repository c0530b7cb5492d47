// The group count option and the key-phrase sources.
#include "cli/phrase_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blockio/named_file.h"
#include "cli/failures.h"
#include "cli/terminal_prompt.h"
#include "platform/console_input.h"
#include "random/key_phrase_source.h"

namespace tembris {

namespace {

std::string first_line_of_stream(std::FILE* stream, const std::string& name) {
    std::string line;
    for (;;) {
        const int c = std::getc(stream);
        if (c == EOF) {
            if (std::ferror(stream)) {
                fail_with_errno("cannot read the key phrase from " + name);
            }
            return line;
        }
        if (c == '\n') {
            line.push_back('\n');
            return line;
        }
        line.push_back(static_cast<char>(c));
    }
}

// One byte at a time, so that nothing after the line is taken from a descriptor that
// the caller may go on reading.
std::string first_line_of_descriptor(int fd) {
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail_with_errno("cannot read the key phrase from descriptor " + std::to_string(fd));
        }
        if (n == 0) {
            return line;
        }
        line.push_back(c);
        if (c == '\n') {
            return line;
        }
    }
}

std::string without_line_end(std::string line) {
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        // The line end is LF or CR LF; a lone CR inside the line is part of the phrase.
        drop_carriage_return(line);
    }
    return line;
}

}  // namespace

CLI::Option* add_group_option(CLI::App& command, int& groups) {
    return command.add_option("-g,--groups", groups, "Blocks of N groups of 24 bits, 1 to 5")
        ->check(CLI::Range(fewest_groups, most_groups))
        ->type_name("N");
}

void add_phrase_options(CLI::App& command, PhraseOptions& options, PhrasePrompt prompt) {
    options.prompt = prompt;
    options.file_option = command
                              .add_option("--phrase-file", options.file,
                                          "Key phrase: first line of FILE ('-': standard input)")
                              ->type_name("FILE");
    options.fd_option =
        command
            .add_option("--phrase-fd", options.fd, "Key phrase: first line read from descriptor N")
            ->check(CLI::NonNegativeNumber)
            ->type_name("N");
    options.env_option = command
                             .add_option("--phrase-env", options.env,
                                         "Key phrase: value of the environment variable NAME")
                             ->type_name("NAME");
    options.file_option->excludes(options.fd_option)->excludes(options.env_option);
    options.fd_option->excludes(options.env_option);
}

std::string obtain_phrase(const PhraseOptions& options) {
    std::string phrase;
    if (options.file_option && options.file_option->count()) {
        if (options.file == "-") {
            phrase = without_line_end(first_line_of_stream(stdin, "standard input"));
        } else {
            OwnedFile file(open_named_file(options.file, "rb"));
            if (!file) {
                fail_with_errno("cannot open phrase file " + options.file);
            }
            phrase = without_line_end(first_line_of_stream(file.get(), options.file));
        }
    } else if (options.fd_option && options.fd_option->count()) {
        phrase = without_line_end(first_line_of_descriptor(options.fd));
    } else if (options.env_option && options.env_option->count()) {
        const char* value = std::getenv(options.env.c_str());
        if (value == nullptr) {
            throw WorkFailure("the environment variable " + options.env + " is not set");
        }
        phrase = value;
    } else {
        std::optional<std::string> typed = ask_on_terminal("Key phrase: ");
        if (!typed) {
            throw UsageFailure(
                "no key phrase: there is no terminal to ask on; give --phrase-file, "
                "--phrase-fd or --phrase-env");
        }
        phrase = *typed;
        if (options.prompt == PhrasePrompt::twice && !phrase.empty()) {
            const std::optional<std::string> again = ask_on_terminal("Same key phrase again: ");
            if (!again || *again != phrase) {
                throw WorkFailure("the two phrases differ");
            }
        }
    }
    // The key-phrase source takes the phrase up to its first zero byte, as the dialogue
    // passes on a typed line; one that is empty there cannot make a key set.
    if (std::strlen(phrase.c_str()) == 0) {
        throw WorkFailure("the key phrase is empty");
    }
    if (std::strlen(phrase.c_str()) > static_cast<size_t>(key_phrase_bytes_kept)) {
        std::fflush(stdout);
        std::fprintf(stderr, "tembris: warning: only the first %d bytes of the key phrase count\n",
                     static_cast<int>(key_phrase_bytes_kept));
        std::fflush(stderr);
    }
    return phrase;
}

}  // namespace tembris
