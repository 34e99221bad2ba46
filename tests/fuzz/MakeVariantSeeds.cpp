// Writes the seed corpus of the variant stream's fuzzing: values of every
// stored scalar type and arrays of every stored element type, written by the
// engine's own writer.
#include "SeedFolder.h"
#include "StreamBytes.h"
#include "VariantVector.h"
#include "model/ComVariantEx.h"

#include <string>

namespace {

void WriteValue(const std::filesystem::path& file, const VARIANT& value) {
    CComVariantEx writer;
    writer.Copy(&value);
    IStreamPtr stream = StreamOver({});
    if (SUCCEEDED(writer.WriteToStream(stream)))
        WriteSeed(file, StreamBytes(stream));
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    const VARTYPE scalars[] = {VT_EMPTY, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_BOOL,
                               VT_DECIMAL, VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT};
    for (VARTYPE type : scalars) {
        _variant_t value(42.5);
        if (SUCCEEDED(VariantChangeType(&value, &value, 0, type)))
            WriteValue(folder / ("scalar-" + std::to_string(type)), value);
    }
    VARIANT special;
    special.vt = VT_ERROR;
    special.scode = DISP_E_PARAMNOTFOUND;
    WriteValue(folder / "error", special);
    special.vt = VT_DISPATCH;
    special.pdispVal = nullptr;
    WriteValue(folder / "no-object", special);
    for (VARTYPE type : {VT_I2, VT_BOOL, VT_I4, VT_R4, VT_R8, VT_DATE, VT_BSTR, VT_VARIANT})
        WriteValue(folder / ("array-" + std::to_string(type)), Vector(type, -1, {LONG(-7), LONG(0), LONG(32767)}));
    return 0;
}
