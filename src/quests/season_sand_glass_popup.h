#pragma once
// The sand glass shop: a question with the price of one sand glass (300 gems) whose confirm button
// works only while the player holds the gems. The purchase itself is the action its opener adds (the
// season's refresh window adds the season's purchase and then redraws itself).
#include <functional>
#include <string>

#include "foundation/popup.h"

class BuySandGlassPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/BuySandGlassPopup";

    // The open window, if any.
    static BuySandGlassPopup* Current();
    // Creates the window with its title and message, adds `onConfirm` and shows it.
    static BuySandGlassPopup* Open(const std::string& title, const std::string& message,
                                   std::function<void()> onConfirm);
    static void RegisterTemplate();

    // Adds an action to run when the player confirms (after the ones added before).
    void AddConfirmCallback(std::function<void()> onSuccess);
    void OnShow() override;
    // The price line and the confirm button for the gems held now.
    void RefreshUI();
    void OnClickConfirmButton() override;

protected:
    void OnCreated() override;
};
