"""Threads: the GIL is released while blocks are transformed, an input changed meanwhile
never crashes the process, and key sets made at once are the right ones."""
import threading

import tembris
from conftest import GROUP_COUNTS, phrase_of, vector

LARGE = 48 << 20  # long enough to take many of the interpreter's switch intervals


def run_in_thread(work):
    result = {}
    thread = threading.Thread(target=lambda: result.setdefault("out", work()))
    thread.start()
    return thread, result


def test_another_thread_keeps_running_during_a_large_decrypt():
    ks = tembris.KeySet(5, "threads")
    cipher = ks.encrypt(bytes(LARGE), framed=False)
    thread, result = run_in_thread(lambda: ks.decrypt(cipher, framed=False, jobs=1))
    turns = 0
    while thread.is_alive():
        turns += 1
    thread.join()
    assert result["out"] == bytes(len(cipher))
    # Held for the whole call, the GIL would leave this loop a handful of turns at most.
    assert turns > 10000


def test_an_input_changed_during_the_call_changes_bytes_never_memory():
    ks = tembris.KeySet(2, "threads")
    data = bytearray(LARGE)
    thread, result = run_in_thread(lambda: ks.encrypt(data, framed=False))
    refused = 0
    i = 0
    while thread.is_alive():
        data[i % LARGE] ^= 0xFF
        i += 7919
        try:
            del data[-1:]  # the buffer is held: it cannot shrink under the pump
        except BufferError:
            refused += 1
    thread.join()
    assert len(result["out"]) == LARGE
    assert refused > 0


def test_key_sets_made_at_once_are_the_right_ones():
    made = []

    def make(groups):
        for _ in range(20):
            made.append((groups, tembris.KeySet(groups, phrase_of(groups)).public_key_file()))

    threads = [threading.Thread(target=make, args=(g,)) for g in GROUP_COUNTS * 2]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(made) == 200
    for groups, key in made:
        assert key == vector(f"g{groups}.pub")
