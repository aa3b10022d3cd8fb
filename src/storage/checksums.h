#pragma once
// The two checksums archives and zlib streams carry, computed a vector at a time where the
// processor allows (the inflated data of an entry is checked by both on every read).
#include <cstdint>
#include <span>

namespace novu {

// CRC-32 as zlib and PNG define it, continued from `crc` (0 for the first piece).
uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> data);

// Adler-32 as a zlib stream ends with it, continued from `adler` (1 for the first piece).
uint32_t Adler32Update(uint32_t adler, std::span<const uint8_t> data);

}  // namespace novu
