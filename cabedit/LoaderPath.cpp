#include "LoaderPath.h"

#include "LastErrorKeeper.h"

#include "platform/Errors.h"
#include "platform/Text.h"

namespace {

constexpr char16_t kBackslash = u'\\';

std::u16string WideOf(LPCSTR text) {
    if (text == nullptr || *text == '\0')
        return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return {};
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
    wide.resize(static_cast<size_t>(units) - 1);
    return wide;
}

std::string NarrowOf(const std::u16string& wide) {
    if (wide.empty())
        return {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow.data(), bytes, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(bytes) - 1);
    return narrow;
}

}  // namespace

CLoaderPath::CLoaderPath() { CLastErrorKeeper keep; }

CLoaderPath::CLoaderPath(LPCSTR text) {
    CLastErrorKeeper keep;
    SetWide(WideOf(text));
}

CLoaderPath::CLoaderPath(LPCWSTR text) {
    CLastErrorKeeper keep;
    SetWide(text ? std::u16string(text) : std::u16string());
}

CLoaderPath::CLoaderPath(const CLoaderPath& other) : m_wide(), m_narrow() {
    CLastErrorKeeper keep;
    m_wide = other.m_wide;
    m_narrow = other.m_narrow;
}

CLoaderPath& CLoaderPath::operator=(const CLoaderPath& other) {
    CLastErrorKeeper keep;
    m_wide = other.m_wide;
    m_narrow = other.m_narrow;
    return *this;
}

CLoaderPath::~CLoaderPath() { CLastErrorKeeper keep; }

CLoaderPath& CLoaderPath::Append(const CLoaderPath& part) {
    CLastErrorKeeper keep;
    std::u16string joined = m_wide;
    std::u16string tail = part.m_wide;
    const bool pathEnds = !joined.empty() && joined.back() == kBackslash;
    const bool partStarts = !tail.empty() && tail.front() == kBackslash;
    if (pathEnds && partStarts)
        tail.erase(0, 1);
    else if (!pathEnds && !partStarts && !tail.empty())
        joined += kBackslash;
    SetWide(joined + tail);
    return *this;
}

CLoaderPath CLoaderPath::DirectoryPart() const {
    CLastErrorKeeper keep;
    const size_t last = m_wide.rfind(kBackslash);
    if (last == std::u16string::npos)
        return CLoaderPath();
    // The root keeps its backslash: "C:\" of "C:\b", "\" of "\b".
    const bool root = last == 0 || (last == 2 && m_wide[1] == u':');
    return CLoaderPath(m_wide.substr(0, root ? last + 1 : last).c_str());
}

LPCWSTR CLoaderPath::Wide() const { return m_wide.c_str(); }

LPCSTR CLoaderPath::Narrow() const { return m_narrow.c_str(); }

bool CLoaderPath::IsEmpty() const { return m_wide.empty(); }

bool CLoaderPath::HoldsBackslash() const { return m_wide.find(kBackslash) != std::u16string::npos; }

void CLoaderPath::SetWide(std::u16string text) {
    m_wide = std::move(text);
    m_narrow = NarrowOf(m_wide);
}
