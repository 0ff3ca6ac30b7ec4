/*
 * Walks a laid-out UI tree once, then compares what it gathered and returns one message per
 * problem. Collect goes down from the root, reports what can be judged at one object, and files
 * texts, controls, covers and row labels in a Found. CheckLayout then compares labels within a
 * row, drops covered texts, and tests the rest in pairs and against the safe area. Text is fitted
 * in its own local units, while objects are compared as screen rectangles cut by their masks. The
 * visit number stands for drawing order, so parents must be visited before children and siblings
 * in order.
 */
#include "testing/layout_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine::testing {
namespace {

// One entry of the lists in Found. Controls leave `text` empty and covers leave `path` empty too;
// `drawn` is read for controls only. The owner pointer is borrowed and holds while the tree lives.
struct Item {
    const Transform* owner = nullptr;
    Rect screen;  // drawn bounds: the ink of a text, the rectangle of a control or a cover
    std::string path;
    std::string text;
    size_t order = 0;   // drawing order
    bool drawn = true;  // a control with a visible graphic (not a transparent tap catcher)
};

// Edges that merely touch do not intersect: x ranges 0 to 10 and 10 to 20 give x0 = x1 = 10 and no
// result. A result therefore has a positive width and height.
std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Starts at `b` itself, so an object counts as its own ancestor. The overlap checks rely on this
// when a text and a control sit on the same object.
bool IsAncestorOf(const Transform* a, const Transform* b) {
    for (const Transform* t = b; t; t = t->parent())
        if (t == a) return true;
    return false;
}

// The screen rectangles of the masks above `t` (up to the root), intersected; none when nothing masks.
std::optional<Rect> MaskOf(const Transform* t, const Transform* root, bool& clippedAway) {
    std::optional<Rect> clip;
    clippedAway = false;
    // Starts at the parent, so a mask on `t` itself does not clip it, and ends after the root,
    // whose own mask still counts.
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        const GameObject* go = p->gameObject();
        if (go->GetComponent<RectMask2D>() || go->GetComponent<Mask>()) {
            const Rect r = RectTransformUtility::ScreenRect(dynamic_cast<const RectTransform*>(p));
            // Once two masks share no area, clippedAway stays true and `clip` no longer means
            // anything, so callers must look at the flag before the result.
            if (!clip)
                clip = r;
            else if (auto both = Intersect(*clip, r))
                clip = *both;
            else
                clippedAway = true;
        }
        if (p == root) break;
    }
    return clip;
}

// Maps a rectangle in the local space of `rt` to the screen through the rectangle's screen bounds.
Rect ToScreen(const RectTransform* rt, const Rect& local) {
    const Rect r = rt->rect();
    const Rect s = RectTransformUtility::ScreenRect(rt);
    // Example: a rect at x -50, 100 wide, shown at screen x 200, 200 wide, gives sx = 2, and a
    // local x of -25 lands at 200 + 25 * 2 = 250. A side of zero length gets scale 1 to avoid
    // dividing by zero.
    const float sx = r.width != 0 ? s.width / r.width : 1.0f, sy = r.height != 0 ? s.height / r.height : 1.0f;
    return {s.x + (local.x - r.x) * sx, s.y + (local.y - r.y) * sy, local.width * sx, local.height * sy};
}

std::string Quote(const std::string& s) {
    std::string one = s;
    std::replace(one.begin(), one.end(), '\n', ' ');
    if (one.size() > 60) one = one.substr(0, 57) + "...";
    return "\"" + one + "\"";
}

// A label of a control standing in a row of controls: the size it asks for and the size it is drawn at.
struct RowLabel {
    const Transform* row = nullptr;
    int asked = 0;
    int drawn = 0;
    std::string path;
};

struct Found {
    std::vector<Item> texts, controls, covers;
    std::vector<RowLabel> rowLabels;
    size_t order = 0;
};

// The row of controls a control's label belongs to: the control's parent, when a horizontal layout
// group lines its children up; none otherwise.
const Transform* RowOfControl(const Transform* label) {
    for (const Transform* t = label->parent(); t; t = t->parent()) {
        // The nearest control decides: when it stands in no row the search ends with null, even if
        // a control further up does stand in one.
        if (!t->gameObject()->GetComponent<Selectable>()) continue;
        const Transform* row = t->parent();
        return row && row->gameObject()->GetComponent<HorizontalLayoutGroup>() ? row : nullptr;
    }
    return nullptr;
}

// Labels asked for at one size in one row of controls are drawn at one size: a long word shrinking
// one button's label alone leaves the row uneven.
void CheckRowLabels(const std::vector<RowLabel>& labels, std::vector<std::string>& problems) {
    for (size_t i = 0; i < labels.size(); ++i) {
        const RowLabel& a = labels[i];
        // Only the first label of a group (same row, same asked size) goes on to compare, so a
        // group yields at most one message. Drawn sizes 30, 24, 30 are reported once, as 24
        // against 30.
        bool first = true;
        for (size_t j = 0; j < i; ++j)
            first = first && !(labels[j].row == a.row && labels[j].asked == a.asked);
        if (!first) continue;
        int smallest = a.drawn, largest = a.drawn;
        std::string smallestPath = a.path, largestPath = a.path;
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const RowLabel& b = labels[j];
            if (b.row != a.row || b.asked != a.asked) continue;
            if (b.drawn < smallest) smallest = b.drawn, smallestPath = b.path;
            if (b.drawn > largest) largest = b.drawn, largestPath = b.path;
        }
        if (smallest != largest)
            problems.push_back("uneven label sizes in a row of buttons: " + smallestPath + " at " +
                               std::to_string(smallest) + ", " + largestPath + " at " +
                               std::to_string(largest));
    }
}

// A column that keeps a margin at its bottom keeps its children above it (a row pushed down onto the
// window's edge has outgrown the window).
void CheckColumnBottom(const RectTransform* rt, std::vector<std::string>& problems) {
    const auto* column = rt->gameObject()->GetComponent<VerticalLayoutGroup>();
    if (!column || !column->enabled() || column->padding.bottom <= 0) return;
    const Rect local = rt->rect();
    if (local.height <= 0) return;
    const Rect screen = RectTransformUtility::ScreenRect(rt);
    // Padding is in local units but the rows are compared on the screen: a bottom padding of 20 in
    // a column 400 high, drawn 800 px high, makes a margin of 40 px.
    const float margin = static_cast<float>(column->padding.bottom) * screen.height / local.height;
    for (const Transform* child : rt->children()) {
        const auto* crt = dynamic_cast<const RectTransform*>(child);
        const GameObject* go = child->gameObject();
        if (!crt || go->IsDestroyed() || !go->activeInHierarchy()) continue;
        const auto* element = go->GetComponent<LayoutElement>();
        if (element && element->ignoreLayout()) continue;
        const Rect r = RectTransformUtility::ScreenRect(crt);
        if (r.height <= 0 || r.width <= 0) continue;
        // y grows upward, so yMin is the bottom edge. With a margin of 40 and the two pixels of
        // slack, a row is reported when it ends less than 38 px above the column's bottom.
        if (r.yMin() < screen.yMin() + margin - 2.0f)
            problems.push_back("a row touches the bottom edge of its column at " + PathOf(child) + ": " +
                               std::to_string(std::lround(r.yMin() - screen.yMin())) + " of " +
                               std::to_string(std::lround(margin)) + " px left");
    }
}

// `control` is the screen rectangle of the nearest control above `t`, if any.
void Collect(Transform* t, Transform* root, Found& found, std::vector<std::string>& problems,
             std::optional<Rect> control) {
    GameObject* go = t->gameObject();
    // Leaves before a number is taken and before the children are visited, so an inactive object
    // keeps its whole subtree out of the check.
    if (go->IsDestroyed() || !go->activeInHierarchy()) return;
    auto* rt = dynamic_cast<RectTransform*>(t);
    std::vector<Item>& texts = found.texts;
    std::vector<Item>& controls = found.controls;
    const size_t order = found.order++;
    const float groupAlpha = CanvasGroup::GroupAlpha(t);
    // A nearly transparent group skips the checks of this object only; the children are still
    // visited and work out their own group alpha.
    if (rt && groupAlpha > 0.01f) {
        bool clippedAway = false;
        const std::optional<Rect> mask = MaskOf(t, root, clippedAway);
        auto visible = [&](Rect r) -> std::optional<Rect> {
            if (clippedAway) return std::nullopt;
            if (!mask) return r;
            return Intersect(r, *mask);
        };
        const Text* text = go->GetComponent<Text>();
        if (text && text->enabled() && !text->text().empty() && text->color().a > 0.01f &&
            text->fontSize > 0) {
            const Rect box = rt->rect();
            // Lines are laid out at the size the text is drawn at, not the size it asks for, or a
            // best-fit text that shrank to fit would be reported as overflowing.
            const int size = text->DrawnFontSize(box.size());
            const auto lines = text->LayoutLinesAt(box.width, size);
            const float lh = text->lineHeightAt(size);
            float widest = 0;
            for (const auto& l : lines) widest = std::max(widest, l.width);
            const float block = lh * static_cast<float>(lines.size());
            const std::string path = PathOf(t);
            const bool wraps = text->horizontalOverflow == Text::HorizontalWrapMode::Wrap;
            // The asked size is capped by the best-fit maximum: font size 40 with a maximum of 32
            // asks for 32, so drawing at 32 is no shrinking. Labels scrolled out of view are
            // gathered too, as this comes before the mask test.
            if (control && text->resizeTextForBestFit)
                if (const Transform* row = RowOfControl(t))
                    found.rowLabels.push_back(
                        {row, std::min(text->fontSize, text->resizeTextMaxSize), size, path});
            // A text scrolled out of its viewport is not seen, so it is not checked.
            if (!clippedAway && (!mask || Intersect(ToScreen(rt, box), *mask))) {
                std::ostringstream why;
                // Height is looked at only when the width fits, so a text gets one overflow
                // message at most.
                if (widest > box.width + 0.5f) {
                    if (wraps)
                        why << "a word is wider than its line (it would break inside the word): ";
                    else
                        why << "text wider than its rectangle: ";
                    why << "needs " << std::lround(widest) << " of " << std::lround(box.width)
                        << " px at size " << size;
                } else if (block > box.height + 0.5f) {
                    why << "text taller than its rectangle: " << lines.size() << " lines need "
                        << std::lround(block) << " of " << std::lround(box.height) << " px at size " << size;
                }
                if (!why.str().empty())
                    problems.push_back("overflow at " + path + " " + Quote(text->text()) + ": " + why.str());
            }
            // The ink as drawn, placed by the alignment.
            const int a = static_cast<int>(text->alignment);
            // Needs the alignment values to run row by row from the upper left, three to a row: 5
            // gives column 2 and row 1, right-aligned at middle height.
            const int column = a % 3, row = a / 3;
            float x = box.xMin();
            if (column == 1) x = box.center().x - widest * 0.5f;
            if (column == 2) x = box.xMax() - widest;
            float top = box.yMax();
            if (row == 1) top = box.center().y + block * 0.5f;
            if (row == 2) top = box.yMin() + block;
            // Later checks compare the ink and not the box, so wide boxes with short words may
            // overlap. In a box 200 wide a centred line of 80 starts 40 left of the centre.
            const Rect inkOnScreen = ToScreen(rt, Rect(x, top - block, widest, block));
            // Texts are filed with their ink cut by the masks, but the spill test takes the uncut
            // ink, so a label partly cut by a mask is still judged whole.
            if (auto ink = visible(inkOnScreen)) {
                texts.push_back({t, *ink, path, text->text(), order, true});
                // A button's label stays on its button.
                if (control &&
                    (inkOnScreen.xMin() < control->xMin() - 2 || inkOnScreen.xMax() > control->xMax() + 2 ||
                     inkOnScreen.yMin() < control->yMin() - 2 || inkOnScreen.yMax() > control->yMax() + 2))
                    problems.push_back("text spills out of its control at " + path + " " +
                                       Quote(text->text()));
            }
        }
        // Here `control` is the component and hides the parameter of that name until this block
        // ends; the assignment below the block sets the parameter.
        const Selectable* control = go->GetComponent<Selectable>();
        if (control && control->isActiveAndEnabled() && control->IsInteractable() &&
            CanvasGroup::GroupsBlockRaycasts(t) &&
            (!control->targetGraphic || control->targetGraphic->raycastTarget)) {
            const Graphic* look = control->targetGraphic.get();
            // Colour and group alpha multiply: 0.1 in a group at 0.4 is 0.04, so not drawn. Such a
            // control is still compared with other controls and the safe area, but not with texts.
            const bool drawn = look && look->enabled() && look->color().a * groupAlpha > 0.05f;
            if (auto r = visible(RectTransformUtility::ScreenRect(rt)))
                controls.push_back({t, *r, PathOf(t), {}, order, drawn});
        }
        // A nearly opaque image hides what was drawn under it (a cover over a locked row).
        const Image* image = go->GetComponent<Image>();
        if (image && image->enabled() && image->color().a * groupAlpha >= 0.9f)
            if (auto r = visible(RectTransformUtility::ScreenRect(rt)))
                found.covers.push_back({t, *r, {}, {}, order, true});
    }
    if (rt && groupAlpha > 0.01f) CheckColumnBottom(rt, problems);
    // Set after this object's own checks, so a Selectable's rectangle binds the texts below it and
    // not a text on the same object. Passed by value, it does not reach siblings.
    if (rt && go->GetComponent<Selectable>()) control = RectTransformUtility::ScreenRect(rt);
    for (Transform* child : t->children()) Collect(child, root, found, problems, control);
}

}  // namespace

std::string PathOf(const Transform* t) {
    std::string path;
    for (; t; t = t->parent()) {
        const std::string& name = t->gameObject()->name();
        path = path.empty() ? name : name + "/" + path;
        if (t->gameObject()->GetComponent<Canvas>() && t->parent() == nullptr) break;
    }
    return path;
}

std::vector<std::string> CheckLayout(Transform* root, Rect safeArea, LayoutCheckOptions options) {
    std::vector<std::string> problems;
    if (!root) return problems;
    Found found;
    Collect(root, root, found, problems, std::nullopt);
    CheckRowLabels(found.rowLabels, problems);
    const float tol = options.tolerance;
    // Texts hidden whole under a cover drawn after them are not seen.
    auto contains = [](const Rect& outer, const Rect& inner) {
        return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
               inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
    };
    std::vector<Item> texts;
    // One cover must hide the text alone; two covers that each hide half do not add up. A text
    // dropped here takes no part in the checks that follow.
    for (const Item& text : found.texts) {
        bool hidden = false;
        for (const Item& cover : found.covers)
            hidden = hidden || (cover.order > text.order && !IsAncestorOf(cover.owner, text.owner) &&
                                contains(cover.screen, text.screen));
        if (!hidden) texts.push_back(text);
    }
    const std::vector<Item>& controls = found.controls;
    auto overlaps = [tol](const Rect& a, const Rect& b) {
        const auto both = Intersect(a, b);
        // Both sides must exceed the tolerance: at 2 px a strip of 50 by 2 passes and one of 50 by
        // 3 is an overlap.
        return both && both->width > tol && both->height > tol;
    };
    // A parent and what lies inside it overlap by design, so such pairs are left out.
    auto related = [](const Item& a, const Item& b) {
        return IsAncestorOf(a.owner, b.owner) || IsAncestorOf(b.owner, a.owner);
    };
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (!related(texts[i], texts[j]) && overlaps(texts[i].screen, texts[j].screen))
                problems.push_back("texts overlap: " + texts[i].path + " " + Quote(texts[i].text) + " and " +
                                   texts[j].path + " " + Quote(texts[j].text));
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (!related(controls[i], controls[j]) && overlaps(controls[i].screen, controls[j].screen))
                problems.push_back("controls overlap: " + controls[i].path + " and " + controls[j].path);
    for (const Item& text : texts)
        for (const Item& control : controls)
            if (control.drawn && !IsAncestorOf(control.owner, text.owner) &&
                !IsAncestorOf(text.owner, control.owner) && overlaps(text.screen, control.screen))
                problems.push_back("text on a control it is not part of: " + text.path + " " +
                                   Quote(text.text) + " on " + control.path);
    // A backdrop that covers the whole screen (a dim that closes on a tap) is meant to pass the edges.
    const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Asked for controls only; a text is held to the safe area whatever its size.
    auto coversScreen = [&](const Rect& r) {
        return r.xMin() <= screen.xMin() + tol && r.yMin() <= screen.yMin() + tol &&
               r.xMax() >= screen.xMax() - tol && r.yMax() >= screen.yMax() - tol;
    };
    auto outside = [&](const Rect& r) {
        return r.xMin() < safeArea.xMin() - tol || r.yMin() < safeArea.yMin() - tol ||
               r.xMax() > safeArea.xMax() + tol || r.yMax() > safeArea.yMax() + tol;
    };
    for (const Item& text : texts)
        if (outside(text.screen))
            problems.push_back("text outside the safe area: " + text.path + " " + Quote(text.text));
    for (const Item& control : controls)
        if (!coversScreen(control.screen) && outside(control.screen))
            problems.push_back("control outside the safe area: " + control.path);
    return problems;
}

std::vector<std::string> CheckLayout(Transform* root) {
    return CheckLayout(root, Screen::safeArea());
}

}  // namespace engine::testing
