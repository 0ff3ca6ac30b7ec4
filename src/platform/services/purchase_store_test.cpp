/*
 * Drives the store through real files in a test folder, with each launch played by a new
 * PurchaseStore over that folder. A test writes the catalogue and script first, calls Launch, then
 * buys and steps frames until the answer arrives. What one launch leaves for the next passes only
 * through the files, which is how repeated delivery, approval and finishing are checked. The time
 * limits count sixty frames to a second.
 */
#include "platform/services/purchase_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace engine {
namespace {

class PurchaseStoreTest : public testing::EngineTest {
protected:
    PurchaseStoreTest() : folder_(testing::TestDataDir() + "/store") {
        std::filesystem::create_directories(folder_);
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // the store can read it at once.
    void WriteFile(const char* name, const std::string& text) { std::ofstream(folder_ + "/" + name) << text; }
    // One consumable, one product bought once, and a sale id. The first two have no "product" key,
    // so their productId falls back to the id.
    void Catalogue() {
        WriteFile(PurchaseStore::CatalogueFile,
                  R"([{"id": "gem_100", "priceText": "$0.99", "price": 0.99, "consumable": true},
                      {"id": "pack", "priceText": "$4.99", "price": 4.99, "consumable": false},
                      {"id": "pack_sale", "product": "pack", "priceText": "$1.99", "price": 1.99, "consumable": false}])");
    }
    void Script(const std::string& json) { WriteFile(PurchaseStore::ScriptFile, json); }

    // A launch: a new store over the same folder, initialised; the deliveries it made.
    std::unique_ptr<PurchaseStore> Launch(std::vector<StoreTransaction>* delivered = nullptr,
                                          std::optional<bool>* readyOut = nullptr) {
        auto store = std::make_unique<PurchaseStore>();
        store->set_folder(folder_);
        // The listener keeps the pointer as long as the store lives, so the vector has to outlive
        // the returned store.
        store->set_onDelivered([delivered](const StoreTransaction& tx) {
            if (delivered) delivered->push_back(tx);
        });
        std::optional<bool> ready;
        store->Initialize([&ready](bool r) { ready = r; });
        // Checked before the first frame, since the callback must not run inside Initialize.
        EXPECT_FALSE(ready.has_value()) << "Initialize answers later";
        // One frame is enough: the callback and the deliveries run in the same queued step.
        Step();
        EXPECT_TRUE(ready.has_value());
        if (readyOut) *readyOut = ready;
        return store;
    }

    struct Answers {
        std::optional<PurchaseAnswer> answer;
        // Tells a second answer from the first, which the optional alone would hide by being
        // overwritten.
        int count = 0;
    };
    // Starts a purchase; its answers are gathered (held shared, so a late one finds them).
    std::shared_ptr<Answers> Start(PurchaseStore& store, const std::string& id) {
        auto answers = std::make_shared<Answers>();
        store.Purchase(id, [answers](const PurchaseAnswer& a) {
            answers->answer = a;
            ++answers->count;
        });
        EXPECT_FALSE(answers->answer.has_value()) << "a purchase answers later";
        return answers;
    }
    // Stops early once an answer is there. A limit of 0.9 seconds comes to about 54 frames.
    void StepUntil(const Answers& answers, double seconds) {
        for (int frame = 0; frame < seconds * 60 && !answers.answer; ++frame) Step();
    }
    // One purchase, stepped until it answers (at most two seconds); none when it never does.
    std::optional<PurchaseAnswer> Buy(PurchaseStore& store, const std::string& id) {
        // Two seconds is well over the default delay of 0.2 but under the default timeout of 30,
        // so a silent purchase gives none here unless its script shortens the timeout.
        auto answers = Start(store, id);
        StepUntil(*answers, 2);
        return answers->answer;
    }

    std::string folder_;
};

// The folder must hold no catalogue at the start, and Launch sets no shipped one, so there is
// nothing to fall back on.
TEST_F(PurchaseStoreTest, WithoutACatalogueTheStoreIsNotReadyAndRefusesPurchases) {
    std::optional<bool> ready;
    auto store = Launch(nullptr, &ready);
    EXPECT_FALSE(*ready);
    EXPECT_FALSE(store->IsReady());
    const auto answer = Buy(*store, "gem_100");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, PurchaseAnswer::Outcome::failed);
    EXPECT_EQ(answer->failure, PurchaseFailureReason::PurchasingUnavailable);

    // Unparsable text takes a different path from a missing file but has to end in the same state.
    WriteFile(PurchaseStore::CatalogueFile, "[ broken");
    auto broken = Launch(nullptr, &ready);
    EXPECT_FALSE(*ready) << "a broken catalogue is no catalogue";
}

TEST_F(PurchaseStoreTest, APaidPurchaseIsDeliveredAgainAtEveryLaunchUntilFinished) {
    Catalogue();
    auto store = Launch();
    ASSERT_TRUE(store->IsReady());
    EXPECT_EQ(store->FindProduct("pack_sale")->productId, "pack");
    EXPECT_EQ(store->FindProduct("gem_100")->priceText, "$0.99");
    const auto answer = Buy(*store, "gem_100");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->outcome, PurchaseAnswer::Outcome::success);
    EXPECT_FALSE(answer->transaction.transactionId.empty());
    EXPECT_EQ(answer->transaction.state, StoreTransactionState::paid);
    const std::string id = answer->transaction.transactionId;
    // Closes the database of the first launch, so what follows can come only from the file.
    store.reset();

    // Two rounds show that delivery by itself does not mark a transaction as finished.
    for (int launch = 0; launch < 2; ++launch) {
        std::vector<StoreTransaction> delivered;
        auto again = Launch(&delivered);
        ASSERT_EQ(delivered.size(), 1u) << "launch " << launch;
        EXPECT_EQ(delivered[0].transactionId, id);
        EXPECT_EQ(delivered[0].productId, "gem_100");
    }
    // The store made here lives until the end of the statement, long enough to write the finished
    // state.
    Launch()->FinishTransaction(id);
    std::vector<StoreTransaction> delivered;
    auto finished = Launch(&delivered);
    EXPECT_TRUE(delivered.empty()) << "a finished transaction is not delivered again";
    // The row is still listed, which shows that finishing changes the state and does not delete
    // it.
    EXPECT_EQ(finished->Transactions().at(0).state, StoreTransactionState::finished);
}

// Each failure the script names is answered as that failure, and charges nothing.
TEST_F(PurchaseStoreTest, TheScriptAnswersEachFailureByName) {
    Catalogue();
    // These answers come from the script and not from the store's own checks. The last name is
    // unknown on purpose and must fail as Unknown.
    const std::vector<std::pair<std::string, PurchaseFailureReason>> cases = {
        {"UserCancelled", PurchaseFailureReason::UserCancelled},
        {"PaymentDeclined", PurchaseFailureReason::PaymentDeclined},
        {"ProductUnavailable", PurchaseFailureReason::ProductUnavailable},
        {"PurchasingUnavailable", PurchaseFailureReason::PurchasingUnavailable},
        {"ExistingPurchasePending", PurchaseFailureReason::ExistingPurchasePending},
        {"DuplicateTransaction", PurchaseFailureReason::DuplicateTransaction},
        {"SignatureInvalid", PurchaseFailureReason::SignatureInvalid},
        {"Unknown", PurchaseFailureReason::Unknown},
        {"no such answer", PurchaseFailureReason::Unknown},
    };
    std::string answers;
    // Joins the names into a JSON list; the comma is left out before the first, giving
    // "UserCancelled","PaymentDeclined" and so on.
    for (const auto& [name, reason] : cases) answers += (answers.empty() ? "\"" : ",\"") + name + "\"";
    Script(R"({"answers": [)" + answers + R"(], "delaySeconds": 0.05})");
    auto store = Launch();
    // One purchase per case in the same order as the list, because the cursor moves on by one each
    // time.
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const auto answer = Buy(*store, "gem_100");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, PurchaseAnswer::Outcome::failed);
        EXPECT_EQ(answer->failure, reason);
        EXPECT_EQ(PurchaseFailureFromName(PurchaseFailureName(reason)), reason);
    }
    EXPECT_TRUE(store->Transactions().empty());
    // Refused before the script is asked, so it takes no answer from the list.
    const auto unknownProduct = Buy(*store, "not_in_catalogue");
    ASSERT_TRUE(unknownProduct);
    EXPECT_EQ(unknownProduct->failure, PurchaseFailureReason::ProductUnavailable);
    // After the script's list, its default.
    EXPECT_EQ(Buy(*store, "gem_100")->outcome, PurchaseAnswer::Outcome::success);
}

TEST_F(PurchaseStoreTest, ASilentStoreAnswersUnknownAtItsTimeoutAndOnlyOnce) {
    Catalogue();
    // The short timeout keeps the test quick, and the delay of 0.1 lets the second answer arrive
    // well before it.
    Script(R"({"answers": ["silent", "success"], "timeoutSeconds": 1, "delaySeconds": 0.1})");
    auto store = Launch();
    auto silent = Start(*store, "gem_100");
    // About 54 frames reach 0.9 seconds, just short of the timeout; the 18 that follow reach 1.2
    // and pass it.
    StepUntil(*silent, 0.9);
    EXPECT_FALSE(silent->answer.has_value()) << "not before the timeout";
    StepUntil(*silent, 0.3);
    ASSERT_TRUE(silent->answer.has_value()) << "the store always answers";
    EXPECT_EQ(silent->answer->outcome, PurchaseAnswer::Outcome::failed);
    EXPECT_EQ(silent->answer->failure, PurchaseFailureReason::Unknown);
    EXPECT_TRUE(store->Transactions().empty()) << "nothing was charged";

    // An answer that came in time is not followed by the timeout's.
    auto paid = Start(*store, "gem_100");
    // At sixty frames a second this is 2.5 seconds, past both the answer at 0.1 and the timeout at
    // 1, so a second answer would show in the count.
    Step(150);
    EXPECT_EQ(paid->count, 1);
    ASSERT_TRUE(paid->answer);
    EXPECT_EQ(paid->answer->outcome, PurchaseAnswer::Outcome::success);
    EXPECT_EQ(silent->count, 1);
}

TEST_F(PurchaseStoreTest, APendingPurchaseIsApprovedAtTheNextLaunchAndDeliveredUntilFinished) {
    Catalogue();
    Script(R"({"answers": ["pending"]})");
    auto store = Launch();
    const auto pending = Buy(*store, "pack");
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->outcome, PurchaseAnswer::Outcome::pending);
    // The list is used up and the default would be a success, so this failure can come only from
    // the pending row.
    EXPECT_EQ(Buy(*store, "pack")->failure, PurchaseFailureReason::ExistingPurchasePending);
    store.reset();

    std::vector<StoreTransaction> delivered;
    Launch(&delivered);
    EXPECT_TRUE(delivered.empty()) << "not approved while the script does not say so";

    // Replaces the whole script; the next Initialize reads it and approves the row left by the
    // first launch.
    Script(R"({"approvePendingAtLaunch": true})");
    auto approved = Launch(&delivered);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].transactionId, pending->transaction.transactionId);
    // The listener gets the new state, not the pending one the row had when it was read.
    EXPECT_EQ(delivered[0].state, StoreTransactionState::paid);
    approved->FinishTransaction(delivered[0].transactionId);
    delivered.clear();
    Launch(&delivered);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(PurchaseStoreTest, ANonConsumableIsBoughtOnceAndRestored) {
    Catalogue();
    // Without a script file the answers are successes after the default delay.
    auto store = Launch();
    ASSERT_EQ(Buy(*store, "pack")->outcome, PurchaseAnswer::Outcome::success);
    EXPECT_EQ(Buy(*store, "pack")->failure, PurchaseFailureReason::DuplicateTransaction);
    ASSERT_EQ(Buy(*store, "gem_100")->outcome, PurchaseAnswer::Outcome::success);
    // The first gem_100 is paid but not finished, and that does not block another one.
    ASSERT_EQ(Buy(*store, "gem_100")->outcome, PurchaseAnswer::Outcome::success) << "a consumable again";
    std::optional<std::vector<StoreTransaction>> restored;
    store->Restore([&](const std::vector<StoreTransaction>& owned) { restored = owned; });
    EXPECT_FALSE(restored.has_value());
    Step();
    ASSERT_TRUE(restored.has_value());
    // Three transactions are paid by now; the two consumable ones are left out.
    ASSERT_EQ(restored->size(), 1u);
    EXPECT_EQ(restored->at(0).productId, "pack");
}

}  // namespace
}  // namespace engine
