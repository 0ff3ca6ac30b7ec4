/*
 * Gives the parts of the account windows their object names. The builders create the parts under
 * these names, so a lookup by name has to use the same constant.
 */
#pragma once
// The names of the account windows' parts, for the windows and their tests.
namespace account_names {
inline constexpr const char* kPanels = "Panels";
inline constexpr const char* kLocalPanel = "LocalSaveInfo";
inline constexpr const char* kCloudPanel = "CloudSaveInfo";
inline constexpr const char* kArrows = "Arrows";
inline constexpr const char* kArrowUp = "ArrowUp";
inline constexpr const char* kArrowDown = "ArrowDown";
// From here to kInfoNoData each name occurs twice in a window, once under LocalSaveInfo and once
// under CloudSaveInfo, so a search has to start from one of those panels.
inline constexpr const char* kInfoTitle = "SaveDataTitle";
inline constexpr const char* kInfoData = "Data";
inline constexpr const char* kInfoDate = "SaveDate";
// The amount's own label; its row and icon add a suffix, as in GoldRow and GoldIcon.
inline constexpr const char* kInfoGold = "Gold";
inline constexpr const char* kInfoGems = "Gems";
inline constexpr const char* kInfoResidents = "Residents";
inline constexpr const char* kInfoPlayingTime = "PlayingTime";
inline constexpr const char* kInfoNoData = "NoData";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kUserId = "UserId";
inline constexpr const char* kCopyUserId = "CopyUserIdButton";
inline constexpr const char* kLinkGooglePlay = "GooglePlayButton";
inline constexpr const char* kLinkGoogle = "GoogleAccountButton";
inline constexpr const char* kSaveToCloud = "SaveToCloudButton";
inline constexpr const char* kLoadFromCloud = "LoadFromCloudButton";
inline constexpr const char* kRestore = "RestoreButton";
}  // namespace account_names
