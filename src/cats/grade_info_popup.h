#pragma once
// The grade window: the names of the intimacy grades and, for grades 2 to 5, the gem reward the
// player claims once per grade and cat. It shows the cat of the open detail window.
#include <memory>
#include <string>
#include <vector>

#include "foundation/popup.h"
#include "records/cat_data.h"

class GradeRewardButton;

class GradeInfoPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/GradeInfoPopup";
    // The first grade with a reward: entry i of rewardButtons belongs to grade i + FirstRewardGrade.
    static constexpr int FirstRewardGrade = 2;

    // One text per grade from 1.
    std::vector<engine::Ref<engine::Text>> grades;
    std::vector<engine::Ref<GradeRewardButton>> rewardButtons;
    // Set by the opener, else the record of the open detail window's cat.
    std::shared_ptr<CatData> catData;

    void Start() override;
    void InitGradeRewardButtons();
    void UpdateGradeRewardButtons() { InitGradeRewardButtons(); }

    static void RegisterTemplates();
    // Opens the window for `record` (nothing: the detail window's cat).
    static GradeInfoPopup* Open(std::shared_ptr<CatData> record = nullptr);

private:
    bool Claim(int grade);
};
