/*
 * Reads and writes UTF-8 one code point at a time. Both counters loop on Next, which moves at
 * least one byte on every path, so they end on malformed input too; it sets codePoint only when it
 * succeeds.
 */
#include "platform/ui/Utf8.h"

namespace rb::utf8 {

// `i` must be below s.size(): the first byte is read unchecked.
bool Next(std::string_view s, size_t& i, char32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    codePoint = b0;
    ++i;
    return true;
  }
  int length;
  char32_t cp;
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return false;
  }
  if (i + size_t(length) > s.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k < length; ++k) {
    unsigned char b = byte(i + size_t(k));
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
      // fails once, then gives 'A'.
      ++i;
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0, below the minimum 0x80 for two bytes, so it is refused as overlong.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return false;
  }
  codePoint = cp;
  i += size_t(length);
  return true;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    // 0xE9 becomes C3 A9.
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int Utf16Length(std::string_view s) {
  int units = 0;
  char32_t cp;
  for (size_t i = 0; i < s.size();)
    if (Next(s, i, cp)) units += Utf16Units(cp);
  return units;
}

int CodePointCount(std::string_view s) {
  int n = 0;
  char32_t cp;
  for (size_t i = 0; i < s.size();)
    if (Next(s, i, cp)) ++n;
  return n;
}

size_t LastCodePointStart(std::string_view s) {
  if (s.empty()) return 0;
  size_t i = s.size() - 1;
  // Step back over at most three continuation bytes to the lead byte.
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++k) --i;
  // After four or more continuation bytes this is still one of them, not a lead byte.
  return i;
}

}  // namespace rb::utf8
