/*
 * Checks that LinkQueue keeps only the first sighting of each link, matching ASCII letters without
 * regard to case, and that Entries lists the kept links in the order they were added. Each
 * parameterized case feeds its links into a fresh queue and compares the result. The cases with
 * high bytes show that a letter folds only when it stands on its own, not when it follows such a
 * byte. A second test checks that copies and assignments keep their own duplicate tracking, with
 * AddUnique reporting whether a link was new.
 */
#include "portals/link_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvana {
namespace {

using Links = std::vector<std::string>;

// name labels the test instance and its printout; added is fed in order; kept is the expected
// Entries result.
struct QueueCase {
  const char* name;
  Links added;
  Links kept;
};

// Lets gtest print a failing case by its name instead of dumping the raw bytes of both vectors.
void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class LinkQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(LinkQueueTest, KeepsFirstSightingsWithLetterCaseIgnored) {
  LinkQueue queue;
  // The return value of AddUnique is ignored here, because only the final entries are compared.
  for (const std::string& link : GetParam().added) queue.AddUnique(link);
  EXPECT_EQ(queue.Entries(), GetParam().kept);
}

// The last argument names each instance after its case, so a failure reports which case it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkQueueTest,
    ::testing::Values(
        QueueCase{"Distinct", {"http://a/1", "http://a/2"}, {"http://a/1", "http://a/2"}},
        QueueCase{"Exact", {"http://a/1", "http://a/1"}, {"http://a/1"}},
        QueueCase{"LetterCase", {"http://A.com/X", "http://a.com/x"}, {"http://A.com/X"}},
        QueueCase{"LongLetterCase",
                  {"HTTP://WWW.EXAMPLE.COM/ABCDEFGHIJKLMNOPQRSTUVWXYZ?Q=\xB0\x41Z",
                   "http://www.example.com/abcdefghijklmnopqrstuvwxyz?q=\xB0\x41z"},
                  {"HTTP://WWW.EXAMPLE.COM/ABCDEFGHIJKLMNOPQRSTUVWXYZ?Q=\xB0\x41Z"}},
        // The bytes next to the letters are no letters.
        QueueCase{"NextToTheLetters",
                  {"http://x.example/@[\\]^_", "http://x.example/`{|}~_"},
                  {"http://x.example/@[\\]^_", "http://x.example/`{|}~_"}},
        // The trail bytes "A" and "a" belong to two different characters.
        QueueCase{"TrailByteIsNoLetter",
                  {"http://a/\xB0\x41", "http://a/\xB0\x61"},
                  {"http://a/\xB0\x41", "http://a/\xB0\x61"}},
        // A lone lead byte at the end is a byte of its own, as is a letter.
        QueueCase{"LeadByteAtTheEnd",
                  {"http://a/\xB0", "http://a/\xB1"},
                  {"http://a/\xB0", "http://a/\xB1"}},
        QueueCase{"LetterAgainstLeadByte",
                  {"x\xB0\x41", "X\xB0\x41", "\xB0\x41x"},
                  {"x\xB0\x41", "\xB0\x41x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkQueueCopyTest, ACopyKeepsItsOwnEntriesUnique) {
  LinkQueue original;
  original.AddUnique("http://a/1");
  LinkQueue copy = original;
  original.Clear();
  EXPECT_FALSE(copy.AddUnique("HTTP://A/1"));
  EXPECT_TRUE(copy.AddUnique("http://a/2"));
  LinkQueue assigned;
  assigned.AddUnique("http://b/1");
  assigned = copy;
  EXPECT_FALSE(assigned.AddUnique("http://a/2"));
  EXPECT_TRUE(assigned.AddUnique("http://b/1"));
  EXPECT_EQ(assigned.Count(), 3);
}

}  // namespace
}  // namespace quorvana
