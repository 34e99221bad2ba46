// The tables that modules register at load (string tables, resource tables),
// kept per kind and visited by module handle.
#pragma once

#include "platform/Base.h"

#include <mutex>
#include <vector>

#pragma GCC visibility push(hidden)

template <class Table>
class ModuleTables {
public:
    // Built on first use, so that tables registered during start-up find it.
    static ModuleTables& Instance() {
        static ModuleTables tables;
        return tables;
    }
    void Add(const Table* table) {
        std::lock_guard<std::mutex> guard(lock_);
        tables_.push_back(table);
    }
    void Remove(const Table* table) {
        std::lock_guard<std::mutex> guard(lock_);
        std::erase(tables_, table);
    }
    // Calls visit with each table of the module in registration order until
    // it answers something other than null (or false); that answer, else the
    // empty one.
    template <class Visit>
    auto FirstOfModule(HMODULE module, Visit visit) -> decltype(visit(static_cast<const Table*>(nullptr))) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const Table* table : tables_)
            if (table->Module() == module)
                if (auto found = visit(table)) return found;
        return {};
    }

private:
    std::mutex lock_;
    std::vector<const Table*> tables_;
};

#pragma GCC visibility pop
