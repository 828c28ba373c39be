"""Terminal throughput: `cat` of a 20 MB file of SGR-coloured text through bash on a
pseudo-terminal into a terminal node's grid (reader thread, parsing, scrollback, the grid
copy), against libvterm alone parsing the same bytes in the same run with no callbacks into
our code. Prints both rates and their ratio (the target is at least 0.7)."""

import ctypes
import ctypes.util
import os
import random
import tempfile
import time

from _common import best_of_each

import zal

SIZE = 20 * 1024 * 1024
COLS, ROWS = 80, 24
RUNS = 3
CHUNK = 4096


def coloured_text(size, seed=20):
    """Lines of words in 16-colour, 256-colour and RGB foregrounds, bold and plain."""
    rng = random.Random(seed)
    words = "terminal grid cell colour scroll history parse screen cursor line wrap output".split()
    lines, total = [], 0
    while total < size:
        parts = []
        for _ in range(rng.randint(3, 8)):
            style = rng.choice(["3%d" % rng.randint(0, 7), "1;9%d" % rng.randint(0, 7),
                                "38;5;%d" % rng.randint(0, 255),
                                "38;2;%d;%d;%d" % (rng.randrange(256), rng.randrange(256), rng.randrange(256))])
            parts.append(f"\x1b[{style}m{rng.choice(words)}\x1b[0m")
        line = " ".join(parts) + "\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()


def libvterm_alone(data):
    """A run of libvterm parsing `data` into a screen with no callbacks set."""
    vterm = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
    vterm.vterm_new.restype = ctypes.c_void_p
    vterm.vterm_obtain_screen.restype = ctypes.c_void_p
    vterm.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
    vterm.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
    vterm.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
    vterm.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    vterm.vterm_input_write.restype = ctypes.c_size_t
    vterm.vterm_free.argtypes = [ctypes.c_void_p]
    buffer = ctypes.create_string_buffer(data, len(data))

    def parse():
        address = ctypes.addressof(buffer)
        vt = vterm.vterm_new(ROWS, COLS)
        vterm.vterm_set_utf8(vt, 1)
        vterm.vterm_screen_reset(vterm.vterm_obtain_screen(vt), 1)
        # The same 4 KiB pieces the reader thread gets from the terminal.
        for offset in range(0, len(data), CHUNK):
            vterm.vterm_input_write(vt, ctypes.c_char_p(address + offset), min(CHUNK, len(data) - offset))
        vterm.vterm_free(vt)

    return parse


def through_a_terminal(path):
    """A run from Enter on `cat path` until the node's grid shows the end marker."""
    window = zal.Window(900, 500)
    term = window.create("terminal", shell="/bin/bash", cols=COLS, rows=ROWS)
    window.root.add_child(term)
    term.focus()

    def wait_for(text):
        while text not in term.get("text"):
            window.advance(0)
            time.sleep(0.001)

    wait_for("$ ")
    window.simulate("input", text=f"cat {path}; echo END$((0))")

    def run():
        window.simulate("key_down", key="enter")
        wait_for("\nEND0 ")
        window.simulate("input", text="clear")
        window.simulate("key_down", key="enter")
        while "END0" in term.get("text"):
            window.advance(0)
            time.sleep(0.001)
        window.simulate("key_down", key="arrow_up")
        window.simulate("key_down", key="arrow_up")
        # The cat line is back at the prompt for the next run.
        while "cat " not in term.get("text"):
            window.advance(0)
            time.sleep(0.001)

    return run


def main():
    data = coloured_text(SIZE)
    with tempfile.TemporaryDirectory() as home:
        with open(os.path.join(home, ".bashrc"), "w") as rc:
            rc.write("PS1='$ '\nunset PROMPT_COMMAND\nHISTFILE=/dev/null\n")
        os.environ["HOME"] = home
        os.environ["INPUTRC"] = "/dev/null"
        path = os.path.join(home, "coloured.txt")
        with open(path, "wb") as out:
            out.write(data)
        ours_run = through_a_terminal(path)
        # What reaches the screen: the terminal turns each newline into CR LF.
        reference_run = libvterm_alone(data.replace(b"\n", b"\r\n"))
        ours, reference = best_of_each(RUNS, [ours_run, reference_run])
    megabytes = len(data) / 1e6
    print(f"cat {megabytes:.0f} MB of SGR-coloured text ({COLS}x{ROWS}):")
    print(f"  zal terminal node (pty, reader thread, parse, scrollback, grid): {megabytes / ours:8.1f} MB/s")
    print(f"  libvterm alone (parse only, same bytes):                          {megabytes / reference:8.1f} MB/s")
    print(f"  ratio zal / libvterm: {reference / ours:.2f} (target >= 0.7)")


if __name__ == "__main__":
    main()
