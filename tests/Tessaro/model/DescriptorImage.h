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

// A record for each of the cabinet's file groups, behind the records written
// before: a table that refers to the groups then refers to records the image holds.
template <class FileGroups>
void HoldFileGroups(CMediaDir& builder, const FileGroups& groups) {
    for (const auto& entry : groups.GetItems())
        builder.AddFileGroup(entry.first.c_str(), builder.AllocFileGroups(1));
}

inline CRecordView ViewOf(std::vector<BYTE> image) {
    return CRecordView(std::make_shared<const std::vector<BYTE>>(std::move(image)));
}
