#pragma once
// Scene components that keep UI texts in the current language: they refresh when enabled (once the
// language is known) and whenever the language changes, never every frame.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

// One text element filled from one key and its format arguments.
class LocaleText : public engine::Component {
public:
    engine::Ref<engine::Text> uiText;
    std::string key;
    std::vector<std::string> parameters;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void UpdateText();

private:
    void Unsubscribe();
    int listener_ = 0;
};

// Several text elements, each filled from the key at the same index (no arguments).
class TextLocalizer : public engine::Component {
public:
    TextLocalizer() : keys(1) {}
    std::vector<engine::Ref<engine::Text>> uiTexts;
    std::vector<std::string> keys;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void UpdateText();

private:
    void Unsubscribe();
    std::string Where() const;
    int listener_ = 0;
};
