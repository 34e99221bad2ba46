// DISPIDs of the layout manager's objects that the editor calls.
#pragma once

#include "Tessaro40.h"

constexpr DISPID kOpenLayout = Tessaro40::ILayoutManager::OpenLayout;
constexpr DISPID kNewLayout = Tessaro40::ILayoutManager::NewLayout;
constexpr DISPID kNewLayoutEx = Tessaro40::ILayoutManager::NewLayoutEx;
constexpr DISPID kLayoutType = Tessaro40::ILayout::Type;
constexpr DISPID kLayoutSize = Tessaro40::ILayout::Size;
constexpr DISPID kLayoutClusterSize = Tessaro40::ILayout::ClusterSize;
constexpr DISPID kLayoutSizeHigh = Tessaro40::ILayout::SizeHigh;
constexpr DISPID kLayoutFilesDateTime = Tessaro40::ILayout::FilesDateTime;
constexpr DISPID kLayoutDisks = Tessaro40::ILayout::Disks;
constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;
constexpr DISPID kDisksCount = Tessaro40::IDiskImages::Count;
constexpr DISPID kDisksItem = Tessaro40::IDiskImages::Item;
constexpr DISPID kDiskReservedBytes = Tessaro40::IDiskImage::ReservedBytes;
constexpr DISPID kDiskPath = Tessaro40::IDiskImage::Path;
constexpr DISPID kDiskFiles = Tessaro40::IDiskImage::Files;
constexpr DISPID kDiskAddFile = Tessaro40::IDiskImage::AddFile;
constexpr DISPID kDiskRemoveFile = Tessaro40::IDiskImage::RemoveFile;
constexpr DISPID kDiskFilesCount = Tessaro40::IDiskImageFiles::Count;
constexpr DISPID kDiskFilesItem = Tessaro40::IDiskImageFiles::Item;
