/*
 * Builds standard MIDI files in memory, with the writer helpers or byte by byte, and runs them
 * through ParseMidiSong. The result is one flat event list in which each event carries its track,
 * absolute tick, time in milliseconds, raw bytes and a class from ClassifyMidiMessage. The song's
 * length is the time of its last event. The cases cover timing by tempo and by time code, the
 * order of events from several tracks, classification, recovery from damaged or foreign data, and
 * the order NoteTrack writes notes in.
 */
#include "media/midi_song.h"

#include <gtest/gtest.h>

#include "media/midi_writer.h"

namespace novu::media {
namespace {

using Bytes = std::vector<uint8_t>;

// The (tick, time in ms) of every event of the parsed song.
std::vector<std::pair<int32_t, int32_t>> Times(const MidiSong& song) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& e : song.events) out.emplace_back(e.AbsTick, e.Time);
  return out;
}

// The expected times follow from division and tempo. At 480 ticks a quarter and the default 500000
// µs a quarter, tick 480 is 500 ms. After a 250000 µs tempo set at tick 960 (1000 ms), 480 more
// ticks add 250 ms, giving 1250.
TEST(MidiSongTest, TicksBecomeMillisecondsWithTheTempoInForce) {
  const struct {
    const char* what;
    uint16_t division;
    MidiTrack track;
    std::vector<std::pair<int32_t, int32_t>> times;
  } cases[] = {
      {"no tempo: 500000 µs a quarter",
       480,
       {NoteOn(480, 0, 60, 100), EndOfTrack(0)},
       {{480, 500}, {480, 500}}},
      {"a tempo change applies from its own tick on",
       480,
       {SetTempo(960, 250000), NoteOn(0, 0, 60, 100), NoteOff(480, 0, 60), EndOfTrack(0)},
       {{960, 1000}, {960, 1000}, {1440, 1250}, {1440, 1250}}},
      {"each step is rounded to nearest, ties to even",
       1024,  // 0.5 ms a tick at this tempo
       {SetTempo(0, 512000), NoteOn(1, 0, 60, 1), NoteOn(3, 0, 61, 1), NoteOn(1, 0, 62, 1),
        EndOfTrack(2)},
       {{0, 0}, {1, 0}, {4, 2}, {5, 2}, {7, 3}}},
  };
  // In the third case the time is a sum of rounded steps, not the rounded total. Steps of 0.5,
  // 1.5, 0.5 and 1.0 ms round to 0, 2, 0 and 1, giving 0, 2, 2 and 3. Rounding tick 7's 3.5 ms as
  // a whole would give 4.
  for (const auto& c : cases) {
    const MidiSong song = ParseMidiSong(WriteMidiFile(c.division, {c.track}));
    EXPECT_EQ(Times(song), c.times) << c.what;
    EXPECT_EQ(song.length, c.times.back().second) << c.what;
  }
}

TEST(MidiSongTest, TimeCodeDivisionsCountFramesTimesTicksPerFrame) {
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second, whatever the tempo says.
  Bytes file = WriteMidiFile(0, {{SetTempo(0, 250000), NoteOn(500, 0, 60, 100), EndOfTrack(0)}});
  // Bytes 12 and 13 of the header hold the division. A negative high byte (-25) selects 25 frames
  // a second and the low byte 40 ticks a frame, so the 250000 µs tempo is ignored and tick 500
  // falls at 500 ms.
  file[12] = static_cast<uint8_t>(-25);
  file[13] = 40;
  const MidiSong song = ParseMidiSong(file);
  EXPECT_EQ(Times(song),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {500, 500}, {500, 500}}));
}

TEST(MidiSongTest, EventsAtTheSameTickKeepTrackOrder) {
  // Both tracks have an event at tick 10. The merged list puts all of track 0's events there, its
  // end-of-track included, before track 1's note, which keeps its channel in status byte 0x92.
  const MidiSong song = ParseMidiSong(WriteMidiFile(
      96, {{NoteOn(10, 1, 60, 100), EndOfTrack(0)}, {NoteOn(10, 2, 62, 100), EndOfTrack(0)}}));
  ASSERT_EQ(song.events.size(), 4u);
  EXPECT_EQ(song.events[0].Track, 0);
  EXPECT_EQ(song.events[0].Bytes, (Bytes{0x91, 60, 100}));
  EXPECT_EQ(song.events[1].Track, 0);
  EXPECT_EQ(song.events[1].Class, kMidiEndOfTrack);
  EXPECT_EQ(song.events[2].Bytes, (Bytes{0x92, 62, 100}));
}

TEST(MidiSongTest, MessagesAreClassifiedByTheirBytes) {
  const struct {
    Bytes bytes;
    MidiClass expected;
  } cases[] = {
      {{0x93, 60, 1}, kMidiNoteOn},
      {{0x93, 60, 0}, kMidiNoteOff},
      {{0x83, 60, 64}, kMidiNoteOff},
      {{0xA0, 60, 64}, kMidiPolyPressure},
      {{0xB5, 7, 100}, kMidiControlChange},
      {{0xC0, 5}, kMidiProgramChange},
      {{0xDF, 5}, kMidiChannelPressure},
      {{0xE0, 0, 64}, kMidiPitchBend},
      {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, kMidiGsReset},
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, kMidiOther},
      {{0xFF, 0x51, 7, 0xA1, 0x20}, kMidiSetTempo},
      {{0xFF, 0x00, 0, 1}, kMidiMetaText0},
      {{0xFF, 0x07, 'x'}, static_cast<MidiClass>(17)},
      {{0xFF, 0x2F}, kMidiEndOfTrack},
      {{0xFF, 0x52}, kMidiMeta52},
      {{0xFF, 0x58, 4, 2, 24, 8}, kMidiTimeSignature},
      {{0xFF, 0x59, 0, 0}, kMidiKeySignature},
      {{0xFF, 0x7F, 1}, kMidiOther},
  };
  // A note-on with velocity 0 counts as a note-off, and system-exclusive or meta messages without
  // a class of their own fall to kMidiOther. The second byte printed on failure tells the meta
  // types apart.
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyMidiMessage(c.bytes), c.expected) << static_cast<int>(c.bytes[1]);
  }
}

// A one-track file whose track body is `body` as it stands (lengths checked by the parser).
Bytes FileWithBody(const Bytes& body, uint16_t division = 96) {
  // Writes a format 0 header with one track and the division big-endian, then an MTrk chunk, so
  // that the parser can be handed track bytes the writer would never produce.
  Bytes file = {'M',
                'T',
                'h',
                'd',
                0,
                0,
                0,
                6,
                0,
                0,
                0,
                1,
                static_cast<uint8_t>(division >> 8),
                static_cast<uint8_t>(division)};
  // Only the lowest byte of the chunk length is set, so a body must be shorter than 256 bytes.
  file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(body.size())});
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<Bytes> Messages(const MidiSong& song) {
  std::vector<Bytes> out;
  for (const auto& e : song.events) out.push_back(e.Bytes);
  return out;
}

// Each body starts with a delta time before its first message. The expected lists hold only
// messages decoded completely before the fault. A track that simply stops without an end-of-track
// still yields what it holds.
TEST(MidiSongTest, DamagedTracksKeepWhatWasReadBeforeTheDamage) {
  const Bytes note = {0x90, 60, 100};
  const struct {
    const char* what;
    Bytes body;
    std::vector<Bytes> messages;
  } cases[] = {
      {"running status repeats a note-on",
       {0, 0x90, 60, 100, 10, 62, 90, 0, 0xFF, 0x2F, 0},
       {note, {0x90, 62, 90}, {0xFF, 0x2F}}},
      {"running status goes on after a meta event",
       {0, 0x90, 60, 100, 0, 0xFF, 0x01, 1, 'a', 0, 62, 90},
       {note, {0xFF, 0x01, 'a'}, {0x90, 62, 90}}},
      {"a data byte before any channel message ends the track",
       {0, 0xFF, 0x01, 1, 'a', 0, 62, 90, 0, 0xFF, 0x2F, 0},
       {{0xFF, 0x01, 'a'}}},
      {"an undefined status byte ends the track",
       {0, 0x90, 60, 100, 0, 0xF4, 0, 0x90, 1, 1},
       {note}},
      {"a delta time of five bytes ends the track",
       {0, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0},
       {note}},
      {"a meta length past the end of the data ends the track",
       {0, 0x90, 60, 100, 0, 0xFF, 0x01, 0x7F, 'a'},
       {note}},
      {"a system-exclusive length past the end ends the track",
       {0, 0x90, 60, 100, 0, 0xF0, 0x81, 0x00, 1, 2},
       {note}},
      {"a message cut off by the end of the file is dropped",
       {0, 0x90, 60, 100, 0, 0x80, 60},
       {note}},
  };
  // In the fifth case, 0x81 four times and then 0x01 is a variable-length number of five bytes,
  // one more than the format allows. In the seventh, 0x81 0x00 gives a system-exclusive length of
  // 128 with only two bytes left.
  for (const auto& c : cases) {
    EXPECT_EQ(Messages(ParseMidiSong(FileWithBody(c.body))), c.messages) << c.what;
  }
}

TEST(MidiSongTest, ATrackAfterADamagedOneIsStillRead) {
  Bytes file = WriteMidiFile(
      96, {{NoteOn(0, 0, 60, 100), EndOfTrack(0)}, {NoteOn(5, 1, 64, 100), EndOfTrack(0)}});
  // Damage the first track's end-of-track meta (FF 2F 00 becomes F4 2F 00).
  const size_t first_end = 14 + 8 + 5;
  // Offset 27 is made of the 14 header bytes, the 8 of the first MTrk chunk header, the zero delta
  // and three bytes of the note-on, and the zero delta of the end-of-track. The assert checks that
  // the writer laid the track out this way.
  ASSERT_EQ(file[first_end], 0xFF);
  file[first_end] = 0xF4;
  const MidiSong song = ParseMidiSong(file);
  // The first track keeps its note but loses its end-of-track. The second track is still found
  // through its own chunk, with its note and end-of-track.
  EXPECT_EQ(Messages(song), (std::vector<Bytes>{{0x90, 60, 100}, {0x91, 64, 100}, {0xFF, 0x2F}}));
}

TEST(MidiSongTest, DataThatIsNoSongGivesAnEmptySong) {
  // An EndOfTrack at tick 96, at 96 ticks a quarter and the default tempo, lands one quarter in,
  // at 500 ms, the length checked at the end for the unspoiled file.
  const Bytes good = WriteMidiFile(96, {{NoteOn(0, 0, 60, 100), EndOfTrack(96)}});
  Bytes division_zero = good;
  division_zero[12] = division_zero[13] = 0;
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"no header tag", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"a header cut short", Bytes(good.begin(), good.begin() + 12)},
      {"division 0", division_zero},
  };
  for (const auto& c : cases) {
    const MidiSong song = ParseMidiSong(c.data);
    EXPECT_TRUE(song.events.empty()) << c.what;
    EXPECT_EQ(song.length, 0) << c.what;
  }
  EXPECT_EQ(ParseMidiSong(good).length, 500);
}

TEST(MidiSongTest, ChunksOfOtherKindsAreSkippedAndAreNoTracks) {
  const Bytes song = WriteMidiFile(96, {{NoteOn(0, 0, 60, 100), EndOfTrack(0)}});
  // The header is the first 14 bytes. An unknown chunk with 3 data bytes goes between it and the
  // track, and the parser skips it by its length without taking it for the header's one track.
  Bytes file(song.begin(), song.begin() + 14);
  file.insert(file.end(), {'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3});
  file.insert(file.end(), song.begin() + 14, song.end());
  EXPECT_EQ(Messages(ParseMidiSong(file)), (std::vector<Bytes>{{0x90, 60, 100}, {0xFF, 0x2F}}));
}

TEST(MidiSongTest, HugeDeltaTimesDoNotOverflow) {
  MidiTrack track;
  // 0x0FFFFFFF is the largest delta a four-byte variable-length number holds. Nine of them already
  // exceed the int32 range (9 × 268435455 > 2147483647), and at division 1 each tick is 500 ms, so
  // even the first event's time exceeds it.
  for (int i = 0; i < 12; ++i) track.push_back(NoteOn(0x0FFFFFFF, 0, 60, 1));
  track.push_back(EndOfTrack(0));
  const MidiSong song = ParseMidiSong(WriteMidiFile(1, {track}));
  ASSERT_FALSE(song.events.empty());
  for (size_t i = 1; i < song.events.size(); ++i) {
    EXPECT_GE(song.events[i].AbsTick, song.events[i - 1].AbsTick);
    EXPECT_GE(song.events[i].Time, song.events[i - 1].Time);
  }
}

TEST(MidiSongTest, ANoteTrackPlacesNotesOnTheTimeLineWithReleasesFirst) {
  // Given out of order: a key struck twice back to back, a chord over it, a program change set
  // up before the notes, and an end past the last release.
  const MidiNote notes[] = {
      {.start = 480, .length = 480, .channel = 0, .key = 64, .velocity = 90},
      {.start = 0, .length = 480, .channel = 0, .key = 64, .velocity = 80},
      {.start = 0, .length = 960, .channel = 1, .key = 48, .velocity = 70},
  };
  // NoteTrack takes the set-up events, the notes in any order and an end tick. It sorts by tick
  // with the program change first, puts the release of key 64 at 480 before its next strike, and
  // writes note-offs as 0x80 plus the channel with velocity 0.
  const MidiSong song =
      ParseMidiSong(WriteMidiFile(480, {NoteTrack({ProgramChange(0, 1, 32)}, notes, 1920)}));
  std::vector<std::pair<int32_t, Bytes>> got;
  for (const auto& e : song.events) got.emplace_back(e.AbsTick, e.Bytes);
  const std::vector<std::pair<int32_t, Bytes>> expected = {
      {0, {0xC1, 32}},       {0, {0x90, 64, 80}},  {0, {0x91, 48, 70}},  {480, {0x80, 64, 0}},
      {480, {0x90, 64, 90}}, {960, {0x80, 64, 0}}, {960, {0x81, 48, 0}}, {1920, {0xFF, 0x2F}},
  };
  EXPECT_EQ(got, expected);
  // An end before the last release ends the track at that release.
  const MidiSong short_end = ParseMidiSong(WriteMidiFile(480, {NoteTrack({}, notes, 100)}));
  ASSERT_FALSE(short_end.events.empty());
  EXPECT_EQ(short_end.events.back().AbsTick, 960);
  EXPECT_EQ(short_end.events.back().Class, kMidiEndOfTrack);
}

}  // namespace
}  // namespace novu::media
