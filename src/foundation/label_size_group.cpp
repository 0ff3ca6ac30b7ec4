/*
 * Gives the shrinking labels of a button row a common size by setting each text's
 * resizeTextMaxSize. The labels are collected once, on the first Apply or LateUpdate, so a label
 * added after that is not picked up. Apply measures the visible labels, keeps the smallest result
 * for each asked-for size and writes it back. LateUpdate repeats this when a text or box differs
 * from the one last measured.
 */
#include "foundation/label_size_group.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

int LabelSizeGroup::FittingSize(const Text& text, glm::vec2 box, int largest) {
    const int smallest = std::min(largest, text.resizeTextMinSize);
    // With largest 40 and a minimum of 12 this tries 40 down to 13; 12 is returned without being
    // measured.
    for (int size = largest; size > smallest; --size)
        if (text.FitsAt(box, size)) return size;
    return smallest;
}

void LabelSizeGroup::FindLabels() {
    labels_.clear();
    // The shrinking texts under each button of the row.
    std::function<void(Transform*, bool)> walk = [&](Transform* t, bool inButton) {
        inButton = inButton || t->gameObject()->GetComponent<Selectable>() != nullptr;
        // The asked-for size must be read before Apply changes resizeTextMaxSize, or the row could
        // never grow back.
        if (Text* text = t->gameObject()->GetComponent<Text>();
            text && inButton && text->resizeTextForBestFit)
            labels_.push_back({Ref<Text>(text), std::min(text->fontSize, text->resizeTextMaxSize), {}, {}});
        for (Transform* child : t->children()) walk(child, inButton);
    };
    for (Transform* child : transform()->children()) walk(child, false);
    found_ = true;
}

void LabelSizeGroup::Apply() {
    if (!found_) FindLabels();
    // One size per size asked for: a button's small caption and its large price each keep theirs.
    std::map<int, int> shared;
    for (Label& label : labels_) {
        Text* text = label.text.get();
        // A skipped label does not hold the others down, and its seen text and box stay as they
        // were.
        if (!text || !text->gameObject()->activeInHierarchy() || text->text().empty()) continue;
        auto* rect = dynamic_cast<RectTransform*>(text->transform());
        if (!rect) continue;
        const glm::vec2 box = rect->rect().size();
        const int fits = FittingSize(*text, box, label.largest);
        auto [it, added] = shared.emplace(label.largest, fits);
        if (!added) it->second = std::min(it->second, fits);
        label.seenText = text->text();
        label.seenBox = box;
    }
    if (shared.empty()) return;
    shared_ = 0;
    // Captions asked for at 40 that fit at 31 and prices that fit at 28 give 28 here.
    for (const auto& [asked, size] : shared) shared_ = shared_ == 0 ? size : std::min(shared_, size);
    for (Label& label : labels_) {
        Text* text = label.text.get();
        const auto it = shared.find(label.largest);
        if (text && it != shared.end() && text->resizeTextMaxSize != it->second)
            text->resizeTextMaxSize = it->second;
    }
}

void LabelSizeGroup::LateUpdate() {
    if (!found_) FindLabels();
    // Only a new text (a language change) or a new button size (a new screen shape) asks again.
    bool changed = shared_ == 0;
    for (const Label& label : labels_) {
        const Text* text = label.text.get();
        if (!text) continue;
        const auto* rect = dynamic_cast<const RectTransform*>(text->transform());
        if (text->text() != label.seenText || (rect && rect->rect().size() != label.seenBox)) changed = true;
    }
    if (changed) Apply();
}
