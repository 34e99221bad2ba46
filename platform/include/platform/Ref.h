// A strong reference to a reference-counted object of this module (a command
// target, for instance), for links that own what they point at.
#pragma once

#include <utility>

template <class T>
class CRef {
public:
    CRef() = default;
    // Adds a reference of its own.
    CRef(T* object) : m_object(object) { AddRefIfHeld(); }
    CRef(const CRef& other) : CRef(other.m_object) {}
    CRef(CRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~CRef() { ReleaseIfHeld(); }

    // Takes over a reference the caller owns, such as a new object's first one.
    static CRef Adopt(T* object)
    {
        CRef ref;
        ref.m_object = object;
        return ref;
    }

    CRef& operator=(CRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Hands the reference over to the caller.
    T* Detach() { return std::exchange(m_object, nullptr); }

private:
    void AddRefIfHeld()
    {
        if (m_object != nullptr)
            m_object->AddRef();
    }
    void ReleaseIfHeld()
    {
        if (m_object != nullptr)
            std::exchange(m_object, nullptr)->Release();
    }

    T* m_object = nullptr;
};
