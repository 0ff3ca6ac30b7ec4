#include "bench_support.h"

#include <gtest/gtest.h>

namespace {

struct Window {
    int dismissed = 0;
    void Dismiss() { ++dismissed; }
};

// Opened behind a pointer the compiler cannot see through, as a window made in another file is.
Window* (*volatile openWindow)() = [] {
    static Window window;
    return &window;
};

// The pattern of the cat window benchmark: open, keep the result, dismiss it. In the sanitizer build
// the read-write keep made `window` a stray pointer (a misaligned call, stopped by the checks).
TEST(KeepResultTest, AWindowKeptAcrossTheLoopIsTheOneOpened) {
    Window* last = nullptr;
    for (int i = 0; i < 3; ++i) {
        Window* window = openWindow();
        velmora_bench::KeepResult(window);
        window->Dismiss();
        last = window;
    }
    EXPECT_EQ(last, openWindow());
    EXPECT_EQ(openWindow()->dismissed, 3);
}

TEST(KeepResultTest, AValueKeptIsUnchanged) {
    for (long value : {0L, 7L, -1L, 1L << 40}) {
        long kept = value;
        velmora_bench::KeepResult(kept);
        EXPECT_EQ(kept, value);
    }
}

}  // namespace
