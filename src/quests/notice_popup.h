#pragma once
// The notice window: a text view (the text notice with its do-not-show-today button) and a banner
// view (the banner picture, a loading mark, its close and do-not-show-today buttons and, for a
// banner that leads somewhere, a button that goes there). One of the two views shows.
#include <string>

#include "foundation/popup.h"
#include "platform/ui/graphic.h"

class NoticePopup : public DialogPopup {
public:
    inline static const std::string TemplatePath = "Popup/NoticePopup";

    engine::Ref<engine::Button> doNotShowTodayButton;
    engine::Ref<engine::Button> imageCloseButton;
    engine::Ref<engine::Button> doNotShowTodayImageButton;
    engine::Ref<engine::Button> imageButton;
    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Image> bannerImage;
    engine::Ref<engine::GameObject> loadingImage;
    engine::Ref<engine::GameObject> textWindowRect;
    engine::Ref<engine::GameObject> imageWindowRect;

    static void RegisterTemplates();
    static NoticePopup* ShowNoticeTextPopup();
    static NoticePopup* ShowNoticeImagePopup(bool forceRefresh);
    // The notice windows open now (for tests and the settings window's pair).
    static int OpenCount();

    void ShowText();
    void ShowImage(bool forceRefresh);
    void ShowEmptyImage();
    void SetNoticeImage(const engine::Sprite& spriteData, float screenWidthRatio);
    void OnImageNoticeClick();
    void Close() override;
    bool IsBannerShown() const;

protected:
    void OnCreated() override;

private:
    void UpdateActionButton();
};
