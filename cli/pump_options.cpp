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

void PumpArguments::reset() { *this = PumpArguments{.jobs = default_jobs()}; }

void add_pump_options(CLI::App& command, PumpArguments& arguments, const std::string& raw_text,
                      const std::string& input_text) {
    command.add_flag("--raw", arguments.raw, raw_text);
    command
        .add_option("-o,--output", arguments.output,
                    "Write to FILE ('-': standard output), only on success")
        ->check(not_empty())
        ->type_name("FILE");
    command.add_flag("-q,--quiet", arguments.quiet, "Show no progress");
    add_jobs_option(command, arguments.jobs);
    command.add_option("IN", arguments.input, input_text)->check(not_empty())->type_name("IN");
}

}  // namespace tembris
