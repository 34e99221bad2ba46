#include "platform/Dispatch.h"
#include "platform/OleDispatchException.h"
#include "platform/Ref.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct SampleError {
    int32_t code;
};

class CSample : public CCmdTarget {
public:
    static const disp::DispTable& Dispatch()
    {
        static const auto table = disp::table<CSample>(
            CCmdTarget::Dispatch(), disp::getput(u"Count", 1, &CSample::GetCount, &CSample::SetCount),
            disp::get(u"Name", 2, &CSample::GetName), disp::put(u"Secret", 3, &CSample::SetSecret),
            disp::method(u"Join", 4, &CSample::Join), disp::method(u"Flip", 5, &CSample::Flip),
            disp::method(u"Tomorrow", 6, &CSample::Tomorrow), disp::method(u"Kind", 7, &CSample::Kind),
            disp::get(u"Self", 8, &CSample::GetSelf), disp::method(u"IsSelf", 9, &CSample::IsSelf),
            disp::method(u"Fail", 10, &CSample::Fail),
            disp::getput(u"Item", 11, &CSample::GetItem, &CSample::SetItem),
            disp::method(u"Half", 12, &CSample::Half), disp::method(u"Throw", 13, &CSample::Throw),
            disp::method(u"Where", 14, &CSample::Where));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    int32_t GetCount() const { return m_count; }
    void SetCount(int32_t count) { m_count = count; }
    CString GetName() { return "Sample"; }
    void SetSecret(const CString& secret) { m_secret = secret; }
    CString Join(CString text, int16_t number, disp::Optional extra)
    {
        CString joined;
        joined.Format("%s:%d:", static_cast<LPCSTR>(text), number);
        if (extra.IsMissing())
            return joined + "-";
        CString kind;
        kind.Format("%d", extra.Value().vt);
        return joined + kind;
    }
    disp::Bool Flip(disp::Bool value) { return !value; }
    disp::Date Tomorrow(disp::Date day) { return day + 1; }
    int32_t Kind(const VARIANT& value) { return value.vt; }
    IDispatch* GetSelf() { return GetIDispatch(TRUE); }
    bool IsSelf(IDispatch* other) { return other == GetIDispatch(FALSE); }
    void Fail(int32_t code) { throw SampleError{code}; }
    int32_t GetItem(int32_t index) const { return m_items.at(static_cast<size_t>(index)); }
    void SetItem(int32_t index, int32_t value) { m_items.at(static_cast<size_t>(index)) = value; }
    double Half(double value) { return value / 2; }
    CString Where(const disp::Path& path) { return path; }
    void Throw(int32_t kind)
    {
        if (kind == 1)
            throw std::bad_alloc();
        if (kind == 2)
            throw std::runtime_error("boom");
        throw 42;
    }

    void RaiseDispatchException() override
    {
        try {
            throw;
        } catch (const SampleError& error) {
            COleDispatchException raised("Sample failed", error.code == 0 ? 0 : 7,
                                         static_cast<WORD>(error.code));
            raised.m_strSource = "Sample";
            throw raised;
        }
    }

    ULONG References()
    {
        AddRef();
        return Release();
    }

    CString m_secret;

private:
    int32_t m_count = 5;
    std::vector<int32_t> m_items{10, 20, 30};
};

std::string Narrow(BSTR text)
{
    return static_cast<LPCSTR>(CString(text));
}

struct Outcome {
    HRESULT answer;
    _variant_t result;
    UINT argumentError;
    WORD code;
    SCODE scode;
    DWORD helpContext;
    std::string description;
    std::string source;
};

// Arguments first to last; a put passes its value as the named argument.
Outcome Call(IDispatch* object, DISPID id, WORD flags, std::vector<_variant_t> arguments, bool wantResult = true)
{
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPID putValue = DISPID_PROPERTYPUT;
    bool writing = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.data(), writing ? &putValue : nullptr, static_cast<UINT>(reversed.size()),
                      writing ? 1u : 0u};
    Outcome outcome{};
    outcome.argumentError = 99;
    EXCEPINFO info{};
    outcome.answer = object->Invoke(id, IID_NULL, 0, flags, &params, wantResult ? &outcome.result : nullptr,
                                    &info, &outcome.argumentError);
    outcome.code = info.wCode;
    outcome.scode = info.scode;
    outcome.helpContext = info.dwHelpContext;
    outcome.description = Narrow(info.bstrDescription);
    outcome.source = Narrow(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return outcome;
}

class DispatchTest : public ::testing::Test {
protected:
    CRef<CSample> sample = CRef<CSample>::Adopt(new CSample);
    IDispatch* object = sample->GetIDispatch(FALSE);
};

short two = 2;

VARIANT ByRefShort()
{
    VARIANT value{};
    value.vt = VT_I2 | VT_BYREF;
    value.piVal = &two;
    return value;
}

struct InvokeCase {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<_variant_t> arguments;
    HRESULT answer;
    _variant_t result;
    UINT argumentError = 99;
};

const WORD get = DISPATCH_PROPERTYGET;
const WORD method = DISPATCH_METHOD;
const WORD put = DISPATCH_PROPERTYPUT;

TEST_F(DispatchTest, InvokeFollowsFlagsMemberKindsAndArguments)
{
    const std::vector<InvokeCase> cases = {
        {"property read by get", 1, get, {}, S_OK, _variant_t(5)},
        {"property read by method", 1, method, {}, S_OK, _variant_t(5)},
        {"property read by method|get", 1, method | get, {}, S_OK, _variant_t(5)},
        {"property get with an argument too many", 1, get, {_variant_t(1)}, DISP_E_BADPARAMCOUNT, {}},
        {"property put", 1, put, {_variant_t(7)}, S_OK, {}},
        {"property put converted from text", 1, put, {_variant_t("12")}, S_OK, {}},
        {"property put of a wrong type", 1, put, {_variant_t("twelve")}, DISP_E_TYPEMISMATCH, {}, 0},
        {"property put without a value", 1, put, {}, E_INVALIDARG, {}},
        {"no flag", 1, 0, {}, DISP_E_MEMBERNOTFOUND, {}},
        {"unknown DISPID", 99, method, {}, DISP_E_MEMBERNOTFOUND, {}},
        {"write-only put", 3, put, {_variant_t("x")}, S_OK, {}},
        {"method with optional left out", 4, method, {_variant_t("a"), _variant_t(short{2})}, S_OK,
         _variant_t("a:2:-")},
        {"method with optional missing", 4, method, {_variant_t("a"), _variant_t(short{2}), vtMissing}, S_OK,
         _variant_t("a:2:-")},
        {"method with optional given", 4, method, {_variant_t("a"), _variant_t(3), _variant_t(1.5)}, S_OK,
         _variant_t("a:3:5")},
        {"method called as get", 4, get, {_variant_t("a"), _variant_t(3)}, S_OK, _variant_t("a:3:-")},
        {"method put", 4, put, {_variant_t("a"), _variant_t(3)}, DISP_E_MEMBERNOTFOUND, {}},
        {"method with too few", 4, method, {_variant_t("a")}, DISP_E_BADPARAMCOUNT, {}},
        {"method with too many", 4, method, {_variant_t("a"), _variant_t(1), _variant_t(1), _variant_t(1)},
         DISP_E_BADPARAMCOUNT, {}},
        {"by-reference argument", 4, method, {_variant_t("a"), _variant_t(ByRefShort())}, S_OK,
         _variant_t("a:2:-")},
        {"wrong type names its argument", 4, method, {_variant_t("a"), _variant_t("x"), _variant_t(1)},
         DISP_E_TYPEMISMATCH, {}, 1},
        {"overflow names its argument", 4, method, {_variant_t("a"), _variant_t(70000)}, DISP_E_OVERFLOW, {}, 0},
        {"required argument missing", 4, method, {vtMissing, _variant_t(1)}, DISP_E_PARAMNOTOPTIONAL, {}, 1},
        {"boolean", 5, method, {_variant_t(true)}, S_OK, _variant_t(false)},
        {"boolean from a number", 5, method, {_variant_t(0)}, S_OK, _variant_t(true)},
        {"date", 6, method, {_variant_t(1.5, VT_DATE)}, S_OK, _variant_t(2.5, VT_DATE)},
        {"variant as it came", 7, method, {_variant_t(ByRefShort())}, S_OK, _variant_t(VT_I2 | VT_BYREF)},
        {"variant left out", 7, method, {}, DISP_E_BADPARAMCOUNT, {}},
        {"double from an integer", 12, method, {_variant_t(3)}, S_OK, _variant_t(1.5)},
        {"indexed get", 11, get, {_variant_t(1)}, S_OK, _variant_t(20)},
        {"indexed put", 11, put, {_variant_t(1), _variant_t(21)}, S_OK, {}},
        {"indexed put without its index", 11, put, {_variant_t(21)}, DISP_E_BADPARAMCOUNT, {}},
        {"native path", 14, method, {_variant_t("/home/ann/x")}, S_OK, _variant_t("C:\\home\\ann\\x")},
        {"relative native path", 14, method, {_variant_t("sub/x")}, S_OK, _variant_t("sub\\x")},
        {"home-form path", 14, method, {_variant_t("C:\\home\\x")}, S_OK, _variant_t("C:\\home\\x")},
    };
    for (const InvokeCase& test : cases) {
        SCOPED_TRACE(test.what);
        Outcome outcome = Call(object, test.id, test.flags, test.arguments);
        EXPECT_EQ(outcome.answer, test.answer);
        EXPECT_TRUE(outcome.result == test.result) << outcome.result.vt;
        EXPECT_EQ(outcome.argumentError, test.argumentError);
    }
}

TEST_F(DispatchTest, PutsChangeWhatGetsRead)
{
    ASSERT_EQ(Call(object, 1, put, {_variant_t("12")}).answer, S_OK);
    EXPECT_TRUE(Call(object, 1, get, {}).result == _variant_t(12));
    ASSERT_EQ(Call(object, 3, put, {_variant_t(42)}).answer, S_OK);
    EXPECT_EQ(sample->m_secret, "42");
    ASSERT_EQ(Call(object, 11, put, {_variant_t(2), _variant_t(33)}).answer, S_OK);
    EXPECT_TRUE(Call(object, 11, get, {_variant_t(2)}).result == _variant_t(33));
}

TEST_F(DispatchTest, PutAcceptsTheValueUnnamedButNoOtherNamedArgument)
{
    _variant_t value(9);
    DISPPARAMS unnamed{&value, nullptr, 1, 0};
    EXPECT_EQ(object->Invoke(1, IID_NULL, 0, put, &unnamed, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sample->GetCount(), 9);

    DISPID other = 1;
    DISPPARAMS named{&value, &other, 1, 1};
    EXPECT_EQ(object->Invoke(1, IID_NULL, 0, put, &named, nullptr, nullptr, nullptr), DISP_E_NONAMEDARGS);
    EXPECT_EQ(object->Invoke(12, IID_NULL, 0, method, &named, nullptr, nullptr, nullptr), DISP_E_NONAMEDARGS);
    EXPECT_EQ(object->Invoke(1, IID_NULL, 0, get, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(object->Invoke(1, IID_IDispatch, 0, get, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, ReadOnlyAndWriteOnlyPropertiesAreRefusedWithAnException)
{
    Outcome readOnly = Call(object, 2, put, {_variant_t("x")});
    EXPECT_EQ(readOnly.answer, DISP_E_EXCEPTION);
    EXPECT_EQ(readOnly.description, "Unable to write read-only property.");
    EXPECT_EQ(readOnly.scode, E_UNEXPECTED);

    Outcome writeOnly = Call(object, 3, get, {});
    EXPECT_EQ(writeOnly.answer, DISP_E_EXCEPTION);
    EXPECT_EQ(writeOnly.description, "Unable to read write-only property.");
    EXPECT_EQ(writeOnly.result.vt, VT_EMPTY);
}

TEST_F(DispatchTest, TheClassHookTurnsFailuresIntoExceptionInfo)
{
    Outcome numbered = Call(object, 10, method, {_variant_t(103)});
    EXPECT_EQ(numbered.answer, DISP_E_EXCEPTION);
    EXPECT_EQ(numbered.code, 103);
    EXPECT_EQ(numbered.scode, S_OK);
    EXPECT_EQ(numbered.helpContext, 0x60007u);
    EXPECT_EQ(numbered.description, "Sample failed");
    EXPECT_EQ(numbered.source, "Sample");

    Outcome unnumbered = Call(object, 10, method, {_variant_t(0)});
    EXPECT_EQ(unnumbered.code, 0);
    EXPECT_EQ(unnumbered.scode, E_UNEXPECTED);
    EXPECT_EQ(unnumbered.helpContext, 0u);
}

TEST_F(DispatchTest, FailuresTheHookPassesOnStillBecomeExceptions)
{
    Outcome memory = Call(object, 13, method, {_variant_t(1)});
    EXPECT_EQ(memory.answer, DISP_E_EXCEPTION);
    EXPECT_EQ(memory.scode, E_OUTOFMEMORY);
    EXPECT_EQ(memory.description, "Out of memory.");

    Outcome standard = Call(object, 13, method, {_variant_t(2)});
    EXPECT_EQ(standard.scode, E_UNEXPECTED);
    EXPECT_EQ(standard.description, "boom");

    Outcome other = Call(object, 13, method, {_variant_t(3)});
    EXPECT_EQ(other.answer, DISP_E_EXCEPTION);
    EXPECT_EQ(other.scode, E_UNEXPECTED);
}

TEST_F(DispatchTest, InterfaceResultsCarryAReferenceReleasedWhenNotWanted)
{
    ULONG before = sample->References();
    Outcome wanted = Call(object, 8, get, {});
    ASSERT_EQ(wanted.result.vt, VT_DISPATCH);
    EXPECT_EQ(wanted.result.pdispVal, object);
    EXPECT_EQ(sample->References(), before + 1);
    wanted.result.Clear();

    EXPECT_EQ(Call(object, 8, get, {}, false).answer, S_OK);
    EXPECT_EQ(sample->References(), before);

    EXPECT_TRUE(Call(object, 9, method, {_variant_t(object)}).result == _variant_t(true));
    EXPECT_EQ(sample->References(), before);
}

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase)
{
    struct NameCase {
        const char16_t* name;
        HRESULT answer;
        DISPID id;
    };
    for (const NameCase& test : {NameCase{u"Count", S_OK, 1}, NameCase{u"COUNT", S_OK, 1},
                                 NameCase{u"join", S_OK, 4}, NameCase{u"Missing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}}) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(test.name)};
        DISPID id = 12345;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), test.answer);
        EXPECT_EQ(id, test.id);
    }
    LPOLESTR withArgument[] = {const_cast<LPOLESTR>(u"Join"), const_cast<LPOLESTR>(u"text")};
    DISPID ids[2];
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, withArgument, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

class CDerived : public CSample {
public:
    static const disp::DispTable& Dispatch()
    {
        static const auto table = disp::table<CDerived>(CSample::Dispatch(), disp::method(u"JOIN", 40, &CDerived::Join2),
                                                        disp::get(u"Extra", 41, &CDerived::GetExtra));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
    int32_t Join2() { return 2; }
    int32_t GetExtra() { return 41; }
};

TEST(DispatchTable, DerivedTablesExtendAndReplaceTheirBase)
{
    CRef<CDerived> derived = CRef<CDerived>::Adopt(new CDerived);
    IDispatch* object = derived->GetIDispatch(FALSE);
    EXPECT_TRUE(Call(object, 1, get, {}).result == _variant_t(5));
    EXPECT_TRUE(Call(object, 41, get, {}).result == _variant_t(41));
    EXPECT_TRUE(Call(object, 40, method, {}).result == _variant_t(2));
    EXPECT_EQ(Call(object, 4, method, {_variant_t("a"), _variant_t(1)}).answer, DISP_E_MEMBERNOTFOUND);
}

TEST(DispatchTable, DuplicateNamesOrDispidsAreRefusedWhenBuilt)
{
    auto sameName = [] {
        return disp::table<CSample>(CCmdTarget::Dispatch(), disp::get(u"Count", 1, &CSample::GetCount),
                                    disp::get(u"count", 2, &CSample::GetCount));
    };
    auto sameId = [] {
        return disp::table<CSample>(CCmdTarget::Dispatch(), disp::get(u"Count", 1, &CSample::GetCount),
                                    disp::get(u"Other", 1, &CSample::GetCount));
    };
    auto sameIdAsBase = [] {
        return disp::table<CDerived>(CSample::Dispatch(), disp::get(u"Other", 1, &CDerived::GetExtra));
    };
    // A member answers to the library's name for it too.
    auto sameNameAsLibrarys = [] {
        return disp::table<CSample>(CCmdTarget::Dispatch(), disp::get(u"Count", 1, &CSample::GetCount),
                                    disp::get(u"Other", 2, &CSample::GetCount).InLibrary(u"COUNT"));
    };
    EXPECT_THROW(sameName(), std::logic_error);
    EXPECT_THROW(sameId(), std::logic_error);
    EXPECT_THROW(sameIdAsBase(), std::logic_error);
    EXPECT_THROW(sameNameAsLibrarys(), std::logic_error);
}

}  // namespace
