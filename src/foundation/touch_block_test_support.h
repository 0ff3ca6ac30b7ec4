#pragma once
// A touch block that adds each block asked for to a test's list instead of applying it.
#include <vector>

#include "foundation/touch_block.h"

struct TouchBlocksInto final : TouchBlocking {
    explicit TouchBlocksInto(std::vector<int>& into) : into(&into) {}
    std::vector<int>* into;
    void PreventTouch(int frame) override { into->push_back(frame); }
};
