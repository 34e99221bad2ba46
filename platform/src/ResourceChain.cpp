/*
 * Keeps the order in which modules are searched for resources: first the handle set by
 * AfxSetResourceHandle, or the program itself when none is set, then the registered libraries in
 * order of construction. A CDynLinkLibrary joins the list when built and leaves it when destroyed.
 * One mutex guards both the handle and the list, and searches run on a copy of the module handles,
 * after the mutex is released.
 */
#include "platform/ResourceChain.h"

#include "ModuleAddress.h"

#include <algorithm>
#include <mutex>

namespace {

struct ResourceSearch {
    static ResourceSearch& Instance() {
        static ResourceSearch search;
        return search;
    }
    std::mutex lock;
    HINSTANCE resources = nullptr;
    std::vector<const CDynLinkLibrary*> libraries;
};

}  // namespace

HINSTANCE AfxGetInstanceHandle() { return ProgramModule(); }

HINSTANCE AfxGetResourceHandle() {
    ResourceSearch& search = ResourceSearch::Instance();
    std::lock_guard<std::mutex> guard(search.lock);
    return search.resources != nullptr ? search.resources : ProgramModule();
}

void AfxSetResourceHandle(HINSTANCE resources) {
    ResourceSearch& search = ResourceSearch::Instance();
    std::lock_guard<std::mutex> guard(search.lock);
    // Null brings back the default, the program module.
    search.resources = resources;
}

std::vector<HINSTANCE> AfxResourceSearch() {
    // This call must come before the guard below: it locks the same mutex, which is not recursive.
    std::vector<HINSTANCE> modules{AfxGetResourceHandle()};
    ResourceSearch& search = ResourceSearch::Instance();
    std::lock_guard<std::mutex> guard(search.lock);
    for (const CDynLinkLibrary* library : search.libraries) modules.push_back(library->m_hModule);
    return modules;
}

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
    const std::vector<HINSTANCE> modules = AfxResourceSearch();
    auto found = std::find_if(modules.begin(), modules.end(),
                              [&](HINSTANCE module) { return FindResourceA(module, name, type) != nullptr; });
    // When no module has the resource, the first one is the answer. The list has at least that
    // entry, so front() is valid.
    return found != modules.end() ? *found : modules.front();
}

CDynLinkLibrary::CDynLinkLibrary(HMODULE library) : m_hModule(library) {
    ResourceSearch& search = ResourceSearch::Instance();
    std::lock_guard<std::mutex> guard(search.lock);
    search.libraries.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    ResourceSearch& search = ResourceSearch::Instance();
    std::lock_guard<std::mutex> guard(search.lock);
    std::erase(search.libraries, this);
}
