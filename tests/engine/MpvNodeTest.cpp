// QVariant values as mpv nodes and back: the formats libmpv sees, and trees
// whose strings, lists and maps stay valid for as long as the node lives.

#include "engine/MpvNode.h"

#include <gtest/gtest.h>

using namespace kestova;

namespace {

struct NodeCase
{
    const char *name;
    QVariant value;
    mpv_format format;
    QVariant back; // what the node reads back as
};

class NodeTable : public ::testing::TestWithParam<NodeCase>
{
};

} // namespace

TEST_P(NodeTable, KeepsTheValueAndPicksTheFormat)
{
    const NodeCase &c = GetParam();
    MpvNode node(c.value);
    EXPECT_EQ(node.node().format, c.format);
    EXPECT_EQ(toVariant(node.node()), c.back);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NodeTable,
    ::testing::Values(
        NodeCase{"Invalid", QVariant(), MPV_FORMAT_NONE, QVariant()},
        NodeCase{"Flag", true, MPV_FORMAT_FLAG, true},
        NodeCase{"FlagOff", false, MPV_FORMAT_FLAG, false},
        NodeCase{"Int", 42, MPV_FORMAT_INT64, qlonglong(42)},
        NodeCase{"Negative", -7, MPV_FORMAT_INT64, qlonglong(-7)},
        NodeCase{"Large", qlonglong(1) << 40, MPV_FORMAT_INT64, qlonglong(1) << 40},
        NodeCase{"Double", 2.5, MPV_FORMAT_DOUBLE, 2.5},
        NodeCase{"Text", QStringLiteral("频道 1"), MPV_FORMAT_STRING, QStringLiteral("频道 1")},
        NodeCase{"EmptyText", QString(), MPV_FORMAT_STRING, QString()},
        NodeCase{"Bytes", QByteArray("abc"), MPV_FORMAT_STRING, QStringLiteral("abc")},
        NodeCase{"StringList", QStringList{"loadfile", "x.mp4"}, MPV_FORMAT_NODE_ARRAY,
                 QVariantList{QStringLiteral("loadfile"), QStringLiteral("x.mp4")}},
        NodeCase{"EmptyList", QVariantList(), MPV_FORMAT_NODE_ARRAY, QVariantList()},
        NodeCase{"Nested",
                 QVariantMap{{"id", qlonglong(1)},
                             {"type", QStringLiteral("video")},
                             {"tags", QVariantList{true, 0.5, QVariantMap{{"k", QString("v")}}}}},
                 MPV_FORMAT_NODE_MAP,
                 QVariantMap{{"id", qlonglong(1)},
                             {"type", QStringLiteral("video")},
                             {"tags", QVariantList{true, 0.5, QVariantMap{{"k", QString("v")}}}}}}),
    [](const ::testing::TestParamInfo<NodeCase> &info) { return info.param.name; });

TEST(MpvNode, ALargeTreeStaysValidWhileItGrows)
{
    // Many lists and keys made one after another: storage that moved while
    // the tree was built would leave earlier nodes pointing at freed memory.
    QVariantMap map;
    for (int i = 0; i < 200; ++i)
        map.insert(QStringLiteral("key%1").arg(i, 3, 10, QLatin1Char('0')),
                   QVariantList{QStringLiteral("text %1").arg(i), qlonglong(i),
                                QVariantList{i % 2 == 0}});
    MpvNode node(map);
    ASSERT_EQ(node.node().format, MPV_FORMAT_NODE_MAP);
    ASSERT_EQ(node.node().u.list->num, 200);
    EXPECT_STREQ(node.node().u.list->keys[199], "key199");
    EXPECT_EQ(toVariant(node.node()), QVariant(map));
}
