#pragma once
// UTF-8 reading and writing for typed text, and its length in UTF-16 code units (what a
// character limit counts: a character outside the Basic Multilingual Plane counts 2).
#include <cstddef>
#include <string>
#include <string_view>

namespace rb::utf8 {

/// Decodes the code point at byte `i` and moves `i` past it. On a malformed sequence
/// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short) it moves
/// past one byte and returns false.
bool Next(std::string_view s, size_t& i, char32_t& codePoint);
/// Appends `codePoint` encoded as UTF-8 (nothing for an invalid code point).
void Append(std::string& out, char32_t codePoint);
/// UTF-16 code units of one code point: 2 above U+FFFF, else 1.
constexpr int Utf16Units(char32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }
/// UTF-16 code units of a whole string (malformed bytes are not counted).
int Utf16Length(std::string_view s);
/// Byte offset where the last code point of `s` starts (0 for an empty string).
size_t LastCodePointStart(std::string_view s);
/// Number of code points (malformed bytes are not counted).
int CodePointCount(std::string_view s);

}  // namespace rb::utf8
