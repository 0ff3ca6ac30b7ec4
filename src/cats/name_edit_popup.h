#pragma once
// The rename window: gives a resident cat a custom name. Free right after its invite (invite mode);
// otherwise it costs the gold all facilities earn in 30 seconds without the temporary gold bonus.
// A name left empty or blank gives the cat no custom name: the kind's name shows, in whatever
// language the player reads.
#include <memory>
#include <string>

#include "foundation/popup.h"
#include "records/cat_data.h"

namespace engine {
class InputField;
}

class NameEditPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/NameEditPopup";
    static constexpr int PriceSeconds = 30;

    engine::Ref<engine::InputField> nameInputField;
    engine::Ref<engine::Button> nameEditAreaButton;
    std::shared_ptr<CatData> data;
    bool invite = false;
    double cost = 0;

    void OnShow() override;
    void SelectInputField();
    void OnConfirm();

    static void RegisterTemplates();
    static NameEditPopup* Open(std::shared_ptr<CatData> catData, bool inviteMode);

protected:
    void OnCreated() override;

private:
    void OnClosing();
};
