#include "platform/ComCall.h"

#include <gtest/gtest.h>

namespace {

TEST(ComCall, AnAutomationExceptionStandsForItsCodeOrItsScode)
{
    struct Case {
        WORD code;
        SCODE scode;
        uint32_t result;
    };
    const Case cases[] = {
        {103, S_OK, 0x80040267},               // engine error 103
        {1, S_OK, 0x80040201},                 //
        {0xFDFF, S_OK, 0x8004FFFF},            // the last code that maps
        {0xFE00, E_OUTOFMEMORY, 0x8007000E},   // beyond the codes: the scode
        {0xFE00, S_OK, 0x8004FFFF},            // ... which must still fail
        {0, E_UNEXPECTED, 0x8000FFFF},         // no code: the scode
        {0, S_OK, 0x80020009},                 // neither: the exception itself
    };
    for (const Case& test : cases) {
        EXCEPINFO exception{};
        exception.wCode = test.code;
        exception.scode = test.scode;
        EXPECT_EQ(ComExceptionResult(exception), static_cast<HRESULT>(test.result)) << test.code;
    }
}

TEST(ComCall, ANullObjectIsAnError)
{
    try {
        ComMethod(nullptr, 1);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

}  // namespace
