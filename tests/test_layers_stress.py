"""Randomized runs of show_layer, hide_layer, destroy, reparenting, Escape, presses, clicks and
Tab, with listeners that show and hide layers, checked after every step against a model of
the shown layers."""

import random

import pytest

import zal
from _nodes import alive

PLACEMENTS = ("below", "above", "start", "end")
STEPS = 250


class Run:
    def __init__(self, seed):
        self.random = random.Random(seed)
        self.window = zal.Window(400, 300)
        self.window.root.set(padding=0)
        self.shown = []  # the model: shown layers, bottom first
        self.dismissible = {}
        self.listener_errors = []  # listeners' exceptions are only logged: kept here instead
        self.pool = []
        self.dismissed = []
        for _ in range(14):
            self.fresh(self.window.root if self.random.random() < 0.6 else None)

    # -- the nodes and their listeners ---------------------------------------------------------

    def fresh(self, parent):
        r = self.random
        node = self.window.create("box", position="absolute", x=r.randrange(350), y=r.randrange(250),
                                  width=10 + r.randrange(120), height=10 + r.randrange(120),
                                  focusable=r.random() < 0.5)
        if parent is not None:
            parent.add_child(node)
        behaviour = r.choice(("hide", "hide", "show", "nothing"))
        node.on("dismiss", self.guarded(lambda node=node, behaviour=behaviour: self.on_dismiss(node, behaviour)))
        if r.random() < 0.3:
            node.on("click", self.guarded(lambda node=node: self.show(self.pick(), anchor=node)))
        self.pool.append(node)
        return node

    def guarded(self, listener):
        def run():
            try:
                listener()
            except Exception as error:  # noqa: BLE001 - reported by check()
                self.listener_errors.append(error)
        return run

    def on_dismiss(self, node, behaviour):
        # Only shown layers are owed a dismiss.
        assert node in self.shown
        self.dismissed.append(node)
        if behaviour == "hide":
            self.hide(node)
        elif behaviour == "show":
            self.show(self.pick())

    def pick(self):
        self.pool = [node for node in self.pool if alive(node)]
        while len(self.pool) < 6:
            self.fresh(self.window.root)
        return self.random.choice(self.pool)

    def attached(self, node):
        """Whether the node is on the window: under the root or inside a shown layer."""
        while True:
            if node == self.window.root or node in self.shown:
                return True
            parent = node.parent()
            if parent is None:
                return False
            node = parent

    # -- operations that keep the model ---------------------------------------------------------

    def show(self, node, anchor=None):
        r = self.random
        dismissible = r.random() < 0.8
        self.window.show_layer(node, anchor=anchor, placement=r.choice(PLACEMENTS), modal=r.random() < 0.15,
                               dismissible=dismissible)
        if node in self.shown:
            self.shown.remove(node)
        self.shown.append(node)
        self.dismissible[node] = dismissible

    def hide(self, node):
        if node in self.shown:
            self.window.hide_layer(node)
            self.shown.remove(node)
        else:
            with pytest.raises(ValueError, match="isn't a shown layer"):
                self.window.hide_layer(node)

    def moved(self, node, move):
        try:
            move()
        except (ValueError, IndexError):
            return
        if node in self.shown:
            self.shown.remove(node)

    def step(self):
        r = self.random
        window, a, b = self.window, self.pick(), self.pick()
        action = r.randrange(11)
        if action == 0:
            self.show(a, anchor=b if r.random() < 0.6 else None)
        elif action == 1:
            self.hide(a)
        elif action == 2:
            a.destroy()
            self.shown = [node for node in self.shown if alive(node)]
        elif action == 3:
            self.moved(a, lambda: (window.root if r.random() < 0.3 else b).add_child(a))
        elif action == 4:
            self.moved(a, lambda: b.insert_child(r.randrange(3), a))
        elif action == 5:
            self.moved(a, a.remove)
        elif action == 6:
            expected = [node for node in self.shown if self.dismissible[node]][-1:]
            self.dismissed.clear()
            window.simulate("key_down", key="escape")
            assert self.dismissed == expected
        elif action == 7:
            before = list(self.shown)
            self.dismissed.clear()
            x, y = r.randrange(400), r.randrange(300)
            window.simulate("pointer_down", x=x, y=y)
            window.simulate("pointer_up", x=x, y=y)
            order = [before.index(node) for node in self.dismissed]
            assert order == sorted(order, reverse=True)
        elif action == 8:
            if self.attached(a) and a.get("layout_width") > 0 and a.get("layout_height") > 0:
                window.simulate("click", node=a)
        elif action == 9:
            if self.attached(a):
                a.focus()
            window.simulate("key_down", key="tab", shift=r.random() < 0.5)
        else:
            if r.random() < 0.2:
                window.resize(300 + r.randrange(200), 200 + r.randrange(200))
            window.advance(0)
            self.fresh(b if r.random() < 0.5 else None)

    # -- the checks -----------------------------------------------------------------------------

    def check(self):
        window = self.window
        assert self.listener_errors == []
        root_children = window.root.children()
        for node in self.shown:
            assert alive(node)
            assert node.parent() is None and node not in root_children
        for node in self.pool:
            if alive(node) and node not in self.shown:
                with pytest.raises(ValueError, match="isn't a shown layer"):
                    window.hide_layer(node)
        focused = [node for node in self.pool if alive(node) and node.get("focused")]
        assert len(focused) <= 1
        for node in focused:
            assert self.attached(node), "focus inside a hidden layer or a detached subtree"


@pytest.mark.parametrize("seed", range(6))
def test_random_layer_runs_keep_the_model(seed):
    run = Run(seed)
    for _ in range(STEPS):
        run.step()
        run.check()
    # The runs reach layers at all: a model that stayed empty would prove nothing.
    assert run.dismissible
