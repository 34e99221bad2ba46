// A descriptor image made the way a save makes it: the same writes through the
// counting pass and then the layout pass of the header image builder.
#pragma once

#include "storage/MediaDir.h"
#include "storage/RecordView.h"

#include <functional>
#include <memory>
#include <vector>

inline std::vector<BYTE> BuildDescriptorImage(const std::function<void(CMediaDir&)>& write) {
    CMediaDir builder;
    write(builder);
    builder.Finish("Product");
    std::vector<BYTE> image(builder.GetDescriptorSize());
    builder.BeginLayoutPass(image.data(), static_cast<DWORD>(image.size()));
    write(builder);
    builder.Finish("Product");
    return image;
}

inline CRecordView ViewOf(std::vector<BYTE> image) {
    return CRecordView(std::make_shared<const std::vector<BYTE>>(std::move(image)));
}
