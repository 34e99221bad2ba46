// CQvUserProfileStor: the value store bound to the user-profile store.
#pragma once

#include "tools/QvStorage.h"

class VNTOOLS_API CQvUserProfileStor : public CQvStorage {
public:
    ~CQvUserProfileStor() override;

    long SetValue(LPCSTR name, LPCSTR value);
    long GetValue(LPCSTR name, LPSTR buffer, UINT size);
};
