// The names of an automation class's members and the DISPIDs its clients use.
#pragma once

#include "platform/ComClient.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

inline void ExpectMemberIds(IDispatch* object, std::initializer_list<std::pair<const char16_t*, DISPID>> members) {
    for (const auto& [name, id] : members) {
        DISPID found = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(S_OK, object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &found)) << CString(name);
        EXPECT_EQ(id, found) << CString(name);
    }
}
