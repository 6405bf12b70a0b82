/*
 * Cleans a translation for the result box in three steps. It removes carriage-return references,
 * decodes the five predefined XML entities, then turns lone line feeds into CR LF pairs. Each step
 * builds a new string.
 */
#include "ui/result_cleanup.h"

#include <array>

#include "text/ansi_text.h"

namespace ui {
namespace {

struct Entity {
  std::string_view reference;
  char character;
};

constexpr std::array<Entity, 5> kXmlEntities = {{
    {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'},
}};

}  // namespace

std::string RemoveCarriageReturnReferences(std::string_view text) {
  constexpr std::string_view kReference = "&#xD;";
  std::string cleaned;
  cleaned.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, kReference.size(), kReference) == 0) {
      pos += kReference.size();
      continue;
    }
    const std::size_t length = text::CharLength(text, pos);
    cleaned.append(text, pos, length);
    pos += length;
  }
  return cleaned;
}

std::string DecodeXmlEntities(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '&') {
      const Entity* match = nullptr;
      for (const Entity& entity : kXmlEntities) {
        // No reference is a prefix of another, so at most one matches here. An unknown reference
        // such as "&#65;" is copied unchanged.
        if (text.compare(pos, entity.reference.size(), entity.reference) == 0) match = &entity;
      }
      if (match != nullptr) {
        decoded += match->character;
        // Decoding is a single pass: "&amp;lt;" becomes "&lt;", not "<".
        pos += match->reference.size();
        continue;
      }
    }
    const std::size_t length = text::CharLength(text, pos);
    decoded.append(text, pos, length);
    pos += length;
  }
  return decoded;
}

std::string UseWindowsLineBreaks(std::string_view text) {
  std::string windows;
  windows.reserve(text.size() + text.size() / 16);
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    // Neither byte is ever the trail byte of a two-byte character (those are 0x40 and up),
    // so a byte-wise look is exact.
    if (text[pos] == '\n' && (pos == 0 || text[pos - 1] != '\r')) windows += '\r';
    windows += text[pos];
  }
  return windows;
}

std::string CleanUpResult(std::string_view text) {
  // Removal comes before decoding so that an escaped "&amp;#xD;" survives as the text "&#xD;". If
  // it were decoded first, it would be dropped.
  return UseWindowsLineBreaks(DecodeXmlEntities(RemoveCarriageReturnReferences(text)));
}

}  // namespace ui
