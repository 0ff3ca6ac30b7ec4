#include "foundation/locale_text.h"

#include "foundation/locale.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace {

// A listener that reaches its component only while the component lives.
template <class T>
int Subscribe(T* self) {
    engine::Ref<T> ref(self);
    return Locale::AddLanguageChangeListener([ref] {
        if (ref) ref->UpdateText();
    });
}

}  // namespace

// ---------------------------------------------------------------- LocaleText

void LocaleText::Awake() {
    // A template that did not name its text element fills the one on its own object.
    if (!uiText) uiText = GetComponent<engine::Text>();
}

void LocaleText::OnEnable() {
    Unsubscribe();
    listener_ = Subscribe(this);
    if (Locale::Initialized()) UpdateText();
}

void LocaleText::OnDisable() { Unsubscribe(); }
void LocaleText::OnDestroy() { Unsubscribe(); }

void LocaleText::Unsubscribe() {
    if (listener_) Locale::RemoveLanguageChangeListener(listener_);
    listener_ = 0;
}

void LocaleText::UpdateText() {
    if (!uiText) return;
    std::vector<engine::FormatArg> args(parameters.begin(), parameters.end());
    uiText->set_text(Locale::GetArgs(Locale::currentLanguage(), key, args));
}

// ---------------------------------------------------------------- TextLocalizer

void TextLocalizer::Awake() {
    if (uiTexts.empty())
        for (engine::Text* t : gameObject()->GetComponents<engine::Text>()) uiTexts.emplace_back(t);
}

void TextLocalizer::OnEnable() {
    Unsubscribe();
    listener_ = Subscribe(this);
    if (Locale::Initialized()) UpdateText();
}

void TextLocalizer::OnDisable() { Unsubscribe(); }
void TextLocalizer::OnDestroy() { Unsubscribe(); }

void TextLocalizer::Unsubscribe() {
    if (listener_) Locale::RemoveLanguageChangeListener(listener_);
    listener_ = 0;
}

std::string TextLocalizer::Where() const {
    const engine::Transform* parent = transform()->parent();
    return (parent ? parent->gameObject()->name() : std::string()) + "/" + gameObject()->name();
}

void TextLocalizer::UpdateText() {
    if (uiTexts.size() != keys.size()) engine::Log::Error("Invalid TextLocalizer: " + Where());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i >= uiTexts.size()) {
            engine::Log::Error("Invalid TextLocalizer: " + Where());
            return;
        }
        if (!keys[i].empty() && uiTexts[i]) uiTexts[i]->set_text(Locale::Get(keys[i]));
    }
}
