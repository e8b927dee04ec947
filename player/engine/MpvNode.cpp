/*
 * Builds mpv_node trees from QVariants by recursing through fill into deque-held storage that
 * MpvNode owns, and turns nodes that libmpv filled back into QVariants with toVariant.
 */
#include "engine/MpvNode.h"

#include <QStringList>

namespace kestova {

MpvNode::MpvNode(const QVariant &value)
{
    fill(m_root, value);
}

char *MpvNode::keep(const QByteArray &text)
{
    // Stores a copy and returns its bytes, which QByteArray keeps NUL-terminated; the deque keeps
    // the pointer valid while more strings are added.
    return m_strings.emplace_back(text).data();
}

void MpvNode::fill(mpv_node &node, const QVariant &value)
{
    // Clears the node first, so a union value left from another format never shows through.
    node = mpv_node{};
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        node.format = MPV_FORMAT_NONE;
        return;
    case QMetaType::Bool:
        node.format = MPV_FORMAT_FLAG;
        node.u.flag = value.toBool() ? 1 : 0;
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        node.format = MPV_FORMAT_INT64;
        node.u.int64 = value.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        node.format = MPV_FORMAT_DOUBLE;
        node.u.double_ = value.toDouble();
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // A string list converts to a list of QString items, so each element ends up as a string
        // node.
        const QVariantList items = value.toList();
        // The vector is sized before the recursion and never resized, so values.data() stays valid
        // while nested fills add vectors of their own to the deque.
        std::vector<mpv_node> &values = m_values.emplace_back(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            fill(values[size_t(i)], items.at(i));
        mpv_node_list &list = m_lists.emplace_back();
        list.num = int(values.size());
        list.values = values.data();
        list.keys = nullptr;
        node.format = MPV_FORMAT_NODE_ARRAY;
        node.u.list = &list;
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        std::vector<mpv_node> &values = m_values.emplace_back(map.size());
        std::vector<char *> &keys = m_keys.emplace_back();
        size_t i = 0;
        // A QVariantMap iterates in key order, and the same index advances both vectors, so
        // keys[i] stays paired with values[i].
        for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
            keys.push_back(keep(it.key().toUtf8()));
            fill(values[i], it.value());
        }
        mpv_node_list &list = m_lists.emplace_back();
        list.num = int(values.size());
        list.values = values.data();
        // Read only after the loop, because push_back may have moved the key pointers until then.
        list.keys = keys.data();
        node.format = MPV_FORMAT_NODE_MAP;
        node.u.list = &list;
        return;
    }
    default:
        node.format = MPV_FORMAT_STRING;
        node.u.string = keep(value.toString().toUtf8());
        return;
    }
}

QVariant toVariant(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return bool(node.u.flag);
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        list.reserve(node.u.list->num);
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(toVariant(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), toVariant(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

} // namespace kestova
