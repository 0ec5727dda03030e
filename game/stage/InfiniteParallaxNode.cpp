/*
 * Scrolls the background by changing each child's parallax offset rather than its position, which
 * is worked out from that offset, while up() and down() move the whole node vertically.
 */
#include "game/stage/InfiniteParallaxNode.h"

#include "engine/scene/Director.h"

namespace game {

InfiniteParallaxNode* InfiniteParallaxNode::create() {
    return eng::createNode<InfiniteParallaxNode>();
}

void InfiniteParallaxNode::updatePosition() {
    // Children sit where the current position puts them before they are judged.
    updateChildPositions();
    const float W = eng::Director::getInstance()->getVisibleSize().width;
    for (eng::Node* child : getChildren()) {
        if (!hasEntry(child)) continue;
        const float width = child->getBoundingBox().size.width;
        const float worldX = convertToWorldSpace(child->getPosition()).x;
        if (worldX + width < 0) {
            eng::Vec2 offset = getOffset(child);
            // With W = 1000, a picture 1000 wide at world x -1010 ends at -10, so it moves 2000
            // ahead to 990, where its twin ends.
            offset.x += W + width;
            setOffset(child, offset);
        }
    }
}

void InfiniteParallaxNode::up(const eng::Vec2& point) {
    const float H = eng::Director::getInstance()->getVisibleSize().height;
    setPositionY(point.y - H / 6);
}

void InfiniteParallaxNode::down(const eng::Vec2& point) {
    const float H = eng::Director::getInstance()->getVisibleSize().height;
    const float y = point.y + H / 6;
    // With H = 600, a point at y 250 gives 350 and is used; 150 gives 250 and leaves the view
    // alone.
    if (y > H / 2) setPositionY(y);
}

}  // namespace game
