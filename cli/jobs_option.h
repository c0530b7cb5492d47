// The -j / --jobs option of the commands that pump files: how many threads transform blocks.
#pragma once

#include <CLI/CLI.hpp>

namespace tembris {

constexpr int fewest_jobs = 1;
constexpr int most_jobs = 64;
// The default never starts more than this many, however many processors there are.
constexpr int most_default_jobs = 8;

// The processors this process may run on (its affinity, not the machine's count), at most
// most_default_jobs, and at least 1.
int default_jobs();

// Adds -j N / --jobs N (1 to 64; anything else is a usage error) to `command`, with
// `jobs` set to default_jobs() until the option is given.
CLI::Option* add_jobs_option(CLI::App& command, int& jobs);

}  // namespace tembris
