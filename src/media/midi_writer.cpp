/*
 * Builds a format-1 standard MIDI file in memory: a header chunk, then one MTrk chunk per track.
 * Each chunk's length is known only once its body has been built. The event helpers make
 * MidiTrackEvent values whose channel and data bytes are masked to legal ranges. NoteTrack merges
 * setup events and placed notes into one delta-timed track closed by an end-of-track event.
 * WriteMidiFile adds the lengths that meta and system-exclusive events need, so callers pass only
 * their type and data.
 */
#include "media/midi_writer.h"

#include <algorithm>

namespace novu::media {
namespace {

// Writes the low `bytes` bytes of value, most significant first; for example, 6 in four bytes
// gives 00 00 00 06.
void AppendBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The channel is masked to 0..15 and placed in the low nibble, so Status(0x90, 3) is 0x93 and
// channel 17 wraps to 1.
uint8_t Status(uint8_t kind, int channel) {
  return static_cast<uint8_t>(kind | (channel & 0x0F));
}

// Keeping seven bits means a data byte never looks like a status byte; 200 becomes 72.
uint8_t Data(int value) {
  return static_cast<uint8_t>(value & 0x7F);
}

}  // namespace

// Value 200 = 1*128 + 72 gives the groups {72, 1}, written as 81 48: every group but the last has
// its high bit set. Zero writes a single 00, and no uint32_t needs more than five groups.
void AppendQuantity(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && count < 5);
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

std::vector<uint8_t> WriteMidiFile(uint16_t division, const std::vector<MidiTrack>& tracks) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  AppendBig(out, 6, 4);
  AppendBig(out, 1, 2);
  AppendBig(out, static_cast<uint32_t>(tracks.size()), 2);
  AppendBig(out, division, 2);
  for (const MidiTrack& track : tracks) {
    std::vector<uint8_t> body;
    for (const MidiTrackEvent& e : track) {
      AppendQuantity(body, e.delta);
      if (e.bytes.empty()) continue;
      const uint8_t status = e.bytes[0];
      // The type byte is copied, then the data length; SetTempo's five bytes give FF 51 03 and the
      // three tempo bytes. A lone FF takes the raw branch.
      if (status == 0xFF && e.bytes.size() >= 2) {
        body.insert(body.end(), e.bytes.begin(), e.bytes.begin() + 2);
        AppendQuantity(body, static_cast<uint32_t>(e.bytes.size() - 2));
        body.insert(body.end(), e.bytes.begin() + 2, e.bytes.end());
      } else if (status == 0xF0 || status == 0xF7) {
        body.push_back(status);
        AppendQuantity(body, static_cast<uint32_t>(e.bytes.size() - 1));
        body.insert(body.end(), e.bytes.begin() + 1, e.bytes.end());
      } else {
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
      }
    }
    // The chunk length can only be written here, after the body is complete.
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    AppendBig(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

MidiTrackEvent NoteOn(uint32_t delta, int channel, int key, int velocity) {
  return {delta, {Status(0x90, channel), Data(key), Data(velocity)}};
}

MidiTrackEvent NoteOff(uint32_t delta, int channel, int key) {
  return {delta, {Status(0x80, channel), Data(key), 0}};
}

MidiTrackEvent ControlChange(uint32_t delta, int channel, int controller, int value) {
  return {delta, {Status(0xB0, channel), Data(controller), Data(value)}};
}

MidiTrackEvent ProgramChange(uint32_t delta, int channel, int program) {
  return {delta, {Status(0xC0, channel), Data(program)}};
}

// The tempo is stored in three big-endian bytes, so bits above 24 are dropped; 500000 is written
// as 07 A1 20.
MidiTrackEvent SetTempo(uint32_t delta, uint32_t us_per_quarter) {
  return {delta,
          {0xFF, 0x51, static_cast<uint8_t>(us_per_quarter >> 16),
           static_cast<uint8_t>(us_per_quarter >> 8), static_cast<uint8_t>(us_per_quarter)}};
}

MidiTrackEvent EndOfTrack(uint32_t delta) {
  return {delta, {0xFF, 0x2F}};
}

// Note ends are computed in 64 bits so that start + length cannot wrap. Each delta is the distance
// from the previous event; an event earlier than the end of setup is moved to it, and deltas are
// capped at UINT32_MAX. For example, a note at 0 lasting 96 followed by one at 96 gives deltas 0,
// 96, 0, with the first note's off before the second note's on.
MidiTrack NoteTrack(MidiTrack setup, std::span<const MidiNote> notes, uint32_t end) {
  struct Placed {
    uint64_t at;
    bool on;
    MidiTrackEvent event;
  };
  std::vector<Placed> placed;
  placed.reserve(notes.size() * 2);
  for (const MidiNote& n : notes) {
    placed.push_back({n.start, true, NoteOn(0, n.channel, n.key, n.velocity)});
    placed.push_back({uint64_t{n.start} + n.length, false, NoteOff(0, n.channel, n.key)});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.at != b.at ? a.at < b.at : (!a.on && b.on);
  });
  uint64_t now = 0;
  for (const MidiTrackEvent& e : setup) now += e.delta;
  MidiTrack track = std::move(setup);
  for (Placed& p : placed) {
    const uint64_t at = std::max(p.at, now);
    p.event.delta = static_cast<uint32_t>(std::min<uint64_t>(at - now, UINT32_MAX));
    now = at;
    track.push_back(std::move(p.event));
  }
  track.push_back(EndOfTrack(
      static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(end, now) - now, UINT32_MAX))));
  return track;
}

}  // namespace novu::media
