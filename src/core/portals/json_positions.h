// Where each value of a JSON text stands, so that a recipe error found after
// parsing (an unknown key, a wrong type, a bad pattern) can name its line and
// column. The JSON parser keeps no positions of its own.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace quorvana::recipes {

// 1-based; the column counts characters (UTF-8), as editors do.
struct TextPosition {
  int line = 1;
  int column = 1;
};

TextPosition PositionOf(std::string_view text, std::size_t offset);

// Byte offsets by JSON pointer ("/contact/fields/phone/0/label") of each
// value and of each member's key. Comments ("//" and "/* */") are skipped. Meant for a text the
// parser has accepted; on anything else it stops quietly with what it found.
class JsonPositions {
 public:
  explicit JsonPositions(std::string_view text);

  // The offset of the value at `pointer`, or of the nearest enclosing value
  // found.
  std::size_t Offset(std::string pointer) const { return Find(offsets_, std::move(pointer)); }
  // The offset of the member's key; of its value when `pointer` is no member.
  std::size_t KeyOffset(std::string pointer) const;

 private:
  void SkipBlank();
  void Value(const std::string& pointer);
  std::string String();
  static std::size_t Find(const std::map<std::string, std::size_t>& offsets, std::string pointer);

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::map<std::string, std::size_t> offsets_;
  std::map<std::string, std::size_t> keys_;
};

}  // namespace quorvana::recipes
