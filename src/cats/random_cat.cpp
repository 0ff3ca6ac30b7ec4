/*
 * Draws one index over the whole list, hides every model that exists, then shows the drawn one.
 */
#include "cats/random_cat.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"

void RandomCat::OnEnable() {
    if (cats.empty()) return;
    const size_t chosen = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cats.size())));
    for (const auto& cat : cats)
        if (cat) cat->SetActive(false);
    if (cats[chosen]) cats[chosen]->SetActive(true);
}
