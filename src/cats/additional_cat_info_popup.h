#pragma once
// The extra-information window: a text about a cat kind, with its picture and its kind's name.
#include <string>

#include "foundation/popup.h"

class AdditionalCatInfoPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/AdditionalCatInfoPopup";

    engine::Ref<engine::Image> catThumnail;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> contentsText;

    // Shows the window for the kind `catName` (a kind key): the kind's own name, never a custom one.
    virtual void Show(const std::string& catName);
    using Popup::Show;

    static void RegisterTemplates();
    static AdditionalCatInfoPopup* Open(const std::string& catKey);
};
