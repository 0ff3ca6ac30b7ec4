#pragma once
// The paths of the generic dialogs' parts that tests and guides find by name, in one place: the
// templates (popup_templates.cpp) build these paths, so a template that moves a part changes its
// path here.
namespace popup_window_names {

// The alert: a title, the message and the OK button that closes it.
inline constexpr const char* kAlertTitle = "AlertPopup(Clone)/Window/Heading/TitleText";
inline constexpr const char* kAlertMessage = "AlertPopup(Clone)/Window/MessageText";
inline constexpr const char* kAlertOk = "AlertPopup(Clone)/Window/Buttons/CloseButton";

// The yes/no question.
inline constexpr const char* kConfirmTitle = "ConfirmPopup(Clone)/Window/Heading/TitleText";
inline constexpr const char* kConfirmMessage = "ConfirmPopup(Clone)/Window/MessageText";
inline constexpr const char* kConfirmYes = "ConfirmPopup(Clone)/Window/Buttons/ConfirmButton";
inline constexpr const char* kConfirmNo = "ConfirmPopup(Clone)/Window/Buttons/CancelButton";
inline constexpr const char* kConfirmClose = "ConfirmPopup(Clone)/Window/Heading/CloseButton";
inline constexpr const char* kConfirmPrice = "ConfirmPopup(Clone)/Window/ResourceGroup/ResourceText";

// The waiting window.
inline constexpr const char* kWaitingText = "WaitingPopup(Clone)/Window/WaitingText";

// The toast.
inline constexpr const char* kToastMessage = "MessagePopup(Clone)/Window/MessageText";

// The item information.
inline constexpr const char* kItemInfoFavorite = "ItemInfoPopup(Clone)/Window/ItemRow/ItemView/Top/FavoriteCat";
inline constexpr const char* kItemInfoCount = "ItemInfoPopup(Clone)/Window/ItemRow/ItemView/CountText";
inline constexpr const char* kItemInfoMessage = "ItemInfoPopup(Clone)/Window/MessageText";
inline constexpr const char* kItemInfoOk = "ItemInfoPopup(Clone)/Window/Buttons/CloseButton";

}  // namespace popup_window_names
