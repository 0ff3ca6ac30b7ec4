// Sequences: appending, joining and inserting tweens, intervals and callbacks on one timeline.
#include <algorithm>

#include "platform/core/tween_sequence.h"

namespace engine {

namespace detail {

// Empty handles and plain tweens give null, which turns the methods below into calls that do
// nothing but can still be chained.
SequenceCore* AsSequence(TweenCore* core) {
    return core && core->IsSequence() ? static_cast<SequenceCore*>(core) : nullptr;
}

}  // namespace detail

// ---------------------------------------------------------------- sequences

Sequence& Sequence::Append(const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    // Adopt comes before any change to the timeline: it turns down unfit tweens, marks a fit one
    // as nested and fills in `full`.
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    // Taken before the duration grows, so a Join that follows starts together with this tween and
    // not after it.
    s->lastStart = s->duration;
    s->Add(s->duration, full, tween.shared(), nullptr);
    s->duration += full;
    return *this;
}

Sequence& Sequence::Prepend(const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    // Shift also lengthens the duration by `full`; the new tween then fills the gap at 0.
    s->Shift(full);
    s->Add(0, full, tween.shared(), nullptr);
    s->lastStart = 0;
    return *this;
}

Sequence& Sequence::Join(const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    s->Add(s->lastStart, full, tween.shared(), nullptr);
    // A joined tween lengthens the sequence only if it ends later: 0.5 s beside a 1 s tween leaves
    // the duration at 1 s.
    s->duration = std::max(s->duration, s->lastStart + full);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    // A negative or non-finite position counts as 0. Items already there are not moved, so tweens
    // may overlap.
    const double at = detail::NonNegative(atPosition);
    s->Add(at, full, tween.shared(), nullptr);
    s->lastStart = at;
    s->duration = std::max(s->duration, at + full);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange()) return *this;
    // An interval has no item, just a longer duration, and a Join after it starts where the
    // interval starts.
    s->lastStart = s->duration;
    s->duration += detail::NonNegative(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange()) return *this;
    s->Shift(detail::NonNegative(seconds));
    s->lastStart = 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange() || !callback) return *this;
    s->lastStart = s->duration;
    s->Add(s->duration, 0, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange() || !callback) return *this;
    s->Add(0, 0, nullptr, std::move(callback));
    s->lastStart = 0;
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange() || !callback) return *this;
    const double at = detail::NonNegative(atPosition);
    s->Add(at, 0, nullptr, std::move(callback));
    s->lastStart = at;
    // A callback beyond the end stretches the timeline to its own time, or playback would stop
    // short of it.
    s->duration = std::max(s->duration, at);
    return *this;
}

}  // namespace engine
