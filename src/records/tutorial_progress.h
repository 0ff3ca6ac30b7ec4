/*
 * Numbers the tutorial stages and the mini tutorials, and pairs each value with its name for code
 * that works through EnumInfo. The two enums are numbered in different ways: the stages are single
 * bits that can be joined in one integer, the mini tutorials are plain indexes that cannot. A new
 * enumerator needs its own row in the matching table, since nothing here ties the two together at
 * compile time.
 */
#pragma once
// The first-run tutorial's stages, saved as bit flags in one integer, and the mini tutorials, saved
// as the list of those already shown.
#include <utility>

#include "foundation/enums.h"

// Each value is a power of two, so stages can be joined with OR and tested with AND: CatVisit and
// FacilityBuild together give 6. NotStarted is a bit as well, so an integer of 0 holds no stage at
// all. The bit 512 is not used between NameEdit and Complete.
enum class TutorialProgress : int {
    NotStarted = 1,
    CatVisit = 2,
    FacilityBuild = 4,
    UseFacilityAndReward = 8,
    FacilityUpgrade = 16,
    CatHouseBuild = 32,
    CatHouseUpgrade = 64,
    InviteCat = 128,
    NameEdit = 256,
    Complete = 1024,
};

// These are running numbers, not bits: joining 1 and 2 with OR gives 3, which is InviteCat02. The
// numbers are written out, so moving a line does not renumber the others.
enum class MiniTutorial : int {
    None = -1,
    Quest = 0,
    FacilityBuild02 = 1,
    FacilityUpgrade02 = 2,
    InviteCat02 = 3,
    Interaction = 4,
    Shop = 5,
    Costume = 6,
    ShareScreenshot = 7,
    CatInviteBonus = 8,
    CatLevelBonus = 9,
    CatCostumeBonus = 10,
    RequestReview = 11,
    Pose = 12,
    FavoriteCat = 13,
    InstallDecoItem = 14,
    BuyRecipe = 15,
    ResourceSearch = 16,
    DailyQuest = 17,
};

template <>
struct EnumInfo<TutorialProgress> {
    using T = TutorialProgress;
    // The names repeat the enumerators' spelling by hand, so a renamed enumerator leaves its text
    // as it was. A static constexpr member is implicitly inline since C++17, so the header can be
    // included in many sources.
    static constexpr std::pair<T, const char*> values[] = {{T::NotStarted, "NotStarted"},
                                                           {T::CatVisit, "CatVisit"},
                                                           {T::FacilityBuild, "FacilityBuild"},
                                                           {T::UseFacilityAndReward, "UseFacilityAndReward"},
                                                           {T::FacilityUpgrade, "FacilityUpgrade"},
                                                           {T::CatHouseBuild, "CatHouseBuild"},
                                                           {T::CatHouseUpgrade, "CatHouseUpgrade"},
                                                           {T::InviteCat, "InviteCat"},
                                                           {T::NameEdit, "NameEdit"},
                                                           {T::Complete, "Complete"}};
};

template <>
struct EnumInfo<MiniTutorial> {
    using T = MiniTutorial;
    // None has a row too, so the position in the table is one more than the value: Quest is 0 and
    // stands at index 1.
    static constexpr std::pair<T, const char*> values[] = {{T::None, "None"},
                                                           {T::Quest, "Quest"},
                                                           {T::FacilityBuild02, "FacilityBuild02"},
                                                           {T::FacilityUpgrade02, "FacilityUpgrade02"},
                                                           {T::InviteCat02, "InviteCat02"},
                                                           {T::Interaction, "Interaction"},
                                                           {T::Shop, "Shop"},
                                                           {T::Costume, "Costume"},
                                                           {T::ShareScreenshot, "ShareScreenshot"},
                                                           {T::CatInviteBonus, "CatInviteBonus"},
                                                           {T::CatLevelBonus, "CatLevelBonus"},
                                                           {T::CatCostumeBonus, "CatCostumeBonus"},
                                                           {T::RequestReview, "RequestReview"},
                                                           {T::Pose, "Pose"},
                                                           {T::FavoriteCat, "FavoriteCat"},
                                                           {T::InstallDecoItem, "InstallDecoItem"},
                                                           {T::BuyRecipe, "BuyRecipe"},
                                                           {T::ResourceSearch, "ResourceSearch"},
                                                           {T::DailyQuest, "DailyQuest"}};
};
