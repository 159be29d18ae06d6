// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Writes a receiver track log of about the given size: $PMGNTRK sentences of a walk across the
// map, with true checksums and CR LF line ends, as the receiver writes them.
//   make_track_log BYTES FILE
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_track_log BYTES FILE\n");
    return 2;
  }
  const long long target = std::atoll(argv[1]);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  long long written = 0;
  // Thousandths of a minute, starting at 32 deg 03.456' N, 35 deg 12.345' E.
  long long latitude = (32 * 60 + 3) * 1000LL + 456, longitude = (35 * 60 + 12) * 1000LL + 345;
  unsigned step = 12345;
  for (long long i = 0; written < target; ++i) {
    step = step * 1103515245u + 12345u;
    latitude += static_cast<int>((step >> 16) % 21) - 10;
    longitude += static_cast<int>((step >> 8) % 21) - 9;
    const long long seconds = i % 86400;
    char body[128];
    std::snprintf(body, sizeof body,
                  "PMGNTRK,%02lld%02lld.%03lld,N,%03lld%02lld.%03lld,E,%05lld,M,"
                  "%02lld%02lld%02lld.00,A,,151226",
                  latitude / 60000, latitude / 1000 % 60, latitude % 1000, longitude / 60000,
                  longitude / 1000 % 60, longitude % 1000, 100 + i % 900, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    unsigned sum = 0;
    for (const char* p = body; *p != '\0'; ++p) sum ^= static_cast<unsigned char>(*p);
    written += std::fprintf(out, "$%s*%02X\r\n", body, sum);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
