/*
 * Gives each enumeration a fixed set of numbers and a matching EnumInfo table that pairs every
 * value with its text. Data may name a value either way, so both the numbers and the strings are
 * part of the data format. Code that reads or prints a value by name goes through the EnumInfo
 * specialisation of its type. When a value is added, its enumerator and its table row have to be
 * added together, or the value has a number but no name.
 */
#pragma once
// Enumerations that the static game data and the foundation read by name or by number.
#include <cstdint>
#include <utility>

#include "foundation/cat_anim_state.h"
#include "foundation/enums.h"

// The names of the three real grades are also the texts ImageData::GetGradeColor compares with;
// "None" has no colour there and gives black with a warning.
enum class Grade : int { None = -1, Normal = 0, Rare = 1, Special = 2 };
// GameData::GetTradePrice answers None with the sell price, so None does not mean "no price".
enum class TradeMode : int { None = -1, Buy = 0, Sell = 1 };
// Rows may give the number instead of the name: a category of 2 is read as Resource.
enum class InvenItemCategory : int { None = -1, CatItem = 0, FacilityAddOn = 1, Resource = 2 };
// This type has no "none" member. A zeroed value is noneCollision, which cannot be told apart from
// a deliberate choice.
enum class DecoItemType : int { noneCollision = 0, sky = 1, collision = 2, action = 3, material = 4, onWater = 5 };
// Zero is Cash, so a zeroed value means a real currency. Use None, -1, where there is no currency.
enum class CurrencyType : int { None = -1, Cash = 0, Ad = 1, Gold = 2, Gem = 3, Churu = 4 };
// The shop group of a product.
enum class ShopProductCategory : int {
    // The empty value is spelled "none" here but "None" in Grade and CurrencyType; the tables keep
    // each type's own spelling.
    none = -1, package = 0, costume = 1, luckyBox = 2, adTicket = 3, gold = 4, gem = 5, resource = 6, season = 7,
    deco = 8, suggestion = 9
};
// Like DecoItemType it has no empty value, so a zeroed field reads as shy.
enum class CatCharacter : int { shy = 0, cattitude = 1, lovely = 2, sentimental = 3, clumsy = 4 };
// The voice set of a cat kind: its clips are named "<sound>#<set>".
enum class CatSoundType : int { cute = 0, normal = 1, fat = 2 };


// Only Visit has a written number and the rest count up from it: GiveGift is 1, yawn 15 and
// interactionSulk 20. A value inserted in the middle would renumber all that follow, so new ones
// belong at the end.
enum class CatTalkSituation : int {
    Visit = 0, GiveGift, InviteNotReady, InviteReady, InviteFinish, TrivialThink, Relax, Sleeping, Enjoying,
    Eating, NewName, FacilityEnd, Leave, FacilityComplete, LevelUp, yawn, interactionStart, interactionRub,
    interactionRubStop, interactionRefuse, interactionSulk,
};

// Prize kinds of a random box.
enum class RandomItems : int {
    // The graded prizes follow the order of Grade, so each group is a base plus the grade: 2 for a
    // cat item, 5 for a full one, 8 for a costume. Rare, which is 1, gives 3, 6 and 9. Keep the
    // groups contiguous if they are ever computed this way.
    none = -1, churu = 0, gold = 1, catItem_Normal = 2, catItem_Rare = 3, catItem_Special = 4,
    catItem_NormalFull = 5, catItem_RareFull = 6, catItem_SpecialFull = 7, costume_Normal = 8,
    costume_Rare = 9, costume_Special = 10, facilityAddOn = 11,
};

// The platform's system-language numbers.
enum class SystemLanguage : int {
    // The numbers count up from Afrikaans: Japanese is 22, Korean 23 and Unknown 42. Chinese, 6,
    // is a separate value from ChineseSimplified, 40, and ChineseTraditional, 41, so a test for
    // Chinese has to consider all three. The order must not change, because the numbers come from
    // the platform.
    Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Unknown,
};

// The family of a quest row.
enum class QuestType : int { main = 0, daily = 10, season = 20 };

// The goal kinds of the quest rows; each listens to one goal event.
enum class GoalType : int {
    // Outside both number blocks below, so it cannot be mistaken for facilityUnlock, which is 0.
    none = -1,
    facilityUnlock = 0,
    facilityLevelMet = 1,
    catInvite = 2,
    catLevelMet = 3,
    getScore = 4,
    giveCostume = 5,
    transferIsland = 6,
    finishDailyQuest = 7,
    startPose = 8,
    catBonusUpgrade_cat = 9,
    catBonusUpgrade_level = 10,
    catBonusUpgrade_costume = 11,
    facilityLevelUp = 12,
    favoriteCatUpgrade = 13,
    catHouseSpecialUpgrade = 14,
    tradeAny = 15,
    make_decoItem_recipe = 16,
    make_decoItem = 17,
    search_decoItem = 18,
    install_decoItem = 19,
    // The numbers jump from 19 to 100. A goal can therefore join the first block at 20 without
    // renumbering this one, but the values cannot serve as indexes into a compact array.
    hairBall = 100,
    catInteraction = 101,
    watchAd = 102,
    playGame = 103,
    giveChuru = 104,
    shareScreenshot = 105,
    catVisit = 106,
    giveCatMeal = 107,
    getLuckyBox = 108,
    getGoldBuff = 109,
    getFreeChuruBox = 110,
};

// Auto and Alphabet stand apart at 10 and 11, so a check for the range 0 to 2 covers only
// American, Korean and Etc.
enum class NumberFormatMode : int { None = -1, American = 0, Korean = 1, Etc = 2, Auto = 10, Alphabet = 11 };
// Real money, as opposed to the game's CurrencyType. WON is not an ISO 4217 code (that is KRW),
// while the other three names are, so the names cannot be passed on unchanged where ISO codes are
// expected.
enum class MoneyCurrency : int { WON = 0, USD = 1, JPY = 2, CNY = 3 };

// A specialisation has to be visible before the first use that needs it, which is why each table
// sits in the same header as its enumeration.
template <>
struct EnumInfo<Grade> {
    // A row's position is not its value: None takes position 0, so Normal, whose value is 0, is at
    // position 1. Lookups have to compare the first member of the pair. As a static constexpr
    // member the table is implicitly inline, so the header can be included in many sources without
    // a separate definition.
    static constexpr std::pair<Grade, const char*> values[] = {
        {Grade::None, "None"}, {Grade::Normal, "Normal"}, {Grade::Rare, "Rare"}, {Grade::Special, "Special"}};
};
template <>
struct EnumInfo<TradeMode> {
    // None has a row too, so data can state it by name as well as by -1.
    static constexpr std::pair<TradeMode, const char*> values[] = {
        {TradeMode::None, "None"}, {TradeMode::Buy, "Buy"}, {TradeMode::Sell, "Sell"}};
};
template <>
struct EnumInfo<InvenItemCategory> {
    // A name without a row here, such as "Furniture", makes the row reader log an error and skip
    // the whole data row.
    static constexpr std::pair<InvenItemCategory, const char*> values[] = {
        {InvenItemCategory::None, "None"},
        {InvenItemCategory::CatItem, "CatItem"},
        {InvenItemCategory::FacilityAddOn, "FacilityAddOn"},
        {InvenItemCategory::Resource, "Resource"}};
};
template <>
struct EnumInfo<DecoItemType> {
    // The strings repeat the enumerators exactly, including the lower-case first letter and the
    // inner capital.
    static constexpr std::pair<DecoItemType, const char*> values[] = {
        {DecoItemType::noneCollision, "noneCollision"}, {DecoItemType::sky, "sky"},
        {DecoItemType::collision, "collision"},         {DecoItemType::action, "action"},
        {DecoItemType::material, "material"},           {DecoItemType::onWater, "onWater"}};
};
template <>
struct EnumInfo<CurrencyType> {
    // Renaming a string breaks data that uses the old name even when the enumerator and its number
    // stay the same.
    static constexpr std::pair<CurrencyType, const char*> values[] = {
        {CurrencyType::None, "None"}, {CurrencyType::Cash, "Cash"}, {CurrencyType::Ad, "Ad"},
        {CurrencyType::Gold, "Gold"}, {CurrencyType::Gem, "Gem"},   {CurrencyType::Churu, "Churu"}};
};
template <>
struct EnumInfo<ShopProductCategory> {
    // Eleven rows cover the values from -1 to 9; the two columns are read across, in number order.
    static constexpr std::pair<ShopProductCategory, const char*> values[] = {
        {ShopProductCategory::none, "none"},         {ShopProductCategory::package, "package"},
        {ShopProductCategory::costume, "costume"},   {ShopProductCategory::luckyBox, "luckyBox"},
        {ShopProductCategory::adTicket, "adTicket"}, {ShopProductCategory::gold, "gold"},
        {ShopProductCategory::gem, "gem"},           {ShopProductCategory::resource, "resource"},
        {ShopProductCategory::season, "season"},     {ShopProductCategory::deco, "deco"},
        {ShopProductCategory::suggestion, "suggestion"}};
};
template <>
struct EnumInfo<CatCharacter> {
    // All five values have a row, and none of them stands for "no character".
    static constexpr std::pair<CatCharacter, const char*> values[] = {
        {CatCharacter::shy, "shy"},
        {CatCharacter::cattitude, "cattitude"},
        {CatCharacter::lovely, "lovely"},
        {CatCharacter::sentimental, "sentimental"},
        {CatCharacter::clumsy, "clumsy"}};
};
template <>
struct EnumInfo<CatSoundType> {
    // The strings are spelled like the set part of a clip name, as in "<sound>#fat", so a new
    // voice set needs the same spelling in both places.
    static constexpr std::pair<CatSoundType, const char*> values[] = {
        {CatSoundType::cute, "cute"}, {CatSoundType::normal, "normal"}, {CatSoundType::fat, "fat"}};
};
template <>
struct EnumInfo<CatTalkSituation> {
    using S = CatTalkSituation;
    // The alias S is local to this specialisation and only shortens the rows. The rows name the
    // enumerators, so they stay right even if the numbers move.
    static constexpr std::pair<S, const char*> values[] = {
        {S::Visit, "Visit"},
        {S::GiveGift, "GiveGift"},
        {S::InviteNotReady, "InviteNotReady"},
        {S::InviteReady, "InviteReady"},
        {S::InviteFinish, "InviteFinish"},
        {S::TrivialThink, "TrivialThink"},
        {S::Relax, "Relax"},
        {S::Sleeping, "Sleeping"},
        {S::Enjoying, "Enjoying"},
        {S::Eating, "Eating"},
        {S::NewName, "NewName"},
        {S::FacilityEnd, "FacilityEnd"},
        {S::Leave, "Leave"},
        {S::FacilityComplete, "FacilityComplete"},
        {S::LevelUp, "LevelUp"},
        {S::yawn, "yawn"},
        {S::interactionStart, "interactionStart"},
        {S::interactionRub, "interactionRub"},
        {S::interactionRubStop, "interactionRubStop"},
        {S::interactionRefuse, "interactionRefuse"},
        {S::interactionSulk, "interactionSulk"}};
};
template <>
struct EnumInfo<RandomItems> {
    using R = RandomItems;
    // The underscore separates the prize from its grade, and "Full" is added to the grade without
    // another one.
    static constexpr std::pair<R, const char*> values[] = {
        {R::none, "none"},
        {R::churu, "churu"},
        {R::gold, "gold"},
        {R::catItem_Normal, "catItem_Normal"},
        {R::catItem_Rare, "catItem_Rare"},
        {R::catItem_Special, "catItem_Special"},
        {R::catItem_NormalFull, "catItem_NormalFull"},
        {R::catItem_RareFull, "catItem_RareFull"},
        {R::catItem_SpecialFull, "catItem_SpecialFull"},
        {R::costume_Normal, "costume_Normal"},
        {R::costume_Rare, "costume_Rare"},
        {R::costume_Special, "costume_Special"},
        {R::facilityAddOn, "facilityAddOn"}};
};
template <>
struct EnumInfo<SystemLanguage> {
    using L = SystemLanguage;
    // Unknown has an ordinary row, so the text "Unknown" is a valid name with the value 42 and not
    // a failed lookup.
    static constexpr std::pair<L, const char*> values[] = {
        {L::Afrikaans, "Afrikaans"},
        {L::Arabic, "Arabic"},
        {L::Basque, "Basque"},
        {L::Belarusian, "Belarusian"},
        {L::Bulgarian, "Bulgarian"},
        {L::Catalan, "Catalan"},
        {L::Chinese, "Chinese"},
        {L::Czech, "Czech"},
        {L::Danish, "Danish"},
        {L::Dutch, "Dutch"},
        {L::English, "English"},
        {L::Estonian, "Estonian"},
        {L::Faroese, "Faroese"},
        {L::Finnish, "Finnish"},
        {L::French, "French"},
        {L::German, "German"},
        {L::Greek, "Greek"},
        {L::Hebrew, "Hebrew"},
        {L::Hungarian, "Hungarian"},
        {L::Icelandic, "Icelandic"},
        {L::Indonesian, "Indonesian"},
        {L::Italian, "Italian"},
        {L::Japanese, "Japanese"},
        {L::Korean, "Korean"},
        {L::Latvian, "Latvian"},
        {L::Lithuanian, "Lithuanian"},
        {L::Norwegian, "Norwegian"},
        {L::Polish, "Polish"},
        {L::Portuguese, "Portuguese"},
        {L::Romanian, "Romanian"},
        {L::Russian, "Russian"},
        {L::SerboCroatian, "SerboCroatian"},
        {L::Slovak, "Slovak"},
        {L::Slovenian, "Slovenian"},
        {L::Spanish, "Spanish"},
        {L::Swedish, "Swedish"},
        {L::Thai, "Thai"},
        {L::Turkish, "Turkish"},
        {L::Ukrainian, "Ukrainian"},
        {L::Vietnamese, "Vietnamese"},
        {L::ChineseSimplified, "ChineseSimplified"},
        {L::ChineseTraditional, "ChineseTraditional"},
        {L::Unknown, "Unknown"}};
};
template <>
struct EnumInfo<NumberFormatMode> {
    using M = NumberFormatMode;
    // Alphabet is at position 5 but has the value 11, so position and value differ by more than
    // the one place that None takes.
    static constexpr std::pair<M, const char*> values[] = {{M::None, "None"},       {M::American, "American"},
                                                           {M::Korean, "Korean"},   {M::Etc, "Etc"},
                                                           {M::Auto, "Auto"},       {M::Alphabet, "Alphabet"}};
};
template <>
struct EnumInfo<MoneyCurrency> {
    using M = MoneyCurrency;
    // The table has no empty value, so a missing currency needs to be handled by the reader of the
    // data.
    static constexpr std::pair<M, const char*> values[] = {
        {M::WON, "WON"}, {M::USD, "USD"}, {M::JPY, "JPY"}, {M::CNY, "CNY"}};
};
template <>
struct EnumInfo<QuestType> {
    // The values go up in steps of ten, so daily is at position 1 but has the value 10.
    static constexpr std::pair<QuestType, const char*> values[] = {
        {QuestType::main, "main"}, {QuestType::daily, "daily"}, {QuestType::season, "season"}};
};
template <>
struct EnumInfo<GoalType> {
    using G = GoalType;
    // Up to install_decoItem the position is the value plus one. hairBall then follows at position
    // 21 with the value 100, so the first member has to be compared here as well.
    static constexpr std::pair<G, const char*> values[] = {
        {G::none, "none"},
        {G::facilityUnlock, "facilityUnlock"},
        {G::facilityLevelMet, "facilityLevelMet"},
        {G::catInvite, "catInvite"},
        {G::catLevelMet, "catLevelMet"},
        {G::getScore, "getScore"},
        {G::giveCostume, "giveCostume"},
        {G::transferIsland, "transferIsland"},
        {G::finishDailyQuest, "finishDailyQuest"},
        {G::startPose, "startPose"},
        {G::catBonusUpgrade_cat, "catBonusUpgrade_cat"},
        {G::catBonusUpgrade_level, "catBonusUpgrade_level"},
        {G::catBonusUpgrade_costume, "catBonusUpgrade_costume"},
        {G::facilityLevelUp, "facilityLevelUp"},
        {G::favoriteCatUpgrade, "favoriteCatUpgrade"},
        {G::catHouseSpecialUpgrade, "catHouseSpecialUpgrade"},
        {G::tradeAny, "tradeAny"},
        {G::make_decoItem_recipe, "make_decoItem_recipe"},
        {G::make_decoItem, "make_decoItem"},
        {G::search_decoItem, "search_decoItem"},
        {G::install_decoItem, "install_decoItem"},
        {G::hairBall, "hairBall"},
        {G::catInteraction, "catInteraction"},
        {G::watchAd, "watchAd"},
        {G::playGame, "playGame"},
        {G::giveChuru, "giveChuru"},
        {G::shareScreenshot, "shareScreenshot"},
        {G::catVisit, "catVisit"},
        {G::giveCatMeal, "giveCatMeal"},
        {G::getLuckyBox, "getLuckyBox"},
        {G::getGoldBuff, "getGoldBuff"},
        {G::getFreeChuruBox, "getFreeChuruBox"}};
};

// The island score a facility adds to; its icon is the sprite "ScoreType." + the value name.
enum class ScoreType : int { none = -1, relax = 0, nature = 1, attraction = 2, food = 3 };

template <>
struct EnumInfo<ScoreType> {
    // Changing a string means changing the matching sprite key, for example "ScoreType.relax";
    // otherwise ImageData finds no such key and shows its placeholder.
    static constexpr std::pair<ScoreType, const char*> values[] = {{ScoreType::none, "none"},
                                                                   {ScoreType::relax, "relax"},
                                                                   {ScoreType::nature, "nature"},
                                                                   {ScoreType::attraction, "attraction"},
                                                                   {ScoreType::food, "food"}};
};

// The four crafting resources (ordinary inventory items keyed by their names).
enum class DecoResource : int { none = -1, wood = 0, cloth = 1, seed = 2, shootingStar = 3 };

template <>
struct EnumInfo<DecoResource> {
    // The strings have to equal the names of the inventory items, since those names are the keys
    // the items are found by.
    static constexpr std::pair<DecoResource, const char*> values[] = {{DecoResource::none, "none"},
                                                                      {DecoResource::wood, "wood"},
                                                                      {DecoResource::cloth, "cloth"},
                                                                      {DecoResource::seed, "seed"},
                                                                      {DecoResource::shootingStar, "shootingStar"}};
};

// What an invite condition of a cat kind asks for: the kind's favourite item, a free cat house room,
// score points of one score type, the level of one facility type.
enum class InviteConditionType : int { none = -1, inviteItem = 0, house = 1, score = 2, facility = 3 };

template <>
struct EnumInfo<InviteConditionType> {
    // The strings name the kind of condition only; which item, score type or facility is meant has
    // to come from other fields.
    static constexpr std::pair<InviteConditionType, const char*> values[] = {
        {InviteConditionType::none, "none"},
        {InviteConditionType::inviteItem, "inviteItem"},
        {InviteConditionType::house, "house"},
        {InviteConditionType::score, "score"},
        {InviteConditionType::facility, "facility"}};
};

// What a resource search brought back (the reward boxes are named after it).
enum class SearchResult : int { None = -1, fail = 0, success_normal = 1, success_great = 2 };

template <>
struct EnumInfo<SearchResult> {
    // None, -1, and fail, 0, are separate values, so a test against zero catches a failed search
    // but not a missing result.
    static constexpr std::pair<SearchResult, const char*> values[] = {{SearchResult::None, "None"},
                                                                      {SearchResult::fail, "fail"},
                                                                      {SearchResult::success_normal, "success_normal"},
                                                                      {SearchResult::success_great, "success_great"}};
};
