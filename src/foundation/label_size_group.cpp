#include "foundation/label_size_group.h"

#include <algorithm>
#include <functional>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

int LabelSizeGroup::FittingSize(const Text& text, glm::vec2 box, int largest) {
    const int smallest = std::min(largest, text.resizeTextMinSize);
    for (int size = largest; size > smallest; --size)
        if (text.FitsAt(box, size)) return size;
    return smallest;
}

void LabelSizeGroup::FindLabels() {
    labels_.clear();
    // The shrinking texts under each button of the row.
    std::function<void(Transform*, bool)> walk = [&](Transform* t, bool inButton) {
        inButton = inButton || t->gameObject()->GetComponent<Selectable>() != nullptr;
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
    int shared = 0;
    for (Label& label : labels_) {
        Text* text = label.text.get();
        if (!text || !text->gameObject()->activeInHierarchy() || text->text().empty()) continue;
        auto* rect = dynamic_cast<RectTransform*>(text->transform());
        if (!rect) continue;
        const glm::vec2 box = rect->rect().size();
        const int fits = FittingSize(*text, box, label.largest);
        shared = shared == 0 ? fits : std::min(shared, fits);
        label.seenText = text->text();
        label.seenBox = box;
    }
    if (shared == 0) return;
    shared_ = shared;
    for (Label& label : labels_)
        if (Text* text = label.text.get(); text && text->resizeTextMaxSize != shared)
            text->resizeTextMaxSize = shared;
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
