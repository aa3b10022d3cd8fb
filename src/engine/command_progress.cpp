/*
 * Turns a blocking command's progress into bytes and back through one Sync method per kind, which
 * writes or reads as the Serializer says. Each Sync begins with SyncProgressTag, whose version
 * decides which fields an older form holds; a Flip's timing goes through the separate SyncTiming.
 */
#include "engine/command_progress.h"

#include <algorithm>

#include "core/binary_writer.h"
#include "platform/error.h"

namespace novu {

int32_t SyncProgressTag(Serializer& s) {
  if (s.saving()) {
    s.writer().Bytes(kProgressTag);
    return kProgressVersion;
  }
  BinaryReader& in = s.reader();
  // On loading, "novu" followed by digits gives their number, so "novu100" gives 100; anything
  // else rewinds to start and reads the bytes as a form from before the tag, version 0.
  const size_t start = in.position();
  if (in.remaining() >= kProgressTag.size()) {
    const std::string tag = in.BytesAsString(kProgressTag.size());
    int32_t version = 0;
    bool digits = tag.starts_with("novu");
    for (char c : std::string_view(tag).substr(4)) {
      digits = digits && c >= '0' && c <= '9';
      version = version * 10 + (c - '0');
    }
    if (digits) return version;
  }
  in.Seek(start);
  return 0;
}

std::vector<uint8_t> SaveProgress(const CommandProgress& progress) {
  BinaryWriter out;
  Serializer s(out);
  // Saving only reads the progress.
  const_cast<CommandProgress&>(progress).Sync(s);
  return out.Take();
}

void LoadProgress(CommandProgress& progress, BinaryReader& in) {
  Serializer s(in, kProgressVersion);
  progress.Sync(s);
}

void WaitProgress::Sync(Serializer& s) {
  const int32_t version = SyncProgressTag(s);
  s.I32(remaining_ms);
  s.BoolAsI32(first_tick);
  // A form without the tag has no block_events, which then keeps its current value.
  if (version >= 100) s.Bool(block_events);
}

void FlipProgress::Sync(Serializer& s) {
  // This is set before anything is read, so a loaded Flip switches at its next tick even when an
  // old form returns below.
  if (s.loading()) stage = FlipStage::kAtOnce;
  if (SyncProgressTag(s) < 100) return;
  s.Bool(block_events);
  s.Bool(hide_back);
}

namespace {

void SyncOptional(Serializer& s, std::optional<int32_t>& value) {
  bool present = value.has_value();
  // The flag and a value (0 when absent) are always both written, so the record has one size
  // either way.
  int32_t v = value.value_or(0);
  s.Bool(present);
  s.I32(v);
  value = present ? std::optional<int32_t>(v) : std::nullopt;
}

}  // namespace

void FlipProgress::SyncTiming(Serializer& s, int32_t clock) {
  auto stage_code = static_cast<int32_t>(stage);
  s.I32(stage_code);
  if (s.loading()) {
    if (stage_code < 0 || stage_code > static_cast<int32_t>(FlipStage::kAtOnce)) {
      throw NovuError("a Flip's saved stage " + std::to_string(stage_code) + " is unknown");
    }
    stage = static_cast<FlipStage>(stage_code);
  }
  // Kept as the time since the start: the clocks of two runs have nothing in common.
  auto elapsed = static_cast<int32_t>(int64_t{clock} - start_clock);
  s.I32(elapsed);
  if (s.loading()) start_clock = static_cast<int32_t>(int64_t{clock} - elapsed);
  s.I32(kind);
  s.I32(duration_ms);
  // A saved duration below 1 is read as 1, the default.
  if (s.loading()) duration_ms = std::max(duration_ms, 1);
  s.Bool(yields);
  s.Bool(reverse);
  SyncOptional(s, params[0]);
  SyncOptional(s, params[1]);
  bool has_rule = rule.has_value();
  std::string rule_name = rule.value_or(std::string());
  s.Bool(has_rule);
  s.String(rule_name);
  rule = has_rule ? std::optional<std::string>(std::move(rule_name)) : std::nullopt;
}

void TargetWaitProgress::Sync(Serializer& s) {
  const int32_t version = SyncProgressTag(s);
  s.String(target);
  s.Bool(wait);
  if (version >= 100) s.Bool(block_events);
}

}  // namespace novu
