#include "rules/invite_cat.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/prefs_store.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "rules/kill_test_support.h"
#include "rules/rule_events.h"
#include "testing/test_support.h"

namespace {

// The kind most cases invite: a grade-0 visitor of it asks for a few of its favourite item.
constexpr const char* kKind = "ashort";

// Makes a new record on each call, so two visitors of one kind share a key but not an identity;
// the refusal cases rely on that difference.
std::shared_ptr<CatData> Visitor(const char* kind = kKind) {
    auto record = std::make_shared<CatData>(kind);
    record->type = CatType::guest;
    record->grade = 0;
    return record;
}

int Held(const std::string& item) {
    const auto entry = Wallet::FindInvenItem(item);
    return entry ? entry->value : 0;
}

void SetHeld(const std::string& item, int count) {
    Wallet::AddInvenItem(item, count - Held(item), "default");
}

class InviteCatRuleTest : public engine::testing::ShippedContentTest {
protected:
    // The content tables are loaded before a test asks for a cat's item or cost.
    InviteCatRuleTest() {
        GameData::Instance()->Initialize();
        invites =
            RuleEvents::Get().catInvited.Subscribe([this](const std::shared_ptr<CatData>&) { ++followed; });
    }
    int followed = 0;
    uint64_t invites = 0;
};

TEST_F(InviteCatRuleTest, EachRefusalIsAnsweredByTheQueryAndChangesNothing) {
    // The save is not loaded yet, so even a proper visitor is refused for the missing record.
    EXPECT_EQ(rules::CanInviteCat(Visitor().get()).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    const auto probe = Visitor();
    const std::string item = probe->FavoriteCatItem();
    const int cost = probe->InviteItemCost();
    ASSERT_FALSE(item.empty());
    // A cost above 1 keeps "one item short" apart from "no items": at a cost of 1 both cases would
    // hold 0.
    ASSERT_GT(cost, 1) << "the table asks for a few items for a grade-0 " << kKind;

    struct Case {
        const char* name;
        // Prepares the record (null: no record named) and the items held.
        std::function<std::shared_ptr<CatData>()> make;
        int held;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", [] { return std::shared_ptr<CatData>(); }, 99, Refusal::nothingNamed},
        {"a resident",
         [] {
             // This record is a resident by type alone and is not in the save's list, so the type
             // check has to refuse it.
             auto r = Visitor();
             r->type = CatType::resident;
             return r;
         },
         99, Refusal::alreadyResident},
        {"a record already among the saved residents",
         [] {
             // Still a guest by type, but the very same record is in the list, so the search among
             // residents has to find it.
             auto r = Visitor();
             PlayData::Data()->residentCatDatas.push_back(r);
             return r;
         },
         99, Refusal::alreadyResident},
        {"a guest of a kind already resident",
         [] {
             // The resident and the returned guest are two records with one key, so here the match
             // is by kind and not by identity.
             auto resident = Visitor();
             resident->type = CatType::resident;
             PlayData::Data()->residentCatDatas.push_back(resident);
             return Visitor();
         },
         99, Refusal::alreadyResident},
        {"no items", [] { return Visitor(); }, 0, Refusal::notEnoughItems},
        {"one item short", [] { return Visitor(); }, cost - 1, Refusal::notEnoughItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayData::Data()->residentCatDatas.clear();
        SetHeld(item, c.held);
        // Commits the setup, so the save starts unmarked and the commit count taken below excludes
        // it.
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        const auto record = c.make();
        // Counted after the record is made, because two of the cases add a resident while making
        // it.
        const size_t residents = PlayData::Data()->residentCatDatas.size();
        const uint64_t commits = SaveService::CommitCount();
        EXPECT_EQ(rules::CanInviteCat(record.get()).refusal, c.refusal);
        // Capture begins after the query, so the one error expected is the action's.
        engine::LogCapture log;
        EXPECT_EQ(rules::InviteCat(record).refusal, c.refusal);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "InviteCat"), 1);
        EXPECT_EQ(Held(item), c.held);
        EXPECT_EQ(PlayData::Data()->residentCatDatas.size(), residents);
        EXPECT_EQ(SaveService::CommitCount(), commits);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
        // A refused visitor must keep grade 0, since the grade is raised only after the check
        // passes. The case without a record has nothing to read here.
        if (record && record->type != CatType::resident) {
            EXPECT_EQ(record->grade, 0);
        }
    }
}

TEST_F(InviteCatRuleTest, AnInviteSpendsGrantsCommitsOnceAndRaisesOneEvent) {
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        const char* kind;  // one resident per kind: each case a kind of its own
        rules::InvitePrice price;
        int extra;  // items held beyond the cost (the waived price: none held)
        int heldAfter;
    };
    const Case cases[] = {
        {"exactly the cost", "ashort", rules::InvitePrice::favouriteItems, 0, 0},
        {"more than the cost", "butter", rules::InvitePrice::favouriteItems, 3, 3},
        {"the price waived", "coco", rules::InvitePrice::waived, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        followed = 0;
        const auto record = Visitor(c.kind);
        // Each kind has its own favourite item and cost, so both are read from the case's record.
        const std::string item = record->FavoriteCatItem();
        const int cost = record->InviteItemCost();
        ASSERT_GT(cost, 0);
        // The waived case holds nothing, so it would be refused if the price were still asked. The
        // paid cases hold the cost plus the extra, and the extra is what must remain: cost + 3
        // leaves 3.
        SetHeld(item, c.price == rules::InvitePrice::waived ? 0 : cost + c.extra);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        // Residents from earlier cases stay in the save, so growth is measured from this count and
        // not from zero.
        const size_t residents = PlayData::Data()->residentCatDatas.size();
        const uint64_t commits = SaveService::CommitCount();
        EXPECT_TRUE(rules::CanInviteCat(record.get(), c.price));
        ASSERT_TRUE(rules::InviteCat(record, c.price));
        EXPECT_EQ(record->type, CatType::resident);
        // The visitor came with grade 0 and is raised once on becoming a resident.
        EXPECT_EQ(record->grade, 1);
        EXPECT_EQ(Held(item), c.heldAfter);
        ASSERT_EQ(PlayData::Data()->residentCatDatas.size(), residents + 1);
        // The save holds the caller's own record and not a copy of it.
        EXPECT_EQ(PlayData::Data()->residentCatDatas.back(), record);
        EXPECT_EQ(SaveService::CommitCount(), commits + 1);
        EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::inviteCat);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 1);
        // The stored copy holds the spend and the grant together.
        const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->residentCatDatas.size(), residents + 1);
        int storedHeld = 0;
        for (const auto& entry : stored->invenItems)
            if (entry->key == item) storedHeld = entry->value;
        EXPECT_EQ(storedHeld, c.heldAfter);
        // Asked again, the same record is refused.
        EXPECT_EQ(rules::CanInviteCat(record.get(), c.price).refusal, Refusal::alreadyResident);
    }
}

// ---- a kill in the middle of an invite ------------------------------------------------------------

// The inviter: only run by the kill test, in a process of its own. A fresh save gets the items
// first (written); then a visitor is invited, and the process dies before the given step of the
// invite's one commit. A save that already holds a resident is left as it is.
TEST(RuleKillChild, DISABLED_Inviter) {
    const char* dir = kill_test::Dir();
    ASSERT_TRUE(dir);
    const int killStep = kill_test::Step();
    engine::Engine engine;
    engine::Resources::SetContentRoot(engine::testing::ShippedContentDir());
    GameData::Instance()->Initialize();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
    ASSERT_TRUE(PlayData::Load());
    const auto record = Visitor();
    if (!Wallet::FindInvenItem(record->FavoriteCatItem())) {
        SetHeld(record->FavoriteCatItem(), record->InviteItemCost());
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
    }
    if (!PlayData::Data()->residentCatDatas.empty()) return;
    kill_test::DieBeforeSaveStep(killStep);
    ASSERT_TRUE(rules::InviteCat(record));
}

// Runs the inviter on `dir`; answers the signal it died of (0: it ended).
int RunInviter(const std::string& dir, int killStep) {
    return kill_test::RunChild("RuleKillChild.DISABLED_Inviter", dir, killStep);
}

struct Stored {
    // Starts below any real count, so a value that was never filled in cannot pass for "none
    // held".
    int held = -1;
    size_t residents = 0;
};

// Reads the store directly from disk and not through PlayData, since the child wrote it in another
// process. A store that does not open, a missing save and an unreadable one all give no value.
std::optional<Stored> ReadStored(const std::string& dir, const std::string& item) {
    auto store = engine::PrefsStore::Open(dir + "/prefs.db");
    if (!store) return std::nullopt;
    const auto text = store->GetString(PlayData::SaveFileName);
    if (!text) return std::nullopt;
    const auto save = SaveData::LoadFromString(*text);
    if (!save) return std::nullopt;
    Stored out;
    // Once the save has been read, an item without an entry means none held.
    out.held = 0;
    for (const auto& entry : save->invenItems)
        if (entry->key == item) out.held = entry->value;
    out.residents = save->residentCatDatas.size();
    return out;
}

TEST_F(InviteCatRuleTest, AKillInTheInviteLosesNothingAndTheNextRunGrantsOnce) {
    const auto probe = Visitor();
    const std::string item = probe->FavoriteCatItem();
    const int cost = probe->InviteItemCost();
    ASSERT_GT(cost, 0);
    // The range includes Done, so the last kill falls after the steps that come before it.
    for (int step = 0; step <= static_cast<int>(PlayData::SaveStep::Done); ++step) {
        SCOPED_TRACE("killed before save step " + std::to_string(step));
        // Each step has a directory of its own, so one kill's save cannot affect the next case.
        const std::string dir = engine::testing::TestDataDir() + "/step" + std::to_string(step);
        std::filesystem::create_directories(dir);
        // Dying of SIGKILL shows that the step was reached; a child that ended normally would give
        // 0.
        EXPECT_EQ(RunInviter(dir, step), SIGKILL);
        const auto killed = ReadStored(dir, item);
        ASSERT_TRUE(killed.has_value()) << "the save is gone or unreadable";
        // The items and the resident went together, or neither did.
        const bool before = killed->held == cost && killed->residents == 0;
        // The two accepted states are the full cost with no resident, or no items with one
        // resident. Items gone without a resident, or a resident with the items still held, fails.
        const bool after = killed->held == 0 && killed->residents == 1;
        EXPECT_TRUE(before || after) << "held " << killed->held << ", residents " << killed->residents;
        // A kill up to and including the one before Store must leave the old state; for later
        // steps either whole state is accepted.
        if (step <= static_cast<int>(PlayData::SaveStep::Store)) {
            EXPECT_TRUE(before) << "nothing was stored yet";
        }
        // The next run invites (or finds the invite made) and the cat is paid for once.
        EXPECT_EQ(RunInviter(dir, -1), 0);
        const auto next = ReadStored(dir, item);
        ASSERT_TRUE(next.has_value());
        // The end is the same whichever state the kill left: the cost is spent and one resident is
        // stored, not two.
        EXPECT_EQ(next->held, 0);
        EXPECT_EQ(next->residents, 1u);
    }
}

}  // namespace
