/*
 * Writes and reads the entry kept beside a game save slot for Flips caught mid-switch.
 * WriteFlipResume walks TCallMan::Progresses and stores each Flip's SyncTiming bytes with its
 * position, together with the CRC-32 of the slot bytes, whether a transition existed and the
 * outgoing screen's pixels. Read checks the CRC and parses everything up front. Apply runs after
 * the slot's call stack is adopted: it writes the timings back into the Flips at the same
 * positions, restores the picture and restarts the transition.
 */
#include "engine/flip_resume.h"

#include <cstring>

#include "controls/novu_custom_image.h"
#include "core/binary_reader.h"
#include "core/binary_writer.h"
#include "engine/call_man.h"
#include "engine/command_progress.h"
#include "engine/game_save.h"
#include "engine/object_commands.h"
#include "objects/base_list.h"
#include "objects/novu_object.h"
#include "platform/error.h"
#include "storage/zlib_codec.h"

namespace novu {
namespace {

// Read raises on any other format value.
constexpr int32_t kFormat = 1;
// A screen picture is at most this many pixels on a side.
constexpr int32_t kMaxSide = 16384;
// The smallest saved timing: its position and the length of its bytes.
constexpr size_t kMinTimingBytes = 4 + 4;

size_t RowBytes(const render::TCustomDIBX& surface) {
  return (static_cast<size_t>(surface.Width()) * surface.StorageBitCount() + 7) / 8;
}

void WritePicture(BinaryWriter& out, const render::TCustomDIBX& picture) {
  out.I32(picture.Width());
  out.I32(picture.Height());
  out.I32(picture.BitCount());
  const size_t row_bytes = RowBytes(picture);
  for (int32_t y = 0; y < picture.Height(); ++y) {
    out.Bytes(std::span<const uint8_t>(picture.ScanPointer(0, y), row_bytes));
  }
}

std::shared_ptr<const render::TDIBX> ReadPicture(BinaryReader& in) {
  const int32_t width = in.I32();
  const int32_t height = in.I32();
  const int32_t depth = in.I32();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      (depth != 15 && depth != 16 && depth != 24 && depth != 32)) {
    throw NovuError("the saved screen picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " at " + std::to_string(depth) +
                    " bits is not a screen");
  }
  // 15-bit pixels take 16 bits of storage, so a width of 3 gives 9 bytes at 24 bits and 6 bytes at
  // 15 bits.
  const size_t row_bytes = (static_cast<size_t>(width) * (depth == 15 ? 16 : depth) + 7) / 8;
  // The height and row size are checked against the reader before SetSize allocates the picture.
  in.CheckCount(height, row_bytes);
  auto picture = std::make_shared<render::TDIBX>();
  picture->SetSize(width, height, depth);
  for (int32_t y = 0; y < height; ++y) {
    const std::span<const uint8_t> row = in.Bytes(row_bytes);
    std::memcpy(picture->ScanPointer(0, y), row.data(), row_bytes);
  }
  return picture;
}

// The outgoing picture is the image control under the topmost name; any other kind of object found
// there counts as none.
const TNovuCustomImage* OutgoingPicture(const TNovuBaseList& list) {
  return dynamic_cast<const TNovuCustomImage*>(list.FindByName(kTopmostName));
}

}  // namespace

std::string GameSaveFlipName(int32_t slot) {
  return std::string(kGameSaveFlipPrefix) + std::to_string(slot);
}

std::vector<uint8_t> WriteFlipResume(const GameWorld& world, std::span<const uint8_t> slot_entry) {
  const int32_t clock = world.calls.state().game_clock;
  const std::vector<CommandProgress*> progresses = world.calls.Progresses();
  BinaryWriter timings;
  int32_t count = 0;
  // i is the position in Progresses (frames bottom first, then the current command), which is
  // where Apply looks it up again.
  for (size_t i = 0; i < progresses.size(); ++i) {
    auto* flip = dynamic_cast<FlipProgress*>(progresses[i]);
    if (flip == nullptr) continue;
    BinaryWriter saved;
    Serializer s(saved);
    flip->SyncTiming(s, clock);
    timings.I32(static_cast<int32_t>(i));
    timings.I32(static_cast<int32_t>(saved.size()));
    timings.Bytes(saved.bytes());
    ++count;
  }
  if (count == 0) return {};

  BinaryWriter out;
  // The CRC ties the entry to these exact slot bytes; Read gives nothing beside any other bytes.
  out.U32(Crc32(slot_entry));
  out.I32(kFormat);
  out.I32(count);
  out.Bytes(timings.bytes());
  const TNovuBaseList* list = world.objects;
  out.Bool(list != nullptr && list->transition() != nullptr);
  const TNovuCustomImage* outgoing = list != nullptr ? OutgoingPicture(*list) : nullptr;
  const render::TDIBX* pixels = outgoing != nullptr ? outgoing->OwnPicture() : nullptr;
  out.Bool(pixels != nullptr && !pixels->IsEmpty());
  if (pixels != nullptr && !pixels->IsEmpty()) WritePicture(out, *pixels);
  return out.Take();
}

std::optional<FlipResume> FlipResume::Read(std::span<const uint8_t> data,
                                           std::span<const uint8_t> slot_entry) {
  BinaryReader in(data);
  if (in.U32() != Crc32(slot_entry)) return std::nullopt;
  const int32_t format = in.I32();
  if (format != kFormat) {
    throw NovuError("the Flip beside the slot is of an unknown form " + std::to_string(format));
  }
  FlipResume resume;
  const size_t count = in.Count(kMinTimingBytes);
  for (size_t i = 0; i < count; ++i) {
    const int32_t position = in.I32();
    // Progresses holds one entry per frame plus the current one, so a position up to and including
    // kMaxCallDepth can be valid.
    if (position < 0 || static_cast<size_t>(position) > TCallMan::kMaxCallDepth) {
      throw NovuError("a Flip beside the slot stands at frame " + std::to_string(position));
    }
    const size_t size = in.Count(1);
    const std::span<const uint8_t> saved = in.Bytes(size);
    // Checked now, so that applying it later cannot fail.
    BinaryReader check(saved);
    Serializer s(check, kProgressVersion);
    // A scratch Flip at clock 0 takes the parse; only whether it succeeds matters.
    FlipProgress scratch;
    scratch.SyncTiming(s, 0);
    resume.timings_.push_back({static_cast<size_t>(position), {saved.begin(), saved.end()}});
  }
  resume.transition_running_ = in.Bool();
  if (in.Bool()) resume.picture_ = ReadPicture(in);
  return resume;
}

void FlipResume::Apply(const GameWorld& world) const {
  const int32_t clock = world.calls.state().game_clock;
  const std::vector<CommandProgress*> progresses = world.calls.Progresses();
  FlipProgress* latest = nullptr;
  // Positions beyond the loaded stack, or not holding a Flip, are skipped. Among the rest, the
  // last one not switching at once wins, which is the one nearest the current command.
  for (const Timing& timing : timings_) {
    if (timing.position >= progresses.size()) continue;
    auto* flip = dynamic_cast<FlipProgress*>(progresses[timing.position]);
    if (flip == nullptr) continue;
    BinaryReader in(timing.saved);
    Serializer s(in, kProgressVersion);
    flip->SyncTiming(s, clock);
    if (flip->stage != FlipStage::kAtOnce) latest = flip;
  }
  // Without a scene there is nothing to show the picture or the transition on.
  TNovuBaseList* list = world.objects;
  if (list == nullptr) return;
  // The picture is never saved with the scene: it comes back from here.
  if (picture_ != nullptr && picture_->Width() == list->width() &&
      picture_->Height() == list->height()) {
    TComFlip::ShowOutgoingScreen(*list, *picture_);
  }
  // Only the Flip that started last can own the running transition.
  if (transition_running_ && latest != nullptr) {
    // After SyncTiming, clock minus start_clock is the saved elapsed time again. A Flip not yet
    // running starts its transition at 0, and a negative difference is clamped to 0.
    const int64_t elapsed =
        latest->stage == FlipStage::kRunning ? int64_t{clock} - latest->start_clock : 0;
    TComFlip::StartTransition(*list, *latest, static_cast<int32_t>(std::max<int64_t>(elapsed, 0)));
  }
}

}  // namespace novu
