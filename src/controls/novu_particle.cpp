/*
 * An emitter control that spawns child image objects and moves each by one of four motions (snow,
 * star, fluff, twister) chosen by PR_PARTMOTION and shaped by three long double parameters. Time
 * runs in whole kStepMs steps, and the emitter keeps the leftover milliseconds in remainder_.
 * Update moves through three states: preroll, emitting until the duration runs out, then stepping
 * the remaining particles until none are left. The emitter holds raw pointers to its particles; a
 * finished particle removes itself through Forget, and the emitter frees all of them when the
 * source changes or it is destroyed.
 */
#include "controls/novu_particle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include "controls/particle_rounding.h"
#include "core/cp932.h"
#include "core/process_state.h"
#include "expr/custom_param.h"
#include "objects/base_list.h"

namespace novu {
namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;
constexpr long double kIntLimit = 2147483647.0L;

// A uniform integer in 0 .. k - 1 (0 for k below 1).
int32_t Below(ProcessRandom& random, int32_t k) {
  // A range of 0 or less gives 0, so the position or delay is then just its base value.
  return k > 0 ? random.Below(k) : 0;
}

}  // namespace

// --- the particles ---

TNovuParticleImages::TNovuParticleImages(ObjectList* owner, ImageEnvironment env,
                                         TNovuParticle& emitter)
    : TNovuCustomImages(owner, env), emitter_(&emitter) {}

TNovuImageList* TNovuParticleImages::ActiveList() const {
  return &emitter_->images();
}

int32_t TNovuParticleImages::ParentWidth() const {
  return GetParent() != nullptr ? GetParent()->width() : 0;
}

int32_t TNovuParticleImages::ParentHeight() const {
  return GetParent() != nullptr ? GetParent()->height() : 0;
}

long double TNovuParticleImages::Unit() {
  return emitter_->Random().Unit();
}

// Positions are stored as top-left corners, so centring the offsets makes the zoom and the motion
// act about the picture's middle.
void TNovuParticleImages::Start() {
  SetOffsetX(width() / 2);
  SetOffsetY(height() / 2);
  auto& [p0, p1, p2] = p_;
  switch (kind_) {
    case PM_SNOW:
      x0_ = left();
      y0_ = top();
      r_ = 0;
      // The sway rate is between 0.02 and 0.04 per step; a fall rate of 0 or less becomes 0.1, so
      // the particle falls one row every ten steps.
      w_ = Unit() * 0.02L + 0.02L;
      if (p0 <= 0) p0 = 0.1L;
      if (p2 > p1) r_ = Unit() * (p2 - p1);
      break;
    case PM_STAR: {
      x0_ = left();
      y0_ = top();
      q_ = Unit() * kTwoPi;
      d_ = p0 + 0.1L;
      SetLeft(RoundCosTimes(q_, d_) + x0_);
      SetTop(RoundSinTimes(q_, d_) + y0_);
      // The farthest corner is taken as the target: a start in the right half measures against x
      // 0, otherwise against the parent's width. m_ is the distance to it, and the star ends once
      // d_ reaches it.
      const long double cx = x0_ >= ParentWidth() * 0.5L ? 0.0L : ParentWidth();
      const long double cy = y0_ >= ParentHeight() * 0.5L ? 0.0L : ParentHeight();
      m_ = std::hypot(std::fabs(cy - y0_), std::fabs(cx - x0_));
      // Each star turns by 70% to 100% of p2 per step.
      p2 = Unit() * (p2 * 0.3L) + p2 * 0.7L;
      break;
    }
    case PM_FLUFF:
      // The horizontal speed is drawn between p1 and p2.
      p1 = (p2 - p1) * Unit() + p1;
      a_ = left();
      y0_ = top();
      break;
    case PM_TWISTER:
      x0_ = left();
      s_ = top();
      // The radius is 95% to 100% of half of p1, and the turn rate is half to all of p2.
      r_ = Unit() * (p1 * 0.5L * 0.05L) + p1 * 0.5L * 0.95L;
      d_ = Unit() * (p2 * 0.5L) + p2 * 0.5L;
      break;
    default:
      break;
  }
  SetSwayFactor();
}

// Advances n steps at once so a late frame or a catch-up costs one call; total_ms_ counts the time
// covered.
void TNovuParticleImages::Step(int64_t n) {
  total_ms_ += n * TNovuParticle::kStepMs;
  const long double steps = static_cast<long double>(n);
  auto& [p0, p1, p2] = p_;
  switch (kind_) {
    case PM_SNOW: {
      // A single step (the usual case) adds the rates themselves: the product with 1.
      // Worked on locals and stored once: storing an 80-bit value costs more than adding it.
      const long double q = q_ + (n == 1 ? w_ : w_ * steps);
      q_ = q;
      const int32_t left = sway_.Round(q) + x0_;
      std::optional<int32_t> new_top;
      // s_ holds the fraction of a row not yet fallen. For example, 1.9 plus a rate of 0.8 gives
      // 2.7, so the particle moves down two rows and keeps 0.7.
      long double s = s_ + (n == 1 ? p0 : steps * p0);
      if (s >= 1 && s < 2) {
        // The usual fall of less than two rows a step: one row, without the rounding calls.
        new_top = top() < INT32_MAX ? top() + 1 : INT32_MAX;
        s -= 1;
      } else if (s >= 2) {
        const long double whole = Trunc(s);
        new_top = ClampWholeToInt(static_cast<long double>(top()) + whole);
        s -= whole;
      }
      s_ = s;
      MoveTo(left, new_top);
      // Once set, finished_ stays set; the snow ends when it has fallen to the parent's bottom.
      if (!finished_) finished_ = LocalY() >= ParentHeight();
      break;
    }
    case PM_STAR:
      // For n steps the distance must grow by p1^n: it is multiplied by p1^(n-1) here and by one
      // more p1 after the move. With p1 = 1.1 and n = 3, it grows by 1.21 now and 1.331 in all.
      if (n > 1) d_ *= std::pow(p1, steps - 1);
      // Written as a negation so that a NaN or infinite distance also ends the particle before it
      // is rounded to a position.
      if (!(std::fabs(d_) <= kIntLimit)) {
        finished_ = true;
        break;
      }
      MoveTo(RoundCosTimes(q_, d_) + x0_, RoundSinTimes(q_, d_) + y0_);
      d_ *= p1;
      if (d_ >= m_) finished_ = true;
      q_ += p2;
      break;
    case PM_FLUFF:
      a_ += steps * p1;
      s_ += steps;
      // The particle rises along a parabola: with p0 = 0.5 after 4 steps it is 8 rows above its
      // start.
      MoveTo(TruncToInt(a_), ClampToInt(y0_ - Trunc(p0 * s_ * s_)));
      if (!finished_) {
        // A particle moving right ends past the right edge, one moving left ends past the left
        // edge, and both end once they have left the top.
        finished_ = p1 >= 0 ? LocalX() >= ParentWidth() || LocalY() + height() < 0
                            : LocalX() + width() < 0 || LocalY() + height() < 0;
      }
      break;
    case PM_TWISTER: {
      q_ += steps * d_;
      if (q_ > kTwoPi) q_ -= kTwoPi;
      // g runs from 0.5 to 1, so the zoom runs from 128 to 256.
      const long double g = std::fabs(std::cos(q_ * 0.5L)) * 0.5L + 0.5L;
      SetProperty(PR_ZOOMX, RoundToInt(g * 256));
      SetProperty(PR_ZOOMY, RoundToInt(g * 256));
      s_ -= p0;
      MoveTo(TruncToInt(g * std::sin(q_) * r_) + x0_, TruncToInt(s_));
      // The priority maps g from 0.5..1 onto -1000..1000, so the particle is shown in front when
      // it is at its largest.
      SetPriority(RoundToInt((g - 0.5L) / 0.5L * 2000 - 1000));
      if (!finished_) finished_ = LocalY() + height() < 0;
      break;
    }
    default:
      finished_ = true;
      break;
  }
}

// A finished particle leaves the emitter's list, so Emit no longer steps it, and returns 1 instead
// of running the base update.
int32_t TNovuParticleImages::Update() {
  if (finished_) {
    emitter_->Forget(*this);
    return 1;
  }
  return TNovuCustomImages::Update();
}

// --- the emitter ---

TNovuParticle::TNovuParticle(ObjectList* owner, ImageEnvironment env)
    : TNovuControl(owner), env_(env), images_(env.cache) {}

TNovuParticle::~TNovuParticle() {
  // The particles draw from the emitter's pictures: they go first.
  DropParticles();
}

ProcessRandom& TNovuParticle::Random() {
  // A static ProcessRandom is used when no process state is given.
  static ProcessRandom fallback;
  return env_.state != nullptr ? env_.state->random : fallback;
}

void TNovuParticle::SetExpressions(const TNovuParser* appear_x, const TNovuParser* appear_y,
                                   const TNovuParser* delay) {
  if (appear_x != nullptr) appear_x_.Assign(*appear_x);
  if (appear_y != nullptr) appear_y_.Assign(*appear_y);
  if (delay != nullptr) delay_.Assign(*delay);
}

void TNovuParticle::DropParticles() {
  // Walks the children backwards and frees only the particle children, through the owning list. If
  // the owner is not a TNovuBaseList, nothing is freed but the list is still emptied.
  auto* list = dynamic_cast<TNovuBaseList*>(owner());
  for (int32_t i = ChildCount() - 1; i >= 0; --i) {
    TNovuObject* child = Child(i);
    if (list != nullptr && dynamic_cast<TNovuParticleImages*>(child) != nullptr) list->Free(*child);
  }
  particles_.clear();
}

void TNovuParticle::Forget(TNovuParticleImages& particle) {
  std::erase(particles_, &particle);
}

void TNovuParticle::SetSource(const std::string& source) {
  // Setting the same source again keeps the particles. A new one drops them and reloads the
  // pictures only for a name ending in .fip (case-insensitive), then resets state_ so the next
  // Update prerolls again.
  if (source == source_) return;
  DropParticles();
  images_.Clear();
  source_ = source;
  const bool picture =
      source.size() >= 4 &&
      cp932::EqualsNoCase(std::string_view(source).substr(source.size() - 4), ".fip");
  if (picture && env_.cache != nullptr) images_.Load(this, source, false);
  state_ = 0;
}

void TNovuParticle::SetMotionKind(uint8_t kind) {
  // Resetting state_ restarts the preroll; particles already out keep their old motion.
  if (kind == motion_) return;
  motion_ = kind;
  state_ = 0;
}

// has_value is false, and the result 0, for an empty expression, a missing variable set or a
// missing result.
int32_t TNovuParticle::Evaluate(TNovuParser& expression, bool& has_value) {
  has_value = false;
  if (expression.empty() || env_.vars == nullptr) return 0;
  expression.Evaluate(*env_.vars);
  const TCustomParam* result = expression.result();
  if (result == nullptr) return 0;
  has_value = true;
  return result->GetAsInt();
}

// budget is the time left in this Emit call after this particle's delay. The new particle is
// stepped over it, so particles created in one long call spread out along their paths.
void TNovuParticle::CreateParticle(int64_t& budget) {
  int32_t x = 0, y = 0;
  if (param_) {
    ProcessRandom& random = Random();
    x = Below(random, param_->x_range) + param_->x_base;
    y = Below(random, param_->y_range) + param_->y_base;
    // The delay is at least 2 ms, which keeps the emission loop from running forever.
    const int32_t delay = std::max(Below(random, param_->delay_range) + param_->delay_base, 2);
    next_emission_ += delay;
    budget -= delay;
  } else {
    bool has_value = false;
    const int32_t delay = Evaluate(delay_, has_value);
    if (has_value) {
      next_emission_ += std::max(delay, 2);
      budget -= std::max(delay, 2);
    } else {
      next_emission_ = kStepMs;
      budget -= kStepMs;
    }
    // has_value is not checked for the position, so a missing position is 0.
    x = Evaluate(appear_x_, has_value);
    y = Evaluate(appear_y_, has_value);
  }
  auto* list = dynamic_cast<TNovuBaseList*>(owner());
  if (list == nullptr) return;
  auto object = MakeObject<TNovuParticleImages>(list, env_, *this);
  TNovuParticleImages& particle = *object;
  AddChild(std::move(object));
  particle.SetName(list->UniqueName("\x01" + name() + "\x01"));
  particle.SetMouseMode(IM_ALL);
  particle.SetMotion(motion_, p_);
  particles_.push_back(&particle);
  particle.SetLeft(x);
  particle.SetTop(y);
  particle.SetAlpha(alpha_);
  // Index 0 is set only when the pictures loaded.
  if (images_.Count() > 0) particle.SetIndex(0);
  particle.Start();
  if (budget > 0) {
    const PlaceHold hold(*this);
    particle.Step(budget / kStepMs);
  }
}

void TNovuParticle::Emit(int64_t n, bool emitting) {
  // Emission time runs down only while emitting; particles that already exist step in both cases.
  if (emitting) next_emission_ -= n * kStepMs;
  if (n > 0) {
    const PlaceHold hold(*this);
    for (auto it = particles_.rbegin(); it != particles_.rend(); ++it) (*it)->Step(n);
  }
  if (!emitting || motion_ == PM_NONE) return;
  int64_t budget = n * kStepMs;
  // Every particle moves the next emission at least 2 ms on; without a delay value it is set
  // to 16 ms, so that call creates one particle only.
  while (next_emission_ <= 0) CreateParticle(budget);
}

int32_t TNovuParticle::Update() {
  if (const int32_t result = TNovuControl::Update(); result != 0) return result;
  if (PropAsBool(GetProperty(PR_ANIPAUSED))) return 0;
  // A negative frame delta counts as no time.
  const int64_t elapsed = owner() != nullptr ? std::max(owner()->FrameDelta(), 0) : 0;
  switch (state_) {
    case 0: {
      state_ = 1;
      next_emission_ = 0;
      // The preroll (PR_INDEX) is clamped to 0..kMaxPrerollMs. next_emission_ is set to 0, so a
      // particle is created at once unless the motion is PM_NONE.
      const int32_t preroll = std::clamp(preroll_, 0, kMaxPrerollMs);
      remainder_ = preroll % kStepMs;
      Emit(preroll / kStepMs, true);
      break;
    }
    case 1:
      remainder_ += elapsed;
      // For example, with 16 ms steps, a 10 ms remainder plus 30 ms elapsed gives 2 steps and
      // leaves 8 ms.
      Emit(remainder_ / kStepMs, true);
      remainder_ %= kStepMs;
      // A duration of 0 or less means the emitter keeps emitting. A positive one counts down and
      // then switches to state 2, where nothing more is emitted.
      if (duration_ > 0) {
        duration_ = static_cast<int32_t>(std::max<int64_t>(duration_ - elapsed, 0));
        if (duration_ <= 0) state_ = 2;
      }
      break;
    default:
      // Returns 1 once every particle has finished.
      if (particles_.empty()) return 1;
      remainder_ += elapsed;
      Emit(remainder_ / kStepMs, false);
      remainder_ %= kStepMs;
      break;
  }
  return 0;
}

void TNovuParticle::Sync(Serializer& s) {
  for (TNovuParser* expression : {&appear_x_, &appear_y_, &delay_}) {
    if (s.loading()) {
      expression->LoadFromStream(s.reader());
    } else {
      expression->SaveToStream(s.writer());
    }
  }
  // The source goes through loaded_source_ so that loading does not call SetSource before the
  // object is ready; AfterLoad applies it.
  if (s.saving()) loaded_source_ = source_;
  s.String(loaded_source_);
  s.U8(motion_);
  for (long double& p : p_) s.Float80(p);
  s.I32(alpha_);
  // The later fields are synced only when s.Has(104) holds; otherwise they keep their current
  // values on load.
  if (s.Has(104)) {
    s.I32(preroll_);
    s.String(on_idle_);
    s.Bool(paused_);
    s.I32(duration_);
  }
}

void TNovuParticle::AfterLoad() {
  // Clearing source_ first makes SetSource reload the pictures even when the name is unchanged.
  source_.clear();
  SetSource(std::exchange(loaded_source_, {}));
  state_ = 0;
}

const PropertyTable& TNovuParticle::Table() {
  using R = PropertyRows<TNovuParticle>;
  auto param = [](PropId id, int index) {
    return R::Answer(id, [index](const TNovuParticle& p) { return p.Param(index); })
        .Set([index](TNovuParticle& p, const PropValue& v) {
          p.SetParamValue(index, PropAsFloat(v));
        });
  };
  // Every row is NotSaved because the Saved row stores these fields through Sync.
  static const PropertyTable table(
      &TNovuControl::Table(),
      {
          R::Field(PR_SOURCE, &TNovuParticle::source_).Set(&TNovuParticle::SetSource).NotSaved(),
          R::Field(PR_PARTMOTION, &TNovuParticle::motion_)
              .Set(&TNovuParticle::SetMotionKind)
              .NotSaved(),
          param(PR_PARAM1, 0),
          param(PR_PARAM2, 1),
          param(PR_PARAM3, 2),
          R::Field(PR_ALPHA, &TNovuParticle::alpha_).NotSaved(),
          R::Field(PR_INDEX, &TNovuParticle::preroll_).NotSaved(),
          R::Field(PR_DURATION, &TNovuParticle::duration_).NotSaved(),
          R::Field(PR_PAUSED, &TNovuParticle::paused_).NotSaved(),
          R::Field(PR_ONIDLE, &TNovuParticle::on_idle_).NotSaved(),
          R::Answer(PR_PLAYING,
                    [](const TNovuParticle& p) {
                      // Both the paused_ property and PR_ANIPAUSED must be off for the emitter to
                      // report that it is playing.
                      return !p.paused_ && !PropAsBool(p.GetProperty(PR_ANIPAUSED));
                    }),
          R::Saved([](TNovuParticle& p, Serializer& s) { p.Sync(s); }),
      });
  return table;
}

}  // namespace novu
