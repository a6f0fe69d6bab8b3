// The snapshot script as the page host sends it, and the reading of its
// answers: texts in GBK with no-break spaces as blanks, and a missing or
// mistyped body or link list read as none, not as an empty one.
#include "browser/page_snapshot.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

#include "browser/gbk_qt.h"

namespace quorvana::browser {
namespace {

TEST(PageSnapshotScript, IsTheResourceFunctionCalledWithTheLimitsInItsOrder) {
  const QString script = PageSnapshotScript({.layout_nodes = 11,
                                             .layout_text = 22,
                                             .large_frames = 33,
                                             .walk_nodes = 44,
                                             .stop_large = true});
  EXPECT_TRUE(script.contains(
      QStringLiteral("(function (nodeLimit, textLimit, frameLimit, stopLarge, walkLimit) {")));
  EXPECT_TRUE(script.endsWith(QStringLiteral("})\n(11, 22, 33, true, 44)\n")))
      << script.right(40).toStdString();
  EXPECT_TRUE(PageSnapshotScript({}).endsWith(QStringLiteral("(0, 0, 0, false, 0)\n")));
}

TEST(SnapshotAnswer, ReadsTextAndLinksInGbk) {
  const SnapshotAnswer answer(QVariantMap{
      {QStringLiteral("token"), QStringLiteral("t1")},
      {QStringLiteral("href"), QStringLiteral("http://a.example/1.html")},
      {QStringLiteral("text"), QStringLiteral(u"电\u00a0\u00a0话：0755")},
      {QStringLiteral("links"), QVariantList{QStringLiteral(u"http://a.example/公司")}},
      {QStringLiteral("ready"), QStringLiteral("complete")},
      {QStringLiteral("large"), true},
  });
  EXPECT_EQ(answer.token(), QStringLiteral("t1"));
  EXPECT_TRUE(answer.ready());
  EXPECT_TRUE(answer.large());
  const PageSnapshot snapshot = answer.Read();
  EXPECT_EQ(snapshot.href, QStringLiteral("http://a.example/1.html"));
  ASSERT_TRUE(snapshot.body);
  EXPECT_EQ(*snapshot.body, ToGbk(QStringLiteral(u"电  话：0755")));
  ASSERT_TRUE(snapshot.links);
  EXPECT_EQ(*snapshot.links,
            std::vector<std::string>{ToGbk(QStringLiteral(u"http://a.example/公司"))});
}

// A document without a body answers null text; one without a link
// collection, null links. An empty body is a body.
TEST(SnapshotAnswer, NullOrMistypedPartsAreNone) {
  const SnapshotAnswer none(QVariantMap{
      {QStringLiteral("token"), QStringLiteral("t")},
      {QStringLiteral("text"), QVariant::fromValue(nullptr)},
      {QStringLiteral("links"), QStringLiteral("not a list")},
      {QStringLiteral("ready"), QStringLiteral("interactive")},
  });
  EXPECT_FALSE(none.ready());
  EXPECT_FALSE(none.large());
  EXPECT_FALSE(none.Read().body);
  EXPECT_FALSE(none.Read().links);

  const SnapshotAnswer empty(QVariantMap{{QStringLiteral("text"), QStringLiteral("")},
                                         {QStringLiteral("links"), QVariantList{}}});
  EXPECT_TRUE(empty.token().isEmpty());
  ASSERT_TRUE(empty.Read().body);
  EXPECT_EQ(*empty.Read().body, "");
  ASSERT_TRUE(empty.Read().links);
  EXPECT_TRUE(empty.Read().links->empty());

  EXPECT_TRUE(SnapshotAnswer(QVariant()).token().isEmpty());  // the script found no document
}

}  // namespace
}  // namespace quorvana::browser
