#!/usr/bin/env bash
# Runs the command line's fuzz targets (the framed reader, the argument lists) for a
# bounded time each: fuzz/run.sh with those two targets (see its usage for the rest).
# usage: fuzz/run_cli.sh BUILD_FOLDER [SECONDS_PER_TARGET] [run.sh options]
set -euo pipefail
if [ $# -lt 1 ]; then
  exec bash "$(dirname "$0")/run.sh"
fi
exec bash "$(dirname "$0")/run.sh" "$@" -t framed_reader -t arguments
