// The new layout of an add or a remove keeps every setting of the old one;
// with an engine that has no NewLayoutEx, or layouts without FilesDateTime,
// it is made the way every engine answers: NewLayout with the type and the
// size.
#include "ModifyCabinet.h"

#include "platform/CmdTarget.h"
#include "platform/Dispatch.h"
#include "platform/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace T = Tessaro40;

constexpr int32_t kType = T::layoutCustom;
constexpr int32_t kSize = 5000000;
constexpr int32_t kSizeHigh = 1;
constexpr DATE kFilesDateTime = 45000.5;
constexpr int32_t kClusterSize = 4096;

// A layout that answers only what every engine's layouts answer.
class CPartLayout : public CCmdTarget {
public:
    int32_t clusterSize = 512;

    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CPartLayout>(
            CCmdTarget::Dispatch(), disp::get(u"Type", T::ILayout::Type, &CPartLayout::GetType),
            disp::get(u"Size", T::ILayout::Size, &CPartLayout::GetSize),
            disp::get(u"SizeHigh", T::ILayout::SizeHigh, &CPartLayout::GetSizeHigh),
            disp::field(u"ClusterSize", T::ILayout::ClusterSize, &CPartLayout::clusterSize));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    int32_t GetType() { return kType; }
    int32_t GetSize() { return kSize; }
    int32_t GetSizeHigh() { return kSizeHigh; }
};

class CFullLayout : public CPartLayout {
public:
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CFullLayout>(
            CPartLayout::Dispatch(), disp::get(u"FilesDateTime", T::ILayout::FilesDateTime, &CFullLayout::GetDate));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    disp::Date GetDate() { return kFilesDateTime; }
};

// A layout manager that keeps the call it was asked for a layout with.
class CPartManager : public CCmdTarget {
public:
    std::string call;
    std::vector<_variant_t> arguments;
    CRef<CPartLayout> made = CRef<CPartLayout>::Adopt(new CPartLayout);

    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CPartManager>(
            CCmdTarget::Dispatch(), disp::method(u"NewLayout", T::ILayoutManager::NewLayout, &CPartManager::NewLayout));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    IDispatch* Made(const char* name, std::vector<_variant_t> given) {
        call = name;
        arguments = std::move(given);
        return made->GetIDispatch(TRUE);
    }

private:
    IDispatch* NewLayout(const CString& path, int32_t type, disp::Optional size, disp::Optional date) {
        return Made("NewLayout", {_variant_t(static_cast<LPCSTR>(path)), _variant_t(type), _variant_t(size.Value()),
                                  _variant_t(date.Value())});
    }
};

class CFullManager : public CPartManager {
public:
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CFullManager>(
            CPartManager::Dispatch(),
            disp::method(u"NewLayoutEx", T::ILayoutManager::NewLayoutEx, &CFullManager::NewLayoutEx));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* NewLayoutEx(const CString& path, int32_t type, disp::Optional size, disp::Optional sizeHigh,
                           disp::Optional date) {
        return Made("NewLayoutEx", {_variant_t(static_cast<LPCSTR>(path)), _variant_t(type), _variant_t(size.Value()),
                                    _variant_t(sizeHigh.Value()), _variant_t(date.Value())});
    }
};

// The same type and the same value, a left-out argument as one.
bool SameValue(const _variant_t& found, const _variant_t& expected) {
    if (found.vt != expected.vt) return false;
    if (expected.vt == VT_ERROR) return found.scode == expected.scode;
    return std::string(static_cast<const char*>(_bstr_t(found))) ==
           std::string(static_cast<const char*>(_bstr_t(expected)));
}

TEST(LayoutFallback, TheNewLayoutIsMadeWithTheCallsTheEngineAnswers) {
    struct Case {
        bool managerHasNewLayoutEx;
        bool layoutHasFilesDateTime;
        const char* call;
        std::vector<_variant_t> arguments;
    };
    const _variant_t folder("C:\\out");
    const _variant_t date(kFilesDateTime, VT_DATE);
    const Case cases[] = {
        {true, true, "NewLayoutEx", {folder, kType, kSize, kSizeHigh, date}},
        {true, false, "NewLayoutEx", {folder, kType, kSize, kSizeHigh, vtMissing}},
        {false, true, "NewLayout", {folder, kType, kSize, vtMissing}},
        {false, false, "NewLayout", {folder, kType, kSize, vtMissing}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.call) + (one.layoutHasFilesDateTime ? " with" : " without") + " FilesDateTime");
        auto manager = CRef<CPartManager>::Adopt(one.managerHasNewLayoutEx ? new CFullManager : new CPartManager);
        auto old = CRef<CPartLayout>::Adopt(one.layoutHasFilesDateTime ? new CFullLayout : new CPartLayout);
        old->clusterSize = kClusterSize;
        IDispatchPtr made;
        try {
            made = NewLayoutKeeping(manager->GetIDispatch(FALSE), old->GetIDispatch(FALSE), "C:\\out\\layout.bin");
        } catch (const _com_error& error) {
            ADD_FAILURE() << "failed with " << std::hex << error.Error();
            continue;
        }
        EXPECT_EQ(made.GetInterfacePtr(), manager->made->GetIDispatch(FALSE));
        EXPECT_EQ(manager->call, one.call);
        ASSERT_EQ(manager->arguments.size(), one.arguments.size());
        for (size_t i = 0; i < one.arguments.size(); ++i)
            EXPECT_TRUE(SameValue(manager->arguments[i], one.arguments[i])) << "argument " << i;
        EXPECT_EQ(manager->made->clusterSize, kClusterSize);
    }
}

}  // namespace
