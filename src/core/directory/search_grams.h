// The character grams the directory's text search indexes, and the check that
// a field really holds a query.
//
// Chinese names are words of two characters ("东莞", "机械"), which a trigram
// index cannot find. So every searchable field is indexed as its single
// characters and its overlapping pairs of characters: a one-character query
// is one unigram lookup and a two-character query one bigram lookup, and
// either lookup is the exact answer. A longer query needs all of its pairs,
// which every matching field has; the few fields that have them apart are
// dropped by FieldContains.
//
// Text is GBK; a character is one byte or a lead byte with its trail byte, so
// a match never starts on a trail byte. ASCII letters are compared without
// case; nothing else is folded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvana::directory {

// The characters of `text`, ASCII letters lowered.
std::vector<std::string_view> SplitCharacters(std::string_view text);

// Calls `gram` with every unigram and bigram of `text`, repeats included.
void ForEachIndexGram(std::string_view text, const std::function<void(std::string_view)>& gram);

// The grams every field that holds `query` has, without repeats: the
// unigram of a one-character query, else its bigrams. Empty for "".
std::vector<std::string> QueryGrams(std::string_view query);

// True when having every gram of QueryGrams(query) already means the field
// holds the query: queries of one or two characters.
bool GramsDecide(std::string_view query);

// True when `field` holds `query` starting at a character boundary, ASCII
// letters without case. Every field holds "".
bool FieldContains(std::string_view field, std::string_view query);

}  // namespace quorvana::directory
