// CVNViewEmpty: a view that shows nothing, for frames that need one.
#pragma once

#include "tools/ui/VNView.h"

class VNTOOLS_API CVNViewEmpty : public CVNView {
    DECLARE_DYNCREATE(CVNViewEmpty)
public:
    CVNViewEmpty() = default;

    void OnDraw(CDC* dc) override;
};
