#pragma once
// The cat selection window: a list of cat records to pick one from, with a price to confirm. Nothing
// picked, or not enough gold for the price, keeps the confirm button disabled.
#include <memory>
#include <string>
#include <vector>

#include "foundation/popup.h"
#include "records/cat_data.h"

class CatList;
class CatListItem;

class CatSelectPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/CatSelectPopup";

    engine::Ref<CatList> catList;
    std::shared_ptr<CatData> selected;
    std::vector<std::shared_ptr<CatData>> catDataList;

    void Show(const std::vector<std::shared_ptr<CatData>>& catDatas);
    using Popup::Show;
    void OnShow() override;
    void OnClickItem(CatListItem* item);
    void UpdateConfirmButton(bool interactable);
    void UpdateCancelButton(bool interactable);
    void OnClose();
    engine::Button* ConfirmButton() const { return confirmButton.get(); }
    engine::Button* CancelButton() const { return cancelButton.get(); }

    static void RegisterTemplates();
    // The selection window over the records, recorded as the current one until it closes; the
    // caller sets its currency, price and confirm action.
    static CatSelectPopup* Open(const std::vector<std::shared_ptr<CatData>>& catDatas);
    static bool IsOpen();

protected:
    void OnCreated() override;
};
