// libcurl once per process, for the Internet classes.
#pragma once

#include <curl/curl.h>

// curl_global_init, once, before the first handle.
void EnsureCurl();
