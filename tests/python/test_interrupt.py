"""Ctrl-C: a long call sees SIGINT between its buffers and raises KeyboardInterrupt, with
every thread of the call stopped and nothing returned."""
import os
import signal
import subprocess
import sys
import time

import pytest

# Run in a process of its own, which says when its call starts and then what it saw.
CHILD = r"""
import os, sys, time
import tembris

def threads():
    return len(os.listdir("/proc/self/task"))

ks = tembris.KeySet(5, "interrupted")
cipher = ks.encrypt(bytes(256 << 20), framed=sys.argv[1] == "framed")
before = threads()
result = None
print("started", flush=True)
try:
    # Call after call, so that however fast this machine decrypts, the signal finds one
    # running: the moments between two calls are a few microseconds of each call's tenth
    # of a second or more.
    while True:
        result = None
        result = ks.decrypt(cipher, framed=sys.argv[1] == "framed", jobs=int(sys.argv[2]))
except KeyboardInterrupt as interrupt:
    # Raised inside the call, not before it: the innermost frame is the package's decrypt.
    tb = interrupt.__traceback__
    while tb.tb_next is not None:
        tb = tb.tb_next
    inside = tb.tb_frame.f_code.co_name == "decrypt"
    print("interrupted", inside, result is None, threads() == before, flush=True)
"""


@pytest.mark.parametrize("framed,jobs", [("raw", 1), ("framed", 1), ("raw", 4)])
def test_sigint_stops_a_large_decrypt(framed, jobs):
    child = subprocess.Popen([sys.executable, "-c", CHILD, framed, str(jobs)],
                             stdout=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline() == "started\n"
        time.sleep(0.2)  # into one of the calls
        child.send_signal(signal.SIGINT)
        said = child.stdout.read()
    finally:
        child.wait(timeout=60)
    assert said == "interrupted True True True\n"
    assert child.returncode == 0
