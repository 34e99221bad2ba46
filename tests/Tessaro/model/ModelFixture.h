// An engine, its error object and a cabinet for the object-model tests, and
// late-bound calls by member name as a script makes them.
#pragma once

#include "TestItems.h"

#include "platform/ComCall.h"

#include <gtest/gtest.h>

#include <string>

// A VT_I4 value, as a script passes and gets numbers.
inline _variant_t I4(int32_t value) { return _variant_t(static_cast<LONG>(value), VT_I4); }

// Late-bound calls by member name, as a script makes them.
struct LateBound {
    static DISPID IdOf(IDispatch* object, const char16_t* name) {
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << CString(name);
        return id;
    }
    template <class... A>
    static _variant_t Get(IDispatch* object, const char16_t* name, const A&... arguments) {
        return ComGet(object, IdOf(object, name), arguments...);
    }
    template <class... A>
    static _variant_t Call(IDispatch* object, const char16_t* name, const A&... arguments) {
        return ComMethod(object, IdOf(object, name), arguments...);
    }
    static CString Text(const _variant_t& value) { return CString(static_cast<const char*>(_bstr_t(value))); }
    // The object of a VT_DISPATCH result, or nullptr.
    static IDispatch* Object(const _variant_t& value) { return value.vt == VT_DISPATCH ? value.pdispVal : nullptr; }

    // Adds items of these names to a collection by its Add member.
    static void AddAll(IDispatch* collection, std::initializer_list<const char*> names) {
        for (const char* name : names)
            Call(collection, u"Add", name);
    }
    // The engine error number of a failing call (0 when it succeeds) and its message.
    template <class Work>
    static std::pair<int, CString> Failure(Work work) {
        try {
            work();
        } catch (const _com_error& failure) {
            const _bstr_t description = failure.Description();
            const char* text = description;
            return {failure.WCode(), text ? CString(text) : CString()};
        }
        return {0, CString()};
    }
};

// An engine, its error object, a cabinet and a collection of test items.
class ModelTest : public ::testing::Test, protected LateBound {
protected:
    CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    CRef<CTestItems> items = CRef<CTestItems>::Adopt(new CTestItems(*cabinet));

    CTestItem& Item(LPCSTR name) { return *items->Find(name); }
};
