#pragma once
// The look gallery: a developer scene ("gallery", `velmora --scene gallery`) with every icon of the
// sprite catalogue and every part of the UI skin on one screen, to check the game's look at a glance;
// and "rewards", the reward window stepping through a delivery over the model island and the HUD.
namespace velmora_host {

void RegisterGalleryScene();

}  // namespace velmora_host
