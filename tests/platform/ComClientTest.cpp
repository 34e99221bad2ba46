#include "platform/ComClient.h"
#include "platform/ComTestObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BstrWrapper, ConvertsBetweenUtf8AndUtf16) {
    _bstr_t text("Grüße €");
    EXPECT_EQ(text.length(), 7u);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text)), u"Grüße €");
    EXPECT_STREQ(static_cast<const char*>(text), "Grüße €");
    text += _bstr_t(u"!");
    EXPECT_STREQ(static_cast<const char*>(text), "Grüße €!") << "the narrow copy follows changes";

    _bstr_t none;
    EXPECT_TRUE(!none);
    EXPECT_EQ(static_cast<const char*>(none), nullptr);
    EXPECT_TRUE(none == _bstr_t(u"")) << "null equals empty";
    EXPECT_TRUE(_bstr_t("a") < _bstr_t("b"));
    EXPECT_TRUE(_bstr_t("ab") > _bstr_t("a"));
    EXPECT_EQ((_bstr_t("ab") + _bstr_t(u"cd")).length(), 4u);
    // ASCII takes a shorter way than the rest.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(_bstr_t("\x7f\xc2\x80"))), u"\u007f\u0080");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(_bstr_t("plain"))), u"plain");
    EXPECT_EQ(_bstr_t("").length(), 0u);
    EXPECT_NE(static_cast<const char16_t*>(_bstr_t("")), nullptr);
}

TEST(BstrWrapper, OwnershipMovesWithAttachAndDetach) {
    BSTR raw = SysAllocString(u"owned");
    _bstr_t text;
    text.Attach(raw);
    EXPECT_EQ(text.GetBSTR(), raw);
    _bstr_t copy(text);
    EXPECT_NE(copy.GetBSTR(), raw);
    _bstr_t moved(std::move(copy));
    EXPECT_TRUE(moved == u"owned");
    BSTR detached = text.Detach();
    EXPECT_EQ(detached, raw);
    EXPECT_TRUE(!text);
    SysFreeString(detached);
    _bstr_t shared(raw = SysAllocString(u"x"), false);
    EXPECT_EQ(shared.GetBSTR(), raw);
}

TEST(VariantWrapper, ConversionsThrowComErrorOnFailure) {
    _variant_t number(u"300");
    EXPECT_EQ(static_cast<LONG>(number), 300);
    EXPECT_EQ(static_cast<double>(_variant_t(LONG{3})), 3.0);
    EXPECT_TRUE(static_cast<bool>(_variant_t("True")));
    try {
        (void)static_cast<BYTE>(number);
        FAIL() << "300 does not fit a byte";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), DISP_E_OVERFLOW);
    }
    _bstr_t text = _variant_t(2.5);
    EXPECT_TRUE(text == u"2.5");
    number.ChangeType(VT_I2);
    EXPECT_EQ(number.vt, VT_I2);
    EXPECT_THROW(_variant_t(LONG{1}, VT_R8), _com_error) << "a type that does not fit the value";
    EXPECT_EQ(vtMissing.vt, VT_ERROR);
    EXPECT_EQ(vtMissing.scode, DISP_E_PARAMNOTFOUND);
}

TEST(VariantWrapper, ObjectsKeepBalancedReferences) {
    ComTestObject object;
    {
        _variant_t holder(static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.references, 1u);
        IDispatch* extracted = holder;
        EXPECT_EQ(object.references, 2u);
        extracted->Release();
        VARIANT detached = holder.Detach();
        EXPECT_EQ(holder.vt, VT_EMPTY);
        _variant_t back(detached, false);
        EXPECT_EQ(object.references, 1u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(ComPtr, ReferencesStayBalanced) {
    ComTestObject object;
    {
        IDispatchPtr first(static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.references, 1u);
        IDispatchPtr second = first;
        EXPECT_EQ(object.references, 2u);
        IUnknownPtr unknown(first);  // through QueryInterface
        EXPECT_EQ(object.references, 3u);
        second = first;  // same object: no change
        EXPECT_EQ(object.references, 3u);
        second = nullptr;
        EXPECT_EQ(object.references, 2u);
        IDispatch* raw = first.Detach();
        EXPECT_TRUE(first == nullptr);
        EXPECT_EQ(object.references, 2u);
        first.Attach(raw);
        EXPECT_EQ(object.references, 2u);
        first.Attach(raw, true);  // replaces itself: one released, one added
        EXPECT_EQ(object.references, 2u);
        IClassFactoryPtr factory(first);
        EXPECT_FALSE(factory) << "an interface the object lacks gives an empty pointer";
    }
    EXPECT_EQ(object.references, 0u);
    IDispatchPtr empty;
    EXPECT_THROW(empty->AddRef(), _com_error);
    EXPECT_THROW(empty.Release(), _com_error);
}

TEST(ComErrorException, CarriesResultAndErrorInformation) {
    _com_error plain(E_NOINTERFACE);
    EXPECT_STREQ(plain.ErrorMessage(), "No such interface supported");
    EXPECT_EQ(plain.Description().length(), 0u);
    EXPECT_EQ(plain.WCode(), 0);

    _com_error engine(_com_error::WCodeToHRESULT(103));
    EXPECT_EQ(engine.Error(), MakeHResult(0x80040267));
    EXPECT_EQ(engine.WCode(), 103);
    EXPECT_STREQ(engine.ErrorMessage(), "IDispatch error #103");
    EXPECT_EQ(_com_error::WCodeToHRESULT(0xFE00), MakeHResult(0x8004FFFF));
    EXPECT_STREQ(_com_error(MakeHResult(0x80001234)).ErrorMessage(), "Unknown error 0x80001234");

    ICreateErrorInfoPtr creator;
    ASSERT_EQ(CreateErrorInfo(&creator), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(u"Could not open CAB file"));
    creator->SetSource(const_cast<LPOLESTR>(u"CAB Engine"));
    creator->SetHelpContext(5);
    IErrorInfoPtr info(creator);
    _com_error detailed(DISP_E_EXCEPTION, info, true);
    _com_error copy = detailed;
    EXPECT_STREQ(static_cast<const char*>(copy.Description()), "Could not open CAB file");
    EXPECT_STREQ(static_cast<const char*>(copy.Source()), "CAB Engine");
    EXPECT_EQ(copy.HelpContext(), 5u);
}

TEST(ComErrorException, IssueErrorExTakesThreadInformationOnlyWhenSupported) {
    ICreateErrorInfoPtr creator;
    ASSERT_EQ(CreateErrorInfo(&creator), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(u"from the object"));
    ComTestObject object;
    for (bool supported : {false, true}) {
        object.reportsErrors = supported;
        SetErrorInfo(0, IErrorInfoPtr(creator));
        try {
            _com_issue_errorex(E_FAIL, static_cast<IDispatch*>(&object), IID_IDispatch);
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_FAIL);
            EXPECT_EQ(error.Description() == u"from the object", supported);
        }
        SetErrorInfo(0, nullptr);
    }
    EXPECT_EQ(object.references, 0u);
}

}  // namespace

TEST(ComPtr, MoveAssignmentTakesTheReference) {
    ComTestObject first;
    ComTestObject second;
    {
        std::vector<IDispatchPtr> pointers;
        pointers.emplace_back(static_cast<IDispatch*>(&first));
        pointers.emplace_back(static_cast<IDispatch*>(&second));
        pointers.erase(pointers.begin());  // moves the second over the first
        EXPECT_EQ(first.references, 0u);
        EXPECT_EQ(second.references, 1u);
    }
    EXPECT_EQ(second.references, 0u);
}
