// The character grams the directory's text search indexes, and the check that
// a field really holds a query.
//
// Chinese names are words of two characters ("东莞", "机械"), which a trigram
// index cannot find. So every searchable field is indexed as its overlapping
// pairs of characters, one at each character's position, the last character
// paired with an end mark: a two-character query is one bigram lookup, a
// longer one the phrase of its bigrams at consecutive positions, and a
// one-character query the bigrams that start with it (a prefix lookup).
// Each is the exact answer, with no row to read; unigrams of their own would
// double the index.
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

// Pairs a field's last character in the index.
inline constexpr char kEndMark = '\x01';
// Stands between two fields in one indexed text; no bigram spans it.
inline constexpr char kFieldBreak = '\x02';
// Stands for a NUL in an indexed text.
inline constexpr char kNulStandIn = '\x03';

// Calls `gram` with the bigram that each character of `text` starts, the last
// one of each field (before kFieldBreak or the end) ending in kEndMark.
void ForEachIndexGram(std::string_view text, const std::function<void(std::string_view)>& gram);

// What a field holding `query` has at consecutive positions: the character of
// a one-character query (to be looked up as a prefix), else its bigrams in
// order. Empty for "".
std::vector<std::string> QueryGrams(std::string_view query);

// False for a query the index cannot answer: one holding a NUL or one of the
// marks above, or a lone byte of a double-byte character.
bool IndexCanAnswer(std::string_view query);

// True when `field` holds `query` as whole characters (starting and ending at
// character boundaries), ASCII letters without case. Every field holds "".
bool FieldContains(std::string_view field, std::string_view query);

}  // namespace quorvana::directory
