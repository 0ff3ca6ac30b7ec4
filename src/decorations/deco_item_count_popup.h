#pragma once
// The count window of one decoration: without the recipe it buys the recipe (which comes with one
// copy); with it, it makes a chosen number of copies. Both pay in resources (and gems for a
// recipe), play the workshop's animation and camera sequence, and then reveal what was made. The
// window closes as soon as it is confirmed; the rest runs on without it.
#include <string>

#include "foundation/data_rows.h"
#include "foundation/popup.h"

class DecoCraftItem;

class DecoItemCountPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/DecoItemCountPopup";
    // The camera sequence's wait: a craft, and a recipe bought.
    static constexpr float CraftEventSeconds = 4.0f;
    static constexpr float RecipeEventSeconds = 6.6f;

    DecoItem decoItem;
    engine::Ref<DecoCraftItem> decoCraftItem;
    engine::Ref<engine::GameObject> recipeBuyText;
    engine::Ref<engine::Button> minus1Button;
    engine::Ref<engine::Button> minus10Button;
    engine::Ref<engine::Button> plus1Button;
    engine::Ref<engine::Button> plus10Button;
    engine::Ref<engine::GameObject> craftCount;
    engine::Ref<engine::Text> amountText;
    int amount = 1;
    int max = 99;

    // The count window of the decoration, recorded as the current one until it closes.
    static DecoItemCountPopup* Open(const DecoItem& data);
    static bool IsOpen();

    void Show(const DecoItem& item);
    using Popup::Show;
    bool IsRecipeMode() const { return recipeMode_; }
    void AddAmount(int value);
    void UpdateAmountText();
    // Tutorial mode: the window cannot be cancelled or closed.
    void SetTutorialMode(bool on);

    // Makes amount copies: refused with the limit alert before anything is paid when the copies
    // held would pass maxCount, with the "no_resource" error when the resources are short.
    static bool MakeRecipe(const DecoItem& item, int amount);
    // Buys the recipe and its first copy: refused with the limit alert before paying when no copy
    // more may be held.
    static bool BuyRecipe(const DecoItem& item);

protected:
    void OnCreated() override;

private:
    bool recipeMode_ = false;
};
