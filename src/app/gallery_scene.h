#pragma once
// The look gallery: a developer scene ("gallery", `velmora --scene gallery`) with every icon of the
// sprite catalogue and every part of the UI skin on one screen, to check the game's look at a glance.
namespace velmora_host {

void RegisterGalleryScene();

}  // namespace velmora_host
