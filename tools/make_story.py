#!/usr/bin/env python3
"""Writes the six stories' in-level texts as templates under assets/templates/.

- StoryInstructions.json: the AutoType of the gameplay scene with the fifteen instructions
  of every mode (references are left for the scene to set where it places the template).
- StoryCutscenes.json: a full-screen interface root with Mode0..Mode5, each holding that
  mode's cutscenes (picture, caption, Skip button), all hidden until the handler shows one.
- DrivingTutorial.json: the step-by-step driving lesson of the first level of the first mode.

The stories are told below, one table per mode, so a writer edits one place and reruns this
script. Pictures are drawn from plain coloured rectangles, laid out by anchors so they fill any
screen. Deterministic: the same files every run.
"""
import json
import sys
from pathlib import Path

LETTER_CLIP = "audio/letter.wav"
CAPTION_LETTER_SECONDS = 0.04  # game time between caption letters

# ---------------------------------------------------------------------------------------------
# Controls, said the same way in every text.
DRIVE = "Drive with W/S and steer with A/D (on screen: the pedals and the wheel)"
SHOOT = "click or tap an enemy to shoot it"
CAMERA = "C or the camera button switches the view"
PARK = "park in the bay until the bar fills"
PLANE = "Shift/Ctrl set the throttle, S/W lift and lower the nose, A/D roll, Q/E turn (or use the on-screen stick)"
SHIP = "W or the on-screen stick opens the throttle, A/D steer; the boat has no reverse, so keep off the shallows"
MOVE = "Drive with W/S and A/D or the on-screen controls"
HANDBRAKE = "Space or the handbrake button"
LONGEST_INSTRUCTION = 180  # letters: about three lines of the instruction panel

# ---------------------------------------------------------------------------------------------
# The stories. Instructions are by level (1..15). Cutscenes are by the object name the handler
# and the instruction use; "timed" ones are shown and ended by the gameplay code itself.
STORIES = [
    {
        "title": "Story 1: The Courier",
        "instructions": [
            f"Your first day as a courier! {DRIVE}. Follow the green markers, then {PARK}.",
            f"Two Black Wheels cars block the depot: {SHOOT}, and take out both. {MOVE}.",
            f"Take the pickup to the shop. {DRIVE}, then {PARK}.",
            f"Gang cars lurk along the market road: {SHOOT}. {MOVE}.",
            f"The bridge is closed, so fly the parcels over. {PLANE}. Land on the yellow strip.",
            f"Three gang cars flee round town to the red beacon: {SHOOT}; stop all three before one escapes. {MOVE}.",
            f"Fragile parcels today! {DRIVE}; {HANDBRAKE} takes tight corners.",
            f"Park the pickup at the warehouse. {DRIVE}, then {PARK}.",
            f"The gang stole our trucks. Stop four of their cars: {SHOOT}. {MOVE}.",
            f"No clock this time: take the long road out of town. {DRIVE}. {CAMERA}.",
            f"Shoot four gang cars in the car park ({SHOOT}). The bay counts only after that; then {PARK}.",
            f"Four gang cars race round town for the red beacon: {SHOOT}; stop all four before one escapes. {MOVE}.",
            f"The gang boss flees in the marked car for the red beacon; two escorts only circle. Shoot it (click or tap) before it escapes. {MOVE}.",
            f"Bring the pickup home before the shops close. {DRIVE}; {HANDBRAKE} helps in the bends.",
            f"Showdown at the depot! Stop five Black Wheels cars: {SHOOT}. {MOVE}.",
        ],
        "cutscenes": {
            "Cutscene0": ("Welcome to Longroad! Your uncle's courier firm needs a new driver, and "
                          "today that driver is you. The first parcels are waiting in the car.",
                          "town_day"),
            "Cutscene1": ("The van is loaded to the roof. The Black Wheels gang wants our routes, "
                          "so the shop owners are counting on us to keep delivering.",
                          "van_depot"),
            "Cutscene2": ("Bad news: the gang broke into the yard last night and drove off with our "
                          "trucks. Time to get them back.",
                          "town_night"),
            "Cutscene3": ("The Black Wheels are finished. Every shop in Longroad gets its parcels "
                          "again, and your uncle says the firm is yours one day. Well driven!",
                          "sunset_win"),
        },
    },
    {
        "title": "Story 2: Night Patrol",
        "instructions": [
            f"Your first night on patrol. {DRIVE}. Follow the green markers, then {PARK}.",
            f"Two smugglers' cars ignore the stop sign: {SHOOT}, and stop both. {MOVE}.",
            f"Watch the docks from the unmarked car. {DRIVE}, then {PARK}.",
            f"Vipers guard the old road: {SHOOT}. {MOVE}.",
            f"Follow the smugglers from the air. {PLANE}. Land on the yellow strip.",
            f"Three Viper cars flee round town to the red beacon: {SHOOT}; stop all three before one escapes. {MOVE}.",
            f"Drive the witness to the station. {DRIVE}; {HANDBRAKE} takes tight corners.",
            f"Stake out the warehouse unseen. {DRIVE}, then {PARK}.",
            f"The Vipers move their cargo tonight. Stop four of their cars: {SHOOT}. {MOVE}.",
            f"No clock tonight: patrol the quiet hill road. {DRIVE}. {CAMERA}.",
            f"Shoot four Viper cars at their hideout ({SHOOT}). The bay counts only after that; then {PARK}.",
            f"Four Viper cars break out and race for the red beacon: {SHOOT}; stop all four before one escapes. {MOVE}.",
            f"The Viper boss flees in the marked car for the red beacon; two escorts only circle. Shoot it (click or tap) before it escapes. {MOVE}.",
            f"Take the unmarked car back before dawn. {DRIVE}; {HANDBRAKE} helps in the bends.",
            f"The last raid! Stop five Viper cars: {SHOOT}. {MOVE}.",
        ],
        "cutscenes": {
            "Cutscene0": ("Officer, welcome to the night shift. A smuggling ring called the Vipers "
                          "has come to town. Your patrol car is ready.",
                          "police_night"),
            "Cutscene1": ("A tip-off: the Vipers meet at the docks. Take the unmarked car, so "
                          "nobody sees the police coming.",
                          "docks_night"),
            "Cutscene2": ("We know where the cargo is. Tonight the Vipers will try to move it, "
                          "and tonight we stop them.",
                          "town_night"),
            "Cutscene3": ("The Vipers are behind bars and the streets are quiet again. The chief "
                          "pins a medal on your jacket. Great work, officer!",
                          "police_win"),
        },
    },
    {
        "title": "Story 3: Valley Ranger",
        "instructions": [
            f"Welcome, new ranger of Green Valley! {DRIVE}. Follow the green markers, then {PARK}.",
            f"Poachers in the valley! Two of their cars: {SHOOT}, and stop both. {MOVE}.",
            f"Take the supply truck to the ranger station. {DRIVE}, then {PARK}.",
            f"Poachers hide along the forest track: {SHOOT}. {MOVE}.",
            f"Search the hills from the air. {PLANE}. Land on the yellow strip.",
            f"Three poacher trucks flee round town to the red beacon: {SHOOT}; stop all three before one escapes. {MOVE}.",
            f"Carry the hurt deer to the vet. {DRIVE}; {HANDBRAKE} takes tight corners.",
            f"Bring the truck to the old bridge. {DRIVE}, then {PARK}.",
            f"The poachers' boss sends his cars. Stop four of them: {SHOOT}. {MOVE}.",
            f"No clock today: drive around the lake at your own pace. {DRIVE}. {CAMERA}.",
            f"Shoot four poacher cars at their camp ({SHOOT}). The bay counts only after that; then {PARK}.",
            f"Four poacher cars race round town for the red beacon: {SHOOT}; stop all four before one escapes. {MOVE}.",
            f"The poacher chief flees in the marked car for the red beacon; two escorts only circle. Shoot it (click or tap) before it escapes. {MOVE}.",
            f"Drive back to the station before the storm. {DRIVE}; {HANDBRAKE} helps in the bends.",
            f"Save the valley! Stop five poacher cars: {SHOOT}. {MOVE}.",
        ],
        "cutscenes": {
            "Cutscene0": ("Green Valley is home to deer, bears and eagles, and now to you, its new "
                          "ranger. Let's learn the roads first.",
                          "valley_day"),
            "Cutscene1": ("The ranger station is out of food for the animals. Load the truck and "
                          "take the mountain road.",
                          "truck_forest"),
            "Cutscene2": ("We found the poachers' camp near the lake. Their boss is angry, and his "
                          "men are coming.",
                          "camp_dusk"),
            "Cutscene3": ("The poachers are gone for good. The deer graze by the lake, the eagles "
                          "fly over the hills, and the valley is safe. Thank you, ranger!",
                          "valley_win"),
            "L2_CutScene": ("Engines in the forest! Two poacher cars are heading for the deer. "
                            "Get ready to stop them.",
                            "poachers"),
            "L3_Cutscene": ("The food is unloaded. The animals have enough for the winter.",
                            "station"),
            "L8_Cutscene": ("From the bridge you spot the poachers' tracks in the mud. Now we know "
                            "where they hide.",
                            "bridge"),
        },
    },
    {
        "title": "Story 4: Harbour Guard",
        "instructions": [
            f"Captain, patrol the harbour roads. {DRIVE}. Follow the green markers, then {PARK}.",
            f"Two pirate cars raid the fish market: {SHOOT}, and stop both. {MOVE}.",
            f"Take the harbour jeep to the lighthouse. {DRIVE}, then {PARK}.",
            f"Pirates hide between the containers: {SHOOT}. {MOVE}.",
            f"To the patrol boat! {SHIP}. Sail into the blue goal.",
            f"Three pirate cars flee round town to the red beacon: {SHOOT}; stop all three before one escapes. {MOVE}.",
            f"Drive the harbour master to his meeting. {DRIVE}; {HANDBRAKE} takes tight corners.",
            f"Drive the jeep to the boat sheds. {DRIVE}, then {PARK}.",
            f"Pirate cars carry the stolen cargo. Stop four of them: {SHOOT}. {MOVE}.",
            f"Back on the water, no clock this time. {SHIP}. Sail into the blue goal.",
            f"Shoot four pirate cars on the pier ({SHOOT}). The bay counts only after that; then {PARK}.",
            f"Four pirate cars race round town for the red beacon: {SHOOT}; stop all four before one escapes. {MOVE}.",
            f"The pirate captain flees in the marked car for the red beacon; two escorts only circle. Shoot it (click or tap) before it escapes. {MOVE}.",
            f"Take the jeep back before the tide turns. {DRIVE}; {HANDBRAKE} helps in the bends.",
            f"The pirates' last stand! Stop five pirate cars: {SHOOT}. {MOVE}.",
        ],
        "cutscenes": {
            "Cutscene0": ("Ahoy, Captain! Pirates have been stealing from the harbour every night. "
                          "The harbour guard is counting on you, on land and at sea.",
                          "harbour_day"),
            "Cutscene1": ("The lighthouse keeper saw strange lights out at sea. Take the jeep and "
                          "ask what he knows.",
                          "lighthouse"),
            "Cutscene2": ("The harbour is safe, the cargo is back and the pirates sail no more. "
                          "Three cheers for the Captain!",
                          "harbour_win"),
            "Level15_CutScene": ("The last pirate car is stopped. Their ship turns away from the "
                                 "harbour for good.",
                                 "ship_leaving"),
        },
    },
    {
        "title": "Story 5: Desert Convoy",
        "instructions": [
            f"Dry Springs needs supplies. {DRIVE}. Follow the green markers, then {PARK}.",
            f"Bandits on the desert road! Two cars: {SHOOT}, and stop both. {MOVE}.",
            f"Take the water truck to the well. {DRIVE}, then {PARK}.",
            f"Bandits wait behind the dunes: {SHOOT}. {MOVE}.",
            f"Fly the medicine over the canyon. {PLANE}. Land on the yellow strip.",
            f"Three bandit cars flee round town to the red beacon: {SHOOT}; stop all three before one escapes. {MOVE}.",
            f"Ease the water truck over the rocks. {DRIVE}; {HANDBRAKE} takes tight corners.",
            f"Bring the water truck into the town square. {DRIVE}, then {PARK}.",
            f"The bandits attack the camp. Stop four of their cars: {SHOOT}. {MOVE}.",
            f"No clock today: cross the salt flats at your own pace. {DRIVE}. {CAMERA}.",
            f"Shoot four bandit cars at the oasis ({SHOOT}). The bay counts only after that; then {PARK}.",
            f"Four bandit cars race round town for the red beacon: {SHOOT}; stop all four before one escapes. {MOVE}.",
            f"The bandit chief flees in the marked car for the red beacon; two escorts only circle. Shoot it (click or tap) before it escapes. {MOVE}.",
            f"Get home before the sandstorm. {DRIVE}; {HANDBRAKE} helps in the bends.",
            f"Free the desert road! Stop five bandit cars: {SHOOT}. {MOVE}.",
        ],
        "cutscenes": {
            "Cutscene0": ("The only road to Dry Springs crosses the desert, and bandits rule it. "
                          "The town needs food, water and a brave driver.",
                          "desert_day"),
            "Cutscene1": ("The town's well is almost dry. Fill the water truck and bring it in "
                          "before the heat of the day.",
                          "water_truck"),
            "Cutscene2": ("The bandits are gone and the desert road is open. Dry Springs throws a "
                          "party in your honour. Well done, driver!",
                          "desert_win"),
            "L2_CutScene": ("Dust clouds on the horizon: two bandit cars are coming for the "
                            "convoy. Get ready!",
                            "bandits"),
            "L3_Cutscene": ("The well is full again. The children of Dry Springs run to drink.",
                            "well"),
            "L8_Cutscene": ("The town square fills with people. The water truck made it!",
                            "square"),
        },
    },
    {
        "title": "Story 6: The Great Escape",
        "instructions": [
            f"You were framed: get out of the city! {DRIVE}. Follow the green markers, then {PARK}.",
            f"Two fake police cars block your way: {SHOOT}, and stop both. {MOVE}.",
            f"Swap to the getaway car in the old garage. {DRIVE}, then {PARK}.",
            f"The crooks' men wait along the highway: {SHOOT}. {MOVE}.",
            f"Escape by air! {PLANE}. Land on the yellow strip.",
            f"Three crooks' cars flee round town to the red beacon: {SHOOT}; stop all three before one escapes. {MOVE}.",
            f"Slip through the back streets. {DRIVE}; {HANDBRAKE} takes tight corners.",
            f"Hide the getaway car in the parking tower. {DRIVE}, then {PARK}.",
            f"The crooks hunt you down. Stop four of their cars: {SHOOT}. {MOVE}.",
            f"No clock now, nobody follows you: cross the hills. {DRIVE}. {CAMERA}.",
            f"Shoot four cars at the crooks' hideout ({SHOOT}). The bay counts only after that; then {PARK}.",
            f"Four crooks' cars race to the red beacon to warn their boss: {SHOOT}; stop all four before one escapes. {MOVE}.",
            f"The real thief flees in the marked car for the red beacon; two escorts only circle. Shoot it (click or tap) before it escapes. {MOVE}.",
            f"Take the proof to the court house. {DRIVE}; {HANDBRAKE} helps in the bends.",
            f"Clear your name! Stop five crooks' cars: {SHOOT}. {MOVE}.",
        ],
        "cutscenes": {
            "Cutscene0": ("Someone robbed the city bank and left your car at the scene. Nobody "
                          "believes you. The only way out is to run and find the real thief.",
                          "city_alarm"),
            "Cutscene1": ("An old friend has a fast car hidden in a garage across town. Get there "
                          "before the crooks do.",
                          "garage"),
            "Cutscene2": ("The proof is in, the real thief is caught, and the judge says you are "
                          "free. What a ride!",
                          "escape_win"),
            "L2_CutScene": ("Sirens behind you, but those are not real police cars. The crooks "
                            "sent them. Get ready!",
                            "fake_police"),
            "L3_Cutscene": ("The getaway car is yours. Its radio picks up the crooks' calls.",
                            "garage_inside"),
            "L8_Cutscene": ("From the top of the tower you see the crooks' hideout. Now you know "
                            "where to look.",
                            "tower_view"),
        },
    },
]

# The cutscenes the handler indexes, in its array order (openings of levels 1, 3, 9 where the
# mode has one, then the closing one).
OPENING_AND_CLOSING = {0: 4, 1: 4, 2: 4, 3: 3, 4: 3, 5: 3}
# Closing cutscenes complete the level themselves; mode 3's closing pair is timed by the handler.
LAST_LEVEL = {0: "Cutscene3", 1: "Cutscene3", 2: "Cutscene3", 4: "Cutscene2", 5: "Cutscene2"}
# Shown and ended by the gameplay code on a timer: a caption's own end would hand over to the
# level's instruction a second time, or complete a second task, so these carry no CutsceneText
# and no Skip.
TIMED = {"L2_CutScene", "L3_Cutscene", "L8_Cutscene", "Level15_CutScene"}
TIMED_BY_MODE = {3: {"Cutscene2"}}

# ---------------------------------------------------------------------------------------------
# Interface helpers.


def stretch(x0=0.0, y0=0.0, x1=1.0, y1=1.0):
    """A rectangle spanning the given fractions of its parent."""
    anchors = [round(v, 4) for v in (x0, y0, x1, y1)]
    return {"type": "RectTransform",
            "fields": {"AnchorMin": anchors[:2], "AnchorMax": anchors[2:], "SizeDelta": [0, 0]}}


def box(name, x0, y0, x1, y1, colour):
    return {"name": name,
            "components": [stretch(x0, y0, x1, y1),
                           {"type": "Image", "fields": {"Color": colour, "RaycastTarget": False}}]}


def text(name, x0, y0, x1, y1, value, size, colour="#ffffff", align="MiddleCenter"):
    return {"name": name,
            "components": [stretch(x0, y0, x1, y1),
                           {"type": "Text", "fields": {"Text": value, "FontSize": size,
                                                       "Color": colour, "Alignment": align}}]}


def button(name, x0, y0, x1, y1, colour, label, on_click):
    return {"name": name,
            "components": [stretch(x0, y0, x1, y1),
                           {"type": "Image", "fields": {"Color": colour}},
                           {"type": "Button", "fields": {"OnClick": on_click}}],
            "children": [text("Label", 0, 0, 1, 1, label, 28)]}


# ---------------------------------------------------------------------------------------------
# Pictures: a sky, a ground and a few things on it, all boxes in anchor units (0..1 of the
# screen, y up), then fitted above the caption band.

SKIES = {
    "day": ["#8ecae6", "#a9d6ec", "#c5e3f2", "#e0f0f8"],
    "dusk": ["#3d2c5e", "#7a4a7a", "#c96f6f", "#f2a65a"],
    "night": ["#0b1a2e", "#12233d", "#1a2f4d", "#243b5e"],
    "desert": ["#f4c27a", "#f7d08a", "#f9dc9c", "#fbe8b6"],
}


def sky(kind):
    bands = SKIES[kind]
    step = 1.0 / len(bands)
    return [box(f"Sky{i}", 0, 1 - (i + 1) * step, 1, 1 - i * step, c)
            for i, c in enumerate(bands)]


def ground(colour, top=0.42):
    return [box("Ground", 0, 0, 1, top, colour)]


def road(y=0.3):
    parts = [box("Road", 0, y - 0.06, 1, y + 0.06, "#4a4a4a")]
    parts += [box(f"Dash{i}", 0.04 + i * 0.12, y - 0.008, 0.1 + i * 0.12, y + 0.008, "#f5f5f5")
              for i in range(8)]
    return parts


def water(top=0.42, colour="#1e6fa8"):
    parts = [box("Water", 0, 0, 1, top, colour)]
    parts += [box(f"Wave{i}", 0.05 + i * 0.16, top - 0.05 - (i % 2) * 0.05, 0.13 + i * 0.16,
                  top - 0.04 - (i % 2) * 0.05, "#8fc9f0") for i in range(6)]
    return parts


def sun(x, y, colour="#ffe066", size=0.07):
    return [box("Sun", x, y, x + size * 0.56, y + size, colour)]


def buildings(x0, x1, base, lit=False, colour="#6d6d7a", name="Town"):
    parts = []
    heights = [0.22, 0.32, 0.18, 0.28, 0.36, 0.2]
    width = (x1 - x0) / len(heights)
    for i, h in enumerate(heights):
        left = x0 + i * width
        parts.append(box(f"{name}{i}", left + 0.004, base, left + width - 0.004, base + h, colour))
        window = "#ffd54f" if lit else "#b3c7d6"
        for j in range(int(h / 0.08)):
            wy = base + 0.03 + j * 0.08
            parts.append(box(f"{name}{i}Window{j}", left + width * 0.3, wy, left + width * 0.7,
                             wy + 0.035, window))
    return parts


def trees(x0, x1, base, count=5, colour="#2e7d32"):
    parts = []
    step = (x1 - x0) / count
    for i in range(count):
        x = x0 + i * step + step * 0.3
        parts.append(box(f"Trunk{i}", x + 0.012, base, x + 0.02, base + 0.05, "#6d4c41"))
        parts.append(box(f"Crown{i}", x, base + 0.04, x + 0.032, base + 0.13 + (i % 2) * 0.03,
                         colour))
    return parts


def car(name, x, y, colour, length=0.14, cabin="#cfe8ff"):
    return [box(f"{name}Body", x, y + 0.02, x + length, y + 0.07, colour),
            box(f"{name}Cabin", x + length * 0.25, y + 0.07, x + length * 0.7, y + 0.11, cabin),
            box(f"{name}WheelL", x + length * 0.12, y, x + length * 0.26, y + 0.035, "#1b1b1b"),
            box(f"{name}WheelR", x + length * 0.7, y, x + length * 0.84, y + 0.035, "#1b1b1b")]


def truck(name, x, y, colour, cargo="#eeeeee"):
    return [box(f"{name}Cargo", x, y + 0.02, x + 0.16, y + 0.15, cargo),
            box(f"{name}Cab", x + 0.16, y + 0.02, x + 0.22, y + 0.11, colour),
            box(f"{name}Window", x + 0.18, y + 0.07, x + 0.215, y + 0.1, "#cfe8ff"),
            box(f"{name}WheelL", x + 0.02, y, x + 0.05, y + 0.035, "#1b1b1b"),
            box(f"{name}WheelM", x + 0.1, y, x + 0.13, y + 0.035, "#1b1b1b"),
            box(f"{name}WheelR", x + 0.175, y, x + 0.205, y + 0.035, "#1b1b1b")]


def plane(x, y, colour="#fafafa"):
    return [box("PlaneBody", x, y, x + 0.2, y + 0.04, colour),
            box("PlaneWing", x + 0.07, y - 0.03, x + 0.11, y + 0.07, "#c62828"),
            box("PlaneTail", x, y + 0.04, x + 0.025, y + 0.09, "#c62828")]


def boat(name, x, y, hull="#fafafa", cabin="#1565c0"):
    return [box(f"{name}Hull", x, y, x + 0.2, y + 0.05, hull),
            box(f"{name}Cabin", x + 0.06, y + 0.05, x + 0.13, y + 0.1, cabin),
            box(f"{name}Mast", x + 0.09, y + 0.1, x + 0.1, y + 0.18, "#5d4037")]


def lighthouse(x, base):
    return [box("TowerLow", x, base, x + 0.05, base + 0.12, "#fafafa"),
            box("TowerMid", x, base + 0.12, x + 0.05, base + 0.22, "#c62828"),
            box("TowerTop", x, base + 0.22, x + 0.05, base + 0.3, "#fafafa"),
            box("Lamp", x + 0.01, base + 0.3, x + 0.04, base + 0.34, "#ffeb3b")]


def stars():
    spots = [(0.1, 0.9), (0.22, 0.82), (0.35, 0.93), (0.5, 0.86), (0.63, 0.95), (0.9, 0.84)]
    return [box(f"Star{i}", x, y, x + 0.004, y + 0.007, "#fff8e1") for i, (x, y) in enumerate(spots)]


def banner(value, colour="#ffd54f"):
    return [text("Banner", 0.1, 0.6, 0.9, 0.8, value, 56, colour)]


PICTURES = {
    # Story 1
    "town_day": lambda: sky("day") + sun(0.82, 0.8) + ground("#7cb342") + buildings(0.05, 0.55, 0.36)
    + trees(0.6, 0.95, 0.36) + road() + car("Player", 0.3, 0.27, "#c62828"),
    "van_depot": lambda: sky("day") + sun(0.12, 0.82) + ground("#8d8d8d") + buildings(0.45, 0.95, 0.36, colour="#8d6e63")
    + road() + truck("Van", 0.2, 0.27, "#1565c0") + car("Gang", 0.7, 0.27, "#212121"),
    "town_night": lambda: sky("night") + stars() + sun(0.85, 0.8, "#fff8e1") + ground("#33432b")
    + buildings(0.05, 0.95, 0.36, lit=True, colour="#37474f") + road()
    + car("Gang1", 0.2, 0.27, "#212121") + car("Gang2", 0.55, 0.27, "#212121"),
    "sunset_win": lambda: sky("dusk") + sun(0.45, 0.5, "#ffb74d", 0.12) + ground("#5d7b3a")
    + buildings(0.05, 0.4, 0.36, lit=True) + road() + car("Player", 0.55, 0.27, "#c62828")
    + banner("The town is safe!"),
    # Story 2
    "police_night": lambda: sky("night") + stars() + ground("#2f3b2f") + buildings(0.05, 0.6, 0.36, lit=True)
    + road() + car("Police", 0.62, 0.27, "#eceff1", cabin="#1e88e5")
    + [box("SirenRed", 0.67, 0.38, 0.69, 0.4, "#e53935"), box("SirenBlue", 0.69, 0.38, 0.71, 0.4, "#1e88e5")],
    "docks_night": lambda: sky("night") + stars() + water() + boat("Cargo", 0.55, 0.3, "#455a64", "#263238")
    + [box("Pier", 0.0, 0.36, 0.45, 0.42, "#5d4037")] + car("Unmarked", 0.1, 0.42, "#546e7a"),
    "police_win": lambda: sky("dusk") + sun(0.7, 0.55, "#ffcc80", 0.1) + ground("#4e6b3a")
    + buildings(0.05, 0.45, 0.36, lit=True) + road() + car("Police", 0.5, 0.27, "#eceff1", cabin="#1e88e5")
    + banner("Case closed!"),
    # Story 3
    "valley_day": lambda: sky("day") + sun(0.2, 0.8) + ground("#689f38") + trees(0.02, 0.98, 0.36, 9)
    + road() + car("Ranger", 0.4, 0.27, "#558b2f"),
    "truck_forest": lambda: sky("day") + ground("#558b2f") + trees(0.0, 1.0, 0.36, 10, "#1b5e20")
    + road() + truck("Supply", 0.35, 0.27, "#33691e", "#a1887f"),
    "camp_dusk": lambda: sky("dusk") + ground("#3e5c2a") + water(0.3, "#3b5f8a")
    + [box("Tent1", 0.6, 0.36, 0.68, 0.46, "#8d6e63"), box("Tent2", 0.72, 0.36, 0.8, 0.44, "#6d4c41")]
    + car("Poacher", 0.3, 0.36, "#212121"),
    "valley_win": lambda: sky("day") + sun(0.75, 0.78) + ground("#7cb342") + trees(0.02, 0.5, 0.36, 5)
    + [box("Deer", 0.6, 0.38, 0.66, 0.42, "#a1887f"), box("DeerHead", 0.655, 0.42, 0.67, 0.45, "#a1887f")]
    + banner("The valley is safe!"),
    "poachers": lambda: sky("day") + ground("#558b2f") + trees(0.0, 0.5, 0.36, 5, "#1b5e20") + road()
    + car("Poacher1", 0.55, 0.27, "#212121") + car("Poacher2", 0.78, 0.27, "#212121"),
    "station": lambda: sky("day") + sun(0.85, 0.8) + ground("#689f38")
    + [box("Station", 0.55, 0.36, 0.85, 0.56, "#8d6e63"), box("Roof", 0.53, 0.56, 0.87, 0.6, "#4e342e")]
    + truck("Supply", 0.2, 0.3, "#33691e", "#a1887f"),
    "bridge": lambda: sky("dusk") + water(0.32, "#3b5f8a")
    + [box("Bridge", 0.0, 0.32, 1.0, 0.36, "#795548")] + [box(f"Pillar{i}", 0.1 + i * 0.25, 0.0, 0.13 + i * 0.25, 0.32, "#5d4037") for i in range(4)]
    + truck("Supply", 0.4, 0.36, "#33691e", "#a1887f"),
    # Story 4
    "harbour_day": lambda: sky("day") + sun(0.8, 0.8) + water() + boat("Patrol", 0.55, 0.32)
    + [box("Quay", 0.0, 0.36, 0.4, 0.42, "#9e9e9e")] + car("Jeep", 0.1, 0.42, "#2e7d32"),
    "lighthouse": lambda: sky("dusk") + water(0.36, "#27527a") + [box("Rock", 0.62, 0.3, 0.82, 0.38, "#616161")]
    + lighthouse(0.69, 0.38) + car("Jeep", 0.2, 0.36, "#2e7d32"),
    "harbour_win": lambda: sky("day") + sun(0.15, 0.8) + water() + boat("Patrol", 0.3, 0.32)
    + boat("Cargo", 0.65, 0.32, "#b71c1c", "#fafafa") + banner("The harbour is safe!"),
    "ship_leaving": lambda: sky("dusk") + water(0.42, "#27527a")
    + boat("Pirates", 0.7, 0.36, "#263238", "#212121") + [box("Flag", 0.79, 0.54, 0.83, 0.57, "#212121")],
    # Story 5
    "desert_day": lambda: sky("desert") + sun(0.8, 0.82, "#fff3b0", 0.1) + ground("#d7a55a")
    + [box("Dune1", 0.55, 0.42, 0.8, 0.47, "#c89443"), box("Dune2", 0.1, 0.42, 0.3, 0.45, "#c89443")]
    + road() + truck("Convoy", 0.3, 0.27, "#ef6c00"),
    "water_truck": lambda: sky("desert") + sun(0.15, 0.82, "#fff3b0", 0.1) + ground("#d7a55a") + road()
    + truck("Water", 0.4, 0.27, "#0277bd", "#81d4fa"),
    "desert_win": lambda: sky("dusk") + ground("#c89443") + buildings(0.5, 0.95, 0.36, lit=True, colour="#a1887f")
    + road() + truck("Convoy", 0.15, 0.27, "#ef6c00") + banner("The road is open!"),
    "bandits": lambda: sky("desert") + ground("#d7a55a")
    + [box("Dust1", 0.72, 0.4, 0.9, 0.5, "#e6c48f"), box("Dust2", 0.85, 0.42, 1.0, 0.54, "#e6c48f")]
    + road() + car("Bandit1", 0.55, 0.27, "#3e2723") + car("Bandit2", 0.76, 0.27, "#3e2723"),
    "well": lambda: sky("desert") + sun(0.8, 0.82, "#fff3b0", 0.1) + ground("#d7a55a")
    + [box("Well", 0.55, 0.36, 0.65, 0.44, "#8d6e63"), box("WellRoof", 0.53, 0.52, 0.67, 0.55, "#5d4037"),
       box("WellPostL", 0.555, 0.44, 0.565, 0.52, "#5d4037"), box("WellPostR", 0.635, 0.44, 0.645, 0.52, "#5d4037")]
    + truck("Water", 0.2, 0.3, "#0277bd", "#81d4fa"),
    "square": lambda: sky("desert") + ground("#c89443") + buildings(0.05, 0.95, 0.36, colour="#bcaaa4")
    + road() + truck("Water", 0.4, 0.27, "#0277bd", "#81d4fa"),
    # Story 6
    "city_alarm": lambda: sky("night") + stars() + ground("#37474f")
    + buildings(0.05, 0.95, 0.36, lit=True, colour="#455a64") + road()
    + car("Player", 0.2, 0.27, "#f9a825") + [box("Alarm", 0.47, 0.62, 0.53, 0.66, "#e53935")],
    "garage": lambda: sky("dusk") + ground("#616161")
    + [box("Garage", 0.45, 0.36, 0.85, 0.62, "#795548"), box("Door", 0.52, 0.36, 0.78, 0.54, "#3e2723")]
    + road() + car("Player", 0.15, 0.27, "#f9a825"),
    "escape_win": lambda: sky("day") + sun(0.5, 0.75, "#ffe066", 0.1) + ground("#7cb342")
    + [box("Court", 0.55, 0.36, 0.9, 0.6, "#eeeeee"), box("CourtRoof", 0.53, 0.6, 0.92, 0.65, "#bdbdbd")]
    + road() + car("Getaway", 0.2, 0.27, "#6a1b9a") + banner("Free at last!"),
    "fake_police": lambda: sky("dusk") + ground("#455a64") + buildings(0.05, 0.5, 0.36, lit=True) + road()
    + car("Player", 0.15, 0.27, "#f9a825") + car("Fake1", 0.55, 0.27, "#eceff1", cabin="#e53935")
    + car("Fake2", 0.78, 0.27, "#eceff1", cabin="#e53935"),
    "garage_inside": lambda: [box("Wall", 0, 0.3, 1, 1, "#5d4037"), box("Floor", 0, 0, 1, 0.3, "#424242"),
                              box("Lamp", 0.48, 0.88, 0.52, 0.92, "#ffeb3b")]
    + car("Getaway", 0.38, 0.27, "#6a1b9a", 0.22),
    "tower_view": lambda: sky("night") + stars() + ground("#263238")
    + buildings(0.05, 0.95, 0.3, lit=True, colour="#37474f")
    + [box("Hideout", 0.78, 0.3, 0.86, 0.38, "#b71c1c")],
}


def above_caption(node, band=0.25):
    """Squeezes a drawing made for the whole screen into the part above the caption band."""
    fields = node["components"][0]["fields"]
    for key in ("AnchorMin", "AnchorMax"):
        x, y = fields[key]
        fields[key] = [x, round(band + (1 - band) * y, 4)]
    return node


def picture(kind, caption_text, skip_target, title):
    children = [above_caption(n) for n in PICTURES[kind]()]
    children.append(box("CaptionBand", 0, 0, 1, 0.25, "#101820"))
    children.append(text("Caption", 0.08, 0.02, 0.92, 0.24, caption_text if skip_target is None else "",
                         34, "#f5f5f5", "UpperCenter"))
    children.append(text("Title", 0.03, 0.9, 0.5, 0.98, title, 26, "#ffffffd0", "UpperLeft"))
    if skip_target is not None:
        children.append(button("Skip", 0.86, 0.88, 0.97, 0.96, "#37474fd0", "Skip",
                               [{"target": skip_target, "method": "Skip"}]))
    return {"name": "Picture", "components": [stretch(), {"type": "Image", "fields": {"Color": "#000000"}}],
            "children": children}


def cutscene(mode, name, caption_text, kind, title):
    path = f"Mode{mode}/{name}"
    timed = name in TIMED or name in TIMED_BY_MODE.get(mode, set())
    node = {"name": name, "active": False, "components": [stretch()],
            "children": [picture(kind, caption_text, None if timed else path, title)]}
    if not timed:
        node["components"].append({"type": "CutsceneText", "fields": {
            "TextToShow": caption_text,
            "TextTime": CAPTION_LETTER_SECONDS,
            "message": f"{path}/Picture/Caption",
            "CutSceneImage": f"{path}/Picture",
            "lastlevel": LAST_LEVEL.get(mode) == name,
            "Clip": LETTER_CLIP,
            "Type": "/Instructions"}})
    return node


def cutscenes():
    modes = []
    for mode, story in enumerate(STORIES):
        scenes = story["cutscenes"]
        ordered = [f"Cutscene{i}" for i in range(OPENING_AND_CLOSING[mode])]
        extra = [n for n in scenes if n not in ordered]
        missing = [n for n in ordered if n not in scenes]
        if missing:
            sys.exit(f"story {mode + 1} lacks {missing}")
        children = [cutscene(mode, n, *scenes[n], story["title"]) for n in ordered + extra]
        modes.append({"name": f"Mode{mode}", "components": [stretch()], "children": children})
    return {"name": "Cutscenes", "components": [stretch()], "children": modes}


def instructions():
    fields = {"OkButtonTime": 3, "letterPause": 0.03, "letterSound": LETTER_CLIP}
    names = ["Instruction"] + [f"Mode{m}Instruction" for m in range(2, 7)]
    for name, story in zip(names, STORIES):
        if len(story["instructions"]) != 15:
            sys.exit(f"{story['title']}: {len(story['instructions'])} instructions, 15 expected")
        for level, said in enumerate(story["instructions"], 1):
            if len(said) > LONGEST_INSTRUCTION:
                sys.exit(f"{story['title']} level {level}: {len(said)} letters, at most "
                         f"{LONGEST_INSTRUCTION} fit the panel")
        fields[name] = story["instructions"]
    return {"name": "Instructions", "components": [{"type": "AutoType", "fields": fields}]}


TUTORIAL_STEPS = [
    ("Drive", "Hold W (or the on-screen pedal) to drive forward. Steer with A and D (or the "
              "on-screen wheel), and brake with S."),
    ("Camera", "Press C (or the camera button) to change the camera view. Try them all and "
               "keep the one you like."),
    ("Park", "Drive onto the parking lot, then stop inside its parking bay until the bar at "
             "the top is full."),
]


DRIVE_METRES = 5  # how far the first step's drive must go


def tutorial():
    """The lesson, with the actions that need nothing of the level: the drive (the scene sets
    `Watch` to the player's vehicle) and the C key. The camera button and the parking bay of
    the level report steps 2 and 3 (TutorialAction with PlayerEnters on the bay)."""
    steps = []
    for i, (name, message) in enumerate(TUTORIAL_STEPS):
        steps.append({"name": f"Step{i + 1}{name}", "active": False, "components": [stretch()],
                      "children": [text("Number", 0.02, 0.55, 0.2, 0.95, f"Step {i + 1} of {len(TUTORIAL_STEPS)}",
                                        24, "#ffd54f", "UpperLeft"),
                                   text("Message", 0.04, 0.05, 0.96, 0.6, message, 28, "#ffffff")]})
    panel = {"name": "MsgPanel", "active": False,
             "components": [stretch(0.2, 0.74, 0.8, 0.92),
                            {"type": "Image", "fields": {"Color": "#0d47a1d8", "RaycastTarget": False}}],
             "children": steps}
    actions = [
        {"name": "DriveAction", "components": [{"type": "TutorialAction", "fields": {
            "Tutorial": ".", "Step": 1, "Distance": DRIVE_METRES}}]},
        {"name": "CameraKey", "components": [{"type": "TutorialAction", "fields": {
            "Tutorial": ".", "Step": 2, "Key": "C"}}]},
    ]
    return {"name": "DrivingTutorial", "active": False,
            "components": [stretch(),
                           {"type": "GameTutorial", "fields": {
                               "Instruction": [f"MsgPanel/{s['name']}" for s in steps],
                               "MsgPanel": "MsgPanel"}}],
            "children": [panel] + actions}


def dump(value, indent=0):
    """JSON with every value that fits on one line kept on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) <= 110 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(root, name, node):
    path = root / "assets" / "templates" / f"{name}.json"
    path.write_text(dump(node) + "\n", encoding="utf-8")
    print(path, file=sys.stderr)


def main():
    root = Path(__file__).resolve().parent.parent
    write(root, "StoryInstructions", instructions())
    write(root, "StoryCutscenes", cutscenes())
    write(root, "DrivingTutorial", tutorial())


if __name__ == "__main__":
    main()
