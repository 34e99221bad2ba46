// libFuzzer harness: any bytes as a dialog template. The reader either
// refuses them or answers a dialog whose every control was read within them.
#include "platform/ui/DialogTemplate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto dialog = ParseDialogTemplate(data, size);
    if (!dialog)
        return 0;
    size_t read = 0;
    for (const DialogItemTemplate& item : dialog->items)
        read += item.creationData.size() + item.ClassName().size();
    if (read > size)
        std::abort();
    return 0;
}
