#pragma once
// The gift box of the main scene: reads the gifts the operators put in the player's cloud document,
// shows the red dot on the HUD's gift button while any are waiting, and claims them.
//
// A claim grants a gift exactly once. It reads the document afresh, takes out only the gifts being
// claimed (gifts the operators added since stay), and writes the box back on condition that the
// document is still at the version it read; when another device or the operators wrote in between,
// it reads again. Only after that write succeeded is the reward granted, and only for gifts the fresh
// read still held: a gift another device claimed first is not granted twice. A refresh that answers
// while a claim is under way, or that read an older document than the claim wrote, is dropped, so a
// claimed gift is never listed again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "foundation/widgets.h"
#include "quests/gift_box_data.h"

// What a read of the gift box answered: the field's text ("" for none) and the document's version.
struct GiftBoxRead {
    bool ok = false;
    std::string text;
    int64_t version = 0;
};
enum class GiftBoxWrite { Written, Conflict, Failed };

// The account's side of the gift box and the coupons (the game answers it through the authentication
// manager). Each call that returns true answers exactly once, on the main thread; false means no call was
// made (nobody signed in, a test account) and no answer comes.
struct GiftAccount {
    virtual ~GiftAccount() = default;
    virtual bool IsUserIdLinked() = 0;
    // The signed-in user's id ("" while nobody is); coupons for named users check it.
    virtual std::string UserId() = 0;
    // IsUserIdLinked; when it fails and `showError` is set, the "authnotlinked" alert first.
    virtual bool CheckUserIdLinked(bool showError) = 0;
    virtual bool ReadGiftBox(std::function<void(const GiftBoxRead&)> done) = 0;
    // Writes the box text when the document is still at `version` (Conflict when it is not).
    virtual bool WriteGiftBox(const std::string& json, int64_t version,
                              std::function<void(GiftBoxWrite)> done) = 0;
};

struct NullGiftAccount final : GiftAccount {
    bool IsUserIdLinked() override { return false; }
    std::string UserId() override { return {}; }
    bool CheckUserIdLinked(bool) override { return false; }
    bool ReadGiftBox(std::function<void(const GiftBoxRead&)>) override { return false; }
    bool WriteGiftBox(const std::string&, int64_t, std::function<void(GiftBoxWrite)>) override {
        return false;
    }
};

using GiftAccountPort = Port<GiftAccount, NullGiftAccount>;

// One client's gift box: what it last read and its claims. The scene's gift manager holds the
// game's; a second client of the same account (another device) is another of these.
class GiftClient : public std::enable_shared_from_this<GiftClient> {
public:
    // How often a claim reads again when others wrote the document between its read and its write.
    static constexpr int MaxClaimAttempts = 5;

    GiftBoxData giftBox;

    int Count() const { return static_cast<int>(giftBox.gifts.size()); }
    void RefreshGift(std::function<void(bool)> onEnd);
    // Claims one gift or several; `onSuccess` runs last, queued on the main thread, with whether
    // anything was granted. Nothing (no call) without a gift.
    void GetGift(const GiftData& recvGift, std::function<void(bool)> onSuccess);
    void GetGift(const std::vector<GiftData>& recvGifts, std::function<void(bool)> onSuccess);
    // Grants and shows the rewards.
    static void GetReward(const GiftData& giftData);
    static void GetReward(const std::vector<GiftData>& giftDatas);
    bool IsClaiming() const { return claiming_; }
    // The newest document version this client has read or written.
    int64_t knownVersion() const { return knownVersion_; }

private:
    struct Claim {
        std::vector<GiftData> gifts;  // taken out of the box
        std::vector<GiftData> grant;  // of those, the ones to grant (not expired)
        bool single = false;
        GiftBoxData backup;
        std::function<void(bool)> onSuccess;
        int attempt = 0;
    };
    void StartClaim(std::shared_ptr<Claim> claim);
    void OnClaimRead(std::shared_ptr<Claim> claim, const GiftBoxRead& read);
    void FinishClaim(std::shared_ptr<Claim> claim, bool ok, const std::string& error);

    bool claiming_ = false;
    int64_t knownVersion_ = 0;
};

class GiftManager : public Singleton<GiftManager> {
public:
    engine::Ref<NotificationIcon> giftNotiIcon;
    // The game's client; `giftBox` is its box.
    std::shared_ptr<GiftClient> client = std::make_shared<GiftClient>();
    GiftBoxData& giftBox = client->giftBox;

    int Count() const { return client->Count(); }
    // Refreshes the box and sets the dot (once the save is loaded, the tutorial done, the network
    // reachable and the account linked).
    void ShowNoti();
    void RefreshGift(std::function<void(bool)> onEnd) { client->RefreshGift(std::move(onEnd)); }
    void GetGift(const GiftData& recvGift, std::function<void(bool)> onSuccess) {
        client->GetGift(recvGift, std::move(onSuccess));
    }
    void GetGift(const std::vector<GiftData>& recvGifts, std::function<void(bool)> onSuccess) {
        client->GetGift(recvGifts, std::move(onSuccess));
    }
    // The gift has not expired on the synchronised server clock.
    static bool CheckDateValid(const GiftData& giftData);
    void GetReward(const GiftData& giftData) { GiftClient::GetReward(giftData); }
    void GetReward(const std::vector<GiftData>& giftDatas) { GiftClient::GetReward(giftDatas); }
    bool IsClaiming() const { return client->IsClaiming(); }

    GiftManager() = default;
    GiftManager(const GiftManager& other)
        : Singleton<GiftManager>(other),
          giftNotiIcon(other.giftNotiIcon),
          client(std::make_shared<GiftClient>(*other.client)),
          giftBox(client->giftBox) {}

    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void UpdateDot();
};
