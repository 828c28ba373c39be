"""Driving real programs in terminal nodes headless: a bash with a fixed prompt in a
temporary HOME, and polling `advance` until the screen shows what a test waits for."""

import os
import time

import pytest

import zal

# Generous: the suite shares two cores with other work, but a passing wait ends at once.
TIMEOUT = 15.0
PROMPT = "$ "

BASHRC = """PS1='$ '
PS2='> '
unset PROMPT_COMMAND
HISTFILE=/dev/null
bind 'set enable-bracketed-paste off' 2>/dev/null
"""


@pytest.fixture
def home(tmp_path, monkeypatch):
    """A HOME whose .bashrc sets a plain prompt; terminals started afterwards inherit it."""
    (tmp_path / ".bashrc").write_text(BASHRC)
    monkeypatch.setenv("HOME", str(tmp_path))
    monkeypatch.setenv("INPUTRC", "/dev/null")
    monkeypatch.chdir(tmp_path)
    return tmp_path


def process_ids():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def process_stat(pid):
    """(command name, fields after it) of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            text = stat.read()
    except OSError:
        return None
    return text[text.index("(") + 1:text.rindex(")")], text[text.rindex(")") + 2:].split()


def foreground_child(pid, parent, name):
    stat = process_stat(pid)
    if not stat:
        return False
    command, fields = stat
    # Fields: state, ppid, pgrp, session, tty, the terminal's foreground group.
    return command == name and int(fields[1]) == parent and fields[2] == fields[5]


class Terminal:
    """A terminal node in its own window, focused, and the means to wait on its screen."""

    def __init__(self, shell="/bin/bash", cols=80, rows=24, window=None, **props):
        self.window = window or zal.Window(1400, 900)
        self.node = self.window.create("terminal", shell=shell, cols=cols, rows=rows, **props)
        self.window.root.add_child(self.node)
        self.node.focus()

    def text(self):
        return self.node.get("text")

    def lines(self):
        return [line.rstrip() for line in self.text().split("\n")]

    def wait_until(self, predicate, what="the expected screen", timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            self.window.advance(0)
            if predicate():
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; the screen:\n" + "\n".join(self.lines()))
            time.sleep(0.005)

    def wait_for(self, text, timeout=TIMEOUT):
        self.wait_until(lambda: text in self.text(), repr(text), timeout)

    def wait_for_line(self, line, timeout=TIMEOUT):
        self.wait_until(lambda: line in self.lines(), f"the line {line!r}", timeout)

    def type(self, text):
        self.window.simulate("input", text=text)

    def key(self, name, **modifiers):
        self.window.simulate("key_down", key=name, **modifiers)
        self.window.simulate("key_up", key=name, **modifiers)

    def run(self, command):
        self.type(command)
        self.key("enter")

    def run_and_wait(self, command, token):
        """Runs `command; echo <token>` and waits for the token's output line; the token is
        written with an arithmetic expansion, so the echoed command line never matches."""
        self.run(f"{command}; echo {token}$((0))")
        self.wait_for_line(f"{token}0")

    def shell_pid(self):
        """The pid of the shell running in the terminal (it prints it)."""
        self.run_and_wait("echo PID=$$", "PID-SHOWN")
        return int(next(line for line in self.lines() if line.startswith("PID="))[4:])

    def run_in_foreground(self, command, name):
        """Runs a long command and waits until the process `name` owns the terminal, so that
        a Control+C from then on reaches it rather than the shell starting it."""
        shell = self.shell_pid()
        self.run(command)
        self.wait_until(lambda: any(foreground_child(pid, shell, name) for pid in process_ids()),
                        f"{name} in the foreground")

    def ready(self):
        self.wait_for(PROMPT)
        return self
