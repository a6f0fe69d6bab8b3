#include "portals/recipe_engine.h"

#include <re2/re2.h>

#include <cstdint>
#include <cstring>

#include "portals/link_queue.h"
#include "portals/portal_hosts.h"
#include "text/encoding.h"
#include "text/percent.h"

namespace quorvana::recipes {

namespace {

// Whether `text` holds `x`, as text::Contains, for patterns known only at
// run time: the last byte is compared before the rest, so that a pattern
// whose first byte is common (a "." in an address, a lead byte in a page)
// costs no call per candidate.
inline bool Contains(std::string_view text, std::string_view x) {
  const std::size_t n = x.size();
  if (n == 0) return true;
  if (n > text.size()) return false;
  const char* p = text.data();
  const char* const end = text.data() + (text.size() - n + 1);
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, x[0], static_cast<std::size_t>(end - p)));
    if (!p) return false;
    if (p[n - 1] == x[n - 1] && std::memcmp(p + 1, x.data() + 1, n - 1) == 0) return true;
    ++p;
  }
  return false;
}

// No step may grow a value past the longest line a page gives: a recipe's
// replacements cannot blow a value up.
constexpr std::size_t kValueCeiling = text::PageLines::kLineLimit;

// No rule makes a link longer than twice the page's link and this: a
// recipe's rewrites, one on another, cannot blow a link up.
constexpr std::size_t kLinkGrowth = std::size_t{64} * 1024;

// The piece of `line` a rule takes, as a view into it.
std::string_view TakePiece(std::string_view line, std::size_t skip, const std::string* after,
                           const std::optional<std::string>& before) {
  std::string_view piece;
  if (after) {
    const std::size_t at = line.find(*after);
    if (at != std::string_view::npos) skip = at + after->size();
    if (at == std::string_view::npos) return {};
  }
  if (line.size() >= skip + 1) piece = text::CutBytes(line.substr(skip));
  if (before) {
    const std::size_t at = piece.find(*before);
    piece = at == std::string_view::npos ? std::string_view{} : piece.substr(0, at);
  }
  return piece;
}

// A link rule with the hosts of one harvest filled in.
struct HarvestRule {
  std::vector<std::string> contains;
  std::vector<std::string> not_contains;
  bool has_piece = false;
  std::size_t skip = 0;
  std::optional<std::string> after;
  std::optional<std::string> before;
  bool has_set = false;
  std::vector<Template::Part> set;  // hosts filled in as text
  const LinkRule* rule = nullptr;
};

HarvestRule ForHarvest(const LinkRule& rule, const PortalHosts& hosts) {
  HarvestRule h;
  h.rule = &rule;
  for (const Template& t : rule.contains) h.contains.push_back(Expand(t, hosts));
  for (const Template& t : rule.not_contains) h.not_contains.push_back(Expand(t, hosts));
  if (rule.piece) {
    h.has_piece = true;
    h.skip = rule.piece->skip;
    if (rule.piece->skip_length_of) h.skip = Expand(*rule.piece->skip_length_of, hosts).size();
    if (rule.piece->after) h.after = Expand(*rule.piece->after, hosts);
    h.before = rule.piece->before;
  }
  if (rule.set) {
    h.has_set = true;
    for (const Template::Part& part : rule.set->parts) {
      if (part.kind == Template::Kind::kHost) {
        h.set.push_back({Template::Kind::kText, hosts.Get(part.text)});
      } else {
        h.set.push_back(part);
      }
    }
  }
  return h;
}

// `scratch` is where a rewritten line is built before it takes the line's
// place, so that the piece taken from the line stays valid while it is built.
void ApplyLinkRule(const HarvestRule& h, std::string& line, std::string& scratch,
                   std::size_t ceiling, LinkQueue& queue) {
  for (const std::string& x : h.contains) {
    if (!Contains(line, x)) return;
  }
  for (const std::string& x : h.not_contains) {
    if (Contains(line, x)) return;
  }
  std::string_view piece;
  if (h.has_piece) piece = TakePiece(line, h.skip, h.after ? &*h.after : nullptr, h.before);
  bool queue_it = h.rule->queue;
  for (const std::string& x : h.rule->queue_unless_piece_contains) {
    if (Contains(piece, x)) queue_it = false;
  }
  if (h.has_set) {
    scratch.clear();
    for (const Template::Part& part : h.set) {
      if (part.kind == Template::Kind::kLink) {
        scratch.append(line);
      } else if (part.kind == Template::Kind::kPiece) {
        scratch.append(piece);
      } else {
        scratch.append(part.text);
      }
    }
    line.swap(scratch);
  }
  for (const auto& [from, to] : h.rule->replace) {
    scratch = text::ReplaceAll(line, from, to);
    line.swap(scratch);
  }
  if (line.size() > ceiling) line.resize(text::CutBytes(line, ceiling).size());
  if (queue_it) queue.AddUnique(line);
}

std::string ApplyStep(const Step& step, std::string value) {
  switch (step.kind) {
    case Step::Kind::kTrim:
      return std::string(text::Trimmed(value));
    case Step::Kind::kRemove:
      return text::RemoveAll(value, step.a);
    case Step::Kind::kReplace:
      return std::string(text::CutBytes(text::ReplaceAll(value, step.a, step.b), kValueCeiling));
    case Step::Kind::kBefore:
      return text::PartBefore(value, step.a);
    case Step::Kind::kBeforeOrAll:
      return value.substr(0, value.find(step.a));
    case Step::Kind::kAfter: {
      const std::size_t at = value.find(step.a);
      return at == std::string::npos ? std::string() : value.substr(at + step.a.size());
    }
    case Step::Kind::kThrough: {
      // The cut stops right after the text: one byte more would keep the
      // first half of a double-byte character that follows it.
      const std::size_t at = value.find(step.a);
      if (at == std::string::npos) return value;
      return std::string(text::Trimmed(text::CutBytes(value, at + step.a.size())));
    }
    case Step::Kind::kMaxBytes:
      return std::string(text::CutBytes(value, step.bytes));
    case Step::Kind::kEmptyIf:
      for (const std::string& x : step.list) {
        if (value == x) return {};
      }
      return value;
    case Step::Kind::kIfContains:
      return Contains(value, step.a) ? ApplySteps(step.then, std::move(value)) : value;
  }
  return value;
}

// Where a label rule found its label.
struct LabelHit {
  int line = -1;  // none
  const LabelRule* label_rule = nullptr;
  const std::string* label = nullptr;
};

// The last character of every label, tried once per line before the labels:
// most lines of a long page hold none of them (a colon, mostly) and skip
// every label.
class LabelEnds {
 public:
  int IndexOf(std::string_view label) {
    std::size_t at = 0;
    while (at + text::CharLength(label, at) < label.size()) at += text::CharLength(label, at);
    const std::string_view end = label.substr(at);
    for (std::size_t i = 0; i < ends_.size(); ++i) {
      if (ends_[i] == end) return static_cast<int>(i);
    }
    ends_.emplace_back(end);
    return static_cast<int>(ends_.size() - 1);
  }
  // Bit i: the line holds end i; ends past 63 always count as held.
  std::uint64_t Held(std::string_view line) const {
    std::uint64_t held = ends_.size() > 63 ? ~0ULL << 63 : 0;
    for (std::size_t i = 0; i < ends_.size() && i < 63; ++i) {
      if (Contains(line, ends_[i])) held |= 1ULL << i;
    }
    return held;
  }
  static bool MayHold(std::uint64_t held, int index) {
    return (held >> (index < 63 ? index : 63)) & 1U;
  }

 private:
  std::vector<std::string> ends_;
};

struct ActiveLabel {
  const std::string* label;
  int end;  // in LabelEnds
};

struct ActiveLabelRule {
  const LabelRule* label_rule;
  std::vector<ActiveLabel> labels;
};

const std::string* LabelOn(const ActiveLabelRule& a, std::string_view line, std::uint64_t held) {
  for (const ActiveLabel& l : a.labels) {
    if (!LabelEnds::MayHold(held, l.end)) continue;
    if (a.label_rule->at_line_start ? line.starts_with(*l.label) : Contains(line, *l.label)) {
      return l.label;
    }
  }
  return nullptr;
}

void FindLabels(const FieldRule& rule, const std::vector<ActiveLabelRule>& label_rules,
                std::string_view line, std::uint64_t held, int index, LabelHit& hit) {
  if (!rule.last && hit.line >= 0) return;
  const std::size_t count = label_rules.size();
  for (std::size_t k = 0; k < count; ++k) {
    const ActiveLabelRule& a = label_rules[rule.last ? count - 1 - k : k];
    if (const std::string* label = LabelOn(a, line, held)) {
      hit = {index, a.label_rule, label};
      return;
    }
  }
}

std::string LabelValue(const FieldRule& rule, const LabelHit& hit, const text::PageLines& lines) {
  const std::string_view raw = lines.LineView(hit.line);
  const std::string_view line = rule.trimmed_lines ? text::Trimmed(raw) : raw;
  const LabelRule& label_rule = *hit.label_rule;
  std::string value;
  switch (label_rule.value) {
    case LabelRule::Value::kAfterLabel:
      value = text::RestAfter(line, *hit.label);
      break;
    case LabelRule::Value::kAfterText:
      value = text::RestAfter(line, label_rule.after_text);
      break;
    case LabelRule::Value::kLine:
      value = std::string(line);
      break;
    case LabelRule::Value::kNextLine:
      value = lines.Line(hit.line + 1);
      break;
    case LabelRule::Value::kFromLabel:
      value = text::TextFrom(line, line.find(*hit.label) + 1);
      break;
  }
  if (!label_rule.next_line_when_contains.empty()) {
    std::string next = lines.Line(hit.line + 1);
    if (Contains(text::Trimmed(next), label_rule.next_line_when_contains)) value = std::move(next);
  }
  return ApplySteps(label_rule.steps, std::move(value));
}

// The page's text and its address as UTF-8, made once per page when a
// regular expression asks.
struct Utf8Page {
  const text::PageLines& lines;
  const std::string& url;
  std::optional<std::string> text;
  std::optional<std::string> address;

  const std::string& Text() {
    if (!text) {
      std::string joined;
      for (int i = 0; i < lines.Count(); ++i) {
        joined.append(lines.LineView(i)).push_back('\n');
      }
      text = text::GbkToUtf8(joined);
    }
    return *text;
  }
  const std::string& Address() {
    if (!address) address = text::GbkToUtf8(url);
    return *address;
  }
};

std::optional<std::string> RegexValue(const FieldRule& rule, Utf8Page& page) {
  const std::string* subject = nullptr;
  if (rule.source == RegexSource::kText) subject = &page.Text();
  if (rule.source == RegexSource::kAddress) subject = &page.Address();
  if (!subject) return std::nullopt;  // the HTML and meta tags: the rendered page only
  re2::StringPiece groups[10];
  const int count = rule.group + 1;
  if (!rule.regex->Match(*subject, 0, subject->size(), re2::RE2::UNANCHORED, groups, count)) {
    return std::nullopt;
  }
  const re2::StringPiece& g = groups[rule.group];
  // A group may span the whole page; no value is longer than a line.
  return std::string(
      text::CutBytes(text::Utf8ToGbk(std::string_view(g.data(), g.size())), kValueCeiling));
}

bool AddressAllows(const FieldRule& rule, const std::string& url) {
  for (const std::string& x : rule.when_address_contains) {
    if (!Contains(url, x)) return false;
  }
  return true;
}

std::string& FieldOf(CompanyRecord& r, int index) {
  std::string* fields[] = {&r.company_name, &r.contact,     &r.phone,     &r.mobile, &r.fax,
                           &r.web_site,     &r.member_code, &r.post_code, &r.address};
  return *fields[index];
}

}  // namespace

std::string Expand(const Template& t, const PortalHosts& hosts) {
  std::string out;
  for (const Template::Part& part : t.parts) {
    if (part.kind == Template::Kind::kText) out += part.text;
    if (part.kind == Template::Kind::kHost) out += hosts.Get(part.text);
  }
  return out;
}

LinkRules MakeLinkRules(std::shared_ptr<const std::vector<LinkRule>> rules,
                        const PortalHosts& hosts) {
  std::vector<HarvestRule> harvest;
  harvest.reserve(rules->size());
  for (const LinkRule& rule : *rules) harvest.push_back(ForHarvest(rule, hosts));
  return [rules = std::move(rules), harvest = std::move(harvest), scratch = std::string()](
             std::string& line, LinkQueue& queue) mutable {
    const std::size_t ceiling = 2 * line.size() + kLinkGrowth;
    for (const HarvestRule& h : harvest) ApplyLinkRule(h, line, scratch, ceiling, queue);
  };
}

std::string ApplySteps(const std::vector<Step>& steps, std::string value) {
  for (const Step& step : steps) value = ApplyStep(step, std::move(value));
  return value;
}

std::optional<CompanyRecord> ReadContact(const ContactRules& rules, const text::PageLines& lines,
                                         const std::string& current_url) {
  const int count = lines.Count();
  for (const std::string& x : rules.page_must_contain) {
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = Contains(lines.LineView(i), x);
    if (!found) return std::nullopt;
  }
  // Every label rule that the address allows, found in one pass over the
  // lines: a page may hold a megabyte of text.
  struct Active {
    const FieldRule* rule;
    std::vector<ActiveLabelRule> label_rules;
    LabelHit hit;
  };
  std::vector<Active> active;
  LabelEnds ends;
  for (const auto& field : rules.fields) {
    for (const FieldRule& rule : field) {
      if (rule.kind != FieldRule::Kind::kLabels || !AddressAllows(rule, current_url)) continue;
      Active a{&rule, {}, {}};
      for (const LabelRule& label_rule : rule.labels) {
        ActiveLabelRule as{&label_rule, {}};
        for (const std::string& label : label_rule.labels)
          as.labels.push_back({&label, ends.IndexOf(label)});
        a.label_rules.push_back(std::move(as));
      }
      active.push_back(std::move(a));
    }
  }
  if (!active.empty()) {
    for (int i = 0; i < count; ++i) {
      // A trimmed line is part of the line: an end it lacks, it lacks too.
      const std::string_view raw = lines.LineView(i);
      const std::string_view trimmed = text::Trimmed(raw);
      const std::uint64_t held = ends.Held(raw);
      if (held == 0) continue;
      for (Active& a : active) {
        FindLabels(*a.rule, a.label_rules, a.rule->trimmed_lines ? trimmed : raw, held, i, a.hit);
      }
    }
  }
  Utf8Page page{lines, current_url, {}, {}};
  CompanyRecord record;
  std::size_t next_active = 0;
  for (int f = 0; f < kFieldCount; ++f) {
    bool done = false;
    for (const FieldRule& rule : rules.fields[static_cast<std::size_t>(f)]) {
      // The label rules that the address allows are in `active`, in order.
      const LabelHit* hit = nullptr;
      if (next_active < active.size() && active[next_active].rule == &rule) {
        hit = &active[next_active++].hit;
      }
      if (done) continue;
      std::optional<std::string> value;
      switch (rule.kind) {
        case FieldRule::Kind::kLabels:
          if (hit && hit->line >= 0) value = LabelValue(rule, *hit, lines);
          break;
        case FieldRule::Kind::kLineNumber:
          if (AddressAllows(rule, current_url)) value = lines.Line(rule.line_number - 1);
          break;
        case FieldRule::Kind::kAddressPiece:
          if (AddressAllows(rule, current_url)) {
            const Piece& p = rule.piece;
            const std::string* after = rule.piece_after ? &*rule.piece_after : nullptr;
            value = std::string(TakePiece(current_url, p.skip, after, p.before));
          }
          break;
        case FieldRule::Kind::kRegex:
          if (AddressAllows(rule, current_url)) value = RegexValue(rule, page);
          break;
        case FieldRule::Kind::kCss:
          break;  // the rendered page only
      }
      if (!value) continue;
      *value = ApplySteps(rule.steps, std::move(*value));
      if (rule.final || !value->empty()) {
        FieldOf(record, f) = std::move(*value);
        done = true;
      }
    }
  }
  for (int f : rules.row_needs_any_of) {
    if (!FieldOf(record, f).empty()) return record;
  }
  return std::nullopt;
}

std::string EncodeKeyword(const KeywordEncoding& encoding, std::string_view gbk) {
  const std::string bytes = encoding.utf8 ? text::GbkToUtf8(gbk) : std::string(gbk);
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c == ' ' && encoding.blank_as_plus) {
      out.push_back('+');
    } else if (alnum && encoding.keep_alnum) {
      out.push_back(ch);
    } else {
      text::AppendPercentEscape(out, c);
    }
  }
  return out;
}

}  // namespace quorvana::recipes
