// The store contract, run against both stores: the file-backed one is closed and reopened
// between writing and reading, so each case also proves the value reached the file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "StoreTestSupport.h"

namespace rb {
namespace {

using storetest::TempDir;

// Writes through one store object, reads through another that sees the same data.
class StoreContract : public ::testing::TestWithParam<bool> {
 protected:
  bool Persistent() const { return GetParam(); }

  // For the file-backed case this opens the file and replaces the store held in `sqlite`, so
  // references from an earlier call are dead afterwards. The memory case returns the same object
  // each time.
  KeyValueStore& Writer() {
    if (Persistent()) {
      std::string error;
      sqlite = SqliteStore::Open(dir.File("store.sqlite3"), &error);
      EXPECT_NE(sqlite, nullptr) << error;
      return *sqlite;
    }
    return memory;
  }

  KeyValueStore& Reader() {
    if (Persistent()) {
      // The old store must be closed before the new one opens. The assignment in Writer alone
      // would open the second while the first was still alive, and the values could then be read
      // without the file having been closed.
      sqlite.reset();
      return Writer();
    }
    return memory;
  }

  // `dir` is declared before `sqlite`, so the store is closed before its directory object is
  // destroyed.
  TempDir dir;
  MemoryStore memory;
  std::unique_ptr<SqliteStore> sqlite;
};

using Value = std::variant<int32_t, std::string>;

struct KeyCase {
  const char* name;
  std::string key;
  Value value;
};

// One set of keys that live in the store together, so a store that folds case or cuts keys short
// mixes up neighbours. The explicit lengths for the NUL case matter: built from the literal alone,
// the string would end after "a". `int32_t{}` and `std::string` choose which type each value is
// written as.
std::vector<KeyCase> KeyCases() {
  return {
      {"lower case", "coins", int32_t{120}},
      {"capitalised twin", "Coins", int32_t{-5}},
      {"upper case twin", "COINS", std::string("shouting")},
      {"empty key", "", int32_t{42}},
      {"empty string value", "Name", std::string()},
      {"leading zeros kept", "code", std::string("007")},
      {"int32 min", "min", int32_t{INT32_MIN}},
      {"int32 max", "max", int32_t{INT32_MAX}},
      {"zero is still present", "zero", int32_t{0}},
      {"long key", std::string(5000, 'k'), std::string(100000, 'v')},
      {"unicode", "Rang\u00e9e-\u9b5a-\U0001F41F", std::string("J\u00f6rg \u2603 \U0001F988")},
      {"SQL in key and value", "x'); DROP TABLE kv; --", std::string("'; DELETE FROM kv; --")},
      {"embedded NUL", std::string("a\0b", 3), std::string("c\0d", 3)},
  };
}

TEST_P(StoreContract, EveryKeyCaseReadsBackExactlyWithTheOtherTypeDefaulted) {
  const auto cases = KeyCases();
  KeyValueStore& w = Writer();
  for (const auto& c : cases) {
    // get_if gives null when the value is a string, which picks the branch.
    if (auto* i = std::get_if<int32_t>(&c.value)) {
      w.SetInt(c.key, *i);
    } else {
      w.SetString(c.key, std::get<std::string>(c.value));
    }
  }
  KeyValueStore& r = Reader();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(r.HasKey(c.key));
    if (auto* i = std::get_if<int32_t>(&c.value)) {
      EXPECT_EQ(r.GetInt(c.key), *i);
      // Reading with the other type gives that type's default and no conversion: "007" read as an
      // int is 0, not 7.
      EXPECT_EQ(r.GetString(c.key), "");
    } else {
      EXPECT_EQ(r.GetString(c.key), std::get<std::string>(c.value));
      EXPECT_EQ(r.GetInt(c.key), 0);
    }
  }
  // Near misses of stored keys are different keys.
  const std::string nearMisses[] = {"coins ", "coin", "cOins", std::string("a\0c", 3), "a"};
  // "a" and "a\0c" match the stored "a\0b" for a store that compares up to the first NUL, and
  // "cOins" matches for one that ignores case.
  for (const std::string& absent : nearMisses) {
    EXPECT_FALSE(r.HasKey(absent)) << absent;
  }
}

TEST_P(StoreContract, AbsentKeysReadAsDefaults) {
  KeyValueStore& w = Writer();
  // One stored key makes the store non-empty, so the absent names are looked up beside a close
  // relative.
  w.SetInt("Fish4", 1);
  KeyValueStore& r = Reader();
  for (const std::string key : {"Fish", "Fish04", "fish4", "", "Rank1Name"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(r.HasKey(key));
    EXPECT_EQ(r.GetInt(key), 0);
    EXPECT_EQ(r.GetString(key), "");
  }
}

TEST_P(StoreContract, LastWriteWinsAcrossTypes) {
  KeyValueStore& w = Writer();
  w.SetInt("a", 7);
  w.SetString("a", "007");  // int -> string
  w.SetString("b", "seven");
  w.SetInt("b", 7);  // string -> int
  w.SetInt("c", 1);
  w.SetInt("c", 2);
  w.SetString("d", "old");
  w.SetString("d", "");  // an empty string still holds the key
  KeyValueStore& r = Reader();
  EXPECT_EQ(r.GetString("a"), "007");
  // The string replaced the int completely. A leftover 7 here would mean that the two types are
  // kept side by side.
  EXPECT_EQ(r.GetInt("a"), 0);
  EXPECT_EQ(r.GetInt("b"), 7);
  EXPECT_EQ(r.GetString("b"), "");
  EXPECT_EQ(r.GetInt("c"), 2);
  EXPECT_TRUE(r.HasKey("d"));
  EXPECT_EQ(r.GetString("d"), "");
}

TEST_P(StoreContract, WritesAreVisibleToTheNextReadOnTheSameObject) {
  // Works on one object without reopening, so each read must see the write just before it, whether
  // or not that has reached the file.
  KeyValueStore& s = Writer();
  for (int32_t i = 0; i < 50; ++i) {
    s.SetInt("coins", i);
    ASSERT_EQ(s.GetInt("coins"), i);
    s.SetString("Name", "Player_" + std::to_string(i));
    ASSERT_EQ(s.GetString("Name"), "Player_" + std::to_string(i));
  }
}

// The parameter answers Persistent(): false runs the suite on memory, true on the file, and the
// names show which one failed.
INSTANTIATE_TEST_SUITE_P(Store, StoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

}  // namespace
}  // namespace rb
