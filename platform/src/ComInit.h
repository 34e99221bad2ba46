// Whether the calling thread has initialised COM (CoInitialize or OleInitialize).
#pragma once

bool IsComInitialized();
