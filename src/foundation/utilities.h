#pragma once
// Small operations shared across the game: showing and hiding scene objects, the rolling letter of
// the event log's entry keys, hexadecimal text, records as Base64 text, developer camera poses and
// the clearing of a parent's children.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/crypto/crypto.h"
#include "platform/json/record.h"
#include "foundation/json_mapper.h"

struct SceneObjectExtensions {
    static void Show(engine::GameObject* go) {
        if (go) go->SetActive(true);
    }
    static void Hide(engine::GameObject* go) {
        if (go) go->SetActive(false);
    }
    static void SetTag(engine::GameObject* go, const std::string& tag) {
        if (go) go->set_tag(tag);
    }
};

struct ComponentExtensions {
    static void Show(engine::Component* c) {
        if (c && c->gameObject()) c->gameObject()->SetActive(true);
    }
    static void Hide(engine::Component* c) {
        if (c && c->gameObject()) c->gameObject()->SetActive(false);
    }
};

// A letter that advances on every call ("B" first, then "C" ... "Z", "A", "B" ...), so two event-log
// entries written in the same second get different keys.
class FixedCharGenerator {
public:
    static std::string Get();
};

class OVUtility {
public:
    // A record (a type with Fields()) as Base64 of its JSON text. Only typed forms exist: the reader
    // always knows which record it reads.
    template <class T>
    static std::string SerializeToString(const T& value) {
        return engine::Base64Encode(engine::json::ToJsonText(value));
    }
    // Nothing (logged) when the text is not Base64 of a record of this type.
    template <class T>
    static std::optional<T> DeserializeFromString(const std::string& data) {
        engine::CryptoResult decoded = engine::Base64Decode(data);
        if (!decoded) return std::nullopt;
        T value{};
        engine::json::ReadResult r = engine::json::FromJsonText(decoded.text(), value, "OVUtility");
        if (!r.ok) return std::nullopt;
        return value;
    }
    template <class T>
    static bool SaveToFile(const T& instance, const std::string& savePath) {
        return WriteText(savePath, SerializeToString(instance));
    }

    // Two upper-case digits per byte.
    static std::string ByteArrayToHexString(const std::vector<uint8_t>& bytes);
    // Pairs of hexadecimal digits (either case); nothing (logged) for an odd length or a non-digit.
    static std::optional<std::vector<uint8_t>> HexStringToByteArray(const std::string& hex);

    // Stores the camera's pose at `index` of the presets (appending a pose at index == size);
    // false (logged) for an index past the end or no camera.
    static bool SaveCameraTransform(std::vector<CamTransformInfo>& presets, int index, const engine::Transform* camera);
    // Moves the camera to the stored pose; false with the warning "no cam transform saved!!!" when none.
    static bool LoadCameraTransform(const std::vector<CamTransformInfo>& presets, int index, engine::Transform* camera);

    // Every child, last to first, deactivated now and destroyed at the end of the frame.
    static void RemoveAllChild(engine::Transform* parentTrasform);
    // The same for the active children only (hidden row templates stay).
    static void RemoveAllActiveChild(engine::Transform* parentTrasform);

private:
    static bool WriteText(const std::string& path, const std::string& text);
};
