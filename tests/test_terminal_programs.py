"""Real programs in a terminal node, headless: coloured `ls`, vttest's cursor-movement
screens, `less` on the alternate screen, editing a file in vi, and the bytes of the named
keys as `cat -v` shows them."""

import shutil
import time

import pytest

from _terminal import TIMEOUT, Terminal, home  # noqa: F401  (fixture)


def needs(program):
    return pytest.mark.skipif(shutil.which(program) is None, reason=f"{program} is not installed")


def test_ls_colours_a_directory_with_the_palette(home, monkeypatch):
    monkeypatch.setenv("LS_COLORS", "di=01;34")
    (home / "adir").mkdir()
    term = Terminal(cols=40, rows=5).ready()
    term.run("ls --color=always -d adir")
    term.wait_for_line("adir")
    row = term.lines().index("adir")
    width, height, pixels = term.window.snapshot()
    node = term.node
    cell_width, cell_height = node.get("width") / 40, node.get("height") / 5
    left, top = node.get("layout_x"), node.get("layout_y") + row * cell_height
    blue = node.get("palette")["ansi"][4][:3]
    inked = set()
    for y in range(int(top), int(top + cell_height)):
        for x in range(int(left), int(left + 4 * cell_width)):
            i = (y * width + x) * 4
            if pixels[i + 3] > 200:
                inked.add(tuple(pixels[i:i + 3]))
    # Every solid pixel of the name is the palette's blue (ANSI 4), give or take rounding.
    assert inked and all(max(abs(a - b) for a, b in zip(pixel, blue)) <= 2 for pixel in inked)


@needs("vttest")
def test_vttest_cursor_movement_screens(home):
    term = Terminal(shell=shutil.which("vttest"), cols=80, rows=24)
    term.wait_for("Enter choice number")
    term.type("1")
    term.key("enter")
    term.wait_for("Push <RETURN>")
    lines = term.lines()
    # A border of *'s around one of +'s, and a frame of E's in the middle.
    assert lines[0] == "*" * 80 and lines[23] == "*" * 80
    assert lines[1] == "*" + "+" * 78 + "*" and lines[22] == lines[1]
    assert all(line.startswith("*+") and line.endswith("+*") for line in lines[2:22])
    assert lines[8] == "*+" + " " * 8 + "E" * 60 + " " * 8 + "+*"
    assert lines[15] == lines[8]
    assert all(line[10] == "E" and line[69] == "E" for line in lines[9:15])
    assert "The screen should be cleared" in lines[10]
    # On to the screen of control characters inside escape sequences. vttest drops input
    # that arrives before it reads, so a key that changed nothing is pressed again.
    deadline = time.monotonic() + TIMEOUT
    while "four identical lines" not in term.text():
        assert time.monotonic() < deadline, "vttest never showed the escape-sequence screen"
        screen = term.text()
        term.key("enter")
        try:
            term.wait_until(lambda: term.text() != screen and "Push <RETURN>" in term.text(), timeout=1.0)
        except AssertionError:
            pass
    term.wait_until(lambda: term.lines().count("A B C D E F G H I") == 4, "four identical lines")


@needs("less")
def test_less_pages_on_the_alternate_screen_and_q_restores_the_shell(home, monkeypatch):
    monkeypatch.setenv("LESS", "")
    (home / "lines.txt").write_text("".join(f"line {n}\n" for n in range(1, 201)))
    term = Terminal(cols=60, rows=24).ready()
    term.run("less lines.txt")
    term.wait_for_line("line 23")
    assert term.lines()[:23] == [f"line {n}" for n in range(1, 24)]
    term.type("q")
    term.wait_until(lambda: "line 1" not in term.lines(), "the shell's screen again")
    term.wait_for_line("$")
    assert term.lines()[:2] == ["$ less lines.txt", "$"]


@needs("vim.tiny")
def test_vi_edits_and_writes_a_file(home):
    term = Terminal(cols=80, rows=24).ready()
    term.run("vim.tiny -u NONE -N note.txt")
    term.wait_until(lambda: term.lines()[1] == "~" and "note.txt" in term.lines()[-1], "vi's empty buffer")
    term.type("i")
    term.wait_for("-- INSERT --")
    term.type("first line")
    term.key("enter")
    term.type("second")
    term.key("backspace")
    term.key("escape")
    term.wait_until(lambda: "-- INSERT --" not in term.text(), "normal mode")
    assert term.lines()[:2] == ["first line", "secon"]
    term.type(":wq")
    term.key("enter")
    term.wait_for_line("$")
    assert (home / "note.txt").read_text() == "first line\nsecon\n"


NAMED_KEYS = ["tab", "enter", "space", "escape", "backspace", "delete", "arrow_left", "arrow_right", "arrow_up",
              "arrow_down", "home", "end", "page_up", "page_down"]


@pytest.mark.parametrize("mode, cursor_keys", [
    ("", "^[[D ^[[C ^[[A ^[[B ^[[H ^[[F"),
    # Application cursor keys, as full-screen programs switch on: SS3 instead of CSI.
    ("printf '\\033[?1h'; ", "^[OD ^[OC ^[OA ^[OB ^[OH ^[OF"),
])
def test_named_keys_and_shortcuts_send_their_bytes(home, mode, cursor_keys):
    term = Terminal(cols=120, rows=10).ready()
    # Raw mode first: in the cooked mode the line discipline would act on the control keys.
    term.run(mode + "stty raw -echo; echo RAW$((0)); cat -vT")
    term.wait_for("RAW0")
    for name in NAMED_KEYS:
        term.key(name)
        term.type(" ")
    for letter in "cxvaz":
        term.key(letter, ctrl=True)
    term.type("é")
    expected = "^I ^M   ^[ ^? ^[[3~ " + cursor_keys + " ^[[5~ ^[[6~ ^C^X^V^A^ZM-CM-)"
    term.wait_for(expected)
