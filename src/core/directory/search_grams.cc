/*
 * Splits GBK text into characters and into the grams the search index stores and queries ask for,
 * with ASCII letters lowered. It also decides whether the index can answer a query, and it can
 * check a field by direct substring comparison. The two-byte `pair` buffer holds a character and
 * its successor, and it is reused as the walk moves one character at a time.
 */
#include "directory/search_grams.h"

#include <algorithm>

#include "text/gbk_text.h"

namespace quorvana::directory {

namespace {

// The character at `pos` with its ASCII letter lowered, into `out` (2 bytes).
std::size_t LoweredCharacter(std::string_view text, std::size_t pos, char* out) {
  // Lowering touches only one-byte ASCII letters; two-byte characters are copied unchanged, so the
  // length never changes.
  const std::size_t length = text::CharLength(text, pos);
  out[0] = text[pos];
  if (length == 2) {
    out[1] = text[pos + 1];
  } else if (out[0] >= 'A' && out[0] <= 'Z') {
    out[0] = static_cast<char>(out[0] - 'A' + 'a');
  }
  return length;
}

std::string Lowered(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char c[2];
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = LoweredCharacter(text, pos, c);
    out.append(c, length);
    pos += length;
  }
  return out;
}

}  // namespace

std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = text::CharLength(text, pos);
    characters.push_back(text.substr(pos, length));
    pos += length;
  }
  return characters;
}

void ForEachIndexGram(std::string_view text, const std::function<void(std::string_view)>& gram) {
  char pair[4];
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A field break starts no gram, so no pair spans two fields.
    if (text[pos] == kFieldBreak) {
      ++pos;
      continue;
    }
    std::size_t length = LoweredCharacter(text, pos, pair);
    for (;;) {
      const std::size_t next = pos + length;
      // The last character of a field is paired with kEndMark instead: "AB" gives "ab" then "b"
      // followed by kEndMark.
      if (next >= text.size() || text[next] == kFieldBreak) {
        pair[length] = kEndMark;
        gram(std::string_view(pair, length + 1));
        pos = next;
        break;
      }
      // The next character is written right after the current one, so the pair is complete in
      // place.
      const std::size_t next_length = LoweredCharacter(text, next, pair + length);
      gram(std::string_view(pair, length + next_length));
      // The next character moves to the front for its own pair.
      std::copy_n(pair + length, next_length, pair);
      length = next_length;
      pos = next;
    }
  }
}

std::vector<std::string> QueryGrams(std::string_view query) {
  const std::string lowered = Lowered(query);
  const std::vector<std::string_view> characters = SplitCharacters(lowered);
  std::vector<std::string> grams;
  // A one-character query yields that character alone; an empty query yields no grams at all.
  if (characters.size() == 1) grams.emplace_back(characters[0]);
  for (std::size_t i = 1; i < characters.size(); ++i) {
    std::string gram(characters[i - 1]);
    gram += characters[i];
    grams.push_back(std::move(gram));
  }
  return grams;
}

bool IndexCanAnswer(std::string_view query) {
  // Queries containing any of these bytes cannot be matched through the grams.
  for (char mark : {'\0', kEndMark, kFieldBreak, kNulStandIn}) {
    if (query.find(mark) != std::string_view::npos) return false;
  }
  // A single byte of 0x80 or above is a lone lead byte, not a whole character the index could
  // hold.
  return !(query.size() == 1 && static_cast<unsigned char>(query[0]) >= 0x80);
}

bool FieldContains(std::string_view field, std::string_view query) {
  if (query.empty()) return true;
  const std::string lowered_query = Lowered(query);
  const std::string lowered_field = Lowered(field);
  // Lowering keeps every character's length, so boundaries stay where they were.
  std::size_t pos = 0;
  // The query is compared byte by byte at each character start, with both sides lowered.
  while (pos + lowered_query.size() <= lowered_field.size()) {
    if (lowered_field.compare(pos, lowered_query.size(), lowered_query) == 0) {
      // A query ending in a lone lead byte is no match for the character
      // that byte begins, as the index (which holds whole characters) says.
      std::size_t end = pos;
      while (end < pos + lowered_query.size()) end += text::CharLength(lowered_field, end);
      if (end == pos + lowered_query.size()) return true;
    }
    // The scan advances by whole characters, so a match never starts inside a two-byte character.
    pos += text::CharLength(lowered_field, pos);
  }
  return false;
}

}  // namespace quorvana::directory
