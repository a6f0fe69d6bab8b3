// The rules of a loaded recipe, as the engine runs them. Texts are GBK:
// the loader converts the recipe's UTF-8 once, so matching stays on the
// page's own bytes and byte positions and limits mean what they always did.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace re2 {
class RE2;
}

namespace quorvana::recipes {

// A text with "{Name}" places: a host setting's value, or during a link rule
// the link itself ("{link}") and the piece it took ("{piece}").
struct Template {
  enum class Kind { kText, kHost, kLink, kPiece };
  struct Part {
    Kind kind;
    std::string text;  // the text, or the host setting's key
  };
  std::vector<Part> parts;
};

// Bytes of a text at a fixed place: from byte `skip` (0-based), or
// `skip_length_of` bytes, or from just after the first `after` (nothing
// when it is absent); at most 255 bytes; then, when `before` is set, the
// part before its first occurrence (nothing when it is absent).
struct Piece {
  std::size_t skip = 0;
  std::optional<Template> skip_length_of;
  std::optional<Template> after;
  std::optional<std::string> before;
};

struct LinkRule {
  std::vector<Template> contains;      // all of them
  std::vector<Template> not_contains;  // none of them
  std::optional<Piece> piece;
  std::optional<Template> set;  // the link's new text
  std::vector<std::pair<std::string, std::string>> replace;
  bool queue = true;
  std::vector<std::string> queue_unless_piece_contains;
};

struct Step {
  enum class Kind {
    kTrim,         // bytes <= 32 off both ends
    kRemove,       // every `a` (ASCII case ignored)
    kReplace,      // every `a` by `b`
    kBefore,       // the part before the first `a`; nothing without one
    kBeforeOrAll,  // the same, the whole value without one
    kAfter,        // the part after the first `a`; nothing without one
    kThrough,      // up to and with the first `a`, trimmed; whole without one
    kMaxBytes,     // at most `bytes` bytes, never half a character
    kEmptyIf,      // nothing when the value is one of `list`
    kIfContains,   // `then` when the value holds `a`
  };
  Kind kind;
  std::string a;
  std::string b;
  std::size_t bytes = 0;
  std::vector<std::string> list;
  std::vector<Step> then;
};

// One label of a label rule: where the value starts on a line that
// carries it.
struct LabelRule {
  enum class Value { kAfterLabel, kAfterText, kLine, kNextLine, kFromLabel };
  std::vector<std::string> labels;  // synonyms: the first one the line holds
  bool at_line_start = false;       // else anywhere in the line
  Value value = Value::kAfterLabel;
  std::string after_text;  // kAfterText
  // The next line instead, as it is, when it holds this text (trimmed).
  std::string next_line_when_contains;
  std::vector<Step> steps;
};

enum class RegexSource { kText, kHtml, kMeta, kAddress };

struct FieldRule {
  enum class Kind { kLabels, kLineNumber, kAddressPiece, kRegex, kCss };
  Kind kind = Kind::kLabels;
  std::vector<std::string> when_address_contains;
  // A value found (a label present, an address condition met) ends the
  // field's rules even when it is empty; otherwise the first non-empty wins.
  bool final = false;
  std::vector<Step> steps;

  // kLabels: every line is tried; `last` picks the last line that carries
  // a label (on it the last label of the list), else the first.
  std::vector<LabelRule> labels;
  bool trimmed_lines = false;
  bool last = false;
  int line_number = 0;  // kLineNumber, 1-based
  // kAddressPiece: `piece` without host places; its `after` as text.
  Piece piece;
  std::optional<std::string> piece_after;
  // kRegex: over the page's text as UTF-8, the group's text back in GBK. Not
  // Latin-1 over the GBK bytes: there "." and a class such as [电话] would
  // match half characters, and a match could start on a trail byte.
  std::shared_ptr<const re2::RE2> regex;
  RegexSource source = RegexSource::kText;
  std::string meta_name;
  int group = 0;
  // kCss: checked at load, read only in the rendered page.
  std::string css;
  std::string attribute;
};

inline constexpr int kFieldCount = 9;
// The record's fields in the order the recipe names them.
inline constexpr std::array<const char*, kFieldCount> kFieldNames = {
    "company_name", "contact",     "phone",     "mobile", "fax",
    "web_site",     "member_code", "post_code", "address"};

struct ContactRules {
  std::array<std::vector<FieldRule>, kFieldCount> fields;
  std::vector<int> row_needs_any_of;  // field indexes
  std::vector<std::string> page_must_contain;
};

}  // namespace quorvana::recipes
