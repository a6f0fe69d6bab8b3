// The full-text tokenizer of the directory's search table, registered on a
// connection as "quorvana_grams" (see search_grams.h for the grams).
//
// A document (a company's searched fields, joined by kFieldBreak) gives the
// bigram each of its characters starts. A query phrase gives its one
// character (the directory asks for it as a prefix) or its bigrams in order.
#pragma once

struct sqlite3;

namespace quorvana::directory {

inline constexpr const char* kGramTokenizerName = "quorvana_grams";

// Registers the tokenizer on `db`. False when SQLite has no FTS5.
bool RegisterGramTokenizer(sqlite3* db);

}  // namespace quorvana::directory
