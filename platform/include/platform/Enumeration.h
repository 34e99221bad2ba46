// An enumeration written once, for the C++ code and for a type library:
//
//     #define TEXT_SUB_TYPES(X) X(textsubRegistry, 1) X(textsubEnvVar, 2)
//     VN_ENUMERATION(TextSubTypes, int32_t, TEXT_SUB_TYPES);
//
// declares enum TextSubTypes : int32_t {textsubRegistry = 1, textsubEnvVar = 2}
// and TextSubTypesEnumeration, its name and constants, which
// DescribeEnumeration (TypeLib.h) turns into the library's enumeration.
#pragma once

#include "platform/Base.h"

#include <span>

struct EnumerationConstant {
    const char* name;
    LONG value;
};

struct EnumerationInfo {
    const char* name;
    std::span<const EnumerationConstant> constants;
};

#define VN_ENUMERATION_CONSTANT(name, value) name = value,
#define VN_ENUMERATION_ENTRY(name, value) EnumerationConstant{#name, static_cast<LONG>(value)},

#define VN_ENUMERATION(Name, Type, LIST)                                                     \
    enum Name : Type { LIST(VN_ENUMERATION_CONSTANT) };                                      \
    inline constexpr EnumerationConstant Name##Constants[] = {LIST(VN_ENUMERATION_ENTRY)}; \
    inline constexpr EnumerationInfo Name##Enumeration { #Name, Name##Constants }
