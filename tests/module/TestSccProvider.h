// What the tests see of the test double source-code-control provider: its
// state, shared with the client that loaded the same library.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TestSccState {
    // Set by the test before a client starts.
    long initializeResult = 0;
    std::string providerName = "TestScc";
    long capabilities = 0x7FFFFFFF;
    long checkoutCommentLength = 16;
    long commentLength = 64;
    long addResult = 0;
    // What the provider holds: file name (lower case) to state.
    std::map<std::string, long> statuses;
    // What the client passed.
    std::vector<std::string> calls;
    // The parent window of every call that takes one.
    std::vector<const void*> windows;
    std::string callerName;
    std::string user;
    std::string project;
    std::string localPath;
    std::string auxPath;
    std::string comment;
    long flags = 0;
    std::vector<long> fileFlags;
    std::vector<std::string> files;
    const void* options = nullptr;
    bool allowChangePath = false;
    int initialized = 0;
};

using TestSccStateFunction = TestSccState* (*)();
