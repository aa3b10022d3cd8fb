#pragma once
// TNovuWave (LT_WAVE, command WaveNew): draws nothing itself; its children are drawn through a
// wave proxy that shifts every row of the control sideways by a sine travelling with time.
#include <cstdint>
#include <span>
#include <string>

#include "objects/novu_control.h"
#include "render/dibx.h"
#include "render/dibx_wave.h"

namespace novu {

class TNovuWave final : public TNovuControl {
 public:
  // The phase runs through 256 units per cycle.
  static constexpr int32_t kPhaseUnits = 256;
  // Rows of the offset table at most: a taller wave leaves the rows below unshifted and undrawn.
  static constexpr int32_t kMaxRows = 16384;

  explicit TNovuWave(ObjectList* owner);

  ComponentType GetType() const override { return LT_WAVE; }
  static const PropertyTable& Table();
  const PropertyTable& Properties() const override { return Table(); }
  int32_t Update() override;
  void Paint(render::TCustomDIBX& surface) override;
  // The proxy while the amplitude is not 0, else the base's surface.
  render::TCustomDIBX* GetSurface() const override;

  // The amplitude in pixels; may be negative (the sine turned over) or 0 (no wave).
  void SetAmplitude(int32_t amplitude);
  // Rows per full sine along the control; values of 0 or less are stored as 1.
  void SetWavelength(int32_t rows);
  // Milliseconds per full cycle of the phase; values of 0 or less are stored as 1.
  void SetPeriod(int32_t ms);
  int32_t amplitude() const { return amplitude_; }
  int32_t wavelength() const { return wavelength_; }
  int32_t period() const { return period_; }
  int32_t phase() const { return phase_; }
  // The sideways shift of every row of the control, top row first.
  std::span<const int32_t> row_offsets() const { return proxy_.Offsets(); }

 protected:
  Rect ChildDirtyArea(const Rect& area) const override;
  bool WidensChildDirtyArea() const override { return true; }

 private:
  // Sizes the proxy to the control and puts it at the control's screen position; a new size
  // recomputes the offsets. True when an offset changed.
  bool FollowBounds(const render::TCustomDIBX* target);
  // Recomputes every row's offset from the phase; true when one changed.
  bool ComputeOffsets();
  void Sync(Serializer& s);

  int32_t amplitude_ = 10;
  int32_t wavelength_ = 200;
  int32_t period_ = 2000;
  int32_t phase_ = 0;
  int32_t remainder_ = 0;  // elapsed ms × 256 not yet turned into phase units
  bool paused_ = false;
  std::string on_idle_;
  render::TDIBX detached_;  // the proxy's target until it meets a base's surface
  // Aiming the proxy at a surface changes where the children draw, not the wave itself.
  mutable render::TDIBXWave proxy_{detached_};
};

}  // namespace novu
