/*
 * Reads an edition's JSON settings and answers dotted-path queries on them. Each edition is loaded
 * on first use and kept in engine-scoped state, and the application identifier decides which of
 * the two is current. Queries share one path walk: Find turns the value it reaches into text, and
 * Get adds an error log when there is no usable value.
 */
#include "foundation/edition_settings.h"

#include <optional>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"

namespace {

// An empty optional means not loaded yet; a failed load fills it too, so the file is not tried
// again.
struct Editions {
    std::optional<EditionSettings> studio;
    std::optional<EditionSettings> publisher;
};
engine::EngineStatic<Editions> editions;

}  // namespace

// On failure the result keeps its empty JSON object and loaded() stays false, so later lookups
// find nothing but still work.
EditionSettings EditionSettings::Load(const std::string& fileName) {
    EditionSettings settings;
    settings.fileName_ = fileName;
    const std::string path = "settings/" + fileName + ".json";
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("[EditionSettings] missing settings file: " + path);
        return settings;
    }
    std::string problem;
    auto parsed = engine::json::ParseJsonAs<nlohmann::ordered_json>(*text, &problem);
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error("[EditionSettings] settings file is not a JSON object: " + path +
                           (problem.empty() ? std::string() : " (" + problem + ")"));
        return settings;
    }
    settings.json_ = std::move(*parsed);
    settings.loaded_ = true;
    return settings;
}

const EditionSettings& EditionSettings::Studio() {
    auto& e = *editions;
    if (!e.studio) e.studio = Load(StudioFile);
    return *e.studio;
}

const EditionSettings& EditionSettings::Publisher() {
    auto& e = *editions;
    if (!e.publisher) e.publisher = Load(PublisherFile);
    return *e.publisher;
}

bool EditionSettings::IsPublisherEdition() {
    // Find keeps a missing id out of the log, and the check for an empty id then selects the
    // studio edition.
    const std::string publisherId = Publisher().Find("appId");
    return !publisherId.empty() && engine::Application::identifier() == publisherId;
}

const EditionSettings& EditionSettings::Current() { return IsPublisherEdition() ? Publisher() : Studio(); }

const nlohmann::ordered_json* EditionSettings::Lookup(const std::string& path) const {
    const nlohmann::ordered_json* node = &json_;
    size_t start = 0;
    // For "ads.banner" the first pass takes "ads" and the second starts at 4 and takes "banner". A
    // part below anything but an object, an array included, ends the walk with null.
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

std::string EditionSettings::Find(const std::string& path) const {
    const auto* node = Lookup(path);
    if (!node) return {};
    if (node->is_string()) return node->get<std::string>();
    // Integers are handled before other numbers, so 3 gives "3" while 1.5 falls through to dump().
    // Objects, arrays and null give an empty text.
    if (node->is_number_integer()) return std::to_string(node->get<int64_t>());
    if (node->is_boolean()) return node->get<bool>() ? "true" : "false";
    if (node->is_number()) return node->dump();
    return {};
}

bool EditionSettings::Has(const std::string& path) const { return Lookup(path) != nullptr; }

std::string EditionSettings::Get(const std::string& path) const {
    const auto* node = Lookup(path);
    // A setting that holds an empty string counts as present and is returned without an error.
    if (!node || node->is_structured() || node->is_null()) {
        engine::Log::Error("[EditionSettings] no setting \"" + path + "\" in " + fileName_);
        return {};
    }
    return Find(path);
}
