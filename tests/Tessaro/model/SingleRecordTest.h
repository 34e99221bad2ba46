// A cabinet's single object of class T whose record offset the descriptor head
// keeps at Head: saved as a save writes it and loaded from the record.
#pragma once

#include "DescriptorImage.h"
#include "ModelFixture.h"

#include <memory>
#include <vector>

template <class T, RefField Head, DWORD Size>
class SingleRecordTest : public ModelTest {
protected:
    CRef<T> info = NewInfo();

    CRef<T> NewInfo() { return CRef<T>::Adopt(new T(*cabinet)); }
    static std::vector<BYTE> Save(T& object) {
        return BuildDescriptorImage([&](CMediaDir& builder) { builder.Set(0, Head, object.WriteRecord(builder)); });
    }
    static CRecordView RecordOf(const std::vector<BYTE>& image) { return ViewOf(image).Record(Head, Size); }
    CRef<T> Load(const std::vector<BYTE>& image) {
        CRef<T> loaded = NewInfo();
        loaded->Load(RecordOf(image));
        return loaded;
    }
    // Loaded as a cabinet of that format loads it: from the descriptor head.
    CRef<T> LoadIn(DWORD formatVersion, const std::vector<BYTE>& image) {
        CRef<T> loaded = NewInfo();
        loaded->LoadFromDescriptor(CRecordView(std::make_shared<const std::vector<BYTE>>(image),
                                               RecordContext{formatVersion, kDigestEngineVersion}));
        return loaded;
    }
};
