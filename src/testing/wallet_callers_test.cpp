// Who spends and grants. The wallet's spend and grant calls (gold, gems, the counted items, the
// inventory and costumes, the decoration resources, the reward grant; player/wallet.h) are made by
// the player's
// actions in src/rules/, by the player state itself (src/player/), by the developer tools and by
// tests. Any other caller is listed below with the reason it still calls the wallet itself; the list
// is checked both ways, so a caller that moves onto a rule leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/include_rules.h"
#include "player/wallet.h"

namespace {

struct Call {
    std::string file;
    int line = 0;
    std::string verb;
};

// The wallet's changing verbs, as the game spells a call to them.
const std::regex& WalletCall() {
    static const std::regex call(
        R"(\b(Wallet::(AddGold|SetGold|AddGem|SetGem|AddChuru|AddAdTicket|AddCatnip|)"
        R"(AddSeasonEventPoint|AddSandGlass|AddInvenItem|AddCostumeItem|AddDecoResource|PurchaseDecoResource|AddReward)|)"
        R"(SavedRecordLinks::(AddReward|AddSeasonEventPoints))\s*\()");
    return call;
}

// The calls in a source text; line comments are skipped.
std::vector<Call> CallsIn(const std::string& file, const std::string& text) {
    std::vector<Call> calls;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        const size_t comment = line.find("//");
        const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), WalletCall());
             it != std::sregex_iterator(); ++it) {
            // A definition ("void Wallet::AddGold(...) {") is the verb itself, not a call.
            static const std::regex definition(R"(^\s*(void|bool)\s+$)");
            if (std::regex_match(code.substr(0, static_cast<size_t>(it->position())), definition)) continue;
            calls.push_back({file, n, (*it)[1].str()});
        }
    }
    return calls;
}

// Where the wallet may be called from: the rules, the player state, the developer tools, tests.
bool MayCall(const std::string& path) {
    const std::string folder = path.substr(0, path.find('/'));
    return folder == "rules" || folder == "player" || folder == "devtools" || include_rules::IsTestFile(path);
}

// The callers that still spend or grant themselves, each with why.
const std::map<std::string, std::string>& Remaining() {
    static const std::map<std::string, std::string> remaining = {
        {"app/gallery_scene.cpp",
         "the picture gallery, a developer tool of the hosts, fills the HUD's counters"},
        {"cats/cat_interaction.cpp", "a rub's reward box: cat care has no rule yet"},
        {"cats/cat_meal_manager.cpp", "a meal's gold: cat care has no rule yet"},
        {"cats/cat_upgrade.cpp", "a treat fed and a grade bought with items: cat care has no rule yet"},
        {"cats/hair_ball.cpp", "a hair ball's reward box picked up on the island"},
        {"costumes/costume_trade.cpp", "a costume part given to a cat or taken back: one unit between the stock and the cat, no rule yet"},
        {"facilities/facility.cpp", "a facility's income paid each interval as it runs"},
        {"facilities/marina_manager.cpp", "the ticket of a marina visit seen through an advertisement"},
        {"records/event_level.cpp", "a season level's reward: the season event has no rule yet"},
        {"records/quest_status.cpp",
         "the quest record's claim step, run by rules::ClaimQuest inside its one write"},
        {"world/game_manager_focus.cpp", "the cats' drops collected on return from the background"},
    };
    return remaining;
}

std::vector<Call> GameCalls() {
    std::vector<Call> calls;
    const std::filesystem::path src = VELMORA_SOURCE_DIR;
    for (const auto& f : include_rules::ReadTree(src)) {
        std::ifstream in(src / f.path);
        std::stringstream text;
        text << in.rdbuf();
        for (Call& c : CallsIn(f.path, text.str())) calls.push_back(std::move(c));
    }
    return calls;
}

TEST(WalletCallers, TheScannerFindsQualifiedCallsOutsideComments) {
    const auto calls =
        CallsIn("cats/x.cpp",
                "Wallet::AddGold(-price);\n"
                "// Wallet::AddGem(5, \"in a comment\");\n"
                "if (ok) Wallet::AddReward (box, \"why\"); SavedRecordLinks::AddReward(r, w);\n"
                "Wallet::HaveGold(5); PlayData::AddGoldish(1); MyPlayData::AddGold(1);\n"
                "void SavedRecordLinks::AddReward(const RewardBoxData* r, const std::string& w) {\n");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].line, 1);
    EXPECT_EQ(calls[0].verb, "Wallet::AddGold");
    EXPECT_EQ(calls[1].line, 3);
    EXPECT_EQ(calls[1].verb, "Wallet::AddReward");
    EXPECT_EQ(calls[2].verb, "SavedRecordLinks::AddReward");
}

TEST(WalletCallers, TheScannerFindsTheWalletsOwnVerbsAndNoOthers) {
    const auto calls = CallsIn("shop/x.cpp",
                               "Wallet::AddGem(-5, \"box\");\n"
                               "if (Wallet::HaveGem(5)) Wallet::AddReward(box, \"why\"); PlayData::AddReward(box, \"old\");\n"
                               "bool Wallet::AddGold(double amount) {\n"
                               "NotWallet::AddGold(1); Wallet::Golds().Value();\n");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].line, 1);
    EXPECT_EQ(calls[0].verb, "Wallet::AddGem");
    EXPECT_EQ(calls[1].line, 2);
    EXPECT_EQ(calls[1].verb, "Wallet::AddReward");
}

TEST(WalletCallers, OnlyTheRulesThePlayerStateToolsAndTestsSpendOrGrant) {
    const auto calls = GameCalls();
    ASSERT_FALSE(calls.empty()) << "the sources were not found under " << VELMORA_SOURCE_DIR;
    std::set<std::string> listedAndCalling;
    for (const Call& c : calls) {
        if (MayCall(c.file)) continue;
        if (Remaining().count(c.file)) {
            listedAndCalling.insert(c.file);
            continue;
        }
        ADD_FAILURE() << c.file << ":" << c.line << " calls " << c.verb
                      << " itself: spend and grant through a rule in src/rules/ (or list it with why)";
    }
    for (const auto& [file, why] : Remaining())
        EXPECT_TRUE(listedAndCalling.count(file))
            << file << " is listed (" << why << ") but no longer calls the wallet: take it off the list";
}

}  // namespace
