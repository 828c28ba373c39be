"""Terminal sessions headless: a program on a pseudo-terminal started by `create`, its output
on the node's screen, keys and shortcuts into it, copying, the wheel through the history,
new sizes, and the life of the program beside its node and window."""

import gc
import json
import os
import subprocess
import sys
import textwrap
import time

import pytest

import zal
from _app_process import child_env
from _terminal import Terminal, home, process_stat  # noqa: F401  (fixture)


def test_output_appears_on_the_screen(home):
    term = Terminal().ready()
    term.run("echo 'hello    world'")
    term.wait_for_line("hello    world")
    assert term.lines()[0] == "$ echo 'hello    world'"
    assert len(term.text().split("\n")) == 24 and all(len(row) == 80 for row in term.text().split("\n"))


@pytest.mark.parametrize("host_term, seen", [(None, "xterm-256color"), ("vt220", "vt220")])
def test_environment_has_term_when_unset_and_the_grid_size(home, monkeypatch, host_term, seen):
    if host_term is None:
        monkeypatch.delenv("TERM", raising=False)
    else:
        monkeypatch.setenv("TERM", host_term)
    monkeypatch.setenv("COLUMNS", "999")
    term = Terminal(cols=70, rows=9).ready()
    # The environment bash was started with, not what it set itself since.
    term.run("tr '\\0' '\\n' < /proc/$$/environ | grep -E '^(TERM|COLUMNS|LINES)=' | sort | tr '\\n' ' '; "
             "echo END$((0))")
    term.wait_for("END0")
    assert f"COLUMNS=70 LINES=9 TERM={seen}" in term.text()


@pytest.mark.parametrize("shell, reason", [
    ("/nonexistent/shell", "No such file or directory"),
    ("/", "Permission denied"),
    ("", "No such file or directory"),
    ("/bin/sh\0-c", "Invalid argument"),
])
def test_a_shell_that_cannot_start_raises_and_makes_no_node(shell, reason):
    window = zal.Window()
    with pytest.raises(OSError) as error:
        window.create("terminal", shell=shell, cols=10, rows=2)
    assert str(error.value) == f"failed to start terminal shell '{shell}': {reason}"
    assert window.root.children() == []


@pytest.mark.parametrize("shell", ["sh -c 'touch marker'", "/bin/sh -c 'touch marker'"])
def test_the_shell_string_is_a_program_path_never_a_command_line(tmp_path, monkeypatch, shell):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(OSError, match="No such file or directory"):
        zal.Window().create("terminal", shell=shell, cols=10, rows=2)
    assert not (tmp_path / "marker").exists()


def test_the_program_holds_no_descriptor_of_ours_but_its_terminal(home):
    read_end, write_end = os.pipe()
    os.set_inheritable(write_end, True)
    try:
        term = Terminal().ready()
        pid = term.shell_pid()
        targets = {os.readlink(f"/proc/{pid}/fd/{fd}") for fd in os.listdir(f"/proc/{pid}/fd")}
    finally:
        os.close(read_end)
        os.close(write_end)
    assert len(targets) == 1 and targets.pop().startswith("/dev/pts/")


def test_a_bare_program_name_is_found_on_path(home):
    term = Terminal(shell="bash").ready()
    term.run_and_wait("echo found", "DONE")


def test_a_new_grid_size_keeps_cells_and_reaches_the_program(home):
    term = Terminal(cols=80, rows=24).ready()
    term.run_and_wait("trap 'echo WINCHED' WINCH", "SET")
    before = term.text().split("\n")
    term.node.set(cols=100, rows=30)
    # At once, before the program knows: the old cells in place, blanks around them.
    after = term.text().split("\n")
    assert len(after) == 30 and all(len(row) == 100 for row in after)
    assert [row[:80] for row in after[:24]] == before
    assert all(row[80:] == " " * 20 for row in after) and after[24:] == [" " * 100] * 6
    term.window.advance(0)  # the frame that tells the terminal its new size
    term.run_and_wait("stty size", "DONE")
    assert "30 100" in term.lines() and "WINCHED" in term.text()


def test_control_c_interrupts_the_running_program(home):
    term = Terminal().ready()
    term.run_in_foreground("sleep 60", "sleep")
    term.key("c", ctrl=True)
    term.wait_for("^C")
    term.run_and_wait("echo back", "DONE")


def test_focused_terminal_takes_keys_and_text_and_passes_the_rest_on(home):
    term = Terminal().ready()
    field = term.window.create("text_input", width=100, height=20)
    term.window.root.add_child(field)
    seen = []
    term.node.on("key_down", lambda e: seen.append(("key_down", e.key)))
    term.node.on("key_up", lambda e: seen.append(("key_up", e.key)))
    term.node.on("click", lambda: seen.append("click"))
    field.on("focus", lambda: seen.append("field focus"))
    term.node.on("pointer_down", lambda: seen.append("pointer_down"))
    for key in ("tab", "space", "enter"):
        term.key(key)
    term.type("x")
    term.window.simulate("pointer_down", node=term.node)
    term.window.simulate("pointer_up", node=term.node)
    # Named keys are the terminal's: no Tab focus move, no Enter/Space click; the raw key
    # events, the press and the pointer's click go on to listeners.
    assert seen == [("key_down", "tab"), ("key_up", "tab"), ("key_down", "space"), ("key_up", "space"),
                    ("key_down", "enter"), ("key_up", "enter"), "pointer_down", "click"]
    assert field.get("text") == ""
    # Focus elsewhere: typing is the field's again.
    field.focus()
    term.type("y")
    assert field.get("text") == "y"


def print_block(term):
    """Prints three known rows and answers the screen row of the first."""
    term.run_and_wait("printf 'abcdefgh\\nij kl   \\nmnopqrstu\\n'", "DONE")
    return term.lines().index("abcdefgh")


def select_and_copy(term, selection):
    term.node.set(selection=selection)
    term.key("c", ctrl=True, shift=True)
    return term.window.read_clipboard()


def test_control_shift_c_copies_the_selection_in_either_order(home):
    term = Terminal().ready()
    row = print_block(term)
    forward = select_and_copy(term, (row, 3, row + 2, 5))
    assert forward == "defgh\nij kl\nmnopq"
    assert select_and_copy(term, (row + 2, 5, row, 3)) == forward
    # One cell is no selection: the clipboard keeps what it had.
    assert select_and_copy(term, (row, 1, row, 1)) == forward
    assert select_and_copy(term, (row + 1, 0, row + 1, 80 - 1)) == "ij kl"
    # Copying sent the shell nothing: no interrupt shows.
    term.run_and_wait("true", "AFTER")
    assert "^C" not in term.text()


def test_control_c_with_a_selection_interrupts_and_copies_nothing(home):
    term = Terminal().ready()
    row = print_block(term)
    assert select_and_copy(term, (row, 0, row, 3)) == "abc"
    term.run_in_foreground("sleep 60", "sleep")
    term.node.set(selection=(row, 4, row, 8))
    term.key("c", ctrl=True)
    term.wait_for("^C")
    assert term.window.read_clipboard() == "abc"


def first_row(term):
    return term.lines()[0]


def wheel(term, lines, node=None):
    # Listener convention: a negative delta moves the content down, showing older lines.
    term.window.simulate("wheel", node=node or term.node, delta_y=-20.0 * lines)


def test_wheel_moves_through_the_history_and_stops_at_its_ends(home):
    term = Terminal(cols=20, rows=10, scrollback_lines=1000).ready()
    term.run("seq 1 3000")
    term.wait_for_line("3000")
    term.wait_until(lambda: term.lines()[-1] == "$", "the prompt after seq")
    # 3002 lines were written (command, numbers, prompt); the screen holds the last 10 and
    # the history the 1000 before them.
    assert first_row(term) == "2992"
    wheel(term, -3)
    assert first_row(term) == "2992"  # at the bottom, newer is no further
    wheel(term, 3)
    assert first_row(term) == "2989"
    wheel(term, 0.75)  # 15 pixels round to one line
    assert first_row(term) == "2988"
    wheel(term, 10_000_000)
    assert term.lines() == [str(n) for n in range(1992, 2002)]  # the oldest line kept
    wheel(term, -5)
    assert first_row(term) == "1997"
    wheel(term, -10_000_000)
    assert first_row(term) == "2992" and term.lines()[-1] == "$"


def test_wheel_over_a_terminal_in_a_scroll_view_moves_only_the_terminal(home):
    window = zal.Window(900, 300)
    view = window.create("scroll_view", width=800, height=200)
    content = window.create("box", width=780, height=2000, flex_direction="vertical")
    window.root.add_child(view)
    view.add_child(content)
    term = Terminal(cols=20, rows=5, window=window)
    content.add_child(term.node)
    term.ready()
    term.run_and_wait("seq 1 20", "DONE")
    # Beside the terminal the wheel scrolls the view.
    window.simulate("wheel", x=700, y=150, delta_y=60)
    assert view.get("scroll_offset") == 60.0
    view.set(scroll_offset=0)
    wheels = []
    term.node.on("wheel", lambda e: wheels.append(e.delta_y))
    bottom = term.lines()
    wheel(term, 2)
    # The listener saw the wheel; the history moved and the scroll view did not.
    assert wheels == [-40.0] and term.lines() != bottom and view.get("scroll_offset") == 0.0


def test_a_destroyed_terminal_keeps_its_program_until_the_window_goes(home):
    term = Terminal().ready()
    pid = term.shell_pid()
    term.node.destroy()
    term.window.advance(0)
    assert process_state(pid) not in (None, "Z")
    del term
    gc.collect()
    wait_gone(pid)


def process_state(pid):
    stat = process_stat(pid)
    return stat[1][0] if stat else None


def wait_gone(pid, timeout=15.0):
    deadline = time.monotonic() + timeout
    while process_state(pid) is not None:
        assert time.monotonic() < deadline, f"process {pid} is still there ({process_state(pid)})"
        time.sleep(0.01)


def test_an_exited_program_is_reaped_and_the_screen_kept(home):
    term = Terminal().ready()
    pid = term.shell_pid()
    term.run("exit")
    wait_gone(pid)
    term.wait_for_line("exit")
    screen = term.text()
    term.type("more input goes nowhere\r")
    term.window.advance(0)
    assert term.text() == screen


ROBUSTNESS = r"""
import json, os, random, sys, time
import zal

def counts():
    children = 0
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    children += int(stat.read().rsplit(")", 1)[1].split()[1]) == os.getpid()
            except OSError:
                pass
    return [len(os.listdir("/proc/self/fd")), len(os.listdir("/proc/self/task")), children]

start = counts()
rng = random.Random(20)
window = zal.Window(1200, 800)
noisy = window.create("terminal", shell=sys.argv[1], cols=80, rows=24)
window.root.add_child(noisy)
doomed = [window.create("terminal", shell=sys.argv[1], cols=40, rows=10) for _ in range(3)]
quiet = [window.create("terminal", shell="/bin/cat", cols=20, rows=5) for _ in range(46)]
for node in quiet[::2]:
    window.root.add_child(node)
deadline = time.monotonic() + 20
while "RANDOM-DONE" not in noisy.get("text"):
    assert time.monotonic() < deadline, "the noisy program never finished"
    noisy.set(cols=rng.randint(1, 200), rows=rng.randint(1, 60))
    if doomed:
        doomed.pop().destroy()
    window.advance(1)
    if rng.random() < 0.3:
        noisy.set(cols=80, rows=24)
del noisy, doomed, quiet, window
import gc
gc.collect()
deadline = time.monotonic() + 20
while counts() != start and time.monotonic() < deadline:
    time.sleep(0.02)
print(json.dumps([start, counts()]))
"""


def test_random_output_resize_storms_and_destroyed_nodes_leave_nothing_behind(tmp_path):
    noisy = tmp_path / "noisy"
    # CAN and ST end any sequence the noise left open, RIS resets what it switched on.
    noisy.write_text("#!/bin/sh\nhead -c 400000 /dev/urandom\nprintf '\\030\\033\\\\\\033cRANDOM-DONE\\n'\n"
                     "exec sleep 60\n")
    noisy.chmod(0o755)
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(ROBUSTNESS), str(noisy)], env=child_env(),
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    start, end = json.loads(result.stdout)
    # Descriptors, threads and child processes are all back where they started.
    assert end == start
