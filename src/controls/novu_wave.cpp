/*
 * Shifts each row of what the control's children paint sideways by a sine offset, through a proxy
 * surface that holds one offset per row. The offsets come from the amplitude, the wavelength in
 * rows and a phase in 256ths of a cycle. Update moves the phase on by elapsed time over the period
 * and repaints only when an offset changed. With a nonzero amplitude, GetSurface and Paint hand
 * children the proxy aimed at the real surface. FollowBounds keeps the proxy sized to the control,
 * and ChildDirtyArea widens dirty areas to match.
 */
#include "controls/novu_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "objects/object_list.h"
#include "render/custom_dibx.h"

namespace novu {
namespace {

// Keeps a wavelength or period usable as a divisor: 0 or less becomes 1.
int32_t AtLeastOne(int32_t value) {
  return value <= 0 ? 1 : value;
}

// round(amplitude × sin(2π × phase / 256 + row × 2π / wavelength)), to nearest with ties to
// even, kept within the coordinate range.
int32_t RowOffset(int32_t amplitude, int32_t wavelength, int32_t phase, int32_t row) {
  constexpr long double kTwoPi = 2 * std::numbers::pi_v<long double>;
  const long double angle =
      kTwoPi * phase / TNovuWave::kPhaseUnits + row * kTwoPi / static_cast<long double>(wavelength);
  // With amplitude 10, wavelength 40 and phase 64, row 0 has angle π/2 and offset 10, and row 10
  // has angle π and offset 0.
  const long double shift = std::nearbyint(amplitude * std::sin(angle));
  return static_cast<int32_t>(std::clamp<long double>(shift, -kCoordinateLimit, kCoordinateLimit));
}

}  // namespace

TNovuWave::TNovuWave(ObjectList* owner) : TNovuControl(owner) {}

void TNovuWave::SetAmplitude(int32_t amplitude) {
  amplitude_ = amplitude;
  if (ComputeOffsets()) Invalidate();
}

void TNovuWave::SetWavelength(int32_t rows) {
  wavelength_ = AtLeastOne(rows);
  if (ComputeOffsets()) Invalidate();
}

void TNovuWave::SetPeriod(int32_t ms) {
  period_ = AtLeastOne(ms);
  // Keeps the carried time below one step of the new period.
  remainder_ %= period_;
}

// Reports whether any row's offset differs, and still writes every row.
bool TNovuWave::ComputeOffsets() {
  bool changed = false;
  const std::span<int32_t> offsets = proxy_.Offsets();
  for (size_t i = 0; i < offsets.size(); ++i) {
    const int32_t offset = RowOffset(amplitude_, wavelength_, phase_, static_cast<int32_t>(i));
    changed = changed || offset != offsets[i];
    offsets[i] = offset;
  }
  return changed;
}

bool TNovuWave::FollowBounds(const render::TCustomDIBX* target) {
  proxy_.SetOrigin(ScreenX(), ScreenY());
  const int32_t rows = std::clamp(height(), 0, kMaxRows);
  const int32_t columns = std::clamp(width(), 0, kCoordinateLimit);
  const int depth = target != nullptr ? target->BitCount() : proxy_.BitCount();
  // Only a size change recomputes offsets; the origin follows the control regardless.
  if (proxy_.Width() == columns && proxy_.Height() == rows) return false;
  proxy_.SetSize(columns, rows, depth);
  return ComputeOffsets();
}

render::TCustomDIBX* TNovuWave::GetSurface() const {
  render::TCustomDIBX* base_surface = TNovuControl::GetSurface();
  // With no amplitude, children draw straight to the real surface.
  if (amplitude_ == 0 || base_surface == nullptr) return base_surface;
  proxy_.SetTarget(*base_surface);
  return &proxy_;
}

int32_t TNovuWave::Update() {
  render::TCustomDIBX* base_surface = TNovuControl::GetSurface();
  if (base_surface != nullptr) proxy_.SetTarget(*base_surface);
  // A nonzero base result is passed on before any wave work.
  if (const int32_t result = TNovuControl::Update(); result != 0) return result;
  bool changed = FollowBounds(base_surface);
  if (!PropAsBool(GetProperty(PR_ANIPAUSED))) {
    const int64_t elapsed = owner() != nullptr ? std::max(owner()->FrameDelta(), 0) : 0;
    // Time is counted in 256ths. With period 100, 16 ms elapsed and no remainder, t is 4096,
    // giving 40 steps and 96 carried. With the wrap below, phase 3 moved back 10 steps is −7, and
    // adding 255 gives 248.
    const int64_t t = elapsed * kPhaseUnits + remainder_;
    remainder_ = static_cast<int32_t>(t % period_);
    const int64_t steps = t / period_;
    if (steps != 0) {
      // The phase runs backwards and wraps by adding 255 (not 256) until it is not negative.
      int64_t phase = phase_ - steps;
      if (phase < 0) phase += (-phase + 254) / 255 * 255;
      phase_ = static_cast<int32_t>(phase);
      changed = ComputeOffsets() || changed;
    }
  }
  if (changed) Invalidate();
  return 0;
}

void TNovuWave::Paint(render::TCustomDIBX& surface) {
  if (amplitude_ == 0) {
    TNovuControl::Paint(surface);
    return;
  }
  proxy_.SetTarget(surface);
  FollowBounds(&surface);
  proxy_.RestoreClip(surface.ClipRect(), surface.HasClip());
  TNovuControl::Paint(proxy_);
}

Rect TNovuWave::ChildDirtyArea(const Rect& area) const {
  // A child's pixels land up to the amplitude beside where it drew them.
  const int64_t by = std::min<int64_t>(std::abs(int64_t{amplitude_}), kCoordinateLimit);
  auto widened = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {widened(area.left - by), area.top, widened(area.right + by), area.bottom};
}

void TNovuWave::Sync(Serializer& s) {
  // The locals let the same calls save and load. The phase is not stored, so a loaded wave clears
  // its remainder and rebuilds the offsets for its current size.
  int32_t amplitude = amplitude_;
  int32_t wavelength = wavelength_;
  int32_t period = period_;
  s.I32(amplitude);
  s.I32(wavelength);
  s.I32(period);
  if (s.Has(104)) {
    s.String(on_idle_);
    s.Bool(paused_);
  }
  if (s.loading()) {
    // Through the setters: a stored wavelength or period of 0 or less reads as 1.
    amplitude_ = amplitude;
    wavelength_ = AtLeastOne(wavelength);
    period_ = AtLeastOne(period);
    remainder_ = 0;
    FollowBounds(TNovuControl::GetSurface());
    ComputeOffsets();
  }
}

const PropertyTable& TNovuWave::Table() {
  using R = PropertyRows<TNovuWave>;
  static const PropertyTable table(
      &TNovuControl::Table(),
      {
          R::Field(PR_AMP, &TNovuWave::amplitude_).Set(&TNovuWave::SetAmplitude).NotSaved(),
          R::Field(PR_WAVELEN, &TNovuWave::wavelength_).Set(&TNovuWave::SetWavelength).NotSaved(),
          R::Field(PR_DELAY, &TNovuWave::period_).Set(&TNovuWave::SetPeriod).NotSaved(),
          R::Field(PR_PAUSED, &TNovuWave::paused_).NotSaved(),
          R::Field(PR_ONIDLE, &TNovuWave::on_idle_).NotSaved(),
          R::Answer(PR_PLAYING,
                    [](const TNovuWave& w) {
                      return !w.paused_ && !PropAsBool(w.GetProperty(PR_ANIPAUSED));
                    }),
          R::Saved([](TNovuWave& w, Serializer& s) { w.Sync(s); }),
      });
  return table;
}

}  // namespace novu
