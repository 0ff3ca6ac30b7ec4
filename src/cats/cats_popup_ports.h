#pragma once
// What the cat list, rename and grade windows ask of the cat detail window and the costume window,
// which live with their own feature: open the details of a record that has no live cat, refresh the
// open detail window (its grade-reward lock), and show a new name in whichever of the two is open.
// Until the owner installs the port the null object answers: nothing opens, nothing is refreshed.
#include <memory>

#include "foundation/port.h"
#include "records/cat_data.h"

struct CatDetailWindow {
    virtual ~CatDetailWindow() = default;
    // The detail window of a kind not on the island, over the window that asks.
    virtual void OpenCatInfoPopup(std::shared_ptr<CatData> record) = 0;
    // The record of the cat of the open detail window, or nothing.
    virtual std::shared_ptr<CatData> CurrentCatData() = 0;
    virtual void RefreshCatInfoPopup() = 0;
    // The open detail window and the open costume window show the cat's name again.
    virtual void UpdateCatName() = 0;
    // A detail window or a costume window is open.
    virtual bool IsCatWindowOpen() = 0;
};

struct NullCatDetailWindow final : CatDetailWindow {
    void OpenCatInfoPopup(std::shared_ptr<CatData>) override {}
    std::shared_ptr<CatData> CurrentCatData() override { return nullptr; }
    void RefreshCatInfoPopup() override {}
    void UpdateCatName() override {}
    bool IsCatWindowOpen() override { return false; }
};

using CatDetailWindowPort = Port<CatDetailWindow, NullCatDetailWindow>;
