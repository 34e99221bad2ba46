// Global memory blocks: movable blocks reached through a handle, the memory
// that streams on global memory live in.
#pragma once

#include "platform/Base.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
// Blocks are shared by handle within the process; the flag changes nothing.
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Every block is a handle (GMEM_FIXED ones too, whose handle is not their
// address) and its bytes are zero-filled, GMEM_ZEROINIT or not. Null with
// ERROR_NOT_ENOUGH_MEMORY when the bytes cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Resizes the block behind its handle, which stays the same; new bytes are
// zero. A locked block is not resized (its address is in use): null with
// ERROR_INVALID_PARAMETER, the block unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
// The block's address, valid until the block is resized or freed; each lock
// counts. A block of 0 bytes has no address (null, ERROR_DISCARDED).
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while locks remain; FALSE with NO_ERROR when the last one went, or with
// ERROR_NOT_LOCKED when there was none.
BOOL GlobalUnlock(HGLOBAL memory);
// Null on success; the handle itself with ERROR_INVALID_HANDLE when unknown.
HGLOBAL GlobalFree(HGLOBAL memory);
// 0 with ERROR_INVALID_HANDLE for an unknown handle.
SIZE_T GlobalSize(HGLOBAL memory);
