/*
 * Implements the shared helpers for the rolling key letter, hexadecimal text, camera poses,
 * clearing of children and writing text files. Apart from the letter's position, which lives in
 * engine-held state, the functions work only on their arguments. Bad input is reported through the
 * return value, in most cases with a log entry, and nothing is thrown on purpose.
 */
#include "foundation/utilities.h"

#include <filesystem>
#include <fstream>

#include "platform/core/static_state.h"

namespace {
struct CharState {
    int pointer = 0;
};
engine::EngineStatic<CharState> charState;
}  // namespace

std::string FixedCharGenerator::Get() {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int& pointer = charState->pointer;
    // The step comes before the read, so a fresh state of 0 gives index 1, "B"; from 25 it wraps
    // to 0, "A".
    pointer = (pointer + 1) % 26;  // kept small so it never overflows in a long run
    return std::string(1, chars[pointer]);
}

std::string OVUtility::ByteArrayToHexString(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: 171 is 0xAB, so 171 >> 4 is 10, "A", and 171 & 15 is 11, "B".
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::optional<std::vector<uint8_t>> OVUtility::HexStringToByteArray(const std::string& hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Checked first because the loop reads two characters per byte. Empty text passes and gives an
    // empty list, not a failure.
    if (hex.size() % 2 != 0) {
        engine::Log::Error("[OVUtility] hexadecimal text of odd length");
        return std::nullopt;
    }
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = nibble(hex[2 * i]);
        const int lo = nibble(hex[2 * i + 1]);
        // One bad digit rejects the whole text; the bytes converted so far are dropped.
        if (hi < 0 || lo < 0) {
            engine::Log::Error("[OVUtility] not a hexadecimal digit in the text");
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>((hi << 4) | lo);
    }
    return out;
}

bool OVUtility::SaveCameraTransform(std::vector<CamTransformInfo>& presets, int index, const engine::Transform* camera) {
    // An index equal to the size is allowed and appends, so presets grow by one with no gaps.
    if (!camera || index < 0 || index > static_cast<int>(presets.size())) {
        engine::Log::Error("[OVUtility] cannot store the camera pose at " + std::to_string(index));
        return false;
    }
    if (index == static_cast<int>(presets.size())) presets.emplace_back();
    presets[index].pos = camera->position();
    presets[index].rot = camera->rotation();
    return true;
}

bool OVUtility::LoadCameraTransform(const std::vector<CamTransformInfo>& presets, int index, engine::Transform* camera) {
    if (index < 0 || index >= static_cast<int>(presets.size())) {
        engine::Log::Warning("no cam transform saved!!!");
        return false;
    }
    // A missing camera fails without a log entry, unlike a missing preset.
    if (!camera) return false;
    camera->set_position(presets[index].pos);
    camera->set_rotation(presets[index].rot);
    return true;
}

void OVUtility::RemoveAllChild(engine::Transform* parentTrasform) {
    if (!parentTrasform) return;
    // The loop walks its own copy of the list, so changes to the parent's children cannot disturb
    // it.
    const auto children = parentTrasform->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::GameObject* go = (*it)->gameObject();
        go->SetActive(false);
        engine::Destroy(go);
    }
}

void OVUtility::RemoveAllActiveChild(engine::Transform* parentTrasform) {
    if (!parentTrasform) return;
    const auto children = parentTrasform->children();
    for (engine::Transform* child : children) {
        engine::GameObject* go = child->gameObject();
        // This reads the child's own flag, so children are still removed when the parent itself is
        // hidden.
        if (!go->activeSelf()) continue;
        go->SetActive(false);
        engine::Destroy(go);
    }
}

bool OVUtility::WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!out) {
        engine::Log::Error("[OVUtility] cannot write " + path);
        return false;
    }
    return true;
}
