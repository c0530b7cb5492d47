"""The attack's view and order, and a block recovered step by step."""
import numpy
import pytest

import tembris
from conftest import GROUP_COUNTS, vector


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_the_view_is_a_staircase_and_the_order_takes_every_group(groups):
    attack = tembris.attack(vector(f"g{groups}.pub"))
    L = 24 * groups
    assert (attack.groups, attack.block_bytes) == (groups, 3 * groups)
    view = attack.view
    assert view.shape == (3 * L // 2, L) and view.dtype == numpy.uint8
    assert not view.flags.writeable
    for s in range(L // 2):
        rows = view[3 * s:3 * s + 3]
        assert not rows[:, :2 * s].any(), s
        # The three differences of a group read the pair values of offsets 1, 2, 3.
        assert rows[:, 2 * s:2 * s + 2].tolist() == [[1, 0], [0, 1], [1, 1]], s
    assert sorted(attack.order) == list(range(L // 2))


def test_the_view_is_the_one_show_draws(tmp_path):
    from conftest import run_program
    import re
    path = tmp_path / "g2.pub"
    path.write_bytes(vector("g2.pub"))
    svg = run_program("show", "-k", str(path), "--format", "svg",
                      "attack_view_of_public_key_K").stdout.decode()
    view = tembris.attack(vector("g2.pub")).view
    drawn = numpy.zeros_like(view)
    bits = re.search(r'<g class="bits"[^>]*>(.*?)</g>', svg).group(1)
    for x, y, w in re.findall(r'<rect x="(\d+)" y="(\d+)" width="(\d+)"', bits):
        drawn[int(y), int(x):int(x) + int(w)] = 1
    assert numpy.array_equal(view, drawn)


@pytest.mark.parametrize("groups", [1, 4])
def test_a_block_recovered_step_by_step(groups):
    ks = tembris.KeySet(groups, "the attack's block")
    attack = tembris.attack(ks.public_key_file())
    block = bytes((17 * i + 3) % 256 for i in range(ks.block_bytes))
    cipher = ks.encrypt(block, framed=False)
    trace = attack.trace(cipher)
    assert trace.block == block
    assert numpy.array_equal(trace.recovered, ks.trace(block).vectors["unpadded_plain_text"])
    assert [s.group for s in trace.steps] == attack.order
    for s, step in enumerate(trace.steps):
        assert step.step == s
        assert step.offset == step.bits[0] + 2 * step.bits[1]
        # Step s gives plaintext pair `group`: bits 2 * group and 2 * group + 1.
        pair = tuple(int(b) for b in trace.recovered[2 * step.group:2 * step.group + 2])
        assert step.bits == pair
    assert attack.decrypt(cipher, framed=False) == block


def test_a_ciphertext_block_of_another_length_is_refused():
    attack = tembris.attack(vector("g2.pub"))
    with pytest.raises(tembris.Error) as raised:
        attack.trace(b"12345")
    assert str(raised.value) == "ciphertext_block: a block of this key is 6 bytes, not 5"
