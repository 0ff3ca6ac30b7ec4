#pragma once
// The platform's game services as the game meets them on a phone (the game account of the platform,
// the Google account client, saved games, leaderboards, achievements and the review prompt), played
// locally.
//
// The signed-in platform account is what an operator (or a test) writes into
// <persistentDataPath>/game_services.json: {"signedIn": true, "playerId": "...", "playerName": "...",
// "googleAccount": "...", "pick": "<saved game the picker chooses>"}. No file, or "signedIn" false,
// is a device where the player does not sign in. Answers come a frame later through the main-thread
// queue. The server auth codes and id tokens it hands out are made at random when asked for and are
// good for one use (the cloud sign-in redeems them). Saved games are kept in
// <persistentDataPath>/saved_games.sqlite (name, data, played time, description; bound parameters);
// leaderboard, achievement and review calls are appended one a line to game_services_calls.log.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class SavedGameStatus { Success, Canceled, NotAuthenticated, BadInput, InternalError };
enum class SelectUIStatus { SavedGameSelected, UserClosedUI, AuthenticationError, InternalError };
const char* SavedGameStatusName(SavedGameStatus status);
const char* SelectUIStatusName(SelectUIStatus status);

struct SavedGameMeta {
    std::string name;
    std::string description;
    int64_t playedMs = 0;
    bool isOpen = false;
};

class GameServices {
public:
    static constexpr const char* kAccountFile = "game_services.json";
    static constexpr const char* kSavedGamesFile = "saved_games.sqlite";
    static constexpr const char* kCallsLog = "game_services_calls.log";

    static GameServices& Instance();

    // ---- the platform's game account ----
    // Signs in as the account of game_services.json; answered next frame.
    void AuthenticateAsync(std::function<void(bool success, const std::string& error)> done);
    bool IsAuthenticated() const { return authenticated_; }
    const std::string& PlayerId() const { return playerId_; }
    const std::string& PlayerName() const { return playerName_; }
    void SignOut();
    // A one-use code the cloud sign-in exchanges for this account; empty while signed out.
    std::string GetServerAuthCode();
    // A one-use credential of the platform's other game account (Game Center); empty while signed out.
    std::string GetGameCenterCredential();

    // ---- the Google account client ----
    // Signs in to the Google account of game_services.json; `idToken` is a one-use token for it.
    void GoogleSignInAsync(std::function<void(bool canceled, bool faulted, const std::string& idToken)> done);

    // The account key a token stands for, once (a second use, or a token of another provider: none).
    std::optional<std::string> Redeem(const std::string& providerId, const std::string& token);

    // ---- saved games ----
    // The picker: answers with the saved game "pick" of game_services.json names (created empty when
    // it does not exist and creating is allowed; "" is a new unnamed save), or closed by the player.
    void ShowSelectSavedGameUI(const std::string& title, int maxDisplayed, bool allowCreate, bool allowDelete,
                               std::function<void(SelectUIStatus, const SavedGameMeta&)> done);
    // Opens the saved game `name`; of several versions (a conflict) the one with the longest played
    // time is kept.
    void OpenWithAutomaticConflictResolution(const std::string& name,
                                             std::function<void(SavedGameStatus, const SavedGameMeta&)> done);
    void CommitUpdate(const SavedGameMeta& game, const std::vector<uint8_t>& data, int64_t playedMs,
                      const std::string& description,
                      std::function<void(SavedGameStatus, const SavedGameMeta&)> done);
    void ReadBinaryData(const SavedGameMeta& game,
                        std::function<void(SavedGameStatus, const std::vector<uint8_t>&)> done);
    // What the picker last showed (its title, the most it showed, whether it allowed creating and
    // deleting), for tests.
    struct PickerShown {
        std::string title;
        int maxDisplayed = 0;
        bool allowCreate = false;
        bool allowDelete = false;
    };
    const std::optional<PickerShown>& lastPicker() const { return lastPicker_; }
    // A second version of a saved game, as another device leaves it (tests and tools).
    bool OperatorAddVersion(const std::string& name, const std::vector<uint8_t>& data, int64_t playedMs);
    // The versions of a saved game (data and played time), for tests and tools.
    std::vector<std::pair<std::vector<uint8_t>, int64_t>> OperatorVersions(const std::string& name);

    // ---- leaderboards, achievements, the review prompt ----
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    void RequestReview();

private:
    std::string DataPath(const char* file) const;
    std::optional<std::string> AccountField(const std::string& key, bool* signedIn = nullptr) const;
    std::string IssueToken(const std::string& providerId, const std::string& key);
    void LogCall(const std::string& line);

    bool authenticated_ = false;
    std::string playerId_;
    std::string playerName_;
    std::map<std::string, std::pair<std::string, std::string>> tokens_;  // token -> provider, key
    std::optional<PickerShown> lastPicker_;
};

}  // namespace engine
