#pragma once
// The paths of the workshop's and edit mode's window parts that tests and guides find by name, in
// one place: the templates (deco_popup_templates.cpp, edit_mode_popup_template.cpp) build these
// paths, so a template that moves a part changes its path here.
namespace deco_window_names {

// The count window: the craft and recipe button, and the steps of the count.
inline constexpr const char* kCountResourceButton = "DecoItemCountPopup(Clone)/Window/Buttons/resourceButton";
inline constexpr const char* kCountPlus1 = "DecoItemCountPopup(Clone)/Window/craftCount/plus1Button";
inline constexpr const char* kCountPlus10 = "DecoItemCountPopup(Clone)/Window/craftCount/plus10Button";

// The craft window: the resource shop's buttons and the resources held.
inline constexpr const char* kCraftBuyResource0 = "DecoItemCraftPopup(Clone)/Window/Shop/buyResourceButton0";
inline constexpr const char* kCraftBuyResource1 = "DecoItemCraftPopup(Clone)/Window/Shop/buyResourceButton1";
inline constexpr const char* kCraftCloth = "DecoItemCraftPopup(Clone)/Window/CraftResourceUI/clothCell/clothText";
inline constexpr const char* kCraftGem = "DecoItemCraftPopup(Clone)/Window/CraftResourceUI/gemCell/gemText";

// The set window's resources held.
inline constexpr const char* kSetWood = "DecoSetPopup(Clone)/Window/CraftResourceUI/woodCell/woodText";
inline constexpr const char* kSetGem = "DecoSetPopup(Clone)/Window/CraftResourceUI/gemCell/gemText";

// Edit mode.
inline constexpr const char* kEditModeClose = "EditModePopup(Clone)/Window/Header/CloseButton";

}  // namespace deco_window_names
