/*
 * Holds the named entries of an archive and reads, adds, removes and writes them. Open chooses the
 * source: a plain folder, a data file with a sibling .ext directory, an archive appended to an
 * .EXE or .SCR program, or a plain archive file. Load turns the directory into TVrFile entries
 * pointing into the container stream, which stays open for later reads. Entries may also live in
 * memory or on disk, and ReadEntry dispatches on that source, checking CRC-32 when HasChecksums()
 * holds. by_name_ maps upper-cased names to items through Linked and Unlinking, and WriteTo writes
 * a names-only header, the entries, then the full header over the first.
 */
#include "storage/vr_file_collection.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/binary_reader.h"
#include "core/cp932.h"
#include "platform/disk_file.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "storage/big_file_stream.h"
#include "storage/zlib_codec.h"

namespace novu {
namespace {

std::string DiskPathText(const std::filesystem::path& path) {
  return platform::Utf8ToCp932(path.string());
}

NovuError NotFound(std::string_view name) {
  return NovuError(FormatOne(Jp("%s:ファイルがありません"), name));
}

// The extension of a game name, with its dot ("" when there is none).
std::string_view GameExtension(std::string_view name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("\\/:");
  // A dot before the last separator belongs to a folder: for "SE.D\VOICE" the dot is at 2 and the
  // backslash at 4, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  return name.substr(dot);
}

// File times are kept in the packed date-and-time form (two seconds resolution, local time).
int32_t PackFileTime(std::time_t t) {
  std::tm local{};
  // A time localtime_r cannot convert packs as 0, the value FileTimeOf also gives when no
  // modification time is known.
  if (localtime_r(&t, &local) == nullptr) return 0;
  // The year field counts from 1980, so earlier years clamp to 0.
  const int year = std::max(local.tm_year + 1900, 1980) - 1980;
  // From the top bit down: year, month (1 to 12), day, hour, minute, and seconds halved, so 59
  // seconds are stored as 29.
  const uint32_t packed =
      (static_cast<uint32_t>(year) << 25) | (static_cast<uint32_t>(local.tm_mon + 1) << 21) |
      (static_cast<uint32_t>(local.tm_mday) << 16) | (static_cast<uint32_t>(local.tm_hour) << 11) |
      (static_cast<uint32_t>(local.tm_min) << 5) | static_cast<uint32_t>(local.tm_sec / 2);
  return static_cast<int32_t>(packed);
}

int32_t FileTimeOf(const std::filesystem::path& path) {
  const auto time = platform::FileModificationTime(path);
  return time ? PackFileTime(*time) : 0;
}

}  // namespace

TVrFileCollection::TVrFileCollection() = default;
TVrFileCollection::~TVrFileCollection() = default;

std::unique_ptr<THashCollectionItem> TVrFileCollection::NewItem() {
  return std::make_unique<TVrFile>();
}

void TVrFileCollection::Reset() {
  Clear();
  container_.reset();
  container_path_.clear();
  folder_.clear();
  // A collection built from scratch reports kArchiveWriteVersion until an archive is loaded.
  version_ = kArchiveWriteVersion;
}

void TVrFileCollection::Open(const std::filesystem::path& path) {
  Reset();
  std::error_code ec;
  // Mostly an archive: the file opened at once spares asking first what the path is.
  std::unique_ptr<TKxBigFileStream> stream = TKxBigFileStream::OpenIfPresent(path);
  // A directory, or a path that does not exist, becomes a folder source: names are then only
  // looked up on disk under folder_, with no container.
  if (stream == nullptr) {
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status) || !std::filesystem::exists(status)) {
      folder_ = path;
      return;
    }
  }
  // A file that exists but cannot be read fails here as it always did.
  const auto open_stream = [&stream, &path] {
    if (stream == nullptr) stream = std::make_unique<TKxBigFileStream>(path, BigFileMode::kRead);
  };
  // A sibling .ext file holds the directory apart from the data; the data file is then the whole
  // archive, from offset 0.
  std::filesystem::path split = path;
  split.replace_extension(".ext");
  // The inequality skips a path already ending in .ext, so the directory file is never read as its
  // own data.
  if (split != path && std::filesystem::is_regular_file(split, ec)) {
    std::optional<std::vector<uint8_t>> directory = platform::ReadWholeFile(split);
    if (!directory) throw NotFound(DiskPathText(split));
    open_stream();
    const int64_t size = stream->GetSize();
    Load(path, std::move(stream), 0, size, *directory);
    return;
  }
  const std::string extension = cp932::ToUpper(GameExtension(path.filename().string()));
  if (extension == ".EXE" || extension == ".SCR") {
    // OpenAppended opens the program itself, so this stream is dropped first.
    stream.reset();
    OpenAppended(path);
    return;
  }
  open_stream();
  const int64_t size = stream->GetSize();
  Load(path, std::move(stream), 0, size, {});
}

bool TVrFileCollection::HasAppendedArchive(const std::filesystem::path& program) {
  try {
    TKxBigFileStream stream(program, BigFileMode::kRead);
    const int64_t size = stream.GetSize();
    // Only the last two bytes are tested for the mark; any NovuError while opening or reading
    // counts as no archive.
    if (size < kAppendedTrailerSize) return false;
    char mark[2] = {};
    stream.SetPosition(size - 2);
    return stream.Read(mark, 2) == 2 && mark[0] == 'n' && mark[1] == 'v';
  } catch (const NovuError&) {
    return false;
  }
}

void TVrFileCollection::OpenAppended(const std::filesystem::path& program) {
  Reset();
  auto stream = std::make_unique<TKxBigFileStream>(program, BigFileMode::kRead);
  const int64_t size = stream->GetSize();
  uint8_t trailer[kAppendedTrailerSize] = {};
  if (size >= kAppendedTrailerSize) {
    stream->SetPosition(size - kAppendedTrailerSize);
    stream->ReadExactly(trailer, kAppendedTrailerSize);
  }
  BinaryReader r(std::span<const uint8_t>(trailer, kAppendedTrailerSize));
  // The offset is decoded even from the zero-filled buffer of a short file; the size test below
  // throws before it is used.
  const int64_t base = r.I32();
  if (size < kAppendedTrailerSize || trailer[4] != 'n' || trailer[5] != 'v') {
    throw NovuError(DiskPathText(program) + ": " + Jp("アーカイブがありません"));
  }
  if (base < 0 || base > size - kAppendedTrailerSize) {
    throw NovuError(DiskPathText(program) + ": " + Jp("アーカイブが壊れています") +
                    " (archive start outside the file)");
  }
  // The archive runs from base to just before the trailer: with size 1000 and base 400 it spans
  // 600 - kAppendedTrailerSize bytes.
  Load(program, std::move(stream), base, size - kAppendedTrailerSize - base, {});
}

void TVrFileCollection::Load(const std::filesystem::path& container,
                             std::unique_ptr<TKxBigStream> stream, int64_t base,
                             int64_t archive_size, std::span<const uint8_t> split_directory) {
  ArchiveDirectory directory;
  try {
    // A split directory is only parsed and checked against archive_size; otherwise it is read from
    // the stream starting at base.
    directory = split_directory.empty() ? ReadArchiveDirectory(*stream, base, archive_size)
                                        : ParseArchiveDirectory(split_directory, archive_size);
  } catch (const NovuError& e) {
    // Reset leaves no half-loaded state behind; the stream, still owned here, closes as the
    // exception leaves.
    Reset();
    throw NovuError(DiskPathText(container) + ": " + e.message());
  }
  container_ = std::move(stream);
  container_path_ = container;
  // Names missing from the archive are then looked up in the folder holding the container.
  folder_ = container.parent_path();
  version_ = directory.version;
  for (ArchiveEntryInfo& info : directory.entries) {
    auto entry = std::make_unique<TVrFile>();
    entry->SetName(std::move(info.name));
    entry->source = TVrFile::Source::kContainer;
    // Directory offsets count from the archive start; adding base turns them into positions in the
    // container file.
    entry->offset = base + info.offset;
    entry->size = info.size;
    entry->stored = info.stored;
    entry->time = info.time;
    entry->checksum = info.checksum;
    entry->checksum_before_compression = info.checksum_before_compression;
    Adopt(std::move(entry));
  }
}

void TVrFileCollection::Linked(THashCollectionItem& item) {
  // Keys are upper-cased, so lookups ignore case; items sharing a name are kept in the order they
  // were linked.
  by_name_[cp932::ToUpper(item.Name())].push_back(&item);
}

void TVrFileCollection::Unlinking(THashCollectionItem& item) {
  const auto found = by_name_.find(cp932::ToUpper(item.Name()));
  if (found == by_name_.end()) return;
  std::erase(found->second, &item);
  if (found->second.empty()) by_name_.erase(found);
}

int TVrFileCollection::IndexOf(std::string_view name) const {
  const auto found = by_name_.find(cp932::ToUpper(name));
  // With duplicates, the item linked last is the one found.
  return found == by_name_.end() ? -1 : found->second.back()->Index();
}

TVrFile* TVrFileCollection::FindEntry(std::string_view name) const {
  return static_cast<TVrFile*>(Find(name));
}

void TVrFileCollection::SeekToEntry(const TVrFile& entry) {
  container_->SetPosition(entry.offset);
  // A stream that does not land on the offset means the entry lies past the end of the data.
  if (container_->GetPosition() != entry.offset) ThrowPastEnd(entry);
}

void TVrFileCollection::ThrowPastEnd(const TVrFile& entry) {
  throw NovuError(FormatOne(Jp("%s:ファイルが壊れています"), entry.Name()) +
                  " (data past the end of the archive)");
}

std::vector<uint8_t> TVrFileCollection::ReadStoredBytes(const TVrFile& entry) {
  if (entry.source == TVrFile::Source::kMemory) return entry.Memory()->Bytes();
  if (entry.source == TVrFile::Source::kFolder) return ReadFolderEntry(entry);
  if (container_ == nullptr) throw NotFound(entry.Name());
  SeekToEntry(entry);
  // Read through a small hot buffer rather than into a zero-filled vector of the full size.
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(entry.size));
  constexpr int64_t kPiece = 256 * 1024;
  auto piece = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
  for (int64_t left = entry.size; left > 0;) {
    const int64_t got = container_->Read(piece.get(), std::min(left, kPiece));
    // A read giving nothing before entry.size bytes have arrived means the archive is shorter than
    // its directory says.
    if (got <= 0) ThrowPastEnd(entry);
    bytes.insert(bytes.end(), piece.get(), piece.get() + got);
    left -= got;
  }
  return bytes;
}

std::vector<uint8_t> TVrFileCollection::ReadEntry(const TVrFile& entry) {
  if (entry.source != TVrFile::Source::kContainer) return ReadStoredBytes(entry);
  if (container_ == nullptr) throw NotFound(entry.Name());
  // Without checksums, a compressed entry inflates straight from the container, with no copy of
  // the compressed bytes.
  if (!HasChecksums()) {
    if (entry.stored) return ReadStoredBytes(entry);
    SeekToEntry(entry);
    return Inflate(*container_, entry.size, entry.Name());
  }
  // The checksum covers either the bytes as stored or the inflated content.
  if (entry.stored || !entry.checksum_before_compression) {
    // These bytes are read once, checked, and either returned or inflated from memory.
    std::vector<uint8_t> stored = ReadStoredBytes(entry);
    VerifyChecksum(entry, stored);
    return entry.stored ? stored : Inflate(stored, entry.Name());
  }
  // A checksum over the inflated content lets the stream inflate directly, with the result checked
  // afterwards.
  SeekToEntry(entry);
  std::vector<uint8_t> content = Inflate(*container_, entry.size, entry.Name());
  VerifyChecksum(entry, content);
  return content;
}

void TVrFileCollection::VerifyChecksum(const TVrFile& entry, std::span<const uint8_t> data) {
  const uint32_t actual = Crc32(data);
  if (actual == entry.checksum) return;
  char detail[64];
  std::snprintf(detail, sizeof detail, " (checksum %08X, the data gives %08X)", entry.checksum,
                actual);
  throw NovuError(FormatOne(Jp("%s:ファイルが壊れています"), entry.Name()) + detail);
}

bool TVrFileCollection::ChecksumMatches(const TVrFile& entry) {
  // Entries that cannot be checked report a match; read and inflate errors still throw.
  if (entry.source != TVrFile::Source::kContainer || !HasChecksums()) return true;
  const std::vector<uint8_t> stored = ReadStoredBytes(entry);
  if (entry.checksum_before_compression && !entry.stored) {
    return Crc32(Inflate(stored, entry.Name())) == entry.checksum;
  }
  return Crc32(stored) == entry.checksum;
}

std::vector<uint8_t> TVrFileCollection::ReadFolderFile(std::string_view name) {
  std::optional<std::filesystem::path> file = disk_index_.FindFile(folder_, name);
  std::error_code ec;
  // A match that is the container itself is refused, so the archive file is never handed out as an
  // entry; with ec given, a failed comparison counts as not equivalent.
  if (!file ||
      (!container_path_.empty() && std::filesystem::equivalent(*file, container_path_, ec))) {
    throw NotFound(name);
  }
  std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(*file);
  if (!bytes) throw NotFound(name);
  return std::move(*bytes);
}

std::vector<uint8_t> TVrFileCollection::ReadFolderEntry(const TVrFile& entry) {
  // An entry without its own disk path is looked up by name in folder_, like an unlisted file.
  if (entry.disk_path.empty()) return ReadFolderFile(entry.Name());
  std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(entry.disk_path);
  if (!bytes) throw NotFound(entry.Name());
  return std::move(*bytes);
}

std::vector<uint8_t> TVrFileCollection::Extract(std::string_view name) {
  if (const TVrFile* entry = FindEntry(name)) return ReadEntry(*entry);
  // A name missing from the directory falls back to the folder; with no folder it is not found.
  if (folder_.empty()) throw NotFound(name);
  return ReadFolderFile(name);
}

TVrFile& TVrFileCollection::AddMemoryEntry(std::string_view name) {
  // Every entry of that name is replaced; the new one starts as an empty memory stream stamped
  // with the current time.
  Remove(name);
  auto entry = std::make_unique<TVrFile>();
  entry->SetName(std::string(name));
  entry->source = TVrFile::Source::kMemory;
  entry->memory_ = std::make_unique<TKxBigMemoryStream>();
  entry->time = PackFileTime(std::time(nullptr));
  return Adopt(std::move(entry));
}

TVrFile& TVrFileCollection::AddFolderEntry(std::string_view name, std::filesystem::path disk_path) {
  Remove(name);
  auto entry = std::make_unique<TVrFile>();
  entry->SetName(std::string(name));
  entry->source = TVrFile::Source::kFolder;
  entry->disk_path = std::move(disk_path);
  // No time is stamped here; WriteEntry takes it from the file when writing.
  return Adopt(std::move(entry));
}

void TVrFileCollection::Remove(std::string_view name) {
  // IndexOf is asked again after each Delete, since a name can occur more than once.
  for (int index = IndexOf(name); index >= 0; index = IndexOf(name)) Delete(index);
}

bool TVrFileCollection::IsCompressibleName(std::string_view name, int64_t size) {
  // A name without extension tests "." against the list and so is stored as is, as it always
  // has been.
  static constexpr std::string_view kStoredKinds = ".WAV.WMA.OGG.AVI.MPG.MPEG.M1V.WMV.ASF.DAT.";
  // For "BGM.OGG" the probe ".OGG." is in the list, so it is stored; the closing dot keeps ".MP."
  // from matching inside ".MPG.".
  const std::string probe = cp932::ToUpper(GameExtension(name)) + ".";
  return kStoredKinds.find(probe) == std::string_view::npos && size < kCompressibleLimit;
}

ArchiveEntryInfo TVrFileCollection::WriteEntry(TKxBigStream& out, TVrFile& entry, int64_t start) {
  ArchiveEntryInfo info;
  info.name = entry.Name();
  // Offsets are kept relative to start, where WriteTo began.
  info.offset = out.GetPosition() - start;
  std::vector<uint8_t> content;
  bool compressible = false;
  switch (entry.source) {
    case TVrFile::Source::kMemory:
      content = entry.Memory()->Bytes();
      compressible = static_cast<int64_t>(content.size()) <= kMaxCompressedEntry;
      info.time = entry.time;
      break;
    case TVrFile::Source::kContainer:
      // A container entry is read through ReadEntry, so it is checked and inflated before being
      // compressed afresh.
      content = ReadEntry(entry);
      compressible = static_cast<int64_t>(content.size()) <= kMaxCompressedEntry;
      info.time = entry.time;
      break;
    case TVrFile::Source::kFolder: {
      content = ReadFolderEntry(entry);
      const bool picture = cp932::ToUpper(GameExtension(entry.Name())) == ".FIP";
      // A .FIP picture goes to picture_test_ when one is set; every other folder file is judged by
      // name and size.
      compressible = picture && picture_test_
                         ? picture_test_(content)
                         : IsCompressibleName(entry.Name(), static_cast<int64_t>(content.size()));
      // The time comes from the file on disk; when no file is found it stays as ArchiveEntryInfo
      // starts it.
      if (!entry.disk_path.empty()) {
        info.time = FileTimeOf(entry.disk_path);
      } else if (auto file = disk_index_.FindFile(folder_, entry.Name())) {
        info.time = FileTimeOf(*file);
      }
      break;
    }
  }
  // The checksum always covers the uncompressed content, whichever form is written.
  info.checksum = Crc32(content);
  info.checksum_before_compression = true;
  info.stored = true;
  std::vector<uint8_t> compressed;
  if (compressible) {
    compressed = Deflate(content);
    // Compression that saves less than a tenth is not worth inflating for.
    info.stored = content.size() * 9 / 10 < compressed.size();
  }
  const std::vector<uint8_t>& data = info.stored ? content : compressed;
  if (out.Write(data.data(), static_cast<int64_t>(data.size())) !=
      static_cast<int64_t>(data.size())) {
    throw NovuError(Jp("ファイルに書き込めません"));
  }
  info.size = static_cast<int64_t>(data.size());
  return info;
}

void TVrFileCollection::WriteTo(TKxBigStream& out) {
  const int64_t start = out.GetPosition();
  std::vector<ArchiveEntryInfo> infos(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) infos[static_cast<size_t>(i)].name = Entry(i).Name();
  // The header is written twice at start: first with names only to take its place, then with the
  // offsets, sizes and total length once every entry is written.
  WriteArchiveHeader(out, infos, 0, false);
  for (int i = 0; i < Count(); ++i) {
    try {
      infos[static_cast<size_t>(i)] = WriteEntry(out, Entry(i), start);
    } catch (const NovuError& e) {
      // The error is rethrown with the entry's name; entries already written stay in out.
      throw NovuError(Jp("エラー:") + Entry(i).Name() + " (" + e.message() + ")");
    }
  }
  const int64_t end = out.GetPosition();
  out.SetPosition(start);
  WriteArchiveHeader(out, infos, end - start, true);
  // out is left positioned after the last entry.
  out.SetPosition(end);
}

void TVrFileCollection::SaveToFile(const std::filesystem::path& path) {
  // The whole archive is built in memory, so the file is written only after every entry has
  // succeeded.
  TKxBigMemoryStream archive;
  WriteTo(archive);
  archive.SaveToFile(path);
}

}  // namespace novu
