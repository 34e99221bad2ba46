// Functions of a library opened at run time (dlopen), found by name.
#pragma once

#include <dlfcn.h>

#include <cstring>

#pragma GCC visibility push(hidden)

template <typename Function>
bool Load(void* library, const char* name, Function& function) {
    void* symbol = dlsym(library, name);
    static_assert(sizeof(function) == sizeof(symbol));
    std::memcpy(&function, &symbol, sizeof(function));  // POSIX makes dlsym's pointers callable
    return symbol != nullptr;
}

#pragma GCC visibility pop
