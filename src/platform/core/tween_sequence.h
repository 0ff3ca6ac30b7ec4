/*
 * Builds and plays a timeline of nested tweens and callbacks. During building, Adopt claims a
 * tween, while Add and Shift place items in time; Startup then sorts them. In playback ApplyBody
 * turns a loop's fraction into a time, MoveTo finishes the loops that were crossed, and Move walks
 * the items between two times, firing callbacks and sending nested tweens to their own positions.
 * The loop, time and fresh flag carry the state from one move to the next. Changes are refused
 * once the sequence has started, so the sorted order stays valid.
 */
#pragma once
// Sequences (inside the tweens): a timeline of nested tweens and callbacks.
#include "platform/core/tween_core.h"

namespace engine::detail {

// A timeline of nested tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0;
        double full = 0;                   // the nested tween's whole length, delay and loops included
        std::shared_ptr<TweenCore> tween;  // empty for a callback
        std::function<void()> callback;
        // Rises with each Add and decides which of two items with the same start comes first.
        int order = 0;
    };
    std::vector<Item> items;
    double lastStart = 0;
    int nextOrder = 0;
    // Playback.
    int64_t curLoop = 0;
    double curTime = 0;
    bool fresh = true;  // nothing played in this loop yet: callbacks at its start are still due

    // An unset ease evaluates as OutQuad, which would bend the times of the items.
    SequenceCore() { ease = Ease::Linear; }
    bool IsSequence() const override { return true; }

    bool CanChange() const {
        if (killed) return false;
        if (nested) {
            Log::Warning("A nested sequence can't be changed; build it before adding it");
            return false;
        }
        if (started || position > 0) {
            Log::Warning("A sequence can't be changed once it has started");
            return false;
        }
        return true;
    }

    // The refusals come before any change to the tween, so a refused one can still play by itself.
    // As a nested sequence can't be changed, an outer sequence can't be put into its own inner
    // one, and no cycle can form.
    bool Adopt(const std::shared_ptr<TweenCore>& t, double& full) {
        if (!CanChange()) return false;
        if (!t) {
            Log::Warning("An empty tween can't be added to a sequence");
            return false;
        }
        if (t.get() == this) {
            Log::Error("A sequence can't be added to itself");
            return false;
        }
        if (t->killed) {
            Log::Warning("A killed tween can't be added to a sequence");
            return false;
        }
        if (t->nested) {
            Log::Error("This tween is in a sequence already");
            return false;
        }
        if (t->started || t->position > 0) {
            Log::Error("A tween that has started can't be added to a sequence");
            return false;
        }
        // Has to come before FullDuration: an endless tween would give the timeline an infinite
        // length.
        if (t->loops < 0) {
            Log::Warning("Endless loops are not allowed inside a sequence; the tween plays once");
            t->loops = 1;
        }
        t->nested = true;  // the manager lets go of it at its next sweep
        full = t->FullDuration();
        return true;
    }

    void Add(double start, double full, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
        Item item;
        item.start = start;
        item.full = full;
        item.tween = std::move(tween);
        item.callback = std::move(callback);
        item.order = nextOrder++;
        items.push_back(std::move(item));
    }

    void Shift(double by) {
        for (Item& i : items) i.start += by;
        duration += by;
    }

    bool Startup() override {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.start != b.start ? a.start < b.start : a.order < b.order;
        });
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool inner) override {
        // A sequence's ease bends its whole timeline; linear keeps the times exact.
        const double eased =
            ease == Ease::Linear ? fraction : EvaluateEase(ease, static_cast<float>(fraction));
        MoveTo(loop, duration * eased, inner);
    }

    // With Restart, a 2 s timeline at 1.75 in loop 0 that is sent to 0.25 in loop 1 plays 1.75 to
    // 2, rewinds, and plays 0 to 0.25. With Yoyo the odd loops run from the end back to 0, and
    // each loop goes on from where the last one turned, without a rewind.
    void MoveTo(int64_t loop, double t, bool inner) {
        while (curLoop < loop) {
            const bool backward = loopType == LoopType::Yoyo && curLoop % 2 == 1;
            Move(curTime, backward ? 0.0 : duration, inner);
            if (killed) return;
            ++curLoop;
            if (loopType == LoopType::Yoyo) {
                curTime = backward ? 0.0 : duration;
            } else {
                RewindItems();
                curTime = 0;
                fresh = true;
            }
        }
        Move(curTime, t, inner);
    }

    void Move(double a, double b, bool inner) {
        if (b >= a) {
            for (size_t i = 0; i < items.size(); ++i) {
                // Checked for each item, as a callback or nested tween run just before may have
                // killed this sequence.
                if (killed) return;
                Item& it = items[i];
                if (!it.tween) {
                    // Leaves out a and takes in b: a callback at 0.5 fires on the move from 0.25
                    // to 0.5 and not again from 0.5 to 0.75. A fresh loop takes in a as well, or a
                    // callback at 0 would be missed.
                    if (inner && (fresh ? it.start >= a : it.start > a) && it.start <= b) Fire(it.callback);
                    continue;
                }
                if (it.start > b || it.tween->killed) continue;
                if (!fresh && it.start + it.full < a) continue;  // ended before this move
                it.tween->GotoPosition(std::clamp(b - it.start, 0.0, it.full), inner, inner);
            }
        } else {
            for (size_t i = items.size(); i-- > 0;) {
                if (killed) return;
                Item& it = items[i];
                if (!it.tween) {
                    // Takes in b and leaves out a, so a callback at the turning point, fired on
                    // the way up, stays quiet on the way down.
                    if (inner && it.start >= b && it.start < a) Fire(it.callback);
                    continue;
                }
                if (it.start >= a || it.tween->killed) continue;
                if (it.start + it.full < b) continue;  // stays at its end
                // When b lies before the tween, the clamp gives 0 and puts it back to its start.
                it.tween->GotoPosition(std::clamp(b - it.start, 0.0, it.full), inner, inner);
            }
        }
        if (killed) return;
        fresh = false;
        curTime = b;
    }

    void RewindItems() {
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].tween && !items[i].tween->killed) items[i].tween->Rewind();
    }

    void Rewind() override {
        RewindItems();
        curLoop = 0;
        curTime = 0;
        fresh = true;
        position = 0;
        completedLoops = 0;
        complete = false;
    }

    void MarkKilled() override {
        killed = true;
        for (Item& i : items)
            if (i.tween) i.tween->MarkKilled();
    }

    void ReleaseCallbacks() override {
        TweenCore::ReleaseCallbacks();
        // A callback may hold a handle to its own sequence and so keep it alive; emptying the
        // callbacks breaks that cycle.
        for (Item& i : items) {
            i.callback = nullptr;
            if (i.tween) i.tween->ReleaseCallbacks();
        }
    }
};

// The sequence behind a handle; nothing when it is another kind.
SequenceCore* AsSequence(TweenCore* core);

}  // namespace engine::detail
