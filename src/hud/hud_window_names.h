#pragma once
// The names and paths of the HUD's and the settings window's parts that tests and guides find, in
// one place: the templates (main_ui_template.cpp, settings_popup_template.cpp) build them, so a
// template that moves or renames a part changes it here.
namespace hud_window_names {

// The HUD's buttons (names: one of each on the HUD).
inline constexpr const char* kQuestButton = "QuestButton";
inline constexpr const char* kCatsButton = "CatsButton";
inline constexpr const char* kIslandButton = "IslandButton";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kMarinaButton = "MarinaButton";
inline constexpr const char* kSkipButton = "CameraEventSkipButton";
// The HUD's counters and offline notice.
inline constexpr const char* kGoldText = "GoldText";
inline constexpr const char* kNoInternet = "NoInternet";

// The settings window.
inline constexpr const char* kSettingsTitle = "SettingsPopup(Clone)/Window/Heading/TitleText";
inline constexpr const char* kSettingsClose = "SettingsPopup(Clone)/Window/Heading/CloseButton";

}  // namespace hud_window_names
