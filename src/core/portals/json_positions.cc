/*
 * Indexes a JSON text once, in the constructor: Value descends from the root pointer "", recording
 * the byte offset of every value in offsets_ and of every member's opening key quote in keys_.
 * Lookups then need no parsing. Find trims a pointer that was not recorded back to its nearest
 * recorded ancestor. PositionOf turns any such offset into a line and a column.
 */
#include "portals/json_positions.h"

namespace quorvana::recipes {

namespace {

// Deeper than any recipe; it only keeps a hostile text from exhausting the
// stack.
constexpr int kMaxDepth = 200;

// "~" and "/" in a key, escaped as JSON pointers write them.
std::string PointerToken(std::string_view key) {
  // For example, "a/b~c" becomes "a~1b~0c".
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

TextPosition PositionOf(std::string_view text, std::size_t offset) {
  TextPosition at;
  // Offsets past the end are clamped, so the result is the text's end position.
  if (offset > text.size()) offset = text.size();
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // not a continuation byte
      ++at.column;
    }
  }
  return at;
}

JsonPositions::JsonPositions(std::string_view text) : text_(text) { Value(""); }

std::size_t JsonPositions::KeyOffset(std::string pointer) const {
  auto found = keys_.find(pointer);
  // A pointer that names no member, such as an array element or the root, falls back to its
  // value's offset.
  return found != keys_.end() ? found->second : Offset(std::move(pointer));
}

std::size_t JsonPositions::Find(const std::map<std::string, std::size_t>& offsets,
                                std::string pointer) {
  // Drops the last segment until a pointer is found: "/a/b/3" tries "/a/b", then "/a", then "". An
  // empty text records nothing, so the result there is 0.
  while (true) {
    auto found = offsets.find(pointer);
    if (found != offsets.end()) return found->second;
    const std::size_t slash = pointer.rfind('/');
    if (slash == std::string::npos) return 0;
    pointer.resize(slash);
  }
}

void JsonPositions::SkipBlank() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++pos_;
    } else if (text_.substr(pos_, 2) == "//") {
      const std::size_t end = text_.find('\n', pos_);
      pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    } else if (text_.substr(pos_, 2) == "/*") {
      const std::size_t end = text_.find("*/", pos_ + 2);
      pos_ = end == std::string_view::npos ? text_.size() : end + 2;
    } else {
      return;
    }
  }
}

// The raw text of a string token, escapes left as written except \" and \\:
// keys with other escapes are not worth decoding for a position.
std::string JsonPositions::String() {
  std::string out;
  ++pos_;  // the opening quote
  while (pos_ < text_.size() && text_[pos_] != '"') {
    if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
    out += text_[pos_++];
  }
  ++pos_;  // the closing quote
  return out;
}

void JsonPositions::Value(const std::string& pointer) {
  SkipBlank();
  // Past kMaxDepth nothing more is recorded, and the deeper value is not skipped either.
  if (pos_ >= text_.size() || depth_ > kMaxDepth) return;
  // emplace keeps the first offset, so with a duplicate key the first occurrence wins.
  offsets_.emplace(pointer, pos_);
  const char c = text_[pos_];
  if (c == '{' || c == '[') {
    ++depth_;
    ++pos_;
    for (int index = 0;; ++index) {
      SkipBlank();
      if (pos_ >= text_.size()) return;
      if (text_[pos_] == '}' || text_[pos_] == ']') {
        ++pos_;
        break;
      }
      if (text_[pos_] == ',') {
        ++pos_;
        SkipBlank();
      }
      if (c == '{') {
        if (pos_ >= text_.size() || text_[pos_] != '"') return;
        const std::size_t key_at = pos_;
        // Under "/contact", the key "fields" gives "/contact/fields". key_at is the offset of its
        // opening quote.
        const std::string member = pointer + "/" + PointerToken(String());
        SkipBlank();
        if (pos_ >= text_.size() || text_[pos_] != ':') return;
        ++pos_;
        keys_.emplace(member, key_at);
        Value(member);
      } else {
        // Array elements are numbered from 0 in order: "[1,2]" yields "/0" and "/1".
        Value(pointer + "/" + std::to_string(index));
      }
    }
    --depth_;
  } else if (c == '"') {
    String();
  } else {
    // A number, true, false or null runs up to the next delimiter, blank or "/".
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']' &&
           text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != '\r' &&
           text_[pos_] != '\t' && text_[pos_] != '/') {
      ++pos_;
    }
  }
}

}  // namespace quorvana::recipes
