"""Property animation driven through the window's clock: easing, retargeting, stopping,
overriding with `set`, completions, argument validation, and nodes that are detached or
destroyed mid-flight."""
import gc
import time
import weakref

import pytest

from zal import Window


def css_bezier(x1, y1, x2, y2):
    """The cubic-Bézier timing function as CSS defines it, solved by plain bisection."""
    def axis(c1, c2, s):
        return 3 * (1 - s) ** 2 * s * c1 + 3 * (1 - s) * s * s * c2 + s ** 3

    def ease(t):
        lo, hi = 0.0, 1.0
        for _ in range(100):
            mid = (lo + hi) / 2
            if axis(x1, x2, mid) < t:
                lo = mid
            else:
                hi = mid
        return axis(y1, y2, (lo + hi) / 2)

    return ease


class Calls:
    """A completion callback that counts its calls."""

    def __init__(self):
        self.count = 0

    def __call__(self):
        self.count += 1


@pytest.fixture
def window():
    w = Window()
    w.advance(0)  # pin the clock so animations start at a known instant
    return w


@pytest.fixture
def box(window):
    node = window.create("box")
    window.root.add_child(node)
    return node


@pytest.mark.parametrize("easing, curve", [
    (None, lambda t: t),
    ("linear", lambda t: t),
    ((0.25, 0.1, 0.25, 1.0), css_bezier(0.25, 0.1, 0.25, 1.0)),  # ease
    ((0.42, 0.0, 0.58, 1.0), css_bezier(0.42, 0.0, 0.58, 1.0)),  # ease-in-out
    ((0.42, 0.0, 1.0, 1.0), css_bezier(0.42, 0.0, 1.0, 1.0)),  # ease-in
    ((0.0, 0.0, 0.58, 1.0), css_bezier(0.0, 0.0, 0.58, 1.0)),  # ease-out
    ((0.3, -0.5, 0.7, 1.5), css_bezier(0.3, -0.5, 0.7, 1.5)),  # overshoots both ways
])
def test_eased_values_follow_the_timing_function(window, box, easing, curve):
    box.animate("translate_x", 1000, duration_ms=1000, easing=easing)
    seen = []
    for step in range(1, 10):
        window.advance(100)
        expected = 1000 * curve(step / 10)
        assert box.get("translate_x") == pytest.approx(expected, abs=1.0)  # 1e-3 of the range
        seen.append(box.get("translate_x"))
    if easing == (0.3, -0.5, 0.7, 1.5):
        assert min(seen) < 0 and max(seen) > 1000
    window.advance(100)
    assert box.get("translate_x") == 1000.0


def test_symmetric_curve_is_half_way_at_half_time(window, box):
    box.animate("opacity", 0.0, duration_ms=1000, easing=(0.42, 0, 0.58, 1))
    window.advance(500)
    assert box.get("opacity") == pytest.approx(0.5, abs=1e-9)


def test_before_the_clock_is_pinned_an_animation_starts_at_real_time():
    window = Window()
    node = window.create("box")
    node.animate("translate_x", 100, duration_ms=1000)
    time.sleep(0.02)
    window.advance(500)  # pins the clock at the real time plus 500 ms
    assert 50.0 < node.get("translate_x") < 75.0
    assert node.get_target("translate_x") == 100.0


def test_two_half_steps_land_exactly_and_complete_in_the_second(window, box):
    done = Calls()
    box.animate("translate_y", 37.5, duration_ms=300, on_complete=done)
    window.advance(150)
    assert box.get("translate_y") == pytest.approx(18.75) and done.count == 0
    window.advance(150)
    assert box.get("translate_y") == 37.5 and done.count == 1
    window.advance(150)
    assert done.count == 1


def test_zero_duration_lands_on_the_next_tick(window, box):
    done = Calls()
    box.animate("opacity", 0.0, on_complete=done)
    assert box.get("opacity") == 1.0 and box.get_target("opacity") == 0.0
    window.advance(0)
    assert box.get("opacity") == 0.0 and done.count == 1


def test_retarget_starts_from_the_current_value(window, box):
    first, second = Calls(), Calls()
    box.animate("translate_x", 100, duration_ms=1000, on_complete=first)
    window.advance(500)
    assert box.get("translate_x") == pytest.approx(50.0)
    box.animate("translate_x", 0, duration_ms=1000, on_complete=second)
    assert box.get_target("translate_x") == 0.0
    window.advance(500)
    assert box.get("translate_x") == pytest.approx(25.0)
    window.advance(500)
    assert box.get("translate_x") == 0.0
    assert (first.count, second.count) == (0, 1)


def test_stop_keeps_the_value_and_never_completes(window, box):
    done = Calls()
    box.animate("rotation_deg", 90, duration_ms=1000, on_complete=done)
    window.advance(250)
    box.stop_animation("rotation_deg")
    assert box.get("rotation_deg") == pytest.approx(22.5)
    assert box.get_target("rotation_deg") == box.get("rotation_deg")
    window.advance(2000)
    assert box.get("rotation_deg") == pytest.approx(22.5) and done.count == 0
    box.stop_animation("rotation_deg")  # idle: nothing happens


def test_set_mid_flight_drops_the_animation_and_releases_its_callback(window, box):
    done = Calls()
    alive = weakref.ref(done)
    box.animate("opacity", 0.0, duration_ms=1000, on_complete=done)
    window.advance(500)
    box.set(opacity=0.3)
    assert box.get("opacity") == 0.3 and box.get_target("opacity") == 0.3
    window.advance(1000)
    assert box.get("opacity") == 0.3 and done.count == 0
    del done
    gc.collect()
    assert alive() is None


def test_destroying_an_animating_node_runs_no_callback_and_keeps_nothing(window, box):
    done = Calls()
    alive = weakref.ref(done)
    box.animate("scale", 2.0, duration_ms=100, on_complete=done)
    window.advance(50)
    box.destroy()
    window.advance(100)
    assert done.count == 0
    del done
    gc.collect()
    assert alive() is None


def test_a_detached_node_keeps_animating(window, box):
    done = Calls()
    box.animate("translate_x", 10, duration_ms=100, on_complete=done)
    box.remove()
    window.advance(50)
    assert box.get("translate_x") == pytest.approx(5.0)
    window.advance(50)
    assert box.get("translate_x") == 10.0 and done.count == 1


def test_a_created_node_animates_without_being_attached(window):
    loose = window.create("box")
    loose.animate("stroke_width", 4, duration_ms=100)
    window.advance(100)
    assert loose.get("stroke_width") == 4.0


def test_callbacks_run_with_the_tree_released_and_may_chain(window, box):
    order = []

    def first():
        order.append(("first", box.get("translate_x")))
        box.set(z_index=3)
        box.animate("translate_x", 0, duration_ms=100, on_complete=lambda: order.append(("second", box.get("translate_x"))))

    box.animate("translate_x", 10, duration_ms=100, on_complete=first)
    window.advance(100)
    assert order == [("first", 10.0)] and box.get("z_index") == 3
    window.advance(100)
    assert order == [("first", 10.0), ("second", 0.0)]


def test_callback_exceptions_are_logged_and_later_callbacks_still_run(window, box, capfd):
    other = window.create("box")
    done = Calls()

    def fails():
        raise RuntimeError("boom in a completion")

    box.animate("opacity", 0.5, duration_ms=10, on_complete=fails)
    other.animate("opacity", 0.5, duration_ms=10, on_complete=done)
    window.advance(10)
    assert done.count == 1
    err = capfd.readouterr()
    assert "uncaught exception in a Python callback" in err.out + err.err
    assert "boom in a completion" in err.out + err.err


def test_colours_interpolate_premultiplied(window, box):
    box.set(fill=(255, 0, 0, 0))
    box.animate("fill", (0, 0, 255, 255), duration_ms=100)
    window.advance(50)
    assert box.get("fill") == (0, 0, 255, 128)  # the transparent red adds no hue
    box.animate("stroke_color", (255, 255, 255, 255), duration_ms=100)
    window.advance(100)
    assert box.get("stroke_color") == (255, 255, 255, 255)


def test_a_text_input_animates_its_text_colour(window):
    field = window.create("text_input")
    field.animate("fill", (255, 255, 255, 255), duration_ms=100)
    window.advance(50)
    assert field.get("fill") == (128, 128, 128, 255)


def test_a_second_shadow_fades_in_at_its_own_offsets(window, box):
    box.set(shadows=[((0, 0, 0, 255), 2.0, 2.0, 4.0, 0.0)])
    target = [((0, 0, 0, 255), 4.0, 4.0, 8.0, 0.0), ((255, 0, 0, 200), -3.0, 5.0, 6.0, 1.0)]
    box.animate("shadows", target, duration_ms=100)
    window.advance(50)
    first, second = box.get("shadows")
    assert first == ((0, 0, 0, 255), 3.0, 3.0, 6.0, 0.0)
    assert second == ((255, 0, 0, 100), -3.0, 5.0, 6.0, 1.0)
    assert box.get_target("shadows") == target
    window.advance(50)
    assert box.get("shadows") == target


def test_corner_radius_animates_uniform_or_per_corner(window, box):
    box.set(corner_radius=4)
    box.animate("corner_radius", 8, duration_ms=100)
    window.advance(50)
    assert box.get("corner_radius") == 6.0
    box.animate("corner_radius", (0, 6, 12, 18), duration_ms=100)
    assert box.get("corner_radius") == (6.0, 6.0, 6.0, 6.0)
    window.advance(50)
    assert box.get("corner_radius") == (3.0, 6.0, 9.0, 12.0)
    box.animate("corner_radius", 2, duration_ms=100)
    assert box.get_target("corner_radius") == (2.0, 2.0, 2.0, 2.0)
    window.advance(100)
    assert box.get("corner_radius") == (2.0, 2.0, 2.0, 2.0)


def test_kind_properties_animate(window):
    path = window.create("path", data="M0,0 L10,0")
    path.animate("trim_end", 0.5, duration_ms=100)
    path.animate("trim_start", 0.25, duration_ms=100)
    view = window.create("scroll_view")
    view.animate("scroll_offset", 40, duration_ms=100)
    window.advance(50)
    assert path.get("trim_end") == 0.75 and path.get("trim_start") == 0.125
    assert view.get("scroll_offset") == 20.0 and view.get_target("scroll_offset") == 40.0


EASING_MESSAGE = 'easing must be "linear" or a cubic bezier (x1, y1, x2, y2) with x1 and x2 from 0.0 to 1.0'


@pytest.mark.parametrize("kind, args, kwargs, error, message", [
    ("box", ("width", 10), {}, ValueError, 'node property "width" isn\'t animatable'),
    ("box", ("visible", True), {}, ValueError, 'node property "visible" isn\'t animatable'),
    ("box", ("trim_start", 0.5), {}, ValueError, "node property `trim_start` applies only to a path node"),
    ("box", ("scroll_offset", 5), {}, ValueError, "node property `scroll_offset` applies only to a scroll_view node"),
    ("path", ("trim_end", 1.5), {}, ValueError, "node property `trim_end` must be a number from 0.0 to 1.0"),
    ("box", ("opacity", "x"), {}, TypeError, "property 'opacity' expects a float, got str"),
    ("box", ("translate_x", None), {}, TypeError, "property 'translate_x' expects a float, got NoneType"),
    ("box", ("scale", float("nan")), {}, ValueError, "node property `scale` must be a number"),
    ("box", ("fill", (1, 2, 3)), {}, ValueError, "node property `fill` must be an (r, g, b, a) tuple of 0-255 ints"),
    ("box", ("stroke_width", -1), {}, ValueError, "node property `stroke_width` must be a non-negative number"),
    ("box", ("opacity", 0), {"easing": (1.5, 0, 0.5, 1)}, ValueError, EASING_MESSAGE),
    ("box", ("opacity", 0), {"easing": [0, 0, 1, 1]}, ValueError, EASING_MESSAGE),
    ("box", ("opacity", 0), {"easing": (0, 0, 1)}, ValueError, EASING_MESSAGE),
    ("box", ("opacity", 0), {"easing": "ease"}, ValueError, EASING_MESSAGE),
    ("box", ("opacity", 0), {"easing": (0, float("inf"), 1, 1)}, ValueError, EASING_MESSAGE),
    ("box", ("opacity", 0), {"on_complete": 5}, TypeError, "on_complete must be a callable or None"),
])
def test_argument_errors_change_nothing(window, kind, args, kwargs, error, message):
    node = window.create(kind, **({"data": "M0,0 L1,1"} if kind == "path" else {}))
    done = Calls()
    alive = weakref.ref(done)
    before = node.get("opacity")
    with pytest.raises(error) as raised:
        node.animate(*args, **{"on_complete": done, **kwargs})
    assert str(raised.value) == message
    window.advance(1000)
    assert node.get("opacity") == before and done.count == 0
    del done
    gc.collect()
    assert alive() is None


@pytest.mark.parametrize("duration", [-1, 1.5, "10", None])
def test_duration_must_be_a_non_negative_int(box, duration):
    with pytest.raises(TypeError, match="duration_ms"):
        box.animate("opacity", 0.5, duration_ms=duration)


def test_get_target_and_stop_validate_the_name(box):
    for method in (box.get_target, box.stop_animation):
        with pytest.raises(ValueError, match='node property "kind" isn\'t animatable'):
            method("kind")
        with pytest.raises(ValueError, match="applies only to a path node"):
            method("trim_end")


def test_methods_on_a_destroyed_node_raise(window, box):
    box.destroy()
    for call in (lambda: box.animate("opacity", 0), lambda: box.get_target("opacity"),
                 lambda: box.stop_animation("opacity")):
        with pytest.raises(ValueError, match="this Node was destroyed"):
            call()


def test_a_completion_closing_over_its_window_is_collected():
    probe = Calls()
    alive = weakref.ref(probe)
    w = Window()
    node = w.create("box")
    node.animate("opacity", 0, duration_ms=1000, on_complete=lambda: (w, node, probe))
    del w, node, probe
    gc.collect()
    assert alive() is None
