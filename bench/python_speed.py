#!/usr/bin/python3
"""The Python module's speed against the engine's: KeySet.encrypt and decrypt of 256 MiB from
bytes in memory to bytes, at the default jobs, beside `tembris encrypt --raw` / `decrypt
--raw` of the same bytes from a page-cached file to /dev/null (target: at most 1.2 times),
and KeySet(5, phrase) beside the engine's own key generation (target: at most twice it plus
0.1 ms). Medians of the rounds; each target printed met or missed.

usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_speed.py [BUILD] [ROUNDS]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import tembris

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
program = os.path.join(build, "tembris")
phrase = "a phrase for the benchmarks"
size = 256 << 20


def verdict(ratio, target):
    return "met" if ratio <= target else "MISSED"


with tempfile.TemporaryDirectory() as folder:
    plain_file = os.path.join(folder, "plain")
    cipher_file = os.path.join(folder, "cipher")
    plain = os.urandom(size)
    ks = tembris.KeySet(5, phrase)
    cipher = ks.encrypt(plain, framed=False)
    with open(plain_file, "wb") as f:
        f.write(plain)
    with open(cipher_file, "wb") as f:
        f.write(cipher)
    env = dict(os.environ, TEMBRIS_BENCH_PHRASE=phrase)

    def command(*arguments):
        return lambda: subprocess.run(
            [program, *arguments, "-g", "5", "--phrase-env", "TEMBRIS_BENCH_PHRASE", "-q",
             "-o", "/dev/null"], env=env, check=True, stdin=subprocess.DEVNULL)

    for path in (plain_file, cipher_file):  # into the page cache
        with open(path, "rb") as f:
            while f.read(1 << 24):
                pass
    print(f"256 MiB, {rounds} rounds, medians, default jobs ({tembris.KeySet.__module__})")
    rows = [
        ("encrypt --raw", command("encrypt", "--raw", plain_file),
         lambda: ks.encrypt(plain, framed=False)),
        ("decrypt --raw", command("decrypt", "--raw", cipher_file),
         lambda: ks.decrypt(cipher, framed=False)),
    ]
    framed = ks.encrypt(plain)
    framed_file = os.path.join(folder, "framed")
    with open(framed_file, "wb") as f:
        f.write(framed)
    rows += [
        ("encrypt (framed)", command("encrypt", plain_file), lambda: ks.encrypt(plain)),
        ("decrypt (framed)", command("decrypt", framed_file), lambda: ks.decrypt(framed)),
    ]
    # The two in turn, round by round, so that a machine whose load moves treats both alike.
    for name, cli, module in rows:
        cli_times, module_times = [], []
        for _ in range(rounds):
            for work, times in ((cli, cli_times), (module, module_times)):
                start = time.perf_counter()
                work()
                times.append(time.perf_counter() - start)
        cli_time = statistics.median(cli_times)
        module_time = statistics.median(module_times)
        ratio = module_time / cli_time
        print(f"{name:18} tembris {cli_time:.3f} s  module {module_time:.3f} s  "
              f"{ratio:.2f} x  (target 1.2 x: {verdict(ratio, 1.2)})")

# Key generation: the engine's own time from its benchmark, beside KeySet(5, phrase).
kernel_bench = os.path.join(build, "bench", "kernel_bench")
engine = None
if os.path.exists(kernel_bench):
    out = subprocess.run([kernel_bench, "--benchmark_filter=key_generation/120",
                          "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    for run in json.loads(out)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            engine = run["real_time"] * {"us": 1e-6, "ms": 1e-3, "ns": 1e-9}[run["time_unit"]]
count = 2000
times = []
for _ in range(rounds):
    start = time.perf_counter()
    for _ in range(count):
        tembris.KeySet(5, phrase)
    times.append((time.perf_counter() - start) / count)
module_keys = statistics.median(times)
if engine is None:
    print(f"KeySet(5, phrase) {module_keys * 1e3:.3f} ms (no {kernel_bench} to compare with)")
else:
    limit = 2 * engine + 1e-4
    print(f"KeySet(5, phrase) {module_keys * 1e3:.3f} ms, engine {engine * 1e3:.3f} ms, "
          f"limit {limit * 1e3:.3f} ms ({verdict(module_keys, limit)})")
