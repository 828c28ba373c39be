"""Randomized input over random trees whose listeners rewrite the tree while events are
delivered: nothing crashes, and every handle either works or says it was destroyed."""

import random
import time

import pytest

import zal

KINDS = ("box", "box", "box", "text_input")
EVENTS = ("pointer_down", "pointer_move", "pointer_up", "pointer_enter", "click", "secondary_click",
          "pointer_down", "key_down", "key_up", "input", "focus", "unfocus", "pointer_leave", "wheel")
LISTENED = ("pointer_down", "pointer_up", "pointer_move", "click", "secondary_click", "pointer_enter",
            "pointer_leave", "focus", "unfocus", "key_down", "input", "wheel", "pointer_cancel")
KEYS = ("tab", "enter", "space", "escape", "a", "b", "arrow_left", "F1")


def destroyed(error):
    return isinstance(error, ValueError) and str(error) == "this Node was destroyed"


class World:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.window = zal.Window(300, 200)
        self.nodes = [self.window.root]
        self.depth = 0
        self.failures = []
        for _ in range(self.rng.randint(3, 25)):
            self.grow()
        for node in list(self.nodes):
            for name in self.rng.sample(LISTENED, self.rng.randint(0, 4)):
                node.on(name, self.listener(name))

    def props(self):
        rng = self.rng
        props = dict(width=rng.randint(0, 120), height=rng.randint(0, 80))
        if rng.random() < 0.3:
            props.update(position="absolute", x=rng.randint(-20, 250), y=rng.randint(-20, 180))
        if rng.random() < 0.2:
            props["rotation_deg"] = rng.uniform(-180, 180)
        if rng.random() < 0.2:
            props["focusable"] = rng.random() < 0.7
            props["tab_index"] = rng.randint(-1, 3)
        if rng.random() < 0.1:
            props["hit_testable"] = False
        if rng.random() < 0.1:
            props["z_index"] = rng.randint(-2, 2)
        if rng.random() < 0.1:
            props["window_region"] = rng.choice(["drag", "none"])
        return props

    def grow(self):
        parent = self.rng.choice(self.nodes)
        node = self.window.create(self.rng.choice(KINDS), **self.props())
        try:
            parent.add_child(node)
        except ValueError as error:
            assert destroyed(error)
            return
        self.nodes.append(node)

    def listener(self, name):
        def listen(e):
            # A failed check inside a listener would only be logged: keep it for the test.
            self.depth += 1
            try:
                self.check_event(e)
                if self.depth < 3:
                    self.mutate(e)
            except Exception as error:
                self.failures.append(repr(error))
            finally:
                self.depth -= 1
        return listen

    def check_event(self, e):
        assert isinstance(e.type, str)
        for handle in (e.target, e.current, e.related_target):
            if handle is not None:
                self.touch(handle)

    def touch(self, node):
        """A handle either answers or raises the destroyed message."""
        try:
            node.get("layout_x")
            node.get("focused")
            node.children()
            node.parent()
        except ValueError as error:
            assert destroyed(error), error

    def mutate(self, e):
        rng = self.rng
        action = rng.randrange(12)
        pick = rng.choice(self.nodes)
        try:
            if action == 0:
                self.grow()
            elif action == 1 and e.current is not None and e.current != self.window.root:
                e.current.destroy()
            elif action == 2 and pick != self.window.root:
                pick.destroy()
            elif action == 3 and pick != self.window.root:
                pick.remove()
            elif action == 4:
                rng.choice(self.nodes).add_child(pick)
            elif action == 5:
                pick.on(rng.choice(LISTENED), self.listener("again"))
            elif action == 6:
                pick.off(rng.choice(LISTENED))
            elif action == 7:
                pick.focus()
            elif action == 8:
                self.simulate()
            elif action == 9:
                pick.capture_pointer() if rng.random() < 0.5 else pick.release_pointer()
            elif action == 10:
                pick.set(**self.props())
            elif action == 11:
                e.stop()
        except ValueError as error:
            assert destroyed(error) or "own descendant" in str(error) or "window root cannot" in str(error), error

    def simulate(self):
        rng = self.rng
        event = rng.choice(EVENTS)
        node = rng.choice(self.nodes)
        kwargs = {}
        if event in ("key_down", "key_up"):
            kwargs = dict(key=rng.choice(KEYS), shift=rng.random() < 0.3, ctrl=rng.random() < 0.1)
        elif event == "input":
            kwargs = dict(text=rng.choice(["x", "hello", ""]))
        elif event in ("focus", "unfocus"):
            kwargs = dict(node=node)
        elif event == "pointer_leave":
            pass
        elif rng.random() < 0.5:
            kwargs = dict(x=rng.uniform(-10, 310), y=rng.uniform(-10, 210))
        else:
            kwargs = dict(node=node)
        if event == "wheel":
            kwargs["delta_y"] = rng.uniform(-50, 50)
        if event in ("pointer_down", "pointer_up") and rng.random() < 0.3:
            kwargs["button"] = rng.choice(["secondary", "middle"])
        try:
            self.window.simulate(event, **kwargs)
        except ValueError as error:
            assert destroyed(error), error

    def run(self, steps):
        for _ in range(steps):
            self.simulate()
            if self.rng.random() < 0.05:
                self.window.advance(self.rng.choice([0, 16, 500]))
        for node in self.nodes:
            self.touch(node)
        assert self.failures == []


@pytest.mark.parametrize("block", range(4))
def test_random_input_over_self_rewriting_trees(block):
    deadline = time.monotonic() + 1.0
    seed = block * 10_000
    while time.monotonic() < deadline:
        World(seed).run(60)
        seed += 1


@pytest.mark.parametrize("attach", [lambda parent, root: parent.add_child(root),
                                    lambda parent, root: parent.insert_child(0, root)])
def test_the_window_root_cannot_go_under_a_detached_node(attach):
    window = zal.Window()
    detached = window.create("box")
    with pytest.raises(ValueError, match="^the window root cannot be added to another node$"):
        attach(detached, window.root)
    del detached
    window.simulate("click", x=1, y=1)
    assert window.root.parent() is None
