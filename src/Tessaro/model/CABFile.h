// The cabinet object. So far only what the objects inside a cabinet need of
// it: a command target under the engine, its parent, that they can name as
// their cabinet.
#pragma once

#include "CABEngineObject.h"

inline constexpr IID IID_ICABFile = {0xE3F1F10A, 0x1EDD, 0x401F, {0xA4, 0x58, 0x3F, 0xBB, 0x5F, 0x0B, 0x85, 0xB8}};

class CCABFile : public CCABEngineObject {
public:
    CCABFile(CCmdTarget& engine, CError& error) : CCABEngineObject(engine, error, engine) {}

protected:
    ~CCABFile() override = default;
    IUnknown* GetInterface(REFIID iid) override {
        return iid == IID_ICABFile ? GetIDispatch(FALSE) : CCABEngineObject::GetInterface(iid);
    }
};
