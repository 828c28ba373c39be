"""Layout after a run of edits through the public API (restyling, inserting, moving, removing
and destroying children of grid and flex containers) equals the layout of the same tree
built afresh."""

import random

import pytest

import zal

TEMPLATES = ["40 auto 1fr", "repeat(auto_fill, 50)", "minmax(20, auto) 2fr", "fit_content(60) auto"]


def random_props(rng):
    props = {}
    if rng.random() < 0.6:
        props["height"] = rng.choice([5, 12, 30, 55, "auto"])
    if rng.random() < 0.4:
        props["width"] = rng.choice([10, 35, 80, "auto"])
    if rng.random() < 0.2:
        props["margin"] = rng.choice([0, 3, 7])
    if rng.random() < 0.15:
        props["grid_column"] = rng.choice(["auto", "span 2", "2", "-1"])
    if rng.random() < 0.1:
        props["align_self"] = rng.choice(["start", "center", "stretch"])
    if rng.random() < 0.05:
        props["visible"] = rng.random() < 0.5
    return props


class Model:
    """The tree as data: a grid and a column, each with items that may hold one leaf."""

    def __init__(self, rng):
        self.rng = rng
        self.containers = [
            {"props": {"display": "grid", "grid_template_columns": rng.choice(TEMPLATES),
                       "grid_auto_rows": "minmax(15, auto)", "gap": 2}, "items": []},
            {"props": {"flex_direction": "vertical", "gap": 1}, "items": []},
        ]
        for container in self.containers:
            for _ in range(rng.randint(3, 12)):
                container["items"].append(self.new_item())

    def new_item(self):
        return {"props": random_props(self.rng),
                "leaf": {"width": 20, "height": self.rng.choice([4, 25])} if self.rng.random() < 0.4 else None}

    def build(self, window):
        """Makes the tree in `window`; gives the handles of its containers and their items."""
        top = window.create("box", width=420, height=900, flex_direction="vertical", align_items="start")
        window.root.add_child(top)
        handles = {"containers": [], "items": []}
        for container in self.containers:
            node = window.create("box", **container["props"])
            top.add_child(node)
            handles["containers"].append(node)
            row = []
            for item in container["items"]:
                row.append(self.build_item(window, node, item))
            handles["items"].append(row)
        return handles

    @staticmethod
    def build_item(window, parent, item, index=None):
        node = window.create("box", **item["props"])
        if item["leaf"]:
            node.add_child(window.create("box", **item["leaf"]))
        if index is None:
            parent.add_child(node)
        else:
            parent.insert_child(index, node)
        return node


def boxes(handles):
    nodes = list(handles["containers"])
    for row in handles["items"]:
        nodes.extend(row)
        nodes.extend(child for item in row for child in item.children())
    return [tuple(n.get(name) for name in ("layout_x", "layout_y", "layout_width", "layout_height")) for n in nodes]


def edit(model, window, handles, rng):
    c = rng.randrange(len(model.containers))
    items, nodes, parent = model.containers[c]["items"], handles["items"][c], handles["containers"][c]
    action = rng.choice(["restyle", "restyle", "restyle", "insert", "move", "remove", "destroy", "container"])
    if action == "restyle" and items:
        i = rng.randrange(len(items))
        props = random_props(rng)
        items[i]["props"].update(props)
        nodes[i].set(**props)
    elif action == "insert":
        i = rng.randint(0, len(items))
        item = model.new_item()
        items.insert(i, item)
        nodes.insert(i, Model.build_item(window, parent, item, i))
    elif action == "move" and len(items) > 1:
        i, j = rng.randrange(len(items)), rng.randrange(len(items) - 1)
        items.insert(j, items.pop(i))
        node = nodes.pop(i)
        nodes.insert(j, node)
        parent.insert_child(j, node)
    elif action in ("remove", "destroy") and items:
        i = rng.randrange(len(items))
        items.pop(i)
        node = nodes.pop(i)
        node.remove() if action == "remove" else node.destroy()
    elif action == "container" and c == 0:
        template = rng.choice(TEMPLATES)
        model.containers[0]["props"]["grid_template_columns"] = template
        parent.set(grid_template_columns=template)


@pytest.mark.parametrize("seed", range(12))
def test_edited_layout_equals_a_fresh_one(seed):
    rng = random.Random(seed)
    model = Model(rng)
    window = zal.Window(width=480, height=960)
    handles = model.build(window)
    boxes(handles)
    for step in range(40):
        for _ in range(rng.randint(1, 3)):
            edit(model, window, handles, rng)
        fresh_window = zal.Window(width=480, height=960)
        assert boxes(handles) == boxes(model.build(fresh_window)), f"seed {seed} step {step}"
