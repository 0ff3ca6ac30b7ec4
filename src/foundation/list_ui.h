#pragma once
// Pooled lists: one list component bound to a list of data elements, one row component per shown
// element. The list is laid out with at least one row under it; it turns the first row into a hidden
// template ("item(template)", first child), keeps every row it ever made in a pool that only grows,
// and rebinds pooled rows to data instead of destroying and making them.
//
// A list whose template gives it a row builder builds its new rows with it, each with its parts
// wired by the builder, and makes no template copy. Rows made from the template copy are copies of a
// live row, whose references would still point at the row they were copied from; so such a row finds
// its parts among its own children (BindParts), once, before it is first used.
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

template <class T>
class ListItemRenderer : public engine::Component {
public:
    T Data{};
    std::function<void()> onClick;
    std::function<void()> onChange;
    bool IsSelected = false;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Button> button;

    ListItemRenderer() = default;
    ListItemRenderer(const ListItemRenderer& other)
        : engine::Component(other),
          Data(other.Data),
          onClick(other.onClick),
          onChange(other.onChange),
          IsSelected(other.IsSelected),
          buttonListener_(other.buttonListener_) {}

    virtual void Init(T data) {
        Data = std::move(data);
        OnInit();
    }
    virtual void UpdateUI() {}
    virtual void OnClickButton() {
        if (onClick) onClick();
        TouchBlock::PreventTouchUntil(10);
    }
    void Show(bool visible = true) {
        gameObject()->SetActive(visible);
        if (visible) OnShow();
    }
    void Despawn() {
        Show(false);
        OnDespawn();
        Data = T{};
    }

    // Finds the row's parts among its own children (once per row).
    void EnsureBound() {
        if (bound_) return;
        bound_ = true;
        BindParts();
    }
    void Awake() override { EnsureBound(); }

protected:
    virtual void OnInit() {}
    virtual void OnShow() {}
    virtual void OnDespawn() {}
    // The row's rectangle and its button (on the row or below it), wired to OnClickButton.
    virtual void BindParts() {
        rect = dynamic_cast<engine::RectTransform*>(transform());
        engine::Button* own = gameObject()->template GetComponentInChildren<engine::Button>(true);
        button = own;
        if (!own) return;
        // A copied row carries a copy of its original's wiring: take it off before wiring this row.
        if (buttonListener_) own->onClick.RemoveListener(buttonListener_);
        if (auto* image = own->GetComponent<engine::Image>()) own->targetGraphic = image;
        engine::Ref<ListItemRenderer> self(this);
        buttonListener_ = own->onClick.AddListener([self] {
            if (self) self->OnClickButton();
        });
    }
    // The first component of type C on a child (at any depth) with this name, inactive ones included.
    template <class C>
    C* FindPart(const std::string& name) const {
        for (C* c : gameObject()->template GetComponentsInChildren<C>(true))
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }
    // Points a copied reference at this row's own part of the same name (or at nothing): a
    // reference that already lies inside this row stays.
    template <class C>
    void Rebind(engine::Ref<C>& ref) const {
        C* target = ref.get();
        if (!target) return;
        for (engine::Transform* t = target->transform(); t; t = t->parent())
            if (t == transform()) return;
        if constexpr (std::is_same_v<C, engine::GameObject>) {
            ref = FindChildObject(target->name());
        } else {
            ref = FindPart<C>(target->gameObject()->name());
        }
    }
    engine::GameObject* FindChildObject(const std::string& name) const {
        auto* t = FindPart<engine::Transform>(name);
        return t ? t->gameObject() : nullptr;
    }

private:
    bool bound_ = false;
    int buttonListener_ = 0;
};

template <class T, class U>
class ListUI : public engine::Component {
public:
    inline static const std::string NoScrollRectWarning = "scrollRect을 설정해주세요.";

    std::vector<engine::Ref<T>> list;
    engine::Ref<engine::GameObject> itemTemplate;
    // Builds one row under the list with its parts wired (set by the list's template); none: rows
    // are copies of the first one.
    std::function<T*(engine::GameObject* list)> rowBuilder;
    bool initialized = false;
    int listIndex = 0;
    std::function<void(T*)> onInitItem;
    std::function<void(T*)> onClickItem;
    std::function<void(T*)> onChangeItem;
    engine::Ref<engine::ScrollRect> scrollRect;
    glm::vec2 Spacing{0.0f};
    float ScreenWidth = 1080.0f;
    bool ResetAnchoredPosition = true;
    engine::RectOffset padding;
    engine::Ref<engine::RectTransform> rect;

    void Awake() override { OnCreated(); }

    virtual void Init() {
        if (initialized) return;
        initialized = true;
        rect = dynamic_cast<engine::RectTransform*>(transform());
        std::vector<T*> found = gameObject()->template GetComponentsInChildren<T>(true);
        for (T* row : found) row->gameObject()->SetActive(false);
        if (found.empty()) {
            engine::Log::Warning("ListUI.Init() failed: no list items. " + gameObject()->name());
            return;
        }
        if (!rowBuilder) {
            engine::GameObject* copy = engine::Instantiate(found.front()->gameObject(), transform());
            copy->set_name("item(template)");
            copy->SetActive(false);
            copy->transform()->SetAsFirstSibling();
            itemTemplate = copy;
        }
        list.clear();
        listIndex = 0;
        for (T* row : found) {
            row->EnsureBound();
            list.emplace_back(row);
        }
    }

    virtual void ShowList(const std::vector<U>& dataList) {
        Init();
        Clear();
        for (const U& element : dataList) {
            T* row = GetNextListItem();
            if (!row) {
                // No row in the scene, so no template: there is nothing to bind the data to.
                engine::Log::Error("ListUI.ShowList: no rows to show the data in " + gameObject()->name());
                break;
            }
            row->Init(element);
            engine::Ref<ListUI> self(this);
            engine::Ref<T> bound(row);
            row->onClick = [self, bound] {
                if (self && bound && self->onClickItem) self->onClickItem(bound.get());
            };
            if (onInitItem) onInitItem(row);
            row->UpdateUI();
            row->Show(true);
        }
        if (ResetAnchoredPosition && rect) rect->set_anchoredPosition({0, 0});
        Show(true);
    }

    virtual void UpdateList() {
        for (const auto& row : list)
            if (row && row->gameObject()->activeSelf() && row->enabled()) row->UpdateUI();
    }

    void Show(bool visible = true) {
        gameObject()->SetActive(visible);
        if (!visible) Clear();
    }

    std::vector<T*> GetList() const {
        std::vector<T*> out;
        for (T* row : gameObject()->template GetComponentsInChildren<T>(false))
            if (row->gameObject() != itemTemplate.get()) out.push_back(row);
        return out;
    }
    std::vector<U> GetDataList() const {
        std::vector<U> out;
        for (T* row : GetList()) out.push_back(row->Data);
        return out;
    }
    template <class Pred>
    T* FindItem(Pred&& predicate) const {
        for (T* row : GetList())
            if (predicate(row)) return row;
        return nullptr;
    }

    void SnapTo(T* item) {
        if (!scrollRect) {
            engine::Log::Warning(NoScrollRectWarning);
            return;
        }
        if (!item) return;
        engine::Canvas::ForceUpdateCanvases();
        float spacing = 0.0f;
        if (auto* h = GetComponent<engine::HorizontalLayoutGroup>()) {
            padding = h->padding;
            spacing = h->spacing;
        } else if (auto* v = GetComponent<engine::VerticalLayoutGroup>()) {
            padding = v->padding;
            spacing = v->spacing;
        }
        auto* itemRect = dynamic_cast<engine::RectTransform*>(item->transform());
        engine::RectTransform* content = scrollRect->content.get();
        engine::RectTransform* viewport = scrollRect->viewport.get();
        if (!itemRect || !content) return;
        const float w = itemRect->sizeDelta().x;
        if (w <= 0.0f) {
            // A row without width fits no number of times into the screen.
            engine::Log::Warning("ListUI.SnapTo: the row " + item->gameObject()->name() + " has no width");
            return;
        }
        const glm::vec3 v = viewport ? viewport->localPosition() : glm::vec3(0.0f);
        const glm::vec3 p = itemRect->localPosition();
        float x = -(p.x - 0.5f * w - static_cast<float>(padding.left));
        const float y = -(v.y + p.y);
        const int n = static_cast<int>(ScreenWidth / w);
        const float visible = spacing * static_cast<float>(n - 1) + w * static_cast<float>(n) +
                              static_cast<float>(padding.left + padding.right);
        const float c = content->sizeDelta().x;
        const float lowest = c > visible ? -(c - visible) : 0.0f;
        if (x < lowest) x = lowest;
        engine::DOLocalMove(content, {x, y, 0.0f}, 0.1f, false);
    }

    void SnapToBottom() {
        if (!scrollRect) {
            engine::Log::Warning(NoScrollRectWarning);
            return;
        }
        engine::Canvas::ForceUpdateCanvases();
        if (engine::RectTransform* content = scrollRect->content.get())
            engine::DOLocalMoveY(content, content->sizeDelta().y, 0.1f);
    }

    void CenterToItem(T* item, std::function<void()> onComplete = nullptr) {
        engine::Canvas::ForceUpdateCanvases();
        if (!scrollRect) {
            engine::Log::Warning(NoScrollRectWarning);
            return;
        }
        engine::RectTransform* content = scrollRect->content.get();
        engine::RectTransform* viewport = scrollRect->viewport.get();
        auto* itemRect = item ? dynamic_cast<engine::RectTransform*>(item->transform()) : nullptr;
        if (!content || !itemRect) return;
        const float H = content->sizeDelta().y;
        const float V = viewport ? viewport->rect().height : 0.0f;
        const float a = itemRect->anchoredPosition().y;
        float y = -a - V / 2.0f;
        if (y < 0)
            y = 0;
        else if (y > H - V)
            y = H - V;
        engine::DOLocalMove(content, {content->localPosition().x, y, 0.0f}, 0.2f, false)
            .OnComplete([onComplete] {
                if (onComplete) onComplete();
            });
    }

protected:
    virtual void OnCreated() { Init(); }

    void Clear() {
        listIndex = 0;
        for (const auto& row : list)
            if (row) row->Despawn();
    }

    T* GetNextListItem() {
        if (listIndex >= static_cast<int>(list.size())) {
            T* row = nullptr;
            if (rowBuilder) {
                // The row's parts are all there before it wakes.
                engine::BuildScope scope;
                row = rowBuilder(gameObject());
            } else if (itemTemplate) {
                engine::GameObject* copy = engine::Instantiate(itemTemplate.get(), transform());
                row = copy ? copy->GetComponent<T>() : nullptr;
            }
            if (!row) return nullptr;
            row->gameObject()->SetActive(false);
            row->EnsureBound();
            list.emplace_back(row);
        }
        return list[listIndex++].get();
    }

    virtual T* OnInitItem() { return nullptr; }
    virtual void OnChangeItem(T* item) {
        if (onChangeItem) onChangeItem(item);
    }
};
