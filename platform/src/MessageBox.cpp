#include "platform/MessageBox.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    // The window layer, when the program has it, shows a box where a person can see it.
    using Show = int (*)(LPCSTR, UINT);
    void* symbol = dlsym(RTLD_DEFAULT, "VNShowMessageBox_Layer");
    Show show = nullptr;
    std::memcpy(&show, &symbol, sizeof show);  // POSIX makes dlsym's pointers callable
    if (show != nullptr)
        if (const int answer = show(text != nullptr ? text : "", type); answer != 0)
            return answer;
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    return IDOK;
}
