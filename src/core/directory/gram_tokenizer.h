// The full-text tokenizer of the directory's search table, registered on a
// connection as "quorvana_grams" (see search_grams.h for the grams).
//
// A document (a field being indexed or removed) gives every unigram and
// bigram. A query phrase gives one gram: the directory asks for each gram of
// a query as a phrase of its own, since the table keeps no positions. A
// field's text ends at a NUL for this index (see Tokenize).
#pragma once

struct sqlite3;

namespace quorvana::directory {

inline constexpr const char* kGramTokenizerName = "quorvana_grams";

// Registers the tokenizer on `db`. False when SQLite has no FTS5.
bool RegisterGramTokenizer(sqlite3* db);

}  // namespace quorvana::directory
