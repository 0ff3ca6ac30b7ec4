#include "cats/name_edit_popup.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cats/additional_cat_info_popup.h"
#include "cats/cat_test_support.h"
#include "cats/cats_popup_ports.h"
#include "foundation/image_data.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/utf8_text.h"
#include "platform/render/screen.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "player/save_data.h"
#include "player/wallet.h"

namespace {

// A test double that counts name refreshes and ignores the other requests. It reports no open cat
// window, so closing the popup never takes the branch for an open one.
struct CatWindows final : CatDetailWindow {
    int nameUpdates = 0;
    void OpenCatInfoPopup(std::shared_ptr<CatData>) override {}
    std::shared_ptr<CatData> CurrentCatData() override { return nullptr; }
    void RefreshCatInfoPopup() override {}
    void UpdateCatName() override { ++nameUpdates; }
    bool IsCatWindowOpen() override { return false; }
};

class NameEditPopupTest : public CatTestBase {
protected:
    NameEditPopupTest() {
        engine::Screen::SetResolution(1080, 1920);
        PopupManager::Build();
        windows = std::make_shared<CatWindows>();
        // Installed before any popup opens, as confirming and closing both go through this port.
        // The destructor resets it, so the next test does not meet these windows.
        CatDetailWindowPort::Install(windows);
        record = std::make_shared<CatData>("butter");
        record->type = CatType::resident;
        record->grade = 1;
        // The list holds the same object as the fixture, not a copy, so saving writes whatever the
        // rename did to it.
        PlayData::Data()->residentCatDatas.push_back(record);
    }
    ~NameEditPopupTest() override { CatDetailWindowPort::Reset(); }

    NameEditPopup* Open(bool invite) {
        NameEditPopup* popup = NameEditPopup::Open(record, invite);
        // A few frames let the window finish showing before a test reads its focus and labels.
        Step(3);
        return popup;
    }
    // Types the name and confirms, as the player does.
    void Confirm(NameEditPopup* popup, const std::string& name) {
        // Typing comes after opening, because showing the window clears the field.
        popup->nameInputField->set_text(name);
        popup->confirmButton->onClick.Invoke();
        // Enough frames for the window to close and be destroyed, so the popup pointer must not be
        // used after this call.
        Step(30);
    }
    std::shared_ptr<CatWindows> windows;
    std::shared_ptr<CatData> record;
};

TEST_F(NameEditPopupTest, AnInviteRenameIsFreeAndShowsNoPrice) {
    Wallet::SetGold(0);
    NameEditPopup* popup = Open(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->resourceGroup->activeSelf());
    // The field is selected and empty, its hint the placeholder text.
    EXPECT_TRUE(popup->nameInputField->isFocused());
    EXPECT_EQ(popup->nameInputField->text(), "");
    EXPECT_EQ(dynamic_cast<engine::Text*>(popup->nameInputField->placeholder.get())->text(),
              Locale::Get("ui.nameedit.placeholder"));
    Confirm(popup, "Mochi");
    EXPECT_EQ(record->name, "Mochi");
    EXPECT_EQ(record->Name(), "Mochi");
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 0.0);
    EXPECT_EQ(windows->nameUpdates, 1);
    EXPECT_EQ(engine::FindObjectOfType<NameEditPopup>(), nullptr);
}

TEST_F(NameEditPopupTest, APaidRenameChargesItsPriceAndIsWrittenWithTheNextSave) {
    Wallet::SetGold(500);
    NameEditPopup* popup = Open(false);
    ASSERT_NE(popup, nullptr);
    popup->cost = 120;
    popup->SetPrice(popup->cost);
    EXPECT_TRUE(popup->resourceGroup->activeSelf());
    EXPECT_EQ(popup->resourceText->text(), "120");
    Confirm(popup, "Sir Butter");
    EXPECT_EQ(record->name, "Sir Butter");
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 380.0);
    EXPECT_TRUE(SaveService::IsMarked());
    SaveService::Commit(SaveReason::localSave);
    const std::optional<SaveData> stored = PlayData::LoadFromDiskAndServer();
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->residentCatDatas.size(), 1u);
    EXPECT_EQ(stored->residentCatDatas[0]->name, "Sir Butter");
}

TEST_F(NameEditPopupTest, WithoutEnoughGoldTheNameStaysAndTheAlertShows) {
    Wallet::SetGold(50);
    record->name = "Old";
    NameEditPopup* popup = Open(false);
    ASSERT_NE(popup, nullptr);
    popup->cost = 120;
    Confirm(popup, "New");
    EXPECT_EQ(record->name, "Old");
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 50.0);
    auto* alert = engine::FindObjectOfType<DialogPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->text(), Locale::Get("ui.popup.no_money.title"));
    EXPECT_EQ(engine::FindObjectOfType<NameEditPopup>(), nullptr);
}

// A typed name never reaches the save as broken text: the input field mends what it can, and the
// window refuses (and charges nothing for) a name still holding a broken sequence.
TEST_F(NameEditPopupTest, ANameThatIsNoValidTextIsNeverTakenAsItIs) {
    for (const std::string& broken : {std::string("Mi\xFFmi"), std::string("\xED\xA0\x80"),
                                      std::string("Mi\xC3"), std::string("\xC0\xAF")}) {
        SCOPED_TRACE(broken);
        Wallet::SetGold(500);
        record->name = "Old";
        NameEditPopup* popup = Open(false);
        ASSERT_NE(popup, nullptr);
        popup->cost = 120;
        Confirm(popup, broken);
        EXPECT_TRUE(engine::IsValidUtf8(record->name));
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), record->name == "Old" ? 500.0 : 380.0);
    }
    // An encoded surrogate passes the field as typed: the window refuses it.
    Wallet::SetGold(500);
    record->name = "Old";
    NameEditPopup* popup = Open(false);
    ASSERT_NE(popup, nullptr);
    popup->cost = 120;
    popup->nameInputField->set_text("Mo\xED\xA0\x80");
    ASSERT_FALSE(engine::IsValidUtf8(popup->nameInputField->text()));
    popup->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(record->name, "Old");
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 500.0);
    // A valid name with an accent is taken.
    popup = Open(true);
    ASSERT_NE(popup, nullptr);
    Confirm(popup, "Mi\xC3\xA9");
    EXPECT_EQ(record->name, "Mi\xC3\xA9");
}

TEST_F(NameEditPopupTest, ABlankNameGivesBackTheKindsNameInTheCurrentLanguage) {
    record->name = "Old";
    // Only the first round starts from "Old"; the later ones start from a name that is already
    // empty and must leave it so.
    for (const std::string& blank : {std::string(), std::string("   "), std::string(" \t ")}) {
        NameEditPopup* popup = Open(true);
        ASSERT_NE(popup, nullptr);
        Confirm(popup, blank);
        EXPECT_EQ(record->name, "") << "'" << blank << "'";
        EXPECT_EQ(record->Name(), Locale::Get("catName.butter"));
    }
    // The record stores an empty name and not the translated one, so its shown name follows a
    // change of language with no further rename.
    Locale::SetLocale(SystemLanguage::Korean);
    EXPECT_EQ(record->Name(), Locale::Get(SystemLanguage::Korean, "catName.butter"));
    // Rules out Korean merely falling back to the English text, which the line above would not
    // notice if both were equal.
    EXPECT_NE(record->Name(), Locale::Get(SystemLanguage::English, "catName.butter"));
}

TEST_F(NameEditPopupTest, TheExtraInformationWindowShowsTheKindNotTheCustomName) {
    record->name = "Mochi";
    // Opened by the kind's key and not by the record, so the custom name set above has no way in.
    // The cast is needed to reach the window's own fields.
    auto* popup = dynamic_cast<AdditionalCatInfoPopup*>(AdditionalCatInfoPopup::Open("butter"));
    ASSERT_NE(popup, nullptr);
    Step(3);
    EXPECT_EQ(popup->nameText->text(), Locale::Get("catName.butter"));
    EXPECT_EQ(popup->contentsText->text(), Locale::Get("ui.AdditionalCatInfoPopup.butter"));
    EXPECT_EQ(popup->catThumnail->sprite().name, ImageData::Get("Cat.butter").name);
}

TEST_F(NameEditPopupTest, EveryKindHasItsExtraInformationInEveryLanguage) {
    // Goes through every kind in every available language, and a failure prints the kind's key to
    // show which text is lacking.
    for (const auto& kind : GameData::Instance()->catBaseDatas)
        for (SystemLanguage l : Locale::availableLanguage())
            EXPECT_FALSE(Locale::Get(l, "ui.AdditionalCatInfoPopup." + kind.key).empty()) << kind.key;
    // Tests that the key itself is present, separately from the text it yields.
    for (const auto& kind : GameData::Instance()->catBaseDatas)
        EXPECT_TRUE(Locale::IsExist("ui.AdditionalCatInfoPopup." + kind.key)) << kind.key;
}

}  // namespace
