#pragma once
// A stored property with its virtual getter and setter, declared together so
// the field order and the accessor order stay the same.
//   GAME_PROPERTY(int, health, Health)  ->  int health; getHealth(); setHealth(int)
#define GAME_PROPERTY(Type, field, Name) \
protected:                               \
    Type field{};                        \
                                         \
public:                                  \
    virtual Type get##Name() const {     \
        return field;                    \
    }                                    \
    virtual void set##Name(Type value) { \
        field = value;                   \
    }

// The same for values passed by const reference (strings, sizes).
#define GAME_PROPERTY_REF(Type, field, Name)    \
protected:                                      \
    Type field{};                               \
                                                \
public:                                         \
    virtual const Type& get##Name() const {     \
        return field;                           \
    }                                           \
    virtual void set##Name(const Type& value) { \
        field = value;                          \
    }
