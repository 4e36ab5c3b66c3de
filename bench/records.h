// The baselines' side of each comparison: the commands' SQL run straight on
// sqlite3, each row written as the same JSON record the command answers (same
// keys in the same order, same defaults) by the bench's own plain writer.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace bench {

enum class Kind {
  kText,          // NULL reads as ""
  kNullableText,  // NULL stays null
  kInteger,       // NULL reads as 0
  kNullableInteger,
  kReal,
  kFlag,      // an integer read as true or false
  kTextOr,    // NULL reads as `fallback`
  kTextList,  // a stored JSON list of texts; anything else reads as []
};

struct Field {
  const char* key;
  const char* column;
  Kind kind;
  const char* fallback = nullptr;
};

using Record = std::vector<Field>;

extern const Record kProjectRecord;
extern const Record kBookRecord;
extern const Record kChapterRecord;
extern const Record kSceneRecord;
extern const Record kCharacterRecord;
extern const Record kPlaceRecord;
extern const Record kNoteRecord;
extern const Record kFrameRecord;
extern const Record kPositionRecord;
extern const Record kConnectionRecord;
extern const Record kSceneCharacterRecord;
extern const Record kScenePlaceRecord;
extern const Record kPerspectiveRecord;
extern const Record kPerspectiveCharacterRecord;
extern const Record kPerspectivePlaceRecord;

// The command's statements, copied: the bench checks that both sides build the same text.
extern const char* const kListProjectsSql;
extern const char* const kSummedProjectsSql;
extern const char* const kChapterScenesSql;
extern const char* const kProjectScenesSql;

struct CanvasList {
  const char* key;
  const char* sql;  // one parameter: the project id
  const Record* record;
};
// The fourteen lists of the whole-project canvas read, in its order.
extern const std::vector<CanvasList> kCanvasLists;

// Steps `stmt` (bound already) to its end, appending its rows to `out` as a JSON array of records; resets it.
void write_rows(std::string& out, sqlite3_stmt* stmt, const Record& record);

// One prepared statement on the raw handle and the record its rows are read as.
struct RawRead {
  RawRead(sqlite3* db, const std::string& sql, const Record& record);
  ~RawRead();
  RawRead(const RawRead&) = delete;
  RawRead& operator=(const RawRead&) = delete;
  // The rows as JSON array text, with `id` bound to the first parameter when given.
  std::string rows(const std::string* id);
  void append_rows(std::string& out, const std::string* id);
  // The record of a statement that finds exactly one row, outside its array.
  std::string first(const std::string* id);
  sqlite3_stmt* stmt;
  const Record& record;
};

// {"ok":VALUE} around the value's text.
std::string ok_text(std::string_view value);

}  // namespace bench
