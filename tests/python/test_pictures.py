"""What a notebook shows: a key set, one matrix, a trace and an attack draw themselves with the
pictures the command line and the report page draw."""
import re

import pytest

import tembris
from conftest import run_program, vector

PHRASE = "the worked block"


def shown(tmp_path, *arguments, phrase=PHRASE):
    return run_program(*arguments, phrase=phrase).stdout.decode()


@pytest.mark.parametrize("groups,name", [(1, "key_M"), (2, "key_T_with_noise"),
                                         (3, "public_key_K"), (1, "key_Jumble")])
def test_a_matrix_picture_is_the_svg_show_writes(groups, name, tmp_path):
    ks = tembris.KeySet(groups, PHRASE)
    picture = ks.picture(name)
    svg = run_program("show", "-g", str(groups), "--phrase-env", "TEMBRIS_TEST_PHRASE",
                      "--format", "svg", name, phrase=PHRASE).stdout
    assert picture.svg.encode() == svg
    assert picture._repr_svg_() == picture.svg
    assert repr(picture) == f"<tembris.Picture of {name}>"


def test_a_picture_of_a_matrix_the_key_set_lacks_is_a_key_error():
    public = tembris.KeySet.from_public_key_file(vector("g1.pub"))
    public.picture("public_key_K")
    with pytest.raises(KeyError) as from_picture:
        public.picture("key_M")
    with pytest.raises(KeyError) as from_array:
        public["key_M"]
    assert str(from_picture.value) == str(from_array.value)


@pytest.mark.parametrize("kind", ["phrase", "public"])
def test_a_key_set_shows_every_matrix_it_holds_small(kind):
    ks = tembris.KeySet(5, PHRASE)
    if kind == "public":
        ks = tembris.KeySet.from_public_key_file(ks.public_key_file())
    html = ks._repr_html_()
    assert re.findall(r'<svg[^>]*data-matrix="([^"]+)"', html) == ks.names
    # Each in a frame it shrinks to (max-width: 100%), two or three a line at a notebook's
    # width.
    assert html.count('<figure style="margin:0;width:300px">') == len(ks.names)
    assert html.count('style="max-width:100%;height:auto"') == len(ks.names)
    # Plain repr stays text.
    assert repr(ks).startswith("<tembris.KeySet of 5 groups")


def test_a_trace_shows_the_reports_worked_block(tmp_path):
    ks = tembris.KeySet(2, PHRASE)
    page = tmp_path / "report.html"
    run_program("report", "-g", "2", "--phrase-env", "TEMBRIS_TEST_PHRASE", "--block",
                "00ff10a5c37e", "-o", str(page), phrase=PHRASE)
    html = ks.trace(bytes.fromhex("00ff10a5c37e"))._repr_html_()
    assert 'data-vector="encrypted_text"' in html
    assert html in page.read_text()


def test_an_attack_shows_its_staircase_and_a_recovered_block_its_section(tmp_path):
    path = tmp_path / "g2.pub"
    path.write_bytes(vector("g2.pub"))
    attack = tembris.attack(vector("g2.pub"))
    svg = run_program("show", "-k", str(path), "--format", "svg",
                      "attack_view_of_public_key_K").stdout.decode()
    assert attack._repr_svg_() == svg
    block = bytes.fromhex("00ff10a5c37e")
    ks = tembris.KeySet.from_public_key_file(vector("g2.pub"))
    html = attack.trace(ks.encrypt(block, framed=False))._repr_html_()
    page = tmp_path / "attack.html"
    run_program("report", "-k", str(path), "--block", block.hex(), "-o", str(page))
    assert html.startswith('<h2 id="attack"')
    assert html in page.read_text()
