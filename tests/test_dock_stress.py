"""Randomized runs of zone registrations, docks, undocks, active switches, destroys of panels
and containers, panel drags and pointer input, checked after every step against a model of
the zones: the zones list exactly the model's panels in its order, only each zone's active
panel is its container's child, and undocked panels are freed once no handle names them."""

import random
import weakref

import pytest

import zal
from _nodes import alive

SIDES = ("left", "right", "top", "bottom", "center")
STEPS = 300


class Marker:
    """Held only by a node's listener: it dies when the node is freed."""


class Zone:
    def __init__(self, container):
        self.container = container
        self.panels = []
        self.active = 0


class Run:
    def __init__(self, seed):
        self.random = random.Random(seed)
        self.window = window = zal.Window(400, 300)
        window.root.set(padding=0)
        self.zones = {}   # side -> Zone, in registration order
        self.drag = None  # [panel, reported side]
        self.panels = []  # every panel handle the run still holds
        self.undocked = set()  # undocked panels the run still names
        self.markers = {}  # panel -> weak reference to the marker its listener holds
        self.freed_markers = []  # markers of undocked panels whose handles were dropped
        self.events = []
        window.on("dock_target", lambda e: self.events.append(("target", e.side)))
        window.on("dock_drop", self.on_drop)
        self.drop_errors = []

    # -- nodes -----------------------------------------------------------------------------------

    def new_panel(self):
        r = self.random
        panel = self.window.create("box", width=20 + r.randrange(80), height=20 + r.randrange(80))
        if r.random() < 0.5:
            panel.add_child(self.window.create("box", width=10, height=10))
        marker = Marker()
        panel.on("pointer_enter", lambda marker=marker: None)
        self.markers[panel] = weakref.ref(marker)
        self.panels.append(panel)
        return panel

    def new_container(self):
        r = self.random
        container = self.window.create("box", position="absolute", x=r.randrange(350), y=r.randrange(250),
                                       width=40 + r.randrange(200), height=40 + r.randrange(200))
        self.window.root.add_child(container)
        strip = self.window.create("box", height=12)
        container.add_child(strip)
        strip.on("pointer_down", lambda: self.drag_from_strip())
        return container

    def listed(self):
        return [panel for zone in self.zones.values() for panel in zone.panels]

    def side_of(self, panel):
        return next((side for side, zone in self.zones.items() if panel in zone.panels), None)

    def contains(self, ancestor, node):
        """Whether `ancestor` is `node` or one of its ancestors."""
        while node is not None and alive(node):
            if node == ancestor:
                return True
            node = node.parent()
        return False

    # -- the model of the engine's rules ---------------------------------------------------------

    def take_out(self, panel, side):
        zone = self.zones[side]
        index = zone.panels.index(panel)
        zone.panels.pop(index)
        if index < zone.active:
            zone.active -= 1
        elif zone.active >= len(zone.panels):
            zone.active = max(len(zone.panels) - 1, 0)

    def move(self, panel, side):
        listed = self.side_of(panel)
        if listed == side:
            return
        if listed is not None:
            self.take_out(panel, listed)
        zone = self.zones[side]
        zone.panels.append(panel)
        zone.active = len(zone.panels) - 1

    def forget_freed(self):
        for side, zone in list(self.zones.items()):
            for panel in [p for p in zone.panels if not alive(p)]:
                self.take_out(panel, side)
        if self.drag and not alive(self.drag[0]):
            self.drag = None

    # -- operations ------------------------------------------------------------------------------

    def register(self, side, container):
        old = self.zones.get(side)
        if old is not None:
            for panel in old.panels:
                if not alive(panel):
                    continue
                if self.drag and self.drag[0] == panel:
                    self.drag = None
        self.window.add_dock_zone(side, container, float(self.random.randrange(300)))
        # A side registered again keeps its place in the order (so does a dict key).
        self.zones[side] = Zone(container)

    def dock(self, side, panel):
        self.forget_freed()
        zone = self.zones.get(side)
        if zone is None:
            with pytest.raises(ValueError, match="no dock zone registered for"):
                self.window.dock_panel(side, panel)
        elif self.contains(panel, zone.container):
            with pytest.raises(ValueError, match="its own descendant"):
                self.window.dock_panel(side, panel)
        elif panel == self.window.root:
            with pytest.raises(ValueError, match="window root"):
                self.window.dock_panel(side, panel)
        else:
            self.window.dock_panel(side, panel)
            self.undocked.discard(panel)
            if self.side_of(panel) == side:
                zone.active = zone.panels.index(panel)
            else:
                self.move(panel, side)

    def activate(self, side, index):
        self.forget_freed()
        zone = self.zones.get(side)
        if zone is None:
            with pytest.raises(ValueError, match="no dock zone registered for"):
                self.window.set_active_panel(side, index)
        elif index >= len(zone.panels):
            with pytest.raises(ValueError, match=f"index {index} out of range for \"{side}\"'s "
                                                 f"{len(zone.panels)} panel"):
                self.window.set_active_panel(side, index)
        else:
            self.window.set_active_panel(side, index)
            zone.active = index

    def undock(self, panel):
        self.forget_freed()
        side = self.side_of(panel)
        if side is None:
            with pytest.raises(ValueError, match="isn't a docked panel"):
                self.window.undock_panel(panel)
            return
        self.window.undock_panel(panel)
        if self.drag and self.drag[0] == panel:
            self.drag = None
        self.take_out(panel, side)
        is_container = any(zone.container == panel for zone in self.zones.values())
        if not is_container and panel in self.panels and self.random.random() < 0.6:
            # Nothing but this run names it: it must be freed as the handle goes.
            self.panels.remove(panel)
            self.freed_markers.append(self.markers.pop(panel))
        else:
            self.undocked.add(panel)

    def start_drag(self, panel):
        self.forget_freed()
        if self.side_of(panel) is None:
            with pytest.raises(ValueError, match="isn't a docked panel"):
                self.window.start_panel_drag(panel)
        else:
            self.window.start_panel_drag(panel)
            self.drag = [panel, None]

    def drag_from_strip(self):
        listed = self.listed()
        if listed:
            self.start_drag(self.random.choice(listed))

    def on_drop(self, event):
        try:
            assert self.drag is not None and event.panel == self.drag[0]
            panel, self.drag = self.drag[0], None
            side = event.side
            if side is not None and not self.contains(panel, self.zones[side].container):
                self.move(panel, side)
            # Listeners of drag reports may dock again.
            if self.random.random() < 0.3:
                self.activate(self.random.choice(SIDES), self.random.randrange(3))
        except Exception as error:  # noqa: BLE001 - listeners' exceptions are only logged: reported by check()
            self.drop_errors.append(error)

    def pointer(self, kind, x, y, button="primary"):
        self.events.clear()
        ends_drag = kind == "pointer_up" and button == "primary"
        if self.drag and (kind == "pointer_move" or ends_drag):
            self.forget_freed()
        dragging = self.drag is not None
        if kind == "pointer_move":
            self.window.simulate(kind, x=x, y=y)
        else:
            self.window.simulate(kind, x=x, y=y, button=button)
        targets = [side for what, side in self.events if what == "target"]
        if kind == "pointer_move" and dragging:
            # Reported once per change of zone, never the one reported last.
            assert len(targets) <= 1
            if targets:
                assert targets[0] != self.drag[1]
                self.drag[1] = targets[0]
        else:
            assert targets == []
        if not (ends_drag and dragging):
            assert not any(what == "drop" for what, _ in self.events)

    # -- the run ---------------------------------------------------------------------------------

    def pick_panel(self, fresh=0.2):
        living = [panel for panel in self.panels if alive(panel)]
        if not living or self.random.random() < fresh:
            return self.new_panel()
        return self.random.choice(living)

    def point(self):
        """A window point, often inside a container on the root (where zones are found)."""
        r = self.random
        on_root = [z.container for z in self.zones.values()
                   if alive(z.container) and z.container.parent() == self.window.root]
        if on_root and r.random() < 0.6:
            box = r.choice(on_root)
            return (box.get("x") + r.randrange(int(box.get("width"))),
                    box.get("y") + r.randrange(int(box.get("height"))))
        return r.randrange(400), r.randrange(300)

    # Relative weights of the step kinds: docking dominates so that zones fill up.
    WEIGHTS = {"register": 1, "dock": 6, "dock_container": 1, "activate": 2, "undock": 1, "destroy": 1,
               "destroy_container": 1, "drag": 2, "press": 1, "move": 3, "release": 2}

    def step(self):
        r = self.random
        action = r.choices(list(self.WEIGHTS), weights=list(self.WEIGHTS.values()))[0]
        if action == "register" or not self.zones:
            container = r.choice([z.container for z in self.zones.values() if alive(z.container)] or [None])
            if container is None or r.random() < 0.7:
                container = self.new_container()
            self.register(r.choice(SIDES), container)
        elif action == "dock":
            self.dock(r.choice(list(self.zones) + ["top"]), self.pick_panel(fresh=0.5))
        elif action == "dock_container":
            # Containers and the root as panels: refused when they hold the zone's container.
            candidates = [z.container for z in self.zones.values() if alive(z.container)]
            self.dock(r.choice(SIDES), r.choice(candidates + [self.window.root]))
        elif action == "activate":
            self.activate(r.choice(SIDES), r.randrange(5))
        elif action == "undock":
            self.undock(r.choice(self.listed()) if self.listed() and r.random() < 0.8 else self.pick_panel())
        elif action == "destroy":
            self.pick_panel().destroy()
        elif action == "destroy_container":
            live = [z.container for z in self.zones.values() if alive(z.container)]
            if live and r.random() < 0.3:
                r.choice(live).destroy()
        elif action == "drag":
            self.start_drag(r.choice(self.listed()) if self.listed() and r.random() < 0.8 else self.pick_panel())
        elif action == "press":
            self.window.advance(0)
            self.pointer("pointer_down", *self.point())
        elif action == "move":
            for _ in range(r.randrange(1, 4)):
                self.pointer("pointer_move", *self.point())
        else:
            self.pointer("pointer_up", *self.point(), "primary" if r.random() < 0.8 else "secondary")

    def check(self):
        assert self.drop_errors == []
        listed = self.listed()
        assert len(listed) == len(set(listed)), "a panel listed twice"
        # What the containers show now: each zone's active panel and none of its others.
        for zone in self.zones.values():
            if zone.panels:
                self.expect_shown(zone, zone.panels[zone.active])
        # Every zone lists exactly the model's panels, in its order: showing each in turn proves it.
        self.forget_freed()
        for side, zone in self.zones.items():
            for index, panel in enumerate(zone.panels):
                self.window.set_active_panel(side, index)
                self.expect_shown(zone, panel)
            with pytest.raises(ValueError, match=f"'s {len(zone.panels)} panel"):
                self.window.set_active_panel(side, len(zone.panels))
            if zone.panels:
                self.window.set_active_panel(side, zone.active)
        for panel in self.undocked:
            if alive(panel):
                assert panel.parent() is None
        # Freed by reference counting alone, as the last handle went.
        assert all(marker() is None for marker in self.freed_markers), "an undocked panel outlived its handles"

    def expect_shown(self, zone, panel):
        """The zone's container shows `panel` (unless it holds the container) and no other panel of the zone."""
        if not alive(zone.container):
            return
        shown = [child for child in zone.container.children() if child in zone.panels]
        visible = alive(panel) and not self.contains(panel, zone.container)
        assert shown == ([panel] if visible else [])
        for other in zone.panels:
            if other != panel and alive(other):
                assert other.parent() is None


@pytest.mark.parametrize("seed", range(6))
def test_random_docking_runs_keep_the_model(seed):
    run = Run(seed)
    for _ in range(STEPS):
        run.step()
        run.check()
    # The runs reach the interesting states at all.
    assert run.zones and run.freed_markers
