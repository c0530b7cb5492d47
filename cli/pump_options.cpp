// The pumping commands' options.
#include "cli/pump_options.h"

#include "cli/value_checks.h"

namespace tembris {

const char* const plaintext_output_rules =
    "With -o naming a regular file the output is all or nothing: the file appears only when "
    "the whole input is decrypted and, framed, checked. On standard output, a FIFO or a "
    "device the plaintext streams out as it is decrypted, and a cut or damaged file ends with "
    "status 1 after those bytes. A regular input file is checked against the key before any "
    "byte goes out.";

CLI::Option* add_jobs_option(CLI::App& command, int& jobs) {
    jobs = default_jobs();
    return command
        .add_option("-j,--jobs", jobs, "Use N threads, 1 to 64 (default: processors, at most 8)")
        ->transform(decimal_in_range(fewest_jobs, most_jobs))
        ->type_name("N");
}

void add_pump_options(CLI::App& command, std::string& output, bool& quiet, int& jobs,
                      std::string& input, const std::string& input_text) {
    command
        .add_option("-o,--output", output, "Write to FILE ('-': standard output), only on success")
        ->check(not_empty())
        ->type_name("FILE");
    command.add_flag("-q,--quiet", quiet, "Show no progress");
    add_jobs_option(command, jobs);
    command.add_option("IN", input, input_text)->check(not_empty())->type_name("IN");
}

}  // namespace tembris
