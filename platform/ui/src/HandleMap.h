// The framework objects of a thread by their handles. Objects attached to a
// handle are the caller's; FromHandle makes a temporary object for a handle
// that has none, which lives until the thread's next idle time (or its end)
// and never destroys the handle it wraps.
#pragma once

#include <memory>
#include <unordered_map>

template <class Object, class Handle, Handle Object::*member>
class HandleMap {
public:
    static Object* FromHandle(Handle handle)
    {
        if (handle == nullptr)
            return nullptr;
        Maps& maps = Get();
        if (auto found = maps.permanent.find(handle); found != maps.permanent.end())
            return found->second;
        auto& temporary = maps.temporary[handle];
        if (!temporary) {
            temporary.reset(new Object);
            temporary.get()->*member = handle;
        }
        return temporary.get();
    }
    static Object* FromHandlePermanent(Handle handle)
    {
        Maps& maps = Get();
        auto found = maps.permanent.find(handle);
        return found != maps.permanent.end() ? found->second : nullptr;
    }
    static void Attach(Handle handle, Object* object) { Get().permanent[handle] = object; }
    static void Detach(Handle handle) { Get().permanent.erase(handle); }
    static void DeleteTemporaries() { Get().temporary.clear(); }

private:
    // Lets a temporary object go without touching its handle.
    struct Release {
        void operator()(Object* object) const
        {
            object->*member = nullptr;
            delete object;
        }
    };
    struct Maps {
        std::unordered_map<Handle, Object*> permanent;
        std::unordered_map<Handle, std::unique_ptr<Object, Release>> temporary;
    };
    static Maps& Get()
    {
        thread_local Maps maps;
        return maps;
    }
};
