"""Cost of the property door: nanoseconds per `set` of one property, per 6-property batch,
and per `get`. Target: under 1 microsecond per property set."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python"))

from zal import Window  # noqa: E402

TARGET_NS = 1000.0
ROUNDS = 200_000


def per_call_ns(call, rounds=ROUNDS):
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter_ns()
        for _ in range(rounds):
            call()
        best = min(best, (time.perf_counter_ns() - start) / rounds)
    return best


def main():
    node = Window().create("box")
    batch = dict(opacity=0.5, fill=(10, 20, 30, 255), translate_x=4.0, z_index=2, label="row", visible=True)
    empty = per_call_ns(lambda: None)
    one = per_call_ns(lambda: node.set(opacity=0.5)) - empty
    six = per_call_ns(lambda: node.set(**batch)) - empty
    get = per_call_ns(lambda: node.get("opacity")) - empty
    colour = per_call_ns(lambda: node.get("fill")) - empty
    print(f"set, one property:          {one:8.0f} ns   ({one / TARGET_NS:.2f}x the {TARGET_NS:.0f} ns target)")
    print(f"set, 6-property batch:      {six:8.0f} ns   ({six / 6:.0f} ns per property, "
          f"{six / 6 / TARGET_NS:.2f}x the target)")
    print(f"get, float property:        {get:8.0f} ns")
    print(f"get, colour property:       {colour:8.0f} ns")


if __name__ == "__main__":
    main()
