#pragma once
// A fixed-size pool of skeleton actors of one kind, handed out in cyclic
// order with no check of whether an object is still in use. A plain heap
// object. What the kind is (how to build one, from which skeleton, at which
// scale) comes from the caller, so the pool knows no kind itself. The map
// segment that shows the objects holds them as children; the pool keeps one
// reference of its own to each, so an object it hands out is always alive.
#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/physics/B2Skeleton.h"

namespace game {

template <class T>
requires std::derived_from<T, B2Skeleton>
class MyPool {
public:
    // Builds one object (autoreleased) from a skeleton stem at a load scale, or returns null.
    using Factory = std::function<T*(const std::string& skeletonPath, float scale)>;
    // The kind as its caller knows it: the tag (every object gets it), the
    // skeleton files' stem, the skeleton load scale and the builder.
    struct Kind {
        int tag = 0;
        std::string skeletonPath;
        float scale = 1.0f;
        Factory factory;
    };

    static MyPool* create(int count, Kind kind) { return new MyPool(count, std::move(kind)); }

    // Builds `wanted` objects; one the factory cannot build leaves a smaller pool.
    MyPool(int wanted, Kind kind) : tag(kind.tag) {
        if (!kind.factory || wanted <= 0) return;
        objects.reserve(static_cast<size_t>(wanted));
        for (int i = 0; i < wanted; ++i) {
            T* object = kind.factory(kind.skeletonPath, kind.scale);
            if (!object) continue;
            object->setTag(tag);
            object->retain();
            objects.push_back(object);
        }
        count = static_cast<int>(objects.size());
    }
    ~MyPool() {
        for (T* o : objects) o->release();
    }
    MyPool(const MyPool&) = delete;
    MyPool& operator=(const MyPool&) = delete;

    // The object at `next`, then next moves on; null for a pool with no objects.
    T* getObject() {
        if (count == 0) return nullptr;
        T* o = objects[static_cast<size_t>(next)];
        next = (next + 1) % count;
        return o;
    }

    int getNext() const { return next; }
    int getCount() const { return count; }
    int getTag() const { return tag; }

private:
    int next = 0;
    int count = 0;
    int tag = 0;
    std::vector<T*> objects;  // one reference each
};

}  // namespace game
