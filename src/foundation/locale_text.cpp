/*
 * Keeps UI texts in step with the current language. Enabling a component registers a listener with
 * Locale and fills the text at once if Locale is initialised; otherwise the first fill waits for
 * the change event. Disabling or destroying it drops the listener. The subclasses supply
 * UpdateText, and their Awake picks up text elements from their own object when none were
 * assigned.
 */
#include "foundation/locale_text.h"

#include "foundation/locale.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

// ---------------------------------------------------------------- LanguageFollower

void LanguageFollower::OnEnable() {
    // Drops an earlier registration, so enabling twice cannot leave two listeners.
    Unsubscribe();
    // The listener reaches the component only while it lives.
    engine::Ref<LanguageFollower> self(this);
    listener_ = Locale::AddLanguageChangeListener([self] {
        if (self) self->UpdateText();
    });
    if (Locale::Initialized()) UpdateText();
}

void LanguageFollower::OnDisable() { Unsubscribe(); }
void LanguageFollower::OnDestroy() { Unsubscribe(); }

// Zero means not registered, so OnDestroy after OnDisable removes nothing a second time.
void LanguageFollower::Unsubscribe() {
    if (listener_) Locale::RemoveLanguageChangeListener(listener_);
    listener_ = 0;
}

// ---------------------------------------------------------------- LocaleText

void LocaleText::Awake() {
    // A template that did not name its text element fills the one on its own object.
    if (!uiText) uiText = GetComponent<engine::Text>();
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

std::string TextLocalizer::Where() const {
    const engine::Transform* parent = transform()->parent();
    return (parent ? parent->gameObject()->name() : std::string()) + "/" + gameObject()->name();
}

void TextLocalizer::UpdateText() {
    // A mismatch is reported but the pairs that exist are still filled; surplus elements keep
    // their text, and a surplus key logs again and ends the loop.
    if (uiTexts.size() != keys.size()) engine::Log::Error("Invalid TextLocalizer: " + Where());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i >= uiTexts.size()) {
            engine::Log::Error("Invalid TextLocalizer: " + Where());
            return;
        }
        if (!keys[i].empty() && uiTexts[i]) uiTexts[i]->set_text(Locale::Get(keys[i]));
    }
}
