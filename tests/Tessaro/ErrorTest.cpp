#include "src/Tessaro/ComException.h"
#include "src/Tessaro/Error.h"

#include "platform/ComClient.h"
#include "platform/OleDispatchException.h"
#include "platform/Ref.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

class CDiskException : public CException {
public:
    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const override {
        if (helpContext)
            *helpContext = 0;
        return CopyMessage("Disk on fire", text, maxLength);
    }
};

_com_error LayoutFailure() {
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(u"Could not load layout.bin"));
    create->SetSource(const_cast<LPOLESTR>(u"Layout Manager"));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    return _com_error(MakeHResult(0x80040200 + errOpenLayout), info);
}

// An automation object whose members fail in every way a member can, behind
// the engine's handler chain.
class CThrower : public CCmdTarget {
public:
    explicit CThrower(CError* error) : m_error(error) {}

    void ComError() { throw LayoutFailure(); }
    void ComErrorOutsideRange() { throw _com_error(E_FAIL); }
    void OutOfMemory() { throw std::bad_alloc(); }
    void Record() { throw _Error("OpenCAB", errOpenCABFile, "x.hdr"); }
    void DispatchFailure() {
        COleDispatchException nested("Media too small", 0, errMediaTooSmall);
        nested.m_strSource = "Layout Manager";
        throw nested;
    }
    void Framework() { throw CDiskException(); }
    void ComHelper() { throw vn::com_exception(E_OUTOFMEMORY); }
    void Anything() { throw 42; }

    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CThrower>(CCmdTarget::Dispatch(),
                                                        disp::method(u"ComError", 1, &CThrower::ComError),
                                                        disp::method(u"ComErrorOutsideRange", 2, &CThrower::ComErrorOutsideRange),
                                                        disp::method(u"OutOfMemory", 3, &CThrower::OutOfMemory),
                                                        disp::method(u"Record", 4, &CThrower::Record),
                                                        disp::method(u"Dispatch", 5, &CThrower::DispatchFailure),
                                                        disp::method(u"Framework", 6, &CThrower::Framework),
                                                        disp::method(u"ComHelper", 7, &CThrower::ComHelper),
                                                        disp::method(u"Anything", 8, &CThrower::Anything));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
    void RaiseDispatchException() override { ThrowDispatchFromCurrentException(*m_error.Get()); }

private:
    CRef<CError> m_error;
};

struct Outcome {
    HRESULT result;
    WORD code;
    std::string description;
    std::string source;
    SCODE scode;
    DWORD helpContext;
};

std::string Text(BSTR text) {
    const std::string narrow = text ? static_cast<const char*>(_bstr_t(text, true)) : "";
    SysFreeString(text);
    return narrow;
}

Outcome Call(IDispatch* object, DISPID member, WORD flags, VARIANT* value = nullptr, VARIANT* result = nullptr) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{value, value ? &named : nullptr, value ? 1u : 0u, value ? 1u : 0u};
    EXCEPINFO info{};
    const HRESULT answer = object->Invoke(member, IID_NULL, 0, flags, &params, result, &info, nullptr);
    SysFreeString(info.bstrHelpFile);
    return {answer, info.wCode, Text(info.bstrDescription), Text(info.bstrSource), info.scode, info.dwHelpContext};
}

class ErrorObject : public testing::Test {
protected:
    void SetUp() override {
        m_error = CRef<CError>::Adopt(new CError("CAB Engine"));
        m_thrower = CRef<CThrower>::Adopt(new CThrower(m_error.Get()));
        SetLastError(0);
        m_error->SetError(_Error("Before", errAbort));
    }

    CRef<CError> m_error;
    CRef<CThrower> m_thrower;
};

struct ChainRow {
    const char* kind;
    DISPID member;
    WORD code;
    const char* description;
    const char* source;
    SCODE scode;
    DWORD helpContext;
    bool recorded;  // the error object took a new record
};

const ChainRow kChain[] = {
    {"ComError", 1, errOpenLayout, "Could not load layout.bin", "Layout Manager", S_OK, 0, false},
    {"ComErrorOutsideRange", 2, 0, "", "", E_UNEXPECTED, 0, false},
    {"OutOfMemory", 3, errOutOfMemory, "Out of memory", "CAB Engine", S_OK, 0, true},
    {"Record", 4, errOpenCABFile, "Could not open CAB file: 'x.hdr'", "CAB Engine", S_OK, 0, true},
    {"Dispatch", 5, errMediaTooSmall, "Media too small", "Layout Manager", S_OK, 0, false},
    {"Framework", 6, errGeneral, "Disk on fire", "CAB Engine", S_OK, HID_BASE_DISPATCH - 1, true},
    {"ComHelper", 7, errFatal, "Fatal error", "CAB Engine", S_OK, 0, true},
    {"Anything", 8, errFatal, "Fatal error", "CAB Engine", S_OK, 0, true},
};

TEST_F(ErrorObject, HandlerChainByKindOfException) {
    for (const ChainRow& row : kChain) {
        SCOPED_TRACE(row.kind);
        m_error->SetError(_Error("Before", errAbort));
        const Outcome outcome = Call(m_thrower.Get(), row.member, DISPATCH_METHOD);
        EXPECT_EQ(outcome.result, DISP_E_EXCEPTION);
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.description, row.description);
        EXPECT_EQ(outcome.source, row.source);
        EXPECT_EQ(outcome.scode, row.scode);
        EXPECT_EQ(outcome.helpContext, row.helpContext);
        const _Error& record = m_error->GetError();
        if (row.recorded) {
            EXPECT_EQ(record.Number, row.code);
            EXPECT_EQ(record.Description, row.description);
        } else {
            EXPECT_EQ(record.Number, errAbort);
            EXPECT_EQ(record.Source, "Before");
        }
    }
}

TEST_F(ErrorObject, RecordsKeepTheirOwnSourceAndSystemText) {
    Call(m_thrower.Get(), 4, DISPATCH_METHOD);
    EXPECT_EQ(m_error->GetError().Source, "OpenCAB");
    Call(m_thrower.Get(), 3, DISPATCH_METHOD);
    EXPECT_EQ(m_error->GetError().SystemError, "Try to enlarge page file");
    EXPECT_TRUE(m_error->GetError().Source.IsEmpty());
}

TEST_F(ErrorObject, MembersReadTheLastRecord) {
    _Error record(IDS_NO_SYSTEM_ERROR, "NewPassword", errItemNotInCollection, "Setup");
    record.HelpContext = 9;
    record.HelpFile = "cab.hlp";
    m_error->SetError(record);

    struct Member {
        DISPID id;
        VARTYPE type;
        const char* text;
        LONG number;
    } members[] = {
        {0, VT_BSTR, "Item not found in the collection: 'Setup'", 0},
        {1, VT_I4, nullptr, errItemNotInCollection},
        {2, VT_I4, nullptr, 9},
        {3, VT_BSTR, "NewPassword", 0},
        {4, VT_BSTR, "cab.hlp", 0},
        {5, VT_BSTR, " ", 0},
    };
    for (const Member& member : members) {
        _variant_t value;
        EXPECT_EQ(Call(m_error.Get(), member.id, DISPATCH_PROPERTYGET, nullptr, &value).result, S_OK) << member.id;
        ASSERT_EQ(value.vt, member.type) << member.id;
        if (member.text)
            EXPECT_EQ(_bstr_t(value.bstrVal, true), _bstr_t(member.text)) << member.id;
        else
            EXPECT_EQ(value.lVal, member.number) << member.id;
    }
}

TEST_F(ErrorObject, EveryMemberRefusesWrites) {
    for (DISPID id = 0; id <= 5; ++id) {
        _variant_t value(LONG{1});
        const Outcome outcome = Call(m_error.Get(), id, DISPATCH_PROPERTYPUT, &value);
        EXPECT_EQ(outcome.result, DISP_E_EXCEPTION) << id;
        EXPECT_EQ(outcome.description, "Unable to write read-only property.") << id;
    }
    EXPECT_EQ(m_error->GetError().Number, errAbort);
    EXPECT_EQ(m_error->GetError().Source, "Before");
}

TEST_F(ErrorObject, AnswersItsInterfaceAndNames) {
    IDispatch* face = nullptr;
    ASSERT_EQ(m_error->QueryInterface(IID_ICABError, reinterpret_cast<void**>(&face)), S_OK);
    LPOLESTR name = const_cast<LPOLESTR>(u"systemerror");
    DISPID id = 0;
    EXPECT_EQ(face->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 5);
    face->Release();
}

// A client's reference keeps the record readable after the owner let go.
TEST_F(ErrorObject, ClientReferenceOutlivesTheOwner) {
    IDispatch* client = m_error->GetIDispatch(TRUE);
    m_thrower = CRef<CThrower>();
    m_error = CRef<CError>();
    _variant_t number;
    EXPECT_EQ(Call(client, 1, DISPATCH_PROPERTYGET, nullptr, &number).result, S_OK);
    EXPECT_EQ(number.lVal, errAbort);
    client->Release();
}

}  // namespace
