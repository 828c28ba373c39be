#!/usr/bin/env python3
"""Random layout trees concentrated on families the default generator mix reaches rarely.

    python3 gen_focus_cases.py --seed 21 --count 400 --out work/ [--focus baselines,overflow,combined]
    python3 <shared>/layout-oracle/record.py work/ --out cases-f21.json

Extends the shared oracle's gen_cases.py (imported from shared/layout-oracle beside the
repository, or from --oracle) and writes the same trees.json and pages, which its
record.py renders in both browsers. Ids are "f<seed>-<index>". Every rule of the shared
generator still holds (percentages only on definite bases, baselines only among leaves,
no auto block margins on baseline items, ...); only the weights change:

- baselines: wrapping rows whose items are baseline-aligned leaves with margins of every
  form (percentages, negative, auto) on every side, under every align_content but
  stretch, with absolutely positioned siblings in between;
- overflow: wrapping containers whose lines do not fit their cross size, under every
  align_content, with growing items on percentage flex bases, as items of auto-fill or
  fr grids that flow dense;
- combined: both at once.
Each case picks one family at random out of those --focus names (by default all three).
"""

import argparse
import importlib.util
import json
import os
import pathlib
import random
import sys

# Each family is a set of traits; "combined" has both.
FAMILIES = {"baselines": {"baselines"}, "overflow": {"overflow"}, "combined": {"baselines", "overflow"}}
HERE = pathlib.Path(__file__).resolve().parent
# The shared oracle sits beside the repository (or beside the directory of its worktrees).
DEFAULT_ORACLE = next((d / "shared" / "layout-oracle" for d in HERE.parents[3:]
                       if (d / "shared" / "layout-oracle" / "gen_cases.py").exists()), None)


def load_gen_cases(oracle_dir):
    spec = importlib.util.spec_from_file_location("gen_cases", pathlib.Path(oracle_dir) / "gen_cases.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def focus_generator(gc):
    """The shared Generator with the weights of one family per case."""

    class FocusGenerator(gc.Generator):
        def __init__(self, rng, families):
            super().__init__(rng, 0.35)
            self.families = families
            self.traits = FAMILIES[families[0]]

        def case(self):
            self.traits = FAMILIES[self.r.choice(self.families)]
            return super().case()

        # -- containers ---------------------------------------------------
        def container(self, node, def_w, def_h, cw, ch, depth, parent=None, is_abs=False):
            if "overflow" in self.traits:
                # A grid at the top (its items are the wrapping containers), flex below.
                self.grid_share = 0.8 if parent is None else 0.12
            else:
                self.grid_share = 0.08
            r = self.r
            extra = min(r.randint(1, 7), self.budget)
            self.budget -= extra
            n = 1 + extra
            nested_p, abs_p = {1: (0.2, 0.3), 2: (0.6, 0.12), 3: (0.4, 0.25)}[
                ("baselines" in self.traits) + 2 * ("overflow" in self.traits)]
            kinds = []
            for _ in range(n):
                nested = depth > 1 and self.budget > 0 and self.chance(nested_p)
                if nested:
                    self.budget -= 1
                if self.chance(abs_p):
                    kinds.append("abs_box" if nested else "abs")
                else:
                    kinds.append("box" if nested else "leaf")
            if depth > 1 and self.budget > 0 and not any(k in ("box", "abs_box") for k in kinds):
                i = r.randrange(n)
                kinds[i] = "abs_box" if kinds[i] == "abs" else "box"
                self.budget -= 1
            p = node["props"]
            if self.chance(self.grid_share):
                settle_rows = False
                if parent is not None and not def_h:
                    if self.chance(0.3):
                        ch = self.pin_height(p, parent, is_abs)
                        def_h = True
                    else:
                        settle_rows = True
                ctx = self.grid_props(p, def_w, def_h, cw, ch, n, settle_rows)
            else:
                ctx = self.flex_props(p, def_w, def_h, cw, ch, kinds)
            for kind in kinds:
                node["children"].append(self.item(ctx, kind, depth - 1))

        def flex_props(self, p, def_w, def_h, cw, ch, kinds):
            r = self.r
            baselines = "baselines" in self.traits
            if self.chance(0.3):
                p["display"] = "flex"
            row = self.chance(0.9 if baselines else 0.6)
            if not row:
                p["flex_direction"] = "vertical"
            elif self.chance(0.3):
                p["flex_direction"] = "horizontal"
            wrap = self.chance(0.85) and (row or (def_w and def_h))
            if wrap:
                p["flex_wrap"] = "wrap"
            elif self.chance(0.1):
                p["flex_wrap"] = "no_wrap"
            leaves_only = all(k in ("leaf", "abs", "abs_box") for k in kinds)
            inflow = sum(k in ("leaf", "box") for k in kinds)
            if self.chance(0.5):
                p["justify_content"] = r.choice(gc.CONTENT_ALIGN)
            if row and leaves_only and baselines and self.chance(0.7):
                p["align_items"] = "baseline"
            elif self.chance(0.45):
                p["align_items"] = r.choice(gc.ITEM_ALIGN if (row and leaves_only) else gc.NO_BASELINE)
            if wrap and self.chance(0.95):
                choices = [a for a in gc.CONTENT_ALIGN if a != "stretch"] if baselines else gc.CONTENT_ALIGN
                p["align_content"] = r.choice(choices)
            self.gaps(p, def_w, def_h)
            cross_def = def_h if row else def_w
            return gc.Ctx(display="flex", row=row, wrap=wrap, def_w=def_w, def_h=def_h, cw=cw, ch=ch,
                          main_def=def_w if row else def_h, align_items=p.get("align_items"),
                          leaves_only=leaves_only and row, n=len(kinds),
                          fix_nested_w=row and not wrap and not def_w and inflow >= 2,
                          overflow=wrap and cross_def and "overflow" in self.traits)

        def grid_props(self, p, def_w, def_h, cw, ch, n, settle_rows=False):
            ctx = super().grid_props(p, def_w, def_h, cw, ch, n, settle_rows)
            if "overflow" not in self.traits:
                return ctx
            # Columns that repeat to fill the width, or fr columns, flowing dense.
            if def_w and self.chance(0.75):
                gap_w = p.get("column_gap", p.get("gap", 0))
                gap_w = gap_w if gc.is_number(gap_w) else 10
                for _ in range(20):
                    text, count, exact = self.template(def_w, cw, gap_w)
                    if not exact:
                        break
                p["grid_template_columns"] = text
            elif self.chance(0.7):
                p["grid_template_columns"] = " ".join(
                    self.fr() if self.chance(0.6) else self.track(def_w, cw) for _ in range(self.r.randint(1, 4)))
                count, exact = len(gc.split_top(p["grid_template_columns"], " ")), True
            else:
                return ctx
            p.pop("grid_auto_flow", None)
            if self.chance(0.8):
                p["grid_auto_flow"] = self.r.choice(("dense", "row dense", "column dense"))
            ctx.ncols, ctx.cols_exact = count, exact
            ctx.cols = gc.expand_tracks(p["grid_template_columns"])
            return ctx

        # -- items ----------------------------------------------------------
        def grid_item(self, p, c):
            got = super().grid_item(p, c)
            if "overflow" not in self.traits:
                return got
            # Fixed sizes make the item's box a percentage basis for its own items.
            def_w, def_h, aw, ah, keep = got
            for dim, avail in (("width", c.cw), ("height", c.ch)):
                if not gc.is_number(p.get(dim)) and self.chance(0.8):
                    p[dim] = self.px(20, max(30, avail * 0.6))
                    p.pop("min_" + dim, None)
                    p.pop("max_" + dim, None)
            defs = [gc.is_number(p.get(d)) and "min_" + d not in p and "max_" + d not in p for d in ("width", "height")]
            return (defs[0], defs[1], gc.approx(p.get("width"), c.cw, 0.4), gc.approx(p.get("height"), c.ch, 0.4), keep)

        def flex_item(self, p, c, nested):
            got = super().flex_item(p, c, nested)
            if "baselines" in self.traits and c.leaves_only and not nested and "align_self" not in p \
                    and c.align_items != "baseline" and self.chance(0.5):
                p["align_self"] = "baseline"
                for side in ("top", "bottom"):
                    if p.get("margin_" + side) == "auto":
                        p["margin_" + side] = -self.r.randint(1, 10)
            if getattr(c, "overflow", False):
                got = self.overflowing_item(p, c, nested, got)
            return got

        def overflowing_item(self, p, c, nested, got):
            """A large cross size, so the lines overflow, and a growing item on a
            percentage basis."""
            main, cross = ("width", "height") if c.row else ("height", "width")
            if not nested and "aspect_ratio" not in p and self.chance(0.7):
                avail = c.ch if c.row else c.cw
                p[cross] = self.px(max(4, avail * 0.3), max(8, avail * 0.9))
                p.pop("min_" + cross, None)
                p.pop("max_" + cross, None)
            if c.main_def and "aspect_ratio" not in p and self.chance(0.75):
                p["flex_basis"] = self.pct((20, 25, 30, 40, 50, 60, 75))
                if self.chance(0.7):
                    p["flex_grow"] = self.r.choice((1, 1, 2, 0.5, 3))
            def_w, def_h, aw, ah = got
            if nested:
                def_w = def_w and not (main == "width" and "flex_basis" in p)
                def_h = def_h and not (main == "height" and "flex_basis" in p)
            return def_w, def_h, gc.approx(p.get("width"), c.cw, 1.0 / c.n), gc.approx(p.get("height"), c.ch, 1.0)

        def margins(self, p, auto_ok, pct_ok, auto_block_ok=True, neg_ok=True):
            if "baselines" not in self.traits:
                return super().margins(p, auto_ok, pct_ok, auto_block_ok, neg_ok)
            r = self.r
            if not self.chance(0.75):
                return super().margins(p, auto_ok, pct_ok, auto_block_ok, neg_ok)
            for side in r.sample(gc.SIDES, r.randint(1, 4)):
                k = r.random()
                if k < 0.15 and auto_ok and (auto_block_ok or side in ("left", "right")):
                    v = "auto"
                elif k < 0.45 and neg_ok:
                    v = -r.randint(1, 12)
                elif k < 0.75 and pct_ok:
                    v = self.pct((2, 5, 10, 15))
                else:
                    v = r.randint(1, 15)
                p["margin_" + side] = v

    return FocusGenerator


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--count", type=int, required=True)
    ap.add_argument("--out", required=True, help="work directory for trees.json and the pages")
    ap.add_argument("--focus", default=",".join(FAMILIES),
                    help="the families each case picks one of at random, comma-separated (default: all)")
    ap.add_argument("--batch", type=int, default=100, help="cases per page (default 100)")
    ap.add_argument("--oracle", default=DEFAULT_ORACLE, required=DEFAULT_ORACLE is None,
                    help="directory of the shared gen_cases.py")
    args = ap.parse_args()
    gc = load_gen_cases(args.oracle)
    families = tuple(args.focus.split(","))
    if not families or any(f not in FAMILIES for f in families):
        ap.error("--focus takes families out of: " + ", ".join(FAMILIES))
    gen = focus_generator(gc)(random.Random(args.seed), families)
    cases = []
    for i in range(args.count):
        tree = gen.case()
        assert 2 <= gc.count_nodes(tree) <= gc.MAX_NODES and 1 <= gc.tree_depth(tree) <= 4
        cases.append({"id": "f%d-%04d" % (args.seed, i), "tree": tree})
    os.makedirs(args.out, exist_ok=True)
    for name in os.listdir(args.out):
        if name.startswith("page-") and name.endswith(".html"):
            os.remove(os.path.join(args.out, name))
    with open(os.path.join(args.out, "trees.json"), "w") as f:
        json.dump({"seed": args.seed, "grid_share": None, "focus": args.focus, "cases": cases}, f)
    for i in range(0, len(cases), args.batch):
        with open(os.path.join(args.out, "page-%03d.html" % (i // args.batch)), "w") as f:
            f.write(gc.page_html(cases[i:i + args.batch]))
    print("%d cases (%s) in %s" % (len(cases), args.focus, args.out), file=sys.stderr)


if __name__ == "__main__":
    main()
