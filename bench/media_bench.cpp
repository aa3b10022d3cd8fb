// Sound: decoding a generated Ogg file through our range-stream decoder against libvorbisfile
// reading the same bytes from memory, and mixing eight voices for one 15 ms tick against copying
// the same number of bytes. The Ogg file is made by the ffmpeg command-line tool at start.
// Music: a 60-second song played by our sequencer into FluidSynth through the mixer, rendered
// as fast as it goes, against FluidSynth's own file player rendering the same song.
// Video: one 800 x 600 frame of a film made by the ffmpeg command-line tool, decoded and painted
// by the video control into a surface, against FFmpeg decoding and converting it directly.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <vorbis/vorbisfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "controls/novu_video.h"
#include "core/process_state.h"
#include "media/media_service.h"
#include "media/midi_writer.h"
#include "media/ogg_stream.h"
#include "media/wav_out.h"
#include "objects/base_list.h"
#include "platform/midi_port.h"
#include "ratio.h"
#include "render/dibx.h"

namespace {

namespace fs = std::filesystem;
using novu::media::SoundContainer;
using novu::media::TOggStream;
using novu::media::TWavOut;
using novu::media::WaveFormat;

// What the ffmpeg command-line tool makes from `arguments` (input and codec options) into a
// temporary file named `name`.
std::vector<uint8_t> MadeByFfmpeg(const std::string& arguments, const std::string& name) {
  const fs::path file = fs::temp_directory_path() / name;
  const std::string command = "ffmpeg -v error -y " + arguments + " \"" + file.string() + "\"";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "media bench: ffmpeg could not make %s\n", name.c_str());
    std::exit(1);
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(file);
  return out;
}

const std::vector<uint8_t>& OggFile() {
  static const std::vector<uint8_t> bytes = MadeByFfmpeg(
      "-f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=5\" -ac 2 -c:a libvorbis "
      "-q:a 4",
      "novu_bench_tone.ogg");
  return bytes;
}

constexpr int kFilmWidth = 800;
constexpr int kFilmHeight = 600;
constexpr uint32_t kFilmFrameMs = 40;

// Two seconds of a moving test pattern at 25 frames a second, MPEG-1 as older games carry.
const std::vector<uint8_t>& FilmFile() {
  static const std::vector<uint8_t> bytes =
      MadeByFfmpeg("-f lavfi -i \"testsrc=size=800x600:rate=25:duration=2\" -c:v mpeg1video -q:v 3",
                   "novu_bench_film.mpg");
  return bytes;
}

void BM_OggDecode(benchmark::State& state) {
  std::vector<uint8_t> pcm(1 << 16);
  for (auto _ : state) {
    TOggStream stream(novu::media::OpenSoundDecoder(
        std::make_unique<novu::platform::MemoryByteSource>(std::span<const uint8_t>(OggFile())),
        SoundContainer::kOgg));
    int64_t total = 0;
    while (int64_t got = stream.Read(pcm.data(), static_cast<int64_t>(pcm.size()))) total += got;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

struct MemoryCursor {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

void BM_VorbisDirect(benchmark::State& state) {
  const ov_callbacks callbacks{
      [](void* ptr, size_t size, size_t count, void* source) -> size_t {
        auto* c = static_cast<MemoryCursor*>(source);
        const size_t n = std::min(size * count, c->bytes->size() - c->position);
        std::memcpy(ptr, c->bytes->data() + c->position, n);
        c->position += n;
        return n / size;
      },
      [](void* source, ogg_int64_t offset, int whence) -> int {
        auto* c = static_cast<MemoryCursor*>(source);
        const int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(c->position)
                             : whence == SEEK_END ? static_cast<int64_t>(c->bytes->size())
                                                  : 0;
        c->position = static_cast<size_t>(base + offset);
        return 0;
      },
      nullptr,
      [](void* source) -> long {
        return static_cast<long>(static_cast<MemoryCursor*>(source)->position);
      }};
  std::vector<char> pcm(1 << 16);
  for (auto _ : state) {
    MemoryCursor cursor{&OggFile()};
    OggVorbis_File file;
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("ov_open_callbacks");
      return;
    }
    int64_t total = 0;
    int section = 0;
    while (long got = ov_read(&file, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &section)) {
      if (got < 0) break;
      total += got;
    }
    ov_clear(&file);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_VorbisDirect)->Unit(benchmark::kMillisecond);

constexpr size_t kTickFrames = 662;  // 15 ms at 44100 Hz
constexpr int kVoices = 8;

// Eight playing voices of the common formats, half of them below full volume.
void BM_Mix8Voices(benchmark::State& state) {
  novu::platform::ManualClock clock;
  TWavOut mixer(500, clock, nullptr);
  const WaveFormat formats[] = {WaveFormat::Pcm(2, 44100, 16), WaveFormat::Pcm(1, 44100, 16),
                                WaveFormat::Pcm(2, 22050, 16), WaveFormat::Pcm(1, 22050, 8)};
  std::vector<std::vector<uint8_t>> data;
  std::vector<std::unique_ptr<novu::platform::MemoryByteSource>> sources;
  std::mt19937 rng(7);
  for (int v = 0; v < kVoices; ++v) {
    std::vector<uint8_t> bytes(176400 * 2);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    data.push_back(std::move(bytes));
  }
  for (int v = 0; v < kVoices; ++v) {
    sources.push_back(std::make_unique<novu::platform::MemoryByteSource>(
        std::span<const uint8_t>(data[static_cast<size_t>(v)])));
    novu::media::TWavBuffer* b = mixer.AddBuffer(formats[v % 4], *sources.back());
    b->SetLoop(true);
    if (v % 2 == 1) b->SetVolume(200);
    b->Play();
  }
  std::vector<int16_t> out(kTickFrames * 2);
  for (auto _ : state) {
    mixer.Render(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix8Voices);

// The bytes the eight voices occupy in the output, copied once.
void BM_MemcpySameBytes(benchmark::State& state) {
  const size_t bytes = kTickFrames * 4 * kVoices;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpySameBytes);

// ---- Music

constexpr uint16_t kQuarter = 480;
constexpr uint32_t kSongBars = 30;  // at 120 beats a minute: 60 seconds
constexpr size_t kSongFrames = 60 * 44100;
constexpr size_t kRenderFrames = 662;  // one 15 ms tick of the player

// A busy game tune: a piano melody in eighths over harp chords broken in sixteenths, a bass in
// quarters and a drum kit (kick, snare, hi-hat), in four tracks.
const std::vector<uint8_t>& SixtySecondSong() {
  static const std::vector<uint8_t> bytes = [] {
    using namespace novu::media;
    constexpr int kScale[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81};
    constexpr int kRoots[] = {48, 45, 41, 43};
    const uint32_t end = kSongBars * 4 * kQuarter;
    std::mt19937 rng(11);
    std::vector<MidiNote> melody, chords, bass, drums;
    int step = 4;
    for (uint32_t at = 0; at < end; at += kQuarter / 2) {
      step = std::clamp(step + static_cast<int>(rng() % 5) - 2, 0, 9);
      melody.push_back({at, kQuarter / 2, 0, kScale[step], 80 + static_cast<int>(rng() % 30)});
    }
    for (uint32_t bar = 0; bar < kSongBars; ++bar) {
      const int root = kRoots[bar % 4];
      const int tones[4] = {root + 12, root + 19, root + 24, root + 16};
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t at = bar * 4 * kQuarter + i * kQuarter / 4;
        chords.push_back({at, kQuarter / 4, 1, tones[i % 4], 64});
        if (i % 4 == 0) bass.push_back({at, kQuarter - 40, 2, root - 12, 100});
        if (i % 8 == 0) drums.push_back({at, kQuarter / 4, 9, 36, 110});
        if (i % 8 == 4) drums.push_back({at, kQuarter / 4, 9, 38, 100});
        if (i % 2 == 0) drums.push_back({at, kQuarter / 4, 9, 42, 70});
      }
    }
    // Every channel sets its volume, as game songs do: both players then play it as loud.
    auto volume = [](int channel) { return ControlChange(0, channel, 7, 100); };
    return WriteMidiFile(
        kQuarter, {NoteTrack({SetTempo(0, 500000), ProgramChange(0, 0, 0), volume(0)}, melody, end),
                   NoteTrack({ProgramChange(0, 1, 46), volume(1)}, chords, end),
                   NoteTrack({ProgramChange(0, 2, 33), volume(2)}, bass, end),
                   NoteTrack({volume(9)}, drums, end)});
  }();
  return bytes;
}

const std::string& SoundFont() {
  static const std::string font = [] {
    std::string found = novu::platform::FindGeneralMidiSoundFont();
    if (found.empty()) {
      std::fprintf(stderr, "media bench: no General MIDI sound font is installed\n");
      std::exit(1);
    }
    return found;
  }();
  return font;
}

// The bench's song and film, by name.
class BenchFiles final : public novu::media::MediaFiles {
 public:
  explicit BenchFiles(std::map<std::string, const std::vector<uint8_t>*, std::less<>> files)
      : files_(std::move(files)) {}
  bool Exists(std::string_view name) override { return files_.contains(name); }
  std::unique_ptr<novu::platform::ByteSource> Open(std::string_view name) override {
    return std::make_unique<novu::platform::MemoryByteSource>(
        std::span<const uint8_t>(*files_.find(name)->second));
  }

 private:
  std::map<std::string, const std::vector<uint8_t>*, std::less<>> files_;
};

std::unique_ptr<novu::media::MediaService> BenchMedia(novu::platform::Clock& clock) {
  novu::media::MediaOptions options;
  options.pump = false;
  options.sound_font = SoundFont();
  return std::make_unique<novu::media::MediaService>(
      std::make_unique<BenchFiles>(std::map<std::string, const std::vector<uint8_t>*, std::less<>>{
          {"song.mid", &SixtySecondSong()}, {"film.mpg", &FilmFile()}}),
      clock, std::move(options));
}

// The song as the player plays it: a MIDI item of the media service, stepped by our sequencer
// every 10 ms of sound and rendered by FluidSynth into the mixer, a player tick at a time.
void BM_MidiSong(benchmark::State& state) {
  novu::platform::ManualClock clock;
  auto media = BenchMedia(clock);
  novu::media::TMediaManager& midi = *media->Manager(novu::media::SoundFamily::kMidi);
  std::vector<int16_t> block(kRenderFrames * 2);
  // The sound font is loaded when the first song plays: once, before the timing.
  novu::media::TDMediaItem* warm_up = midi.CreateItem("song.mid");
  warm_up->Play();
  midi.RemoveItem(warm_up);
  int64_t peak = 0;
  for (auto _ : state) {
    novu::media::TDMediaItem* song = midi.CreateItem("song.mid");
    song->Play();
    for (size_t done = 0; done < kSongFrames; done += kRenderFrames) {
      media->Render(block);
      peak = std::max<int64_t>(peak, *std::max_element(block.begin(), block.end()));
    }
    midi.RemoveItem(song);
  }
  if (peak == 0) state.SkipWithError("the song rendered silence");
}
BENCHMARK(BM_MidiSong)->Unit(benchmark::kMillisecond);

// The same song through FluidSynth's own player on a synthesizer set up as ours, the same
// number of samples rendered in the same blocks.
void BM_FluidPlayerDirect(benchmark::State& state) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 44100);
  fluid_settings_setint(settings, "synth.threadsafe-api", 1);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (fluid_synth_sfload(synth, SoundFont().c_str(), 1) == FLUID_FAILED) {
    state.SkipWithError("the sound font cannot be loaded");
  }
  std::vector<int16_t> block(kRenderFrames * 2);
  const std::vector<uint8_t>& song = SixtySecondSong();
  int64_t peak = 0;
  for (auto _ : state) {
    fluid_synth_system_reset(synth);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, song.data(), song.size());
    fluid_player_play(player);
    for (size_t done = 0; done < kSongFrames; done += kRenderFrames) {
      fluid_synth_write_s16(synth, static_cast<int>(kRenderFrames), block.data(), 0, 2,
                            block.data(), 1, 2);
      peak = std::max<int64_t>(peak, *std::max_element(block.begin(), block.end()));
    }
    fluid_player_stop(player);
    delete_fluid_player(player);
  }
  if (peak == 0) state.SkipWithError("the song rendered silence");
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
}
BENCHMARK(BM_FluidPlayerDirect)->Unit(benchmark::kMillisecond);

// ---- Video

// The film as the player shows it: a video control playing it in a loop, one update and one
// paint into an 800 x 600 surface for each 40 ms frame.
void BM_VideoFrame(benchmark::State& state) {
  novu::platform::ManualClock clock;
  auto media = BenchMedia(clock);
  novu::ProcessState process;
  novu::TNovuBaseList list;
  list.SetProcessState(&process);
  novu::TNovuVideo& video =
      list.Add<novu::TNovuVideo>(novu::ImageEnvironment{.media = media.get()});
  video.SetProperty(novu::PR_SOURCE, std::string("film.mpg"));
  video.SetProperty(novu::PR_REPEAT, true);
  video.SetPlayMode(novu::LP_PLAY);
  novu::render::TDIBX screen;
  screen.SetSize(kFilmWidth, kFilmHeight, 32);
  for (auto _ : state) {
    clock.Advance(kFilmFrameMs);
    process.game_clock += kFilmFrameMs;
    video.Update();
    video.Paint(screen);
    benchmark::DoNotOptimize(screen.ScanPointer(0, 0));
  }
  if (video.item() == nullptr) state.SkipWithError("the film did not play");
}
BENCHMARK(BM_VideoFrame)->Unit(benchmark::kMicrosecond);

struct MemoryInput {
  const std::vector<uint8_t>* bytes;
  int64_t position = 0;
};

int ReadInput(void* opaque, uint8_t* buffer, int size) {
  auto* in = static_cast<MemoryInput*>(opaque);
  const int64_t n = std::min<int64_t>(size, static_cast<int64_t>(in->bytes->size()) - in->position);
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(buffer, in->bytes->data() + in->position, static_cast<size_t>(n));
  in->position += n;
  return static_cast<int>(n);
}

int64_t SeekInput(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<MemoryInput*>(opaque);
  const int64_t size = static_cast<int64_t>(in->bytes->size());
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += in->position;
      break;
    case SEEK_END:
      offset += size;
      break;
    default:
      return -1;
  }
  if (offset < 0 || offset > size) return -1;
  return in->position = offset;
}

// The same film read from memory by libavformat, decoded by libavcodec on one thread and
// converted by libswscale to the same 32-bit pixels, one frame an iteration, from the start
// again at the end.
void BM_FfmpegDecodeDirect(benchmark::State& state) {
  constexpr int kIoBuffer = 32768;
  MemoryInput input{&FilmFile()};
  auto* io_buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  AVIOContext* io =
      avio_alloc_context(io_buffer, kIoBuffer, 0, &input, ReadInput, nullptr, SeekInput);
  AVFormatContext* format = avformat_alloc_context();
  format->pb = io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVCodec* decoder = nullptr;
  int stream = -1;
  if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0 ||
      (stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0) {
    state.SkipWithError("the film cannot be opened");
    return;
  }
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  codec->thread_count = 1;
  avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scaler = nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(kFilmWidth) * kFilmHeight * 4);
  auto next_frame = [&] {
    while (true) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return;
      if (got == AVERROR_EOF) {
        av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
      } else if (av_read_frame(format, packet) < 0) {
        avcodec_send_packet(codec, nullptr);
      } else {
        if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
      }
    }
  };
  for (auto _ : state) {
    next_frame();
    if (scaler == nullptr) {
      scaler = sws_getContext(frame->width, frame->height,
                              static_cast<AVPixelFormat>(frame->format), kFilmWidth, kFilmHeight,
                              AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
    }
    uint8_t* planes[1] = {pixels.data()};
    const int pitches[1] = {kFilmWidth * 4};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    benchmark::DoNotOptimize(pixels.data());
  }
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  av_freep(&io->buffer);
  avio_context_free(&io);
}
BENCHMARK(BM_FfmpegDecodeDirect)->Unit(benchmark::kMicrosecond);

NOVU_RATIO("OggDecode/libvorbisfile-direct", "BM_OggDecode", "BM_VorbisDirect", 1.1);
NOVU_RATIO("Mix8Voices-15ms/memcpy-same-bytes", "BM_Mix8Voices", "BM_MemcpySameBytes", 20);
NOVU_RATIO("MidiSong-60s/fluidsynth-direct", "BM_MidiSong", "BM_FluidPlayerDirect", 1.2);
NOVU_RATIO("VideoFrame-800x600/ffmpeg-decode-direct", "BM_VideoFrame", "BM_FfmpegDecodeDirect",
           1.3);

}  // namespace
