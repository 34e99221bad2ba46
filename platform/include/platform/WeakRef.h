// A weak reference to a command target: it keeps no reference, so it may point
// upward (a child to its parent or engine) without making a cycle, and it
// knows when its target has begun its final release. Code that follows it
// checks Get() for nullptr, or takes Lock() to keep the target alive while it
// works with it.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/Ref.h"

#include <memory>

template <class T>
class CWeakRef {
public:
    CWeakRef() = default;
    CWeakRef(T* object)
        : m_object(object), m_alive(object != nullptr ? static_cast<const CCmdTarget*>(object)->m_alive : nullptr)
    {
    }

    // The target, or nullptr when there is none or it is gone.
    T* Get() const { return m_alive && *m_alive ? m_object : nullptr; }
    // A strong reference for the length of some work; empty when gone.
    CRef<T> Lock() const { return CRef<T>(Get()); }

private:
    T* m_object = nullptr;
    std::shared_ptr<const bool> m_alive;
};
