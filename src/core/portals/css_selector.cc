/*
 * Checks a selector's grammar by recursive descent over one shared cursor, pos_. Run walks the
 * comma-separated list, Complex walks combinators between compounds, and Compound walks type, id,
 * class, attribute and pseudo parts. Each part returns false on failure after recording a problem
 * with the cursor's offset. Only the first problem is kept, and callers unwind by returning false
 * until Run hands that problem back.
 */
#include "portals/css_selector.h"

namespace quorvana::recipes {

namespace {

// Bytes at or above 0x80 count as name bytes, so names in UTF-8 or GBK pass without being decoded.
bool IsNameByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || u >= 0x80;
}

class SelectorCheck {
 public:
  explicit SelectorCheck(std::string_view s) : s_(s) {}

  std::optional<CssProblem> Run() {
    while (true) {
      Blank();
      // Complex has already recorded the problem before returning false.
      if (!Complex()) return problem_;
      Blank();
      if (pos_ == s_.size()) return std::nullopt;
      if (s_[pos_] != ',') return Fail("expected ',' or the end of the selector");
      ++pos_;
    }
  }

 private:
  bool Complex() {
    if (!Compound()) return false;
    while (true) {
      // A descendant combinator is only whitespace. If Blank moved the cursor and no ">", "+" or
      // "~" follows, another compound is expected.
      const std::size_t before = pos_;
      Blank();
      // A ")" ends the complex selector. At the top level, Run then reports that a ',' or the end
      // was expected.
      if (pos_ == s_.size() || s_[pos_] == ',' || s_[pos_] == ')') return true;
      if (s_[pos_] == '>' || s_[pos_] == '+' || s_[pos_] == '~') {
        ++pos_;
        Blank();
      } else if (pos_ == before) {
        return Refuse("unexpected '" + std::string(1, s_[pos_]) + "'");
      }
      if (!Compound()) return false;
    }
  }

  bool Compound() {
    bool any = false;
    if (pos_ < s_.size() && s_[pos_] == '*') {
      ++pos_;
      any = true;
    } else if (Name()) {
      any = true;
    }
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '#' || c == '.') {
        ++pos_;
        if (!Name()) return Refuse(std::string("a name must follow '") + c + "'");
      } else if (c == '[') {
        if (!Attribute()) return false;
      } else if (c == ':') {
        if (!Pseudo()) return false;
      } else {
        break;
      }
      any = true;
    }
    // A compound that matched nothing is the error, for example the empty tail of "a > ".
    if (!any) {
      Fail(pos_ == s_.size() ? "the selector ends where one was expected"
                             : "unexpected '" + std::string(1, s_[pos_]) + "'");
    }
    return any;
  }

  bool Attribute() {
    ++pos_;  // "["
    Blank();
    if (!Name()) return Refuse("an attribute name must follow '['");
    Blank();
    if (pos_ < s_.size() && s_[pos_] != ']') {
      // A one-byte operator may precede "=", as in "[href^=x]". The find only counts if it lands
      // on the current byte.
      if (s_.find_first_of("~^$*|", pos_) == pos_) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != '=') return Refuse("expected ']' or '='");
      ++pos_;
      Blank();
      if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) {
        // A quoted value runs to the next quote of the same kind.
        const std::size_t end = s_.find(s_[pos_], pos_ + 1);
        if (end == std::string_view::npos) return Refuse("unclosed quote");
        pos_ = end + 1;
      } else if (!Name()) {
        return Refuse("expected a value after '='");
      }
      Blank();
      // An optional case flag follows the value, as in "[type=a i]".
      if (pos_ < s_.size() && (s_[pos_] == 'i' || s_[pos_] == 's')) {
        ++pos_;
        Blank();
      }
    }
    if (pos_ >= s_.size() || s_[pos_] != ']') return Refuse("expected ']'");
    ++pos_;
    return true;
  }

  bool Pseudo() {
    ++pos_;
    // A second ":" makes it a pseudo-element, such as "::before".
    if (pos_ < s_.size() && s_[pos_] == ':') ++pos_;
    if (!Name()) return Refuse("a name must follow ':'");
    if (pos_ < s_.size() && s_[pos_] == '(') {
      // The argument: a selector list for :not/:is/:has..., any balanced
      // text (an+b, a language) for the rest.
      int depth = 0;
      for (; pos_ < s_.size(); ++pos_) {
        if (s_[pos_] == '(') ++depth;
        if (s_[pos_] == ')' && --depth == 0) break;
      }
      if (pos_ >= s_.size()) return Refuse("unclosed '('");
      ++pos_;
    }
    return true;
  }

  bool Name() {
    const std::size_t start = pos_;
    // One leading "-" is allowed, but a digit may not start the name, with or without it: both
    // "1a" and "-1a" fail.
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    if (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      pos_ = start;
      return false;
    }
    while (pos_ < s_.size() && (IsNameByte(s_[pos_]) || s_[pos_] == '\\')) {
      // A backslash takes the next byte with it, whatever that byte is.
      if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
      ++pos_;
    }
    // A lone "-" is no name. On failure the cursor goes back to the start, so the caller reports
    // the problem there.
    if (pos_ == start || (pos_ == start + 1 && s_[start] == '-')) {
      pos_ = start;
      return false;
    }
    return true;
  }

  void Blank() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n')) ++pos_;
  }

  bool Refuse(std::string what) {
    Fail(std::move(what));
    return false;
  }

  std::optional<CssProblem> Fail(std::string what) {
    // Later calls leave the first, innermost problem in place and only return it.
    if (!problem_) problem_ = CssProblem{pos_, std::move(what)};
    return problem_;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::optional<CssProblem> problem_;
};

}  // namespace

std::optional<CssProblem> CheckCssSelector(std::string_view selector) {
  return SelectorCheck(selector).Run();
}

}  // namespace quorvana::recipes
