/*
 * Checks how a sequence lays tweens, gaps, callbacks and other sequences on one timeline, and what
 * looping, completing or killing it does to them. Each test builds a sequence, steps the fixture's
 * world by a number of frames and compares the transforms with values worked out by hand.
 * Callbacks made by note() push a name and a world time into a shared list, which count() and
 * timeOf() read back. The slides are linear, so a position shows the playhead directly: halfway
 * through a slide from 0 to 1, x is 0.5.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Transform;
using engine::Tween;

class SequenceTest : public TweenFixture {
 protected:
  // Linear move of the local x from its current value to `x`.
  Tween slideX(Transform& t, float x, float duration) {
    return tweens.localMoveTo(t, {x, t.localPosition().y, 0.0f}, duration).ease(Ease::Linear);
  }
  // The returned action stores the pointer, not a copy of the text, so pass a string literal or
  // something else that outlives the sequence. The time is read when the action runs.
  engine::Action note(const char* what) {
    return [this, what] { events.emplace_back(what, static_cast<float>(world.time().time())); };
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events) n += e.first == what ? 1 : 0;
    return n;
  }
  // Gives the first match only, and -1 when nothing matched, which cannot pass for a time on a
  // timeline that starts at 0.
  float timeOf(const std::string& what) const {
    for (const auto& e : events) {
      if (e.first == what) return e.second;
    }
    return -1.0f;
  }

  std::vector<std::pair<std::string, float>> events;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksKeepTheirTimes) {
  Transform& a = spawn();
  Transform& b = spawn();
  Transform& c = spawn();
  Transform& d = spawn();
  Sequence seq = tweens.sequence();
  seq.append(slideX(a, 1.0f, 1.0f))          // 0 .. 1
      .join(slideX(b, 1.0f, 0.5f))           // 0 .. 0.5
      .appendInterval(0.5f)                  // 1 .. 1.5
      .append(slideX(c, 1.0f, 1.0f))         // 1.5 .. 2.5
      .insert(0.25f, slideX(d, 1.0f, 0.5f))  // 0.25 .. 0.75
      .insertCallback(1.25f, note("mid"))
      .appendCallback(note("end"))
      .onComplete(note("complete"));
  // The length is 1 for a, 0.5 of gap and 1 for c. The joined b and the inserted items finish
  // earlier and add nothing.
  EXPECT_FLOAT_EQ(seq.duration(), 2.5f);

  run(0.5f);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(b.position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(d.position().x, 0.5f, 1e-3f);
  EXPECT_EQ(c.position().x, 0.0f);
  run(0.75f);
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(c.position().x, 0.0f);
  // A callback can only run on a frame, so its recorded time may differ from 1.25 by up to one
  // frame.
  EXPECT_NEAR(timeOf("mid"), 1.25f, kFrame);
  run(0.75f);
  EXPECT_NEAR(c.position().x, 0.5f, 1e-3f);
  EXPECT_EQ(count("end"), 0);
  run(0.6f);
  EXPECT_EQ(c.position().x, 1.0f);
  EXPECT_NEAR(timeOf("end"), 2.5f, kFrame);
  EXPECT_EQ(count("mid"), 1);
  EXPECT_EQ(count("end"), 1);
  EXPECT_EQ(count("complete"), 1);
  EXPECT_FALSE(seq.isActive());
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceTest, SequenceDelayAndItemDelaysShiftTheTimeline) {
  Transform& a = spawn();
  Transform& b = spawn();
  Sequence seq = tweens.sequence().delay(0.5f);
  seq.append(slideX(a, 1.0f, 1.0f)).append(slideX(b, 1.0f, 0.5f).delay(0.25f));
  // Item delays count towards the length, 1 + 0.25 + 0.5, but the sequence's own 0.5 s delay does
  // not. World time therefore runs 0.5 s ahead of the timeline: at 1.6 s it is at 1.1, before b
  // starts at 1.25.
  EXPECT_FLOAT_EQ(seq.duration(), 1.75f);
  run(1.0f);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-3f);
  run(0.6f);
  EXPECT_EQ(b.position().x, 0.0f);
  run(0.4f);
  EXPECT_NEAR(b.position().x, 0.5f, 1e-3f);
  run(0.3f);
  EXPECT_EQ(b.position().x, 1.0f);
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, RestartLoopsRewindEveryItemToItsStart) {
  Transform& t = spawn();
  Sequence seq = tweens.sequence();
  Transform& lift = spawn();
  seq.appendInterval(0.25f)
      .append(slideX(t, 1.0f, 0.5f))
      .append(slideX(t, 2.0f, 0.5f))
      .join(tweens.moveTo(lift, {0.0f, 1.0f, 0.0f}, 0.5f).ease(Ease::Linear))
      .appendCallback(note("lap"))
      .loops(3)
      .onComplete(note("complete"));
  EXPECT_FLOAT_EQ(seq.duration(), 1.25f);
  // At 1.0 s the second slide, which began at 0.75 from where the first one left x, is halfway
  // from 1 to 2.
  run(1.0f);
  EXPECT_NEAR(t.position().x, 1.5f, 1e-3f);
  EXPECT_NEAR(lift.position().y, 0.5f, 1e-3f);
  run(0.4f);  // the second loop, before the first slide: everything is back at its start
  EXPECT_EQ(t.position().x, 0.0f);
  EXPECT_EQ(lift.position().y, 0.0f);
  EXPECT_EQ(count("lap"), 1);
  run(0.35f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  run(2.5f);
  EXPECT_EQ(t.position().x, 2.0f);
  EXPECT_EQ(lift.position().y, 1.0f);
  EXPECT_EQ(count("lap"), 3);
  EXPECT_EQ(count("complete"), 1);
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwardsAndFiresOnlyGoingForwards) {
  Transform& t = spawn();
  int bDone = 0;
  Sequence seq = tweens.sequence();
  seq.append(slideX(t, 1.0f, 0.5f))
      .append(tweens.localMoveTo(t, {1.0f, 1.0f, 0.0f}, 0.5f).ease(Ease::Linear).onComplete([&] { ++bDone; }))
      .insertCallback(0.75f, note("cue"))
      .loops(2, LoopType::Yoyo)
      .onComplete(note("complete"));
  // The timeline is 1 s long, so 1.25 s is a quarter into the return trip. The cue and the second
  // tween's completion were both passed on the way out and must not fire again on the way back.
  run(1.25f);  // back at 0.75 of the timeline
  EXPECT_NEAR(t.position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(t.position().y, 0.5f, 1e-3f);
  run(0.5f);  // back at 0.25
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  EXPECT_EQ(t.position().y, 0.0f);
  run(0.5f);
  EXPECT_EQ(t.position(), glm::vec3(0.0f));
  EXPECT_EQ(count("cue"), 1);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(count("complete"), 1);
}

TEST_F(SequenceTest, ACallbackMayCompleteItsOwnSequence) {
  Transform& t = spawn();
  Sequence seq = tweens.sequence();
  seq.append(slideX(t, 1.0f, 0.5f))
      .appendCallback([&] {
        note("cue")();
        // Completing here re-enters the sequence from its own callback: the playhead jumps over
        // the second slide to x = 3, and the cue must not run again.
        seq.complete();
      })
      .append(slideX(t, 3.0f, 0.5f))
      .onComplete(note("complete"));
  run(1.0f);
  EXPECT_EQ(count("cue"), 1);
  EXPECT_EQ(count("complete"), 1);
  EXPECT_EQ(t.position().x, 3.0f);
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, ACallbackAtTheStartRunsOnceEvenWhileTimeIsFrozen) {
  Transform& t = spawn();
  Sequence seq = tweens.sequence();
  seq.appendCallback(note("start")).append(slideX(t, 1.0f, 0.5f)).onComplete(note("complete"));
  world.time().setTimeScale(0.0f);
  // Frames still step but add no time. The callback at time 0 is due at once and must not repeat
  // while the playhead stays at 0.
  run(0.5f);
  EXPECT_EQ(count("start"), 1);
  EXPECT_EQ(t.position().x, 0.0f);
  world.time().setTimeScale(1.0f);
  run(1.0f);
  EXPECT_EQ(count("start"), 1);
  EXPECT_EQ(count("complete"), 1);
}

TEST_F(SequenceTest, EndlessSequenceCompletesAtTheEndOfItsCurrentLoop) {
  Transform& t = spawn();
  Sequence seq = tweens.sequence();
  seq.append(slideX(t, 1.0f, 0.5f)).appendCallback(note("lap")).loops(-1).onComplete(note("complete"));
  // With 0.5 s laps, 2.1 s is four full laps plus 0.1 s. Completing an endless sequence finishes
  // the fifth lap, which fires its callback too.
  run(2.1f);
  EXPECT_EQ(count("lap"), 4);
  EXPECT_TRUE(seq.isPlaying());
  seq.complete();
  EXPECT_EQ(t.position().x, 1.0f);
  EXPECT_EQ(count("lap"), 5);
  EXPECT_EQ(count("complete"), 1);
  EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirSlot) {
  Transform& a = spawn();
  Transform& b = spawn();
  Transform& c = spawn();
  Sequence inner = tweens.sequence();
  inner.append(slideX(a, 1.0f, 0.5f)).appendCallback(note("inner")).loops(2);
  Sequence outer = tweens.sequence();
  outer.append(slideX(b, 1.0f, 0.5f)).append(inner).append(slideX(c, 1.0f, 0.5f));
  // The inner sequence takes 2 loops of 0.5 s, so the outer is 0.5 + 1 + 0.5. At 1.25 s the inner
  // one is at 0.75, halfway through its second loop.
  EXPECT_FLOAT_EQ(outer.duration(), 2.0f);
  run(1.25f);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-3f);  // the inner sequence's second loop
  EXPECT_EQ(c.position().x, 0.0f);
  EXPECT_EQ(count("inner"), 1);
  run(0.5f);
  EXPECT_EQ(count("inner"), 2);
  EXPECT_NEAR(c.position().x, 0.5f, 1e-3f);
  run(0.3f);
  EXPECT_EQ(c.position().x, 1.0f);
  EXPECT_FALSE(inner.isActive());
}

TEST_F(SequenceTest, KillingTheSequenceKillsWhatItHolds) {
  Transform& a = spawn();
  int childKills = 0;
  int completions = 0;
  Tween first = slideX(a, 1.0f, 1.0f).onKill([&] { ++childKills; });
  Tween second = slideX(a, 2.0f, 1.0f).onKill([&] { ++childKills; });
  Sequence seq = tweens.sequence();
  seq.append(first).append(second).onComplete([&] { ++completions; });
  run(0.5f);
  // The second slide has not begun at 0.5 s, yet its kill callback must run as well. Nothing jumps
  // to an end, so a stays at 0.5.
  seq.kill();
  EXPECT_FALSE(first.isActive());
  EXPECT_FALSE(second.isActive());
  EXPECT_EQ(childKills, 2);
  run(1.0f);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-3f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceTest, CompletingTheSequenceRunsItToTheEnd) {
  Transform& a = spawn();
  Transform& b = spawn();
  Sequence seq = tweens.sequence();
  seq.append(slideX(a, 1.0f, 1.0f)).appendCallback(note("between")).append(slideX(b, 3.0f, 1.0f));
  seq.onComplete(note("complete"));
  run(0.25f);
  seq.complete();
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(b.position().x, 3.0f);
  EXPECT_EQ(count("between"), 1);
  EXPECT_EQ(count("complete"), 1);
  run(1.0f);
  EXPECT_EQ(count("complete"), 1);
}

TEST_F(SequenceTest, AnItemWhoseTargetIsDestroyedDropsOutSilently) {
  Transform& doomed = spawn();
  Transform& kept = spawn();
  int doomedCalls = 0;
  Sequence seq = tweens.sequence();
  seq.append(slideX(doomed, 1.0f, 1.0f).onComplete([&] { ++doomedCalls; }).onKill([&] { ++doomedCalls; }))
      .join(slideX(kept, 1.0f, 1.0f))
      .onComplete(note("complete"));
  run(0.25f);
  // The item leaves without its completion or kill callback, and the sequence carries on with the
  // kept slide and still completes.
  world.destroy(doomed.gameObject());
  run(1.0f);
  EXPECT_EQ(kept.position().x, 1.0f);
  EXPECT_EQ(doomedCalls, 0);
  EXPECT_EQ(count("complete"), 1);
}

TEST_F(SequenceTest, AnItemBelongsToOneSequenceAndNeverHoldsItself) {
  Transform& t = spawn();
  Tween slide = slideX(t, 1.0f, 1.0f);
  Sequence first = tweens.sequence();
  first.append(slide);
  Sequence second = tweens.sequence();
  // Only the last of these takes effect: slide already belongs to first, and a sequence cannot
  // hold itself. Had the others been accepted, second would be longer than 1.
  second.append(slide).append(second).append(first);
  first.append(second);  // `second` holds `first`, so it cannot go inside it
  EXPECT_FLOAT_EQ(second.duration(), 1.0f);
  EXPECT_FLOAT_EQ(first.duration(), 1.0f);
  run(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);  // played once, by `first` inside `second`
}

}  // namespace
