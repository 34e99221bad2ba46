// A layout manager reached through automation, in a temporary folder.
#pragma once

#include "tests/support/FileFixture.h"

#include "src/Tessaro/layout/DiskImage.h"
#include "src/Tessaro/layout/LayoutManager.h"

#include "platform/ComCall.h"
#include "platform/ComClient.h"
#include "platform/Ref.h"

#include <functional>
#include <string>

class LayoutTest : public FileFixtureTest {
protected:
    LayoutTest() : m_manager(CRef<CLayoutManager>::Adopt(new CLayoutManager)) {}

    IDispatch* Manager() { return m_manager->GetIDispatch(FALSE); }

    static IDispatchPtr Object(const _variant_t& value) { return IDispatchPtr(value.pdispVal); }

    IDispatchPtr NewLayout(const std::string& path, LayoutTypes type) {
        return Object(ComMethod(Manager(), 2, path.c_str(), static_cast<int32_t>(type)));
    }
    IDispatchPtr OpenLayout(const std::string& path) { return Object(ComMethod(Manager(), 3, path.c_str())); }
    static IDispatchPtr Disk(IDispatch* layout, int16_t number) {
        return Object(ComGet(Object(ComGet(layout, 0)), 0, number));
    }
    static LONGLONG FreeBytes(IDispatch* disk) {
        const auto low = static_cast<DWORD>(ComGet(disk, 2).lVal);
        const auto high = static_cast<DWORD>(ComGet(disk, 7).lVal);
        return static_cast<LONGLONG>((ULONGLONG{high} << 32) | low);
    }
    static std::string Text(const _variant_t& value) { return static_cast<const char*>(_bstr_t(value.bstrVal)); }
    static std::string Path(IDispatch* disk) { return Text(ComGet(disk, 3)); }
    static void AddFile(IDispatch* disk, const std::string& source, const std::string& name, int32_t operation) {
        ComMethod(disk, 5, source.c_str(), name.c_str(), operation);
    }
    static std::vector<std::string> Names(IDispatch* disk) {
        IDispatchPtr files = Object(ComGet(disk, 4));
        std::vector<std::string> names;
        for (int32_t i = 1; i <= ComGet(files, 1).lVal; ++i)
            names.push_back(Text(ComGet(files, 2, i)));
        return names;
    }
    // The engine error number a failed call reports, or 0.
    static LONG ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const _com_error& error) {
            return static_cast<LONG>(static_cast<uint32_t>(error.Error()) - 0x80040200u);
        }
        return 0;
    }

    CRef<CLayoutManager> m_manager;
};
