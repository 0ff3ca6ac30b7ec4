/*
 * Checks the fault window's text keys against the string table, and its waiting logic against a
 * test alert that refuses until a flag is set.
 */
#include "player/storage_fault_notice.h"

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "testing/test_support.h"

namespace {

using engine::StorageFault;
using Fault = engine::sqlite_file::Fault;

using StorageFaultNoticeTest = engine::testing::ShippedContentTest;

// Every window a storage fault can open has its texts in the string table.
TEST_F(StorageFaultNoticeTest, EveryStorageFaultWindowHasItsTexts) {
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    EXPECT_TRUE(Locale::IsExist(StorageFaultNotice::TitleKey()));
    for (Fault fault : {Fault::CannotOpen, Fault::ReadOnly, Fault::DiskFull, Fault::ReadError}) {
        // atOpening changes only the consequence key; the reason key depends on the fault alone.
        for (bool atOpening : {true, false}) {
            const StorageFault f{fault, "detail", atOpening};
            EXPECT_TRUE(Locale::IsExist(StorageFaultNotice::ReasonKey(f)))
                << StorageFaultNotice::ReasonKey(f);
            EXPECT_TRUE(Locale::IsExist(StorageFaultNotice::ConsequenceKey(f)))
                << StorageFaultNotice::ConsequenceKey(f);
        }
    }
}

// A fault met before a window can open waits; once shown it is not shown again.
TEST_F(StorageFaultNoticeTest, AFaultIsShownOnceAWindowCanOpen) {
    std::vector<std::string> shown;
    bool canOpen = false;
    StorageFaultNotice::Install([&](const std::string& title, const std::string& message) {
        if (!canOpen) return false;
        shown.push_back(title + "|" + message);
        return true;
    });
    // Calls the installed listener directly, with no real fault in the store. It only logs and
    // posts to the main-thread queue, so Step has to run before the alert is tried and the fault
    // becomes pending.
    engine::storage::OnFault()(StorageFault{Fault::DiskFull, "database or disk is full", false});
    Step();
    EXPECT_TRUE(shown.empty());
    canOpen = true;
    StorageFaultNotice::ShowPending();
    ASSERT_EQ(shown.size(), 1u);
    // The accepted alert cleared the pending fault, so this call finds nothing to show.
    StorageFaultNotice::ShowPending();
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
