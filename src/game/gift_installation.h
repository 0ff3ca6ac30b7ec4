#pragma once
// The gifts, coupons and notices joined to the game: the gift box's account (the authentication
// manager), the gift and notice managers of the main scene, their windows, the settings window's
// notice and coupon buttons, and the notices fetched when the offline income's window closes.
void InstallGiftLinks();
// The managers and window templates of the main scene (world_content.cpp builds the scene).
void BuildGiftManagers();
void RegisterGiftWindows();
// The settings window's buttons and the offline income's closing.
void ShowNoticesFromSettings();
void OpenCouponWindow();
void RefreshNotices();
