// The jobs' default from the process's processor affinity.
#include "blockio/job_count.h"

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

}  // namespace tembris
