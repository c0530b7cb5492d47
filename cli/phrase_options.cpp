// The group count option and the key-phrase sources.
#include "cli/phrase_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/failures.h"
#include "cli/standard_descriptors.h"
#include "cli/terminal_prompt.h"
#include "cli/value_checks.h"
#include "platform/console_input.h"
#include "platform/named_file.h"
#include "random/key_phrase_checks.h"
#include "random/key_phrase_source.h"

namespace tembris {

namespace {

// The most of a first line that is ever read: the bytes that count, then two more, enough
// to tell a longer line (the warning) from one that ends in CR LF right after them. A source
// that never ends its first line (/dev/zero, say) is read no further than a long line is.
constexpr size_t line_bytes_read = static_cast<size_t>(key_phrase_bytes_kept) + 2;

std::string first_line_of_stream(std::FILE* stream, const std::string& name) {
    std::string line;
    while (line.size() < line_bytes_read) {
        const int c = std::getc(stream);
        if (c == EOF) {
            if (std::ferror(stream)) {
                fail_with_errno("cannot read the key phrase from " + name);
            }
            return line;
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n') {
            return line;
        }
    }
    return line;
}

// One byte at a time, so that nothing after the line is taken from a descriptor that
// the caller may go on reading.
std::string first_line_of_descriptor(int fd) {
    std::string line;
    while (line.size() < line_bytes_read) {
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
    return line;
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
    return command
        .add_option("-g,--groups", groups,
                    "Blocks of N groups of " + std::to_string(bits_per_group) + " bits, " +
                        group_count_range())
        ->transform(decimal_in_range(fewest_groups, most_groups))
        ->type_name("N");
}

void add_phrase_options(CLI::App& command, PhraseOptions& options, PhrasePrompt prompt) {
    options.prompt = prompt;
    options.file_option = command
                              .add_option("--phrase-file", options.file,
                                          "Key phrase: first line of FILE ('-': standard input)")
                              ->check(not_empty())
                              ->type_name("FILE");
    options.fd_option =
        command
            .add_option("--phrase-fd", options.fd, "Key phrase: first line read from descriptor N")
            ->transform(decimal_in_range(0, INT_MAX))
            ->type_name("N");
    options.env_option = command
                             .add_option("--phrase-env", options.env,
                                         "Key phrase: value of the environment variable NAME")
                             ->check(not_empty())
                             ->type_name("NAME");
    options.file_option->excludes(options.fd_option)->excludes(options.env_option);
    options.fd_option->excludes(options.env_option);
}

void PhraseOptions::refuse_reading_input(const std::string& input) const {
    if (!input.empty() && input != "-") {
        return;
    }
    if (reads_standard_input()) {
        throw UsageFailure("standard input cannot hold both the key phrase and the input");
    }
    if (!fd_option || !fd_option->count()) {
        return;
    }
    // The descriptor itself, or another descriptor of the same pipe or file.
    struct stat phrase_info {};
    struct stat input_info {};
    const bool same = fd == 0 || (::fstat(fd, &phrase_info) == 0 && ::fstat(0, &input_info) == 0 &&
                                  phrase_info.st_dev == input_info.st_dev &&
                                  phrase_info.st_ino == input_info.st_ino);
    if (same) {
        throw UsageFailure("--phrase-fd " + std::to_string(fd) +
                           " reads standard input, which holds the input");
    }
}

std::vector<NamedFile> PhraseOptions::named_files() const {
    if (file_option && file_option->count() && file != "-") {
        return {NamedFile{"the phrase file", file, false}};
    }
    return {};
}

std::string obtain_phrase(const PhraseOptions& options) {
    std::string phrase;
    if (options.file_option && options.file_option->count()) {
        if (options.file == "-") {
            if (standard_descriptor_was_closed(0)) {
                errno = EBADF;
                fail_with_errno("cannot read the key phrase from standard input");
            }
            phrase = without_line_end(first_line_of_stream(stdin, "standard input"));
        } else {
            OwnedFile file(open_named_file(options.file, "rb"));
            if (!file) {
                fail_with_errno("cannot open phrase file " + display_name(options.file, false));
            }
            phrase = without_line_end(first_line_of_stream(file.get(), options.file));
        }
    } else if (options.fd_option && options.fd_option->count()) {
        if (standard_descriptor_was_closed(options.fd)) {
            errno = EBADF;
            fail_with_errno("cannot read the key phrase from descriptor " +
                            std::to_string(options.fd));
        }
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
    const std::string_view used(phrase.c_str());
    if (used.empty()) {
        throw WorkFailure(phrase_refusal_text(PhraseRefusal::empty));
    }
    if (phrase_is_cut(used)) {
        std::fflush(stdout);
        std::fprintf(stderr, "tembris: warning: %s\n", cut_phrase_warning().c_str());
        std::fflush(stderr);
    }
    return phrase;
}

}  // namespace tembris
