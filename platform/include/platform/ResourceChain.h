// The framework's resource search: the resource module (the program unless
// set), then the libraries that joined, in the order they joined.
#pragma once

#include "platform/Module.h"

#include <vector>

HINSTANCE AfxGetResourceHandle();
// Null gives the search back to the program.
void AfxSetResourceHandle(HINSTANCE resources);
HINSTANCE AfxGetInstanceHandle();
// The first module of the search that holds the resource, else the resource
// module.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
// The modules in search order.
std::vector<HINSTANCE> AfxResourceSearch();

// A library's place in the search, for as long as the object lives.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(HMODULE library);
    ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HMODULE m_hModule;
};
