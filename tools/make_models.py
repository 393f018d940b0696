#!/usr/bin/env python3
"""Writes the game's low-poly models as glTF 2.0 files into assets/models/.

    python3 tools/make_models.py [OUTPUT_FOLDER]

Every model is built here from boxes, cylinders, cones and wedges with flat normals, one
material per colour, and stored as one .gltf file with its buffer embedded, so the output is
deterministic text that diffs and reviews like any other asset. Parts that the game moves
(wheels, propellers) are nodes of their own, named "Wheel_FL", "Wheel_FR", "Wheel_RL",
"Wheel_RR" and "Propeller". Models face +Z with +Y up, one unit a metre, resting on y = 0.
The models a level has many of (trees, barrels, crates, fences, road cars) also carry a far
level: fewer triangles, drawn in their place where they cover little of the view
(glTF's MSFT_lod, with the coverages in the root node's MSFT_screencoverage).
"""

import base64
import json
import math
import os
import struct
import sys

# ---------------------------------------------------------------- geometry


class Part:
    """Triangles of one colour: flat-shaded, so each face carries its own vertices."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.indices = []

    def face(self, points):
        """A convex planar polygon, counter-clockwise seen from outside."""
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        base = len(self.positions)
        for p in points:
            self.positions.append(tuple(p))
            self.normals.append(tuple(n))
        for i in range(1, len(points) - 1):
            self.indices += [base, base + i, base + i + 1]


def box(part, center, size, taper=(1.0, 1.0), skip=()):
    """An axis-aligned box; `taper` scales the top face in x and z (for cabins and roofs).
    `skip` names faces left out ("bottom", "top", "back", "front", "left", "right"): a far
    level drops those that never show, such as the bottom of what stands on the ground."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    tx, tz = hx * taper[0], hz * taper[1]
    b = [(cx - hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz - hz),
         (cx + hx, cy - hy, cz + hz), (cx - hx, cy - hy, cz + hz)]
    t = [(cx - tx, cy + hy, cz - tz), (cx + tx, cy + hy, cz - tz),
         (cx + tx, cy + hy, cz + tz), (cx - tx, cy + hy, cz + tz)]
    faces = {"bottom": [b[0], b[1], b[2], b[3]], "top": [t[3], t[2], t[1], t[0]],
             "back": [b[0], t[0], t[1], b[1]], "front": [b[2], t[2], t[3], b[3]],
             "left": [b[3], t[3], t[0], b[0]], "right": [b[1], t[1], t[2], b[2]]}
    for name in ("bottom", "top", "back", "front", "left", "right"):
        if name not in skip:
            part.face(faces[name])


def panel(part, center, size, facing):
    """A flat rectangle on a wall (windows, doors, lights): one face, facing +z or -z, +x or
    -x, four vertices where a box would need twenty-four."""
    cx, cy, cz = center
    w, h = size[0] / 2, size[1] / 2
    if facing in ("+z", "-z"):
        s = 1 if facing == "+z" else -1
        pts = [(cx - w * s, cy - h, cz), (cx + w * s, cy - h, cz), (cx + w * s, cy + h, cz),
               (cx - w * s, cy + h, cz)]
    else:
        s = 1 if facing == "+x" else -1
        pts = [(cx, cy - h, cz + w * s), (cx, cy - h, cz - w * s), (cx, cy + h, cz - w * s),
               (cx, cy + h, cz + w * s)]
    part.face(pts)


def cylinder(part, center, radius, length, axis="y", segments=12, radius2=None, caps=(True, True)):
    """A closed cylinder (or a cone frustum with `radius2` at the far end) along an axis;
    `caps` says which ends (near, far) are closed."""
    r2 = radius if radius2 is None else radius2

    def at(angle, along, r):
        c, s = math.cos(angle) * r, math.sin(angle) * r
        if axis == "y":
            p = (c, along, s)
        elif axis == "x":
            p = (along, c, s)
        else:
            p = (c, s, along)
        return tuple(center[i] + p[i] for i in range(3))

    h = length / 2
    angles = [2 * math.pi * i / segments for i in range(segments)]
    low = [at(a, -h, radius) for a in angles]
    high = [at(a, h, r2) for a in angles]
    # Winding depends on the axis's handedness: x and z frames swap the sense of rotation.
    flip = axis == "y"
    for i in range(segments):
        j = (i + 1) % segments
        quad = [low[i], low[j], high[j], high[i]]
        if r2 < 1e-6:
            quad = [low[i], low[j], high[i]]
        part.face(list(reversed(quad)) if flip else quad)
    cap_low = list(reversed(low)) if not flip else low
    if caps[0]:
        part.face(cap_low)
    if r2 > 1e-6 and caps[1]:
        part.face(list(reversed(high)) if flip else high)


def wedge(part, center, size):
    """A ramp: full height at -z, down to nothing at +z."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    p0, p1 = (cx - hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz - hz)
    p2, p3 = (cx + hx, cy - hy, cz + hz), (cx - hx, cy - hy, cz + hz)
    q0, q1 = (cx - hx, cy + hy, cz - hz), (cx + hx, cy + hy, cz - hz)
    part.face([p0, p1, p2, p3])
    part.face([p0, q0, q1, p1])
    part.face([q0, p3, p2, q1])
    part.face([p3, q0, p0])
    part.face([p1, q1, p2])


# ---------------------------------------------------------------- models


class Node:
    def __init__(self, name, translation=(0, 0, 0)):
        self.name = name
        self.translation = translation
        self.parts = {}  # colour name -> Part
        self.children = []
        # On a model's root: its simpler stand-ins for far off, as (root node, coverage), and
        # the coverage (the share of the view's height its bounding sphere spans) down to
        # which the full model is drawn.
        self.levels = []
        self.coverage = 0.0

    def part(self, colour):
        return self.parts.setdefault(colour, Part())

    def child(self, name, translation=(0, 0, 0)):
        node = Node(name, translation)
        self.children.append(node)
        return node


PALETTE = {
    "tyre": (0.08, 0.08, 0.09), "rim": (0.75, 0.75, 0.78), "glass": (0.35, 0.55, 0.7),
    "light": (1.0, 0.95, 0.7), "tail": (0.85, 0.1, 0.1), "chrome": (0.6, 0.6, 0.62),
    "asphalt": (0.22, 0.22, 0.24), "paint": (0.95, 0.95, 0.92), "yellowline": (0.95, 0.8, 0.15),
    "grass": (0.35, 0.55, 0.25), "concrete": (0.62, 0.62, 0.6), "wood": (0.55, 0.38, 0.2),
    "trunk": (0.4, 0.27, 0.15), "leaf": (0.2, 0.5, 0.2), "pine": (0.12, 0.38, 0.2),
    "skin": (0.85, 0.65, 0.5), "boots": (0.15, 0.12, 0.1), "steel": (0.25, 0.26, 0.28),
    "roof": (0.3, 0.3, 0.33), "window": (0.55, 0.7, 0.85), "hull": (0.9, 0.9, 0.92),
    "deck": (0.6, 0.45, 0.3), "barrel": (0.8, 0.25, 0.1), "crate": (0.7, 0.52, 0.28),
    "fence": (0.85, 0.85, 0.85), "orange": (0.95, 0.5, 0.1),
}


# The share of the view's height (of a model's bounding sphere) below which the far level of a
# model stands in: about 35 pixels of a 720-pixel view, where the dropped detail (a barrel's
# rim, a crate's slats, a tree's caps and segments, a wheel's sides) spans a pixel or two at most.
FAR_COVERAGE = 0.05


def with_far_level(model, far):
    """Sets `far` (a root node of its own) as the model's far level."""
    model.coverage = FAR_COVERAGE
    model.levels.append((far, 0.0))
    return model


def add_wheels(body, axle_z, track, radius, width, colour="tyre", far=False):
    """Four wheels as separate nodes, centred on their axles so that they spin in place; `far`:
    six-sided tyres with their hubs painted on as flat discs."""
    for side, sx in (("L", -1), ("R", 1)):
        for end, z in (("F", axle_z[0]), ("R", axle_z[1])):
            wheel = body.child("Wheel_" + end + side, (sx * track / 2, radius, z))
            cylinder(wheel.part(colour), (0, 0, 0), radius, width, axis="x",
                     segments=6 if far else 10)
            if far:
                hub = [(sx * (width / 2 + 0.005), math.cos(a) * radius * 0.55,
                        math.sin(a) * radius * 0.55)
                       for a in (2 * math.pi * i / 6 for i in range(6))]
                wheel.part("rim").face(hub if sx > 0 else list(reversed(hub)))
            else:
                cylinder(wheel.part("rim"), (sx * (width / 2 + 0.005), 0, 0), radius * 0.55,
                         0.02, axis="x", segments=6)


def lamp(part, center, size, far):
    """A head or tail lamp: a thin box, or far off a flat panel facing along z."""
    if far:
        panel(part, center, (size[0], size[1]), "+z" if center[2] > 0 else "-z")
    else:
        box(part, center, size)


def road_car(name, body_colour, length, width, height, cabin, wheel_r=0.34, pickup=False,
             far=False):
    """A car: a body slab, a tapered glass cabin with a painted roof, lights, four wheels; with
    a far level of fewer triangles (`far` builds that level)."""
    root = Node(name + ("Far" if far else ""))
    body = root.child("Body")
    clearance = wheel_r * 0.9
    slab = height * 0.45
    box(body.part(body_colour), (0, clearance + slab / 2, 0), (width, slab, length))
    cab_len, cab_z = cabin
    cab_h = height - slab - clearance
    box(body.part("glass"), (0, clearance + slab + cab_h * 0.4, cab_z),
        (width * 0.9, cab_h * 0.8, cab_len), taper=(0.88, 0.8))
    box(body.part(body_colour), (0, clearance + slab + cab_h * 0.85, cab_z),
        (width * 0.8, cab_h * 0.1, cab_len * 0.78))
    if pickup:  # an open load bed behind the cabin
        bed_z = -length / 2 + length * 0.2
        for sx in (-1, 1):
            box(body.part(body_colour), (sx * (width / 2 - 0.05), clearance + slab + 0.2, bed_z),
                (0.1, 0.4, length * 0.38))
        box(body.part(body_colour), (0, clearance + slab + 0.2, -length / 2 + 0.05),
            (width, 0.4, 0.1))
    for sx in (-1, 1):
        lamp(body.part("light"), (sx * width * 0.33, clearance + slab * 0.7,
                                  length / 2 + (0.025 if far else 0.01)),
             (width * 0.2, slab * 0.25, 0.04), far)
        lamp(body.part("tail"), (sx * width * 0.35, clearance + slab * 0.7,
                                 -length / 2 - (0.025 if far else 0.01)),
             (width * 0.18, slab * 0.22, 0.04), far)
    add_wheels(body, (length * 0.32, -length * 0.32), width * 0.9, wheel_r, 0.24, far=far)
    if far:
        return root
    return with_far_level(root, road_car(name, body_colour, length, width, height, cabin,
                                         wheel_r, pickup, far=True))


def truck():
    root = Node("Truck")
    body = root.child("Body")
    box(body.part("steel"), (0, 0.75, 0), (2.3, 0.3, 7.5))  # chassis
    box(body.part("orange"), (0, 1.9, 2.75), (2.4, 2.0, 2.0))  # cab
    box(body.part("glass"), (0, 2.3, 3.76), (2.1, 0.8, 0.04))
    box(body.part("paint"), (0, 2.3, -1.0), (2.5, 2.8, 5.2))  # box trailer
    for sx in (-1, 1):
        box(body.part("light"), (sx * 0.85, 1.2, 3.76), (0.35, 0.2, 0.04))
    add_wheels(body, (2.6, -2.5), 2.1, 0.5, 0.4)
    return root


def bus():
    root = Node("Bus")
    body = root.child("Body")
    box(body.part("yellowline"), (0, 1.75, 0), (2.5, 2.7, 11.0))
    for z in range(-4, 5):
        panel(body.part("window"), (-1.27, 2.3, z * 1.15), (0.95, 0.9), "-x")
        panel(body.part("window"), (1.27, 2.3, z * 1.15), (0.95, 0.9), "+x")
    box(body.part("window"), (0, 2.2, 5.51), (2.2, 1.2, 0.04))
    box(body.part("roof"), (0, 3.15, 0), (2.3, 0.1, 10.5))
    add_wheels(body, (3.6, -3.4), 2.3, 0.5, 0.35)
    return root


def plane():
    root = Node("Plane")
    body = root.child("Body")
    cylinder(body.part("paint"), (0, 1.3, 0.2), 0.55, 6.0, axis="z", segments=12, radius2=0.4)
    cylinder(body.part("paint"), (0, 1.3, -3.4), 0.4, 1.2, axis="z", segments=12, radius2=0.08)
    box(body.part("orange"), (0, 1.35, 0.6), (9.0, 0.12, 1.4))  # wing
    box(body.part("orange"), (0, 1.4, -3.6), (3.2, 0.1, 0.8))  # tailplane
    box(body.part("orange"), (0, 1.95, -3.6), (0.1, 1.2, 0.9), taper=(1, 0.6))  # fin
    box(body.part("glass"), (0, 1.85, 1.0), (0.7, 0.4, 1.2), taper=(0.8, 0.6))
    cylinder(body.part("chrome"), (0, 1.3, 3.3), 0.3, 0.4, axis="z", segments=10, radius2=0.05)
    prop = body.child("Propeller", (0, 1.3, 3.55))
    box(prop.part("steel"), (0, 0, 0), (0.14, 2.2, 0.05))
    box(prop.part("steel"), (0, 0, 0), (2.2, 0.14, 0.05))
    for sx in (-1, 1):  # fixed landing gear
        box(body.part("steel"), (sx * 0.9, 0.55, 1.0), (0.08, 0.9, 0.08))
        cylinder(body.part("tyre"), (sx * 0.9, 0.25, 1.0), 0.25, 0.15, axis="x")
    cylinder(body.part("tyre"), (0, 0.2, -3.2), 0.15, 0.1, axis="x")
    return root


def ship():
    root = Node("Ship")
    body = root.child("Body")
    box(body.part("hull"), (0, 0.6, -0.5), (3.0, 1.2, 8.0), taper=(1.1, 1.05))
    wedge(body.part("hull"), (0, 0.6, 4.3), (3.0, 1.2, 1.6))
    box(body.part("deck"), (0, 1.22, -0.5), (2.8, 0.04, 7.8))
    box(body.part("paint"), (0, 2.0, -1.5), (2.0, 1.5, 3.0))  # cabin
    for sx in (-1, 1):
        box(body.part("window"), (sx * 1.01, 2.2, -1.5), (0.04, 0.5, 2.4))
    box(body.part("tail"), (0, 3.0, -2.0), (0.5, 0.6, 0.5))  # funnel
    return root


def person(name, shirt, trousers):
    root = Node(name)
    body = root.child("Body")
    for sx in (-1, 1):
        box(body.part(trousers), (sx * 0.12, 0.45, 0), (0.18, 0.9, 0.22))
        box(body.part("boots"), (sx * 0.12, 0.05, 0.04), (0.2, 0.1, 0.3))
        box(body.part(shirt), (sx * 0.33, 1.2, 0), (0.14, 0.6, 0.16))
        box(body.part("skin"), (sx * 0.33, 0.85, 0), (0.12, 0.12, 0.12))
    box(body.part(shirt), (0, 1.2, 0), (0.5, 0.65, 0.28))
    box(body.part("skin"), (0, 1.68, 0), (0.26, 0.3, 0.26))
    box(body.part("boots"), (0, 1.86, 0), (0.28, 0.08, 0.28))
    return root


def gun(name, length, stock):
    root = Node(name)
    body = root.child("Body")
    cylinder(body.part("steel"), (0, 0.06, length * 0.2), 0.02, length * 0.6, axis="z", segments=8)
    box(body.part("steel"), (0, 0.05, -length * 0.05), (0.05, 0.09, length * 0.35))
    box(body.part("wood"), (0, -0.05, -length * 0.08), (0.04, 0.14, 0.06))
    if stock:
        box(body.part("wood"), (0, 0.02, -length * 0.38), (0.05, 0.12, length * 0.28))
    return root


def building(name, floors, colour, width=10.0, depth=10.0):
    root = Node(name)
    body = root.child("Body")
    height = floors * 3.0
    box(body.part(colour), (0, height / 2, 0), (width, height, depth))
    box(body.part("roof"), (0, height + 0.15, 0), (width + 0.2, 0.3, depth + 0.2))
    for f in range(floors):
        y = 1.6 + f * 3.0
        for i in range(int(width // 2.5)):
            x = -width / 2 + 1.25 + i * 2.5
            panel(body.part("window"), (x, y, depth / 2 + 0.02), (1.2, 1.4), "+z")
            panel(body.part("window"), (x, y, -depth / 2 - 0.02), (1.2, 1.4), "-z")
    panel(body.part("steel"), (0, 1.1, depth / 2 + 0.03), (1.6, 2.2), "+z")  # door
    return root


def tree(name, pine, far=False):
    """A tree; `far`: its far level, with fewer sides and no faces underneath."""
    root = Node(name + ("Far" if far else ""))
    body = root.child("Body")
    caps = (False, False) if far else (True, True)
    cylinder(body.part("trunk"), (0, 0.9, 0), 0.18, 1.8, segments=4 if far else 6, caps=caps)
    if pine:
        for i, r in enumerate((1.6, 1.25, 0.9)):
            cylinder(body.part("pine"), (0, 2.2 + i * 1.1, 0), r, 1.8, segments=5 if far else 7,
                     radius2=0.0, caps=caps)
    else:
        under = ("bottom",) if far else ()
        box(body.part("leaf"), (0, 3.0, 0), (2.6, 2.2, 2.6), taper=(0.6, 0.6), skip=under)
        box(body.part("leaf"), (0, 2.0, 0), (2.2, 0.6, 2.2), taper=(1.2, 1.2), skip=under)
    return root if far else with_far_level(root, tree(name, pine, far=True))


def road_straight():
    root = Node("RoadStraight")
    body = root.child("Body")
    box(body.part("asphalt"), (0, 0.02, 0), (8.0, 0.04, 10.0))
    for z in (-3.75, -1.25, 1.25, 3.75):
        box(body.part("paint"), (0, 0.045, z), (0.15, 0.01, 1.5))
    for sx in (-1, 1):
        box(body.part("paint"), (sx * 3.8, 0.045, 0), (0.12, 0.01, 10.0))
    return root


def road_bend():
    """A quarter turn of radius 10 about (-10, 0, -5)... entering at z = -5, leaving at x = -5."""
    root = Node("RoadBend")
    body = root.child("Body")
    cx, cz, inner, outer, steps = -5.0, -5.0, 1.0, 9.0, 8
    for i in range(steps):
        a0, a1 = math.pi / 2 * i / steps, math.pi / 2 * (i + 1) / steps
        pts = [(cx + r * math.cos(a), 0.04, cz + r * math.sin(a))
               for r, a in ((outer, a0), (inner, a0), (inner, a1), (outer, a1))]
        body.part("asphalt").face(pts)
        mid = [(cx + r * math.cos(a), 0.045, cz + r * math.sin(a))
               for r, a in ((5.08, a0), (4.92, a0), (4.92, a1), (5.08, a1))]
        if i % 2 == 0:
            body.part("paint").face(mid)
    return root


def road_crossing():
    root = Node("RoadCrossing")
    body = root.child("Body")
    box(body.part("asphalt"), (0, 0.02, 0), (10.0, 0.04, 10.0))
    for i in range(6):  # zebra stripes on each approach
        x = -3.0 + i * 1.2
        for z in (-4.3, 4.3):
            box(body.part("paint"), (x, 0.045, z), (0.6, 0.01, 1.2))
            box(body.part("paint"), (z, 0.045, x), (1.2, 0.01, 0.6))
    return root


def road_ramp():
    root = Node("RoadRamp")
    body = root.child("Body")
    wedge(body.part("asphalt"), (0, 0.75, 0), (6.0, 1.5, 8.0))
    for sx in (-1, 1):
        box(body.part("yellowline"), (sx * 3.05, 0.8, -3.9), (0.1, 1.6, 0.2))
    return root


def runway():
    root = Node("Runway")
    body = root.child("Body")
    box(body.part("asphalt"), (0, 0.02, 0), (30.0, 0.04, 200.0))
    for z in range(-90, 91, 12):
        box(body.part("paint"), (0, 0.045, z), (0.5, 0.01, 6.0))
    for sx in (-1, 1):
        box(body.part("paint"), (sx * 14.4, 0.045, 0), (0.4, 0.01, 200.0))
        for i in range(4):  # threshold bars at both ends
            for z in (-96, 96):
                box(body.part("paint"), (sx * (3 + i * 2.5), 0.045, z), (1.2, 0.01, 5.0))
    return root


def parking_bays():
    root = Node("ParkingBays")
    body = root.child("Body")
    box(body.part("asphalt"), (0, 0.02, 0), (14.0, 0.04, 6.0))
    for i in range(5):  # four bays between five lines
        box(body.part("paint"), (-6.0 + i * 3.0, 0.045, 0.3), (0.15, 0.01, 5.0))
    box(body.part("paint"), (0, 0.045, -2.2), (12.2, 0.01, 0.15))
    box(body.part("yellowline"), (-4.5, 0.045, 1.0), (1.4, 0.01, 1.4))  # the marked bay's target
    return root


def fence():
    root = Node("Fence")
    body = root.child("Body")
    for x in (-2.0, 0.0, 2.0):
        box(body.part("fence"), (x, 0.6, 0), (0.12, 1.2, 0.12))
    for y in (0.4, 0.9):
        box(body.part("fence"), (0, y, 0), (4.2, 0.1, 0.05))
    far = Node("FenceFar")
    body = far.child("Body")
    for x in (-2.0, 2.0):  # the middle post would be under a pixel wide that far off
        box(body.part("fence"), (x, 0.6, 0), (0.12, 1.2, 0.12), skip=("bottom",))
    for y in (0.4, 0.9):  # rails: their undersides do not show from above the ground
        box(body.part("fence"), (0, y, 0), (4.2, 0.1, 0.05), skip=("bottom",))
    return with_far_level(root, far)


def barrel():
    root = Node("Barrel")
    body = root.child("Body")
    cylinder(body.part("barrel"), (0, 0.45, 0), 0.3, 0.9, segments=10)
    cylinder(body.part("steel"), (0, 0.9, 0), 0.31, 0.02, segments=10)  # the lid's rim
    far = Node("BarrelFar")
    body = far.child("Body")
    cylinder(body.part("barrel"), (0, 0.45, 0), 0.3, 0.9, segments=6, caps=(False, False))
    lid = [(math.cos(a) * 0.31, 0.9, math.sin(a) * 0.31)
           for a in (2 * math.pi * i / 6 for i in range(6))]
    body.part("steel").face(list(reversed(lid)))  # the lid, facing up
    return with_far_level(root, far)


def crate():
    root = Node("Crate")
    body = root.child("Body")
    box(body.part("crate"), (0, 0.5, 0), (1.0, 1.0, 1.0))
    for z in (-0.51, 0.51):
        box(body.part("wood"), (0, 0.5, z), (0.9, 0.12, 0.02))
        box(body.part("wood"), (0, 0.5, z), (0.12, 0.9, 0.02))
    far = Node("CrateFar")
    body = far.child("Body")
    box(body.part("crate"), (0, 0.5, 0), (1.0, 1.0, 1.0), skip=("bottom",))
    for z, facing in ((-0.51, "-z"), (0.51, "+z")):  # the slats as flat panels
        panel(body.part("wood"), (0, 0.5, z), (0.9, 0.12), facing)
        panel(body.part("wood"), (0, 0.5, z), (0.12, 0.9), facing)
    return with_far_level(root, far)


def models():
    return {
        # vehicle set of modes 0, 3 and 4: a red saloon and a green pickup
        "car_saloon": road_car("CarSaloon", "red", 4.4, 1.8, 1.45, (2.0, -0.2)),
        "car_pickup": road_car("CarPickup", "green", 5.0, 1.95, 1.8, (1.6, 0.6), wheel_r=0.4,
                               pickup=True),
        # vehicle set of modes 1, 2 and 5: a low blue coupe and a tall white jeep
        "car_coupe": road_car("CarCoupe", "blue", 4.2, 1.85, 1.25, (1.6, -0.3), wheel_r=0.32),
        "car_jeep": road_car("CarJeep", "paint", 4.3, 1.9, 1.95, (2.4, -0.3), wheel_r=0.42),
        "car_enemy": road_car("CarEnemy", "black", 4.6, 1.9, 1.5, (2.2, -0.3)),
        "truck": truck(),
        "bus": bus(),
        "plane": plane(),
        "ship": ship(),
        "enemy_soldier": person("EnemySoldier", "olive", "steel"),
        "civilian": person("Civilian", "blue", "trunk"),
        "gun_pistol": gun("GunPistol", 0.3, False),
        "gun_rifle": gun("GunRifle", 1.0, True),
        "building_low": building("BuildingLow", 1, "sand"),
        "building_mid": building("BuildingMid", 4, "brick", 12.0),
        "building_tall": building("BuildingTall", 10, "concrete", 14.0, 14.0),
        "tree_round": tree("TreeRound", False),
        "tree_pine": tree("TreePine", True),
        "road_straight": road_straight(),
        "road_bend": road_bend(),
        "road_crossing": road_crossing(),
        "road_ramp": road_ramp(),
        "runway": runway(),
        "parking_bays": parking_bays(),
        "fence": fence(),
        "barrel": barrel(),
        "crate": crate(),
    }


PALETTE.update({
    "red": (0.8, 0.08, 0.06), "green": (0.2, 0.55, 0.2), "blue": (0.1, 0.3, 0.85),
    "black": (0.1, 0.1, 0.11), "olive": (0.33, 0.38, 0.2), "sand": (0.85, 0.75, 0.55),
    "brick": (0.62, 0.3, 0.22),
})

# ---------------------------------------------------------------- glTF output


def write_gltf(root, path):
    buffer = bytearray()
    views, accessors, meshes, nodes = [], [], [], []
    materials, material_index = [], {}

    def add_view(data, target):
        while len(buffer) % 4:
            buffer.append(0)
        views.append({"buffer": 0, "byteOffset": len(buffer), "byteLength": len(data),
                      "target": target})
        buffer.extend(data)
        return len(views) - 1

    def material(colour):
        if colour not in material_index:
            r, g, b = PALETTE[colour]
            material_index[colour] = len(materials)
            materials.append({"name": colour, "pbrMetallicRoughness": {
                "baseColorFactor": [r, g, b, 1.0], "metallicFactor": 0.0,
                "roughnessFactor": 0.8}})
        return material_index[colour]

    def add_node(node):
        index = len(nodes)
        entry = {"name": node.name}
        nodes.append(entry)
        if any(node.translation):
            entry["translation"] = [round(v, 5) for v in node.translation]
        if node.parts:
            primitives = []
            for colour, part in sorted(node.parts.items()):
                pos = b"".join(struct.pack("<3f", *p) for p in part.positions)
                nor = b"".join(struct.pack("<3f", *n) for n in part.normals)
                idx = b"".join(struct.pack("<H", i) for i in part.indices)
                lo = [min(p[i] for p in part.positions) for i in range(3)]
                hi = [max(p[i] for p in part.positions) for i in range(3)]
                accessors.append({"bufferView": add_view(pos, 34962), "componentType": 5126,
                                  "count": len(part.positions), "type": "VEC3",
                                  "min": [round(v, 5) for v in lo],
                                  "max": [round(v, 5) for v in hi]})
                accessors.append({"bufferView": add_view(nor, 34962), "componentType": 5126,
                                  "count": len(part.normals), "type": "VEC3"})
                accessors.append({"bufferView": add_view(idx, 34963), "componentType": 5123,
                                  "count": len(part.indices), "type": "SCALAR"})
                n = len(accessors)
                primitives.append({"attributes": {"POSITION": n - 3, "NORMAL": n - 2},
                                   "indices": n - 1, "material": material(colour)})
            meshes.append({"name": node.name, "primitives": primitives})
            entry["mesh"] = len(meshes) - 1
        children = [add_node(c) for c in node.children]
        if children:
            entry["children"] = children
        return index

    add_node(root)
    extensions = {}
    if root.levels:  # the far levels' roots follow the model's own nodes, outside the scene
        ids = [add_node(level) for level, _ in root.levels]
        nodes[0]["extensions"] = {"MSFT_lod": {"ids": ids}}
        nodes[0]["extras"] = {"MSFT_screencoverage": [root.coverage] + [c for _, c in root.levels]}
        extensions["extensionsUsed"] = ["MSFT_lod"]
    doc = {
        "asset": {"version": "2.0", "generator": "tools/make_models.py"},
        "scene": 0,
        "scenes": [{"name": root.name, "nodes": [0]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(buffer), "uri": "data:application/octet-stream;base64,"
                     + base64.b64encode(bytes(buffer)).decode("ascii")}],
        **extensions,
    }
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "models")
    os.makedirs(out, exist_ok=True)
    for name, root in models().items():
        write_gltf(root, os.path.join(out, name + ".gltf"))
    print("make_models.py: wrote %d models to %s" % (len(models()), os.path.normpath(out)))


if __name__ == "__main__":
    main()
