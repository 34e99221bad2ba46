// libFuzzer harness: any bytes as a dialog template. The reader either
// refuses them or answers a dialog whose every control was read within them.
#include "platform/ui/DialogTemplate.h"

#include "platform/Text.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The bytes a name took in the template: a number is a mark and the number, a
// text its UTF-16 units and their zero. The text read is converted, and may be
// longer in the code page than it was in the template.
size_t BytesRead(const TemplateName& name) {
    if (name.ordinal)
        return 2 * sizeof(WORD);
    if (name.text.empty())
        return sizeof(WORD);
    const int units =
        MultiByteToWideChar(CP_ACP, 0, name.text.data(), static_cast<int>(name.text.size()), nullptr, 0);
    return (static_cast<size_t>(units) + 1) * sizeof(WORD);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto dialog = ParseDialogTemplate(data, size);
    if (!dialog)
        return 0;
    size_t read = 0;
    for (const DialogItemTemplate& item : dialog->items)
        read += item.creationData.size() + BytesRead(item.windowClass);
    if (read > size)
        std::abort();
    return 0;
}
