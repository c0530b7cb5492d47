#!/usr/bin/python3
"""The Python module's speed against the engine's: KeySet.encrypt and decrypt of 256 MiB from
bytes in memory to bytes, at the default jobs, beside `tembris encrypt --raw` / `decrypt
--raw` of the same bytes from a page-cached file to /dev/null (target: at most 1.2 times),
and KeySet(5, phrase) beside the engine's own key generation (target: at most twice it plus
0.1 ms). Then the notebook's calls: ks[name] once made (at most 1 us), calls on 15 bytes at
jobs=1 and the default (at most 1 us each), encrypt_blocks of 100,000 blocks beside the
same by hand (no slower), four threads each decrypting 64 MiB at jobs=1 beside the four in
a row (at least 3.5 times faster on four free processors), and KeyboardInterrupt after
SIGINT during a 1 GiB decrypt (at most 0.2 s). Medians of the rounds; each target printed
met or missed.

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

# The notebook's calls.
import signal
import threading
import timeit

import numpy


def per_call(work, number):
    return statistics.median(timeit.repeat(work, number=number, repeat=rounds)) / number


ks = tembris.KeySet(5, phrase)
ks["public_key_K"]
took = per_call(lambda: ks["public_key_K"], 100000)
print(f"ks[name] once made  {took * 1e6:.3f} us (target 1 us: {verdict(took, 1e-6)})")
small = bytes(15)
raw_small, framed_small = ks.encrypt(small, framed=False), ks.encrypt(small)
attack = tembris.attack(ks.public_key_file())
for jobs in (1, None):
    for name, work in (
            ("raw encrypt", lambda: ks.encrypt(small, framed=False, jobs=jobs)),
            ("raw decrypt", lambda: ks.decrypt(raw_small, framed=False, jobs=jobs)),
            ("framed encrypt", lambda: ks.encrypt(small, jobs=jobs)),
            ("framed decrypt", lambda: ks.decrypt(framed_small, jobs=jobs)),
            ("attack decrypt", lambda: attack.decrypt(framed_small, jobs=jobs))):
        took = per_call(work, 20000)
        print(f"15 bytes, {name:15} jobs={jobs!s:4} {took * 1e6:.3f} us "
              f"(target 1 us: {verdict(took, 1e-6)})")

blocks = numpy.random.default_rng(1).integers(0, 2, (100000, ks.block_bits), numpy.uint8)
by_hand = per_call(lambda: tembris.bits(ks.encrypt(tembris.from_bits(blocks.ravel()),
                                                   framed=False)).reshape(blocks.shape), 3)
as_blocks = per_call(lambda: ks.encrypt_blocks(blocks), 3)
print(f"encrypt_blocks of 100,000 {as_blocks * 1e3:.2f} ms, by hand {by_hand * 1e3:.2f} ms "
      f"({as_blocks / by_hand:.2f} x, target 1 x: {verdict(as_blocks / by_hand, 1.0)})")

quarter = ks.encrypt(bytes(64 << 20), framed=False)


def four(at_once):
    start = time.perf_counter()
    if at_once:
        threads = [threading.Thread(target=ks.decrypt, args=(quarter,),
                                    kwargs={"framed": False, "jobs": 1}) for _ in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    else:
        for _ in range(4):
            ks.decrypt(quarter, framed=False, jobs=1)
    return time.perf_counter() - start


in_a_row = statistics.median(four(False) for _ in range(rounds))
at_once = statistics.median(four(True) for _ in range(rounds))
speedup = in_a_row / at_once
print(f"four threads x 64 MiB at jobs=1: {at_once:.3f} s, in a row {in_a_row:.3f} s, "
      f"{speedup:.2f} x (target 3.5 x: {'met' if speedup >= 3.5 else 'MISSED'})")

CHILD = """
import sys, time, tembris
ks = tembris.KeySet(5, "interrupted")
cipher = ks.encrypt(bytes(1 << 30), framed=False)
print("started", flush=True)
try:
    ks.decrypt(cipher, framed=False, jobs=1)
    print("finished", flush=True)
except KeyboardInterrupt:
    print(time.monotonic(), flush=True)
"""
delays = []
for _ in range(rounds):
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True)
    child.stdout.readline()
    time.sleep(0.3)
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    said = child.stdout.read()
    child.wait()
    if said.startswith("finished"):
        continue
    delays.append(float(said) - sent)
if delays:
    delay = statistics.median(delays)
    print(f"KeyboardInterrupt {delay * 1e3:.1f} ms after SIGINT in a 1 GiB decrypt "
          f"(target 200 ms: {verdict(delay, 0.2)})")

