/*
 * Measures text through one process-wide replaceable function, or by a per-code-point estimate
 * while none is installed.
 */
#include "platform/ui/TextMetrics.h"

#include "platform/ui/Utf8.h"

namespace rb {

namespace {
TextMetrics::Measure& Installed() {
  // Built on first use, so static initialisers elsewhere can call in safely.
  static TextMetrics::Measure measure;
  return measure;
}
unsigned gGeneration = 0;
}  // namespace

void TextMetrics::SetMeasure(Measure measure) {
  Installed() = std::move(measure);
  ++gGeneration;
}

unsigned TextMetrics::Generation() { return gGeneration; }

float TextMetrics::Width(std::string_view utf8, float pixelSize, bool bold) {
  if (auto& m = Installed()) return m(utf8, pixelSize, bold);
  return EstimateWidth(utf8, pixelSize, bold);
}

float TextMetrics::EstimateWidth(std::string_view utf8, float pixelSize, bool bold) {
  float em = 0;
  char32_t cp;
  for (size_t i = 0; i < utf8.size();)
    if (utf8::Next(utf8, i, cp)) em += cp >= 0x1100 ? 1.0f : 0.55f;
  // "ab" at 20 px in bold: 1.1 em × 20 × 1.05 = 23.1 px.
  return em * pixelSize * (bold ? 1.05f : 1.0f);
}

}  // namespace rb
