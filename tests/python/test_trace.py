"""trace(): one block through encryption and decryption, equal to the report's worked block."""
import html
import re

import numpy
import pytest

import tembris
from conftest import run_program

PHRASE = "the worked block"


def report_page(groups, block_hex=None, tmp_path=None):
    page = tmp_path / "report.html"
    arguments = ["report", "-g", str(groups), "--phrase-env", "TEMBRIS_TEST_PHRASE", "-o",
                 str(page)]
    if block_hex is not None:
        arguments += ["--block", block_hex]
    run_program(*arguments, phrase=PHRASE)
    return page.read_text()


def svg_bits(svg):
    """The bits an SVG picture of the report draws: rows x columns, 0/1."""
    rows = int(re.search(r'data-rows="(\d+)"', svg).group(1))
    columns = int(re.search(r'data-columns="(\d+)"', svg).group(1))
    bits = numpy.zeros((rows, columns), dtype=numpy.uint8)
    group = re.search(r'<g class="bits"[^>]*>(.*?)</g>', svg)
    if group:
        for x, y, w in re.findall(r'<rect x="(\d+)" y="(\d+)" width="(\d+)"', group.group(1)):
            bits[int(y), int(x):int(x) + int(w)] = 1
    return bits


def report_vectors(page):
    return {m.group(1): svg_bits(m.group(0))
            for m in re.finditer(r'<svg[^>]*data-vector="([^"]+)".*?</svg>', page)}


def report_steps(page):
    steps = []
    for row in re.findall(r'<tr data-step="[^>]*>', page):
        fields = dict(re.findall(r'data-([a-z-]+)="([^"]*)"', row))
        if "slots" in fields:  # the peeling table's rows, not the attack's
            steps.append(fields)
    return steps


@pytest.mark.parametrize("groups,block_hex", [(1, None), (2, "00ff10a5c37e"), (5, None)])
def test_trace_is_the_reports_worked_block(groups, block_hex, tmp_path):
    ks = tembris.KeySet(groups, PHRASE)
    trace = ks.trace(None if block_hex is None else bytes.fromhex(block_hex))
    page = report_page(groups, block_hex, tmp_path)
    shown = re.search(r'data-block="([0-9a-f]+)"', page).group(1)
    assert trace.block.hex() == shown
    vectors = report_vectors(page)
    assert list(trace.vectors) == [name for name in vectors if name in trace.vectors]
    assert set(trace.vectors) <= set(vectors)
    for name, bits in trace.vectors.items():
        assert bits.ndim == 1 and not bits.flags.writeable, name
        assert numpy.array_equal(bits, vectors[name][0]), name
    steps = report_steps(page)
    assert len(trace.steps) == len(steps) == ks.block_bits // 3
    for step, shown_step in zip(trace.steps, steps):
        assert str(step.triple) == shown_step["step"]
        assert "".join(map(str, step.bits)) == shown_step["slots"]
        assert str(step.offset) == shown_step["offset"]
        assert str(step.x_bit) == shown_step["inner-bit"]
        assert str(step.removed_row) == shown_step["removed"]
        assert step.pair == (step.offset & 1, step.offset >> 1)
        assert numpy.array_equal(step.removed, ks["key_T_with_noise"][step.removed_row])


def test_trace_ends_with_the_block_and_follows_the_ciphertext():
    ks = tembris.KeySet(3, PHRASE)
    block = bytes(range(100, 109))
    trace = ks.trace(block)
    assert trace.block == block
    # The encrypted vector is the raw ciphertext of the block, bit 0 of byte 0 first.
    cipher = ks.encrypt(block, framed=False)
    assert numpy.array_equal(trace.vectors["encrypted_text"],
                             numpy.unpackbits(numpy.frombuffer(cipher, numpy.uint8),
                                              bitorder="little"))
    assert numpy.array_equal(trace.vectors["decrypted_text"],
                             trace.vectors["unpadded_plain_text"])
    # One row of public_key_K a row group, the XOR of them the ciphertext.
    rows = trace.selected_rows
    assert [r // 4 for r in rows] == list(range(ks.block_bits // 2))
    assert numpy.array_equal(numpy.bitwise_xor.reduce(ks["public_key_K"][rows]),
                             trace.vectors["encrypted_text"])
    # Each step reads intermediate_text with the earlier rows removed.
    for step, following in zip(trace.steps, trace.steps[1:]):
        assert numpy.array_equal(following.before, step.before ^ step.removed)


def test_trace_of_a_block_of_another_length_is_refused():
    ks = tembris.KeySet(1, PHRASE)
    with pytest.raises(tembris.Error) as raised:
        ks.trace(b"ab")
    assert str(raised.value) == "block: a block of this key set is 3 bytes, not 2"
