// Writes the demo's background music, bgm.mid, into the folder given as the only argument: an
// eight-bar tune in C major at 120 beats a minute (16 seconds, played in a loop by the start
// page) for a piano melody over a harp playing the chords in broken eighths and a plucked bass.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "media/midi_writer.h"
#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;
using novu::media::MidiNote;
using novu::media::MidiTrack;

constexpr uint16_t kQuarter = 480;  // ticks a beat
constexpr uint32_t kBar = 4 * kQuarter;
constexpr int kBars = 8;
constexpr int kMelody = 0, kHarp = 1, kBass = 2;

// The harmony, one chord for each half bar: its four tones from the root up.
struct Chord {
  int tones[4];
};
constexpr Chord kC{{48, 55, 60, 64}}, kAm{{45, 52, 57, 60}}, kF{{41, 48, 53, 57}},
    kG{{43, 50, 55, 59}}, kDm{{38, 45, 50, 53}};
constexpr Chord kHalfBars[2 * kBars] = {kC, kC, kAm, kAm, kF,  kF, kG, kG,
                                        kC, kC, kAm, kAm, kDm, kG, kC, kC};

// The melody: (key, length in eighths), filling the eight bars.
constexpr int kTune[][2] = {
    {76, 2}, {79, 2}, {84, 2}, {79, 2},  // C
    {81, 4}, {76, 2}, {72, 2},           // Am
    {77, 2}, {81, 2}, {84, 2}, {81, 2},  // F
    {79, 4}, {74, 2}, {71, 2},           // G
    {76, 2}, {79, 2}, {84, 2}, {88, 2},  // C
    {84, 4}, {81, 2}, {76, 2},           // Am
    {77, 2}, {81, 2}, {79, 2}, {83, 2},  // Dm G
    {84, 8},                             // C
};

std::vector<MidiNote> Melody() {
  std::vector<MidiNote> notes;
  uint32_t at = 0;
  for (const auto& [key, eighths] : kTune) {
    const uint32_t length = static_cast<uint32_t>(eighths) * kQuarter / 2;
    // Slightly detached, the longer notes a little louder.
    notes.push_back({at, length - kQuarter / 8, kMelody, key, 100 + eighths * 2});
    at += length;
  }
  return notes;
}

// Root, fifth, octave, third in eighths, twice over each half bar; the bass holds the root
// an octave down.
std::vector<MidiNote> Accompaniment() {
  std::vector<MidiNote> notes;
  for (int half = 0; half < 2 * kBars; ++half) {
    const Chord& chord = kHalfBars[half];
    const uint32_t start = static_cast<uint32_t>(half) * kBar / 2;
    for (int step = 0; step < 4; ++step) {
      const uint32_t at = start + static_cast<uint32_t>(step) * kQuarter / 2;
      notes.push_back({at, kQuarter / 2, kHarp, chord.tones[step] + 12, 72});
    }
    notes.push_back({start, kBar / 2 - kQuarter / 4, kBass, chord.tones[0] - 12, 96});
  }
  return notes;
}

std::vector<uint8_t> Song() {
  using namespace novu::media;
  const uint32_t end = kBars * kBar;
  const std::vector<MidiNote> melody = Melody();
  const std::vector<MidiNote> accompaniment = Accompaniment();
  const std::vector<MidiTrack> tracks = {
      {SetTempo(0, 500000), EndOfTrack(end)},
      NoteTrack({ProgramChange(0, kMelody, 0), ControlChange(0, kMelody, 91, 40)}, melody, end),
      NoteTrack({ProgramChange(0, kHarp, 46), ProgramChange(0, kBass, 32)}, accompaniment, end),
  };
  return WriteMidiFile(kQuarter, tracks);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_music FOLDER\n");
    return 2;
  }
  try {
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    novu::platform::WriteFileAtomically(folder / "bgm.mid", Song());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo_music: %s\n", e.what());
    return 1;
  }
  return 0;
}
