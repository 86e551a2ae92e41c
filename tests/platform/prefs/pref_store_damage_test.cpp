// Damaged save files: found at open without writing to them, kept aside byte for byte, and
// replaced by a new file of every entry that still reads; a look with `prefs` only tells.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/prefs/pref_store.hpp"
#include "platform/prefs/prefs_command.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc {
namespace {

using test::RawDb;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

std::string value_of(int i) { return "entry " + std::to_string(i) + " " + std::string(300, char('a' + i % 26)); }

// A closed save of `count` text entries, all in its main file.
void make_save(const std::string& path, int count) {
  PrefStoreOpen opened = PrefStore::open(path);
  ASSERT_TRUE(opened.store) << opened.error;
  PrefTransaction all = opened.store->transaction();
  for (int i = 0; i < count; ++i) opened.store->set_string("key" + std::to_string(100 + i), value_of(i));
}

struct Damage {
  const char* name;
  int entries;
  // Damages the bytes of a closed save.
  void (*apply)(std::string& bytes);
  int least_recovered, most_recovered;
};

const Damage kDamages[] = {
    // 6,000 of its 8,192 bytes: the second page, with every entry, lost its end.
    {"cut short", 7, [](std::string& b) { b.resize(6000); }, 0, 0},
    // A block of the disk lost: one page of zeros among good ones.
    {"a page of zeros", 60, [](std::string& b) { std::fill(b.begin() + 3 * 4096, b.begin() + 4 * 4096, '\0'); }, 1, 59},
    // The schema's page: nothing tells the table any more.
    {"a broken first page", 7,
     [](std::string& b) {
       for (std::size_t i = 100; i < 400; ++i) b[i] = char(0x5A ^ i);
     },
     0, 0},
};

TEST(PrefStoreDamage, ADamagedSaveIsKeptAsideAndWhatStillReadsGoesIntoANewFile) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    make_save(path, d.entries);
    std::string bytes = read_bytes(path);
    d.apply(bytes);
    write_bytes(path, bytes);

    // A look tells what is wrong and changes nothing.
    std::ostringstream out, err;
    EXPECT_EQ(run_prefs_command({"list"}, path, out, err), 1);
    EXPECT_NE(err.str().find("it is damaged: "), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(read_bytes(path), bytes);

    PrefStoreOpen opened = PrefStore::open(path, nullptr, NewFile::MadeBeside);
    ASSERT_TRUE(opened.store) << opened.error;
    ASSERT_TRUE(opened.salvaged);
    const PrefSalvage& s = *opened.salvaged;
    EXPECT_EQ(read_bytes(s.aside), bytes) << "the damaged file is kept byte for byte";
    EXPECT_TRUE(s.aside.starts_with(path + ".damaged-")) << s.aside;
    EXPECT_GE(s.recovered, d.least_recovered);
    EXPECT_LE(s.recovered, d.most_recovered);
    // A lost page's entries are estimated from the pages that were read.
    EXPECT_NEAR(s.held, d.entries, d.entries / 10);
    EXPECT_GT(s.held, s.recovered);
    EXPECT_NE(s.describe(path).find(std::to_string(s.recovered) + " of " + std::to_string(s.held) + " entries"),
              std::string::npos);

    // The new file is whole and holds exactly what was recovered, each value as it was.
    const std::vector<PrefEntry> kept = opened.store->entries();
    EXPECT_EQ(int(kept.size()), s.recovered);
    for (const PrefEntry& e : kept) EXPECT_EQ(e.value, value_of(std::stoi(e.key.substr(3)) - 100)) << e.key;
    EXPECT_TRUE(opened.store->set_int("coins", 100));
    opened.store.reset();
    EXPECT_EQ(RawDb(path).text("PRAGMA quick_check"), "ok");
    PrefStoreOpen again = PrefStore::open(path);
    ASSERT_TRUE(again.store) << again.error;
    EXPECT_FALSE(again.salvaged);
    EXPECT_EQ(again.store->get_int("coins", 0), 100);
  }
}

}  // namespace
}  // namespace rc
