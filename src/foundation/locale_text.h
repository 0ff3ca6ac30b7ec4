#pragma once
// Scene components that keep UI texts in the current language: they refresh when enabled (once the
// language is known) and whenever the language changes, never every frame.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

// Listens to the language change event while enabled, and refreshes when enabled.
class LanguageFollower : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual void UpdateText() = 0;

private:
    void Unsubscribe();
    int listener_ = 0;
};

// One text element filled from one key and its format arguments.
class LocaleText : public LanguageFollower {
public:
    engine::Ref<engine::Text> uiText;
    std::string key;
    std::vector<std::string> parameters;

    void Awake() override;
    void UpdateText() override;
};

// Several text elements, each filled from the key at the same index (no arguments).
class TextLocalizer : public LanguageFollower {
public:
    TextLocalizer() : keys(1) {}
    std::vector<engine::Ref<engine::Text>> uiTexts;
    std::vector<std::string> keys;

    void Awake() override;
    void UpdateText() override;

private:
    std::string Where() const;
};
