#pragma once
// The package windows: a real-money package shown on a live display cat with its contents, its
// gold bonus and its price. The special package window is built round one cat (the cat whose
// favourite item the package holds first; its grade's base gold bonus); the costume package window
// dresses a random cat in every costume of the package (each costume adds its grade's bonus: 4, 8
// or 15 per cent). Both buy through the shop's store with the server offer's purchase id.
#include <memory>
#include <string>

#include "foundation/reward_box_data.h"
#include "shop/shop_box_popups.h"

class ShopPackageDetailInfo : public engine::Component {
public:
    engine::Ref<engine::Image> thumbnail;
    engine::Ref<engine::Image> grade;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::Text> descText;

    void SetItemThumbnail(const std::string& spriteKey);
    // -1 hides the grade.
    void SetGradeThumbnail(int gradeValue);
    void SetDesc(const std::string& key);
    void SetAmountText(int amount);
};

class ShopPackagePopup : public ShopProductPreviewPopup {
public:
    engine::Ref<engine::Text> productTitleText;
    engine::Ref<engine::Text> productDescText;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Text> buyButtonText;
    engine::Ref<engine::Text> goldBonusDescText;
    engine::Ref<engine::Image> mainGradeIcon;
    engine::Ref<engine::GameObject> productDetailInfoTemplateParent;
    RewardBoxData rewardData;

    // The cat kind whose favourite item is `itemKey` (the first such row of the cat table); none
    // when no cat likes it.
    static std::string CatKeyOfFavorite(const std::string& itemKey);
    // A costume's gold bonus by its grade (0.04, 0.08, 0.15; 0 for other grades).
    static float CostumeBonus(Grade grade);

    virtual void Show(const ShopProductData& data);
    virtual void SetGoldBonusText(float bonus) { (void)bonus; }
    virtual std::string GetPackageCatKey();
    virtual float GetTotalGoldBonus(const ShopProductData&) { return 0; }
    virtual std::string GetImageKey(const std::string&) { return {}; }
    void OnBuy(const ShopProductData& data);
    // The content rows shown now.
    int DetailRowCount() const;

protected:
    // Per kind of window: the text under the description, the grade and the description key of a
    // content row, the main grade.
    virtual std::string TopDescKey() const = 0;
    virtual int RowGrade(const std::string& key) = 0;
    virtual std::string RowDescKey(const std::string& key) = 0;
    virtual Grade MainGrade() = 0;
};

// A content row under `parent`, as the package windows' template makes it.
ShopPackageDetailInfo* BuildPackageDetailRow(engine::GameObject* parent);

class ShopSpecialPackagePopup : public ShopPackagePopup {
public:
    inline static const std::string TemplatePath = "Popup/ShopSpecialPackagePopup";
    static ShopSpecialPackagePopup* Open(const ShopProductData& data);

    std::pair<CatAnimState, int> GetCatAnimation() override;
    std::shared_ptr<CatData> InitPreviewCatData() override;
    void SetPreviewCatCostume(Cat* cat) override;
    void SetGoldBonusText(float bonus) override;
    std::string GetPackageCatKey() override;
    float GetTotalGoldBonus(const ShopProductData& data) override;
    std::string GetImageKey(const std::string& key) override;

protected:
    std::string TopDescKey() const override { return "ui.ShopShowCasePopup.topDesc.specialPackage"; }
    int RowGrade(const std::string& key) override;
    std::string RowDescKey(const std::string& key) override { return "CatItem." + key; }
    Grade MainGrade() override;
};

class ShopCostumePackagePopup : public ShopPackagePopup {
public:
    inline static const std::string TemplatePath = "Popup/ShopCostumePackagePopup";
    static ShopCostumePackagePopup* Open(const ShopProductData& data);

    std::pair<CatAnimState, int> GetCatAnimation() override;
    std::shared_ptr<CatData> InitPreviewCatData() override;
    void SetPreviewCatCostume(Cat* cat) override;
    void SetGoldBonusText(float bonus) override;
    float GetTotalGoldBonus(const ShopProductData& data) override;
    std::string GetImageKey(const std::string& key) override;

protected:
    std::string TopDescKey() const override { return "ui.ShopShowCasePopup.topDesc.costumePackage"; }
    int RowGrade(const std::string& key) override;
    std::string RowDescKey(const std::string& key) override;
    Grade MainGrade() override;
};
