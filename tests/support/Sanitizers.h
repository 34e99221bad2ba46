#pragma once

// Defined when the build runs under AddressSanitizer (gcc and clang tell it
// differently): its run-time makes system calls of its own in every thread,
// which tests that fail the n-th call of a kind would hit instead.
#if defined(__SANITIZE_ADDRESS__)
#define VN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_ADDRESS_SANITIZER 1
#endif
#endif
