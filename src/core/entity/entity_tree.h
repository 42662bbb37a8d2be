#pragma once

// The tree of an entity whose records name their parent (categories, expense
// categories): the stored records as flat nodes in, the top level out, each
// node holding its children at every depth; and a tree as flat nodes again.

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <optional>

namespace entity_kit {

// How a tree is put together from its flat nodes: a node's key and the key
// of its parent (none at the top level), the name order of every level, and
// the member that holds a node's children.
template <class Node>
struct TreeShape {
    qint64 (*key)(const Node&);
    std::optional<qint64> (*parent)(const Node&);
    bool (*before)(const Node&, const Node&);
    QList<Node> Node::*children;
    // A node whose parent is not listed (or is itself), and a loop of parents
    // that never reaches the top: at the top level, or left out.
    bool strayAtTop = false;
};

// Every level in name order, whatever order the nodes came in; each key is
// placed once, so a loop of parents cannot nest without end.
template <class Node>
QList<Node> treeOf(QList<Node> nodes, const TreeShape<Node>& shape)
{
    std::stable_sort(nodes.begin(), nodes.end(), shape.before);
    QHash<qint64, qsizetype> at;
    for (qsizetype i = 0; i < nodes.size(); ++i)
        at.insert(shape.key(nodes.at(i)), i);
    QHash<qint64, QList<qsizetype>> children;
    QList<qsizetype> roots;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const std::optional<qint64> parent = shape.parent(nodes.at(i));
        const bool stray = parent && (*parent == shape.key(nodes.at(i)) || !at.contains(*parent));
        if (!parent || (stray && shape.strayAtTop))
            roots.append(i);
        else
            children[*parent].append(i);
    }
    QSet<qint64> placed;
    const auto build = [&](const auto& self, qsizetype i) -> Node {
        Node node = nodes.at(i);
        placed.insert(shape.key(node));
        for (const qsizetype child : children.value(shape.key(node)))
            if (!placed.contains(shape.key(nodes.at(child))))
                (node.*shape.children).append(self(self, child));
        return node;
    };
    QList<Node> top;
    for (const qsizetype i : roots)
        top.append(build(build, i));
    if (shape.strayAtTop) {
        for (qsizetype i = 0; i < nodes.size(); ++i)
            if (!placed.contains(shape.key(nodes.at(i))))
                top.append(build(build, i));
        std::stable_sort(top.begin(), top.end(), shape.before);
    }
    return top;
}

// Every node of `tree`, depth first: each followed by the nodes below it (a
// tree the server sends nested, as one row each).
template <class Node>
QList<Node> flattened(const QList<Node>& tree, QList<Node> Node::*children)
{
    QList<Node> out;
    for (const Node& node : tree) {
        out.append(node);
        out += flattened(node.*children, children);
    }
    return out;
}

} // namespace entity_kit
