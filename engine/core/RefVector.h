/*
 * Stores raw pointers and pairs each one added with a retain and each one removed with a release.
 * Null is ignored on insertion, so the other methods use elements unchecked. Removal takes the
 * pointer out before releasing it, because the release may delete the object and run a destructor
 * that reaches back into this vector.
 */
#pragma once
// A vector that owns one reference to each element.
#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : v_(o.v_) {
        for (T* p : v_) p->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            // Retaining first keeps an object held by both vectors from reaching zero when the old
            // contents go.
            for (T* p : o.v_) p->retain();
            clear();
            v_ = o.v_;
        }
        return *this;
    }
    // The references change hands as they are, so no count moves.
    RefVector(RefVector&& o) noexcept : v_(std::move(o.v_)) { o.v_.clear(); }
    ~RefVector() { clear(); }

    void pushBack(T* p) {
        if (p) {
            p->retain();
            v_.push_back(p);
        }
    }
    void insert(size_t i, T* p) {
        if (p) {
            p->retain();
            v_.insert(v_.begin() + static_cast<long>(i), p);
        }
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* p) {
        auto it = std::find(v_.begin(), v_.end(), p);
        if (it == v_.end()) return false;
        v_.erase(it);
        p->release();
        return true;
    }
    // i must be below size(); it is not checked.
    void erase(size_t i) {
        T* p = v_[i];
        v_.erase(v_.begin() + static_cast<long>(i));
        p->release();
    }
    void clear() {
        std::vector<T*> old;
        old.swap(v_);
        for (T* p : old) p->release();
    }
    bool contains(T* p) const { return std::find(v_.begin(), v_.end(), p) != v_.end(); }
    long indexOf(T* p) const {
        auto it = std::find(v_.begin(), v_.end(), p);
        return it == v_.end() ? -1 : static_cast<long>(it - v_.begin());
    }
    T* at(size_t i) const { return v_.at(i); }
    T* operator[](size_t i) const { return v_[i]; }
    T* front() const { return v_.front(); }
    T* back() const { return v_.back(); }
    size_t size() const { return v_.size(); }
    bool empty() const { return v_.empty(); }
    auto begin() const { return v_.begin(); }
    auto end() const { return v_.end(); }
    const std::vector<T*>& raw() const { return v_; }

private:
    std::vector<T*> v_;
};

}  // namespace eng
