"""Docking: zones and their containers, docking, switching and undocking panels, the errors of
each call, and panel drags with their dock_target/dock_drop reports."""

import gc
import weakref

import pytest

import zal
from _threads import on_other_thread

RED = (255, 0, 0, 255)
SIDES = ("left", "right", "top", "bottom", "center")


class Marker:
    """Held only by a listener of a node: it dies when the node is freed and its listeners dropped."""


def marked(node):
    """A weak reference that dies when `node` is freed."""
    marker = Marker()
    node.on("pointer_enter", lambda marker=marker: None)
    return weakref.ref(marker)


class Dock:
    """A 400 x 300 window with a left zone (0..100) and a center zone (100..300), each container
    holding a tab strip first; x 300..400 lies outside every zone."""

    def __init__(self):
        self.window = window = zal.Window(400, 300)
        window.root.set(padding=0)
        self.containers = {}
        self.strips = {}
        for side, x in (("left", 0), ("center", 100)):
            container = window.create("box", position="absolute", x=x, y=0, width=100 if side == "left" else 200,
                                      height=300, flex_direction="vertical")
            window.root.add_child(container)
            strip = window.create("box", height=20)
            container.add_child(strip)
            window.add_dock_zone(side, container, 100.0)
            self.containers[side] = container
            self.strips[side] = strip
        self.targets = []
        self.drops = []
        window.on("dock_target", lambda e: self.targets.append(e.side))
        window.on("dock_drop", lambda e: self.drops.append((e.side, e.panel)))
        window.advance(0)

    def panel(self, **props):
        return self.window.create("box", flex_grow=1, **props)

    def docked(self, side, count):
        panels = [self.panel() for _ in range(count)]
        for panel in panels:
            self.window.dock_panel(side, panel)
        return panels

    def shown(self, side):
        """The container's children after its tab strip."""
        return self.containers[side].children()[1:]

    def drag(self, panel, *points):
        """A drag of `panel` started from its tab strip's pointer_down, moved through `points`."""
        strip = self.strips[self.side_of(panel)]
        strip.on("pointer_down", lambda: self.window.start_panel_drag(panel))
        self.window.simulate("pointer_down", node=strip)
        strip.off("pointer_down")
        for x, y in points:
            self.window.simulate("pointer_move", x=x, y=y)

    def side_of(self, panel):
        return next(side for side, container in self.containers.items() if panel.parent() == container)


@pytest.fixture
def dock():
    return Dock()


# -- docking and switching ---------------------------------------------------------------------

def test_docked_panel_is_shown_after_the_containers_own_children(dock):
    a, b = dock.docked("left", 2)
    # The last docked is shown; the tab strip is never touched.
    assert dock.containers["left"].children() == [dock.strips["left"], b]
    assert a.parent() is None
    dock.window.set_active_panel("left", 0)
    assert dock.containers["left"].children() == [dock.strips["left"], a]
    assert b.parent() is None


def test_docking_the_shown_panel_again_changes_nothing(dock):
    (a,) = dock.docked("left", 1)
    footer = dock.window.create("box", height=10)
    dock.containers["left"].add_child(footer)
    dock.window.dock_panel("left", a)
    # It keeps its place among the container's children: it is not appended again.
    assert dock.containers["left"].children() == [dock.strips["left"], a, footer]


def test_docking_a_hidden_panel_of_the_same_zone_shows_it_and_keeps_the_order(dock):
    a, b, c = dock.docked("left", 3)
    dock.window.dock_panel("left", a)
    assert dock.shown("left") == [a]
    assert b.parent() is None and c.parent() is None
    # The list is still A, B, C.
    for index, panel in enumerate((a, b, c)):
        dock.window.set_active_panel("left", index)
        assert dock.shown("left") == [panel]


def test_moving_a_shown_panel_to_another_zone_shows_the_next_one_in_the_old_zone(dock):
    a, b, c = dock.docked("left", 3)
    dock.window.set_active_panel("left", 1)
    dock.window.dock_panel("center", b)
    assert dock.shown("center") == [b]
    # B's place went to C, which is now shown.
    assert dock.shown("left") == [c]
    dock.window.set_active_panel("left", 0)
    assert dock.shown("left") == [a]
    with pytest.raises(ValueError, match=r"index 2 out of range for \"left\"'s 2 panel\(s\)"):
        dock.window.set_active_panel("left", 2)


def test_docking_from_elsewhere_clears_focus_inside_without_unfocus(dock):
    window = dock.window
    holder = window.create("box")
    window.root.add_child(holder)
    panel = dock.panel()
    holder.add_child(panel)
    field = window.create("text_input", width=50, height=20)
    panel.add_child(field)
    events = []
    field.on("unfocus", lambda e: events.append(e.type))
    field.focus()
    assert field.get("focused")
    window.dock_panel("center", panel)
    assert panel.parent() == dock.containers["center"]
    assert holder.children() == []
    assert not field.get("focused")
    assert events == []


def test_docking_out_of_a_detached_subtree_frees_what_is_left_of_it(dock):
    holder = dock.window.create("box")
    holder_alive = marked(holder)
    panel = dock.panel()
    holder.add_child(panel)
    del holder
    gc.collect()
    assert holder_alive() is not None  # the panel's handle keeps the whole subtree
    dock.window.dock_panel("left", panel)
    assert holder_alive() is None
    assert dock.shown("left") == [panel]


def test_hiding_a_panel_clears_focus_inside_it_silently(dock):
    a, b = dock.docked("left", 2)
    field = dock.window.create("text_input", width=50, height=20)
    b.add_child(field)
    events = []
    field.on("unfocus", lambda e: events.append(e.type))
    field.focus()
    dock.window.set_active_panel("left", 0)
    assert not field.get("focused") and events == []


def test_panels_listed_in_several_zones_show_one_per_zone(dock):
    left = dock.docked("left", 2)
    center = dock.docked("center", 2)
    dock.window.set_active_panel("center", 0)
    assert dock.shown("left") == [left[1]]
    assert dock.shown("center") == [center[0]]


def test_a_shown_layer_docked_as_a_panel_leaves_the_layer_list(dock):
    window = dock.window
    layer = dock.panel(width=50, height=50)
    window.show_layer(layer)
    window.dock_panel("left", layer)
    assert layer.parent() == dock.containers["left"]
    with pytest.raises(ValueError, match="isn't a shown layer"):
        window.hide_layer(layer)


# -- undocking ---------------------------------------------------------------------------------

@pytest.mark.parametrize("count, shown, undocked, now_shown", [
    (3, 1, 0, 1),  # A, B, C with B shown: undocking A keeps B shown
    (3, 1, 1, 2),  # undocking B shows C
    (2, 1, 1, 0),  # A, B with B shown: undocking B shows A
    (3, 2, 2, 1),  # the last one shown and undocked: the one before it
    (3, 0, 2, 0),  # a hidden one after the shown one: nothing changes
])
def test_undocking_follows_the_active_index_rule(dock, count, shown, undocked, now_shown):
    panels = dock.docked("left", count)
    dock.window.set_active_panel("left", shown)
    dock.window.undock_panel(panels[undocked])
    assert panels[undocked].parent() is None
    assert dock.shown("left") == [panels[now_shown]]


def test_undocking_the_last_panel_leaves_the_container_without_a_panel(dock):
    (a,) = dock.docked("left", 1)
    dock.window.undock_panel(a)
    assert dock.containers["left"].children() == [dock.strips["left"]]
    with pytest.raises(ValueError, match=r"index 0 out of range for \"left\"'s 0 panel\(s\)"):
        dock.window.set_active_panel("left", 0)
    # The zone starts afresh: the next panel docked is shown.
    (b,) = dock.docked("left", 1)
    assert dock.shown("left") == [b]
    # An undocked panel can be docked again.
    dock.window.dock_panel("left", a)
    assert dock.shown("left") == [a]


def test_an_undocked_panel_is_freed_once_no_handle_names_it(dock):
    (a,) = dock.docked("left", 1)
    alive = marked(a)
    dock.window.undock_panel(a)
    assert alive() is not None
    del a
    gc.collect()
    assert alive() is None


def test_a_hidden_panel_without_a_handle_survives_and_keeps_its_state(dock):
    a, b = dock.docked("left", 2)
    a.set(fill=RED)
    clicks = []
    a.on("click", lambda: clicks.append("a"))
    alive = marked(a)
    del a
    gc.collect()
    assert alive() is not None
    dock.window.set_active_panel("left", 0)
    (shown,) = dock.shown("left")
    assert shown.get("fill") == RED
    dock.window.simulate("click", node=shown)
    assert clicks == ["a"]


def test_a_destroyed_panel_leaves_its_zone(dock):
    a, b, c = dock.docked("left", 3)
    dock.window.set_active_panel("left", 1)
    b.destroy()
    assert dock.shown("left") == []
    # The next docking call forgets it: C moved into its place and is shown.
    dock.window.set_active_panel("left", 1)
    assert dock.shown("left") == [c]
    with pytest.raises(ValueError, match=r"index 2 out of range for \"left\"'s 2 panel\(s\)"):
        dock.window.set_active_panel("left", 2)


def test_a_destroyed_container_keeps_its_panels_listed_but_never_shown(dock):
    a, b = dock.docked("left", 2)
    dock.containers["left"].destroy()
    dock.window.set_active_panel("left", 0)
    assert a.parent() is None
    # B went with the container; A is still listed: docking it elsewhere takes it out.
    dock.window.dock_panel("center", a)
    assert dock.shown("center") == [a]
    with pytest.raises(ValueError, match=r"index 0 out of range for \"left\"'s 0 panel\(s\)"):
        dock.window.set_active_panel("left", 0)


# -- errors ------------------------------------------------------------------------------------

UNKNOWN = 'unknown dock side {} -- expected one of "left", "right", "top", "bottom", "center"'


@pytest.mark.parametrize("word, shown", [
    ("Left", '"Left"'),
    ("CENTER", '"CENTER"'),
    ("", '""'),
    (" left", '" left"'),
    ('a"b\\c', '"a\\"b\\\\c"'),
])
def test_unknown_side_words_are_refused_by_every_call_that_takes_one(dock, word, shown):
    window, panel = dock.window, dock.panel()
    message = UNKNOWN.format(shown)
    for call in (lambda: window.add_dock_zone(word, dock.containers["left"], 1.0),
                 lambda: window.dock_panel(word, panel),
                 lambda: window.set_active_panel(word, 0)):
        with pytest.raises(ValueError) as caught:
            call()
        assert str(caught.value) == message
    assert panel.parent() is None


@pytest.mark.parametrize("side, name", [("right", "Right"), ("top", "Top"), ("bottom", "Bottom")])
def test_unregistered_sides_are_named_in_messages(dock, side, name):
    panel = dock.panel()
    for call in (lambda: dock.window.dock_panel(side, panel), lambda: dock.window.set_active_panel(side, 0)):
        with pytest.raises(ValueError) as caught:
            call()
        assert str(caught.value) == f"no dock zone registered for {name}"


@pytest.mark.parametrize("side, name", [("left", "Left"), ("center", "Center")])
def test_every_side_has_its_message_name(side, name):
    window = zal.Window(100, 100)
    with pytest.raises(ValueError) as caught:
        window.set_active_panel(side, 0)
    assert str(caught.value) == f"no dock zone registered for {name}"


def test_calls_on_undocked_nodes_fail_with_their_messages(dock):
    loose = dock.panel()
    with pytest.raises(ValueError) as caught:
        dock.window.undock_panel(loose)
    assert str(caught.value) == "undock_panel: that node isn't a docked panel"
    with pytest.raises(ValueError) as caught:
        dock.window.start_panel_drag(loose)
    assert str(caught.value) == ("start_panel_drag: that node isn't a docked panel -- "
                                 "dock it with dock_panel first")


def test_nodes_of_another_window_are_refused(dock):
    other = zal.Window(100, 100)
    foreign = other.create("box")
    (a,) = dock.docked("left", 1)
    calls = [lambda: dock.window.undock_panel(foreign),
             lambda: dock.window.start_panel_drag(foreign),
             lambda: dock.window.dock_panel("left", foreign),
             lambda: dock.window.add_dock_zone("left", foreign, 1.0)]
    for call in calls:
        with pytest.raises(ValueError) as caught:
            call()
        assert str(caught.value) == "this Node belongs to a different Window's Tree"
    # Nothing changed: the zone still shows A in its own container.
    assert dock.shown("left") == [a]
    assert foreign.parent() is None


def test_destroyed_nodes_are_refused_by_dock_panel_and_add_dock_zone(dock):
    gone = dock.panel()
    gone.destroy()
    for call in (lambda: dock.window.dock_panel("left", gone),
                 lambda: dock.window.add_dock_zone("right", gone, 1.0)):
        with pytest.raises(ValueError) as caught:
            call()
        assert str(caught.value) == "this Node was destroyed"
    with pytest.raises(ValueError, match="no dock zone registered for Right"):
        dock.window.set_active_panel("right", 0)


def test_a_panel_holding_its_own_container_is_refused(dock):
    window = dock.window
    container = dock.containers["center"]
    outer = window.create("box")
    window.root.add_child(outer)
    outer.add_child(container)
    for panel in (container, outer, window.root):
        with pytest.raises(ValueError) as caught:
            window.dock_panel("center", panel)
        assert str(caught.value) == "cannot add a node as a child of its own descendant"
    assert container.parent() == outer and outer.parent() == window.root
    assert window.root.parent() is None
    # The container of another zone is an ordinary panel here.
    window.dock_panel("center", dock.containers["left"])
    assert dock.containers["left"].parent() == container


def test_the_window_root_is_never_a_panel():
    window = zal.Window(100, 100)
    detached = window.create("box")
    window.add_dock_zone("left", detached, 1.0)
    with pytest.raises(ValueError, match="the window root cannot be added to another node"):
        window.dock_panel("left", window.root)
    assert detached.children() == []


@pytest.mark.parametrize("call", [
    lambda w, n: w.add_dock_zone(1, n, 1.0),
    lambda w, n: w.add_dock_zone("left", "node", 1.0),
    lambda w, n: w.add_dock_zone("left", n, "wide"),
    lambda w, n: w.dock_panel(None, n),
    lambda w, n: w.dock_panel("left", 3),
    lambda w, n: w.set_active_panel("left", -1),
    lambda w, n: w.set_active_panel("left", 1.5),
    lambda w, n: w.undock_panel(None),
    lambda w, n: w.start_panel_drag("panel"),
])
def test_arguments_of_the_wrong_type_fail_in_conversion(call):
    window = zal.Window(100, 100)
    with pytest.raises(TypeError):
        call(window, window.create("box"))


@pytest.mark.parametrize("call", [
    lambda w, n: w.add_dock_zone("left", n, 1.0), lambda w, n: w.dock_panel("left", n),
    lambda w, n: w.set_active_panel("left", 0), lambda w, n: w.undock_panel(n), lambda w, n: w.start_panel_drag(n),
])
def test_docking_refuses_other_threads(call):
    window = zal.Window(100, 100)
    node = window.create("box")
    outcome = on_other_thread(lambda: call(window, node))
    assert isinstance(outcome.get("error"), zal.FatalError)
    assert "engine_py::window::WindowState belongs to the thread that created it" in str(outcome["error"])


# -- registering a side again ----------------------------------------------------------------

def test_registering_a_side_again_replaces_its_zone(dock):
    window = dock.window
    a, b = dock.docked("left", 2)
    hidden_alive = marked(a)
    del a
    replacement = window.create("box", position="absolute", x=300, y=0, width=100, height=300)
    window.root.add_child(replacement)
    window.add_dock_zone("left", replacement, 50.0)
    gc.collect()
    # The hidden panel was freed; the shown one stays in the old container, no longer a panel.
    assert hidden_alive() is None
    assert dock.shown("left") == [b]
    with pytest.raises(ValueError, match="isn't a docked panel"):
        window.undock_panel(b)
    # New panels go to the new container, and only it counts as the zone.
    c = dock.panel()
    window.dock_panel("left", c)
    assert replacement.children() == [c]
    window.start_panel_drag(c)
    window.simulate("pointer_move", x=50, y=150)
    window.simulate("pointer_move", x=350, y=150)
    assert dock.targets == ["left"]
    window.simulate("pointer_move", x=50, y=150)
    assert dock.targets == ["left", None]


def test_a_replaced_zones_hidden_panel_with_a_handle_lives_while_named(dock):
    a, b = dock.docked("left", 2)
    alive = marked(a)
    dock.window.add_dock_zone("left", dock.containers["left"], 1.0)
    gc.collect()
    assert alive() is not None and a.parent() is None
    # It can be docked again.
    dock.window.dock_panel("center", a)
    assert dock.shown("center") == [a]
    dock.window.undock_panel(a)
    del a
    gc.collect()
    assert alive() is None


# -- drags -------------------------------------------------------------------------------------

def test_a_drag_reports_each_zone_change_once(dock):
    (a,) = dock.docked("left", 1)
    dock.drag(a, (50, 150), (60, 100), (150, 150), (250, 10), (350, 150), (380, 20), (50, 50))
    assert dock.targets == ["left", "center", None, "left"]


def test_a_drag_starting_outside_every_zone_reports_nothing_until_it_enters_one(dock):
    (a,) = dock.docked("left", 1)
    dock.window.start_panel_drag(a)
    dock.window.simulate("pointer_move", x=350, y=150)
    assert dock.targets == []
    dock.window.simulate("pointer_move", x=150, y=150)
    assert dock.targets == ["center"]


@pytest.mark.parametrize("drop_at, side, moved_to", [
    ((50, 200), "left", "left"),
    ((200, 200), "center", "center"),
    ((350, 200), None, "left"),
])
def test_drops(dock, drop_at, side, moved_to):
    a, b = dock.docked("left", 2)
    dock.drag(b, (200, 100))
    dock.window.simulate("pointer_up", x=drop_at[0], y=drop_at[1])
    assert len(dock.drops) == 1
    dropped_side, dropped_panel = dock.drops[0]
    assert dropped_side == side
    assert dropped_panel == b and dropped_panel is not b
    assert dock.shown(moved_to) == [b]
    if moved_to == "center":
        assert dock.shown("left") == [a]


def test_a_drop_on_a_zone_inside_the_panel_leaves_it_where_it_was(dock):
    window = dock.window
    (panel,) = dock.docked("center", 1)
    inner = window.create("box", width=80, height=80)
    panel.add_child(inner)
    window.add_dock_zone("right", inner, 1.0)
    dock.drag(panel, (150, 60))
    window.simulate("pointer_up", x=150, y=60)
    assert dock.drops == [("right", panel)]
    assert dock.shown("center") == [panel]
    assert inner.children() == []


def test_only_a_primary_release_ends_a_drag(dock):
    (a,) = dock.docked("left", 1)
    dock.drag(a, (200, 100))
    dock.window.simulate("pointer_up", x=200, y=100, button="secondary")
    assert dock.drops == []
    dock.window.simulate("pointer_up", x=200, y=100)
    assert dock.drops == [("center", a)]
    # The drag is over: later input reports nothing.
    dock.window.simulate("pointer_move", x=50, y=100)
    dock.window.simulate("pointer_up", x=50, y=100)
    assert dock.targets == ["center"] and len(dock.drops) == 1


def test_the_press_goes_on_during_a_drag(dock):
    (a,) = dock.docked("left", 1)
    strip = dock.strips["left"]
    clicks = []
    strip.on("click", lambda: clicks.append("strip"))
    dock.drag(a)
    dock.window.simulate("pointer_up", node=strip)
    # The release on the pressed strip is an ordinary click too.
    assert clicks == ["strip"]
    assert dock.drops == [("left", a)]


def test_zones_beneath_a_modal_layer_are_found(dock):
    window = dock.window
    (a,) = dock.docked("left", 1)
    window.start_panel_drag(a)
    dialog = window.create("box", position="absolute", x=150, y=100, width=100, height=100)
    window.show_layer(dialog, modal=True)
    window.simulate("pointer_move", x=50, y=150)
    window.simulate("pointer_move", x=200, y=150)  # over the dialog: no zone
    window.simulate("pointer_move", x=120, y=20)
    assert dock.targets == ["left", None, "center"]


@pytest.mark.parametrize("leave, then", [
    ("destroy", "pointer_move"),
    ("destroy", "pointer_up"),
    ("undock", "pointer_move"),
    ("register the side again", "pointer_up"),
])
def test_a_drag_ends_without_an_event_when_its_panel_leaves_the_zones(dock, leave, then):
    a, b = dock.docked("left", 2)
    dock.drag(b, (50, 150))
    if leave == "destroy":
        b.destroy()
    elif leave == "undock":
        dock.window.undock_panel(b)
    else:
        dock.window.add_dock_zone("left", dock.containers["left"], 1.0)
    dock.window.simulate(then, x=200, y=150)
    dock.window.simulate("pointer_move", x=350, y=150)
    dock.window.simulate("pointer_up", x=200, y=150)
    assert dock.targets == ["left"]
    assert dock.drops == []


def test_starting_a_drag_again_restarts_it_with_the_new_panel(dock):
    a, b = dock.docked("left", 2)
    dock.drag(b, (50, 150))
    dock.window.start_panel_drag(a)
    # A new drag has reported no zone yet.
    dock.window.simulate("pointer_move", x=60, y=150)
    dock.window.simulate("pointer_up", x=200, y=150)
    assert dock.targets == ["left", "left"]
    assert dock.drops == [("center", a)]
    assert dock.shown("center") == [a] and dock.shown("left") == [b]


def test_listeners_of_drag_reports_may_dock(dock):
    window = dock.window
    a, b = dock.docked("left", 2)
    window.on("dock_target", lambda e: window.set_active_panel("left", 0))
    window.on("dock_drop", lambda e: (window.undock_panel(e.panel), window.dock_panel("left", e.panel)))
    dock.drag(b, (50, 150))
    assert dock.shown("left") == [a]
    window.simulate("pointer_up", x=200, y=150)
    # Dropped on center, then the listener took it back to the left zone, shown.
    assert dock.shown("left") == [b] and dock.shown("center") == []


def test_drag_events_carry_only_their_fields(dock):
    (a,) = dock.docked("left", 1)
    events = []
    dock.window.on("dock_target", lambda e: events.append(e))
    dock.window.on("dock_drop", lambda e: events.append(e))
    dock.drag(a, (200, 150))
    dock.window.simulate("pointer_up", x=200, y=150)
    target, drop = events
    assert (target.type, target.side, target.panel, target.target) == ("dock_target", "center", None, None)
    assert (drop.type, drop.side, drop.panel, drop.x, drop.button) == ("dock_drop", "center", a, None, None)
