#include "platform/Archive.h"
#include "platform/ObList.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

class CShape : public CObject {
    DECLARE_SERIAL(CShape)

public:
    CString m_name;
    LONG m_size = 0;
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring())
            archive << m_name << m_size;
        else
            archive >> m_name >> m_size;
    }
};
IMPLEMENT_SERIAL(CShape, CObject, 1)

class CGroup : public CShape {
    DECLARE_SERIAL(CGroup)

public:
    ~CGroup() override {
        while (!m_members.IsEmpty()) delete m_members.RemoveHead();
    }
    CObList m_members;
    CShape* m_favourite = nullptr;
    void Serialize(CArchive& archive) override {
        CShape::Serialize(archive);
        m_members.Serialize(archive);
        if (archive.IsStoring())
            archive << m_favourite;
        else
            archive >> m_favourite;
    }
};
IMPLEMENT_SERIAL(CGroup, CShape, 2 | VERSIONABLE_SCHEMA)

class CPlain : public CObject {
    DECLARE_DYNAMIC(CPlain)
};
IMPLEMENT_DYNAMIC(CPlain, CObject)

class CMade : public CObject {
    DECLARE_DYNCREATE(CMade)
};
IMPLEMENT_DYNCREATE(CMade, CObject)

namespace {

using Bytes = std::vector<BYTE>;

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class Archive : public TempTreeTest {
protected:
    Bytes Store(const std::function<void(CArchive&)>& store) {
        {
            CFile file(Home("archive").c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive archive(&file, CArchive::store);
            store(archive);
            archive.Close();
        }
        std::ifstream in(Native("archive"), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Load(const Bytes& bytes, const std::function<void(CArchive&)>& load) {
        std::ofstream(Native("stored"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        CFile file(Home("stored").c_str(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        load(archive);
    }
    // The cause of the archive exception loading throws, none without one.
    int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& load) {
        try {
            Load(bytes, load);
        } catch (const CArchiveException& error) {
            return error.m_cause;
        }
        return CArchiveException::none;
    }
};

TEST_F(Archive, GroupWithABackReferenceRoundTripsByteForByte) {
    CGroup group;
    group.m_name = "all";
    group.m_size = 7;
    for (const char* name : {"a", "b"}) {
        auto* shape = new CShape;
        shape->m_name = name;
        shape->m_size = name[0] - 'a' + 1;
        group.m_members.AddTail(shape);
    }
    group.m_favourite = static_cast<CShape*>(group.m_members.GetTail());

    const Bytes stored = Store([&](CArchive& archive) { archive << &group; });
    const Bytes expected = Bytes{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00} + Text("CGroup") +  // class 1
                           Bytes{3} + Text("all") + Bytes{7, 0, 0, 0} +                 // object 2
                           Bytes{2, 0} +                                                // members
                           Bytes{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00} + Text("CShape") +  // class 3
                           Bytes{1, 'a', 1, 0, 0, 0} +                                  // object 4
                           Bytes{0x03, 0x80} + Bytes{1, 'b', 2, 0, 0, 0} +              // object 5
                           Bytes{0x05, 0x00};                                           // favourite
    EXPECT_EQ(stored, expected);

    CGroup* loaded = nullptr;
    Load(stored, [&](CArchive& archive) { archive >> loaded; });
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->m_name, "all");
    ASSERT_EQ(loaded->m_members.GetCount(), 2);
    EXPECT_EQ(loaded->m_favourite, loaded->m_members.GetTail()) << "one object, not a copy";
    EXPECT_STREQ(loaded->m_favourite->m_name, "b");
    EXPECT_EQ(Store([&](CArchive& archive) { archive << loaded; }), stored);
    delete loaded;
}

struct StringCase {
    size_t length;
    Bytes prefix;
};

TEST_F(Archive, StringsCarryTheirLengthInTheFrameworkForms) {
    const StringCase cases[] = {{0, {0}},
                                {254, {0xFE}},
                                {255, {0xFF, 0xFF, 0x00}},
                                {0xFFFD, {0xFF, 0xFD, 0xFF}},
                                {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                                {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}}};
    for (const StringCase& testCase : cases) {
        const CString text(std::string(testCase.length, 'x').c_str());
        const Bytes stored = Store([&](CArchive& archive) { archive << text; });
        EXPECT_EQ(stored, testCase.prefix + Bytes(testCase.length, 'x')) << testCase.length;
        CString loaded("not this");
        Load(stored, [&](CArchive& archive) { archive >> loaded; });
        EXPECT_EQ(loaded.GetLength(), static_cast<int>(testCase.length));
    }
    CString wide;
    Load(Bytes{0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0}, [&](CArchive& archive) { archive >> wide; });
    EXPECT_STREQ(wide, "hi");
}

TEST_F(Archive, CountsGrowFromAWordToADoubleWord) {
    const std::pair<DWORD_PTR, Bytes> cases[] = {{0, {0, 0}},
                                                 {0xFFFE, {0xFE, 0xFF}},
                                                 {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                                                 {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}}};
    for (const auto& [count, bytes] : cases) {
        EXPECT_EQ(Store([&, count = count](CArchive& archive) { archive.WriteCount(count); }), bytes);
        DWORD_PTR loaded = 0;
        Load(bytes, [&](CArchive& archive) { loaded = archive.ReadCount(); });
        EXPECT_EQ(loaded, count);
    }
}

TEST_F(Archive, NumbersAreLittleEndianAndLinesReadBack) {
    const Bytes stored = Store([](CArchive& archive) {
        archive << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<DWORD>(0x04050607) << true;
        archive.WriteString("first\r\nsecond\n");
    });
    EXPECT_EQ(stored, Bytes({1, 3, 2, 7, 6, 5, 4, 1}) + Text("first\r\nsecond\n"));
    Load(stored, [](CArchive& archive) {
        BYTE byte;
        WORD word;
        DWORD dword;
        bool flag;
        archive >> byte >> word >> dword >> flag;
        EXPECT_EQ(dword, 0x04050607u);
        EXPECT_TRUE(flag);
        CString line;
        EXPECT_TRUE(archive.ReadString(line));
        EXPECT_STREQ(line, "first");
        EXPECT_TRUE(archive.ReadString(line));
        EXPECT_STREQ(line, "second");
        EXPECT_FALSE(archive.ReadString(line));
    });
}

TEST_F(Archive, MalformedArchivesThrowTheirCause) {
    const Bytes shapeClass = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00} + Text("CShape");
    auto readShape = [](CArchive& archive) {
        CShape* shape = nullptr;
        archive >> shape;
        delete shape;
    };
    auto readGroup = [](CArchive& archive) {
        CGroup* group = nullptr;
        archive >> group;
        delete group;
    };
    EXPECT_EQ(LoadFailure(shapeClass + Bytes{1, 'a'}, readShape), CArchiveException::endOfFile);
    EXPECT_EQ(LoadFailure(Bytes{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00} + Text("CNoSuc"), readShape),
              CArchiveException::badClass);
    EXPECT_EQ(LoadFailure(Bytes{0xFF, 0xFF, 0x09, 0x00, 0x06, 0x00} + Text("CShape"), readShape),
              CArchiveException::badSchema);
    EXPECT_EQ(LoadFailure(Bytes{0x05, 0x00}, readShape), CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(Bytes{0x01, 0x80}, readShape), CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(shapeClass + Bytes{1, 'a', 1, 0, 0, 0}, readGroup), CArchiveException::badClass)
        << "a shape where a group was asked for";
    EXPECT_EQ(LoadFailure(Bytes{0xFF, 0xFF, 0x07, 0x00, 0x06, 0x00} + Text("CGroup") + Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0},
                          readGroup),
              CArchiveException::none)
        << "a versionable class reads any schema";
    EXPECT_EQ(LoadFailure(Bytes{0xFF, 0x00}, [](CArchive& archive) {
                  CString text;
                  archive >> text;
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(LoadFailure(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}, [](CArchive& archive) {
                  CString text;
                  archive >> text;
              }),
              CArchiveException::endOfFile)
        << "a length far past the end";

    CPlain plain;
    EXPECT_THROW(Store([&](CArchive& archive) { archive << &plain; }), CArchiveException);
}

TEST(RuntimeClasses, KnowTheirBasesAndCreateByName) {
    CGroup group;
    EXPECT_TRUE(group.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(group.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(group.IsKindOf(RUNTIME_CLASS(CPlain)));
    EXPECT_STREQ(group.GetRuntimeClass()->m_lpszClassName, "CGroup");
    EXPECT_TRUE(group.IsSerializable());
    EXPECT_FALSE(CPlain().IsSerializable());

    CObject* made = CRuntimeClass::CreateObject("CMade");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CMade)));
    delete made;
    EXPECT_EQ(CRuntimeClass::CreateObject("CPlain"), nullptr) << "not dynamically creatable";
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObList"), RUNTIME_CLASS(CObList));
}

TEST(ObjectLists, KeepOrderAndFindByPointer) {
    CShape first;
    CShape second;
    CShape third;
    CObList list;
    list.AddTail(&second);
    list.AddHead(&first);
    const POSITION last = list.AddTail(&third);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find(&second), list.FindIndex(1));
    EXPECT_EQ(list.Find(&first, list.GetHeadPosition()), nullptr) << "searches after the start";
    list.RemoveAt(list.Find(&second));
    POSITION position = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(position), &first);
    EXPECT_EQ(position, last);
    list.InsertBefore(last, &second);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), &second);
    EXPECT_EQ(list.RemoveTail(), &third);
    EXPECT_THROW(list.GetNext(position = nullptr), std::invalid_argument);
}

}  // namespace
