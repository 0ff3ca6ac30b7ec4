#pragma once
// The platform store through which real-money products are bought.
//
// The local stand-in behaves like a real store: its catalogue is the file store_catalogue.json of
// the data folder (id, the game's product it sells, price text, price, consumable or not), and without that
// file the store never becomes ready. Initialize answers later, on the main thread. A purchase answers later
// too, from the script file store_script.json of the data folder (success, pending, or a failure code; one
// scripted answer per purchase, then its default), and it always answers: a store that stays
// silent past its timeout answers the failure Unknown.
//
// The store keeps its own transactions in an SQLite file of the data folder (store.sqlite, bound
// parameters only). A paid transaction stays unfinished until the game calls FinishTransaction,
// and every Initialize (every launch) hands each unfinished paid one to the delivery listener
// again. A pending one (awaiting approval) is approved at a later launch when the script says so,
// and then delivered like the others. Restore lists the non-consumable products bought.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* PurchaseFailureName(PurchaseFailureReason reason);
std::optional<PurchaseFailureReason> PurchaseFailureFromName(const std::string& name);

struct StoreProduct {
    std::string id;
    // The game's product this purchase id sells ("product" in the catalogue; its own id when absent):
    // a sale price of a product is another id of the same product.
    std::string productId;
    std::string priceText;  // the store's localised price ("$4.99")
    double price = 0;       // the price as a number
    bool consumable = true;
};

enum class StoreTransactionState { pending, paid, finished };

struct StoreTransaction {
    std::string transactionId;
    std::string productId;
    StoreTransactionState state = StoreTransactionState::pending;
};

struct PurchaseAnswer {
    enum class Outcome { success, pending, failed };
    Outcome outcome = Outcome::failed;
    PurchaseFailureReason failure = PurchaseFailureReason::Unknown;
    // The transaction of a success or a pending answer.
    StoreTransaction transaction;
};

class PurchaseStore {
public:
    // The store of the running engine (a fresh engine gets a fresh one, its files as they were).
    static PurchaseStore& Instance();

    PurchaseStore();
    ~PurchaseStore();
    PurchaseStore(const PurchaseStore&) = delete;
    PurchaseStore& operator=(const PurchaseStore&) = delete;

    // The folder of the catalogue, the script and the transactions; empty means the data folder.
    void set_folder(std::string folder) { folder_ = std::move(folder); }
    std::string folder() const;

    // The catalogue read when the folder has none (a resource path of the content, "data/..."); empty:
    // none, and without a catalogue file the store is not ready.
    void set_shippedCatalogue(std::string resourcePath) { shippedCatalogue_ = std::move(resourcePath); }

    // Told of every unfinished paid transaction at each Initialize, and of a pending one once it is
    // approved. Set it before Initialize.
    void set_onDelivered(std::function<void(const StoreTransaction&)> listener) {
        onDelivered_ = std::move(listener);
    }

    // Reads the catalogue and opens the transactions; `done` (on the main thread, next frame) says
    // whether the store is ready. A missing or broken catalogue leaves it not ready (logged).
    void Initialize(std::function<void(bool ready)> done = {});
    bool IsReady() const { return ready_; }
    // The product of a purchase id; none when the catalogue does not hold it (or not ready).
    const StoreProduct* FindProduct(const std::string& id) const;
    const std::vector<StoreProduct>& Products() const { return products_; }

    // Buys the product; `done` runs exactly once on the main thread.
    void Purchase(const std::string& productId, std::function<void(const PurchaseAnswer&)> done);
    // The game has granted the transaction: it is not delivered again.
    void FinishTransaction(const std::string& transactionId);
    // The non-consumable products bought (paid or finished), on the main thread.
    void Restore(std::function<void(const std::vector<StoreTransaction>&)> done);

    // Every transaction the store holds, oldest first (tests and tools).
    std::vector<StoreTransaction> Transactions() const;

    static constexpr const char* CatalogueFile = "store_catalogue.json";
    static constexpr const char* ScriptFile = "store_script.json";
    static constexpr const char* TransactionsFile = "store.sqlite";
    // How long a purchase waits for an answer of a silent store, unless the script says otherwise.
    static constexpr double DefaultTimeoutSeconds = 30;

private:
    struct Db;
    struct Script;
    bool OpenTransactions();
    Script ReadScript() const;
    // The scripted answer of the next purchase (the cursor kept in the transactions file).
    std::string NextScriptedAnswer(const Script& script);
    std::string NewTransactionId();
    bool InsertTransaction(const StoreTransaction& tx);
    bool SetState(const std::string& transactionId, StoreTransactionState state);
    void ApprovePendingAndDeliver(bool approve);
    // Runs `work` on the main thread once `seconds` of unscaled time have passed (0: next frame).
    void After(double seconds, std::function<void()> work);

    std::string folder_;
    std::string shippedCatalogue_;
    bool ready_ = false;
    std::vector<StoreProduct> products_;
    std::function<void(const StoreTransaction&)> onDelivered_;
    std::unique_ptr<Db> db_;
};

}  // namespace engine
