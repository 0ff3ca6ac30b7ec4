/*
 * Edits a string from each frame's keyboard input while the field has focus, and shows it in a
 * text component. A click, selection or submit starts editing; deselection, disabling, Escape or
 * Enter ends it and fires onEndEdit. Typed characters are filtered by Append and stored by
 * SetText, which refreshes the label and reports changes.
 */
#include "platform/ui/input_field.h"

#include <cctype>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace engine {

// Decides whether c may follow current. A minus is accepted only as the first character, and a
// decimal takes one separator of either kind, so "1,5" refuses a further point. Control characters
// fail for every content type.
bool InputField::IsValidChar(char32_t c, const std::u32string& current) const {
    if (c < 0x20 || c == 0x7F) return false;
    const bool digit = c >= U'0' && c <= U'9';
    const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    switch (contentType) {
        case ContentType::IntegerNumber:
            return digit || (c == U'-' && current.empty());
        case ContentType::DecimalNumber:
            return digit || (c == U'-' && current.empty()) ||
                   ((c == U'.' || c == U',') && current.find(U'.') == std::u32string::npos &&
                    current.find(U',') == std::u32string::npos);
        case ContentType::Pin:
            return digit;
        case ContentType::Alphanumeric:
            return digit || letter;
        case ContentType::EmailAddress:
            return digit || letter || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
        default:
            return true;
    }
}

void InputField::SetText(std::string value, bool sendCallback) {
    std::u32string cps = DecodeUtf8(value);
    std::u32string kept;
    for (char32_t c : cps) {
        // The limit counts code points, not bytes; zero or less means no limit.
        if (characterLimit > 0 && static_cast<int>(kept.size()) >= characterLimit) break;
        if (lineType == LineType::SingleLine && (c == U'\n' || c == U'\r')) continue;
        // Checked against what was kept so far, so "1-2" in an integer field becomes "12".
        if (contentType != ContentType::Standard && contentType != ContentType::Custom && !IsValidChar(c, kept)) continue;
        kept.push_back(c);
    }
    std::string result = EncodeUtf8(kept);
    // Unchanged text still refreshes the label but fires no callback.
    if (result == text_) {
        UpdateLabel();
        return;
    }
    text_ = std::move(result);
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            // One star per code point, so a two-byte letter shows as one.
            t->set_text(std::string(DecodeUtf8(text_).size(), '*'));
        } else {
            t->set_text(text_);
        }
    }
    if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

void InputField::Append(const std::u32string& typed) {
    std::u32string current = DecodeUtf8(text_);
    bool changed = false;
    for (char32_t c : typed) {
        if (characterLimit > 0 && static_cast<int>(current.size()) >= characterLimit) break;
        if (!IsValidChar(c, current)) continue;
        current.push_back(c);
        changed = true;
    }
    // One call for the whole batch, so listeners hear of it once.
    if (changed) SetText(EncodeUtf8(current), true);
}

void InputField::ActivateInputField() {
    // Ignored while already focused, which keeps originalText_ from being overwritten during an
    // edit.
    if (!IsActive() || !IsInteractable() || focused_) return;
    focused_ = true;
    wasCanceled_ = false;
    originalText_ = text_;
    Engine* e = Engine::Current();
    activatedFrame_ = e ? e->frameCount() : 0;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callbacks, so a listener that ends the edit again returns at once.
    focused_ = false;
    // The old text is back before onEndEdit reports it.
    if (wasCanceled_) SetText(originalText_, true);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    if (!focused_) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_ || readOnly) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Must be set before deactivating, which reads it to restore the text.
        wasCanceled_ = true;
        DeactivateInputField();
        // Focus is already gone, so a deselect event from this does not fire onEndEdit again.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
        return;
    }
    const std::string typed = Input::inputString();
    if (!typed.empty()) Append(DecodeUtf8(typed));
    if (Input::GetKeyDown(KeyCode::Backspace)) {
        std::u32string current = DecodeUtf8(text_);
        if (!current.empty()) {
            // Removes a whole code point, never part of its UTF-8 bytes.
            current.pop_back();
            SetText(EncodeUtf8(current), true);
        }
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        // Text typed in the same frame is already included, and onSubmit comes before onEndEdit.
        onSubmit.Invoke(text_);
        DeactivateInputField();
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
}

}  // namespace engine
