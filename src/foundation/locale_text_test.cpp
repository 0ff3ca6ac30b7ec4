/*
 * Runs the text components on real game objects and checks what their Text elements show as the
 * language changes. The components register themselves when added, so the tests mostly steer them
 * through Locale: SetLocale alone changes no text, and the event sent afterwards, or enabling the
 * component, does. Direct calls of UpdateText cover missing keys and mismatched lists.
 */
#include "foundation/locale_text.h"

#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/ui/rect_transform.h"
#include "testing/test_support.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::RectTransform;
using engine::Text;

namespace {

StringData Row(std::string key, std::string english, std::string korean) {
    StringData s;
    s.stringKey = std::move(key);
    s.English = std::move(english);
    s.Korean = std::move(korean);
    return s;
}

class LocaleTextTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        StringData::InitTable({Row("ui.gold", "Gold {0}/{1}", "골드 {0}/{1}"), Row("ui.ok", "OK", "확인"),
                               Row("ui.cancel", "Cancel", "취소")});
        // The name of this parent is the first half of the path in the TextLocalizer error.
        canvas = GameObject::CreateWith<RectTransform>("Popup");
    }
    Text* NewText(const std::string& name) {
        return GameObject::CreateWith<RectTransform>(name, canvas->transform())->AddComponent<Text>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(LocaleTextTest, FillsItsTextOnceTheLanguageIsKnownAndFollowsChanges) {
    Text* label = NewText("Label");
    // Adding the component already runs Awake and OnEnable: the text element is found and the
    // listener registered, but nothing is filled because Init has not run.
    auto* lt = label->gameObject()->AddComponent<LocaleText>();
    lt->key = "ui.gold";
    lt->parameters = {"3", "5"};
    EXPECT_EQ(lt->uiText.get(), label) << "takes the text element of its own object";
    EXPECT_EQ(label->text(), "") << "nothing before the language is chosen";

    // Stored before Init, so that Init takes up English instead of the device language.
    Locale::SetLocale(SystemLanguage::English);
    Locale::Init();  // announces the language: enabled components fill their texts
    EXPECT_EQ(label->text(), "Gold 3/5");

    Locale::SetLocale(SystemLanguage::Korean);
    Locale::SendLanguageChangeEvent();
    EXPECT_EQ(label->text(), "골드 3/5");

    // A disabled component does not follow, and refreshes when enabled again.
    lt->set_enabled(false);
    // The label keeps its Korean text through this event, because disabling removed the listener.
    // Enabling then refreshes it directly, without another event.
    Locale::SetLocale(SystemLanguage::English);
    Locale::SendLanguageChangeEvent();
    EXPECT_EQ(label->text(), "골드 3/5");
    lt->set_enabled(true);
    EXPECT_EQ(label->text(), "Gold 3/5");

    // A destroyed component leaves the event.
    const int before = Locale::LanguageChangeListenerCount();
    engine::Destroy(label->gameObject());
    // The count is read only after a step has let the destruction run its course.
    Step();
    EXPECT_EQ(Locale::LanguageChangeListenerCount(), before - 1);
    Locale::SendLanguageChangeEvent();
}

TEST_F(LocaleTextTest, MissingKeyShowsTheKeyInBrackets) {
    Locale::Init();
    Text* label = NewText("Label");
    auto* lt = label->gameObject()->AddComponent<LocaleText>();
    lt->key = "no.such.key";
    LogCapture logs;
    // Assigning a key does not refresh the text, and the fill on enabling ran while the key was
    // still empty, so the update is called by hand.
    lt->UpdateText();
    EXPECT_EQ(label->text(), "[no.such.key]");
    EXPECT_EQ(logs.Count(LogLevel::Error, "No exist locale key: no.such.key"), 1);
}

TEST_F(LocaleTextTest, LocalizerFillsParallelTextsAndReportsAMissingElement) {
    Locale::SetLocale(SystemLanguage::English);
    Locale::Init();
    GameObject* buttons = GameObject::CreateWith<RectTransform>("Buttons", canvas->transform());
    Text* ok = NewText("Ok");
    Text* cancel = NewText("Cancel");
    cancel->set_text("unchanged");
    // "Buttons" has no Text of its own, so the component starts with no elements against one key.
    // That mismatch is logged on enabling, before the log capture below begins.
    auto* loc = buttons->AddComponent<TextLocalizer>();
    EXPECT_EQ(loc->keys.size(), 1u) << "made with one empty key";
    loc->uiTexts = {ok, cancel};
    loc->keys = {"ui.ok", ""};
    loc->UpdateText();
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "unchanged") << "an empty key leaves its element";

    // Two keys and one element: the first is filled and the error is logged twice.
    loc->uiTexts = {ok};
    loc->keys = {"ui.cancel", "ui.ok"};
    LogCapture logs;
    loc->UpdateText();
    EXPECT_EQ(ok->text(), "Cancel");
    // The sizes 1 and 2 differ, which gives the first error; index 1 then finds no element, which
    // gives the second.
    EXPECT_EQ(logs.Count(LogLevel::Error, "Invalid TextLocalizer: Popup/Buttons"), 2);
}

}  // namespace
