#!/usr/bin/env python3
"""Writes assets/scenes/Showcase.json: a town by a lake that shows the visual kit at the scale
of a busy level (about 2,000 placed models, 20 vehicles, water, 5,000 live particles), for
screenshots and bench/desktop_frame.

    python3 tools/make_showcase.py [OUTPUT_FILE]

Placements come from a fixed-seed generator, so the file is the same on every run.
"""

import json
import os
import random
import sys


def mesh(model, colour=None):
    fields = {"Model": "models/%s.gltf" % model}
    if colour:
        fields["Color"] = colour
    return {"components": [{"type": "MeshRenderer", "fields": fields}]}


def place(template, name, x, z, yaw=0.0, y=0.0):
    return {"template": template, "name": name,
            "transform": {"position": [round(x, 2), round(y, 2), round(z, 2)],
                          "rotation": [0, round(yaw, 1), 0]}}


def build():
    rng = random.Random(17)
    templates = {name: mesh(model) for name, model in [
        ("TreeRound", "tree_round"), ("TreePine", "tree_pine"), ("BuildingLow", "building_low"),
        ("BuildingMid", "building_mid"), ("BuildingTall", "building_tall"), ("Barrel", "barrel"),
        ("Crate", "crate"), ("Fence", "fence"), ("RoadStraight", "road_straight"),
        ("RoadCrossing", "road_crossing"), ("RoadBend", "road_bend"), ("RoadRamp", "road_ramp"),
        ("Runway", "runway"), ("ParkingBays", "parking_bays"), ("CarSaloon", "car_saloon"),
        ("CarPickup", "car_pickup"), ("CarCoupe", "car_coupe"), ("CarJeep", "car_jeep"),
        ("CarEnemy", "car_enemy"), ("Truck", "truck"), ("Bus", "bus"), ("Plane", "plane"),
        ("Ship", "ship"), ("Soldier", "enemy_soldier"), ("Civilian", "civilian"),
    ]}
    # Vehicles and people show on the minimap: traffic yellow, enemies red, the player green.
    def icon(template, colour):
        template["components"].append({"type": "MinimapItem", "fields": {"Color": colour}})
    for name in ("CarPickup", "CarCoupe", "CarJeep", "Truck", "Bus", "Ship", "Plane"):
        icon(templates[name], "#f0d040")
    icon(templates["CarEnemy"], "#e03030")
    icon(templates["Soldier"], "#e03030")
    templates["PlayerCar"] = mesh("car_saloon")
    icon(templates["PlayerCar"], "#40e060")
    templates["Fountain"] = {"components": [{"type": "ParticleSystem", "fields": {
        "Rate": 500, "MaxParticles": 520, "Lifetime": 1.0, "Speed": 7, "Spread": 12,
        "StartSize": 0.35, "EndSize": 0.15, "StartColor": [0.75, 0.9, 1.0, 0.9],
        "EndColor": [0.85, 0.95, 1.0, 0.0], "Gravity": 1}}]}

    objects = [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [-6, 22, -40], "rotation": [22, 28, 0]},
         "components": [{"type": "Camera", "fields": {"FarClip": 800}}]},
        {"name": "Sun", "transform": {"rotation": [50, -35, 0]},
         "components": [{"type": "Light", "fields": {"Intensity": 1.0, "Shadows": True}}]},
        {"name": "Sky", "components": [{"type": "SkySettings", "fields": {
            "AmbientColor": [0.45, 0.47, 0.52], "Fog": True, "FogColor": [0.75, 0.85, 0.95],
            "FogStart": 120, "FogEnd": 700}}]},
        {"name": "Ground", "transform": {"position": [-100, 0, 150], "scale": [32, 1, 45]},
         "components": [{"type": "MeshRenderer", "fields": {"Shape": "Plane",
                                                            "Color": "#5f8a3c"}}]},
        {"name": "SeaBed", "transform": {"position": [160, -3, 150], "scale": [20, 1, 45]},
         "components": [{"type": "MeshRenderer", "fields": {"Shape": "Plane",
                                                            "Color": "#8a7a55"}}]},
        {"name": "Lake", "transform": {"position": [160, 0, 150]},
         "components": [{"type": "WaterSurface", "fields": {"Size": [200, 450],
                                                            "Quality": "Medium"}}]},
    ]
    # The main road north from the camera, a crossing, a bend to the east and a ramp.
    for i in range(14):
        objects.append(place("RoadStraight", "Road%d" % i, 0, -30 + i * 10))
    objects.append(place("RoadCrossing", "Crossing", 0, 110))
    for i in range(5):
        objects.append(place("RoadStraight", "EastRoad%d" % i, 10 + i * 10, 110, 90))
    objects.append(place("RoadBend", "Bend", 0, 120, 180))
    objects.append(place("RoadRamp", "Ramp", 0, -40, 180))
    objects.append(place("ParkingBays", "Parking", -14, 20, 90))
    objects.append(place("Runway", "Runway", -60, 150))
    objects.append(place("Plane", "Plane", -60, 70))
    objects.append(place("Ship", "Ship", 80, 40, -30))

    # Twenty vehicles: the player's saloon in front of the camera, traffic further on.
    cars = ["CarSaloon", "CarPickup", "CarCoupe", "CarJeep", "CarEnemy", "Truck", "Bus"]
    objects.append(place("PlayerCar", "PlayerCar", 1.8, -18))
    objects.append({"name": "Minimap", "components": [{"type": "Minimap", "fields": {
        "Target": "PlayerCar", "Range": 90, "Size": 230}}]})
    for i in range(19):
        lane = 1.8 if i % 2 == 0 else -1.8
        objects.append(place(cars[(i + 1) % len(cars)], "Vehicle%d" % i, lane, -6 + i * 7,
                             0 if lane > 0 else 180))
    for i in range(8):
        objects.append(place("Soldier", "Soldier%d" % i, 7 + (i % 4) * 1.5, 30 + (i // 4) * 2,
                             200))
        objects.append(place("Civilian", "Civilian%d" % i, -7 - (i % 4) * 1.5, 5 + i * 3, 90))

    # The town: blocks of buildings both sides of the road, then trees, fences and clutter.
    count = 0
    heights = ["BuildingLow", "BuildingMid", "BuildingTall"]
    for row in range(12):
        for side in (-1, 1):
            for col in range(3):
                x = side * (16 + col * 16)
                z = -20 + row * 16
                if (x < -40 and z > 60) or (x > 0 and z < 130):
                    continue  # the runway, and the view east to the lake
                objects.append(place(heights[rng.randrange(3)], "Building%d" % count, x, z,
                                     rng.choice([0, 90, 180, 270])))
                count += 1
    kinds = ["TreeRound", "TreePine", "TreePine", "Barrel", "Crate", "Fence"]
    placed = 0
    while placed < 2000 - count - 62:
        x = rng.uniform(-220, 55)
        z = rng.uniform(-40, 360)
        if abs(x) < 9 or (-85 < x < -35 and 40 < z < 260) or (-20 < x < 58 and 100 < z < 120):
            continue  # keep the roads and the runway clear
        kind = kinds[rng.randrange(len(kinds))]
        objects.append(place(kind, "%s%d" % (kind, placed), x, z, rng.uniform(0, 360)))
        placed += 1

    # Ten fountains of 500 live particles each along the shore.
    for i in range(10):
        objects.append({"template": "Fountain", "name": "Fountain%d" % i,
                        "transform": {"position": [62, 0.5, 10 + i * 14],
                                      "rotation": [-90, 0, 0]}})
    return {"templates": templates, "objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "scenes",
                                                             "Showcase.json")
    scene = build()
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene, f, separators=(",", ":"))
        f.write("\n")
    models = sum(1 for o in scene["objects"] if "template" in o
                 and "Model" in json.dumps(scene["templates"][o["template"]]))
    print("make_showcase.py: %d objects (%d models) in %s" % (len(scene["objects"]), models,
                                                              os.path.normpath(out)))


if __name__ == "__main__":
    main()
