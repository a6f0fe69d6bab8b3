// A check of CSS selectors written in recipes, so that a typing error is
// found when the recipe loads, not on the page. The browser reads them; this
// only knows their grammar: selector lists of compound selectors (type or
// "*", #id, .class, [attribute], [attribute op "value"], :pseudo-class with
// an optional argument, ::pseudo-element) joined by " ", ">", "+" or "~".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvana::recipes {

struct CssProblem {
  std::size_t offset;  // in the selector, in bytes
  std::string what;
};

std::optional<CssProblem> CheckCssSelector(std::string_view selector);

}  // namespace quorvana::recipes
