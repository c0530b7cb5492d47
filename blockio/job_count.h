// How many threads a pump runs: the range every front end accepts and its default.
#pragma once

namespace tembris {

constexpr int fewest_jobs = 1;
constexpr int most_jobs = 64;
// The default never starts more than this many, however many processors there are.
constexpr int most_default_jobs = 8;

constexpr bool is_job_count(long long jobs) { return jobs >= fewest_jobs && jobs <= most_jobs; }

// The processors this process may run on (its affinity, not the machine's count), at most
// most_default_jobs, and at least 1.
int default_jobs();

}  // namespace tembris
