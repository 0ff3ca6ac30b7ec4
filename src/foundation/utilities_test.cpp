/*
 * Exercises the shared helpers together with the enum and JSON behaviour they rely on. The object
 * tests run inside a test engine, where a step must pass before destroyed objects are really gone.
 * Failure cases are checked by their return value and, where it matters, by the log entries
 * captured around them.
 */
#include "foundation/utilities.h"

#include <gtest/gtest.h>

#include "foundation/enums.h"
#include "foundation/game_enums.h"
#include "platform/core/core.h"
#include "testing/test_support.h"

using engine::GameObject;
using engine::Ref;

namespace {

// The smallest record that can be serialised: Fields() ties each JSON name to its member.
struct Pose {
    int slot = 0;
    std::string name;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("slot", &Pose::slot), Field("name", &Pose::name)};
    }
};

class UtilitiesTest : public engine::testing::EngineTest {};

TEST_F(UtilitiesTest, FixedCharGeneratorCyclesFromB) {
    // Expecting "B" here relies on the letter's state being fresh for this test, with no earlier
    // call counted.
    EXPECT_EQ(FixedCharGenerator::Get(), "B");
    EXPECT_EQ(FixedCharGenerator::Get(), "C");
    EXPECT_EQ(FixedCharGenerator::Get(), "D");
    // Three letters are used already; these 21 calls run from "E" to "Y", so the next one is "Z"
    // and the one after wraps.
    for (int i = 4; i < 25; ++i) FixedCharGenerator::Get();
    EXPECT_EQ(FixedCharGenerator::Get(), "Z");
    EXPECT_EQ(FixedCharGenerator::Get(), "A");
}

TEST_F(UtilitiesTest, Hexadecimal) {
    EXPECT_EQ(OVUtility::ByteArrayToHexString({0, 171, 255}), "00ABFF");
    EXPECT_EQ(OVUtility::ByteArrayToHexString({}), "");
    EXPECT_EQ(OVUtility::HexStringToByteArray("00abff"), (std::vector<uint8_t>{0, 171, 255}));
    engine::LogCapture logs;
    EXPECT_FALSE(OVUtility::HexStringToByteArray("abc").has_value());
    // The colon follows "9" directly in ASCII, so this probes the upper edge of the digit range.
    EXPECT_FALSE(OVUtility::HexStringToByteArray("0:").has_value());
    // One error for the odd length and one for the bad digit.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
}

TEST_F(UtilitiesTest, RecordsRoundTripAsBase64InTypedFormOnly) {
    const std::string text = OVUtility::SerializeToString(Pose{3, "sit"});
    auto back = OVUtility::DeserializeFromString<Pose>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->slot, 3);
    EXPECT_EQ(back->name, "sit");
    engine::LogCapture logs;
    EXPECT_FALSE(OVUtility::DeserializeFromString<Pose>("not base64!").has_value());
    // This text decodes as Base64 but holds an array, so it gets past the first stage and fails
    // when read as a record.
    EXPECT_FALSE(OVUtility::DeserializeFromString<Pose>(engine::Base64Encode(std::string("[1,2]"))).has_value());
}

TEST_F(UtilitiesTest, EnumerationNamesIgnoreCaseAndListInUnsignedOrder) {
    EXPECT_EQ(Enums::Parse<Grade>("rare"), Grade::Rare);
    EXPECT_EQ(Enums::Parse<Grade>("SPECIAL"), Grade::Special);
    EXPECT_FALSE(Enums::Parse<Grade>("Epic").has_value());
    // The comparison covers order as well as content, with None expected last.
    EXPECT_EQ(Enums::Get<Grade>(), (std::vector<Grade>{Grade::Normal, Grade::Rare, Grade::Special, Grade::None}));
}

TEST_F(UtilitiesTest, RemoveAllActiveChildKeepsHiddenTemplates) {
    GameObject* parent = GameObject::Create("List");
    GameObject* rowTemplate = GameObject::Create("Template", parent->transform());
    rowTemplate->SetActive(false);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show; the
    // template survives this call, so a plain pointer is enough for it.
    Ref<GameObject> row1(GameObject::Create("Row1", parent->transform()));
    Ref<GameObject> row2(GameObject::Create("Row2", parent->transform()));
    OVUtility::RemoveAllActiveChild(parent->transform());
    EXPECT_FALSE(row1->activeSelf()) << "deactivated at once";
    // Until this step the rows are only inactive; destruction takes effect here.
    Step();
    EXPECT_FALSE(row1);
    EXPECT_FALSE(row2);
    ASSERT_EQ(parent->transform()->childCount(), 1);
    EXPECT_EQ(parent->transform()->GetChild(0)->gameObject(), rowTemplate);
    // Unlike the call above, this one also takes the hidden template.
    OVUtility::RemoveAllChild(parent->transform());
    Step();
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(UtilitiesTest, CameraPresets) {
    std::vector<CamTransformInfo> presets;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->set_position({1, 2, 3});
    EXPECT_TRUE(OVUtility::SaveCameraTransform(presets, 0, cam->transform()));
    // With one preset stored, only 0 and 1 are valid for saving; 5 must fail without growing the
    // list.
    EXPECT_FALSE(OVUtility::SaveCameraTransform(presets, 5, cam->transform()));
    ASSERT_EQ(presets.size(), 1u);
    // Moving the camera away first proves that loading really restores the pose.
    cam->transform()->set_position({0, 0, 0});
    EXPECT_TRUE(OVUtility::LoadCameraTransform(presets, 0, cam->transform()));
    EXPECT_EQ(cam->transform()->position(), glm::vec3(1, 2, 3));
    engine::LogCapture logs;
    // Index 1 equals the size: saving would append there, but loading has nothing to read.
    EXPECT_FALSE(OVUtility::LoadCameraTransform(presets, 1, cam->transform()));
    EXPECT_TRUE(logs.Contains("no cam transform saved!!!"));
}

TEST_F(UtilitiesTest, VectorsAndRotationsHaveTheirMemberOrder) {
    const auto v = engine::json::ToJson(glm::vec3(1, 2, 3));
    std::vector<std::string> keys;
    for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y", "z"}));
    // The glm constructor takes w first, so this is the identity rotation and w must come back as
    // 1.
    const auto q = engine::json::ToJson(glm::quat(1, 0, 0, 0));
    keys.clear();
    for (auto it = q.begin(); it != q.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"w", "x", "y", "z"}));
    glm::quat back{0, 0, 0, 0};
    ASSERT_TRUE(engine::json::FromJson(q, back).ok);
    EXPECT_EQ(back.w, 1.0f);
    // Floats are written in their shortest exact form and read back the same.
    const glm::vec3 tenth(0.1f, -2.5f, 1e-7f);
    const std::string text = engine::json::DumpJson(engine::json::ToJson(tenth));
    // 0.1f widened to double prints as 0.10000000149..., so finding those digits would mean the
    // float was not written in its short form.
    EXPECT_EQ(text.find("0.10000000149"), std::string::npos) << text;
    glm::vec3 read{0.0f};
    ASSERT_TRUE(engine::json::FromJson(engine::json::ToJson(tenth), read).ok);
    // Exact equality is intended: the short form must lose no bits, even for 1e-7f.
    EXPECT_EQ(read, tenth);
}

}  // namespace
