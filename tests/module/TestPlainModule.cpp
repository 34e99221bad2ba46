// A library with a type library and no registration entry points.
#include "module/TestRegistrationModule.h"

#include "platform/Module.h"
#include "platform/TypeLib.h"

namespace {

const TypeLibraryDescription library{LIBID_TestPlain,
                                     "TestPlain",
                                     1,
                                     0,
                                     0,
                                     {
                                         {TKIND_DISPATCH, IID_ITestPlain, "ITestPlain", {}, 0},
                                         {TKIND_COCLASS, CLSID_TestPlain, "TestPlain", {IID_ITestPlain}, 0},
                                     }};
const TypeLibraryDescription& DescribeLibrary() { return library; }
const TypeLibrarySource source = &DescribeLibrary;

}  // namespace

VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &source, sizeof source})
