#!/usr/bin/env python3
"""Writes the gameplay scene's shared templates under assets/templates/:

  Town.json            the shared ground: road grid, crossings, ramps, buildings, trees,
                       fences, parking lots, the airfield and the harbour with its banks
  Level01..Level15     one level section each: spawn point, finish points, enemy places and,
                       for levels 5 and 10, the two content children the gameplay handler
                       keeps or removes (child 0: road or plane content, child 1: ship content)
  ParkingPoint.json    a car parking bay on a trigger (carparking true)
  LandingPoint.json    a plane landing point on a trigger (carparking false)
  PlayerCar.json       a player road vehicle; a placement sets its model
  PlayerPlane.json     a player plane

The layout is a table in this file: change it here and run `python3 tools/make_levels.py`
from the repository root, then commit the files it writes. Output is deterministic.
"""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "templates")

# Road grid: avenues run north (+z) at these x, streets east (+x) at these z.
AVENUES = [-80, 0, 80]
STREETS = [-120, 0, 120, 240]
ROAD_PIECE = 10  # length of one straight road model
SHORE_X = 200  # the ground ends here; the harbour's water lies east of it
SHIP_LAYER = 9  # shallow banks the ship's probes stop at
WATER_LAYER = 4


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    t = {}
    if pos is not None:
        t["position"] = [round(v, 2) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 2) for v in rot]
    if scale is not None:
        t["scale"] = [round(v, 3) for v in scale]
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def place(template, name, pos, yaw=0.0, **extra):
    o = {"template": template, "name": name,
         "transform": {"position": [round(v, 2) for v in pos], "rotation": [0, round(yaw, 2), 0]}}
    o.update(extra)
    return o


def mesh(model=None, shape=None, color=None, shadows=None):
    f = {}
    if model:
        f["Model"] = "models/" + model + ".gltf"
    if shape:
        f["Shape"] = shape
    if color:
        f["Color"] = color
    if shadows is not None:
        f["CastShadows"] = shadows
    return {"type": "MeshRenderer", "fields": f}


def box(size, center=None, trigger=False):
    f = {"size": size}
    if center:
        f["center"] = center
    if trigger:
        f["isTrigger"] = True
    return {"type": "BoxCollider", "fields": f}


# Where the player must go: the minimap marks it (and points to it from the map's edge) while
# its object is active, which for a finish point is while its objective is the current one.
GOAL_ITEM = {"type": "MinimapItem", "fields": {"Color": "#ffc820", "Goal": True}}


def model_prop(name, model, pos, yaw, size, height):
    """A solid prop: the model and a box collider of its footprint."""
    return obj(name, pos=[pos[0], 0, pos[1]], rot=[0, yaw, 0],
               components=[mesh(model), box([size[0], height, size[1]], [0, height / 2, 0])])


# ---------------------------------------------------------------- town

def roads():
    items = []
    zmin, zmax = STREETS[0], STREETS[-1]
    xmin, xmax = AVENUES[0], AVENUES[-1]
    for x in AVENUES:
        z = zmin + ROAD_PIECE
        while z < zmax:
            if z not in STREETS:
                items.append(place("RoadStraight", f"Avenue{x}_{z}", [x, 0, z]))
            z += ROAD_PIECE
    for z in STREETS:
        x = xmin + ROAD_PIECE
        while x < xmax:
            if x not in AVENUES:
                items.append(place("RoadStraight", f"Street{z}_{x}", [x, 0, z], 90))
            x += ROAD_PIECE
        for ax in AVENUES:
            items.append(place("RoadCrossing", f"Crossing{ax}_{z}", [ax, 0, z]))
    # A spur from the grid's east edge down to the quay.
    for x in range(90, SHORE_X - 10, ROAD_PIECE):
        items.append(place("RoadStraight", f"QuayRoad{x}", [x, 0, 0], 90))
    # A spur from the west edge to the airfield.
    for x in range(-90, -260, -ROAD_PIECE):
        items.append(place("RoadStraight", f"AirfieldRoad{x}", [x, 0, 120], 90))
    return obj("Roads", children=items)


def ramps():
    out = []
    for i, (x, z, yaw) in enumerate([(80, 180, 0), (-80, 60, 180), (40, 240, 90)]):
        # The visible ramp and a sloped solid box the wheels roll up, both full height at -z
        # (a box tilted the other way would be a wall at the low end).
        slope = math.degrees(math.atan2(1.6, 8.0))
        out.append(obj(f"Ramp{i}", pos=[x, 0, z], rot=[0, yaw, 0], children=[
            obj("Model", components=[mesh("road_ramp")]),
            obj("Slope", pos=[0, 0.62, 0], rot=[slope, 0, 0],
                components=[box([6.2, 0.4, 8.2])]),
        ]))
    return obj("Ramps", children=out)


def blocks(rng):
    """Buildings, trees and fences in the blocks between the roads."""
    buildings, trees, fences = [], [], []
    kinds = [("building_low", 10.2, 3.3), ("building_mid", 12.2, 12.3),
             ("building_tall", 14.2, 30.3)]
    n = 0
    for ax0, ax1 in zip(AVENUES, AVENUES[1:]):
        for sz0, sz1 in zip(STREETS, STREETS[1:]):
            # Corners of the block, set back from the road edges.
            for cx, cz in [(ax0 + 20, sz0 + 20), (ax1 - 20, sz0 + 20),
                           (ax0 + 20, sz1 - 20), (ax1 - 20, sz1 - 20)]:
                model, width, height = kinds[n % 3]
                yaw = rng.choice([0, 90, 180, 270])
                buildings.append(model_prop(f"Building{n}", model, (cx, cz), yaw,
                                            (width, width), height))
                n += 1
            # A row of trees across the block's middle, none on a parking lot.
            mz = (sz0 + sz1) / 2
            for k in range(4):
                tx = ax0 + 14 + k * (ax1 - ax0 - 28) / 3
                if on_a_lot(tx, mz):
                    continue
                model = "tree_round" if k % 2 else "tree_pine"
                trees.append(model_prop(f"Tree{len(trees)}", model, (tx, mz),
                                        rng.uniform(0, 360), (1.2, 1.2), 5))
            # A fence along the block's west side.
            for k in range(3):
                fz = sz0 + 30 + k * 4.2
                fences.append(model_prop(f"Fence{len(fences)}", "fence", (ax0 + 9, fz), 90,
                                         (4.2, 0.2), 1.2))
    # Trees around the town's edge.
    for k in range(36):
        a = k / 36 * 2 * math.pi
        x, z = -10 + 170 * math.cos(a), 60 + 220 * math.sin(a)
        if x > SHORE_X - 20 or on_a_lot(x, z):
            continue
        model = "tree_pine" if k % 3 else "tree_round"
        trees.append(model_prop(f"Tree{len(trees)}", model, (x, z), rng.uniform(0, 360),
                                (1.2, 1.2), 5))
    return [obj("Buildings", children=buildings), obj("Trees", children=trees),
            obj("Fences", children=fences)]


def on_a_lot(x, z, margin=2.0):
    """Whether (x, z) is on a parking lot's paving (or within `margin` of it)."""
    half_long, half_short = LOT_SIZE[0] / 2 + margin, LOT_SIZE[1] / 2 + margin
    for lx, lz, yaw in LOTS:
        r = math.radians(yaw)
        dx, dz = x - lx, z - lz
        along, across = dx * math.cos(r) - dz * math.sin(r), dx * math.sin(r) + dz * math.cos(r)
        if abs(along) <= half_long and abs(across) <= half_short:
            return True
    return False


def parking_lots():
    """Bay markings by the roads; the level sections put their parking triggers on them."""
    lots = []
    for i, (x, z, yaw) in enumerate(LOTS):
        lots.append(place("ParkingBays", f"Lot{i}", [x, 0, z], yaw))
    return obj("ParkingLots", children=lots)


def airfield():
    strips = [place("Runway", "Runway", [-300, 0, 0]),
              place("Runway", "LandingStrip", [-230, 0, 280], 90)]
    hangars = [model_prop("Hangar0", "building_low", (-330, -60), 90, (10.2, 10.2), 3.3),
               model_prop("Hangar1", "building_low", (-330, -40), 90, (10.2, 10.2), 3.3)]
    return obj("Airfield", children=strips + hangars)


def harbour():
    water_w, water_d = 220, 600
    cx, cz = SHORE_X + water_w / 2, 40
    banks = []
    # Shallow strips along the shores and a few sandbanks in the basin.
    for i, (x, z, sx, sz) in enumerate([
            (SHORE_X + 6, cz, 12, water_d),           # west shore
            (SHORE_X + water_w - 6, cz, 12, water_d),  # east shore
            (cx, cz - water_d / 2 + 6, water_w, 12),  # south shore
            (cx, cz + water_d / 2 - 6, water_w, 12),  # north shore
            (300, -40, 30, 40), (300, 150, 24, 30), (330, 90, 30, 24)]):
        banks.append(obj(f"Bank{i}", pos=[x, -0.6, z], scale=[sx, 0.6, sz], layer=SHIP_LAYER,
                         components=[mesh(shape="Box", color="#c8b27a", shadows=False),
                                     box([1, 1, 1])]))
    quay = [model_prop(f"QuayFence{i}", "fence", (SHORE_X - 2, z), 90, (4.2, 0.2), 1.2)
            for i, z in enumerate(range(-240, 320, 8)) if abs(z) > 12]
    return obj("Harbour", children=[
        obj("SeaBed", pos=[cx, -4, cz], scale=[water_w, 1, water_d],
            components=[mesh(shape="Box", color="#6f6247", shadows=False), box([1, 1, 1])]),
        obj("Water", pos=[cx, -0.2, cz], layer=WATER_LAYER,
            components=[{"type": "WaterSurface", "fields": {"Size": [water_w, water_d]}},
                        box([water_w, 0.4, water_d], [0, -0.2, 0]), {"type": "WaterCollide"}]),
        obj("Banks", children=banks),
        obj("Quay", children=quay),
    ])


def countryside(west, east, south, north, far=1500):
    """Fields around the town and the harbour, so nothing flies or drives off into the void."""
    c = "#6f8f48"
    parts = [("West", -far, west, -far, far), ("East", east, far, -far, far),
             ("South", west, east, -far, south), ("North", west, east, north, far)]
    out = []
    for name, x0, x1, z0, z1 in parts:
        out.append(obj(name, pos=[(x0 + x1) / 2, -0.5, (z0 + z1) / 2], scale=[x1 - x0, 1, z1 - z0],
                       components=[mesh(shape="Box", color=c, shadows=False), box([1, 1, 1])]))
    return obj("Countryside", children=out)


def town():
    rng = random.Random(7)
    ground_w, ground_d = SHORE_X + 350, 600
    west, south = SHORE_X - ground_w, 40 - ground_d / 2
    return obj("Town", children=[
        obj("Ground", pos=[SHORE_X - ground_w / 2, -0.5, 40], scale=[ground_w, 1, ground_d],
            components=[mesh(shape="Box", color="#5f8a3c", shadows=False), box([1, 1, 1])]),
        countryside(west, SHORE_X + 220, south, south + ground_d),
        roads(), ramps(), *blocks(rng), parking_lots(), airfield(), harbour(),
    ])


# ---------------------------------------------------------------- levels

# The paving of a parking lot (x along the lot, z across it), as the bays' model draws it.
LOT_SIZE = (14, 6)
# Parking lots by the roads (x, z, yaw); the bays' long side faces the road.
LOTS = [(14, 60, 0), (-66, 180, 0), (94, 60, 0), (66, -60, 0), (-94, -60, 0), (-14, 180, 0),
        (94, 200, 0), (-66, -60, 0), (14, -60, 0), (66, 180, 0), (-94, 60, 0), (150, 10, 90),
        (-14, 60, 0)]

# The chase loop: a one-way circuit of the town's roads that keeps off the ramps, driven
# clockwise from its south-west corner. Fleeing enemy cars lap it and leave it for an escape.
CHASE_LOOP = [(-80, -120), (-80, 0), (0, 0), (0, 120), (80, 120), (80, -120)]
# The escapes at the roads' dead ends: where a car leaves the loop, its way from there, and
# the trigger box (centre, size) across the road that ends the chase.
ESCAPES = {
    "quay": dict(leave=(80, 0), way=[(80, 0), (186, 0)], box=((166, 0), (4, 4, 12))),
    "airfield": dict(leave=(0, 120), way=[(0, 120), (-80, 120), (-256, 120)],
                     box=((-232, 120), (4, 4, 12))),
}
CHASE_SPEED = 18  # km/h: well under the player's cars, so one who follows catches them
STOP_SPEED = 30   # km/h: level 2's cars on their short way to the stop


def loop_length():
    pts = CHASE_LOOP + CHASE_LOOP[:1]
    return sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))


def loop_point(d):
    """The point at distance d along the loop and the heading (yaw) there."""
    d %= loop_length()
    pts = CHASE_LOOP + CHASE_LOOP[:1]
    for a, b in zip(pts, pts[1:]):
        seg = math.dist(a, b)
        if d < seg:
            t = d / seg
            yaw = round(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360)
            x, z = (round(a[k] + (b[k] - a[k]) * t) for k in (0, 1))
            return (x, z), yaw
        d -= seg
    raise AssertionError("a distance past the loop's end")


def loop_distance(point):
    """How far along the loop a point on it lies."""
    pts = CHASE_LOOP + CHASE_LOOP[:1]
    d = 0.0
    for a, b in zip(pts, pts[1:]):
        seg = math.dist(a, b)
        if math.isclose(math.dist(a, point) + math.dist(point, b), seg):
            return d + math.dist(a, point)
        d += seg
    raise AssertionError(f"{point} is not on the chase loop")


def loop_corners_after(start, length):
    """The loop's corners passed driving `length` metres on from distance `start`."""
    total = loop_length()
    corners, d = [], 0.0
    pts = CHASE_LOOP + CHASE_LOOP[:1]
    offsets = [0.0]
    for a, b in zip(pts, pts[1:]):
        offsets.append(offsets[-1] + math.dist(a, b))
    lap = 0
    while True:
        for i, corner in enumerate(CHASE_LOOP):
            d = lap * total + offsets[i]
            if d <= start + 1e-6:
                continue
            if d >= start + length - 1e-6:
                return corners
            corners.append(corner)
        lap += 1


def flee_route(at, escape, laps=0):
    """A fleeing car's way: from distance `at` on the loop, `laps` whole laps and on to the
    point where it leaves, then out to the escape."""
    total = loop_length()
    e = ESCAPES[escape]
    length = (loop_distance(e["leave"]) - at) % total + laps * total
    way = loop_corners_after(at, length) + e["way"]
    return way


def circling_route(at):
    """An escort's way: round the loop for good, from the next corner on."""
    return loop_corners_after(at, loop_length() + 1e-3)


# One row per level: spawn (x, z, yaw), the parking bay (lot index, bay offset along it) or
# None, and where the enemies wait. Levels 5 and 10 are laid out in their own functions.
# Parked enemies are (x, z); a car on the move is a dict: `at` (x, z, yaw) with `way` (its
# route's points) and `stop` (level 2's stop box on the way), or `flee` (its distance along
# the chase loop) or `circle` (the same, for an escort that never leaves the loop).
LEVELS = {
    1: dict(spawn=(0 + 2, -100, 0), park=(0, 0)),
    2: dict(spawn=(-80 + 2, -100, 0), park=(1, 0),
            enemies=[dict(at=(-80, 40, 180), way=[(-80, 0), (-30, 0)], stop=(-50, 0)),
                     dict(at=(-80, 90, 0), way=[(-80, 120), (-30, 120)], stop=(-50, 120))],
            guns=[(-92, 30), (-68, 80)]),
    3: dict(spawn=(80 + 2, -100, 0), park=(2, 0)),
    4: dict(spawn=(-80, 120 - 2, 90), park=(3, 0), enemies=[(8, 90), (52, 10)], kind="EnemyGun"),
    6: dict(spawn=(0 + 2, 240 - 20, 180), park=(4, 0), escape="quay",
            enemies=[dict(flee=30), dict(flee=70), dict(flee=110)]),
    7: dict(spawn=(80 - 2, 230, 180), park=(5, 0)),
    8: dict(spawn=(-80 + 2, -110, 0), park=(6, 0)),
    9: dict(spawn=(80 - 2, 230, 180), park=(7, 0),
            enemies=[(80, 120), (40, 0), (0, -60), (-40, -120)]),
    11: dict(spawn=(0 - 2, 230, 180), park=(8, 0),
             enemies=[(0, 120), (-40, 0), (40, 0), (0, -40)]),
    12: dict(spawn=(-80 + 2, -110, 0), park=(9, 0), escape="quay",
             enemies=[dict(flee=540), dict(flee=600), dict(flee=660), dict(flee=720)]),
    # The boss's car (the marked one) flees; its two escorts circle the loop.
    13: dict(spawn=(80 + 2, -110, 0), park=(10, 0), escape="airfield",
             enemies=[dict(circle=100), dict(flee=340), dict(circle=700)], marked=1),
    14: dict(spawn=(0 + 2, -110, 0), park=(12, 0)),
    15: dict(spawn=(-80 + 2, 230, 180), park=None,
             enemies=[(-80, 120), (-40, 0), (0, 0), (40, 0), (80, -120)]),
}


def parking_point(name, lot, offset=0.0):
    x, z, yaw = LOTS[lot]
    # Bays run along the lot's x; offset picks a bay (metres from the middle).
    r = math.radians(yaw)
    px, pz = x + offset * math.cos(r), z - offset * math.sin(r)
    return place("ParkingPoint", name, [px, 0, pz], yaw, active=False)


def enemy_places(level, points, kind="EnemyCar", marked=None, escape=None):
    """The level's enemies at their places: guns, parked enemy cars (their AI drivers are
    switched on by the instruction's OK; with no route they hold their place) and cars on the
    move, whose routes and stop or escape boxes come with them. `marked` is the index of the
    car whose kill completes level 13."""
    out, routes, boxes = [], [], []
    for i, spec in enumerate(points):
        name = f"Enemy{i + 1}"
        fields = {}
        if isinstance(spec, dict):
            if "flee" in spec or "circle" in spec:
                start = spec.get("flee", spec.get("circle"))
                (x, z), yaw = loop_point(start)
                way = flee_route(start, escape) if "flee" in spec else circling_route(start)
                fields["AIDriver"] = {"MaxSpeed": CHASE_SPEED, "Loop": "circle" in spec}
            else:
                x, z, yaw = spec["at"]
                way = spec["way"]
                fields["AIDriver"] = {"MaxSpeed": STOP_SPEED, "Loop": False}
                boxes.append(obj(f"Stop{i + 1}", pos=[spec["stop"][0], 0, spec["stop"][1]],
                                 components=[box([10, 4, 10], [0, 2, 0], trigger=True),
                                             {"type": "Level2"}]))
            route = f"Route{i + 1}"
            fields["AIDriver"]["Path"] = f"/Levels/Level{level}/Routes/{route}"
            routes.append(obj(route, children=[obj(f"P{k}", pos=[px, 0, pz])
                                               for k, (px, pz) in enumerate(way)]))
        else:
            (x, z), yaw = spec, 180
            if kind == "EnemyCar":
                fields["AIDriver"] = {"MaxSpeed": 0}
        e = place(kind, name, [x, 0.6 if kind == "EnemyCar" else 0, z], yaw)
        e["tag"] = "Enemy"
        if marked == i:
            fields["HealthManager"] = {"level13": True}
        if fields:
            e["overrides"] = {"": fields}
        out.append(e)
    extra = []
    if routes:
        extra.append(obj("Routes", children=routes))
    if boxes:
        extra.append(obj("Stops", children=boxes))
    if escape and routes:
        (bx, bz), size = ESCAPES[escape]["box"]
        extra.append(obj("Escape", pos=[bx, 0, bz], components=[
            box(list(size), [0, size[1] / 2, 0], trigger=True), {"type": "StopChase"}],
            children=[obj("Beacon", pos=[0, 3, 0], scale=[3, 6, 3],
                          components=[mesh(shape="Cylinder", color="#e0303060",
                                           shadows=False)])]))
    return [obj("Enemies", children=out)] + extra


def driving_lesson():
    """Level 1's lesson: the story's three-step tutorial on a canvas of the level's own, so it
    exists only while level 1 is played. Its first step watches either vehicle set's first car
    (only the mode's own one moves); the third ends when the player drives onto the lot."""
    x, z, yaw = LOTS[0]
    tutorial = {"template": "DrivingTutorial", "name": "DrivingTutorial", "active": True,
                "overrides": {"DriveAction": {"TutorialAction": {"Watch": "/Players/Car0"}}},
                "children": [obj("DriveActionMode2", components=[
                    {"type": "TutorialAction",
                     "fields": {"Tutorial": "Lesson/DrivingTutorial", "Step": 1, "Distance": 5,
                                "Watch": "/Players/Mode2Car0"}}])]}
    return [
        obj("Lesson", components=[{"type": "Canvas", "fields": {"ReferenceResolution": [1280, 720]}}],
            children=[tutorial]),
        # The lesson's objective point (level 1's first finish point): the lot around the bay.
        obj("LotZone", pos=[x, 0, z], rot=[0, yaw, 0], active=False, components=[
            box([18, 3, 12], [0, 1.5, 0], trigger=True),
            {"type": "TutorialAction",
             "fields": {"Tutorial": "Lesson/DrivingTutorial", "Step": 3, "PlayerEnters": True}},
            GOAL_ITEM,
        ], children=[obj("Marker", pos=[0, 0.04, 0], scale=[18, 0.04, 12],
                         components=[mesh(shape="Box", color="#f0c03040", shadows=False)])]),
    ]


def road_level(n, spec):
    sx, sz, yaw = spec["spawn"]
    children = [obj("SpawnPoint", pos=[sx, 0.6, sz], rot=[0, yaw, 0])]
    if n == 1:
        children += driving_lesson()
    if spec.get("park") is not None:
        children.append(parking_point("Finish1", *spec["park"]))
    if spec.get("enemies"):
        children += enemy_places(n, spec["enemies"], spec.get("kind", "EnemyCar"),
                                 spec.get("marked"), spec.get("escape"))
    if spec.get("guns"):
        guns = enemy_places(n, spec["guns"], "EnemyGun")[0]
        guns["name"] = "Guns"
        children.append(guns)
    return obj(f"Level{n}", children=children)


def level5():
    plane_content = obj("PlaneContent", children=[
        place("LandingPoint", "LandingPoint", [-230, 0, 280], 90),
    ])
    ship_content = obj("ShipContent", children=[
        obj("ShipGoal", pos=[260, 0, 230], tag="Stop",
            components=[box([40, 6, 16], [0, 2, 0], trigger=True),
                        mesh(shape="Cylinder", color="#30a0f060", shadows=False), GOAL_ITEM]),
    ])
    return obj("Level5", children=[
        plane_content, ship_content,
        obj("SpawnPoint", pos=[-300, 0.6, -90], rot=[0, 0, 0]),
        obj("Mode4_Level5_StrtPoint", pos=[260, 0, -200], rot=[0, 0, 0]),
    ])


def level10():
    # The level record names this bay; mode 3 removes it with the rest of the road content.
    road_content = obj("RoadContent", children=[parking_point("Finish1", 11, 0)])
    ship_content = obj("ShipContent", children=[
        obj("ShipGoal", pos=[300, 0, -180], tag="Stop",
            components=[box([40, 6, 16], [0, 2, 0], trigger=True),
                        mesh(shape="Cylinder", color="#30a0f060", shadows=False), GOAL_ITEM]),
    ])
    return obj("Level10", children=[
        road_content, ship_content,
        obj("SpawnPoint", pos=[80 + 2, 0.6, -110], rot=[0, 0, 0]),
        obj("Mode4_Level10_StrtPoint", pos=[380, 0, 250], rot=[0, 180, 0]),
    ])


# ---------------------------------------------------------------- small templates

def parking_point_template():
    return obj("ParkingPoint", tag="Untagged", components=[
        box([3.2, 2.5, 5.6], [0, 1.25, 0], trigger=True),
        {"type": "PlaneParkPoint", "fields": {"carparking": True}},
        GOAL_ITEM,
    ], children=[
        obj("Marker", pos=[0, 0.03, 0], scale=[3.2, 0.04, 5.6],
            components=[mesh(shape="Box", color="#30d05080", shadows=False)]),
        obj("Beacon", pos=[0, 2.5, 0], scale=[0.5, 5, 0.5],
            components=[mesh(shape="Cylinder", color="#30d05060", shadows=False)]),
    ])


def landing_point_template():
    return obj("LandingPoint", components=[
        box([40, 12, 80], [0, 6, 0], trigger=True),
        {"type": "PlaneParkPoint", "fields": {"carparking": False}},
        GOAL_ITEM,
    ], children=[
        obj("Marker", pos=[0, 0.06, 0], scale=[30, 0.04, 60],
            components=[mesh(shape="Box", color="#f0c03050", shadows=False)]),
    ])


def player_car_template():
    return obj("PlayerCar", tag="Player", components=[
        box([1.8, 0.8, 4.3], [0, 0.5, 0]),
        {"type": "Rigidbody", "fields": {"mass": 1200}},
        {"type": "VehicleController", "fields": {}},
        {"type": "PlayerControls"},
        {"type": "MinimapItem", "fields": {"Color": "#40e060"}},
    ], children=[
        obj("Body", pos=[0, -0.05, 0], components=[mesh("car_saloon")]),
    ])


def player_plane_template():
    return obj("PlayerPlane", tag="Player", components=[
        box([1.2, 0.9, 7], [0, 0.75, 0]),
        box([9, 0.15, 1.6], [0, 1.0, 0.2]),
        {"type": "Rigidbody", "fields": {"mass": 1000}},
        {"type": "PlaneController"},
        {"type": "PlayerControls", "fields": {"PlaneThrottleStart": 0}},
        {"type": "MinimapItem", "fields": {"Color": "#40e060"}},
    ], children=[
        obj("Body", pos=[0, 1.1, 0], components=[mesh("plane")]),
    ])


def shared_model_templates():
    """One-line model templates the town places (a road piece, a runway, bays)."""
    return {
        "RoadStraight": obj("RoadStraight", components=[mesh("road_straight", shadows=False)]),
        "RoadCrossing": obj("RoadCrossing", components=[mesh("road_crossing", shadows=False)]),
        "Runway": obj("Runway", components=[mesh("runway", shadows=False)]),
        "ParkingBays": obj("ParkingBays", components=[mesh("parking_bays", shadows=False)]),
    }


def dumps(value, indent=0, width=100):
    """JSON as the scene files are written: a value on one line when it fits in `width`
    columns, otherwise one member or element per line, two spaces deeper."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(name, node):
    node = dict(node)
    node.pop("name", None)  # a placement names the instance
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        f.write(dumps(node) + "\n")


def main():
    for name, node in shared_model_templates().items():
        write(name, node)
    write("Town", town())
    for n in range(1, 16):
        if n == 5:
            node = level5()
        elif n == 10:
            node = level10()
        else:
            node = road_level(n, LEVELS[n])
        write(f"Level{n:02d}", node)
    write("ParkingPoint", parking_point_template())
    write("LandingPoint", landing_point_template())
    write("PlayerCar", player_car_template())
    write("PlayerPlane", player_plane_template())


if __name__ == "__main__":
    main()
