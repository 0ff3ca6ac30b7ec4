#pragma once
// The paths of the facility windows' parts that tests and guides find by name, in one place: the
// templates (facility_popup_templates.cpp, marina_popup_template.cpp, island_info_popup_template.cpp)
// build these paths, so a template that moves a part changes its path here.
namespace facility_window_names {

// The ordinary facility window.
inline constexpr const char* kNormalClose = "NormalFacilityPopup(Clone)/Window/Heading/CloseButton";
inline constexpr const char* kNormalName = "NormalFacilityPopup(Clone)/Window/Heading/Names/NameText";
inline constexpr const char* kNormalLevel = "NormalFacilityPopup(Clone)/Window/Heading/Names/LevelText";
inline constexpr const char* kNormalUpgrade = "NormalFacilityPopup(Clone)/Window/UpgradeListMain/UpgradeButton";

// The unlock window.
inline constexpr const char* kUnlockClose = "FacilityUnlockPopup(Clone)/Window/Heading/CloseButton";
inline constexpr const char* kUnlockBuild = "FacilityUnlockPopup(Clone)/Window/Action/UnlockButton";

// The island information window and its transfer question.
inline constexpr const char* kIslandInfoClose = "IslandInfoPopup(Clone)/Window/Heading/CloseButton";
inline constexpr const char* kTransferConfirm = "TransferPopup(Clone)/Window/Buttons/ConfirmButton";

}  // namespace facility_window_names
