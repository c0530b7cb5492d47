// The jobs option and its default from the process's processor affinity.
#include "cli/jobs_option.h"

#include <sched.h>

#include <algorithm>

namespace tembris {

int default_jobs() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return 1;
    }
    return std::clamp(CPU_COUNT(&allowed), fewest_jobs, most_default_jobs);
}

CLI::Option* add_jobs_option(CLI::App& command, int& jobs) {
    jobs = default_jobs();
    return command
        .add_option("-j,--jobs", jobs, "Use N threads, 1 to 64 (default: processors, at most 8)")
        ->check(CLI::Range(fewest_jobs, most_jobs))
        ->type_name("N");
}

}  // namespace tembris
