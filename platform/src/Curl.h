// libcurl once per process, for the Internet classes.
#pragma once

#include <curl/curl.h>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// curl_global_init, once, before the first handle.
void EnsureCurl();

#pragma GCC visibility pop
