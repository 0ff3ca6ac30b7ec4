#pragma once
// The placed decorations' object templates, one per model of the kit at "Deco/prefab/" + name
// (DecoItem::PrefabPath): the model on the "DecoFocus" layer with its collider, a seat for the
// action decorations and the light and water of the skies. Land materials are materials at the
// same paths (world/world_materials.cpp).
void RegisterDecoTemplates();
