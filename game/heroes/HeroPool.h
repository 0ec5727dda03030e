#pragma once
// A fixed ring of one kind of a hero's skill objects. The pool holds one
// reference to each member for the hero's lifetime and launches take them
// in turn; a member is added to the stage only at its first launch.
namespace game {

template <class T, int N>
class HeroPool {
public:
    HeroPool() = default;
    HeroPool(const HeroPool&) = delete;
    HeroPool& operator=(const HeroPool&) = delete;
    ~HeroPool() {
        for (T* m : members)
            if (m) m->release();
    }

    // The member at i; null outside the pool or where none could be made.
    T* at(int i) const { return (i >= 0 && i < N) ? members[i] : nullptr; }
    // The place the next launch takes.
    int turn() const { return next; }
    // Makes each missing member with make() (autoreleased, or null) and
    // holds it.
    template <class Make>
    void fill(Make make) {
        for (T*& m : members)
            if (!m && (m = make())) m->retain();
    }
    // The member whose turn it is, or null; the turn passes on either way.
    T* take() {
        T* m = members[next];
        next = (next + 1) % N;
        return m;
    }

private:
    T* members[N] = {};
    int next = 0;
};

}  // namespace game
