#pragma once
// Children that scroll at their own ratio. With P the node's absolute
// position (its own position plus those of all its ancestors, a plain sum
// that ignores scale and rotation), each child sits at
// P * (ratio - 1) + offset, component-wise, so on screen it moves by ratio
// times the movement of P. Positions are recomputed at the start of drawing
// when P has changed, and at once after an offset changes or on request.
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class Parallax : public Node {
public:
    static Parallax* create();

    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    // Plain addChild keeps ratio 1 and the child's position as its offset.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // False / zero for a node that is not a child.
    bool hasEntry(const Node* child) const;
    Vec2 getOffset(const Node* child) const;
    bool setOffset(Node* child, const Vec2& offset);
    Vec2 getRatio(const Node* child) const;
    bool setRatio(Node* child, const Vec2& ratio);

    // The absolute position used by the rule.
    Vec2 absolutePosition() const;
    // Places every child for the current absolute position.
    void updateChildPositions();

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    struct Entry {
        Node* child;  // not retained: the child list owns it
        Vec2 ratio, offset;
    };
    Entry* find(const Node* child);
    const Entry* find(const Node* child) const;
    void place(const Entry& e, Vec2 p);

    std::vector<Entry> entries_;
    Vec2 lastP_;
    bool placed_ = false;
};

}  // namespace eng
