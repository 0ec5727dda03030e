#pragma once
// A fixed-size pool of enemies of one kind, handed out in cyclic order with
// no check of whether an object is still in use. A plain heap object. The map
// segment that shows the enemies holds them as children; the pool keeps one
// reference of its own to each, so an object it hands out is always alive.
#include <functional>
#include <string>
#include <vector>

namespace game {

class B2Skeleton;

class MyPool {
public:
    // How a regular enemy kind is built: its class, its skeleton files
    // (without extension) and the skeleton load scale for a visible height.
    struct Kind {
        int tag;
        const char* className;
        const char* skeletonPath;
        float (*loadScale)(float visibleHeight);
    };
    // Builds one enemy of a kind (autoreleased) or returns null.
    using Factory = std::function<B2Skeleton*(const std::string& skeletonPath, float scale)>;

    static MyPool* create(int count, int tag);
    MyPool(int count, int tag);
    ~MyPool();
    MyPool(const MyPool&) = delete;
    MyPool& operator=(const MyPool&) = delete;

    // The object at `next`, then next moves on; null for a pool with no objects.
    B2Skeleton* getObject();

    virtual int getNext() const { return next; }
    virtual int getCount() const { return count; }
    virtual int getTag() const { return tag; }

    // The kind of a tag, or null for a tag with no kind.
    static const Kind* kindOf(int tag);
    static const std::vector<Kind>& kinds();
    // The enemy classes register how each kind is made; an empty factory unregisters.
    static void setFactory(int tag, Factory factory);

private:
    int next = 0;
    int count = 0;
    int tag = 0;
    std::vector<B2Skeleton*> objects;  // one reference each
};

}  // namespace game
