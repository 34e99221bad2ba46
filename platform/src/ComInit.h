// Whether the calling thread has initialised COM (CoInitialize or OleInitialize).
#pragma once

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

bool IsComInitialized();

#pragma GCC visibility pop
