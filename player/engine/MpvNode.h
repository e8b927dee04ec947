#pragma once

#include <QByteArray>
#include <QVariant>

#include <mpv/client.h>

#include <deque>
#include <vector>

namespace kestova {

// A QVariant as an mpv_node tree for libmpv to copy (a property value, a
// command): every string, list and map the tree points to is owned here and
// freed with the object, so no node outlives its storage or leaks it.
// Booleans become flags, integers INT64, floating point DOUBLE, lists and
// string lists arrays, maps maps; an invalid QVariant is MPV_FORMAT_NONE and
// anything else its text.
class MpvNode
{
public:
    explicit MpvNode(const QVariant &value);

    MpvNode(const MpvNode &) = delete;
    MpvNode &operator=(const MpvNode &) = delete;

    mpv_node *get() { return &m_root; }
    const mpv_node &node() const { return m_root; }

private:
    void fill(mpv_node &node, const QVariant &value);
    char *keep(const QByteArray &text);

    mpv_node m_root{};
    // Deques: growing them never moves what earlier nodes point to.
    std::deque<QByteArray> m_strings;
    std::deque<std::vector<mpv_node>> m_values;
    std::deque<std::vector<char *>> m_keys;
    std::deque<mpv_node_list> m_lists;
};

// The value of a node libmpv filled (a property, a command's result), as a
// QVariant: strings, flags, INT64 as qlonglong, doubles, arrays as
// QVariantList, maps as QVariantMap; MPV_FORMAT_NONE gives an invalid one.
QVariant toVariant(const mpv_node &node);

} // namespace kestova
