#!/usr/bin/env python3
"""Writes the costume tables (content/data/costume_data.json, costume_set_data.json) from the part
list below: each part's slot, set, rarity, intimacy grade, how it is obtained, its model and the fit
of that model on every cat body of the cat looks table. Run it after changing the list."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..")
CATEGORY = {"Back": 1, "Bracelet": 2, "Glasses": 3, "Hat": 4, "Mask": 5, "Necklace": 6}
GRADE = {"N": 0, "R": 1, "S": 2}
GET = {"box": 0, "mileage": 1, "shop": 2}

# key, category, set ("" none), grade, intimacy grade, obtained, model, emoji, released
PARTS = [
    ("[deliverySet]cap", "Hat", "deliverySet", "N", 1, "box", "deliveryCap", "1F9E2", True),
    ("[deliverySet]scarf", "Necklace", "deliverySet", "N", 1, "box", "deliveryScarf", "1F9E3", True),
    ("[deliverySet]bag", "Back", "deliverySet", "R", 2, "box", "deliveryBag", "1F45C", True),
    ("[magicSet]witchHat", "Hat", "magicSet", "R", 2, "box", "witchHat", "1F9D9", True),
    ("[magicSet]starGlasses", "Glasses", "magicSet", "R", 2, "box", "starGlasses", "2B50", True),
    ("[magicSet]cape", "Back", "magicSet", "S", 3, "box", "cape", "1F9B8", True),
    ("[royalSet]crown", "Hat", "royalSet", "S", 3, "box", "crown", "1F451", True),
    ("[royalSet]monocle", "Glasses", "royalSet", "R", 2, "box", "monocle", "1F9D0", True),
    ("[royalSet]pearlNecklace", "Necklace", "royalSet", "S", 3, "box", "pearlNecklace", "1F4FF", True),
    ("[royalSet]bangle", "Bracelet", "royalSet", "R", 2, "box", "bangle", "1F48D", True),
    ("[summerSet]strawHat", "Hat", "summerSet", "N", 1, "box", "strawHat", "1F452", True),
    ("[summerSet]sunglasses", "Glasses", "summerSet", "N", 1, "box", "sunglasses", "1F576", True),
    ("[summerSet]flowerBracelet", "Bracelet", "summerSet", "N", 1, "box", "flowerBracelet", "1F33A", True),
    ("[heroSet]mask", "Mask", "heroSet", "R", 2, "box", "heroMask", "1F9B9", True),
    ("[heroSet]wings", "Back", "heroSet", "R", 2, "box", "wings", "1F985", True),
    ("[heroSet]medal", "Necklace", "heroSet", "S", 4, "box", "medal", "1F3C5", True),
    ("[winterSet]santaHat", "Hat", "winterSet", "R", 2, "box", "santaHat", "1F385", True),
    ("[winterSet]scarf", "Necklace", "winterSet", "N", 1, "box", "scarf", "1F9E3", True),
    ("[winterSet]bell", "Necklace", "winterSet", "N", 1, "box", "bellCollar", "1F514", True),
    ("[angelSet]wings", "Back", "angelSet", "S", 4, "shop", "angelWings", "1F47C", True),
    ("[angelSet]flowerCrown", "Hat", "angelSet", "R", 3, "shop", "flowerCrown", "1F33C", True),
    ("[angelSet]heartGlasses", "Glasses", "angelSet", "R", 3, "shop", "heartGlasses", "1F498", True),
    ("[chefSet]hat", "Hat", "chefSet", "N", 1, "mileage", "chefHat", "1F468", True),
    ("[chefSet]mask", "Mask", "chefSet", "N", 1, "mileage", "surgicalMask", "1F637", True),
    ("blueCap", "Hat", "", "N", 1, "box", "blueCap", "1F9E2", True),
    ("topHat", "Hat", "", "R", 2, "box", "topHat", "1F3A9", True),
    ("beret", "Hat", "", "N", 1, "box", "beret", "1F3A8", True),
    ("beanie", "Hat", "", "N", 1, "box", "beanie", "1F9F6", True),
    ("bunnyEars", "Hat", "", "S", 3, "mileage", "bunnyEars", "1F430", True),
    ("roundGlasses", "Glasses", "", "N", 1, "box", "roundGlasses", "1F453", True),
    ("foxMask", "Mask", "", "S", 3, "box", "foxMask", "1F98A", True),
    ("masquerade", "Mask", "", "R", 2, "box", "masquerade", "1F3AD", True),
    ("pandaMask", "Mask", "", "N", 1, "box", "pandaMask", "1F43C", True),
    ("beadNecklace", "Necklace", "", "N", 1, "box", "beadNecklace", "1F4FF", True),
    ("bowtie", "Necklace", "", "R", 2, "box", "bowtie", "1F380", True),
    ("backpack", "Back", "", "N", 1, "box", "backpack", "1F392", True),
    ("turtleShell", "Back", "", "R", 2, "box", "turtleShell", "1F422", True),
    ("butterflyWings", "Back", "", "S", 3, "mileage", "butterflyWings", "1F98B", True),
    ("beadBracelet", "Bracelet", "", "N", 1, "box", "beadBracelet", "1F4A0", True),
    ("watch", "Bracelet", "", "R", 2, "box", "watch", "231A", True),
    ("silverBangle", "Bracelet", "", "S", 3, "shop", "silverBangle", "1F48E", True),
    ("goldWatch", "Bracelet", "", "S", 4, "shop", "watch", "23F1", False),
    ("[0]placeholderHat", "Hat", "", "N", 1, "box", "blueCap", "2753", False),
]

CATEGORY_SPRITES = [("All", "1F457"), ("Back", "1F392"), ("Bracelet", "1F48D"), ("Glasses", "1F453"),
                    ("Hat", "1F3A9"), ("Mask", "1F3AD"), ("Necklace", "1F4FF"), ("Set", "1F381")]

# Where each slot's model hangs, in that bone's space, for a cat of the usual shape.
BONES = {
    "Hat": [("Bip001 HeadNub", [0.0, 0.0, 0.06], [0.0, 0.0, 0.0, 1.0])],
    "Glasses": [("Bip001 Head", [0.0, 0.1, 0.19], [0.0, 0.0, 0.0, 1.0])],
    "Mask": [("Bip001 Head", [0.0, 0.1, 0.185], [0.0, 0.0, 0.0, 1.0])],
    "Necklace": [("Bip001 Neck", [0.0, 0.0, 0.02], [-0.2588, 0.0, 0.0, 0.9659])],
    "Back": [("Bip001 Spine2", [0.0, 0.12, -0.03], [0.0, 0.0, 0.0, 1.0])],
    "Bracelet": [("Bip001 L Forearm", [0.0, -0.055, 0.0], [0.0, 0.0, 0.0, 1.0]),
                 ("Bip001 R Forearm", [0.0, -0.055, 0.0], [0.0, 0.0, 0.0, 1.0])],
}
# A surgical mask sits over the muzzle, below the eyes.
MODEL_BONES = {"surgicalMask": [("Bip001 Head", [0.0, 0.04, 0.175], [0.0, 0.0, 0.0, 1.0])]}


def fits(category, bone_pos, rot, looks):
    out = []
    for look in looks:
        ears = look.get("ears", "normal")
        pos = list(bone_pos)
        scale = 1.0
        # Hats ride on the ears: tall ears lift them and make them wider, small ones let them sit low.
        if category == "Hat" and ears == "large":
            pos[1] += 0.02
            scale = 1.12
        elif category == "Hat" and ears == "small":
            pos[1] -= 0.01
            scale = 0.95
        out.append({"catMeshName": "cat_" + look["key"],
                    "costumeTransform": {"localPosition": pos, "localRotation": rot,
                                         "localScale": [scale, scale, scale]}})
    return out


def main():
    looks = json.load(open(os.path.join(ROOT, "content/data/cat_looks.json")))
    parts = []
    for key, cat, set_name, grade, intimacy, get, model, emoji, released in PARTS:
        pairs = []
        for bone, pos, rot in MODEL_BONES.get(model, BONES[cat]):
            pairs.append({"targetTransformName": bone, "costumePrefab": "Models/Costume/" + model,
                          "catCostumeTransformPairs": fits(cat, pos, rot, looks)})
        parts.append({"name": key, "category": CATEGORY[cat], "setName": set_name or "0",
                      "costumeGrade": GRADE[grade], "intimacyGrade": intimacy, "isOpen": released,
                      "getCategory": GET[get], "isKoreanBuildOnly": False,
                      "targetNameCatListPairs": pairs})
    with open(os.path.join(ROOT, "content/data/costume_data.json"), "w") as f:
        # One part a line.
        f.write('{"costumePartList": [\n')
        f.write(",\n".join(json.dumps(p, ensure_ascii=False, separators=(",", ":")) for p in parts))
        f.write("\n]}\n")
    # The stored set table: released parts with a set, grouped by set in first-seen order.
    sets = []
    for p in parts:
        if not p["isOpen"] or p["setName"].strip() in ("", "0"):
            continue
        group = next((s for s in sets if s["setName"] == p["setName"]), None)
        if group is None:
            group = {"setName": p["setName"], "parts": []}
            sets.append(group)
        group["parts"].append({"setName": p["setName"], "category": p["category"],
                               "getCategory": p["getCategory"], "costumeKey": p["name"]})
    with open(os.path.join(ROOT, "content/data/costume_set_data.json"), "w") as f:
        json.dump({"costumeSets": sets}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    # The sprites: one emoji per part and per slot, one block in the sprite table.
    path = os.path.join(ROOT, "content/data/image_data.json")
    lines = [l for l in open(path).read().split("\n") if '"Costume.' not in l and '"CostumeCategory.' not in l]
    block = ['    "Costume.%s": "U+%s",' % (p[0], p[7]) for p in PARTS]
    for name, code in CATEGORY_SPRITES:
        block.append('    "CostumeCategory.%s": "U+%s",' % (name, code))
    at = next(i for i, l in enumerate(lines) if '"keySpriteMap"' in l) + 1
    lines[at:at] = block
    open(path, "w").write("\n".join(lines))


if __name__ == "__main__":
    main()
