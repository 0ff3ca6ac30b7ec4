/*
 * Checks eases, single tweens, kills, callbacks, sequences, paths and engine changes through the
 * public tween calls. Most tests create an object, start tweens on it, advance the engine by
 * frames of fixed length, and compare values, callback counts or recorded events. Frame lengths
 * are mostly binary fractions, so the tests can name the very frame in which something happens.
 * Callbacks write to locals of the test or to the fixture's event list, which keeps both the order
 * and the engine time of what ran. Tests of eases and path geometry need no engine and do without
 * the fixture.
 */
#include "platform/core/tween.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

constexpr float kQuarter = 0.25f;  // exact in binary: frame times add up exactly

// Collects the marks of one test in `events`, so that order and time can be compared in a single
// list.
class TweenTest : public engine::testing::EngineTest {
protected:
    // The transform belongs to its game object, so destroying the object also ends the life of the
    // returned pointer.
    Transform* MakeTransform(const std::string& name = "cube", glm::vec3 at = glm::vec3(0.0f)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(at);
        return go->transform();
    }
    // "what@time" entries, time of the running frame.
    std::function<void()> Mark(const std::string& what) {
        // The time is read when the callback runs, not when Mark is called, so the entry tells the
        // frame in which it fired.
        return [this, what] { events.push_back(what + "@" + Fmt(engine().time())); };
    }
    // The %g format drops trailing zeros: 1.0 becomes "1" and 0.5 stays "0.5", which is how the
    // expected entries are spelled.
    static std::string Fmt(double t) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", t);
        return buf;
    }
    std::vector<std::string> events;
};

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A component whose tweens and subscriptions capture its raw pointer.
class Fader : public Component {
public:
    float alpha = 0.0f;
};

}  // namespace

// ---------------------------------------------------------------- eases

TEST(TweenEase, ValuesAtKeyPoints) {
    // The expected values at a quarter and at half of the way; together they tell an In ease from
    // its Out and InOut forms, which share the same ends.
    struct Case {
        Ease ease;
        float at25, at50;
    };
    // The sine and cosine of 45 degrees, which the sine eases reach at half of their quarter turn.
    const float s45 = std::sqrt(0.5f);
    // The power eases follow from 0.25 and 0.75: InQuad is 0.25 squared = 0.0625, OutQuad is 1 -
    // 0.75 squared = 0.4375, and InOutQuad is 2 * 0.0625 = 0.125. The same pattern with the fourth
    // power gives 0.00390625, 0.68359375 and 8 * 0.00390625 = 0.03125.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InSine, 1.0f - std::cos(0.25f * 1.5707964f), 1.0f - s45},
        {Ease::OutSine, std::sin(0.25f * 1.5707964f), s45},
        {Ease::InOutSine, (1.0f - s45) / 2.0f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f},
        {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutCubic, 0.0625f, 0.5f},
        {Ease::InQuart, 0.00390625f, 0.0625f},
        {Ease::OutQuart, 0.68359375f, 0.9375f},
        {Ease::InOutQuart, 0.03125f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly, since a tween has to begin and finish on its given
        // values; the points between allow for rounding.
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        // Outside 0..1 the fraction is clamped.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
    }
}

// Compared without tolerance: an unset ease must give the very same floats as OutQuad, not just a
// similar curve.
TEST(TweenEase, UnsetIsTheDefaultOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    for (float t : {0.1f, 0.3f, 0.5f, 0.9f})
        EXPECT_EQ(EvaluateEase(Ease::Unset, t), EvaluateEase(Ease::OutQuad, t));
}

// InBack first pulls back below 0 and OutBack shoots past 1 before it settles. However far the
// curve strays, and even where its formula only comes close to the ends, 0 and 1 have to come out
// exactly.
TEST(TweenEase, OvershootingEasesLeaveTheRangeButEndExactly) {
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1.0f);
    for (Ease e : {Ease::InBack, Ease::OutBack, Ease::OutElastic, Ease::OutBounce, Ease::InExpo}) {
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    }
}

// ---------------------------------------------------------------- single tweens

TEST_F(TweenTest, MoveReachesItsEndExactlyAtItsDuration) {
    Transform* t = MakeTransform("a", {1, 1, 1});
    int completed = 0;
    Tween tw = DOMove(t, {10.1f, -4.3f, 2.7f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Step(9, 0.1f);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsComplete());
    // Nine frames cover 0.9 s of the 9.1 units from 1 to 10.1, so x is 1 + 8.19 = 9.19.
    EXPECT_NEAR(t->position().x, 1.0f + 9.1f * 0.9f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Step(1, 0.1f);
    EXPECT_EQ(t->position(), glm::vec3(10.1f, -4.3f, 2.7f));  // exactly, not nearly
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(completed, 1);
    // Further frames must not run the completion again.
    Step(5, 0.1f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

// OutQuad at half time gives 1 - 0.5 squared = 0.75, so x is 6; a linear move would be at 4.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Transform* t = MakeTransform();
    DOMoveX(t, 8.0f, 1.0f);
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(t->position().x, 8.0f * 0.75f);
}

// Frames end at 0.25, 0.5 and so on. The delay is over at 0.5, where the start value is read but
// no progress is made yet; at 1.0 the tween is half done, and at 1.5 it ends.
TEST_F(TweenTest, DelayPostponesTheStartAndTheReadingOfStartValues) {
    Transform* t = MakeTransform();
    Tween tw = DOLocalMoveY(t, 10.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .SetDelay(0.5f)
                   .OnStart(Mark("start"))
                   .OnComplete(Mark("complete"));
    Step(1, kQuarter);
    EXPECT_EQ(t->localPosition().y, 0.0f);
    t->set_localPosition({3, 2, 1});  // moved during the delay: the tween starts from here
    Step(1, kQuarter);
    EXPECT_EQ(t->localPosition(), glm::vec3(3, 2, 1));
    Step(2, kQuarter);
    ExpectVec(t->localPosition(), {3, 6, 1});  // halfway from 2 to 10, x and z left alone
    Step(2, kQuarter);
    EXPECT_EQ(t->localPosition(), glm::vec3(3, 10, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"start@0.5", "complete@1.5"}));
    // Elapsed leaves the delay out: 1.5 s have passed in the engine, and 1.0 s counts.
    EXPECT_FLOAT_EQ(tw.Elapsed(), 1.0f);
}

// Three loops of 1 s take twelve frames. On a loop boundary Restart shows the start of the next
// loop, 0, and not the end of the last; only the final frame stays at 1. Yoyo turns around at 1
// and at 0. Incremental starts each loop at the end of the one before and so climbs to 3.
TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    struct Case {
        LoopType type;
        std::vector<float> xs;  // x after each frame of 0.25 s
    };
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Transform* t = MakeTransform();
        int steps = 0;
        int completes = 0;
        Tween tw = DOMoveX(t, 1.0f, 1.0f)
                       .SetEase(Ease::Linear)
                       .SetLoops(3, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
        for (size_t i = 0; i < c.xs.size(); ++i) {
            Step(1, kQuarter);
            EXPECT_FLOAT_EQ(t->position().x, c.xs[i]) << "frame " << i + 1;
        }
        // A step is counted for each of the three loops, the last one included, while completion
        // runs once for the whole tween.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_FLOAT_EQ(tw.Duration(), 3.0f);
    }
}

// Forty frames of 0.25 s are 10 s, which is 20 loops of 0.5 s. An endless tween has no end to jump
// to, so Complete leaves it running and its duration is infinite.
TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteDoesNothing) {
    Transform* t = MakeTransform();
    Tween tw = DOMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Step(40, kQuarter);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_EQ(tw.CompletedLoops(), 20);
    tw.Complete();
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(std::isinf(tw.Duration()));
    tw.Kill(true);  // endless: killed where it is
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(tw.IsComplete());
}

// Two frames are 0.5 s of real time but 0.25 s at a time scale of 0.5. The tween with
// SetUpdate(true) follows the first and the other one the second.
TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    DOMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear);
    DOMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    engine().set_timeScale(0.5f);
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(a->position().x, 0.25f);
    EXPECT_FLOAT_EQ(b->position().x, 0.5f);
}

// Halfway, the rotation is at 45 of 90 degrees and the scale at 2 on its way from 1 to 3. Both
// tweens drive the same transform without disturbing each other.
TEST_F(TweenTest, RotationScaleAndLookAt) {
    Transform* t = MakeTransform();
    DORotate(t, {0, 90, 0}, 1.0f).SetEase(Ease::Linear);
    DOScale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    Step(2, kQuarter);
    ExpectVec(t->eulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectVec(t->localScale(), {2, 2, 2});
    Step(2, kQuarter);
    ExpectVec(t->eulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectVec(t->localScale(), {3, 3, 3});

    Transform* eye = MakeTransform("eye", {0, 0, 0});
    // The target lies on the x axis as seen from the origin, so the object must end up facing (1,
    // 0, 0).
    DOLookAt(eye, {5, 0, 0}, 0.5f);
    Step(2, kQuarter);
    ExpectVec(eye->forward(), {1, 0, 0}, 1e-4f);
}

TEST_F(TweenTest, RotateBeyond360TurnsTheWholeWay) {
    // Two full turns end where they began: the shortest way would not move at all.
    auto same = [](glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; };
    Transform* t = MakeTransform();
    Transform* u = MakeTransform("fast");
    std::vector<glm::quat> turns;
    DORotate(t, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnUpdate([&] {
        turns.push_back(t->rotation());
    });
    DORotate(u, {0, 0, 720}, 1.0f).SetEase(Ease::Linear);
    Step(8, 0.125f);
    ASSERT_EQ(turns.size(), 8u);
    // 720 degrees over eight frames is 90 degrees a frame, so frame i + 1 has to show 90 * (i + 1)
    // degrees.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(same(turns[i], QuatFromEuler({0, 0, 90.0f * (i + 1)}))) << i;
    // The default mode takes the shortest way, and 720 degrees is the rotation it started from, so
    // this one stays at the identity.
    EXPECT_TRUE(same(u->rotation(), glm::quat(1, 0, 0, 0)));
}

// Each value type is checked halfway for its interpolation and at the end for an exact result. The
// locals are captured by reference and have to outlive the frames stepped here.
TEST_F(TweenTest, GenericTweensOfEveryValueType) {
    float f = 0;
    double d = 10;
    int i = 0;
    glm::vec2 v2(0);
    glm::vec4 colour(1, 1, 1, 0);
    glm::quat q(1, 0, 0, 0);
    DOTween::To([&] { return f; }, [&](float x) { f = x; }, 2, 1.0f)
        .SetEase(Ease::Linear);  // int end, float tween
    DOTween::To([&] { return d; }, [&](double x) { d = x; }, 20.0, 1.0f).SetEase(Ease::Linear);
    DOTween::To([&] { return i; }, [&](int x) { i = x; }, 3, 1.0f).SetEase(Ease::Linear);
    DOTween::To([&] { return v2; }, [&](glm::vec2 x) { v2 = x; }, glm::vec2(4, 8), 1.0f)
        .SetEase(Ease::Linear);
    DOTween::To([&] { return colour; }, [&](glm::vec4 x) { colour = x; }, glm::vec4(1, 1, 1, 1), 1.0f)
        .SetEase(Ease::Linear);
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    DOTween::To([&] { return q; }, [&](glm::quat x) { q = x; }, quarterTurn, 1.0f).SetEase(Ease::Linear);
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_DOUBLE_EQ(d, 15.0);
    EXPECT_EQ(i, 2);  // 1.5 rounds away from zero
    EXPECT_EQ(v2, glm::vec2(2, 4));
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    // Half of a quarter turn about y is 45 degrees; the angle is compared with a tolerance, as
    // interpolating a rotation brings rounding.
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);
    Step(2, kQuarter);
    EXPECT_EQ(f, 2.0f);
    EXPECT_EQ(d, 20.0);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(colour, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(q, quarterTurn);
}

// The relative tween adds 2 to the start value 1 and ends at 3. The From tween swaps its ends: it
// runs from the given 0 to the 5 the object had when the tween was made.
TEST_F(TweenTest, RelativeAndFrom) {
    Transform* t = MakeTransform("a", {1, 0, 0});
    DOMoveX(t, 2.0f, 1.0f).SetRelative();
    Transform* u = MakeTransform("b", {5, 0, 0});
    DOMoveX(u, 0.0f, 1.0f).From();
    EXPECT_EQ(u->position().x, 0.0f);  // From takes the given value at once
    Step(4, kQuarter);
    EXPECT_EQ(t->position().x, 3.0f);
    EXPECT_EQ(u->position().x, 5.0f);
}

// After 0.33 s of a linear move over 10 units the exact x would be 3.3, which snapping turns into
// 3.
TEST_F(TweenTest, SnappingRoundsToWholeUnits) {
    Transform* t = MakeTransform();
    DOLocalMove(t, {10, 0, 0}, 1.0f, true).SetEase(Ease::Linear);
    Step(1, 0.33f);
    EXPECT_EQ(t->localPosition().x, 3.0f);
}

// The four paused frames leave x at 0.25, and the next frame after Play adds just its own 0.25.
// OnPlay runs twice: at the first start and when the pause ends.
TEST_F(TweenTest, PauseAndPlay) {
    Transform* t = MakeTransform();
    int plays = 0;
    Tween tw = DOMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).OnPlay([&] { ++plays; });
    Step(1, kQuarter);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Step(4, kQuarter);
    EXPECT_FLOAT_EQ(t->position().x, 0.25f);
    tw.Play();
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(DOTween::TotalPlayingTweens(), 1);
}

// The float tween takes two frames, giving 15 and 20. The call is due at 0.75 s, which is the
// third frame, and has to run once although more frames follow.
TEST_F(TweenTest, VirtualFloatAndDelayedCall) {
    std::vector<float> values;
    DOVirtual::Float(10.0f, 20.0f, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    int calls = 0;
    Tween call = DOVirtual::DelayedCall(0.75f, [&] { ++calls; });
    Step(2, kQuarter);
    EXPECT_EQ(values, (std::vector<float>{15.0f, 20.0f}));
    EXPECT_EQ(calls, 0);
    Step(1, kQuarter);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(call.IsActive());
    Step(4, kQuarter);
    EXPECT_EQ(calls, 1);
    // InQuad at half is 0.25, and a quarter of the way from 0 to 8 is 2.
    EXPECT_FLOAT_EQ(DOVirtual::EasedValue(0, 8, 0.5f, Ease::InQuad), 2.0f);
}

// A missing transform gives an empty handle, and the settings chained to it do nothing. `seq` is a
// default handle without a sequence behind it, so Append and AppendCallback return early as well.
TEST_F(TweenTest, EmptyHandlesAndMissingTargetsAreHarmless) {
    LogCapture log;
    Tween none = DOMove(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::InQuad).OnComplete([] { FAIL(); });
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.IsActive());
    none.Kill(true);
    Tween empty;
    empty.SetDelay(1).Pause();
    Sequence seq;
    seq.Append(empty).AppendCallback([] { FAIL(); });
    // Had any of these calls made a running tween, its callback would fail the test during these
    // frames.
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "transform is missing"), 1);
}

// ---------------------------------------------------------------- kill

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    // After one frame of 0.25 s the 2 s tween is at an eighth of its 4 units, 0.5. A plain kill
    // leaves it there; a completing kill moves it to 4 and runs OnComplete. OnKill runs once in
    // both cases.
    struct Case {
        bool complete;
        float x;
        int completes;
    };
    for (const Case& c : {Case{false, 0.5f, 0}, Case{true, 4.0f, 1}}) {
        SCOPED_TRACE(c.complete);
        Transform* t = MakeTransform();
        int completes = 0;
        int kills = 0;
        Tween tw = DOMoveX(t, 4.0f, 2.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] {
            ++kills;
        });
        Step(1, kQuarter);
        tw.Kill(c.complete);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(t->position().x, c.x);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(tw.IsComplete(), c.complete);
        Step(8, kQuarter);
        EXPECT_EQ(t->position().x, c.x);
        tw.Kill(true);  // a second kill does nothing
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
    }
}

// Completing skips the 5 s delay but not the start: the start value 1 is still read, so the
// relative 3 leads to 4, and OnStart runs once.
TEST_F(TweenTest, CompletingATweenStillInItsDelayJumpsToItsEnd) {
    Transform* t = MakeTransform("a", {1, 0, 0});
    int starts = 0;
    Tween tw = DOMoveX(t, 3.0f, 1.0f).SetDelay(5).SetRelative().OnStart([&] { ++starts; });
    Step(1);
    tw.Kill(true);
    EXPECT_EQ(t->position().x, 4.0f);
    EXPECT_EQ(starts, 1);
}

// Kills return how many tweens they ended. The two tweens on `a` finish at their end values, a
// second kill finds none, and those on `b` and its component are left alone.
TEST_F(TweenTest, KillByTargetAndKillAll) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    Fader* fader = b->gameObject()->AddComponent<Fader>();
    DOMoveX(a, 1.0f, 1.0f);
    DOScale(a, 2.0f, 1.0f);
    DOMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear);
    // The component is the target here, not its transform; SetId gives the tween a name by which
    // it can be killed too.
    DOTween::To(
        fader, [fader] { return fader->alpha; }, [fader](float v) { fader->alpha = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetId("fade");
    EXPECT_TRUE(DOTween::IsTweening(a));
    EXPECT_EQ(DOKill(a, true), 2);
    EXPECT_FALSE(DOTween::IsTweening(a));
    EXPECT_EQ(a->position().x, 1.0f);
    EXPECT_EQ(a->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(DOKill(a), 0);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(b->position().x, 0.25f);
    EXPECT_FLOAT_EQ(fader->alpha, 0.25f);
    EXPECT_EQ(DOTween::Kill(std::string("fade")), 1);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(fader->alpha, 0.25f);
    // With the fade stopped by its id, only the move of `b` is left, which KillAll then ends at
    // 0.5.
    EXPECT_EQ(DOTween::TotalActiveTweens(), 1);
    EXPECT_FLOAT_EQ(b->position().x, 0.5f);
    EXPECT_EQ(DOTween::KillAll(), 1);
    Step(1, kQuarter);
    EXPECT_FLOAT_EQ(b->position().x, 0.5f);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

// Neither completion, kill nor update callbacks may run once the target is destroyed, even if
// everything is then killed with completion.
TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    Transform* t = MakeTransform();
    GameObject* go = t->gameObject();
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    Tween tw = DOMoveX(t, 10.0f, 1.0f).OnComplete(count).OnKill(count).OnStepComplete(count);
    Fader* fader = go->AddComponent<Fader>();
    // The setter writes through a raw pointer: ASan tells if it ever runs after the fader is freed.
    Tween fade =
        DOTween::To(
            fader, [fader] { return fader->alpha; }, [fader](float v) { fader->alpha = v; }, 1.0f, 1.0f)
            .OnComplete(count)
            .OnKill(count);
    Step(2, kQuarter);
    tw.OnUpdate(count);
    fade.OnUpdate(count);
    Destroy(go);
    Step(1, kQuarter);  // destruction at the end of this frame; the tweens ran once more before it
    // Reset here, because in the frame before the object went away the tweens still made progress
    // and counted updates.
    callbacks = 0;
    Step(8, kQuarter);  // the memory is gone now
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(tw.IsComplete());
    // A destroyed target must leave no tween behind that this could still complete.
    DOTween::KillAll(true);
    EXPECT_EQ(callbacks, 0);
}

// OnStart runs in the middle of the first advance and destroys the object there. The tween has to
// look at its target again after the callback, before it writes x or reports an update.
TEST_F(TweenTest, TargetDestroyedByACallbackIsNotTouchedAfterwards) {
    Transform* t = MakeTransform();
    int updates = 0;
    DOMoveX(t, 10.0f, 1.0f).OnStart([t] { DestroyImmediate(t->gameObject()); }).OnUpdate([&] { ++updates; });
    Step(3, kQuarter);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

// The getter and setter work on a local and name no target, so SetLink is what ties the tween to
// the owner. Once the owner is destroyed, the value must stay as it was and completion must not
// run.
TEST_F(TweenTest, LinkedObjectEndsTheTween) {
    float value = 0;
    GameObject* owner = GameObject::Create("owner");
    int completes = 0;
    Tween tw = DOTween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                   .SetLink(owner)
                   .OnComplete([&] { ++completes; });
    Step(1, kQuarter);
    DestroyImmediate(owner);
    const float seen = value;
    Step(8, kQuarter);
    EXPECT_EQ(value, seen);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(tw.IsActive());
}

// ---------------------------------------------------------------- callbacks that change tweens

TEST_F(TweenTest, TweenKilledInItsOwnCallback) {
    // The second update happens at 0.5 s, so the tween stops at x = 0.5. The handle is declared
    // first and assigned afterwards, so that the callback can capture it by reference.
    Transform* t = MakeTransform();
    int updates = 0;
    int kills = 0;
    Tween tw;
    tw = DOMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).OnKill([&] { ++kills; }).OnUpdate([&] {
        if (++updates == 2) tw.Kill();
    });
    Step(5, kQuarter);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);
}

// The first update completes the tween from inside its own advance. Jumping to the end must not
// run the completion a second time when the interrupted advance goes on.
TEST_F(TweenTest, TweenCompletedInItsOwnCallback) {
    Transform* t = MakeTransform();
    int completes = 0;
    Tween tw;
    tw = DOMoveX(t, 1.0f, 1.0f).OnUpdate([&] { tw.Kill(true); }).OnComplete([&] { ++completes; });
    Step(3, kQuarter);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->position().x, 1.0f);
}

// A tween made during the pass waits until the next frame. The second one is made at 0.5 s, makes
// its first move at 0.75 s, where it is halfway between 1.1 and 1.0, and ends at 1.0 s.
TEST_F(TweenTest, TweenMadeInACallbackStartsInTheNextFrame) {
    // The window pulse: up, and when that completes, back down.
    Transform* t = MakeTransform();
    Tween down;
    DOScale(t, 1.1f, 0.5f).SetEase(Ease::InOutSine).OnComplete([&] {
        down = DOScale(t, 1.0f, 0.5f).SetEase(Ease::InOutSine);
    });
    Step(2, kQuarter);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.1f);
    // Asserted and not just expected: without a second tween the checks below would mean nothing.
    ASSERT_TRUE(down.IsActive());
    Step(1, kQuarter);
    EXPECT_NEAR(t->localScale().x, 1.05f, 1e-5f);
    Step(1, kQuarter);
    EXPECT_EQ(t->localScale().x, 1.0f);
    EXPECT_FALSE(down.IsActive());
}

// The first tween kills the second before its turn in the same pass. The manager looks at the
// killed flag before each advance, so the second one never reports an update.
TEST_F(TweenTest, KillAllInsideACallback) {
    Transform* t = MakeTransform();
    int otherUpdates = 0;
    DOMoveX(t, 1.0f, 1.0f).OnUpdate([] { DOTween::KillAll(); });
    DOMoveY(t, 1.0f, 1.0f).OnUpdate([&] { ++otherUpdates; });
    Step(3, kQuarter);
    EXPECT_EQ(otherUpdates, 0);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

// Two frames give two updates and two logged errors, and completion still runs. The exception has
// to be caught around the callback itself: had it reached Tick, the tween would have been killed
// in the first frame.
TEST_F(TweenTest, CallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    LogCapture log;
    Transform* t = MakeTransform();
    int completes = 0;
    DOMoveX(t, 1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete([&] {
        ++completes;
    });
    Step(2, kQuarter);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 2);
}

TEST_F(TweenTest, WaitForCompletionInARoutine) {
    // Show is static and takes its pointers as parameters because a coroutine copies its
    // parameters into its own frame, where they last across the waits.
    class Popup : public Component {
    public:
        static Routine Show(Popup* self, Transform* window) {
            Tween grow = DOScale(window, 1.1f, 0.5f);
            co_await WaitForCompletion(grow);
            self->grown = true;
            Tween none;
            co_await WaitForCompletion(none);  // empty: no wait
            self->done = true;
        }
        bool grown = false;
        bool done = false;
    };
    Transform* t = MakeTransform();
    Popup* popup = t->gameObject()->AddComponent<Popup>();
    popup->StartRoutine(Popup::Show(popup, t));
    Step(2, kQuarter);  // the tween completes in the second frame's tween phase
    EXPECT_FALSE(popup->grown);
    // The routine goes on in the frame after the completion. `done` is set in that same frame, as
    // waiting for an empty handle doesn't suspend it.
    Step(1, kQuarter);
    EXPECT_TRUE(popup->grown);
    EXPECT_TRUE(popup->done);
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenTest, SequenceTimingOfAppendJoinInsertIntervalAndCallbacks) {
    // One timeline with each kind of item. B joins at the start of A. C is inserted within the
    // existing length and doesn't extend it, so D is appended at 1.5, after the interval. Of the
    // two items at 1.5 the callback was added first and runs first.
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    auto tracked = [this](Tween t, const std::string& name) {
        return t.SetEase(Ease::Linear).OnStart(Mark(name + ".start")).OnComplete(Mark(name + ".complete"));
    };
    Sequence s = DOTween::Sequence();
    s.Append(tracked(DOMoveX(a, 1, 1.0f), "A"))             // 0 .. 1
        .Join(tracked(DOMoveY(a, 1, 0.5f), "B"))            // 0 .. 0.5
        .AppendInterval(0.5f)                               // 1 .. 1.5
        .AppendCallback(Mark("cb1"))                        // 1.5
        .Insert(0.25f, tracked(DOScale(b, 2, 0.25f), "C"))  // 0.25 .. 0.5
        .Append(tracked(DOMoveZ(b, 1, 1.0f), "D"))          // 1.5 .. 2.5
        .InsertCallback(0.75f, Mark("cb0"))
        .OnStart(Mark("S.start"))
        .OnComplete(Mark("S.complete"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // At 0.5 s A is halfway, while B and C have just ended.
    Step(2, kQuarter);
    ExpectVec(a->position(), {0.5f, 1, 0});
    ExpectVec(b->localScale(), {2, 2, 2});
    // Twelve frames are 3 s in all, half a second longer than the sequence, so a late or repeated
    // event would show up.
    Step(10, kQuarter);
    // Items that start at 0 are reported at 0.25, the end of the first frame. C starts at 0.25 and
    // comes after them in the same frame.
    EXPECT_EQ(events,
              (std::vector<std::string>{"S.start@0.25", "A.start@0.25", "B.start@0.25", "C.start@0.25",
                                        "B.complete@0.5", "C.complete@0.5", "cb0@0.75", "A.complete@1",
                                        "cb1@1.5", "D.start@1.5", "D.complete@2.5", "S.complete@2.5"}));
    EXPECT_EQ(b->position().z, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

// The callbacks lie at 0, 0.1 and 0.2, and one frame of 1 s passes them all. They have the same
// time stamp, so only their order in the list tells that the timeline was walked from front to
// back.
TEST_F(TweenTest, SequenceRunsEverythingCrossedInOneLongFrameInOrder) {
    Sequence s = DOTween::Sequence();
    s.AppendCallback(Mark("one"))
        .AppendInterval(0.1f)
        .AppendCallback(Mark("two"))
        .AppendInterval(0.1f)
        .AppendCallback(Mark("three"));
    Step(1, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"one@1", "two@1", "three@1"}));
}

// A starts at 0. Prepending B moves it to 0.5, and the interval then moves B to 0.5 and A to 1.
// The callback goes to 0 without moving anything, so the length is 1 + 0.5 + 0.5 = 2.
TEST_F(TweenTest, SequencePrependShiftsWhatIsThere) {
    Transform* a = MakeTransform("a");
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(a, 1, 1.0f).SetEase(Ease::Linear).OnStart(Mark("A")))
        .Prepend(DOMoveY(a, 1, 0.5f).SetEase(Ease::Linear).OnStart(Mark("B")))
        .PrependInterval(0.5f)
        .PrependCallback(Mark("first"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(8, kQuarter);
    EXPECT_EQ(events, (std::vector<std::string>{"first@0.25", "B@0.5", "A@1"}));
    EXPECT_EQ(a->position(), glm::vec3(1, 1, 0));
}

// The second tween is relative and reads its start when the first has brought x to 2, so it ends
// at 4. Had it read the start when it was made, it would have ended at 2.
TEST_F(TweenTest, NestedTweensReadTheirStartWhenReached) {
    Transform* t = MakeTransform();
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(t, 2, 0.5f).SetEase(Ease::Linear))
        .Append(DOMoveX(t, 2, 0.5f).SetRelative().SetEase(Ease::Linear));
    Step(4, kQuarter);
    EXPECT_EQ(t->position().x, 4.0f);
}

// The sequence is 1 s long and each frame takes half of it. With Restart the callback at the end
// is passed in frames 2 and 4. With Yoyo it is reached in frame 2 and left in frame 3, and leaving
// it doesn't fire it again.
TEST_F(TweenTest, SequenceLoops) {
    struct Case {
        LoopType type;
        std::vector<float> xs;
        int callbacks;
    };
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 0, 0.5f, 1}, 2},  // a loop boundary shows the next loop's start
        {LoopType::Yoyo, {0.5f, 1, 0.5f, 0}, 1},     // the turning point is crossed once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Transform* t = MakeTransform();
        int callbacks = 0;
        int steps = 0;
        Sequence s = DOTween::Sequence();
        s.Append(DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; });
        for (size_t i = 0; i < c.xs.size(); ++i) {
            Step(1, 0.5f);
            EXPECT_FLOAT_EQ(t->position().x, c.xs[i]) << "frame " << i + 1;
        }
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(steps, 2);
        EXPECT_FALSE(s.IsActive());
    }
}

// A loop of two fades takes 2 s, so ten frames of 0.5 s complete two loops. Once the image is
// destroyed, the next update sees the empty reference and kills the sequence.
TEST_F(TweenTest, EndlessBlinkingSequenceKilledByItsCallbackWhenTheImageIsGone) {
    // The toast's indicator: fades in and out for ever, and stops itself once its image is gone.
    GameObject* image = GameObject::Create("nextImage");
    Fader* fader = image->AddComponent<Fader>();
    Ref<Fader> ref(fader);
    // The fades have the image as target, so they never touch it once it is gone.
    auto fade = [fader](float to) {
        return DOTween::To(
            fader, [fader] { return fader->alpha; }, [fader](float v) { fader->alpha = v; }, to, 1.0f);
    };
    int kills = 0;
    Sequence seq = DOTween::Sequence();
    seq.Append(fade(1)).Append(fade(0)).SetLoops(-1).OnKill([&] { ++kills; });
    // The callback keeps a copy of its own sequence's handle, a cycle that lasts until the
    // callbacks are released. The lambda is mutable because Kill is called on that copy.
    seq.OnUpdate([seq, ref]() mutable {
        if (!ref) seq.Kill();
    });
    Step(10, 0.5f);
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(seq.CompletedLoops(), 2);
    DestroyImmediate(image);
    Step(1, 0.5f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(kills, 1);
}

// Losing the target of one nested tween ends that tween alone. The joined tween still reaches 1,
// and the sequence keeps its length, so the later callback and the completion come at 1 s as
// planned.
TEST_F(TweenTest, NestedTweenWithADestroyedTargetFallsSilentAndTheSequenceGoesOn) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    int nestedCallbacks = 0;
    Sequence s = DOTween::Sequence();
    s.Append(DOMoveX(a, 1, 1.0f).OnComplete([&] { ++nestedCallbacks; }).OnUpdate([&] { ++nestedCallbacks; }))
        .Join(DOMoveX(b, 1, 1.0f).SetEase(Ease::Linear))
        .AppendCallback(Mark("after"))
        .OnComplete(Mark("done"));
    Step(1, kQuarter);
    // The first frame did report updates of the nested tween, so the count starts anew before the
    // object is destroyed.
    nestedCallbacks = 0;
    DestroyImmediate(a->gameObject());
    Step(5, kQuarter);
    EXPECT_EQ(nestedCallbacks, 0);
    EXPECT_EQ(b->position().x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"after@1", "done@1"}));
}

// Here the target belongs to the sequence itself, so its loss ends the whole timeline. The pending
// callback, the completion and even OnKill stay silent.
TEST_F(TweenTest, SequenceWithADestroyedTargetEndsSilently) {
    Transform* a = MakeTransform("a");
    Sequence s = DOTween::Sequence();
    s.AppendInterval(0.5f)
        .AppendCallback(Mark("cb"))
        .SetTarget(a)
        .OnComplete(Mark("done"))
        .OnKill(Mark("kill"));
    Step(1, kQuarter);
    DestroyImmediate(a->gameObject());
    Step(4, kQuarter);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(s.IsActive());
}

// Three ways to end a sequence early, each in its own block on the same transform. Engine time
// runs on from block to block, so the marks of the second one are made at 0.5.
TEST_F(TweenTest, SequenceKillAndComplete) {
    Transform* t = MakeTransform();
    {
        Sequence s = DOTween::Sequence();
        s.Append(DOMoveX(t, 1, 1.0f))
            .AppendCallback(Mark("cb"))
            .Append(DOMoveY(t, 1, 1.0f))
            .OnComplete(Mark("done"));
        Step(1, kQuarter);
        s.Kill(true);  // inner callbacks are skipped: a completed sequence does not replay its steps
        EXPECT_EQ(t->position(), glm::vec3(1, 1, 0));
        EXPECT_EQ(events, (std::vector<std::string>{"done@0.25"}));
    }
    events.clear();
    {
        Sequence s = DOTween::Sequence();
        s.Append(DOMoveX(t, 2, 1.0f)).AppendCallback(Mark("cb")).OnComplete(Mark("done"));
        Step(1, kQuarter);
        // With true as argument the callbacks that were still ahead are fired on the way to the
        // end, in contrast to Kill(true) above.
        s.Complete(true);
        EXPECT_EQ(t->position().x, 2.0f);
        EXPECT_EQ(events, (std::vector<std::string>{"cb@0.5", "done@0.5"}));
    }
    events.clear();
    {
        Sequence s = DOTween::Sequence();
        Tween inner = DOMoveX(t, 5, 1.0f);
        s.Append(inner).OnComplete(Mark("done"));
        Step(1, kQuarter);
        s.Kill();
        // Killing the sequence also kills its nested tweens, so x stops on the way and never
        // reaches 5.
        EXPECT_FALSE(inner.IsActive());
        Step(4, kQuarter);
        EXPECT_LT(t->position().x, 5.0f);
        EXPECT_TRUE(events.empty());
    }
}

// The callback at 0 fires in the first frame and completes the sequence while Move is still
// walking its items. The jump sets x to 3 without firing "late", and the interrupted walk then
// sees that the sequence is killed and stops.
TEST_F(TweenTest, SequenceCompletedFromItsOwnCallback) {
    Transform* t = MakeTransform();
    Sequence s = DOTween::Sequence();
    s.AppendCallback([&s] { s.Kill(true); })
        .Append(DOMoveX(t, 3, 1.0f))
        .AppendCallback(Mark("late"))
        .OnComplete(Mark("done"));
    Step(2, kQuarter);
    EXPECT_EQ(t->position().x, 3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"done@0.25"}));
    EXPECT_FALSE(s.IsActive());
}

// The same as above, but one level deeper: the nested tween is in the middle of its own update
// when the sequence jumps to the end. Both tweens reach their end values, and neither a second
// update nor a second completion is reported.
TEST_F(TweenTest, NestedTweenCompletingItsSequenceFromItsCallback) {
    Transform* t = MakeTransform();
    Sequence s = DOTween::Sequence();
    int nestedUpdates = 0;
    s.Append(DOMoveX(t, 2, 1.0f).OnUpdate([&] {
         ++nestedUpdates;
         s.Kill(true);
     }))
        .Append(DOMoveY(t, 3, 1.0f))
        .OnComplete(Mark("done"));
    Step(3, kQuarter);
    EXPECT_EQ(nestedUpdates, 1);
    EXPECT_EQ(t->position(), glm::vec3(2, 3, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"done@0.25"}));
}

// Once added, a tween is controlled by its sequence alone: its own Kill does nothing, a kill by
// target passes over it, and a second sequence can't take it.
TEST_F(TweenTest, NestedTweensBelongToTheirSequence) {
    LogCapture log;
    Transform* t = MakeTransform();
    Tween inner = DOMoveX(t, 1, 1.0f).SetLoops(-1);
    Sequence s = DOTween::Sequence();
    s.Append(inner);
    EXPECT_TRUE(inner.IsNested());
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);  // endless loops became one
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    EXPECT_EQ(DOKill(t), 0);  // kill by target looks at top-level tweens only
    Sequence other = DOTween::Sequence();
    other.Append(inner);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    // A sequence can't contain itself; the attempt is logged and leaves the duration at 1.
    s.Append(s);
    Step(1, kQuarter);
    s.Append(DOMoveY(t, 1, 1.0f));  // too late: it has started
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // The messages come from the endless loops, the kill of a nested tween, the second sequence,
    // the sequence added to itself and the late append.
    EXPECT_GE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 5);
}

// The inner sequence takes the time from 0.5 to 1 and counts as a single item of the outer one. At
// 0.75 s it is half done, and its callback at its own end, 0.5, fires at 1 s of outer time.
TEST_F(TweenTest, SequenceOfSequences) {
    Transform* t = MakeTransform();
    Sequence inner = DOTween::Sequence();
    inner.Append(DOMoveX(t, 1, 0.5f).SetEase(Ease::Linear)).AppendCallback(Mark("inner"));
    Sequence outer = DOTween::Sequence();
    outer.AppendInterval(0.5f)
        .Append(inner)
        .Append(DOMoveY(t, 1, 0.5f).SetEase(Ease::Linear))
        .OnComplete(Mark("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Step(3, kQuarter);
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);  // the inner sequence began at 0.5
    Step(3, kQuarter);
    EXPECT_EQ(t->position(), glm::vec3(1, 1, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"inner@1", "outer@1.5"}));
}

// ---------------------------------------------------------------- paths

TEST(TweenPathTest, CatmullRomPassesThroughItsPointsAndEndsAtTheLast) {
    // Five points with uneven gaps and turns, so a mistake in a segment number or a neighbouring
    // point would miss one of them.
    const std::vector<glm::vec3> points{{0, 0, 0}, {2, 3, 0}, {5, 1, 2}, {6, 6, 6}, {9, 0, 1}};
    TweenPath path(PathType::CatmullRom, points);
    ASSERT_TRUE(path.valid());
    EXPECT_EQ(path.segmentCount(), 4);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The last point has no segment of its own; it is the end, u = 1, of segment 3.
        ExpectVec(path.Evaluate(std::min(i, 3), i == 4 ? 1.0f : 0.0f), points[i], 1e-5f);
        ExpectVec(path.PointAt(path.WaypointFraction(i)), points[i], 1e-3f);
    }
    // Compared exactly, because at 0 and 1 the path returns the given points and computes nothing.
    EXPECT_EQ(path.PointAt(0.0f), points.front());
    EXPECT_EQ(path.PointAt(1.0f), points.back());
    EXPECT_GT(path.length(), 0.0f);
}

// The segments are 2 and 8 units long, so the middle point lies at 2 / 10 = 0.2 of the length. The
// looser tolerance of 0.1 allows for the curve being treated as straight between two samples.
TEST(TweenPathTest, MotionIsAtConstantSpeed) {
    // A short segment and a long one on a straight line: by curve parameter the first would take half
    // the time; by length it takes a fifth.
    TweenPath path(PathType::CatmullRom, {{0, 0, 0}, {2, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(path.length(), 10.0f, 1e-3f);
    EXPECT_NEAR(path.WaypointFraction(1), 0.2f, 1e-4f);
    for (int i = 1; i < 10; ++i) {
        const float f = i / 10.0f;
        EXPECT_NEAR(path.PointAt(f).x, 10.0f * f, 0.1f) << f;
    }
}

// Seven points are two segments that share the point (1, 0, 0), which is waypoint 1.
TEST(TweenPathTest, CubicBezierEndsAndMidpoint) {
    TweenPath path(PathType::CubicBezier,
                   {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0}, {2, -1, 0}, {2, 0, 0}});
    ASSERT_TRUE(path.valid());
    EXPECT_EQ(path.segmentCount(), 2);
    EXPECT_EQ(path.waypoint(1), glm::vec3(1, 0, 0));
    // At u = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8: x is 3/8 + 1/8 = 0.5 and y is 3/8 +
    // 3/8 = 0.75.
    ExpectVec(path.Evaluate(0, 0.5f), {0.5f, 0.75f, 0});
    ExpectVec(path.PointAt(path.WaypointFraction(1)), {1, 0, 0}, 1e-3f);
    EXPECT_EQ(path.PointAt(1.0f), glm::vec3(2, 0, 0));
    // Two points are too few for a cubic segment, which needs four.
    EXPECT_FALSE(TweenPath(PathType::CubicBezier, {{0, 0, 0}, {1, 1, 1}}).valid());
}

// The frames are this short so that one of them falls close to each waypoint. InCubic is fastest
// at its end, at three times the mean speed: with legs of about 15 units in all over 2 s, that is
// still only about 0.05 units a frame.
TEST_F(TweenTest, PathTweenPassesItsWaypointsAndEndsAtTheLast) {
    Transform* t = MakeTransform("label", {0, 0, 0});
    const std::vector<glm::vec3> waypoints{{3, 4, 0}, {6, 0, 2}, {10, 2, 0}};
    // Starts far above any real distance, so the first update replaces it.
    std::vector<float> closest(waypoints.size(), 1e9f);
    int completes = 0;
    DOPath(t, waypoints, 2.0f, PathType::CatmullRom, PathMode::Full3D, 10)
        .SetEase(Ease::InCubic)
        .OnUpdate([&] {
            for (size_t i = 0; i < waypoints.size(); ++i)
                closest[i] = std::min(closest[i], glm::length(t->position() - waypoints[i]));
        })
        .OnComplete([&] { ++completes; });
    Step(1000, 0.002f);
    for (size_t i = 0; i < waypoints.size(); ++i) EXPECT_LT(closest[i], 0.1f) << "waypoint " << i;
    EXPECT_EQ(t->position(), waypoints.back());
    EXPECT_EQ(completes, 1);
}

// A path tween follows the same rule as the others: with its target gone, it ends without
// completion or kill callbacks and is no longer counted.
TEST_F(TweenTest, PathTweenWithADestroyedTargetEndsSilently) {
    Transform* t = MakeTransform();
    int callbacks = 0;
    Tween tw =
        DOPath(t, {{5, 0, 0}, {5, 0, 5}}, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Step(1, kQuarter);
    DestroyImmediate(t->gameObject());
    Step(8, kQuarter);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

// The path goes 5 units along x and then 5 along z. After one frame the object is 2.5 units along
// and faces x; after three it is at 7.5, on the second leg, and faces z.
TEST_F(TweenTest, PathTweenLooksAlongThePath) {
    Transform* t = MakeTransform();
    DOPath(t, {{5, 0, 0}, {5, 0, 5}}, 1.0f, PathType::Linear).SetEase(Ease::Linear).SetLookAt(0.01f);
    Step(1, kQuarter);
    ExpectVec(t->forward(), {1, 0, 0}, 1e-3f);
    Step(2, kQuarter);
    ExpectVec(t->forward(), {0, 0, 1}, 1e-3f);
}

// An empty list leads nowhere, and two waypoints don't make a cubic Bezier path, with or without a
// starting point before them. Both calls return an empty handle and log one error each.
TEST_F(TweenTest, BadPathsAreRefusedWithAnError) {
    LogCapture log;
    Transform* t = MakeTransform();
    EXPECT_FALSE(DOPath(t, {}, 1.0f));
    EXPECT_FALSE(DOPath(t, {{1, 0, 0}, {2, 0, 0}}, 1.0f, PathType::CubicBezier));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// The waypoints are relative to the parent at x = 100, so the local end (0, 2, 0) is checked as
// the world position (100, 2, 0).
TEST_F(TweenTest, LocalPathFollowsTheParent) {
    Transform* parent = MakeTransform("parent", {100, 0, 0});
    GameObject* child = GameObject::Create("child", parent);
    DOLocalPath(child->transform(), {{0, 1, 0}, {0, 2, 0}}, 0.5f).SetEase(Ease::Linear);
    Step(2, kQuarter);
    ExpectVec(child->transform()->position(), {100, 2, 0});
}

// ---------------------------------------------------------------- engine lifetime

TEST(TweenEngine, AFreshEngineHasNoTweensOfTheOldOne) {
    // Makes its own engines in turn, so it does without the fixture. The endless tween is still
    // running when the first engine goes out of scope, so nothing but the end of that engine can
    // stop it.
    float value = 0;
    {
        Engine first;
        DOTween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetLoops(-1);
        first.StepFrames(2, 0.1f);
        EXPECT_EQ(DOTween::TotalActiveTweens(), 1);
        EXPECT_TRUE(DOTween::IsInitialized());
    }
    Engine second;
    // The second engine begins with no tween state of its own, and the checks show that none was
    // carried over.
    EXPECT_FALSE(DOTween::IsInitialized());
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
    const float seen = value;
    second.StepFrames(3, 0.1f);
    // Had the old tween survived, these frames would have moved the value on.
    EXPECT_EQ(value, seen);
}
