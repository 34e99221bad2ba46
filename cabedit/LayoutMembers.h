// DISPIDs of the layout manager's objects that the editor calls.
#pragma once

#include "platform/Base.h"

constexpr DISPID kOpenLayout = 3;
constexpr DISPID kNewLayout = 2;
constexpr DISPID kNewLayoutEx = 4;
constexpr DISPID kLayoutType = 1;
constexpr DISPID kLayoutSize = 2;
constexpr DISPID kLayoutClusterSize = 3;
constexpr DISPID kLayoutSizeHigh = 5;
constexpr DISPID kLayoutFilesDateTime = 6;
constexpr DISPID kLayoutDisks = 0;
constexpr DISPID kLayoutSave = 4;
constexpr DISPID kDisksCount = 1;
constexpr DISPID kDisksItem = 0;
constexpr DISPID kDiskReservedBytes = 1;
constexpr DISPID kDiskPath = 3;
constexpr DISPID kDiskFiles = 4;
constexpr DISPID kDiskAddFile = 5;
constexpr DISPID kDiskRemoveFile = 6;
constexpr DISPID kDiskFilesCount = 1;
constexpr DISPID kDiskFilesItem = 2;
