#pragma once
// The settings of the two editions of the game (the studio's own, Velmora, and the publisher's,
// Brambleton): identifiers, store and social links, database addresses, ad and analytics keys, the
// bug-report address and the passwords. They are content (content/settings/<edition>.json), never
// code constants. The running edition is the publisher's when the application identifier equals the
// publisher edition's identifier, and the studio's otherwise.
#include <string>

#include <nlohmann/json.hpp>

class EditionSettings {
public:
    // The file names below the content folder's "settings/".
    static constexpr const char* StudioFile = "velmora";
    static constexpr const char* PublisherFile = "brambleton";

    static const EditionSettings& Studio();
    static const EditionSettings& Publisher();
    // The running edition, by the application identifier.
    static const EditionSettings& Current();
    static bool IsPublisherEdition();

    // A text setting by a dotted path ("ads.rewardedAdUnitAndroid"); empty (logged) when missing.
    std::string Get(const std::string& path) const;
    // The same without the log, for optional settings.
    std::string Find(const std::string& path) const;
    bool Has(const std::string& path) const;

    bool loaded() const { return loaded_; }
    const std::string& fileName() const { return fileName_; }
    const nlohmann::ordered_json& json() const { return json_; }

    // The settings named by the game data.
    std::string appId() const { return Get("appId"); }
    std::string label() const { return Get("label"); }

    static EditionSettings Load(const std::string& fileName);

private:
    const nlohmann::ordered_json* Lookup(const std::string& path) const;

    std::string fileName_;
    nlohmann::ordered_json json_ = nlohmann::ordered_json::object();
    bool loaded_ = false;
};
