#include "directory/gram_tokenizer.h"

#include <sqlite3.h>

#include <string_view>

#include "directory/search_grams.h"

namespace quorvana::directory {

namespace {

// The tokenizer keeps no state; every instance is this one object.
char shared_instance;

int Create(void* /*context*/, const char** /*arguments*/, int /*count*/, Fts5Tokenizer** out) {
  *out = reinterpret_cast<Fts5Tokenizer*>(&shared_instance);
  return SQLITE_OK;
}

void Delete(Fts5Tokenizer* /*tokenizer*/) {}

int Tokenize(Fts5Tokenizer* /*tokenizer*/, void* context, int flags, const char* text, int size,
             int (*token)(void*, int, const char*, int, int, int)) {
  const std::string_view whole(text, size > 0 ? static_cast<std::size_t>(size) : 0);
  int result = SQLITE_OK;
  auto emit = [&](std::string_view gram) {
    if (result != SQLITE_OK) return;
    // Offsets are not kept by this table; the whole text is given for each.
    result = token(context, 0, gram.data(), static_cast<int>(gram.size()), 0, size);
  };
  if ((flags & FTS5_TOKENIZE_QUERY) != 0) {
    for (const std::string& gram : QueryGrams(whole)) emit(gram);
  } else {
    ForEachIndexGram(whole, emit);
  }
  return result;
}

fts5_api* Fts5Api(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) {
    return nullptr;
  }
  sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
  sqlite3_step(statement);
  sqlite3_finalize(statement);
  return api;
}

}  // namespace

bool RegisterGramTokenizer(sqlite3* db) {
  fts5_api* api = Fts5Api(db);
  if (api == nullptr) return false;
  fts5_tokenizer tokenizer{Create, Delete, Tokenize};
  return api->xCreateTokenizer(api, kGramTokenizerName, nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

}  // namespace quorvana::directory
