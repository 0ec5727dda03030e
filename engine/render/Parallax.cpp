/*
 * Keeps a ratio and an offset for each child in a list beside the node's own child list, and turns
 * them into child positions. The plain, tag and name overloads of addChild() funnel into the
 * four-argument one, which records an entry and places the child at once. Drawing places the
 * entries again when the absolute position differs from the one last used.
 */
#include "engine/render/Parallax.h"

#include <algorithm>

namespace eng {

Parallax* Parallax::create() {
    return createNode<Parallax>();
}

void Parallax::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) return;
    Node::addChild(child, z);
    // The base class may refuse the child, so an entry is recorded only once the parent link shows
    // it was taken.
    if (child->getParent() != this) return;
    entries_.push_back({child, ratio, offset});
    place(entries_.back(), absolutePosition());
}

void Parallax::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void Parallax::addChild(Node* child, int z) {
    if (!child) return;
    addChild(child, z, Vec2(1, 1), child->getPosition());
}

void Parallax::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, z);
}

void Parallax::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, z);
}

void Parallax::removeChild(Node* child, bool cleanup) {
    // Entries hold bare pointers, so they go first: the base call may drop the last reference to
    // the child.
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.child == child; }),
        entries_.end());
    Node::removeChild(child, cleanup);
}

void Parallax::removeAllChildrenWithCleanup(bool cleanup) {
    entries_.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Parallax::Entry* Parallax::find(const Node* child) {
    for (auto& e : entries_)
        if (e.child == child) return &e;
    return nullptr;
}

const Parallax::Entry* Parallax::find(const Node* child) const {
    for (const auto& e : entries_)
        if (e.child == child) return &e;
    return nullptr;
}

bool Parallax::hasEntry(const Node* child) const {
    return find(child) != nullptr;
}

Vec2 Parallax::getOffset(const Node* child) const {
    const Entry* e = find(child);
    return e ? e->offset : Vec2();
}

bool Parallax::setOffset(Node* child, const Vec2& offset) {
    Entry* e = find(child);
    if (!e) return false;
    e->offset = offset;
    place(*e, absolutePosition());
    return true;
}

Vec2 Parallax::getRatio(const Node* child) const {
    const Entry* e = find(child);
    return e ? e->ratio : Vec2();
}

bool Parallax::setRatio(Node* child, const Vec2& ratio) {
    Entry* e = find(child);
    if (!e) return false;
    e->ratio = ratio;
    place(*e, absolutePosition());
    return true;
}

Vec2 Parallax::absolutePosition() const {
    Vec2 p;
    for (const Node* n = this; n; n = n->getParent()) p += n->getPosition();
    return p;
}

void Parallax::place(const Entry& e, Vec2 p) {
    // With p.x = 100, ratio 0.5 and offset 20, x is 100 * -0.5 + 20 = -30, which is 70 once p.x is
    // added. At p.x = 200 the sum is 120, so the child moved half as far.
    e.child->setPosition(Vec2(p.x * (e.ratio.x - 1) + e.offset.x, p.y * (e.ratio.y - 1) + e.offset.y));
}

void Parallax::updateChildPositions() {
    Vec2 p = absolutePosition();
    for (const auto& e : entries_) place(e, p);
    lastP_ = p;
    placed_ = true;
}

void Parallax::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // The flag forces the first pass, as lastP_ starts at a default value that could equal the
    // real position. Placing must come before the base visit, which draws the children.
    if (!placed_ || absolutePosition() != lastP_) updateChildPositions();
    Node::visit(renderer, parentToWorld);
}

}  // namespace eng
