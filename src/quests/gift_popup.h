#pragma once
// The gift window, opened from the HUD's gift button: the gifts waiting in the player's cloud
// document, one row each; a row's tap claims that gift, and "receive all" claims every gift at once.
// It needs a network connection and a linked account, and refuses on its first frame without them.
#include <string>

#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "quests/gift_box_data.h"

class GiftItem : public ListItemRenderer<GiftData> {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Image> icon;

protected:
    void OnInit() override;
};

class GiftList : public ListUI<GiftItem, GiftData> {};

class GiftPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/GiftPopup";

    engine::Ref<GiftList> list;
    engine::Ref<engine::GameObject> noListLabel;
    engine::Ref<engine::Button> receiveAllButton;

    static GiftPopup* Open();
    static void RegisterTemplates();

    void UpdateList();
    void OnClickItem(GiftItem* row);
    void OnClickReceiveAll();
    int RowCount() const;

    void Start() override;

protected:
    void OnCreated() override;
};
