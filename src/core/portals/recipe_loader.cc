/*
 * Turns one recipe's JSON text into a Portal, checking every value before it is used and throwing
 * Error with "FILE:LINE:COLUMN: what is wrong" at the first problem. RecipeReader::Read parses the
 * text and checks the top-level keys. It then reads, in order, the name, the hosts, login, search,
 * links, contact and verification. That order matters: the host keys gathered by ReadHosts are
 * what templates, RequireHost and the verification key are checked against. Link and contact rules
 * are kept in shared pointers that the portal's closures capture and hand to the recipe engine, so
 * one parsed recipe serves every harvest and page. LoadRecipe wraps the reader and adds the file
 * name to any stray library exception.
 */
#include "portals/recipe_loader.h"

#include <re2/re2.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "io/error.h"
#include "portals/block_markers.h"
#include "portals/css_selector.h"
#include "portals/json_positions.h"
#include "portals/recipe_engine.h"
#include "portals/recipe_rules.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

using nlohmann::json;
using namespace recipes;

// Enough for any pattern a recipe needs; a pattern that wants more is
// refused at load rather than slowing every page.
constexpr int64_t kRegexMemory = 2 << 20;
// Group 9 plus group 0 fills exactly the ten StringPieces that the engine's RegexValue passes to
// RE2::Match, so a larger group could not be captured there.
constexpr std::size_t kMaxRegexGroup = 9;
// "if_contains" steps within each other: more is no recipe's need, and the
// engine's recursion stays shallow.
constexpr int kMaxStepDepth = 8;

// Holds the per-recipe state built while reading: gbk_name_ and host_keys_. Checks of host places
// and keys only see what ReadHosts has already added.
class RecipeReader {
 public:
  // text_ is a view, so the caller's text must outlive the reader. file_ is used only to prefix
  // messages.
  RecipeReader(std::string_view text, const std::string& file, const KeyOwner& key_owner)
      : text_(text), file_(file), key_owner_(key_owner) {}

  // `source` is stored as given in portal.source.
  Portal Read(const std::string& source);

 private:
  // At the value of `pointer`; FailKey: at its key.
  [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
    // Pointers are JSON-pointer paths built by the callers, "" for the root and "/links/0/set" for
    // a nested value. Every failure throws, so the text is scanned for positions at most once per
    // recipe.
    FailAt(JsonPositions(text_).Offset(pointer), what);
  }
  [[noreturn]] void FailKey(const std::string& pointer, const std::string& what) const {
    FailAt(JsonPositions(text_).KeyOffset(pointer), what);
  }
  // Turns a byte offset into line and column, giving the message form that LoadUserRecipes reports
  // per file.
  [[noreturn]] void FailAt(std::size_t offset, const std::string& what) const {
    const TextPosition at = PositionOf(text_, offset);
    throw Error(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                what);
  }

  // An object with only `keys`; `required` of them must be there.
  const json& Object(const json& j, const std::string& p, std::initializer_list<const char*> keys,
                     std::initializer_list<const char*> required = {}) const;
  // Used for optional keys. Required keys are read with operator[] only after Object has confirmed
  // that they are present.
  static const json* Member(const json& j, const char* key) {
    auto found = j.find(key);
    return found == j.end() ? nullptr : &*found;
  }
  // Keeps the text as UTF-8. Used for keys, host names, selectors and regular expressions, which
  // are compared or compiled as written.
  std::string Utf8(const json& j, const std::string& p) const;
  // GBK, as the pages are; `allow_empty` for values that may be "".
  std::string Gbk(const json& j, const std::string& p, bool allow_empty = false) const;
  // Takes one text or an array of texts. An empty array gives an empty list without error, so
  // callers that need an entry check for themselves.
  std::vector<std::string> GbkList(const json& j, const std::string& p) const;
  bool Bool(const json& j, const std::string& p) const;
  // Bounds are inclusive. A value outside them, or one too large for long long, fails with the
  // range in the message.
  long long Integer(const json& j, const std::string& p, long long low, long long high) const;
  std::string Choice(const json& j, const std::string& p,
                     std::initializer_list<const char*> choices) const;

  // Not const: each key it accepts goes into host_keys_.
  void ReadHosts(const json& j, const std::string& p, Portal& portal);
  void RequireHost(const json& j, const std::string& p) const;
  Template ReadTemplate(const json& j, const std::string& p, bool in_link_rule,
                        bool piece_allowed) const;
  std::vector<Template> TemplateList(const json& j, const std::string& p) const;
  Piece ReadPiece(const json& j, const std::string& p, bool in_link_rule) const;
  LinkRule ReadLinkRule(const json& j, const std::string& p) const;
  std::vector<Step> ReadSteps(const json& j, const std::string& p, int depth = 0) const;
  Step ReadStep(const json& j, const std::string& p, int depth) const;
  LabelRule ReadLabelRule(const json& j, const std::string& p, bool nested) const;
  FieldRule ReadFieldRule(const json& j, const std::string& p) const;
  ContactRules ReadContact(const json& j, const std::string& p) const;
  int FieldIndex(const json& j, const std::string& p) const;

  // Error offsets are byte offsets into this text.
  std::string_view text_;
  std::string file_;
  // Fails at `p` when the key callback names another holder of `key`.
  void RequireFreeKey(const std::string& key, const std::string& p) const;

  // May be empty, and then no key is checked against other portals. A non-empty answer is the GBK
  // name of the portal holding the key.
  const KeyOwner& key_owner_;
  // Set in Read before ReadHosts, because RequireFreeKey passes it to the key callback.
  std::string gbk_name_;
  // Filled in the list order of "hosts". An alias may only name a key that is already here, so it
  // must point backwards.
  std::set<std::string, std::less<>> host_keys_;
};

// The owner's name comes back in GBK and is converted so that the message is UTF-8 like the rest.
void RecipeReader::RequireFreeKey(const std::string& key, const std::string& p) const {
  if (!key_owner_) return;
  const std::string owner = key_owner_(gbk_name_, key);
  if (!owner.empty()) Fail(p, "the key \"" + key + "\" belongs to " + text::GbkToUtf8(owner));
}

// Unknown keys are checked first and reported at their key. Missing required keys are reported at
// the object's value. Returning `j` lets callers check and bind in one line.
const json& RecipeReader::Object(const json& j, const std::string& p,
                                 std::initializer_list<const char*> keys,
                                 std::initializer_list<const char*> required) const {
  if (!j.is_object()) Fail(p, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* key : keys) known = known || it.key() == key;
    if (!known) FailKey(p + "/" + it.key(), "unknown key \"" + it.key() + "\"");
  }
  for (const char* key : required) {
    if (!j.contains(key)) Fail(p, std::string("missing \"") + key + "\"");
  }
  return j;
}

std::string RecipeReader::Utf8(const json& j, const std::string& p) const {
  if (!j.is_string()) Fail(p, "expected a text");
  return j.get<std::string>();
}

std::string RecipeReader::Gbk(const json& j, const std::string& p, bool allow_empty) const {
  std::string utf8 = Utf8(j, p);
  // An empty text is allowed only where a caller passes allow_empty: replacement texts ("by") and
  // the optional search address texts.
  if (utf8.empty() && !allow_empty) Fail(p, "expected a text that is not empty");
  std::string gbk = text::Utf8ToGbk(utf8);
  // "?" stands for what GBK cannot hold: such a text never matches a page.
  if (text::GbkToUtf8(gbk) != utf8) Fail(p, "the text holds characters that GBK cannot write");
  return gbk;
}

std::vector<std::string> RecipeReader::GbkList(const json& j, const std::string& p) const {
  std::vector<std::string> out;
  if (j.is_string()) {
    out.push_back(Gbk(j, p));
    return out;
  }
  if (!j.is_array()) Fail(p, "expected a text or a list of texts");
  for (std::size_t i = 0; i < j.size(); ++i) out.push_back(Gbk(j[i], p + "/" + std::to_string(i)));
  return out;
}

bool RecipeReader::Bool(const json& j, const std::string& p) const {
  if (!j.is_boolean()) Fail(p, "expected true or false");
  return j.get<bool>();
}

long long RecipeReader::Integer(const json& j, const std::string& p, long long low,
                                long long high) const {
  if (!j.is_number_integer()) Fail(p, "expected a whole number");
  // A whole number above 2^62 can only be read as unsigned. It is marked huge and reported with
  // the range instead of being converted. For example, 18446744073709551615 as "/page/first" gives
  // "expected a number from -1000000 to 1000000".
  const bool huge = j.is_number_unsigned() && j.get<unsigned long long>() > 1ULL << 62;
  const long long value = huge ? high : j.get<long long>();
  if (huge || value < low || value > high) {
    Fail(p, "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

std::string RecipeReader::Choice(const json& j, const std::string& p,
                                 std::initializer_list<const char*> choices) const {
  // The message lists every choice; for {"first", "last"} it reads: expected one of "first",
  // "last". Fail does not return, so no value is needed after the loop.
  std::string value = Utf8(j, p);
  std::string all;
  for (const char* choice : choices) {
    if (value == choice) return value;
    all += all.empty() ? "" : ", ";
    all += std::string("\"") + choice + "\"";
  }
  Fail(p, "expected one of " + all);
}

// ASCII letters, digits and '_' only, not empty. The same test is used for host keys and the
// verification key.
bool IsHostKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

bool IsHostName(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '-' || c == ':'))
      return false;
  }
  return true;
}

// Each entry is either an alias of an earlier key, with no default of its own, or a key with a
// host-name default. "must_end_with" is checked against the default only. An alias has no default,
// so its ending is not checked here.
void RecipeReader::ReadHosts(const json& j, const std::string& p, Portal& portal) {
  if (!j.is_array()) Fail(p, "expected a list of host settings");
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string q = p + "/" + std::to_string(i);
    Object(j[i], q, {"key", "default", "alias_of", "must_end_with"}, {"key"});
    HostSetting setting;
    setting.key = Utf8(j[i]["key"], q + "/key");
    if (!IsHostKey(setting.key)) Fail(q + "/key", "a host key is letters, digits and '_'");
    // The duplicate check comes before the owner check, so a key repeated within one recipe is
    // reported as such rather than as belonging to another portal.
    if (!host_keys_.insert(setting.key).second) Fail(q + "/key", "this key is already listed");
    RequireFreeKey(setting.key, q + "/key");
    if (const json* alias = Member(j[i], "alias_of")) {
      setting.alias_of = Utf8(*alias, q + "/alias_of");
      if (j[i].contains("default")) Fail(q + "/default", "an alias takes its key's value");
      if (!host_keys_.contains(setting.alias_of)) {
        Fail(q + "/alias_of", "no host setting \"" + setting.alias_of + "\" listed before");
      }
    } else {
      if (!j[i].contains("default")) Fail(q, "missing \"default\"");
      setting.default_value = Utf8(j[i]["default"], q + "/default");
      if (!IsHostName(setting.default_value)) Fail(q + "/default", "expected a host name");
    }
    if (const json* ending = Member(j[i], "must_end_with")) {
      setting.required_ending = Utf8(*ending, q + "/must_end_with");
      if (!setting.default_value.empty() &&
          !setting.default_value.ends_with(setting.required_ending))
        Fail(q + "/default", "the default does not end in \"" + setting.required_ending + "\"");
    }
    portal.host_settings.push_back(std::move(setting));
  }
}

// Only checks the key. Callers then read the same value again with get<std::string>(), which is
// sound because it has just been shown to be a text.
void RecipeReader::RequireHost(const json& j, const std::string& p) const {
  const std::string key = Utf8(j, p);
  if (!host_keys_.contains(key)) Fail(p, "no host setting \"" + key + "\"");
}

// Splits the text into plain parts and {place} parts. Example with host key "www": "{www}/list"
// gives open 0 == pos, so there is no text part. Close is 4, name "www" becomes a host part and
// pos becomes 5. The next find fails, so "/list" becomes a text part and the loop ends. There is
// no escape for a literal '{', but a lone '}' stays text.
Template RecipeReader::ReadTemplate(const json& j, const std::string& p, bool in_link_rule,
                                    bool piece_allowed) const {
  Gbk(j, p);  // checks the text
  // Braces are found in the UTF-8 text: a GBK trail byte may be a brace.
  const std::string utf8 = j.get<std::string>();
  Template t;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t open = utf8.find('{', pos);
    // open is npos when no brace remains, and then the text part runs to the end.
    if (open != pos) {
      t.parts.push_back({Template::Kind::kText, text::Utf8ToGbk(utf8.substr(pos, open - pos))});
      if (open == std::string::npos) break;
    }
    // A '{' inside the braces becomes part of the name and then fails as an unknown place.
    const std::size_t close = utf8.find('}', open);
    if (close == std::string::npos) Fail(p, "a '{' without its '}'");
    const std::string name = utf8.substr(open + 1, close - open - 1);
    if (name == "link" && in_link_rule) {
      t.parts.push_back({Template::Kind::kLink, {}});
    } else if (name == "piece" && piece_allowed) {
      t.parts.push_back({Template::Kind::kPiece, {}});
    } else if (host_keys_.contains(name)) {
      t.parts.push_back({Template::Kind::kHost, name});
    } else {
      Fail(p, "unknown place {" + name + "}");
    }
    pos = close + 1;
  }
  return t;
}

// Texts for "contains" and "not_contains" may name hosts but never {link} or {piece}.
std::vector<Template> RecipeReader::TemplateList(const json& j, const std::string& p) const {
  std::vector<Template> out;
  if (j.is_string()) {
    out.push_back(ReadTemplate(j, p, false, false));
    return out;
  }
  if (!j.is_array()) Fail(p, "expected a text or a list of texts");
  for (std::size_t i = 0; i < j.size(); ++i) {
    out.push_back(ReadTemplate(j[i], p + "/" + std::to_string(i), false, false));
  }
  return out;
}

// At most one of "skip", "skip_length_of" and "after" may be given. "before" is plain GBK text
// with no places and may be added to any of them.
Piece RecipeReader::ReadPiece(const json& j, const std::string& p, bool in_link_rule) const {
  Object(j, p, {"skip", "skip_length_of", "after", "before"});
  Piece piece;
  int starts = 0;
  if (const json* skip = Member(j, "skip")) {
    piece.skip = static_cast<std::size_t>(Integer(*skip, p + "/skip", 0, 1 << 20));
    ++starts;
  }
  if (const json* of = Member(j, "skip_length_of")) {
    // skip_length_of expands host places, and only link rules expand hosts.
    if (!in_link_rule) Fail(p + "/skip_length_of", "only a link rule takes this");
    piece.skip_length_of = ReadTemplate(*of, p + "/skip_length_of", false, false);
    ++starts;
  }
  if (const json* after = Member(j, "after")) {
    piece.after = ReadTemplate(*after, p + "/after", false, false);
    ++starts;
  }
  if (starts > 1) Fail(p, "give one of \"skip\", \"skip_length_of\" and \"after\"");
  if (const json* before = Member(j, "before")) piece.before = Gbk(*before, p + "/before");
  return piece;
}

// The piece is read before "set" because whether {piece} is allowed in "set" depends on it.
// "queue_unless_piece_contains" likewise needs a piece.
LinkRule RecipeReader::ReadLinkRule(const json& j, const std::string& p) const {
  Object(j, p,
         {"contains", "not_contains", "piece", "set", "replace", "queue",
          "queue_unless_piece_contains"});
  LinkRule rule;
  if (const json* x = Member(j, "contains")) rule.contains = TemplateList(*x, p + "/contains");
  if (const json* x = Member(j, "not_contains")) {
    rule.not_contains = TemplateList(*x, p + "/not_contains");
  }
  if (const json* x = Member(j, "piece")) rule.piece = ReadPiece(*x, p + "/piece", true);
  if (const json* x = Member(j, "set")) {
    rule.set = ReadTemplate(*x, p + "/set", true, rule.piece.has_value());
  }
  if (const json* x = Member(j, "replace")) {
    if (!x->is_array()) Fail(p + "/replace", "expected a list of [text, by] pairs");
    for (std::size_t i = 0; i < x->size(); ++i) {
      const std::string q = p + "/replace/" + std::to_string(i);
      const json& pair = (*x)[i];
      if (!pair.is_array() || pair.size() != 2) Fail(q, "expected [text, by]");
      // The text to replace must not be empty; its replacement may be.
      rule.replace.emplace_back(Gbk(pair[0], q + "/0"), Gbk(pair[1], q + "/1", true));
    }
  }
  if (const json* x = Member(j, "queue")) rule.queue = Bool(*x, p + "/queue");
  if (const json* x = Member(j, "queue_unless_piece_contains")) {
    if (!rule.piece) Fail(p + "/queue_unless_piece_contains", "the rule takes no piece");
    rule.queue_unless_piece_contains = GbkList(*x, p + "/queue_unless_piece_contains");
  }
  return rule;
}

// depth starts at 0 and each "if_contains" adds one, so lists at depth 0 to 8 are read and a list
// at depth 9 fails. That allows eight nested "if_contains" steps.
std::vector<Step> RecipeReader::ReadSteps(const json& j, const std::string& p, int depth) const {
  if (!j.is_array()) Fail(p, "expected a list of steps");
  if (depth > kMaxStepDepth) Fail(p, "steps nested too deep");
  std::vector<Step> steps;
  for (std::size_t i = 0; i < j.size(); ++i) {
    steps.push_back(ReadStep(j[i], p + "/" + std::to_string(i), depth));
  }
  return steps;
}

// A step is the text "trim", an object with "if_contains" and "then", or an object with one key,
// e.g. {"replace": ["-", ""]}.
Step RecipeReader::ReadStep(const json& j, const std::string& p, int depth) const {
  Step step{};
  if (j.is_string()) {
    if (j.get<std::string>() != "trim") Fail(p, "unknown step \"" + j.get<std::string>() + "\"");
    step.kind = Step::Kind::kTrim;
    return step;
  }
  if (!j.is_object()) Fail(p, "expected a step");
  // Tested before the one-key rule because this form carries two keys.
  if (j.contains("if_contains")) {
    Object(j, p, {"if_contains", "then"}, {"then"});
    step.kind = Step::Kind::kIfContains;
    step.a = Gbk(j["if_contains"], p + "/if_contains");
    step.then = ReadSteps(j["then"], p + "/then", depth + 1);
    return step;
  }
  if (j.size() != 1) Fail(p, "a step is one key and its value");
  const std::string key = j.begin().key();
  const json& v = j.begin().value();
  const std::string q = p + "/" + key;
  // Each of these steps takes one non-empty GBK text into `a`.
  static const std::pair<const char*, Step::Kind> kTextSteps[] = {
      {"remove", Step::Kind::kRemove},
      {"before", Step::Kind::kBefore},
      {"before_or_all", Step::Kind::kBeforeOrAll},
      {"after", Step::Kind::kAfter},
      {"through", Step::Kind::kThrough},
  };
  for (const auto& [name, kind] : kTextSteps) {
    if (key == name) {
      step.kind = kind;
      step.a = Gbk(v, q);
      return step;
    }
  }
  if (key == "replace") {
    if (!v.is_array() || v.size() != 2) Fail(q, "expected [text, by]");
    step.kind = Step::Kind::kReplace;
    step.a = Gbk(v[0], q + "/0");
    step.b = Gbk(v[1], q + "/1", true);
  } else if (key == "max_bytes") {
    step.kind = Step::Kind::kMaxBytes;
    // Up to 1 << 20, that is 1,048,576 bytes.
    step.bytes = static_cast<std::size_t>(Integer(v, q, 0, 1 << 20));
  } else if (key == "empty_if") {
    step.kind = Step::Kind::kEmptyIf;
    step.list = GbkList(v, q);
  } else {
    Fail(q, "unknown step \"" + key + "\"");
  }
  return step;
}

// With nested false, `j` is the field rule itself. Its "steps" then belong to the field rule,
// which is why they are read here only for entries of a "labels" list. "label" is present in both
// cases: the kind test or Object has required it.
LabelRule RecipeReader::ReadLabelRule(const json& j, const std::string& p, bool nested) const {
  LabelRule label_rule;
  label_rule.labels = GbkList(j["label"], p + "/label");
  if (label_rule.labels.empty()) Fail(p + "/label", "expected at least one label");
  if (const json* x = Member(j, "match")) {
    label_rule.at_line_start = Choice(*x, p + "/match", {"anywhere", "line_start"}) == "line_start";
  }
  // "after_label" sets nothing, so it keeps LabelRule's own default.
  if (const json* x = Member(j, "value")) {
    const std::string v =
        Choice(*x, p + "/value", {"after_label", "after", "line", "next_line", "from_label"});
    if (v == "after") label_rule.value = LabelRule::Value::kAfterText;
    if (v == "line") label_rule.value = LabelRule::Value::kLine;
    if (v == "next_line") label_rule.value = LabelRule::Value::kNextLine;
    if (v == "from_label") label_rule.value = LabelRule::Value::kFromLabel;
  }
  // "after" and "value": "after" must come together; either one alone fails.
  if (const json* x = Member(j, "after")) {
    if (label_rule.value != LabelRule::Value::kAfterText)
      Fail(p + "/after", "only with \"value\": \"after\"");
    label_rule.after_text = Gbk(*x, p + "/after");
  } else if (label_rule.value == LabelRule::Value::kAfterText) {
    Fail(p, "\"value\": \"after\" needs \"after\"");
  }
  if (const json* x = Member(j, "next_line_when_contains")) {
    label_rule.next_line_when_contains = Gbk(*x, p + "/next_line_when_contains");
  }
  if (nested) {
    if (const json* x = Member(j, "steps")) label_rule.steps = ReadSteps(*x, p + "/steps");
  }
  return label_rule;
}

// The kind is whichever of kKinds is present, and exactly one must be. Each kind then has its own
// set of allowed keys. "when_address_contains", "final" and "steps" are common to all kinds.
FieldRule RecipeReader::ReadFieldRule(const json& j, const std::string& p) const {
  if (!j.is_object()) Fail(p, "expected a rule");
  static const char* const kKinds[] = {"label",         "labels", "line_number",
                                       "address_piece", "regex",  "css"};
  const char* kind = nullptr;
  // A second kind is reported at the key that comes later in kKinds, naming the earlier one.
  for (const char* k : kKinds) {
    if (!j.contains(k)) continue;
    if (kind) {
      FailKey(p + "/" + k, std::string("a rule has one kind; it is \"") + kind + "\" already");
    }
    kind = k;
  }
  if (!kind) {
    Fail(p,
         "a rule needs one of \"label\", \"labels\", \"line_number\", \"address_piece\", "
         "\"regex\", \"css\"");
  }
  const std::string k = kind;
  FieldRule rule;
  if (k == "label") {
    Object(j, p,
           {"label", "match", "value", "after", "next_line_when_contains", "lines", "pick",
            "when_address_contains", "final", "steps"});
  } else if (k == "labels") {
    Object(j, p, {"labels", "lines", "pick", "when_address_contains", "final", "steps"});
  } else if (k == "line_number") {
    Object(j, p, {"line_number", "when_address_contains", "final", "steps"});
  } else if (k == "address_piece") {
    Object(j, p, {"address_piece", "when_address_contains", "final", "steps"});
  } else if (k == "regex") {
    Object(j, p, {"regex", "in", "meta", "group", "when_address_contains", "final", "steps"});
  } else {
    Object(j, p, {"css", "attribute", "when_address_contains", "final", "steps"});
  }
  if (const json* x = Member(j, "when_address_contains")) {
    rule.when_address_contains = GbkList(*x, p + "/when_address_contains");
  }
  if (const json* x = Member(j, "final")) rule.final = Bool(*x, p + "/final");
  if (const json* x = Member(j, "steps")) rule.steps = ReadSteps(*x, p + "/steps");
  if (k == "label" || k == "labels") {
    rule.kind = FieldRule::Kind::kLabels;
    if (const json* x = Member(j, "lines")) {
      rule.trimmed_lines = Choice(*x, p + "/lines", {"as_read", "trimmed"}) == "trimmed";
    }
    if (const json* x = Member(j, "pick")) {
      rule.last = Choice(*x, p + "/pick", {"first", "last"}) == "last";
    }
    if (k == "label") {
      rule.labels.push_back(ReadLabelRule(j, p, false));
    } else {
      const json& list = j["labels"];
      if (!list.is_array() || list.empty()) Fail(p + "/labels", "expected a list of labels");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string q = p + "/labels/" + std::to_string(i);
        Object(list[i], q, {"label", "match", "value", "after", "next_line_when_contains", "steps"},
               {"label"});
        rule.labels.push_back(ReadLabelRule(list[i], q, true));
      }
    }
  } else if (k == "line_number") {
    rule.kind = FieldRule::Kind::kLineNumber;
    // Counted from 1. The engine reads line line_number - 1.
    rule.line_number = static_cast<int>(Integer(j["line_number"], p + "/line_number", 1, 1 << 30));
  } else if (k == "address_piece") {
    rule.kind = FieldRule::Kind::kAddressPiece;
    rule.piece = ReadPiece(j["address_piece"], p + "/address_piece", false);
    // Address pieces expand no hosts, so "after" must be one plain text part. A non-empty checked
    // text that has no place gives exactly one kText part.
    if (rule.piece.after) {
      const Template& after = *rule.piece.after;
      if (after.parts.size() != 1 || after.parts[0].kind != Template::Kind::kText) {
        Fail(p + "/address_piece/after", "a host place is for link rules only");
      }
      rule.piece_after = after.parts[0].text;
    }
  } else if (k == "regex") {
    rule.kind = FieldRule::Kind::kRegex;
    // Kept as UTF-8 because the engine matches the page text and address after converting them to
    // UTF-8. log_errors is off, so a bad pattern only yields the message below.
    const std::string pattern = Utf8(j["regex"], p + "/regex");
    RE2::Options options;
    options.set_max_mem(kRegexMemory);
    options.set_log_errors(false);
    auto regex = std::make_shared<const RE2>(pattern, options);
    if (!regex->ok()) Fail(p + "/regex", "bad regular expression: " + regex->error());
    rule.regex = regex;
    // "text" sets nothing and keeps the default source.
    if (const json* x = Member(j, "in")) {
      const std::string in = Choice(*x, p + "/in", {"text", "html", "meta", "address"});
      if (in == "html") rule.source = RegexSource::kHtml;
      if (in == "meta") rule.source = RegexSource::kMeta;
      if (in == "address") rule.source = RegexSource::kAddress;
    }
    if (const json* x = Member(j, "meta")) {
      if (rule.source != RegexSource::kMeta) Fail(p + "/meta", "only with \"in\": \"meta\"");
      rule.meta_name = Utf8(*x, p + "/meta");
    } else if (rule.source == RegexSource::kMeta) {
      Fail(p, "\"in\": \"meta\" needs \"meta\": the tag's name");
    }
    if (const json* x = Member(j, "group")) {
      rule.group = static_cast<int>(Integer(*x, p + "/group", 0, kMaxRegexGroup));
    }
    // Group 0 is the whole match, so it is valid for any pattern.
    if (rule.group > regex->NumberOfCapturingGroups()) {
      Fail(p + "/group",
           "the expression has " + std::to_string(regex->NumberOfCapturingGroups()) + " groups");
    }
  } else {
    rule.kind = FieldRule::Kind::kCss;
    rule.css = Utf8(j["css"], p + "/css");
    // The problem offset counts from 0; the message counts characters from 1.
    if (auto problem = CheckCssSelector(rule.css)) {
      Fail(p + "/css", "bad CSS selector at character " + std::to_string(problem->offset + 1) +
                           ": " + problem->what);
    }
    if (const json* x = Member(j, "attribute")) rule.attribute = Utf8(*x, p + "/attribute");
  }
  return rule;
}

// The index found here is the one the engine's FieldOf turns into a record member, so kFieldNames
// must follow FieldOf's order.
int RecipeReader::FieldIndex(const json& j, const std::string& p) const {
  const std::string name = Utf8(j, p);
  for (int i = 0; i < kFieldCount; ++i) {
    if (name == kFieldNames[static_cast<std::size_t>(i)]) return i;
  }
  Fail(p, "no field \"" + name + "\"");
}

// Each field's rules keep their list order. The engine tries them in that order and takes the
// first non-empty value, or the first from a "final" rule. "row_needs_any_of" must name at least
// one field.
ContactRules RecipeReader::ReadContact(const json& j, const std::string& p) const {
  Object(j, p, {"fields", "row_needs_any_of", "page_must_contain"}, {"fields", "row_needs_any_of"});
  ContactRules rules;
  const json& fields = j["fields"];
  const std::string fp = p + "/fields";
  if (!fields.is_object()) Fail(fp, "expected an object of fields");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string q = fp + "/" + it.key();
    int index = -1;
    for (int i = 0; i < kFieldCount; ++i) {
      if (it.key() == kFieldNames[static_cast<std::size_t>(i)]) index = i;
    }
    if (index < 0) FailKey(q, "no field \"" + it.key() + "\"");
    if (!it.value().is_array()) Fail(q, "expected a list of rules");
    for (std::size_t i = 0; i < it.value().size(); ++i) {
      rules.fields[static_cast<std::size_t>(index)].push_back(
          ReadFieldRule(it.value()[i], q + "/" + std::to_string(i)));
    }
  }
  const json& needs = j["row_needs_any_of"];
  if (!needs.is_array() || needs.empty()) {
    Fail(p + "/row_needs_any_of", "expected a list of field names");
  }
  for (std::size_t i = 0; i < needs.size(); ++i) {
    rules.row_needs_any_of.push_back(
        FieldIndex(needs[i], p + "/row_needs_any_of/" + std::to_string(i)));
  }
  if (const json* x = Member(j, "page_must_contain")) {
    rules.page_must_contain = GbkList(*x, p + "/page_must_contain");
  }
  return rules;
}

Portal RecipeReader::Read(const std::string& source) {
  json root;
  try {
    // Comments are allowed in recipes; the parser skips them.
    root = json::parse(text_, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // The parser's own words after its position prefix.
    std::string what = e.what();
    // Drops the library's prefix up to "parse error ... :" and keeps its own wording. e.byte is
    // treated as counting from 1, so one is taken off to give an offset, and 0 stays 0.
    const std::size_t colon = what.find(": ", what.find("parse error"));
    what = colon == std::string::npos ? what : what.substr(colon + 2);
    FailAt(e.byte > 0 ? e.byte - 1 : 0, "syntax error: " + what);
  }
  Object(root, "",
         {"recipe", "name", "hosts", "search", "login", "links", "contact", "verification"},
         {"recipe", "name", "hosts", "login"});
  // low and high are the same, so only kRecipeVersion itself is accepted.
  Integer(root["recipe"], "/recipe", kRecipeVersion, kRecipeVersion);
  Portal portal;
  portal.source = source;
  portal.name = Gbk(root["name"], "/name");
  // Set here, before ReadHosts, so that RequireFreeKey can name this portal.
  gbk_name_ = portal.name;
  ReadHosts(root["hosts"], "/hosts", portal);

  const json& login = Object(root["login"], "/login", {"host", "path"}, {"host", "path"});
  RequireHost(login["host"], "/login/host");
  // The host stays a key name for later lookup; the path is GBK.
  portal.login = {login["host"].get<std::string>(), Gbk(login["path"], "/login/path")};

  if (root.contains("search")) {
    const std::string p = "/search";
    const json& s = Object(root["search"], p,
                           {"host", "before_keyword", "keyword", "after_keyword", "page", "suffix"},
                           {"host", "keyword", "page"});
    RequireHost(s["host"], p + "/host");
    const json& k =
        Object(s["keyword"], p + "/keyword", {"charset", "keep_alnum", "blank"}, {"charset"});
    KeywordEncoding encoding;
    encoding.utf8 = Choice(k["charset"], p + "/keyword/charset", {"gbk", "utf-8"}) == "utf-8";
    // The defaults are false, so "%20" leaves blanks to be percent-escaped, and without
    // "keep_alnum" every byte is escaped.
    if (k.contains("keep_alnum"))
      encoding.keep_alnum = Bool(k["keep_alnum"], p + "/keyword/keep_alnum");
    if (k.contains("blank")) {
      encoding.blank_as_plus = Choice(k["blank"], p + "/keyword/blank", {"+", "%20"}) == "+";
    }
    const json& page = Object(s["page"], p + "/page", {"first", "step"}, {"first", "step"});
    const long long first = Integer(page["first"], p + "/page/first", -1000000, 1000000);
    const long long step = Integer(page["step"], p + "/page/step", -1000000, 1000000);
    // A missing text and an empty text both give "".
    auto text_of = [&](const char* key) {
      return s.contains(key) ? Gbk(s[key], p + "/" + key, true) : std::string();
    };
    // Page numbers run from 1. With first 0 and step 20, page 3 gives 0 + 20 * 2 = 40. The 1LL
    // makes the arithmetic long long.
    portal.search = SearchRule{
        .host_key = s["host"].get<std::string>(),
        .encode_keyword =
            [encoding](std::string_view keyword) { return EncodeKeyword(encoding, keyword); },
        .path_before_keyword = text_of("before_keyword"),
        .path_after_keyword = text_of("after_keyword"),
        .page_number = [first, step](int page) { return first + step * (page - 1LL); },
        .suffix = text_of("suffix"),
    };
    // Search needs links and contact, but not the other way round: a portal may have links or
    // contact rules without search.
    if (!root.contains("links")) Fail("", "a portal with \"search\" needs \"links\"");
    if (!root.contains("contact")) Fail("", "a portal with \"search\" needs \"contact\"");
  }

  if (root.contains("links")) {
    const json& links = root["links"];
    if (!links.is_array()) Fail("/links", "expected a list of link rules");
    // The closure keeps the rules alive. Each call builds the per-harvest form with hosts filled
    // in, and the LinkRules closure keeps its own copy of the pointer, so the engine's pointers
    // into these rules stay valid.
    auto rules = std::make_shared<std::vector<LinkRule>>();
    for (std::size_t i = 0; i < links.size(); ++i) {
      rules->push_back(ReadLinkRule(links[i], "/links/" + std::to_string(i)));
    }
    portal.make_link_rules = [rules = std::shared_ptr<const std::vector<LinkRule>>(rules)](
                                 const PortalHosts& hosts) { return MakeLinkRules(rules, hosts); };
  }

  if (root.contains("contact")) {
    auto rules = std::make_shared<const ContactRules>(ReadContact(root["contact"], "/contact"));
    for (const auto& field : rules->fields) {
      for (const FieldRule& rule : field) {
        // CSS rules and regular expressions over HTML or meta tags need the rendered page; the
        // engine skips them on page lines.
        const bool page_only =
            rule.kind == FieldRule::Kind::kCss ||
            (rule.kind == FieldRule::Kind::kRegex &&
             (rule.source == RegexSource::kHtml || rule.source == RegexSource::kMeta));
        portal.needs_rendered_page = portal.needs_rendered_page || page_only;
      }
    }
    portal.read_contact = [rules](const text::PageLines& lines, const std::string& url) {
      return recipes::ReadContact(*rules, lines, url);
    };
  }

  if (root.contains("verification")) {
    const std::string p = "/verification";
    const json& v = Object(root["verification"], p, {"key", "texts", "common"}, {"key"});
    portal.block_markers_key = Utf8(v["key"], p + "/key");
    if (!IsHostKey(portal.block_markers_key)) Fail(p + "/key", "a key is letters, digits and '_'");
    // The key must differ from this recipe's host keys and pass the same owner check as they do.
    if (host_keys_.contains(portal.block_markers_key))
      Fail(p + "/key", "a host setting has this key");
    RequireFreeKey(portal.block_markers_key, p + "/key");
    const bool common = v.contains("common") && Bool(v["common"], p + "/common");
    std::vector<std::string> own =
        v.contains("texts") ? GbkList(v["texts"], p + "/texts") : std::vector<std::string>{};
    // With "common": true the list starts with BlockMarkers({}) and the recipe's own texts follow.
    // Without "common" or "texts" the list is empty.
    portal.block_markers = common ? BlockMarkers({}) : std::vector<std::string>{};
    for (std::string& text : own) portal.block_markers.push_back(std::move(text));
  }
  return portal;
}

}  // namespace

// Errors thrown by the reader pass through unchanged. Only library exceptions get the "file: "
// prefix here, without line and column.
Portal LoadRecipe(std::string_view json_text, const std::string& file, const std::string& source,
                  const KeyOwner& key_owner) {
  try {
    return RecipeReader(json_text, file, key_owner).Read(source);
  } catch (const nlohmann::json::exception& e) {
    // Every value is checked before it is read; this is the backstop.
    throw Error(file + ": " + e.what());
  }
}

}  // namespace quorvana
