/*
 * Plays a media item's video into the control's own 32-bit surface, using the play modes, fades,
 * pause flags and saved state of the sound controls. SetPlayMode and Play open the item through
 * the media service's video manager and start it, either plainly or through a fade-in mixer. A
 * stop-fade hands the item to fading_item_, and the control goes once that mixer finishes. Update
 * polls for new frames and the end of play, DrawSelf puts each waiting frame on screen, and
 * AfterLoad replays what Sync stored in loaded_.
 */
#include "controls/novu_video.h"

#include <algorithm>

#include "controls/novu_sound.h"
#include "core/serializer.h"
#include "media/media_service.h"
#include "media/video_item.h"
#include "objects/object_list.h"
#include "platform/error.h"
#include "render/dibx.h"

namespace novu {
namespace {

// Saves after these versions carry the field (overlay from this version on).
constexpr int32_t kRewindOnLoadVersion = 107;
constexpr int32_t kOverlayVersion = 112;
constexpr int32_t kMuteOnLoadVersion = 128;
// The control asks for a new frame at most this often (ms).
constexpr uint32_t kRefreshInterval = 32;

}  // namespace

TNovuVideo::TNovuVideo(ObjectList* owner, ImageEnvironment env) : TNovuCustomImage(owner, env) {}

// The fade mixer was given the item, so it is dropped before the items are removed.
TNovuVideo::~TNovuVideo() {
  fade_.reset();
  ReleaseItem();
}

int32_t TNovuVideo::Now() const {
  return owner() != nullptr ? owner()->GameClock() : 0;
}

int32_t TNovuVideo::Level() const {
  return VolumeLevel(volume_, false);
}

bool TNovuVideo::SourceAvailable() const {
  return env_.media != nullptr && !source_.empty() && env_.media->files().Exists(source_);
}

void TNovuVideo::RequestDeletion() {
  if (owner() != nullptr) owner()->ScheduleDeletion(*this);
}

// Fails and leaves item_ unset when the file is missing, there is no video manager, or the item is
// not a video item. The own surface takes the source's size, with a minimum of 1×1. frame_waiting_
// makes the next draw copy the first frame, and last_refresh_ starts the 32 ms poll interval now.
bool TNovuVideo::CreateItem() {
  if (!SourceAvailable()) return false;
  media::TMediaManager* manager = env_.media->Manager(media::SoundFamily::kVideo);
  if (manager == nullptr) return false;
  auto* item = dynamic_cast<media::TDsVideoItem*>(manager->CreateItem(source_));
  if (item == nullptr) return false;
  item_ = item;
  item_->SetAutoRepeat(repeat_);
  item_->SetVisible(IsVisible());
  render::TDIBX& own = OwnSurface();
  own.SetSize(std::max(item_->SourceWidth(), 1), std::max(item_->SourceHeight(), 1), 32);
  own.SetKeyColor(-1);
  frame_waiting_ = true;
  MarkSizeDirty();
  RecomputeSize();
  Invalidate();
  item_->SetPan(balance_);
  last_refresh_ = static_cast<uint32_t>(Now());
  return true;
}

void TNovuVideo::ReleaseItem() {
  // Both the shown item and the fading item go. Each slot is emptied before its manager removes
  // the item, so neither member is left pointing at it.
  for (media::TDsVideoItem** slot : {&item_, &fading_item_}) {
    if (*slot == nullptr) continue;
    media::TDsVideoItem* item = *slot;
    *slot = nullptr;
    item->manager().RemoveItem(item);
  }
}

void TNovuVideo::StartFadeIn() {
  fade_ = std::make_unique<TNovuMixerFadein>(item_, Level(), delay_);
  fading_out_ = false;
}

// Any running fade is cancelled first. The play modes reach the switch only when this call creates
// the item: if an item is already open, or none can be created, only the mode changes. Stop
// invalidates while the item still gives the control its picture.
void TNovuVideo::SetPlayMode(uint8_t mode) {
  fade_.reset();
  mode_ = mode;
  if (mode_ == LP_PLAY || mode_ == LP_PLAYFADE) {
    if (item_ != nullptr || !CreateItem()) return;
  } else if (mode_ == LP_STOP) {
    if (item_ == nullptr) return;
    Invalidate();
    ReleaseItem();
    DropOwnSurface();
    MarkSizeDirty();
    requested_pos_ = 0;
    return;
  }
  switch (mode_) {
    case LP_PLAY:
      item_->SetVolume(Level());
      item_->Play();
      // A paused control still starts the item, so it has a position and a frame, but holds it
      // straight away.
      if (!Running()) item_->Pause();
      if (requested_pos_ >= 1) item_->SetPosition(requested_pos_);
      break;
    case LP_PLAYFADE:
      if (Running()) StartFadeIn();
      break;
    case LP_STOPFADE:
      // With nothing to fade, the control asks to be deleted at once.
      if (item_ == nullptr) {
        RequestDeletion();
        break;
      }
      // The fading video is heard but no longer shown; the control goes when the fade ends.
      fading_item_ = item_;
      item_ = nullptr;
      fade_ = std::make_unique<TNovuMixerFadeout>(fading_item_, delay_);
      fading_out_ = true;
      Invalidate();
      break;
    default:
      break;
  }
}

// Restarts from frame 0 and clears the script pause. With an item open, any fade that SetPlayMode
// started is replaced: a positive delay holds the item silent and fades in over delay_ ms, and
// otherwise it plays at the control's level.
void TNovuVideo::Play() {
  requested_pos_ = 0;
  paused_ = false;
  SetPlayMode(LP_PLAYFADE);
  if (item_ == nullptr) return;
  fade_.reset();
  if (delay_ > 0) {
    item_->Pause();
    item_->SetVolume(kSilentLevel);
    item_->SetPosition(0);
    StartFadeIn();
  } else {
    item_->SetVolume(Level());
    item_->SetPosition(0);
    if (item_->IsPaused()) item_->Play();
  }
}

// was_running is the state before a pause flag changed, so nothing happens unless the control
// actually stopped or resumed. Resuming in fade mode starts a fresh fade-in.
void TNovuVideo::SetRunning(bool was_running) {
  if (was_running == Running() || item_ == nullptr) return;
  fade_.reset();
  if (!Running()) {
    item_->Pause();
  } else if (mode_ == LP_PLAYFADE) {
    StartFadeIn();
  } else {
    item_->Play();
  }
}

// Setting the same name leaves playback untouched. Otherwise the control invalidates while it
// still shows the video, then returns to stop at position 0 and needs a new play mode to play
// again.
void TNovuVideo::SetSource(const std::string& source) {
  if (source == source_) return;
  fade_.reset();
  if (item_ != nullptr) Invalidate();
  ReleaseItem();
  DropOwnSurface();
  MarkSizeDirty();
  source_ = source;
  mode_ = LP_STOP;
  paused_ = false;
  requested_pos_ = 0;
}

// Returns the base result, or 1 when an auto-scrapped video has ended or a fade-out has finished.
int32_t TNovuVideo::Update() {
  const int32_t result = TNovuCustomImage::Update();
  if (item_ != nullptr) {
    item_->SetVisible(IsInputActive());
    const uint32_t now = static_cast<uint32_t>(Now());
    // The unsigned difference holds across clock wraparound. With last 1000 and now 1040 the
    // difference is 40 > 32, so it polls. With now 1020 it polls only if a frame is already
    // waiting.
    if (now - last_refresh_ > kRefreshInterval || frame_waiting_) {
      last_refresh_ = now;
      if (item_->NeedPaint()) {
        frame_waiting_ = true;
        Invalidate();
      }
    }
    if (!repeat_ && item_->IsEnd()) {
      if (auto_scrap_) return 1;
      // While a non-repeating video sits at its end, the end event is posted whenever none is
      // already queued.
      if (!on_play_end_.empty() && !IsEventQueued(static_cast<uint8_t>(PR_ONPLAYEND))) {
        PostEvent(on_play_end_, {}, static_cast<uint8_t>(PR_ONPLAYEND));
      }
    }
  }
  if (fade_ != nullptr && fade_->Step(Now())) {
    const bool out = fading_out_;
    fade_.reset();
    if (out) {
      Invalidate();
      return 1;
    }
  }
  return result;
}

// Runs only for a new frame, or one that went straight to the screen last time. Both flags clear
// before the size check, so a surface whose size or depth no longer matches the frame is left
// unchanged.
void TNovuVideo::CopyFrame() {
  if (item_ == nullptr || !(frame_waiting_ || own_stale_)) return;
  frame_waiting_ = false;
  own_stale_ = false;
  render::TDIBX& own = OwnSurface();
  platform::VideoDecoder& frame = item_->frame();
  if (own.BitCount() != 32 || own.Width() != frame.Width() || own.Height() != frame.Height()) {
    return;
  }
  frame.CopyFrameTo(own.ScanPointer(0, 0), own.Pitch());
}

// An opaque video shown at its own size, whose whole frame lies in what is being repainted of a
// plain 32-bit surface, is converted straight into that surface: its own surface would only be
// copied there unchanged. The own surface is brought up to date when it is drawn otherwise.
bool TNovuVideo::DrawFrameDirectly(render::TCustomDIBX& surface) {
  auto* target = dynamic_cast<render::TDIBX*>(&surface);
  platform::VideoDecoder& frame = item_->frame();
  if (target == nullptr || target->BitCount() != 32 || Picture() != &OwnSurface() ||
      alpha() != 255 || angle() != 0 || flip_h() || flip_v() || width() != frame.Width() ||
      height() != frame.Height()) {
    return false;
  }
  const Rect placed = MakeRect(ScreenX(), ScreenY(), frame.Width(), frame.Height());
  // The whole frame must fit inside the drawable area; otherwise the usual path through the own
  // surface is taken.
  if (Intersect(placed, target->DrawableRect()) != placed) return false;
  frame.CopyFrameTo(target->ScanPointer(placed.left, placed.top), target->Pitch());
  frame_waiting_ = false;
  // The own surface now lacks this frame, so CopyFrame refreshes it on the next indirect draw even
  // if no new frame arrives.
  own_stale_ = true;
  return true;
}

void TNovuVideo::DrawSelf(render::TCustomDIBX& surface) {
  if (item_ == nullptr || DrawFrameDirectly(surface)) return;
  CopyFrame();
  TNovuCustomImage::DrawSelf(surface);
}

PropValue TNovuVideo::Get(PropId id) const {
  switch (id) {
    case PR_COMPOTYPE:
      return int32_t{LT_VIDEO};
    case PR_SOURCE:
      return source_;
    case PR_REPEAT:
      return repeat_;
    case PR_PAUSED:
      return paused_;
    case PR_ANIPAUSED:
      return ani_paused_;
    case PR_VOLUME:
      return volume_;
    case PR_BALANCE:
      return balance_;
    case PR_DELAY:
      return delay_;
    case PR_AUTOSCRAP:
      return auto_scrap_;
    case PR_ONPLAYEND:
      return on_play_end_;
    case PR_ONIDLE:
      return on_idle_;
    case PR_REWINDONLOAD:
      return rewind_on_load_;
    case PR_MUTEONLOAD:
      return mute_on_load_;
    case PR_OVERLAY:
      return overlay_;
    case PR_PLAYING: {
      if (item_ == nullptr || !Running()) return false;
      // Without repeat, playing ends on the last frame: with length 100, position 99 reads as not
      // playing.
      return repeat_ || item_->GetPosition() < item_->GetLength() - 1;
    }
    case PR_INDEX:
      return item_ != nullptr ? item_->GetPosition() : 0;
    case PR_COUNT: {
      if (item_ != nullptr) return item_->GetLength();
      if (!SourceAvailable()) return 0;
      media::TMediaManager* manager = env_.media->Manager(media::SoundFamily::kVideo);
      if (manager == nullptr) return 0;
      // With no item open, a temporary item is opened only to read the length; an error reads as
      // 0.
      try {
        media::TDMediaItem* probe = manager->CreateItem(source_);
        const int32_t length = probe->GetLength();
        manager->RemoveItem(probe);
        return length;
      } catch (const NovuError&) {
        return 0;
      }
    }
    default:
      return int32_t{0};
  }
}

void TNovuVideo::Set(PropId id, const PropValue& value) {
  switch (id) {
    case PR_SOURCE:
      SetSource(PropAsStr(value));
      break;
    case PR_PAUSED:
    case PR_ANIPAUSED: {
      const bool was_running = Running();
      (id == PR_PAUSED ? paused_ : ani_paused_) = PropAsBool(value);
      SetRunning(was_running);
      break;
    }
    case PR_VOLUME:
      volume_ = PropAsInt(value);
      if (item_ != nullptr) item_->SetVolume(Level());
      // A fade-in in progress restarts so that it aims at the new level.
      if (fade_ != nullptr && !fading_out_) StartFadeIn();
      break;
    case PR_BALANCE:
      balance_ = std::clamp(PropAsInt(value), -10000, 10000);
      if (item_ != nullptr) item_->SetPan(balance_);
      break;
    case PR_REPEAT:
      repeat_ = PropAsBool(value);
      if (item_ != nullptr) item_->SetAutoRepeat(repeat_);
      break;
    case PR_INDEX:
      // A negative position is the start.
      requested_pos_ = std::max(PropAsInt(value), 0);
      if (item_ != nullptr) {
        item_->SetPosition(requested_pos_);
        frame_waiting_ = true;
      }
      break;
    case PR_DELAY:
      delay_ = PropAsInt(value);
      break;
    case PR_AUTOSCRAP:
      auto_scrap_ = PropAsBool(value);
      break;
    case PR_ONPLAYEND:
      on_play_end_ = PropAsStr(value);
      break;
    case PR_ONIDLE:
      on_idle_ = PropAsStr(value);
      break;
    case PR_REWINDONLOAD:
      rewind_on_load_ = PropAsBool(value);
      break;
    case PR_MUTEONLOAD:
      mute_on_load_ = PropAsBool(value);
      break;
    case PR_OVERLAY:
      // Kept and saved; the video is drawn into the control's surface either way.
      overlay_ = PropAsBool(value);
      break;
    default:
      break;
  }
}

// Built once. Every row reads and writes through Get and Set by its id, so an id the switches lack
// reads 0 and ignores writes.
const PropertyTable& TNovuVideo::Table() {
  using R = PropertyRows<TNovuVideo>;
  auto row = [](PropId id) {
    return R::Answer(id, [id](const TNovuVideo& v) { return v.Get(id); })
        .Set([id](TNovuVideo& v, const PropValue& value) { v.Set(id, value); });
  };
  static const PropertyTable table(&TNovuCustomImage::Table(),
                                   {
                                       row(PR_SOURCE),
                                       row(PR_REPEAT),
                                       row(PR_PAUSED),
                                       row(PR_ANIPAUSED),
                                       row(PR_VOLUME),
                                       row(PR_BALANCE),
                                       row(PR_DELAY),
                                       row(PR_AUTOSCRAP),
                                       row(PR_ONPLAYEND),
                                       row(PR_ONIDLE),
                                       row(PR_REWINDONLOAD),
                                       row(PR_MUTEONLOAD),
                                       row(PR_OVERLAY),
                                       row(PR_PLAYING).ReadOnly(),
                                       row(PR_INDEX),
                                       row(PR_COUNT).ReadOnly(),
                                       R::Saved([](TNovuVideo& v, Serializer& z) { v.Sync(z); }),
                                   });
  return table;
}

// One routine both saves and loads, so the field order is the file format. The position is saved
// from the item, or 0 without one. Loaded source, pause, delay, position and mode wait in loaded_
// so that AfterLoad can apply them through the setters.
void TNovuVideo::Sync(Serializer& z) {
  SavedRecord r;
  if (z.saving()) {
    r = SavedRecord{source_, paused_, delay_, item_ != nullptr ? item_->GetPosition() : 0, mode_};
  }
  z.String(r.source);
  z.Bool(repeat_);
  z.Bool(auto_scrap_);
  z.Bool(r.paused);
  z.I32(volume_);
  z.I32(balance_);
  z.I32(r.delay);
  z.I32(r.position);
  z.U8(r.mode);
  z.String(on_play_end_);
  z.String(on_idle_);
  if (z.loading()) {
    // Older saves load with rewind and mute off and overlay on, although a new control starts with
    // rewind on.
    rewind_on_load_ = false;
    mute_on_load_ = false;
    overlay_ = true;
  }
  if (z.Has(kRewindOnLoadVersion + 1)) z.Bool(rewind_on_load_);
  if (z.Has(kOverlayVersion)) z.Bool(overlay_);
  if (z.Has(kMuteOnLoadVersion + 1)) z.Bool(mute_on_load_);
  if (z.loading()) {
    balance_ = std::clamp(balance_, -10000, 10000);
    loaded_ = r;
  }
}

// Mute is applied first, so any play below uses level 0. SetSource resets mode, pause and
// position, so those are set after it.
void TNovuVideo::AfterLoad() {
  const SavedRecord r = loaded_;
  if (mute_on_load_) volume_ = 0;
  SetSource(r.source);
  requested_pos_ = rewind_on_load_ ? 0 : std::max(r.position, 0);
  paused_ = r.paused;
  // A video that cannot be opened any more stays empty; the rest of the save still loads.
  try {
    // A control saved mid fade-out is first reopened playing, so the fade-out has an item to fade.
    if (r.mode == LP_STOPFADE) SetPlayMode(LP_PLAY);
    // Set before the saved mode so that a fade it starts uses the saved length.
    delay_ = r.delay;
    SetPlayMode(r.mode);
  } catch (const NovuError&) {
    // On failure the saved mode is kept, with no item open.
    ReleaseItem();
    mode_ = r.mode;
  }
}

}  // namespace novu
