#include "platform/input/input.h"
#include "platform/ui/ui_test_support.h"
#include "testing/ui_driver.h"

using namespace engine;

namespace {

class WidgetsTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
    }
    Toggle* MakeToggle(const std::string& name, ToggleGroup* group, std::vector<std::string>& log) {
        auto* t = MakeImage(name, canvas)->gameObject()->AddComponent<Toggle>();
        t->set_group(group);
        t->onValueChanged.AddListener([&log, name](bool on) { log.push_back(name + (on ? ":on" : ":off")); });
        return t;
    }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(WidgetsTest, RemoveAllListenersKeepsTheTemplatesListeners) {
    Button* b = MakeButton("Confirm", canvas);
    std::vector<std::string> calls;
    b->onClick.AddPersistentListener([&] { calls.push_back("template"); });
    b->onClick.AddListener([&] { calls.push_back("runtime1"); });
    const int second = b->onClick.AddListener([&] { calls.push_back("runtime2"); });
    engine::testing::UIDriver ui(engine());
    ASSERT_TRUE(ui.Tap("Canvas/Confirm"));
    EXPECT_EQ(calls, (std::vector<std::string>{"template", "runtime1", "runtime2"}));
    calls.clear();
    b->onClick.RemoveListener(second);
    b->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"template", "runtime1"}));
    calls.clear();
    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.GetPersistentEventCount(), 1);
    ASSERT_TRUE(ui.Tap("Confirm"));
    EXPECT_EQ(calls, (std::vector<std::string>{"template"}));
    // A listener that removes the run-time ones during the click: the running call list is kept.
    calls.clear();
    b->onClick.AddListener([&] {
        calls.push_back("self-removing");
        b->onClick.RemoveAllListeners();
    });
    b->onClick.AddListener([&] { calls.push_back("after"); });
    b->Press();
    b->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"template", "self-removing", "after", "template"}));
}

TEST_F(WidgetsTest, ButtonsAreDeadWhenNotInteractableAndShowTheState) {
    Button* b = MakeButton("B", canvas);
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->set_interactable(false);
    engine::testing::UIDriver ui(engine());
    ui.Tap("B");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.disabledColor);
    b->set_interactable(true);
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.highlightedColor);  // the mouse is still over it
    ui.Tap("B");
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, ToggleGroupTurnsTheOthersOffFirstThenCallsTheNewOne) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    Toggle* a = MakeToggle("a", group, log);
    Toggle* b = MakeToggle("b", group, log);
    Toggle* c = MakeToggle("c", group, log);
    Step();  // the group's Start turns the first on
    EXPECT_EQ(log, std::vector<std::string>{"a:on"});
    log.clear();
    b->set_isOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:off", "b:on"}));
    EXPECT_FALSE(a->isOn());
    log.clear();
    // Without allowSwitchOff the last one on stays on (and says so).
    b->set_isOn(false);
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(log, std::vector<std::string>{"b:on"});
    log.clear();
    // Without notification nobody is called, but the group still keeps one on.
    c->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(b->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{c});
    // Tapping a toggle that is on in a group that allows switching off turns it off.
    group->allowSwitchOff = true;
    engine::testing::UIDriver ui(engine());
    ui.Tap("c");
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log, std::vector<std::string>{"c:off"});
}

TEST_F(WidgetsTest, SliderClampsRoundsAndFollowsThePointer) {
    GameObject* go = MakeImage("Slider", canvas, {0, 0}, {400, 40})->gameObject();
    auto* s = go->AddComponent<Slider>();
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    s->set_minValue(0);
    s->set_maxValue(10);
    s->set_value(12);
    EXPECT_FLOAT_EQ(s->value(), 10);
    s->set_wholeNumbers(true);
    s->set_value(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    s->SetValueWithoutNotify(7);
    EXPECT_EQ(values, (std::vector<float>{10, 3}));
    engine::testing::UIDriver ui(engine());
    ui.TapAt(Screen({-100, 0}));  // a quarter along
    EXPECT_FLOAT_EQ(s->value(), 3);  // 2.5 rounds to a whole number
    ui.Drag(Screen({-100, 0}), Screen({200, 0}), 0.1f);
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
}

TEST_F(WidgetsTest, InputFieldTakesTypedTextWhileFocused) {
    GameObject* go = MakeImage("Name", canvas, {0, 0}, {400, 80})->gameObject();
    auto* field = go->AddComponent<InputField>();
    auto* label = MakeRect("Text", go)->AddComponent<Text>();
    auto* placeholder = MakeRect("Placeholder", go)->AddComponent<Text>();
    field->textComponent = label;
    field->placeholder = placeholder;
    field->characterLimit = 8;
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    engine::testing::UIDriver ui(engine());
    ui.Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(ui.Tap("Name"));
    EXPECT_TRUE(field->isFocused());
    ui.Type("Nyang");
    ui.Type("이12345");  // cut at 8 code points
    EXPECT_EQ(field->text(), "Nyang이12");
    EXPECT_EQ(label->text(), "Nyang이12");
    EXPECT_FALSE(placeholder->enabled());
    ui.PressKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Nyang이1");
    ui.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Nyang이1"});
    EXPECT_EQ(changed.size(), 3u);  // two typings and a backspace
    // Escape restores the text from before the edit.
    ui.Tap("Name");
    ui.Type("zz");
    ui.Back();
    EXPECT_EQ(field->text(), "Nyang이1");
    EXPECT_EQ(ended.back(), "Nyang이1");
    // Numbers only.
    field->contentType = InputField::ContentType::IntegerNumber;
    field->set_text("");
    EXPECT_TRUE(placeholder->enabled());
    ui.Tap("Name");
    ui.Type("-4a2-");
    EXPECT_EQ(field->text(), "-42");
    // Tapping elsewhere ends the edit.
    ui.TapAt(Screen({0, 600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "-42");
}

TEST_F(WidgetsTest, ScrollRectDragsWithInertiaAndClampsToItsContent) {
    GameObject* view = MakeImage("Scroll", canvas, {0, 0}, {400, 400})->gameObject();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    RectTransform* content = RT(MakeRect("Content", view, {0, 0}, {0, 1200}));
    content->SetAnchors({0, 1}, {1, 1});
    content->set_pivot({0.5f, 1});
    content->set_anchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Button* row = MakeButton("Row", content->gameObject(), {0, 0}, {400, 100});
    RT(row->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
    RT(row->gameObject())->set_anchoredPosition({0, -100});  // 100 below the top of the view
    int rowClicks = 0;
    row->onClick.AddListener([&] { ++rowClicks; });
    std::vector<glm::vec2> positions;
    scroll->onValueChanged.AddListener([&](glm::vec2 p) { positions.push_back(p); });
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // showing the top
    engine::testing::UIDriver ui(engine());
    // Drag up by 100 px starting on the row: the content follows from where the drag began (past
    // the threshold, after the first move of 17 px), the row is not clicked.
    ui.Drag(Screen({0, 100}), Screen({0, 200}), 0.1f);
    EXPECT_EQ(rowClicks, 0);
    EXPECT_GT(content->anchoredPosition().y, 80);
    const float afterDrag = content->anchoredPosition().y;
    ui.Step(10);
    EXPECT_GT(content->anchoredPosition().y, afterDrag);  // inertia carries on
    const float v1 = scroll->velocity().y;
    ui.Step(10);
    EXPECT_LT(scroll->velocity().y, v1);  // and decelerates
    EXPECT_FALSE(positions.empty());
    scroll->set_verticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-2f);  // the bottom end shown
    ui.Drag(Screen({0, 0}), Screen({0, 300}), 0.1f);  // past the end: clamped
    ui.Step(5);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-2f);
    scroll->set_normalizedPosition({0, 1});
    ui.Step();
    ui.TapAt(Screen({0, 100}));  // a plain tap still reaches the row
    EXPECT_EQ(rowClicks, 1);
}

TEST_F(WidgetsTest, DriverReadsTextsAndVisibility) {
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {300, 300});
    auto* label = MakeRect("Label", panel)->AddComponent<Text>();
    label->set_text("Gold 1,200");
    MakeRect("Far", canvas, {2000, 0}, {100, 100});
    engine::testing::UIDriver ui(engine());
    EXPECT_EQ(ui.TextOf("Panel/Label"), "Gold 1,200");
    EXPECT_EQ(ui.TextOf("Panel"), "Gold 1,200");  // the first text below
    EXPECT_TRUE(ui.IsVisible("Panel/Label"));
    EXPECT_FALSE(ui.IsVisible("Far"));  // off screen
    EXPECT_FALSE(ui.IsVisible("Nothing"));
    auto* group = panel->AddComponent<CanvasGroup>();
    group->set_alpha(0);
    EXPECT_FALSE(ui.IsVisible("Label"));
    group->set_alpha(0.5f);
    EXPECT_TRUE(ui.IsVisible("Label"));
    panel->SetActive(false);
    EXPECT_FALSE(ui.IsVisible("Label"));
    EXPECT_NE(ui.Find("Panel/Label"), nullptr);  // found even while inactive
    EXPECT_FALSE(ui.Tap("Label"));
}
