/*
 * Checks how WAVE headers are read into a format and the offset and size of the sample data, and
 * that damaged headers are refused with one message. It also covers how TOggStream checks a
 * decoder's format and clamps seeks, the arithmetic between milliseconds, bytes and volume levels,
 * and that OpenSoundDecoder refuses a header's out-of-range sample rate. Files are built in memory
 * with MakeWave or BinaryWriter and read through MemorySource.
 */
#include "media/wave_format.h"

#include <gtest/gtest.h>

#include "core/binary_writer.h"
#include "media/media_fixtures.h"
#include "media/ogg_stream.h"
#include "media/wave_item.h"
#include "platform/error.h"

namespace novu::media {
namespace {

using testing::MakeWave;
using testing::MemorySource;

TEST(WaveFormatTest, FindsTheSamplesAfterOtherChunks) {
  const std::vector<uint8_t> data(10, 0x40);
  MemorySource file(MakeWave(2, 22050, 16, data, true));
  const WaveLayout layout = ReadWaveLayout(file);
  EXPECT_EQ(layout.format.channels, 2);
  EXPECT_EQ(layout.format.samples_per_sec, 22050u);
  EXPECT_EQ(layout.format.bits_per_sample, 16);
  // The samples start after 36 bytes of RIFF and format headers, the 12 bytes of the other chunk
  // and the 8-byte data chunk header. Ten bytes at two 16-bit channels, 4 bytes a frame, keep 8.
  EXPECT_EQ(layout.data_offset, 36 + 12 + 8);
  EXPECT_EQ(layout.data_size, 8) << "cut to whole frames";
}

TEST(WaveFormatTest, ATruncatedDataChunkKeepsWhatIsThere) {
  std::vector<uint8_t> bytes = MakeWave(1, 44100, 16, std::vector<uint8_t>(100, 1));
  bytes.resize(bytes.size() - 51);
  MemorySource file(bytes);
  // Cutting 51 bytes leaves 49 of the 100 data bytes, rounded down to 48, a whole number of 2-byte
  // frames.
  EXPECT_EQ(ReadWaveLayout(file).data_size, 48);
}

TEST(WaveFormatTest, DamagedFilesAreRefusedWithTheSoundDataMessage) {
  const std::vector<uint8_t> good = MakeWave(1, 22050, 8, std::vector<uint8_t>(8, 1));
  // Patches a copy of the good file at a fixed offset. In the canonical header, 16 holds the
  // format chunk size, 20 the format tag, 22 the channels, 24 the rate and 34 the bits, and the
  // data chunk starts at 36.
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> out = good;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<ptrdiff_t>(at));
    return out;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
      {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
      {"zero channels", with(22, {0, 0})},
      {"three channels", with(22, {3, 0})},
      {"zero rate", with(24, {0, 0, 0, 0})},
      {"zero bits", with(34, {0, 0})},
      {"24 bits", with(34, {24, 0})},
      {"compressed", with(20, {2, 0})},
      {"format chunk too long", with(16, {0xff, 0xff, 0xff, 0x7f})},
      {"format chunk too short", with(16, {8, 0, 0, 0})},
      {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
  };
  for (const auto& c : cases) {
    MemorySource file(c.bytes);
    try {
      ReadWaveLayout(file);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const NovuError& e) {
      // Every refusal must begin with the same message; rfind at position 0 checks only the
      // prefix.
      EXPECT_EQ(e.message().rfind(Jp("サウンドデータが不正です"), 0), 0u) << c.what;
    }
  }
}

// Reports a fixed format and 1000 bytes but reads nothing, so TOggStream is tested on the format
// alone.
class FormatOnlyDecoder final : public platform::PcmDecoder {
 public:
  explicit FormatOnlyDecoder(platform::PcmFormat f) : format_(f) {}
  platform::PcmFormat Format() const override { return format_; }
  int64_t TotalBytes() const override { return 1000; }
  int64_t Read(void*, int64_t) override { return 0; }
  bool SeekBytes(int64_t) override { return true; }

 private:
  platform::PcmFormat format_;
};

TEST(OggStreamTest, ADecoderWithoutChannelsBitsOrRateIsRefused) {
  const platform::PcmFormat bad[] = {{0, 44100, 16}, {2, 0, 16}, {2, 44100, 0}, {-1, 44100, 16}};
  for (const auto& f : bad) {
    EXPECT_THROW(TOggStream(std::make_unique<FormatOnlyDecoder>(f)), NovuError)
        << f.channels << "/" << f.rate << "/" << f.bits;
  }
  TOggStream ok(std::make_unique<FormatOnlyDecoder>(platform::PcmFormat{2, 44100, 16}));
  EXPECT_EQ(ok.Size(), 1000);
  EXPECT_EQ(ok.SeekTo(5000), 1000) << "seeking is clamped to the decoded size";
  EXPECT_EQ(ok.SeekTo(-5), 0);
}

TEST(WaveItemTest, MillisecondsBytesAndVolumes) {
  const WaveFormat stereo16 = WaveFormat::Pcm(2, 44100, 16);
  const WaveFormat mono8 = WaveFormat::Pcm(1, 22050, 8);
  // Stereo 16-bit at 44100 Hz is 176400 bytes a second. So 1 ms is 176.4 bytes, kept as 176, and 3
  // ms of mono 8-bit at 22050 Hz is 66.15, kept as 66.
  EXPECT_EQ(MsToBytes(1000, stereo16), 176400);
  EXPECT_EQ(MsToBytes(1, stereo16), 176);
  EXPECT_EQ(MsToBytes(3, mono8), 66);  // 66.15
  EXPECT_EQ(MsToBytes(-10, mono8), 0);
  EXPECT_EQ(BytesToMs(176400, stereo16), 1000);
  EXPECT_EQ(BytesToMs(11025, mono8), 500);
  const struct {
    int32_t level, volume;
  } volumes[] = {{0, 256}, {-2500, 128}, {-5000, 0}, {-10000, 0}, {300, 256}, {-2475, 129}};
  // The pairs fit a straight line from 256 at level 0 to 0 at -5000, clamped at both ends. For
  // example, -2475 gives 256 × 2525 / 5000 = 129.28, kept as 129.
  for (const auto& v : volumes) EXPECT_EQ(LevelToBufferVolume(v.level), v.volume) << v.level;
}

// A sound header asking for a gigahertz rate once made the resampler allocate two gigabytes; one
// asking for 1 Hz turned 2.7 KB of samples into gigabytes resampled to the mixer's rate.
TEST(MediaDecoderTest, AHeaderWithAnAbsurdRateIsRefusedBeforeAnythingIsAllocated) {
  // Builds a header with the tag shown, a sample count, the rate under test, two predictors, a
  // stereo flag and 256 filler bytes, so only the rate differs between cases.
  auto apc = [](uint32_t rate) {
    BinaryWriter w;
    w.Bytes(std::string_view("CRYO_APC1.20"));
    w.U32(1000);  // samples
    w.U32(rate);
    w.U32(0);
    w.U32(0);  // the two predictors
    w.U32(1);  // stereo
    for (int i = 0; i < 256; ++i) w.U8(static_cast<uint8_t>(i * 37));
    return w.bytes();
  };
  // The refused and accepted rates together put the limits at 1000 and 384000 Hz, both included.
  for (const uint32_t rate : {1308623342u, 384001u, 1u, 999u}) {
    try {
      OpenSoundDecoder(std::make_unique<testing::MemorySource>(apc(rate)),
                       SoundContainer::kWindowsMedia);
      ADD_FAILURE() << "the damaged header was accepted: " << rate << " Hz";
    } catch (const NovuError& e) {
      EXPECT_NE(std::string(e.what()).find("out of range"), std::string::npos) << e.what();
    }
  }
  for (const uint32_t rate : {1000u, 22050u, 384000u}) {
    EXPECT_NO_THROW(OpenSoundDecoder(std::make_unique<testing::MemorySource>(apc(rate)),
                                     SoundContainer::kWindowsMedia))
        << "the same file at " << rate << " Hz decodes";
  }
}

}  // namespace
}  // namespace novu::media
