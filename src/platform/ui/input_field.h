#pragma once
// A one-line text entry. While focused it takes the frame's typed text from the input snapshot
// (printable characters), Backspace deletes the last character, Return ends the edit, Escape
// (the back key) restores the text from before the edit and ends it. The caret stays at the end.
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    UIEvent<const std::string&> onSubmit;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    // Characters (code points) allowed; 0 is no limit.
    int characterLimit = 0;
    bool readOnly = false;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit and the content type) and calls onValueChanged when it changed.
    void set_text(std::string value) { SetText(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { SetText(std::move(value), false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    bool wasCanceled() const { return wasCanceled_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Whether the character may be typed with the content type at this point of the text.
    bool IsValidChar(char32_t c, const std::u32string& current) const;

private:
    void SetText(std::string value, bool sendCallback);
    void Append(const std::u32string& typed);
    void UpdateLabel();
    std::string text_;
    std::string originalText_;
    bool focused_ = false;
    bool wasCanceled_ = false;
    uint64_t activatedFrame_ = 0;
};

}  // namespace engine
